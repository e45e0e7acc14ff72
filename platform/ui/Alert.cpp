/*
 * Builds a modal alert as a new root object with a canvas, an input blocker, a backdrop, a box,
 * texts and buttons, then runs it until it is answered. A button click and the back key both end
 * in Answer, which calls the handlers and removes the object. Update first brings the hold up to
 * date, because a held alert must neither show nor take the back key. Topmost skips answered and
 * held alerts, so the key goes to one alert at a time, and a claim shared through the engine
 * limits it to one answer per frame.
 */
#include "platform/ui/Alert.h"

#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace qv {

namespace {

constexpr float MESSAGE_HEIGHT = 25.0f;
constexpr float BUTTON_HEIGHT = 78.0f;
constexpr float MESSAGE_GAP = 24.0f;
// About how many characters of the message fit on one line of the box.
constexpr std::size_t MESSAGE_LINE_CHARS = 30;

// Which frame's back key an alert has already taken, so the alert below does
// not take the same press once the top one is gone.
struct BackKeyClaim {
    std::uint64_t frame = 0;
};

// Greedy wrapping: a word joins the line while the line, one space and the word fit in width.
// Splitting on whitespace turns line breaks in the text into plain spaces. A word longer than
// width is kept whole on a line of its own, and blank text gives no lines.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string line;
    for (std::string word; words >> word;) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

GameObject& Quad(Engine& engine, const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                 const std::string& texture, Color color, int order) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.texture = texture;
    sprite.size = size;
    sprite.color = color;
    sprite.order = order;
    return o;
}

void Label(Engine& engine, GameObject& parent, Vec2 at, const std::string& value, float height,
           Color color, int order) {
    GameObject& o = engine.CreateObject("Text", &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    TextRenderer& text = o.AddComponent<TextRenderer>();
    text.text = value;
    text.height = height;
    text.color = color;
    text.order = order;
}

// The texts arrive in English and are shown, and kept on the alert, in the language in use.
Alert* Build(Engine& engine, const std::string& sourceTitle, const std::string& sourceMessage,
             std::vector<std::string> labels, int emphasised) {
    const std::string title = Tr(sourceTitle);
    const std::string message = Tr(sourceMessage);
    for (std::string& label : labels)
        label = Tr(label);
    const AlertStyle& look = alerts::style;
    const float BOX_WIDTH = look.panelWidth;
    const float TITLE_HEIGHT = look.titleHeight;
    // Each alert is its own root, created last, so it is on top of what is open.
    GameObject& root = engine.CreateObject("Alert");
    root.AddComponent<Canvas>();
    // The scene walk in Button.cpp meets this root's blocker before the root's children, so it
    // drops every button found earlier while the alert's own buttons, visited afterwards, stay
    // reachable.
    root.AddComponent<InputBlocker>();
    Alert& alert = root.AddComponent<Alert>();
    alert.title = title;
    alert.message = message;
    alert.buttons = labels;
    alert.emphasised = emphasised;

    const std::vector<std::string> lines = Wrap(message, MESSAGE_LINE_CHARS);
    // Lines are spaced at 1.35 times the type height, so one line takes 33.75 units. With the
    // default style the box is then 60 + 38 + 26 + 33.75 + 24 + 28 + 78 = 287.75 high, and top is
    // 143.875.
    const float messageBlock = static_cast<float>(lines.size()) * MESSAGE_HEIGHT * 1.35f;
    // The gap under the message keeps it well clear of the buttons, whatever its length.
    const float boxHeight =
        60.0f + TITLE_HEIGHT + 26.0f + messageBlock + MESSAGE_GAP + 28.0f + BUTTON_HEIGHT;
    const float top = boxHeight * 0.5f;

    // Draw orders rise by one per layer: backdrop, box, texts, button faces, button labels. A new
    // layer has to fit into that sequence.
    Quad(engine, "AlertDim", root, {}, {4000.0f, 4000.0f}, "", look.dim, ALERT_ORDER);
    Quad(engine, "AlertBox", root, {}, {BOX_WIDTH, boxHeight}, look.panelTexture, look.panel,
         ALERT_ORDER + 1);
    Label(engine, root, {0.0f, top - 40.0f - TITLE_HEIGHT * 0.5f}, title, TITLE_HEIGHT, look.title,
          ALERT_ORDER + 2);
    std::string joined;
    for (const std::string& line : lines)
        joined += (joined.empty() ? "" : "\n") + line;
    Label(engine, root, {0.0f, top - 60.0f - TITLE_HEIGHT - 26.0f - messageBlock * 0.5f}, joined,
          MESSAGE_HEIGHT, look.message, ALERT_ORDER + 2);

    // The box is centred on zero, so its lower edge is -top; the buttons stand 28 units above that
    // edge.
    const float buttonY = -top + 28.0f + BUTTON_HEIGHT * 0.5f;
    const float count = static_cast<float>(labels.size());
    const float gap = 18.0f;
    // The buttons share the box width less 24 units at each side and the gaps between them. At 460
    // units one button is 412 wide and two are 197 each, centred at -107.5 and 107.5. Both Show
    // functions pass at least one label, so count is never zero here.
    const float width = (BOX_WIDTH - 48.0f - gap * (count - 1.0f)) / count;
    Alert* target = &alert;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const float x =
            -BOX_WIDTH * 0.5f + 24.0f + width * 0.5f + static_cast<float>(i) * (width + gap);
        GameObject& face =
            Quad(engine, "AlertButton" + std::to_string(i), root, {x, buttonY},
                 {width, BUTTON_HEIGHT}, look.buttonTexture,
                 static_cast<int>(i) == emphasised ? look.firstButton : look.otherButton,
                 ALERT_ORDER + 3);
        Button& button = face.AddComponent<Button>();
        button.size = {width, BUTTON_HEIGHT};
        const int index = static_cast<int>(i);
        // ButtonFocus looks for the name "Answer" plus the last index to find the safe button, so
        // the two must change together.
        button.Bind("Answer" + std::to_string(i), [target, index] { target->Answer(index); });
        // Long labels ("Download Vantile") shrink to fit their button.
        const float fit = width / (static_cast<float>(labels[i].size()) * 0.55f + 1.0f);
        Label(engine, face, {}, labels[i], std::min(look.labelHeight, fit), look.buttonText,
              ALERT_ORDER + 4);
    }
    // Has to follow the creation of the children: a hold applied earlier would not hide those
    // added later, and the next call would return early because the state had not changed.
    alert.ApplyHold();
    return &alert;
}

}  // namespace

void Alert::Answer(int index) {
    if (answered_ || index < 0 || index >= static_cast<int>(buttons.size())) return;
    // Set before the handlers run, so a handler that calls Answer again does nothing, and Topmost
    // already passes over this alert. The handlers are copied because one of them may call
    // OnComplete and grow the list during the loop.
    answered_ = true;
    // Handlers run with the alert still standing; it goes right after.
    const std::vector<CompletionHandler> handlers = handlers_;
    for (const CompletionHandler& handler : handlers)
        handler(index);
    GetEngine().Remove(Object());
}

void Alert::ApplyHold() {
    const bool hold = alerts::holdWhile && alerts::holdWhile(GetEngine());
    if (hold == held_) return;
    held_ = hold;
    // The children are hidden but the alert's own object stays active, since its Update is what
    // notices the end of the hold. The blocker is switched off too, or an unseen alert would still
    // keep clicks from the buttons below.
    for (GameObject* child : Object().Children())
        child->SetActive(!hold);
    if (auto* blocker = GetComponent<InputBlocker>()) blocker->SetEnabled(!hold);
}

void Alert::Update() {
    Engine& engine = GetEngine();
    ApplyHold();
    if (held_) return;
    if (!engine.Input().backReleased || buttons.empty()) return;
    if (alerts::Topmost(engine) != this) return;
    auto* claim = engine.Service<BackKeyClaim>();
    if (claim == nullptr) {
        engine.Provide<BackKeyClaim>(std::make_shared<BackKeyClaim>());
        claim = engine.Service<BackKeyClaim>();
    }
    // Once the top alert has answered, the one below becomes topmost and may update in this same
    // frame with backReleased still true; the matching frame number stops it.
    if (claim->frame == engine.time.frameCount) return;
    claim->frame = engine.time.frameCount;
    Answer(static_cast<int>(buttons.size()) - 1);
}

namespace alerts {

Alert* Show(Engine& engine, const std::string& title, const std::string& message,
            const std::string& button) {
    return Build(engine, title, message, {button}, 0);
}

Alert* Show(Engine& engine, const std::string& title, const std::string& message,
            const std::string& first, const std::string& second, int emphasised) {
    return Build(engine, title, message, {first, second}, emphasised);
}

Alert* Topmost(const Engine& engine) {
    Alert* top = nullptr;
    for (Alert* alert : engine.FindObjectsOfType<Alert>()) {
        // The last match wins, so the result follows the order in which the engine lists the
        // alerts.
        if (!alert->Answered() && !alert->Held()) top = alert;
    }
    return top;
}

}  // namespace alerts

}  // namespace qv
