#pragma once
// A clickable rectangle on a canvas. A click is a press and a release both
// inside the same button; the topmost button under the pointer takes it.
// "Topmost" follows the hierarchy: later roots and later children are on
// top, which is where panels (moved to the end of their parent) and alerts
// (new roots) land. A shown InputBlocker hides every button before it from
// the pointer, so nothing under a modal layer takes a click.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace qv {

class Engine;

class Button : public Component {
public:
    /// Size of the clickable area around the element's centre, canvas units.
    Vec2 size{200.0f, 80.0f};
    /// The operation bound to the button by the scene.
    std::function<void()> onClick;
    /// Name of that operation ("HandlePauseButton"), for the runner and the state.
    std::string operation;
    /// False keeps the button visible but deaf.
    bool interactable = true;
    /// Scale the button shrinks to while the pointer holds it down.
    float pressedScale = 0.93f;

    /// Binds a parameterless operation under its name.
    void Bind(std::string name, std::function<void()> call) {
        operation = std::move(name);
        onClick = std::move(call);
    }
    /// True when the screen point lies on the button.
    bool Contains(Vec2 screen) const;
    /// Centre of the button in screen pixels; the origin when it is not on a canvas.
    Vec2 ScreenCentre() const;
};

/// While shown, every button before it in the hierarchy (under it on screen)
/// takes no click, and play takes no drag: the backdrop of a panel, a menu
/// or an alert.
class InputBlocker : public Component {};

/// Routes the primary pointer to the buttons of the scene; one per scene.
class ButtonInput : public Component {
public:
    /// Played on every click, before the button's operation (the scene binds the click sound).
    std::function<void()> onClickSound;

    /// The button under the screen point that would take a click; null when none.
    Button* ButtonAt(Vec2 screen) const { return ReachableButtonAt(GetEngine(), screen); }
    /// True while a press that began on a button is held, so play ignores it.
    bool PointerOnButton() const { return static_cast<bool>(pressed_); }

    /// Buttons a click could reach now, topmost first: shown, interactable and
    /// not under a shown InputBlocker.
    static std::vector<Button*> ReachableButtons(const Engine& engine);
    /// The reachable button under the screen point; null when none.
    static Button* ReachableButtonAt(const Engine& engine, Vec2 screen);
    /// True when a press at the screen point belongs to the interface, not to
    /// play: a shown InputBlocker, or a reachable button under the point.
    static bool InterfaceTakesPointer(const Engine& engine, Vec2 screen);

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Unpress();

    Ref<Button> pressed_;
    Vec3 pressedRestScale_;
};

}  // namespace qv
