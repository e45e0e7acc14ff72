#pragma once
// The keyboard's way to the buttons: Tab (and, where no game is played under
// them, the arrow keys) moves a visible ring over the buttons of the topmost
// screen, panel or alert in reading order; Enter and Space press the ringed
// one. An alert opens with its safe answer (the last button, the back key's)
// ringed. A pointer press hides the ring. One per scene, on a canvas.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace qv {

class Button;
class Engine;
class GameObject;

class ButtonFocus : public Component {
public:
    /// The ring's colour, its line width and its gap around the button, canvas units.
    Color color{1.0f, 0.84f, 0.31f, 1.0f};
    float width = 5.0f;
    float gap = 7.0f;
    /// Draw order: above alerts, under toasts.
    int order = 2500;

    /// The ringed button; null when none.
    Button* Focused() const { return focused_.Get(); }
    /// True while a ringed button takes Enter and Space (the board's keys wait).
    static bool Takes(const Engine& engine);
    /// True in a frame whose keys moved the ring or pressed a button: they are spent.
    static bool TookKeys(const Engine& engine);

protected:
    void Start() override;
    void Update() override;
    double SecondsUntilDue() const override;

private:
    void Move(int step, const std::vector<Button*>& buttons);
    void Place();

    Ref<Button> focused_;
    std::uint64_t tookFrame_ = ~std::uint64_t{0};
    Ref<GameObject> ring_;
    std::vector<Ref<GameObject>> edges_;
    /// The reachable buttons as last seen, so a new layer (a panel, an alert) is noticed.
    std::vector<const Button*> seen_;
};

}  // namespace qv
