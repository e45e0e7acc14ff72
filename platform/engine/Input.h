#pragma once
// The input of one frame, as a backend hands it to the engine.
#include <cstdint>
#include <string>

#include "platform/engine/Math.h"

namespace qv {

/// The keys of keyboard play, one bit each in InputState::keysPressed.
enum class Key : std::uint32_t {
    LEFT = 1u << 0,
    RIGHT = 1u << 1,
    UP = 1u << 2,
    DOWN = 1u << 3,
    ENTER = 1u << 4,
    SPACE = 1u << 5,
    C = 1u << 6,
    P = 1u << 7,
    TAB = 1u << 8,
    /// Takes back the last typed character of a text being entered.
    BACKSPACE = 1u << 9,
};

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
    /// Keys that went down this frame (key repeat counts again), a set of Key bits.
    std::uint32_t keysPressed = 0;

    bool KeyPressed(Key key) const { return (keysPressed & static_cast<std::uint32_t>(key)) != 0; }
    /// The window lost focus (or was minimised) this frame: the player looked away.
    bool focusLost = false;
    /// The window got focus back this frame.
    bool focusGained = false;
    /// Printable ASCII typed (or pasted) this frame, for a text being entered; at most
    /// MAX_TYPED bytes a frame.
    std::string typed;
    static constexpr std::size_t MAX_TYPED = 256;
};

/// Where the engine reads each frame's input from; one per backend.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called once at the start of every frame.
    virtual InputState Poll() = 0;
};

}  // namespace qv
