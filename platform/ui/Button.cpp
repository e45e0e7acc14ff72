/*
 * Finds which buttons the pointer can reach and turns a press and a release on the same one into a
 * click. Each query walks the scene afresh from the roots, parents before children, so a later
 * find lies on top and an enabled blocker discards what came before it. ButtonInput keeps only the
 * pressed button and its resting scale between frames.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"

namespace qv {

bool Button::Contains(Vec2 screen) const {
    const Canvas* canvas = Canvas::Of(Object());
    if (canvas == nullptr) return false;
    const Vec2 centre = canvas->CanvasPointOf(Object());
    const Vec2 point = canvas->FromScreen(screen);
    return std::abs(point.x - centre.x) <= size.x * 0.5f &&
           std::abs(point.y - centre.y) <= size.y * 0.5f;
}

Vec2 Button::ScreenCentre() const {
    const Canvas* canvas = Canvas::Of(Object());
    return canvas ? canvas->ScreenPointOf(Object()) : Vec2{};
}

namespace {

struct Walk {
    std::vector<Button*> bottomFirst;
    bool blocked = false;

    void Visit(const GameObject& object) {
        // An inactive object ends the walk for its whole subtree, so checking each object's own
        // flag is enough.
        if (!object.Alive() || !object.ActiveSelf()) return;
        if (const auto* blocker = object.GetComponent<InputBlocker>();
            blocker != nullptr && blocker->Enabled()) {
            // Everything found so far lies under this layer.
            bottomFirst.clear();
            blocked = true;
        }
        // Looked up after the blocker, so a button on the same object as a blocker stays
        // reachable. A disabled or deaf button is left out and does not shield the buttons under
        // it.
        if (Button* button = object.GetComponent<Button>()) {
            if (button->Enabled() && button->interactable) bottomFirst.push_back(button);
        }
        for (const GameObject* child : object.Children())
            Visit(*child);
    }
};

Walk WalkScene(const Engine& engine) {
    Walk walk;
    for (const GameObject* root : engine.Roots())
        walk.Visit(*root);
    return walk;
}

}  // namespace

std::vector<Button*> ButtonInput::ReachableButtons(const Engine& engine) {
    std::vector<Button*> buttons = WalkScene(engine).bottomFirst;
    std::reverse(buttons.begin(), buttons.end());
    return buttons;
}

Button* ButtonInput::ReachableButtonAt(const Engine& engine, Vec2 screen) {
    for (Button* button : ReachableButtons(engine)) {
        if (button->Contains(screen)) return button;
    }
    return nullptr;
}

bool ButtonInput::InterfaceTakesPointer(const Engine& engine, Vec2 screen) {
    const Walk walk = WalkScene(engine);
    // A blocker claims the pointer everywhere, even where the layer has no button.
    if (walk.blocked) return true;
    return std::any_of(walk.bottomFirst.begin(), walk.bottomFirst.end(),
                       [screen](const Button* b) { return b->Contains(screen); });
}

void ButtonInput::Unpress() {
    // The reference is empty if the button was removed while held, and then there is no scale to
    // restore.
    if (Button* button = pressed_.Get()) button->Object().SetLocalScale(pressedRestScale_);
    pressed_ = nullptr;
}

void ButtonInput::OnDisable() {
    Unpress();
}

void ButtonInput::Update() {
    const InputState& input = GetEngine().Input();
    if (input.pointerPressed) {
        // Restores a button whose release was not seen. Without this a second press would record
        // the shrunk scale as the resting one: 0.93, then 0.93 of that.
        Unpress();
        if (Button* button = ButtonAt(input.pointerScreen)) {
            pressed_ = Ref<Button>(button);
            // The press shows at once, before the release decides on the click.
            pressedRestScale_ = button->Object().LocalScale();
            button->Object().SetLocalScale(pressedRestScale_ * button->pressedScale);
        }
    }
    if (input.pointerReleased) {
        // Read before Unpress, which clears the reference. The press is handled above, so a press
        // and release within one frame still make a click.
        Button* pressed = pressed_.Get();
        Unpress();
        // Hit-tested after the scale is back, so the click area is the one shown at rest.
        Button* released = ButtonAt(input.pointerScreen);
        if (released != nullptr && released == pressed && released->onClick) {
            if (onClickSound) onClickSound();
            // A copy: the operation may remove the button and its binding with it.
            const std::function<void()> click = released->onClick;
            click();
        }
    }
}

}  // namespace qv
