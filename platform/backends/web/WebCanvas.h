#pragma once
// The browser page's canvas: a WebGL 2 context and the pointer, key and page events.
// [X] WebGL 2 context on the canvas (GL ES 3.0 for the shared renderer)
// [X] canvas backing store = its CSS box x devicePixelRatio, kept current on resize
// [X] mouse (left button) and touch (first finger) as the primary pointer; a press and
//     release between two frames reach the game in two frames, as on the desktop
// [X] Escape released, or the browser's back, is the back key
// [X] keyboard play: arrows, Enter, Space, C and P (by the character typed; repeats count)
// [X] page hidden / shown (visibilitychange), told to the game as focus lost / gained
// [X] covered by the page's own card (a phone held sideways), told the same way
// [X] the first press, tap or key tells UserGestureSeen(), so sound can start then
// [ ] several fingers: only the first one down is followed
// Touch goes through the page's touch events, not emscripten's GLFW, whose touch path
// keeps a stale cursor and turns one tap into two presses.
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Input.h"
#include "platform/render/RenderSurface.h"

namespace qv {

class WebCanvas : public InputSource, public RenderSurface {
public:
    /// CSS selector of the page's canvas.
    static constexpr const char* SELECTOR = "#canvas";

    WebCanvas();
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    /// Makes the WebGL 2 context current and registers the page's events. "" or one line
    /// saying why not (no canvas, no WebGL 2).
    std::string Open();
    void Close();
    bool IsOpen() const override;

    /// This frame's pointer, back key and focus; position in canvas pixels, origin
    /// bottom-left.
    InputState Poll() override;

    int FramebufferWidth() const override;
    int FramebufferHeight() const override;
    /// The browser shows the frame when the frame callback returns; nothing to do.
    void SwapBuffers() override {}

    /// Reads the canvas's CSS size and the pixel ratio again and resizes its backing store.
    /// True when the size changed.
    bool UpdateSize();
    /// The page is hidden (another tab, the phone's screen off, the app switcher).
    bool PageHidden() const;
    /// Called with true when the page hides and false when it shows again.
    std::function<void(bool hidden)> onVisibility;
    /// Called inside the event handler of every press, tap and key: the moments a browser
    /// lets a page start sound.
    std::function<void()> onUserGesture;
    /// Called on every pointer, key and visibility event, inside its handler.
    std::function<void()> onInput;
    /// True once a press, tap or key has been seen.
    bool UserGestureSeen() const;
    /// The back key from outside the canvas events (the page's history guard).
    void Back();
    /// The page covers the game (a phone held sideways): to the game the window lost focus,
    /// so the play pauses; uncovered, it has focus again.
    void SetCovered(bool covered);
    /// True while any pointer or key event is waiting to be read by Poll.
    bool InputPending() const;

    /// Defined in the .cpp only; public so the page's event callbacks can reach it.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace qv
