// quorvel in a browser page: the same game session as the window, on a WebGL 2 canvas,
// with OpenAL sound, settings in localStorage and a hook for tests (window.quorvel).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "app/Script.h"
#include "app/StateJson.h"
#include "platform/backends/glfw/GlRenderer.h"
#include "platform/backends/glfw/GlScreenCapture.h"
#include "platform/backends/glfw/OpenALAudioDevice.h"
#include "platform/backends/headless/HeadlessAudioDevice.h"
#include "platform/backends/headless/HeadlessInput.h"
#include "platform/backends/web/BrowserFullscreen.h"
#include "platform/backends/web/BrowserImageShare.h"
#include "platform/backends/web/BrowserMusic.h"
#include "platform/backends/web/BrowserTextShare.h"
#include "platform/backends/web/BrowserUrlOpener.h"
#include "platform/backends/web/WebCanvas.h"
#include "platform/engine/DesktopPreferences.h"
#include "platform/engine/Language.h"
#include "platform/engine/StartupTimeline.h"
#include "platform/render/Font.h"
#include "scenes/GameScene.h"
#include "scenes/SceneAssets.h"

namespace qv {
namespace {

// A stall (a busy tab, a debugger) must not make a slide jump to its end.
constexpr float MAX_FRAME_TIME = 1.0f / 30.0f;
// Where the build embeds the interface font, baked.
constexpr const char* FONT_PATH = "/font.baked";
// A web-only option: draw every frame even when nothing changed (for the idle benchmark).
constexpr const char* DRAW_EVERY_FRAME = "--draw-every-frame";
// Another: keep the display's rate while idle (the benchmark's middle case).
constexpr const char* FULL_RATE = "--full-rate";
// Frames in a row that drew nothing, took no input and played no sound before the loop
// slows down to IDLE_PERIOD_MS; the next event, sound or drawn frame speeds it up again.
constexpr int IDLE_FRAMES = 30;
constexpr int IDLE_PERIOD_MS = 100;
// A wake-up after a long pause catches up at most this much game time.
constexpr float MAX_IDLE_CATCH_UP = 2.0f * IDLE_PERIOD_MS / 1000.0f;
// Slowed, with only a timed item due (a network's answer, a delayed call), the loop sleeps
// until it falls due rather than waking ten times a second for nothing; at most this long,
// after which it looks again.
constexpr int MAX_IDLE_SLEEP_MS = 10000;

// Browsers start audio contexts suspended until the page is touched; emscripten's OpenAL
// keeps one per ALC context.
// clang-format off
EM_JS(void, qv_audio_resume, (), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state === 'suspended')
            context.audioCtx.resume();
    }
});
// clang-format on

// clang-format off
EM_JS(void, qv_audio_suspend, (), {
    if (typeof AL === 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
        var context = AL.contexts[id];
        if (context && context.audioCtx && context.audioCtx.state === 'running')
            context.audioCtx.suspend();
    }
});
// clang-format on

// The browser's wish for less movement, read once at start as the desktop's is.
// clang-format off
EM_JS(int, qv_page_reduced_motion, (), {
    return typeof matchMedia === 'function' &&
           matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
// clang-format on

// The browser's languages, most wanted first, comma-separated into `out`.
// clang-format off
EM_JS(void, qv_page_languages, (char* out, int size), {
    var list = (navigator.languages && navigator.languages.length) ? navigator.languages
                                                                    : [navigator.language || ''];
    stringToUTF8(list.join(','), out, size);
});
// clang-format on

std::vector<std::string> PageLanguages() {
    char buffer[512] = {};
    qv_page_languages(buffer, static_cast<int>(sizeof buffer));
    std::vector<std::string> tags;
    std::istringstream list(buffer);
    for (std::string tag; std::getline(list, tag, ',');)
        if (!tag.empty()) tags.push_back(tag);
    return tags;
}

// The page learns the first drawn frame (it hides the loading state and notes the time).
// clang-format off
EM_JS(void, qv_page_first_frame, (), {
    if (typeof window.quorvelFirstFrame === 'function') window.quorvelFirstFrame();
});
// clang-format on

// clang-format off
EM_JS(void, qv_page_failed, (const char* text), {
    if (typeof window.quorvelFailed === 'function') window.quorvelFailed(UTF8ToString(text));
});
// clang-format on

// A quit request cannot close the tab; the page goes back past its history guard instead.
// clang-format off
EM_JS(void, qv_page_leave, (), {
    if (typeof window.quorvelLeave === 'function') window.quorvelLeave();
});
// clang-format on

struct WebApp {
    Options options;
    bool drawEveryFrame = false;
    bool fullRate = false;
    Font font;
    WebCanvas canvas;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GlRenderer> renderer;
    std::unique_ptr<OpenALAudioDevice> audio;
    std::shared_ptr<BrowserMusic> music;
    HeadlessInput scripted;
    double lastMs = 0.0;
    double startMs = 0.0;
    int idleFrames = 0;
    bool slowed = false;
    // The slowed loop's period; longer than IDLE_PERIOD_MS while it sleeps until a due item.
    int periodMs = IDLE_PERIOD_MS;
    // Set while such a sleep is under way; the next frame, woken by the item or by an event,
    // is handed the whole sleep.
    bool sleptLong = false;
    // Stopped until the next event: idle, and nothing due but what input brings.
    bool asleep = false;
    bool firstFrameTold = false;
    bool soundOpen = false;
    bool assetsMade = false;
    bool runFailed = false;
    std::string runResult;

    std::string Open();
    void Frame();
    void Visibility(bool hidden);
    void Pace(bool busy);
    void OpenSound();
    const std::string& Run(const std::string& line);
};

WebApp* theApp = nullptr;

Result<> LoadBakedFont(Font& font) {
    // Read whole: half a megabyte a character at a time through the stream costs the first
    // frame tens of milliseconds.
    std::ifstream file(FONT_PATH, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0U);
    file.seekg(0);
    if (bytes.empty() || !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return Fail(std::string("font: nothing at ") + FONT_PATH);
    }
    return font.Restore(bytes);
}

std::string WebApp::Open() {
    startMs = emscripten_get_now();
    StartupSpan fontSpan("font");
    if (const Result<> loaded = LoadBakedFont(font); !loaded) return loaded.Error().reason;
    fontSpan.End();
    std::string error;
    const double fontMs = emscripten_get_now();
    StartupSpan canvasSpan("canvas");
    error = canvas.Open();
    if (!error.empty()) return error;
    canvasSpan.End();

    // The sounds are made after the first frame is on screen, a few frames apart.
    DeferSceneSounds(true);
    // A page has no locale variables: the browser's list says which language the player reads.
    language::systemLanguage = [] { return language::FromPreferences(PageLanguages()); };
    StartupSpan sessionSpan("session");
    session = std::make_unique<GameSession>(options, false);
    sessionSpan.End();
    const double sessionMs = emscripten_get_now();
    const TextureId atlas = RegisterFontAtlas(session->Textures(), font);
    renderer = std::make_unique<GlRenderer>(canvas, session->Textures(), &session->engine.log);
    // SwiftShader, the browser's software WebGL, samples any texture shape with the same
    // code, and the GL's own mipmaps are made in the browser's GPU process, off this thread.
    renderer->UseDriverMipmaps(true);
    error = renderer->Init();
    if (!error.empty()) return error;
    renderer->SetFont({&font, atlas});
    audio = std::make_unique<OpenALAudioDevice>();
    // The browser loops the music itself; the mixer then only has the one-shots to feed, so
    // a game waiting with music on lets the loop sleep as with music off.
    music = std::make_shared<BrowserMusic>();
    session->Mixer().UseMusicOutput(music);
    // The sound output (an AudioContext) opens inside the first press, tap or key: made
    // earlier, the browser refuses to start it and says so in the console. Until then the
    // mixer runs on the silent device, so nothing is lost.
    session->UseDevices(*renderer, *session->HeadlessAudio());
    session->UseScreenCapture(std::make_shared<GlScreenCapture>(*renderer, session->engine.log));
    session->engine.Provide<ImageShare>(
        std::make_shared<BrowserImageShare>(session->engine, session->ImageShares()));
    if (BrowserFullscreen::Available()) {
        session->engine.Provide<FullscreenSwitch>(std::make_shared<BrowserFullscreen>());
    }
    // As GTK_ENABLE_ANIMATIONS=0 does on the desktop: the default until the player chooses.
    session->engine.Provide<DesktopPreferences>(
        std::make_shared<DesktopPreferences>(DesktopPreferences{qv_page_reduced_motion() != 0}));
    const double started = startMs;
    session->engine.realClock = [started] { return (emscripten_get_now() - started) / 1000.0; };
    session->engine.SetInputSource(&canvas);
    session->engine.Provide<UrlOpener>(std::make_shared<BrowserUrlOpener>());
    session->engine.Provide<TextShare>(std::make_shared<BrowserTextShare>(session->engine));
    session->engine.screenWidth = std::max(1, canvas.FramebufferWidth());
    session->engine.screenHeight = std::max(1, canvas.FramebufferHeight());
    canvas.onUserGesture = [this] { OpenSound(); };
    canvas.onVisibility = [this](bool hidden) { Visibility(hidden); };
    canvas.onInput = [this] { Pace(true); };
    StartupSpan sceneSpan("scene");
    session->Boot();
    sceneSpan.End();
    lastMs = emscripten_get_now();
    session->engine.log.Debug(
        "web: start-up: font " + std::to_string(static_cast<int>(fontMs - startMs)) +
        " ms, canvas, settings and art " + std::to_string(static_cast<int>(sessionMs - fontMs)) +
        " ms, renderer and scene " + std::to_string(static_cast<int>(lastMs - sessionMs)) + " ms");
    return "";
}

void WebApp::Frame() {
    const double now = emscripten_get_now();
    const float elapsed = static_cast<float>((now - lastMs) / 1000.0);
    lastMs = now;
    Engine& engine = session->engine;
    engine.screenWidth = std::max(1, canvas.FramebufferWidth());
    engine.screenHeight = std::max(1, canvas.FramebufferHeight());
    if (drawEveryFrame) renderer->Invalidate();
    if (sleptLong) {
        // Nothing moved meanwhile, so the whole sleep is handed on at once, as the window
        // does after an idle wait: the item falls due now, and timed waits keep their time.
        sleptLong = false;
        session->Frame(std::min(elapsed, static_cast<float>(MAX_IDLE_SLEEP_MS) / 1000.0f));
    } else if (!slowed) {
        session->Frame(std::min(elapsed, MAX_FRAME_TIME));
    } else {
        // Slowed down, the game time since the last wake-up is caught up in frames no
        // longer than usual, so timed waits fall due on time; the first frame that draws
        // ends the catching up, so whatever starts to move starts from its beginning.
        float owed = std::min(elapsed, MAX_IDLE_CATCH_UP);
        do {
            const float step = std::min(owed, MAX_FRAME_TIME);
            session->Frame(step);
            owed -= step;
        } while (owed > 0.0f && !renderer->LastSubmitDrew() && !engine.quitRequested);
    }
    if (!firstFrameTold && renderer->FramesDrawn() > 0) {
        firstFrameTold = true;
        engine.log.Debug("web: first frame after " +
                         std::to_string(static_cast<int>(emscripten_get_now() - startMs)) +
                         " ms of start-up");
        StartupTimeline& timeline = StartupTimeline::Process();
        timeline.Add("first frame",
                     StartupTimeline::Clock::time_point{} +
                         std::chrono::duration_cast<StartupTimeline::Clock::duration>(
                             std::chrono::duration<double, std::milli>(now)),
                     StartupTimeline::Clock::now());
        engine.log.Debug("web: " + timeline.Line());
        timeline.Close();
        qv_page_first_frame();
    }
    if (engine.quitRequested) {
        emscripten_cancel_main_loop();
        qv_page_leave();
        return;
    }
    // The pictures the first frame did not need, then the sounds, one a frame, so none
    // stalls the first drop.
    bool madeAsset = false;
    if (firstFrameTold && !assetsMade) {
        madeAsset = session->Textures().MakeOneDeferred() || MakeNextDeferredSound(engine);
        if (!madeAsset) {
            assetsMade = true;
            engine.log.Debug("web: pictures and sounds made " +
                             std::to_string(static_cast<int>(emscripten_get_now() - startMs)) +
                             " ms after start-up began");
        }
    }
    const InputState& input = engine.Input();
    Pace(madeAsset || drawEveryFrame || renderer->LastSubmitDrew() || input.pointerHeld ||
         input.pointerReleased || input.backReleased || input.keysPressed != 0 ||
         !session->Mixer().Silent());
}

// Called inside a gesture's handler, where a browser lets a page start sound.
void WebApp::OpenSound() {
    if (!soundOpen) {
        soundOpen = true;
        session->UseDevices(*renderer, *audio);
    }
    qv_audio_resume();
    music->Gesture();
}

// An idle menu at the display's rate still costs a few percent of a core for frames that
// draw nothing; slowed to ten frames a second it costs little, and asleep until the next
// timed item (a delayed call, a network's answer) next to nothing, and those still come
// due on time.
void WebApp::Pace(bool busy) {
    if (busy) {
        idleFrames = 0;
        if (asleep) {
            asleep = false;
            emscripten_resume_main_loop();
        }
        if (slowed) {
            slowed = false;
            periodMs = IDLE_PERIOD_MS;
            emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
        }
        return;
    }
    if (!slowed && !fullRate && ++idleFrames >= IDLE_FRAMES) {
        slowed = true;
        periodMs = IDLE_PERIOD_MS;
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, IDLE_PERIOD_MS);
    }
    if (!slowed || asleep) return;
    const double due = session->engine.SecondsUntilNextDue();
    // With nothing due at all (no timed wait, no delayed call), only an event can change
    // the picture: the loop stops until one comes.
    if (due >= NEVER_DUE) {
        asleep = true;
        sleptLong = false;
        emscripten_pause_main_loop();
        return;
    }
    // Otherwise it wakes when the soonest item falls due (an event still wakes it earlier).
    const int wanted =
        static_cast<int>(std::clamp(std::ceil(due * 1000.0), static_cast<double>(IDLE_PERIOD_MS),
                                    static_cast<double>(MAX_IDLE_SLEEP_MS)));
    sleptLong = wanted > IDLE_PERIOD_MS;
    if (wanted != periodMs) {
        periodMs = wanted;
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, periodMs);
    }
}

// A hidden page gets no animation frames anyway; pausing the loop and the sound makes that
// explicit and keeps the game time from jumping when the page comes back. One frame runs
// first, so the game sees the focus go and pauses the play as the window does.
void WebApp::Visibility(bool hidden) {
    if (hidden) {
        Frame();
        emscripten_pause_main_loop();
        qv_audio_suspend();
        music->PageHidden(true);
        session->engine.log.Debug("web: page hidden, paused");
    } else {
        lastMs = emscripten_get_now();
        sleptLong = false;
        if (canvas.UserGestureSeen()) qv_audio_resume();
        music->PageHidden(false);
        renderer->Invalidate();
        asleep = false;
        emscripten_resume_main_loop();
        session->engine.log.Debug("web: page shown, resumed");
    }
}

const std::string& WebApp::Run(const std::string& line) {
    runFailed = false;
    runResult.clear();
    std::istringstream in(line);
    auto parsed = ParseScript(in, static_cast<int>(RingColorTable().size()));
    if (!parsed) {
        runFailed = true;
        runResult = parsed.Error().message;
        return runResult;
    }
    const std::vector<ScriptCommand> commands = std::move(*parsed);
    ScriptError error;
    // The runner's commands play on fixed 1/60 s frames with their own pointer, as headless.
    std::ostringstream out;
    session->engine.SetInputSource(&scripted);
    ScriptPlayer player(*session, scripted, out, 0);
    if (!player.Run(commands, error)) {
        runFailed = true;
        out.str(error.message);
    }
    session->engine.SetInputSource(&canvas);
    session->engine.Provide<UrlOpener>(std::make_shared<BrowserUrlOpener>());
    session->engine.Provide<TextShare>(std::make_shared<BrowserTextShare>(session->engine));
    lastMs = emscripten_get_now();
    // What the commands started (a set flying in, a panel opening) goes on in the page's
    // own frames, so a loop that slept through them wakes.
    renderer->Invalidate();
    Pace(true);
    runResult = out.str();
    if (!runResult.empty() && runResult.back() == '\n') runResult.pop_back();
    return runResult;
}

}  // namespace
}  // namespace qv

extern "C" {

/// window.quorvel.state(): the runner's state JSON.
EMSCRIPTEN_KEEPALIVE const char* qv_web_state() {
    static std::string text;
    text = qv::theApp && qv::theApp->session ? qv::StateJson(*qv::theApp->session) : "null";
    return text.c_str();
}

/// window.quorvel.run(line): one runner command line; its printed output, or the error.
EMSCRIPTEN_KEEPALIVE const char* qv_web_run(const char* line) {
    if (!qv::theApp || !qv::theApp->session) return "the game has not started";
    return qv::theApp->Run(line).c_str();
}

EMSCRIPTEN_KEEPALIVE int qv_web_run_failed() {
    return qv::theApp && !qv::theApp->runFailed ? 0 : 1;
}

/// Where a world point is on the canvas, in canvas pixels from its bottom-left corner, as
/// "x,y" (tests turn it into a page position to touch or click).
EMSCRIPTEN_KEEPALIVE const char* qv_web_world_to_canvas(float x, float y) {
    static std::string text;
    const qv::Camera* camera = qv::theApp ? qv::theApp->session->engine.MainCamera() : nullptr;
    if (camera == nullptr) return "";
    const qv::Vec2 point = camera->WorldToScreenPoint({x, y, 0.0f}).XY();
    text = std::to_string(point.x) + "," + std::to_string(point.y);
    return text.c_str();
}

/// The page shows its card over the game (1: a phone held sideways) or takes it away (0).
EMSCRIPTEN_KEEPALIVE void qv_web_covered(int covered) {
    if (qv::theApp) qv::theApp->canvas.SetCovered(covered != 0);
}

/// The page's history guard saw the browser's back gesture.
EMSCRIPTEN_KEEPALIVE void qv_web_back() {
    if (qv::theApp) qv::theApp->canvas.Back();
}

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool drawEveryFrame = false;
    bool fullRate = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == qv::FULL_RATE) {
            fullRate = true;
        } else if (std::string(argv[i]) == qv::DRAW_EVERY_FRAME) {
            drawEveryFrame = true;
        } else {
            args.emplace_back(argv[i]);
        }
    }
    std::string error;
    std::optional<qv::Options> options = qv::ParseOptions(args, error);
    if (!options) {
        std::cerr << "error: quorvel: " << error << "\n";
        options = qv::Options();
    }
    // A person at the page is asked about personalised ads at the first start; a page
    // driven by automation (the browser says so in navigator.webdriver) is not.
    const bool automated = EM_ASM_INT({ return navigator.webdriver ? 1 : 0; }) != 0;
    if (!automated && !options->autoplay) options->askAdConsent = true;
    static qv::WebApp app;
    app.options = *options;
    app.drawEveryFrame = drawEveryFrame;
    app.fullRate = fullRate;
    error = app.Open();
    if (!error.empty()) {
        std::cerr << "error: quorvel: " << error << "\n";
        qv::qv_page_failed(error.c_str());
        return 1;
    }
    qv::theApp = &app;
    // Zero: one frame per display refresh through requestAnimationFrame.
    emscripten_set_main_loop([] { qv::theApp->Frame(); }, 0, false);
    return 0;
}
