#include "platform/backends/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>

namespace qv {

namespace {

// A burst of clicks between two frames is bounded so a stuck event source cannot grow it.
constexpr std::size_t MAX_PENDING_TRANSITIONS = 16;
// Beyond three device pixels per CSS pixel the picture gains nothing and costs fill rate.
constexpr double MAX_PIXEL_RATIO = 3.0;
constexpr long NO_TOUCH = -1;

}  // namespace

struct WebCanvas::State {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    // Pointer transitions not yet handed out: true = went down, false = went up.
    std::deque<bool> transitions;
    bool queuedDown = false;
    bool reportedDown = false;
    bool backPending = false;
    // Keyboard-play keys that went down since the last poll, as Key bits.
    std::uint32_t keysPending = 0;
    // Printable text typed since the last poll.
    std::string typedPending;
    bool focusLostPending = false;
    bool focusGainedPending = false;
    bool hidden = false;
    bool covered = false;
    bool gestureSeen = false;
    long touchId = NO_TOUCH;
    // Pointer in CSS pixels from the canvas's top-left corner.
    double cssX = 0.0;
    double cssY = 0.0;
    // Where the canvas's top-left corner is in the page's client coordinates, learnt from
    // the last press on it; moves and releases outside the canvas arrive on the window.
    double clientLeft = 0.0;
    double clientTop = 0.0;
    double cssWidth = 1.0;
    double cssHeight = 1.0;
    int width = 0;
    int height = 0;
    WebCanvas* owner = nullptr;

    void Queue(bool down) {
        Touched();
        if (down == queuedDown || transitions.size() >= MAX_PENDING_TRANSITIONS) return;
        transitions.push_back(down);
        queuedDown = down;
    }

    void Touched() {
        if (owner->onInput) owner->onInput();
    }

    void Gesture() {
        gestureSeen = true;
        if (owner->onUserGesture) owner->onUserGesture();
    }
};

namespace {

WebCanvas::State* From(void* user) {
    return static_cast<WebCanvas::State*>(user);
}

EM_BOOL OnMouseDown(int, const EmscriptenMouseEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    if (event->button != 0) return EM_FALSE;
    s.cssX = static_cast<double>(event->targetX);
    s.cssY = static_cast<double>(event->targetY);
    s.clientLeft = static_cast<double>(event->clientX - event->targetX);
    s.clientTop = static_cast<double>(event->clientY - event->targetY);
    s.Queue(true);
    s.Gesture();
    return EM_TRUE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    if (s.touchId != NO_TOUCH) return EM_FALSE;
    s.cssX = static_cast<double>(event->clientX) - s.clientLeft;
    s.cssY = static_cast<double>(event->clientY) - s.clientTop;
    if (s.queuedDown) s.Touched();
    return EM_FALSE;
}

EM_BOOL OnMouseUp(int, const EmscriptenMouseEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    if (event->button != 0 || s.touchId != NO_TOUCH) return EM_FALSE;
    s.cssX = static_cast<double>(event->clientX) - s.clientLeft;
    s.cssY = static_cast<double>(event->clientY) - s.clientTop;
    s.Queue(false);
    return EM_FALSE;
}

const EmscriptenTouchPoint* Followed(const EmscriptenTouchEvent* event, long id, bool changedOnly) {
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (point.identifier == id && (!changedOnly || point.isChanged)) return &point;
    }
    return nullptr;
}

// Returning true stops the browser from scrolling, zooming and sending the emulated
// mouse events that would press a second time.
EM_BOOL OnTouchStart(int, const EmscriptenTouchEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    if (s.touchId == NO_TOUCH) {
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& point = event->touches[i];
            if (!point.isChanged) continue;
            s.touchId = point.identifier;
            s.cssX = static_cast<double>(point.targetX);
            s.cssY = static_cast<double>(point.targetY);
            s.Queue(true);
            break;
        }
    }
    return EM_TRUE;
}

EM_BOOL OnTouchMove(int, const EmscriptenTouchEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    if (const EmscriptenTouchPoint* point = Followed(event, s.touchId, true)) {
        s.cssX = static_cast<double>(point->targetX);
        s.cssY = static_cast<double>(point->targetY);
        s.Touched();
    }
    return EM_TRUE;
}

EM_BOOL OnTouchEnd(int, const EmscriptenTouchEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    if (const EmscriptenTouchPoint* point = Followed(event, s.touchId, true)) {
        s.cssX = static_cast<double>(point->targetX);
        s.cssY = static_cast<double>(point->targetY);
        s.touchId = NO_TOUCH;
        s.Queue(false);
    }
    // A touchstart is not a gesture that may start sound in Chromium; its touchend is.
    s.Gesture();
    return EM_TRUE;
}

// The keys of keyboard play by the character they type (so C is C on any layout), the
// arrows, Enter and Space by their names.
std::uint32_t PlayKey(const char* key) {
    struct Named {
        const char* key;
        Key play;
    };
    static constexpr Named NAMED[] = {
        {"ArrowLeft", Key::LEFT},
        {"ArrowRight", Key::RIGHT},
        {"ArrowUp", Key::UP},
        {"ArrowDown", Key::DOWN},
        {"Enter", Key::ENTER},
        {" ", Key::SPACE},
        {"c", Key::C},
        {"C", Key::C},
        {"p", Key::P},
        {"P", Key::P},
    };
    for (const Named& named : NAMED) {
        if (std::strcmp(key, named.key) == 0) return static_cast<std::uint32_t>(named.play);
    }
    return 0;
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    s.Gesture();
    // With a modifier held the key is the browser's (Ctrl+P prints, Ctrl+C copies).
    if (event->ctrlKey || event->altKey || event->metaKey) return EM_FALSE;
    // What a key types, for a text being entered; the page keeps the key as well.
    const char* key = event->key;
    if (key[0] >= 0x20 && key[0] < 0x7f && key[1] == '\0' &&
        s.typedPending.size() < InputState::MAX_TYPED) {
        s.typedPending += key[0];
        s.Touched();
    }
    if (std::strcmp(key, "Backspace") == 0) {
        s.keysPending |= static_cast<std::uint32_t>(Key::BACKSPACE);
        s.Touched();
    }
    const std::uint32_t play = PlayKey(event->key);
    if (play == 0) return EM_FALSE;
    // A held key repeats, as on the desktop.
    s.keysPending |= play;
    s.Touched();
    // Taken, so the arrows and Space do not scroll and Enter does not press a page button.
    return EM_TRUE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    s.Gesture();
    if (std::strcmp(event->key, "Escape") == 0) {
        s.backPending = true;
        s.Touched();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* user) {
    WebCanvas::State& s = *From(user);
    const bool hidden = event->hidden != 0;
    if (hidden == s.hidden) return EM_FALSE;
    s.hidden = hidden;
    // To the game a hidden page is a window that lost focus: it pauses the play.
    (hidden ? s.focusLostPending : s.focusGainedPending) = true;
    // A finger or button held when the page went away will never be seen released.
    if (hidden) {
        s.touchId = NO_TOUCH;
        s.Queue(false);
    }
    if (s.owner->onVisibility) s.owner->onVisibility(s.hidden);
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    From(user)->owner->UpdateSize();
    From(user)->Touched();
    return EM_FALSE;
}

}  // namespace

WebCanvas::WebCanvas() : state_(std::make_unique<State>()) {
    state_->owner = this;
}

WebCanvas::~WebCanvas() {
    Close();
}

std::string WebCanvas::Open() {
    Close();
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    // No multisampling, as the desktop window has none: the art is antialiased in its own
    // pixels, and on a software WebGL the samples cost the context's set-up and every
    // frame's composite about twice as much.
    attributes.antialias = EM_FALSE;
    // A screenshot draws the frame again before reading it, so the buffer need not be kept.
    attributes.preserveDrawingBuffer = EM_FALSE;
    // The renderer keeps to WebGL 2's core; turning every extension on costs the start a
    // round of queries to the browser's GPU process.
    attributes.enableExtensionsByDefault = EM_FALSE;
    // The page asks for this context first, while the program loads (index.html), and must
    // ask with these attributes: a canvas hands back the context it made first.
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(SELECTOR, &attributes);
    if (context <= 0) {
        return "web: no WebGL 2 context on the canvas (error " + std::to_string(context) + ")";
    }
    emscripten_webgl_make_context_current(context);
    State& s = *state_;
    s.context = context;
    void* user = &s;
    emscripten_set_mousedown_callback(SELECTOR, user, EM_TRUE, OnMouseDown);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnMouseMove);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnMouseUp);
    emscripten_set_touchstart_callback(SELECTOR, user, EM_TRUE, OnTouchStart);
    emscripten_set_touchmove_callback(SELECTOR, user, EM_TRUE, OnTouchMove);
    emscripten_set_touchend_callback(SELECTOR, user, EM_TRUE, OnTouchEnd);
    emscripten_set_touchcancel_callback(SELECTOR, user, EM_TRUE, OnTouchEnd);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKeyDown);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnKeyUp);
    emscripten_set_visibilitychange_callback(user, EM_TRUE, OnVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, user, EM_TRUE, OnResize);
    EmscriptenVisibilityChangeEvent visibility;
    if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) {
        s.hidden = visibility.hidden != 0;
    }
    UpdateSize();
    return "";
}

void WebCanvas::Close() {
    State& s = *state_;
    if (s.context <= 0) return;
    emscripten_html5_remove_all_event_listeners();
    emscripten_webgl_destroy_context(s.context);
    s.context = 0;
    s.transitions.clear();
    s.queuedDown = s.reportedDown = s.backPending = false;
    s.keysPending = 0;
    s.focusLostPending = s.focusGainedPending = false;
    s.touchId = NO_TOUCH;
}

bool WebCanvas::IsOpen() const {
    return state_->context > 0;
}

bool WebCanvas::UpdateSize() {
    State& s = *state_;
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    emscripten_get_element_css_size(SELECTOR, &cssWidth, &cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, MAX_PIXEL_RATIO);
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    s.cssWidth = std::max(1.0, cssWidth);
    s.cssHeight = std::max(1.0, cssHeight);
    if (width == s.width && height == s.height) return false;
    s.width = width;
    s.height = height;
    // Setting the element's size clears it and makes the browser allocate its buffers anew,
    // even for the size it has; the page sizes the canvas before the program starts.
    int elementWidth = 0;
    int elementHeight = 0;
    emscripten_get_canvas_element_size(SELECTOR, &elementWidth, &elementHeight);
    if (elementWidth != width || elementHeight != height) {
        // The renderer draws afresh on a size change.
        emscripten_set_canvas_element_size(SELECTOR, width, height);
    }
    return true;
}

InputState WebCanvas::Poll() {
    State& s = *state_;
    InputState input;
    if (!s.transitions.empty()) {
        const bool down = s.transitions.front();
        s.transitions.pop_front();
        input.pointerPressed = down;
        input.pointerReleased = !down;
        s.reportedDown = down;
    }
    input.pointerHeld = s.reportedDown;
    input.backReleased = s.backPending;
    s.backPending = false;
    input.keysPressed = s.keysPending;
    s.keysPending = 0;
    input.typed = std::move(s.typedPending);
    s.typedPending.clear();
    input.focusLost = s.focusLostPending;
    input.focusGained = s.focusGainedPending;
    s.focusLostPending = s.focusGainedPending = false;
    // CSS pixels to canvas pixels (the ratio may differ per axis after rounding), y flipped.
    const double sx = s.width / s.cssWidth;
    const double sy = s.height / s.cssHeight;
    input.pointerScreen = {static_cast<float>(s.cssX * sx),
                           static_cast<float>(s.height - s.cssY * sy)};
    return input;
}

int WebCanvas::FramebufferWidth() const {
    return IsOpen() ? state_->width : 0;
}

int WebCanvas::FramebufferHeight() const {
    return IsOpen() ? state_->height : 0;
}

bool WebCanvas::PageHidden() const {
    return state_->hidden;
}

bool WebCanvas::UserGestureSeen() const {
    return state_->gestureSeen;
}

void WebCanvas::Back() {
    state_->backPending = true;
    state_->Touched();
}

void WebCanvas::SetCovered(bool covered) {
    State& s = *state_;
    if (covered == s.covered) return;
    s.covered = covered;
    (covered ? s.focusLostPending : s.focusGainedPending) = true;
    if (covered) {
        // The finger that turned the phone is not seen lifted over the card.
        s.touchId = NO_TOUCH;
        s.Queue(false);
    }
    s.Touched();
}

bool WebCanvas::InputPending() const {
    const State& s = *state_;
    return !s.transitions.empty() || s.backPending || s.keysPending != 0 || s.focusLostPending ||
           s.focusGainedPending;
}

}  // namespace qv
