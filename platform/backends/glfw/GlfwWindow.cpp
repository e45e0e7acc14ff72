#include "platform/backends/glfw/GlfwWindow.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

#include <X11/Xlib.h>
#define GLFW_INCLUDE_NONE
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_EGL
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

// After egl.h, which glfw3native.h brings.
#include <EGL/eglext.h>

#include "platform/backends/glfw/X11WindowWatch.h"
#include "platform/engine/StartupTimeline.h"

namespace qv {

namespace {

// GLFW reports errors through a global callback; the latest one explains a failed call.
std::string& LastGlfwError() {
    static std::string text;
    return text;
}

void OnGlfwError(int /*code*/, const char* description) {
    std::string text = description != nullptr ? description : "unknown error";
    std::replace(text.begin(), text.end(), '\n', ' ');
    LastGlfwError() = text;
}

std::string Reason() {
    return LastGlfwError().empty() ? std::string("no details") : LastGlfwError();
}

// A burst of clicks between two frames is bounded so a stuck event source cannot grow it.
constexpr std::size_t MAX_PENDING_TRANSITIONS = 16;

// The GL driver that EGL loads keeps a few allocations for good and is unloaded by
// glfwTerminate; the leak check at exit then sees them with no library to name, so no
// suppression can match. Marking every library loaded by now as never-unloaded keeps
// the driver's frames readable (tools/lsan.supp names them) and costs nothing: the
// process ends soon after the window closes.
void KeepGraphicsDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

bool IsGlEs3() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr && std::string(version).rfind("OpenGL ES 3", 0) == 0;
}

std::string GlVersion() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version != nullptr ? version : "none";
}

// The context made on the context thread, with an X connection of its own: loading the
// driver (Mesa and libLLVM) and compiling the programs is most of the time before the
// first frame, and none of it needs the window, which GLFW makes meanwhile.
struct EarlyContext {
    Display* native = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface pixel = EGL_NO_SURFACE;
    EGLSurface surface = EGL_NO_SURFACE;
    // Why no context was made; empty once it was.
    std::string error;

    // A config of the default visual, which is the one GLFW gives a window without a
    // context of its own; the first such config is the one GLFW chose for its own.
    bool Make() {
        // Loading Mesa and libLLVM is most of eglInitialize.
        StartupSpan driverSpan("gl driver");
        native = XOpenDisplay(nullptr);
        if (native == nullptr) {
            error = "no X display";
            return false;
        }
        display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, native, nullptr);
        if (display == EGL_NO_DISPLAY || eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
            display = EGL_NO_DISPLAY;
            error = "EGL cannot be initialised on the X display";
            return false;
        }
        driverSpan.End();
        const StartupSpan contextSpan("gl context");
        const EGLint wanted[] = {EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 0,
                                 EGL_STENCIL_SIZE,
                                 0,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES3_BIT,
                                 EGL_SURFACE_TYPE,
                                 EGL_WINDOW_BIT | EGL_PBUFFER_BIT,
                                 EGL_NONE};
        EGLConfig configs[64];
        EGLint count = 0;
        eglChooseConfig(display, wanted, configs, 64, &count);
        const auto visual =
            static_cast<EGLint>(XVisualIDFromVisual(DefaultVisual(native, DefaultScreen(native))));
        for (EGLint i = 0; i < count && config == nullptr; ++i) {
            EGLint id = 0;
            if (eglGetConfigAttrib(display, configs[i], EGL_NATIVE_VISUAL_ID, &id) == EGL_TRUE &&
                id == visual)
                config = configs[i];
        }
        if (config == nullptr) {
            error = "no EGL config of the screen's default visual";
            return false;
        }
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        pixel = eglCreatePbufferSurface(display, config, size);
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                  EGL_NONE};
        context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
        if (pixel == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
            eglMakeCurrent(display, pixel, pixel, context) != EGL_TRUE) {
            error = "no OpenGL ES 3.0 context through EGL";
            return false;
        }
        if (!IsGlEs3()) {
            error = "the GL context is not OpenGL ES 3 (got " + GlVersion() + ")";
            return false;
        }
        return true;
    }

    // Whatever was made; safe to call on a partly made context.
    void Destroy() {
        if (display != EGL_NO_DISPLAY) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
            if (pixel != EGL_NO_SURFACE) eglDestroySurface(display, pixel);
            if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
            eglTerminate(display);
            eglReleaseThread();
        }
        if (native != nullptr) XCloseDisplay(native);
        *this = EarlyContext();
    }
};

std::uint32_t PlayKey(int key) {
    Key play{};
    switch (key) {
        case GLFW_KEY_LEFT:
            play = Key::LEFT;
            break;
        case GLFW_KEY_RIGHT:
            play = Key::RIGHT;
            break;
        case GLFW_KEY_UP:
            play = Key::UP;
            break;
        case GLFW_KEY_DOWN:
            play = Key::DOWN;
            break;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            play = Key::ENTER;
            break;
        case GLFW_KEY_SPACE:
            play = Key::SPACE;
            break;
        case GLFW_KEY_C:
            play = Key::C;
            break;
        case GLFW_KEY_P:
            play = Key::P;
            break;
        case GLFW_KEY_TAB:
            play = Key::TAB;
            break;
        default:
            return 0;
    }
    return static_cast<std::uint32_t>(play);
}

}  // namespace

struct GlfwWindow::State {
    GLFWwindow* window = nullptr;
    bool glfwStarted = false;
    // The context thread and what it made; `early.context` is the window's when set.
    std::thread contextThread;
    bool contextStarted = false;
    EarlyContext early;
    // The context exists (made on the context thread or by GLFW) until Close.
    std::atomic<bool> contextMade{false};
    // Pointer transitions not yet handed out: true = went down, false = went up.
    std::deque<bool> transitions;
    // Whether the last queued (or reported) transition left the pointer down.
    bool queuedDown = false;
    bool reportedDown = false;
    bool backPending = false;
    // Keyboard-play keys that went down since the last poll, as Key bits.
    std::uint32_t keysPending = 0;
    // Printable text typed or pasted since the last poll.
    std::string typedPending;
    bool focusLostPending = false;
    bool focusGainedPending = false;
    bool closeRequested = false;
    // Counts every event the window received; tells an idle wait that ended early why.
    std::uint64_t events = 0;
    // The back buffer keeps the shown frame across a swap, so a frame may redraw only a part.
    bool preserved = false;
    // The window was uncovered or damaged: its whole picture must be drawn again.
    bool refreshPending = false;
    X11WindowWatch watch;
    // Kept from the window's callbacks: asking X11 each frame costs a round trip
    // per question, which alone kept an idle window at a few percent of a core.
    double cursorX = 0.0;
    double cursorY = 0.0;
    int windowWidth = 0;
    int windowHeight = 0;
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    FramePacer pacer;

    // Only printable ASCII, and a bounded amount: a paste of a whole file is cut.
    void Type(const char* text) {
        for (const char* c = text; *c != '\0' && typedPending.size() < InputState::MAX_TYPED; ++c) {
            if (*c >= 0x20 && *c < 0x7f) typedPending += *c;
        }
    }
    void Type(const std::string& text) { Type(text.c_str()); }

    void Queue(bool down) {
        if (down == queuedDown || transitions.size() >= MAX_PENDING_TRANSITIONS) return;
        transitions.push_back(down);
        queuedDown = down;
    }
};

GlfwWindow::GlfwWindow() : state_(std::make_unique<State>()) {}

GlfwWindow::~GlfwWindow() {
    Close();
}

void GlfwWindow::StartContext(std::function<void()> prepare) {
    if (state_->contextStarted) return;
    state_->contextStarted = true;
    // Two threads speak to X from here on (each on its own connection), so Xlib must lock.
    XInitThreads();
    State* state = state_.get();
    state_->contextThread = std::thread([state, prepare = std::move(prepare)] {
        if (!state->early.Make()) return;
        state->contextMade = true;
        if (prepare) prepare();
        // The window's thread makes it current with the window's surface.
        eglMakeCurrent(state->early.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglReleaseThread();
    });
}

std::string GlfwWindow::Open(const WindowConfig& config) {
    // A context thread started for this window keeps running.
    if (state_->window != nullptr || state_->glfwStarted) Close();
    StartContext(nullptr);
    StartupSpan windowSpan("window");
    LastGlfwError().clear();
    glfwSetErrorCallback(OnGlfwError);
    if (glfwInit() != GLFW_TRUE) {
        const std::string reason = Reason();
        Close();
        return "window: no display to open a window on (" + reason + ")";
    }
    state_->glfwStarted = true;
    glfwDefaultWindowHints();
    // The context comes from the context thread; GLFW makes only the window, with the
    // screen's default visual.
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_RESIZABLE, config.resizable ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, config.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
    const int width = std::max(1, config.width);
    const int height = std::max(1, config.height);
    state_->window = glfwCreateWindow(width, height, config.title.c_str(), nullptr, nullptr);
    if (state_->window == nullptr) {
        const std::string reason = Reason();
        Close();
        return "window: cannot create a window (" + reason + ")";
    }
    windowSpan.End();
    StartupSpan waitSpan("gl context wait");
    state_->contextThread.join();
    waitSpan.End();
    EarlyContext& early = state_->early;
    if (state_->contextMade) {
        const StartupSpan surfaceSpan("window surface");
        early.surface = eglCreateWindowSurface(
            early.display, early.config,
            static_cast<EGLNativeWindowType>(glfwGetX11Window(state_->window)), nullptr);
        if (early.surface == EGL_NO_SURFACE ||
            eglMakeCurrent(early.display, early.surface, early.surface, early.context) !=
                EGL_TRUE) {
            Close();
            return "window: cannot draw into the window through EGL (error " +
                   std::to_string(eglGetError()) + ")";
        }
        eglDestroySurface(early.display, early.pixel);
        early.pixel = EGL_NO_SURFACE;
        eglSwapInterval(early.display, 1);
    } else {
        // Not a context of the window's visual (or none at all): GLFW makes the window
        // again with a context of its own choosing, as it did before the context thread.
        const std::string why = early.error;
        early.Destroy();
        glfwDestroyWindow(state_->window);
        state_->window = nullptr;
        const StartupSpan contextSpan("gl context by GLFW");
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_DEPTH_BITS, 0);
        glfwWindowHint(GLFW_STENCIL_BITS, 0);
        state_->window = glfwCreateWindow(width, height, config.title.c_str(), nullptr, nullptr);
        if (state_->window == nullptr) {
            const std::string reason = Reason();
            Close();
            return "window: cannot create an OpenGL ES 3.0 context through EGL (" + reason + "; " +
                   why + ")";
        }
        glfwMakeContextCurrent(state_->window);
        if (!IsGlEs3()) {
            const std::string got = GlVersion();
            Close();
            return "window: the GL context is not OpenGL ES 3 (got " + got + ")";
        }
        state_->contextMade = true;
        glfwSwapInterval(1);
    }
    state_->preserved = false;
    const bool own = early.context != EGL_NO_CONTEXT;
    const EGLDisplay display = own ? early.display : glfwGetEGLDisplay();
    const EGLSurface surface = own ? early.surface : glfwGetEGLSurface(state_->window);
    if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
        eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) == EGL_TRUE) {
        EGLint behaviour = 0;
        state_->preserved =
            eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) == EGL_TRUE &&
            behaviour == EGL_BUFFER_PRESERVED;
    }
    state_->refreshPending = false;
    KeepGraphicsDriverLoaded();

    glfwSetWindowUserPointer(state_->window, state_.get());
    glfwGetCursorPos(state_->window, &state_->cursorX, &state_->cursorY);
    glfwGetWindowSize(state_->window, &state_->windowWidth, &state_->windowHeight);
    glfwGetFramebufferSize(state_->window, &state_->framebufferWidth, &state_->framebufferHeight);
    glfwSetCursorPosCallback(state_->window, [](GLFWwindow* w, double x, double y) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        state->cursorX = x;
        ++state->events;
        state->cursorY = y;
    });
    glfwSetWindowSizeCallback(state_->window, [](GLFWwindow* w, int newWidth, int newHeight) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        state->windowWidth = newWidth;
        ++state->events;
        state->windowHeight = newHeight;
    });
    glfwSetFramebufferSizeCallback(state_->window, [](GLFWwindow* w, int newWidth, int newHeight) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        state->framebufferWidth = newWidth;
        ++state->events;
        state->framebufferHeight = newHeight;
    });
    glfwSetMouseButtonCallback(state_->window, [](GLFWwindow* w, int button, int action, int) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        ++state->events;
        if (button == GLFW_MOUSE_BUTTON_LEFT) state->Queue(action == GLFW_PRESS);
    });
    glfwSetKeyCallback(state_->window, [](GLFWwindow* w, int key, int, int action, int mods) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        ++state->events;
        if (key == GLFW_KEY_ESCAPE && action == GLFW_RELEASE) state->backPending = true;
        if (action == GLFW_PRESS || action == GLFW_REPEAT) state->keysPending |= PlayKey(key);
        if ((action == GLFW_PRESS || action == GLFW_REPEAT) && key == GLFW_KEY_BACKSPACE)
            state->keysPending |= static_cast<std::uint32_t>(Key::BACKSPACE);
        // Ctrl+V pastes the clipboard's text where a text is being entered.
        if (action == GLFW_PRESS && key == GLFW_KEY_V && (mods & GLFW_MOD_CONTROL) != 0) {
            if (const char* pasted = glfwGetClipboardString(w)) state->Type(pasted);
        }
    });
    glfwSetCharCallback(state_->window, [](GLFWwindow* w, unsigned int codepoint) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        ++state->events;
        if (codepoint >= 0x20 && codepoint < 0x7f) {
            const char c = static_cast<char>(codepoint);
            state->Type(std::string(1, c));
        }
    });
    // A release outside a focused window may never arrive; losing focus ends the press.
    glfwSetWindowFocusCallback(state_->window, [](GLFWwindow* w, int focused) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        ++state->events;
        if (focused == GLFW_FALSE) state->Queue(false);
        (focused == GLFW_FALSE ? state->focusLostPending : state->focusGainedPending) = true;
    });
    // A minimised window may keep its focus on some desktops; to the game it is looked away from.
    glfwSetWindowIconifyCallback(state_->window, [](GLFWwindow* w, int iconified) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        ++state->events;
        (iconified == GLFW_TRUE ? state->focusLostPending : state->focusGainedPending) = true;
    });
    glfwSetWindowCloseCallback(state_->window, [](GLFWwindow* w) {
        ++static_cast<State*>(glfwGetWindowUserPointer(w))->events;
    });
    // Uncovered or damaged: the picture has to be drawn again though nothing changed.
    glfwSetWindowRefreshCallback(state_->window, [](GLFWwindow* w) {
        auto* state = static_cast<State*>(glfwGetWindowUserPointer(w));
        ++state->events;
        state->refreshPending = true;
    });

    SetTargetFps(config.targetFps);
    state_->pacer.Reset();
    state_->closeRequested = false;
    state_->watch = X11WindowWatch();
    return "";
}

void GlfwWindow::Close() {
    if (state_->contextThread.joinable()) state_->contextThread.join();
    state_->contextStarted = false;
    state_->contextMade = false;
    // The surface goes before the window it draws into.
    state_->early.Destroy();
    if (state_->window != nullptr) {
        glfwDestroyWindow(state_->window);
        state_->window = nullptr;
    }
    if (state_->glfwStarted) {
        glfwTerminate();
        state_->glfwStarted = false;
    }
    state_->transitions.clear();
    state_->queuedDown = false;
    state_->reportedDown = false;
    state_->backPending = false;
    state_->keysPending = 0;
}

bool GlfwWindow::IsOpen() const {
    // Asked by a renderer on the context thread too, before the window exists.
    return state_->contextMade;
}

InputState GlfwWindow::Poll() {
    InputState input;
    if (state_->window == nullptr) return input;
    glfwPollEvents();
    // Destroyed by another client: close as the close button would, saving as usual.
    if (state_->watch.Gone(state_->window) && !state_->closeRequested) {
        state_->closeRequested = true;
        X11WindowWatch::TolerateLostWindow();
    }
    if (!state_->transitions.empty()) {
        const bool down = state_->transitions.front();
        state_->transitions.pop_front();
        input.pointerPressed = down;
        input.pointerReleased = !down;
        state_->reportedDown = down;
    }
    input.pointerHeld = state_->reportedDown;
    input.backReleased = state_->backPending;
    state_->backPending = false;
    input.keysPressed = state_->keysPending;
    state_->keysPending = 0;
    input.typed = std::move(state_->typedPending);
    state_->typedPending.clear();
    input.focusLost = state_->focusLostPending;
    input.focusGained = state_->focusGainedPending;
    state_->focusLostPending = state_->focusGainedPending = false;

    const double cursorX = state_->cursorX;
    const double cursorY = state_->cursorY;
    const int windowW = state_->windowWidth;
    const int windowH = state_->windowHeight;
    const int fbW = FramebufferWidth();
    const int fbH = FramebufferHeight();
    if (windowW > 0 && windowH > 0) {
        // Screen units to framebuffer pixels (HiDPI), then flip y to a bottom-left origin.
        const double sx = static_cast<double>(fbW) / windowW;
        const double sy = static_cast<double>(fbH) / windowH;
        input.pointerScreen = {static_cast<float>(cursorX * sx),
                               static_cast<float>(fbH - cursorY * sy)};
    }
    return input;
}

void GlfwWindow::SetClipboardText(const std::string& text) {
    if (state_->window != nullptr) glfwSetClipboardString(state_->window, text.c_str());
}

bool GlfwWindow::ShouldClose() const {
    return state_->closeRequested ||
           (state_->window != nullptr && glfwWindowShouldClose(state_->window) == GLFW_TRUE);
}

void GlfwWindow::RequestClose() {
    state_->closeRequested = true;
}

int GlfwWindow::FramebufferWidth() const {
    return state_->window != nullptr ? state_->framebufferWidth : 0;
}

int GlfwWindow::FramebufferHeight() const {
    return state_->window != nullptr ? state_->framebufferHeight : 0;
}

void GlfwWindow::SwapBuffers() {
    // A lost window has nothing to show the frame in.
    if (state_->window == nullptr || state_->watch.KnownGone()) return;
    if (state_->early.surface != EGL_NO_SURFACE) {
        eglSwapBuffers(state_->early.display, state_->early.surface);
    } else {
        glfwSwapBuffers(state_->window);
    }
}

void GlfwWindow::WaitForNextFrame() {
    state_->pacer.Wait();
}

void GlfwWindow::WaitForEvents(double seconds) {
    if (state_->window == nullptr) return;
    if (seconds < 0.0) {
        glfwWaitEvents();
    } else {
        glfwWaitEventsTimeout(seconds);
    }
    state_->pacer.Reset();
}

bool GlfwWindow::PreservesBackBuffer() const {
    return state_->window != nullptr && state_->preserved;
}

bool GlfwWindow::TakeRefreshRequest() {
    return std::exchange(state_->refreshPending, false);
}

std::uint64_t GlfwWindow::EventCount() const {
    return state_->events;
}

bool GlfwWindow::HasPendingInput() const {
    return !state_->transitions.empty() || state_->backPending || state_->keysPending != 0;
}

void GlfwWindow::SetTargetFps(int fps) {
    state_->pacer.SetTargetFps(fps);
}

}  // namespace qv
