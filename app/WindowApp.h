#pragma once
// The game in a window: GLFW with a GL ES 3 context, the batched renderer,
// OpenAL sound and the frame loop with its pacing. RunWindow drives it; the
// window benchmarks open it the same way.
#include <chrono>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/Options.h"

namespace qv {

class GameSession;
class GlRenderer;

class WindowApp {
public:
    WindowApp();
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    /// Opens the window, the renderer and the sound, and loads the game. "" or one error line.
    std::string Open(const Options& options);
    /// Runs one frame with the time since the previous one (clamped); false once the window closes.
    bool Frame();
    /// Sleeps until the next frame is due.
    void WaitForNextFrame();
    /// Writes the last frame as a PNG; "" or one error line.
    std::string Screenshot(const std::string& path);
    /// Closes everything in the right order; safe to call twice.
    void Close();

    GameSession& Session();
    GlRenderer& Renderer();
    /// Seconds from the start of Open to the first frame drawn on screen; negative before it.
    double SecondsToFirstFrame() const { return firstFrameSeconds_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point last_;
    double firstFrameSeconds_ = -1.0;
};

/// Opens the window and plays until it is closed; returns the exit status.
int RunWindow(const Options& options, std::ostream& err);

}  // namespace qv
