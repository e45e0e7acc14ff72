#pragma once
// The input of one frame, as a backend hands it to the engine.
#include "platform/engine/Math.h"

namespace qv {

/// The primary pointer (left mouse button or first touch) and the back key, for one frame.
struct InputState {
    /// The pointer went down this frame.
    bool pointerPressed = false;
    /// The pointer is down (also in the frame it went down).
    bool pointerHeld = false;
    /// The pointer went up this frame.
    bool pointerReleased = false;
    /// Pointer position in screen pixels, origin at the bottom-left corner.
    Vec2 pointerScreen;
    /// The system back key (Escape on the desktop) was released this frame.
    bool backReleased = false;
    /// The window lost focus (or was minimised) this frame: the player looked away.
    bool focusLost = false;
    /// The window got focus back this frame.
    bool focusGained = false;
};

/// Where the engine reads each frame's input from; one per backend.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called once at the start of every frame.
    virtual InputState Poll() = 0;
};

}  // namespace qv
