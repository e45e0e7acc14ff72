#pragma once
// Headless input: the caller says what the pointer does, frame by frame.
// [X] pointer press, hold and release at a screen point, like a finger that stays down
// [X] back key release
// [X] the keys of keyboard play, one press per frame
// [X] window focus lost and gained
// [ ] several touches (the game reads one pointer)
#include "platform/engine/Input.h"

namespace qv {

class HeadlessInput : public InputSource {
public:
    /// The pointer goes down at the screen point in the next frame.
    void Press(Vec2 screen);
    /// The pointer, held, is at the screen point from the next frame on.
    void Move(Vec2 screen);
    /// The pointer goes up at the screen point in the next frame.
    void Release(Vec2 screen);
    /// The back key is released in the next frame.
    void Back() { back_ = true; }
    /// The key goes down in the next frame.
    void KeyDown(Key key) { keys_ |= static_cast<std::uint32_t>(key); }
    /// The text is typed in the next frame (printable ASCII only, as a keyboard types).
    void Type(const std::string& text) {
        for (char c : text)
            if (c >= 0x20 && c < 0x7f && typed_.size() < InputState::MAX_TYPED) typed_ += c;
    }
    /// The window loses (false) or gets back (true) its focus in the next frame.
    void Focus(bool focused) { (focused ? focusGained_ : focusLost_) = true; }

    InputState Poll() override;

private:
    bool down_ = false;
    bool pressPending_ = false;
    bool releasePending_ = false;
    bool back_ = false;
    std::uint32_t keys_ = 0;
    std::string typed_;
    bool focusLost_ = false;
    bool focusGained_ = false;
    Vec2 position_;
};

}  // namespace qv
