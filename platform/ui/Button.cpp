#include "platform/ui/Button.h"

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

namespace {
// Later in the hierarchy is drawn on top, so the last match of the walk wins.
void TopmostAt(const GameObject& object, Vec2 screen, Button*& top) {
    if (!object.ActiveSelf()) return;
    if (Button* button = object.GetComponent<Button>()) {
        if (button->IsActiveAndEnabled() && button->interactable && button->Contains(screen)) {
            top = button;
        }
    }
    for (const GameObject* child : object.Children())
        TopmostAt(*child, screen, top);
}
}  // namespace

Button* ButtonInput::ButtonAt(Vec2 screen) const {
    Button* top = nullptr;
    for (const GameObject* root : GetEngine().Roots())
        TopmostAt(*root, screen, top);
    return top;
}

void ButtonInput::Update() {
    const InputState& input = GetEngine().Input();
    if (input.pointerPressed) pressed_ = Ref<Button>(ButtonAt(input.pointerScreen));
    if (input.pointerReleased) {
        Button* released = ButtonAt(input.pointerScreen);
        Button* pressed = pressed_.Get();
        pressed_ = nullptr;
        if (released != nullptr && released == pressed && released->onClick) released->onClick();
    }
}

}  // namespace qv
