/*
 * Detects a lost window by two routes: a DestroyNotify still in Xlib's queue, or a periodic
 * attribute request that fails. Either one latches gone_, after which Gone makes no more X calls.
 */
#include "platform/backends/glfw/X11WindowWatch.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace qv {

namespace {

// Asking the server costs a round trip, so the full check runs about twice a second.
constexpr int FRAMES_BETWEEN_CHECKS = 30;

// Xlib passes error handlers no user pointer, so RecordError reports back through this flag.
bool sawBadWindow = false;

int RecordError(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) sawBadWindow = true;
    return 0;
}

// Asked with errors trapped: a destroyed window answers with BadWindow.
bool WindowExists(Display* display, Window window) {
    // Flushes out errors of earlier requests to the old handler first, so they are not mistaken
    // for this window's.
    XSync(display, False);
    sawBadWindow = false;
    XErrorHandler previous = XSetErrorHandler(RecordError);
    XWindowAttributes attributes;
    const Status found = XGetWindowAttributes(display, window, &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found != 0 && !sawBadWindow;
}

int IgnoreError(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

bool X11WindowWatch::Gone(GLFWwindow* window) {
    if (gone_ || window == nullptr) return gone_;
    Display* display = glfwGetX11Display();
    const Window native = glfwGetX11Window(window);
    if (display == nullptr || native == 0) return false;
    XEvent event;
    if (XCheckTypedWindowEvent(display, native, DestroyNotify, &event) == True) {
        gone_ = true;
    } else if (++framesSinceCheck_ >= FRAMES_BETWEEN_CHECKS) {
        framesSinceCheck_ = 0;
        gone_ = !WindowExists(display, native);
    }
    return gone_;
}

void X11WindowWatch::TolerateLostWindow() {
    // The handler is process-wide and stays installed, so it covers every later X error.
    XSetErrorHandler(IgnoreError);
}

}  // namespace qv
