#pragma once
// A clickable rectangle on a canvas. A click is a press and a release both
// inside the same button; the topmost button under the pointer takes it.
#include <functional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace qv {

class Button : public Component {
public:
    /// Size of the clickable area around the element's centre, canvas units.
    Vec2 size{200.0f, 80.0f};
    /// The operation bound to the button by the scene.
    std::function<void()> onClick;
    /// False keeps the button visible but deaf.
    bool interactable = true;

    /// True when the screen point lies on the button.
    bool Contains(Vec2 screen) const;
};

/// Routes the primary pointer to the buttons of the scene; one per scene.
class ButtonInput : public Component {
public:
    /// The button under the screen point that would take a click; null when none.
    Button* ButtonAt(Vec2 screen) const;
    /// True while a press that began on a button is held, so play ignores it.
    bool PointerOnButton() const { return static_cast<bool>(pressed_); }

protected:
    void Update() override;

private:
    Ref<Button> pressed_;
};

}  // namespace qv
