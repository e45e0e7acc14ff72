#pragma once
// The desktop window: GLFW with an OpenGL ES 3.0 context made through EGL, and its input.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/FramePacer.h"
#include "platform/engine/Input.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/ViewFit.h"

namespace qv {

/// How the window opens.
struct WindowConfig {
    /// Window size in screen units; the framebuffer may be larger on HiDPI screens.
    int width = DESIGN_PIXEL_WIDTH;
    int height = DESIGN_PIXEL_HEIGHT;
    std::string title = "Quorvel";
    /// Frames per second the limiter sleeps to when vsync is not honoured.
    int targetFps = 60;
    bool resizable = true;
    /// False keeps the window hidden (screenshots, checks under a virtual display).
    bool visible = true;
};

/// One window per process: GLFW is started by Open and stopped by Close (or destruction).
/// Touch screens reach GLFW as the left mouse button, which is the primary pointer.
class GlfwWindow : public InputSource, public RenderSurface {
public:
    GlfwWindow();
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    /// Starts making the GL context on a thread of its own: the driver is loaded and the
    /// context made there while Open creates the window, and `prepare` then runs on that
    /// thread with the context current on a one-pixel surface of the window's format (to
    /// compile programs before there is a window to draw in). `prepare` runs only if the
    /// context was made, and then that context is the window's. Call once, before Open;
    /// Open starts it (with nothing to prepare) when it was not called.
    void StartContext(std::function<void()> prepare);
    /// Opens the window and makes its context current. Returns "" on success or one line
    /// saying why not (no display, no GL ES 3.0 through EGL); the window then stays closed.
    /// When the context thread could not make a context of the window's visual, GLFW makes
    /// one for the window instead, and the preparation did not run.
    std::string Open(const WindowConfig& config);
    /// Destroys the window and stops GLFW; renderers using it must be gone first.
    void Close();
    bool IsOpen() const override;

    /// Processes window events and returns this frame's pointer and back key. A press and
    /// release that arrive between two polls are reported in two frames, so every press is
    /// seen held at least once. Position is in framebuffer pixels, origin bottom-left.
    InputState Poll() override;
    /// The user asked to close the window (or RequestClose was called).
    bool ShouldClose() const;
    /// Puts the text on the desktop's clipboard.
    void SetClipboardText(const std::string& text);
    void RequestClose();

    /// Current framebuffer size in pixels (0 while minimised).
    int FramebufferWidth() const override;
    int FramebufferHeight() const override;

    /// Shows the frame drawn into the back buffer.
    void SwapBuffers() override;
    /// Sleeps until the next frame is due at the target rate; never spins. Time the swap
    /// spent blocked (vsync or slow drawing) counts toward the frame, so the two never add up
    /// and the rate never rises above the target.
    void WaitForNextFrame();
    /// Blocks in the window's event wait until an event arrives or `seconds` have passed
    /// (negative: no limit). The frame count starts afresh afterwards.
    void WaitForEvents(double seconds);
    /// Pointer presses or releases already received but not yet handed out by Poll.
    bool HasPendingInput() const;
    /// True when a swap leaves the shown frame in the back buffer (EGL's preserved swap), so
    /// a renderer may redraw only what changed.
    bool PreservesBackBuffer() const override;
    /// True once after the window was uncovered or damaged and needs a whole redraw.
    bool TakeRefreshRequest() override;
    /// Number of window events received so far (input, resizing, focus, exposure).
    std::uint64_t EventCount() const;
    /// Frames per second the limiter sleeps to; 0 or less means the display's 60.
    void SetTargetFps(int fps);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qv
