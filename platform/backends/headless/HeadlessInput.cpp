/*
 * Caller events wait in pending fields between frames; Poll gathers them into one InputState and
 * clears them, while the position and down_ carry over to later frames.
 */
#include "platform/backends/headless/HeadlessInput.h"

namespace qv {

void HeadlessInput::Press(Vec2 screen) {
    position_ = screen;
    pressPending_ = true;
}

void HeadlessInput::Move(Vec2 screen) {
    position_ = screen;
}

void HeadlessInput::Release(Vec2 screen) {
    position_ = screen;
    releasePending_ = true;
}

InputState HeadlessInput::Poll() {
    InputState state;
    state.pointerScreen = position_;
    if (pressPending_) {
        state.pointerPressed = true;
        down_ = true;
    }
    // Held reads like a real button: true while down, also in the frame it went down.
    state.pointerHeld = down_;
    // Handled after the press, so a Press and Release before the same Poll report both edges, with
    // pointerHeld false and down_ cleared.
    if (releasePending_) {
        state.pointerReleased = true;
        state.pointerHeld = false;
        down_ = false;
    }
    state.backReleased = back_;
    state.keysPressed = keys_;
    state.typed = std::move(typed_);
    // A moved-from string has unspecified contents, so it is emptied explicitly.
    typed_.clear();
    state.focusLost = focusLost_;
    state.focusGained = focusGained_;
    pressPending_ = releasePending_ = back_ = focusLost_ = focusGained_ = false;
    keys_ = 0;
    return state;
}

}  // namespace qv
