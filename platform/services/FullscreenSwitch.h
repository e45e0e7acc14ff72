#pragma once
// Showing the game on the whole screen and back, where the platform can (a browser page
// with the Fullscreen API). Where it cannot, no switch is provided and nothing offers one.
namespace qv {

class FullscreenSwitch {
public:
    virtual ~FullscreenSwitch() = default;
    /// Asks for the whole screen, or leaves it when the game has it. The platform may
    /// refuse (no recent press); nothing is read back.
    virtual void Toggle() = 0;
};

}  // namespace qv
