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
    /// Sleeps until the next frame is due: one frame period while anything moves, else in
    /// the window's event wait until the engine's next due time or an event, feeding the
    /// sound meanwhile if it plays.
    void WaitForNextFrame();
    /// Frames after which the loop slept in the event wait (told in the closing log line).
    long long IdleWaits() const { return idleWaits_; }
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
    // Frames still run at the frame rate after the last one that moved or took input, so a
    // flag one component sets for another in the next frame is seen before the loop sleeps.
    int settleFrames_ = 0;
    // The last wait was an idle one: the next frame is handed all of the time slept.
    bool wokeFromIdle_ = false;
    // Start-up's freed memory (the upload chains, the sound synthesis) is handed back to
    // the system once, a while after the first frame, when the threads that made it are done.
    bool startupMemoryReleased_ = false;
    bool countsFrames_ = false;
    long long idleWaits_ = 0;
};

/// Opens the window and plays until it is closed; returns the exit status.
int RunWindow(const Options& options, std::ostream& err);

}  // namespace qv
