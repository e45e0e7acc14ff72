#include "app/WindowApp.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <future>
#include <iostream>
#include <ostream>

#ifdef QV_HAS_WINDOW
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "assets/FontCache.h"
#include "assets/FontLocator.h"
#include "assets/SoundBank.h"
#include "platform/backends/glfw/ClipboardTextShare.h"
#include "platform/backends/glfw/DesktopAudioDevice.h"
#include "platform/backends/glfw/DesktopUrlOpener.h"
#include "platform/backends/glfw/GlRenderer.h"
#include "platform/backends/glfw/GlScreenCapture.h"
#include "platform/backends/glfw/GlfwWindow.h"
#include "platform/backends/headless/HeadlessAudioDevice.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/engine/ProcessMemory.h"
#include "platform/engine/StartupTimeline.h"
#include "platform/render/Font.h"
#include "platform/render/SpriteBatcher.h"
#include "platform/services/FolderImageShare.h"
#include "platform/services/ScreenCapture.h"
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
// See WindowApp::settleFrames_.
constexpr int SETTLE_FRAMES = 3;
// While sound plays and nothing else moves, the loop wakes this often to feed it: well
// inside the queued buffers (about 93 ms), far below the frame rate.
constexpr double SOUND_FEED_SECONDS = 0.03;

// Long enough for the sound threads to have finished on a busy machine.
constexpr double RELEASE_AFTER_FIRST_FRAME_SECONDS = 1.0;

// The allocator keeps what start-up freed (chains of textures built on the session thread,
// the synthesis buffers of the sound threads) in its arenas; this returns the free pages.
void ReleaseFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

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
    std::unique_ptr<DesktopAudioDevice> audio;
    std::unique_ptr<AutoPlayer> player;
    std::unique_ptr<WindowInput> input;
    // What compiling the program on the window's context thread said.
    std::string compileError;
};

WindowApp::WindowApp() : state_(std::make_unique<State>()) {}

WindowApp::~WindowApp() {
    Close();
}

std::string WindowApp::Open(const Options& options) {
    started_ = std::chrono::steady_clock::now();
    countsFrames_ = options.frames > 0;
    const std::string fontPath = LocateFont();
    if (fontPath.empty()) {
        return "no font found (install fonts-comfortaa, or set QV_FONT to a .ttf file)";
    }
    // The sounds are made while the window opens; the scene takes them when it is built.
    PrefetchSounds();

    // The session (the font, the store's first read, the art) needs no window: it is made
    // on another thread while this one opens the window, which GLFW wants on the main
    // thread. The font's atlas goes into its registry there, and the textures' upload
    // chains are made there too, so the first frame's uploads mostly copy; but only until
    // the window is ready for the session, which must not wait for chains of pictures the
    // first frame does not show. It makes the few it shows and lacks; the rest are made
    // when first drawn. Threads are started before the GL driver is loaded: a thread
    // started while the loader is busy waits for it.
    Font& font = state_->font;
    TextureId atlas = 0;
    std::atomic<bool> windowReady{false};
    Log early;  // the session's log does not exist yet
    early.echo = options.log;
    std::string fontError;
    auto making = std::async(
        std::launch::async,
        [&options, &font, &atlas, &windowReady, &early, &fontError,
         fontPath]() -> std::unique_ptr<GameSession> {
            StartupSpan fontSpan("font");
            if (const Result<> loaded = LoadFontWithCache(fontPath, PrebakedFontPath(),
                                                          FontCacheFolder(), font, &early);
                !loaded) {
                fontError = loaded.Error().reason;
                return nullptr;
            }
            fontSpan.End();
            const StartupSpan span("session");
            auto made = std::make_unique<GameSession>(options, false);
            atlas = MoveFontAtlas(made->Textures(), font);
            const StartupSpan chains("upload chains");
            // The menu's text comes first: every screen shows some.
            made->Textures().PrepareUploads([&windowReady] { return windowReady.load(); }, {atlas});
            return made;
        });
    // Loading the GL driver and compiling the program (and the rasteriser's code for it) is
    // the longest part of the path to the first frame, and needs no window: it runs on the
    // window's context thread while this one makes the window.
    State& state = *state_;
    state.window.StartContext([&state] {
        state.renderer = std::make_unique<GlRenderer>(state.window);
        state.compileError = state.renderer->Init();
    });
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    // Returns once the context thread is done, the program compiled.
    std::string error = state_->window.Open(config);
    if (error.empty() && !state_->renderer) {
        // GLFW made the context instead of the context thread.
        state_->renderer = std::make_unique<GlRenderer>(state_->window);
        error = state_->renderer->Init();
    } else if (error.empty()) {
        error = state_->compileError;
    }
    windowReady = true;
    state_->session = making.get();
    if (!state_->session) {
        Close();
        return fontError;
    }
    // A second copy on the same data folder stops before its first frame is drawn.
    if (!state_->session->DataFolderInUse().empty()) {
        return "Quorvel is already running with the data folder " +
               state_->session->DataFolderInUse();
    }
    if (!error.empty()) return error;

    GameSession& session = *state_->session;
    state_->renderer->Attach(session.Textures(), &session.engine.log);
    // Every picture of the window build is read back from the framebuffer.
    state_->renderer->ReleasePixelsAfterUpload(true);
    state_->renderer->SetFont({&state_->font, atlas});
    state_->audio = std::make_unique<DesktopAudioDevice>();
    // The sound output opens after the first frame is on screen (Frame); until then the
    // mixer runs on the silent device, so nothing is lost.
    session.UseDevices(*state_->renderer, *session.HeadlessAudio());
    session.UseScreenCapture(
        std::make_shared<GlScreenCapture>(*state_->renderer, session.engine.log));
    GlfwWindow& window = state_->window;
    session.ImageShares().copyToClipboard = [&window](const std::string& text) {
        window.SetClipboardText(text);
    };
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
        state_->player->careless = options.careless;
    }
    state_->input = std::make_unique<WindowInput>(state_->window, state_->player.get());
    session.engine.SetInputSource(state_->input.get());
    session.engine.screenWidth = std::max(1, state_->window.FramebufferWidth());
    session.engine.screenHeight = std::max(1, state_->window.FramebufferHeight());
    {
        const StartupSpan sceneSpan("scene");
        session.Boot();
    }
    last_ = std::chrono::steady_clock::now();
    return "";
}

bool WindowApp::Frame() {
    if (!state_->session || state_->window.ShouldClose()) return false;
    GameSession& session = *state_->session;
    const auto now = std::chrono::steady_clock::now();
    const float elapsed = std::chrono::duration<float>(now - last_).count();
    // After an idle wait nothing was moving, so the whole sleep is handed on: a delayed
    // call or timed wait that woke the loop must find its time reached.
    const float dt = wokeFromIdle_ ? elapsed : std::min(elapsed, MAX_FRAME_TIME);
    wokeFromIdle_ = false;
    last_ = now;
    if (state_->window.FramebufferWidth() > 0 && state_->window.FramebufferHeight() > 0) {
        session.engine.screenWidth = state_->window.FramebufferWidth();
        session.engine.screenHeight = state_->window.FramebufferHeight();
    }
    const bool timed = firstFrameSeconds_ < 0.0;
    const auto frameBegin = std::chrono::steady_clock::now();
    session.Frame(dt);
    if (timed && state_->renderer->FramesDrawn() > 0)
        StartupTimeline::Process().Add("first frame", frameBegin, std::chrono::steady_clock::now());
    // The game asks for its frame rate at start; -1 leaves the display's default.
    state_->window.SetTargetFps(session.engine.time.targetFrameRate);
    if (firstFrameSeconds_ < 0.0 && state_->renderer->FramesDrawn() > 0) {
        firstFrameSeconds_ =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        session.engine.log.Debug("window: first frame drawn after " +
                                 std::to_string(static_cast<int>(firstFrameSeconds_ * 1000.0)) +
                                 " ms");
        StartupTimeline& timeline = StartupTimeline::Process();
        timeline.Close();
        session.engine.log.Debug(timeline.Line());
        // What the first frame did not show is uploaded when first drawn, from its image.
        session.Textures().DropUploadChains();
        session.engine.log.Debug(
            "window: " + std::to_string(session.Textures().PixelBytes() / 1024) +
            " KB of texture pixels kept on the CPU");
        session.UseDevices(*state_->renderer, *state_->audio);
    }
    if (!startupMemoryReleased_ && firstFrameSeconds_ >= 0.0 &&
        std::chrono::duration<double>(now - started_).count() >
            firstFrameSeconds_ + RELEASE_AFTER_FIRST_FRAME_SECONDS) {
        startupMemoryReleased_ = true;
        ReleaseFreedMemory();
    }
    if (state_->player && state_->player->Finished()) return false;
    return !state_->window.ShouldClose() && !session.engine.quitRequested;
}

void WindowApp::WaitForNextFrame() {
    GlfwWindow& window = state_->window;
    Engine& engine = state_->session->engine;
    const double due = engine.SecondsUntilNextDue();
    const InputState& input = engine.Input();
    // The built-in player acts on frame counts, so it keeps the loop running like a finger;
    // so does a run of a set number of frames (checks and benchmarks count them).
    const bool busy = state_->player != nullptr || countsFrames_ || due * 1000.0 < 1.0 ||
                      window.HasPendingInput() || input.pointerHeld || input.pointerPressed ||
                      input.pointerReleased || input.backReleased || input.focusLost ||
                      input.focusGained;
    if (busy) settleFrames_ = SETTLE_FRAMES;
    if (busy || settleFrames_-- > 0) {
        window.WaitForNextFrame();
        return;
    }
    ++idleWaits_;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::min(due, 3600.0)));
    const std::uint64_t events = window.EventCount();
    for (;;) {
        const bool feeding = state_->audio && !state_->audio->Quiet();
        double timeout = due >= NEVER_DUE ? -1.0 : 0.0;
        if (due < NEVER_DUE) {
            timeout = std::max(
                0.0,
                std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count());
        }
        if (feeding)
            timeout = timeout < 0.0 ? SOUND_FEED_SECONDS : std::min(timeout, SOUND_FEED_SECONDS);
        window.WaitForEvents(timeout);
        if (window.EventCount() != events || window.ShouldClose()) break;
        if (due < NEVER_DUE && std::chrono::steady_clock::now() >= deadline) break;
        if (feeding) state_->audio->Pump();
    }
    wokeFromIdle_ = true;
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
        state_->session->ImageShares().copyToClipboard = nullptr;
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
    // A person at the window is asked about personalised ads at the first start; a script
    // or the built-in player would only meet the question in its way.
    Options played = options;
    if (options.script.empty() && !options.autoplay) played.askAdConsent = true;
    const std::string error = app.Open(played);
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
              std::to_string(app.Session().engine.time.frameCount) + " frames (" +
              std::to_string(app.Renderer().PartialFrames()) + " in part, " +
              std::to_string(app.IdleWaits()) + " idle waits); first after " +
              std::to_string(static_cast<int>(app.SecondsToFirstFrame() * 1000.0)) + " ms");
    if (options.log) {
        // After the games the window played (the bench's "after five games" figure).
        if (const auto memory = ReadProcessMemory())
            log.Debug("window: memory at the end: " + DescribeMemory(*memory));
    }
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
