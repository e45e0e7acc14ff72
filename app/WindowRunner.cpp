#include "app/WindowRunner.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <ostream>

#ifdef QV_HAS_WINDOW
#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "assets/FontLocator.h"
#include "platform/backends/glfw/GlRenderer.h"
#include "platform/backends/glfw/GlfwWindow.h"
#include "platform/backends/glfw/OpenALAudioDevice.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteBatcher.h"
#endif

namespace qv {

#ifndef QV_HAS_WINDOW
int RunWindow(const Options&, std::ostream& err) {
    err << "quorvel: this build has no window; run with --headless\n";
    return 1;
}
#else

namespace {

// A stall (a dragged window, a slow disk) must not make a slide jump to its end.
constexpr float MAX_FRAME_TIME = 1.0f / 30.0f;

// The window's events are read every frame, so closing works while the
// built-in player holds the pointer.
class WindowInput : public InputSource {
public:
    WindowInput(GlfwWindow& window, AutoPlayer* player) : window_(window), player_(player) {}
    InputState Poll() override {
        InputState own = window_.Poll();
        if (player_ == nullptr) return own;
        InputState played = player_->Poll();
        played.backReleased = own.backReleased;
        return played;
    }

private:
    GlfwWindow& window_;
    AutoPlayer* player_;
};

}  // namespace

int RunWindow(const Options& options, std::ostream& err) {
    const auto started = std::chrono::steady_clock::now();
    const std::string fontPath = LocateFont();
    if (fontPath.empty()) {
        err << "quorvel: no font found (install fonts-comfortaa, or set QV_FONT to a .ttf file)\n";
        return 1;
    }
    Font font;
    std::string error;
    if (!font.Load(fontPath, error)) {
        err << "quorvel: " << error << "\n";
        return 1;
    }

    GlfwWindow window;
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    error = window.Open(config);
    if (!error.empty()) {
        err << "quorvel: " << error << "\n";
        return 1;
    }

    int status = 0;
    {
        GameSession session(options, false);
        const TextureId atlas = RegisterFontAtlas(session.Textures(), font);
        GlRenderer renderer(window, session.Textures(), &session.engine.log);
        error = renderer.Init();
        if (!error.empty()) {
            err << "quorvel: " << error << "\n";
            return 1;
        }
        renderer.SetFont({&font, atlas});
        OpenALAudioDevice audio;
        session.UseDevices(renderer, audio);
        session.engine.realClock = [started] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
                .count();
        };

        std::unique_ptr<AutoPlayer> player;
        if (options.autoplay) {
            // In a window the player keeps playing unless told how many games.
            player = std::make_unique<AutoPlayer>(session, options.games > 1 ? options.games : INT_MAX);
            player->thinkFrames = 14;
        }
        WindowInput input(window, player.get());
        session.engine.SetInputSource(&input);
        session.engine.screenWidth = std::max(1, window.FramebufferWidth());
        session.engine.screenHeight = std::max(1, window.FramebufferHeight());
        session.Boot();

        auto last = std::chrono::steady_clock::now();
        long long frames = 0;
        while (!window.ShouldClose() && !session.engine.quitRequested) {
            const auto now = std::chrono::steady_clock::now();
            const float dt = std::min(std::chrono::duration<float>(now - last).count(), MAX_FRAME_TIME);
            last = now;
            if (window.FramebufferWidth() > 0 && window.FramebufferHeight() > 0) {
                session.engine.screenWidth = window.FramebufferWidth();
                session.engine.screenHeight = window.FramebufferHeight();
            }
            session.Frame(dt);
            // The back key leaves the game; the exit confirmation arrives with the panels.
            if (session.engine.Input().backReleased) window.RequestClose();
            if (player && player->Finished()) break;
            if (options.frames > 0 && ++frames >= options.frames) break;
            window.WaitForNextFrame();
        }
        session.engine.log.Debug("window: drew " + std::to_string(renderer.FramesDrawn()) +
                                 " of " + std::to_string(session.engine.time.frameCount) +
                                 " frames");
        if (!options.screenshot.empty() && !renderer.Screenshot(options.screenshot, error)) {
            err << "quorvel: screenshot: " << error << "\n";
            status = 1;
        }
        session.engine.SetInputSource(nullptr);
        session.DetachDevices();
    }
    window.Close();
    return status;
}

#endif

}  // namespace qv
