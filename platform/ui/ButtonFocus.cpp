/*
 * Lets the keyboard walk and press the buttons that a click could reach, and draws a ring of four
 * thin edges around the focused one. Each Update lists those buttons in reading order, drops a
 * focus that is no longer among them, offers an alert's safe answer when the list changes, then
 * handles the keys and places the ring. The frame in which a key was used is kept, so other code
 * can ask TookKeys and leave that key alone.
 */
#include "platform/ui/ButtonFocus.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace qv {

namespace {

// Far off every screen: asking there tells whether a modal layer is up.
constexpr Vec2 NOWHERE{-1.0e6f, -1.0e6f};

Vec2 PointOf(const Button& button) {
    const Canvas* canvas = Canvas::Of(button.Object());
    return canvas ? canvas->CanvasPointOf(button.Object()) : Vec2{};
}

// Top row first, left to right: the order a reader goes through a panel.
std::vector<Button*> ReadingOrder(std::vector<Button*> buttons) {
    std::stable_sort(buttons.begin(), buttons.end(), [](const Button* a, const Button* b) {
        const Vec2 pa = PointOf(*a);
        const Vec2 pb = PointOf(*b);
        if (std::abs(pa.y - pb.y) > 1.0f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return buttons;
}

}  // namespace

bool ButtonFocus::Takes(const Engine& engine) {
    const ButtonFocus* focus = engine.FindObjectOfType<ButtonFocus>();
    return focus != nullptr && focus->Focused() != nullptr;
}

bool ButtonFocus::TookKeys(const Engine& engine) {
    const ButtonFocus* focus = engine.FindObjectOfType<ButtonFocus>();
    // True only for the frame in which Update used a key, so the answer depends on asking after
    // that Update has run.
    return focus != nullptr && focus->tookFrame_ == engine.time.frameCount;
}

void ButtonFocus::Start() {
    Engine& engine = GetEngine();
    GameObject& ring = engine.CreateObject("FocusRing", &Object());
    for (int i = 0; i < 4; ++i) {
        GameObject& edge = engine.CreateObject("FocusEdge" + std::to_string(i), &ring);
        SpriteRenderer& sprite = edge.AddComponent<SpriteRenderer>();
        sprite.color = color;
        sprite.order = order;
        edges_.emplace_back(edge);
    }
    ring_ = Ref<GameObject>(ring);
    // Hidden until Place finds a focused button. Place also needs all four edges to be present.
    ring.SetActive(false);
}

// Steps through the list and wraps at both ends. With three buttons, a step of -1 from the first
// gives (0 - 1 + 3) % 3 = 2, the last; adding count keeps the value from going negative for steps
// of one. With nothing focused, a forward step starts at the first button and a backward step at
// the last.
void ButtonFocus::Move(int step, const std::vector<Button*>& buttons) {
    if (buttons.empty()) return;
    const auto at = std::find(buttons.begin(), buttons.end(), focused_.Get());
    std::size_t next = 0;
    if (at == buttons.end()) {
        next = step > 0 ? 0 : buttons.size() - 1;
    } else {
        const auto count = static_cast<long>(buttons.size());
        next = static_cast<std::size_t>(((at - buttons.begin()) + step + count) % count);
    }
    focused_ = Ref<Button>(buttons[next]);
}

void ButtonFocus::Update() {
    Engine& engine = GetEngine();
    const InputState& input = engine.Input();
    const std::vector<Button*> buttons = ReadingOrder(ButtonInput::ReachableButtons(engine));
    // Using the pointer puts the ring away until a key or a new alert brings the focus back.
    if (input.pointerPressed) focused_ = nullptr;
    if (focused_ && std::find(buttons.begin(), buttons.end(), focused_.Get()) == buttons.end()) {
        focused_ = nullptr;
    }
    const std::vector<const Button*> now(buttons.begin(), buttons.end());
    // Runs only when the list differs from the last one, in content or in order, so the safe
    // answer is offered once and does not undo later moves by the player.
    if (now != seen_) {
        seen_ = now;
        // A new alert offers its safe answer first: the last button, as the back key answers.
        if (const Alert* alert = alerts::Topmost(engine); alert && !alert->buttons.empty()) {
            // Two buttons give "Answer1", the name that Alert.cpp binds to the second. The alert's
            // blocker keeps lower alerts' buttons, which carry the same names, out of the list.
            const std::string safe = "Answer" + std::to_string(alert->buttons.size() - 1);
            for (Button* button : buttons) {
                if (button->operation == safe) focused_ = Ref<Button>(button);
            }
        }
    }
    // Under a modal layer no game takes the arrows, so they walk the buttons too.
    const bool modal = ButtonInput::InterfaceTakesPointer(engine, NOWHERE);
    const std::uint64_t frame = engine.time.frameCount;
    if (input.KeyPressed(Key::TAB)) {
        Move(1, buttons);
        tookFrame_ = frame;
    } else if (modal && (input.KeyPressed(Key::RIGHT) || input.KeyPressed(Key::DOWN))) {
        Move(1, buttons);
        tookFrame_ = frame;
    } else if (modal && (input.KeyPressed(Key::LEFT) || input.KeyPressed(Key::UP))) {
        Move(-1, buttons);
        tookFrame_ = frame;
    } else if (!modal && (input.KeyPressed(Key::LEFT) || input.KeyPressed(Key::RIGHT) ||
                          input.KeyPressed(Key::UP) || input.KeyPressed(Key::DOWN))) {
        // In play the arrows are the board cursor's.
        focused_ = nullptr;
    }
    // Comes after the moves, so Enter pressed in the same frame as Tab acts on the newly focused
    // button.
    if ((input.KeyPressed(Key::ENTER) || input.KeyPressed(Key::SPACE)) && focused_ &&
        focused_->onClick) {
        // Borrows the sound from the ButtonInput on the same object, so a key click sounds like a
        // pointer click.
        if (const auto* clicks = GetComponent<ButtonInput>(); clicks && clicks->onClickSound) {
            clicks->onClickSound();
        }
        // Set before the operation runs, so code called from it already sees the key as taken.
        tookFrame_ = frame;
        // A copy: the operation may remove the button and its binding with it.
        const std::function<void()> click = focused_->onClick;
        click();
    }
    // Runs after the click: if the operation removed the button, the reference is empty and the
    // ring is hidden in this frame.
    Place();
}

void ButtonFocus::Place() {
    GameObject* ring = ring_.Get();
    if (ring == nullptr) return;
    const Button* button = focused_.Get();
    const Canvas* own = Canvas::Of(*ring);
    if (button == nullptr || own == nullptr || edges_.size() != 4) {
        if (ring->ActiveSelf()) ring->SetActive(false);
        return;
    }
    // The button may be on another canvas, such as an alert's, so its point is taken relative to
    // the centre of the ring's own canvas.
    const Vec2 at = PointOf(*button) - own->Rect().centre;
    const Vec2 half = button->size * 0.5f + Vec2{gap, gap};
    ring->SetLocalPosition({at.x, at.y, 0.0f});
    const Vec2 places[4] = {{0.0f, half.y}, {0.0f, -half.y}, {-half.x, 0.0f}, {half.x, 0.0f}};
    // Each edge is longer by width so that the corners close. For a 200 by 80 button with a gap of
    // 5 and a width of 2, half is 105 by 45, the top and bottom edges are 212 long and the side
    // edges 92.
    const Vec2 sizes[4] = {{half.x * 2.0f + width, width},
                           {half.x * 2.0f + width, width},
                           {width, half.y * 2.0f + width},
                           {width, half.y * 2.0f + width}};
    for (int i = 0; i < 4; ++i) {
        GameObject& edge = *edges_[static_cast<std::size_t>(i)];
        edge.SetLocalPosition({places[i].x, places[i].y, 0.0f});
        edge.GetComponent<SpriteRenderer>()->size = sizes[i];
    }
    if (!ring->ActiveSelf()) ring->SetActive(true);
}

// Asks for a frame at once when the reachable buttons are not the set that Update last saw. The
// comparison ignores order because this list runs topmost first while seen_ is in reading order.
double ButtonFocus::SecondsUntilDue() const {
    // A layer that came or went may move or hide the ring in the next frame.
    const std::vector<Button*> buttons = ButtonInput::ReachableButtons(GetEngine());
    if (buttons.size() != seen_.size()) return 0.0;
    for (const Button* button : buttons) {
        if (std::find(seen_.begin(), seen_.end(), button) == seen_.end()) return 0.0;
    }
    return NEVER_DUE;
}

}  // namespace qv
