/*
 * Bridges the switch to the page's Fullscreen API through two JavaScript functions: one tests for
 * support, the other enters or leaves depending on whether an element is fullscreen now.
 */
#include "platform/backends/web/BrowserFullscreen.h"

#include <emscripten.h>

namespace qv {

namespace {

// clang-format off
EM_JS(int, qv_fullscreen_available, (), {
    return document.fullscreenEnabled && document.documentElement.requestFullscreen ? 1 : 0;
});

EM_JS(void, qv_fullscreen_toggle, (), {
    try {
        var done = document.fullscreenElement ? document.exitFullscreen()
                                              : document.documentElement.requestFullscreen();
        // Some browsers return no promise here; a rejected one is caught so it does not surface as
        // an unhandled rejection.
        if (done && done.catch) done.catch(function () {});
    } catch (e) {
    }
});
// clang-format on

}  // namespace

bool BrowserFullscreen::Available() {
    return qv_fullscreen_available() != 0;
}

void BrowserFullscreen::Toggle() {
    qv_fullscreen_toggle();
}

}  // namespace qv
