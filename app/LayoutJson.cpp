/*
 * Turns the live object tree into a run of JSON keys that tell where things stand on the screen.
 * Geometry is worked out in canvas units with the origin at the centre and y up, and is flipped to
 * the top-left form only when a rectangle is printed. Covers, buttons and play areas are gathered
 * in that order into one list. Two recursive walks then collect texts and icons from the roots,
 * carrying the nearest canvas down with them. A text is also measured and matched with the shape
 * beneath it, which decides its "fits" flag.
 */
#include "app/LayoutJson.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "ads/AdOverlay.h"
#include "app/GameSession.h"
#include "assets/Art.h"
#include "board/DotManager.h"
#include "core/GameManager.h"
#include "platform/engine/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Toast.h"

namespace qv {

namespace {

// Dimming layers and blockers are drawn this big to cover any screen; they are
// no element's box.
constexpr float FULL_SCREEN = 2000.0f;

// Edges in canvas units around the canvas centre, y up, so top is the larger number. Screen::Rect
// does the flip to y down.
struct Box {
    float left = 0.0f;
    float bottom = 0.0f;
    float right = 0.0f;
    float top = 0.0f;

    // A centre of (10, 20) with size (100, 40) gives left -40, bottom 0, right 60 and top 40.
    static Box Of(const UiRect& r) {
        return {r.centre.x - r.size.x * 0.5f, r.centre.y - r.size.y * 0.5f,
                r.centre.x + r.size.x * 0.5f, r.centre.y + r.size.y * 0.5f};
    }
    bool Holds(Vec2 p) const { return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top; }
    // Each edge may stand out by the slack: with 0.5, a right edge at 100.4 still lies within one
    // at 100, while 100.6 does not.
    bool Within(const Box& outer, float slack) const {
        return left >= outer.left - slack && right <= outer.right + slack &&
               bottom >= outer.bottom - slack && top <= outer.top + slack;
    }
};

// Fixed notation with one decimal, so no coordinate turns up with an exponent: 12.34 gives 12.3.
std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

// Builds a JSON string with its quotes. Names and texts must pass through here, or a quote or line
// break in them would break the whole state line.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the closing zero fit in eight bytes. The unsigned cast in the
            // condition keeps bytes from 0x80 up, which are negative where char is signed, out of
            // this branch; they pass through unchanged below.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The screen in canvas units, with the conversion to top-left coordinates.
struct Screen {
    float width = 540.0f;
    float height = 960.0f;

    // On a 540x960 screen, a box of 100 by 50 around the centre has left -50 and top 25, and
    // prints as [220.0,455.0,100.0,50.0].
    std::string Rect(const Box& b) const {
        return "[" + Number(b.left + width * 0.5f) + "," + Number(height * 0.5f - b.top) + "," +
               Number(b.right - b.left) + "," + Number(b.top - b.bottom) + "]";
    }
};

// The scale the canvas draws an element at: its own and its parents' up to the canvas.
Vec2 CanvasScale(const GameObject& object, const Canvas& canvas) {
    // The canvas's own scale stays out, since the result is applied to sizes in canvas units. An
    // element scaled 0.5 in a parent scaled 0.8 comes out at 0.4.
    Vec2 scale{1.0f, 1.0f};
    for (const GameObject* o = &object; o != nullptr && o != &canvas.Object(); o = o->Parent()) {
        scale = {scale.x * o->LocalScale().x, scale.y * o->LocalScale().y};
    }
    return scale;
}

// The size is the component's unscaled one. The position already comes back in canvas coordinates,
// so only the size is multiplied here.
Box Around(const Canvas& canvas, const GameObject& object, Vec2 size) {
    const Vec2 scale = CanvasScale(object, canvas);
    return Box::Of({canvas.CanvasPointOf(object), {size.x * scale.x, size.y * scale.y}});
}

// The sprite that counts as the object's visible shape, or null if it has none, it is switched
// off, or it is as large as a dimming layer in either direction. Without that last test a dimmer
// would hold nearly any anchor, and a text above it would seem to have room to spare.
const SpriteRenderer* Face(const GameObject& object) {
    const auto* sprite = object.GetComponent<SpriteRenderer>();
    if (sprite == nullptr || !sprite->Enabled()) return nullptr;
    if (sprite->size.x >= FULL_SCREEN || sprite->size.y >= FULL_SCREEN) return nullptr;
    return sprite;
}

// The box a text must fit: the nearest shape drawn under it that holds its
// anchor, looking first at its own object, then at the earlier siblings of
// each level up (a panel's title sits beside the card, not on it), then at
// each parent; the safe area when nothing holds it.
Box BoxOf(const TextRenderer& text, const Canvas& canvas, Vec2 anchor) {
    // The first hit on the way up wins, so a button's face is preferred to the card behind the
    // button.
    const GameObject* level = &text.Object();
    while (level != nullptr && level != &canvas.Object()) {
        // A shape with a higher order than the text cannot be its background and is passed over;
        // an equal order still counts.
        if (const SpriteRenderer* face = Face(*level); face && face->order <= text.order) {
            const Box box = Around(canvas, *level, face->size);
            if (box.Holds(anchor)) return box;
        }
        if (const GameObject* parent = level->Parent()) {
            const auto& siblings = parent->Children();
            const auto at = std::find(siblings.begin(), siblings.end(), level);
            // The reverse iterator starts just before this level, so the nearest earlier sibling
            // is tried first and the level itself is not tried twice. For a first child the loop
            // is empty. Only the siblings' own sprites are looked at, not those of their children.
            for (auto it = std::make_reverse_iterator(at); it != siblings.rend(); ++it) {
                const GameObject* sibling = *it;
                if (!sibling->ActiveInHierarchy()) continue;
                const SpriteRenderer* face = Face(*sibling);
                if (face == nullptr || face->order > text.order) continue;
                const Box box = Around(canvas, *sibling, face->size);
                if (box.Holds(anchor)) return box;
            }
        }
        level = level->Parent();
    }
    return Box::Of(canvas.Rect());
}

// One entry of "layout": op is a button's operation or a fixed name such as Board, kind is cover,
// button or play.
struct Element {
    std::string op;
    std::string kind;
    Box box;
};

// Walks depth first and adds one finished JSON object per shown text. The canvas is the nearest
// one at or above the object and null until one is met; a text without a canvas is skipped, but
// the walk goes on below it.
void CollectTexts(const GameObject& object, const Canvas* canvas, const Font* font,
                  const Screen& screen, std::vector<std::string>& out) {
    // Returning here drops the whole subtree, so the texts of a hidden panel stay out even though
    // they are active themselves.
    if (!object.Alive() || !object.ActiveSelf()) return;
    if (const auto* own = object.GetComponent<Canvas>()) canvas = own;
    const auto* text = object.GetComponent<TextRenderer>();
    if (canvas != nullptr && text != nullptr && text->Enabled() && !text->text.empty() &&
        text->color.a > 0.01f) {
        const Vec2 scale = CanvasScale(object, *canvas);
        const float height = text->height * scale.y;
        // The text's height is that of one line, so the block is taken as height times lines: two
        // lines of 20 units make 40, centred on the anchor point.
        const float lines =
            1.0f + static_cast<float>(std::count(text->text.begin(), text->text.end(), '\n'));
        // Without a font the width is the usual share of the line height per letter.
        const float width = font != nullptr
                                ? font->Width(text->text, height)
                                : static_cast<float>(text->text.size()) * height * 0.55f;
        // The anchor decides which way the width runs from this point. At x 30 with a width of
        // 100, LEFT covers 30 to 130, RIGHT covers -70 to 30, and the centred case -20 to 80.
        const Vec2 at = canvas->CanvasPointOf(object);
        const float left = text->anchor == TextAnchor::LEFT    ? at.x
                           : text->anchor == TextAnchor::RIGHT ? at.x - width
                                                               : at.x - width * 0.5f;
        const Box drawn{left, at.y - height * lines * 0.5f, left + width,
                        at.y + height * lines * 0.5f};
        // The shape is looked up by the anchor point, not by the drawn box. A text that runs over
        // its button therefore still finds that button, and the overflow shows as "fits" false.
        const Box box = BoxOf(*text, *canvas, at);
        out.push_back("{\"name\":" + Quoted(object.name) + ",\"text\":" + Quoted(text->text) +
                      ",\"rect\":" + screen.Rect(drawn) + ",\"box\":" + screen.Rect(box) +
                      ",\"fits\":" + (drawn.Within(box, 0.5f) ? "true" : "false") + "}");
    }
    for (const GameObject* child : object.Children())
        CollectTexts(*child, canvas, font, screen, out);
}

// The icons of the buttons and rows (their kit names them NAMEIcon), each with the box it
// is drawn on, so a label that runs into its button's icon is seen as such.
void CollectIcons(const GameObject& object, const Canvas* canvas, const Screen& screen,
                  std::vector<std::string>& out) {
    if (!object.Alive() || !object.ActiveSelf()) return;
    if (const auto* own = object.GetComponent<Canvas>()) canvas = own;
    const std::string& name = object.name;
    const auto* sprite = object.GetComponent<SpriteRenderer>();
    // The length test asks for something before "Icon" and keeps the subtraction from wrapping on
    // short names: PlayIcon is taken, a bare Icon is not.
    if (canvas != nullptr && sprite != nullptr && sprite->Enabled() && sprite->color.a > 0.01f &&
        name.size() > 4 && name.compare(name.size() - 4, 4, "Icon") == 0) {
        const Vec2 scale = CanvasScale(object, *canvas);
        const Vec2 half{sprite->size.x * scale.x * 0.5f, sprite->size.y * scale.y * 0.5f};
        const Vec2 at = canvas->CanvasPointOf(object);
        const Box drawn{at.x - half.x, at.y - half.y, at.x + half.x, at.y + half.y};
        out.push_back("{\"name\":" + Quoted(name) + ",\"rect\":" + screen.Rect(drawn) + "}");
    }
    for (const GameObject* child : object.Children())
        CollectIcons(*child, canvas, screen, out);
}

// The board and the holder as the canvas sees them: what the banner and the
// toasts must leave clear while a game is played.
void PlayElements(const GameSession& session, const Canvas& canvas, std::vector<Element>& out) {
    const Engine& engine = session.engine;
    const GameManager* game = session.Game();
    const DotManager* board = session.Board();
    const Camera* camera = engine.MainCamera();
    // Any of the three may be absent, and then neither the board nor the holder is listed.
    if (game == nullptr || board == nullptr || camera == nullptr) return;
    if (game->GetGameState() != GameState::Playing) return;
    // Under a panel, a menu or an alert the board takes no drag.
    if (ButtonInput::InterfaceTakesPointer(engine, {-1.0e6f, -1.0e6f})) return;
    const float half = ART_SLOT_BASE_WORLD_SIZE * 0.5f;
    // World to screen through the camera, then screen to canvas, so that the board's box can be
    // compared with those of buttons and covers.
    auto toCanvas = [&](Vec2 world) {
        const Vec3 screen = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
        return canvas.FromScreen({screen.x, screen.y});
    };
    // Converting two opposite corners brings the camera's zoom into the size. This relies on an
    // unrotated view, where the low corner stays at the lower left.
    auto square = [&](Vec2 centre) {
        const Vec2 low = toCanvas(centre - Vec2{half, half});
        const Vec2 high = toCanvas(centre + Vec2{half, half});
        return Box{low.x, low.y, high.x, high.y};
    };
    // Tells the first slot from the rest. Starting the union from the default box would always
    // pull the point (0, 0) into it.
    bool any = false;
    Box all;
    for (const auto& slot : board->dots) {
        if (!slot) continue;
        const Box b = square(slot->Position().XY());
        all = any ? Box{std::min(all.left, b.left), std::min(all.bottom, b.bottom),
                        std::max(all.right, b.right), std::max(all.top, b.top)}
                  : b;
        any = true;
    }
    if (any) out.push_back({"Board", "play", all});
    out.push_back({"Holder", "play", square(game->FirstRandomPointPosition())});
}

}  // namespace

// Gives a piece of an object, not JSON that stands alone: the caller must have an earlier key in
// front of it and close the brace. Without a canvas the design size is used, and the board and
// holder are left out.
std::string LayoutJson(const GameSession& session) {
    const Engine& engine = session.engine;
    const Canvas* main = engine.FindObjectOfType<Canvas>();
    Screen screen;
    // A scale of zero would end in a division by zero, so the design size stays in that case. A
    // screen 1080 pixels wide at scale 2 gives a width of 540.
    if (main != nullptr && main->Scale() > 0.0f) {
        screen.width = static_cast<float>(engine.screenWidth) / main->Scale();
        screen.height = static_cast<float>(engine.screenHeight) / main->Scale();
    }

    std::vector<Element> elements;
    // What lies over everything comes first: the toast, then the banner.
    for (const GameObject* root : engine.Roots()) {
        // The root alone is not enough: while the toast's text is empty, nothing is listed for it.
        if (!root->Alive() || root->name != "Toast" || ToastText(engine).empty()) continue;
        const Canvas* canvas = root->GetComponent<Canvas>();
        for (const GameObject* pill : root->Children()) {
            if (const SpriteRenderer* face = Face(*pill); face && canvas && pill->ActiveSelf())
                elements.push_back({"Toast", "cover", Around(*canvas, *pill, face->size)});
        }
    }
    if (const AdOverlay* overlay = engine.FindObjectOfType<AdOverlay>()) {
        const GameObject* strip = overlay->banner.Get();
        const Canvas* canvas = overlay->GetComponent<Canvas>();
        if (strip != nullptr && canvas != nullptr && strip->ActiveInHierarchy()) {
            elements.push_back(
                {"Banner", "cover",
                 Around(*canvas, *strip, {AdOverlay::BANNER_WIDTH, AdOverlay::BANNER_HEIGHT})});
        }
    }
    // The box comes from the button's own size, not from its sprite. A button outside a canvas has
    // no canvas position and is skipped.
    for (const Button* button : ButtonInput::ReachableButtons(engine)) {
        const Canvas* canvas = Canvas::Of(button->Object());
        if (canvas == nullptr) continue;
        elements.push_back(
            {button->operation, "button", Around(*canvas, button->Object(), button->size)});
    }
    if (main != nullptr) PlayElements(session, *main, elements);

    std::ostringstream json;
    json << ",\"canvas\":{\"size\":[" << Number(screen.width) << "," << Number(screen.height)
         << "],\"safe\":"
         << (main ? screen.Rect(Box::Of(main->Rect())) : screen.Rect({-270, -480, 270, 480}))
         << "}";
    // Null covers two cases: there is no ButtonFocus object, or there is one with no button
    // focused.
    const ButtonFocus* focus = engine.FindObjectOfType<ButtonFocus>();
    json << ",\"focus\":"
         << (focus && focus->Focused() ? Quoted(focus->Focused()->operation) : "null");
    json << ",\"layout\":[";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        json << (i ? "," : "") << "{\"op\":" << Quoted(elements[i].op)
             << ",\"kind\":" << Quoted(elements[i].kind)
             << ",\"rect\":" << screen.Rect(elements[i].box) << "}";
    }
    json << "]";

    // Looked for once: a machine without a font measures by the letter count on every line.
    static const std::shared_ptr<const Font> font = BakedTextFont(const_cast<Engine&>(engine).log);
    std::vector<std::string> texts;
    // Each walk starts without a canvas, so a root has to bring its own or have one further down.
    for (const GameObject* root : engine.Roots())
        CollectTexts(*root, nullptr, font.get(), screen, texts);
    json << ",\"textBoxes\":[";
    for (std::size_t i = 0; i < texts.size(); ++i)
        json << (i ? "," : "") << texts[i];
    json << "]";
    std::vector<std::string> icons;
    for (const GameObject* root : engine.Roots())
        CollectIcons(*root, nullptr, screen, icons);
    json << ",\"icons\":[";
    for (std::size_t i = 0; i < icons.size(); ++i)
        json << (i ? "," : "") << icons[i];
    json << "]";
    return json.str();
}

}  // namespace qv
