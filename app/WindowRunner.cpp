#include "app/WindowApp.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <ostream>

#ifdef QV_HAS_WINDOW
#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "assets/FontLocator.h"
#include "platform/backends/glfw/ClipboardTextShare.h"
#include "platform/backends/glfw/DesktopUrlOpener.h"
#include "platform/backends/glfw/GlRenderer.h"
#include "platform/backends/glfw/GlfwWindow.h"
#include "platform/backends/glfw/OpenALAudioDevice.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteBatcher.h"
#include "platform/ui/Alert.h"
#endif

namespace qv {

#ifndef QV_HAS_WINDOW

struct WindowApp::State {};
WindowApp::WindowApp() = default;
WindowApp::~WindowApp() = default;
std::string WindowApp::Open(const Options&) {
    return "this build has no window; run with --headless";
}
bool WindowApp::Frame() {
    return false;
}
void WindowApp::WaitForNextFrame() {}
std::string WindowApp::Screenshot(const std::string&) {
    return "no window";
}
void WindowApp::Close() {}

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
        played.focusLost = own.focusLost;
        played.focusGained = own.focusGained;
        return played;
    }

private:
    GlfwWindow& window_;
    AutoPlayer* player_;
};

}  // namespace

struct WindowApp::State {
    Font font;
    GlfwWindow window;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<OpenALAudioDevice> audio;
    std::unique_ptr<AutoPlayer> player;
    std::unique_ptr<WindowInput> input;
};

WindowApp::WindowApp() : state_(std::make_unique<State>()) {}

WindowApp::~WindowApp() {
    Close();
}

std::string WindowApp::Open(const Options& options) {
    started_ = std::chrono::steady_clock::now();
    const std::string fontPath = LocateFont();
    if (fontPath.empty()) {
        return "no font found (install fonts-comfortaa, or set QV_FONT to a .ttf file)";
    }
    if (const Result<> loaded = state_->font.Load(fontPath); !loaded) return loaded.Error().reason;

    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    std::string error = state_->window.Open(config);
    if (!error.empty()) return error;

    state_->session = std::make_unique<GameSession>(options, false);
    GameSession& session = *state_->session;
    const TextureId atlas = RegisterFontAtlas(session.Textures(), state_->font);
    state_->renderer =
        std::make_unique<GlRenderer>(state_->window, session.Textures(), &session.engine.log);
    error = state_->renderer->Init();
    if (!error.empty()) return error;
    state_->renderer->SetFont({&state_->font, atlas});
    state_->audio = std::make_unique<OpenALAudioDevice>();
    session.UseDevices(*state_->renderer, *state_->audio);
    session.engine.Provide<UrlOpener>(std::make_shared<DesktopUrlOpener>());
    session.engine.Provide<TextShare>(
        std::make_shared<ClipboardTextShare>(state_->window, session.engine));
    const auto started = started_;
    session.engine.realClock = [started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };

    if (options.autoplay) {
        // In a window the player keeps playing unless told how many games.
        state_->player =
            std::make_unique<AutoPlayer>(session, options.games > 1 ? options.games : INT_MAX);
        state_->player->thinkFrames = 14;
        state_->player->turnLimit = options.turns;
    }
    state_->input = std::make_unique<WindowInput>(state_->window, state_->player.get());
    session.engine.SetInputSource(state_->input.get());
    session.engine.screenWidth = std::max(1, state_->window.FramebufferWidth());
    session.engine.screenHeight = std::max(1, state_->window.FramebufferHeight());
    session.Boot();
    last_ = std::chrono::steady_clock::now();
    return "";
}

bool WindowApp::Frame() {
    if (!state_->session || state_->window.ShouldClose()) return false;
    GameSession& session = *state_->session;
    const auto now = std::chrono::steady_clock::now();
    const float dt = std::min(std::chrono::duration<float>(now - last_).count(), MAX_FRAME_TIME);
    last_ = now;
    if (state_->window.FramebufferWidth() > 0 && state_->window.FramebufferHeight() > 0) {
        session.engine.screenWidth = state_->window.FramebufferWidth();
        session.engine.screenHeight = state_->window.FramebufferHeight();
    }
    // An alert open when the frame begins takes the back key for itself.
    const bool alertOpen = alerts::AnyOpen(session.engine);
    session.Frame(dt);
    // The game asks for its frame rate at start; -1 leaves the display's default.
    state_->window.SetTargetFps(session.engine.time.targetFrameRate);
    if (firstFrameSeconds_ < 0.0 && state_->renderer->FramesDrawn() > 0) {
        firstFrameSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }
    // The back key leaves the game; the exit confirmation arrives with the panels.
    if (session.engine.Input().backReleased && !alertOpen) state_->window.RequestClose();
    if (state_->player && state_->player->Finished()) return false;
    return !state_->window.ShouldClose() && !session.engine.quitRequested;
}

void WindowApp::WaitForNextFrame() {
    state_->window.WaitForNextFrame();
}

std::string WindowApp::Screenshot(const std::string& path) {
    std::string error;
    if (!state_->renderer || !state_->renderer->Screenshot(path, error)) {
        return error.empty() ? "no frame to save" : error;
    }
    return "";
}

void WindowApp::Close() {
    if (state_->session) {
        state_->session->engine.SetInputSource(nullptr);
        state_->session->DetachDevices();
    }
    // The renderer needs the window's context; the session's objects need the devices gone first.
    state_->audio.reset();
    state_->renderer.reset();
    state_->player.reset();
    state_->input.reset();
    state_->session.reset();
    state_->window.Close();
}

GameSession& WindowApp::Session() {
    return *state_->session;
}

GlRenderer& WindowApp::Renderer() {
    return *state_->renderer;
}

// A script in the window plays on fixed 1/60 s frames, as headless, but drawn
// by the window: how the screenshots of the screens are taken.
int RunScriptInWindow(WindowApp& app, const std::vector<ScriptCommand>& commands,
                      const Options& options, std::ostream& err) {
    HeadlessInput input;
    GameSession& session = app.Session();
    session.engine.SetInputSource(&input);
    ScriptPlayer player(session, input, std::cout, options.frames);
    player.Step();
    ScriptError error;
    const bool ran = player.Run(commands, error);
    session.engine.SetInputSource(nullptr);
    if (!ran) {
        err << "quorvel: " << error.Text() << "\n";
        return error.status;
    }
    return 0;
}

int RunWindow(const Options& options, std::ostream& err) {
    std::vector<ScriptCommand> commands;
    if (!ReadScript(options, std::cin, commands, err)) return EXIT_BAD_SCRIPT;
    WindowApp app;
    const std::string error = app.Open(options);
    if (!error.empty()) {
        err << "quorvel: " << error << "\n";
        return 1;
    }
    if (!options.script.empty()) {
        const int status = RunScriptInWindow(app, commands, options, err);
        if (status != 0) {
            app.Close();
            return status;
        }
    } else {
        long long frames = 0;
        while (app.Frame()) {
            if (options.frames > 0 && ++frames >= options.frames) break;
            app.WaitForNextFrame();
        }
    }
    Log& log = app.Session().engine.log;
    log.Debug("window: drew " + std::to_string(app.Renderer().FramesDrawn()) + " of " +
              std::to_string(app.Session().engine.time.frameCount) + " frames; first after " +
              std::to_string(static_cast<int>(app.SecondsToFirstFrame() * 1000.0)) + " ms");
    int status = 0;
    if (!options.screenshot.empty()) {
        const std::string shot = app.Screenshot(options.screenshot);
        if (!shot.empty()) {
            err << "quorvel: screenshot: " << shot << "\n";
            status = 1;
        }
    }
    app.Close();
    return status;
}

#endif

}  // namespace qv
