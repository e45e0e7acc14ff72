#pragma once
// The page's whole-screen switch over the Fullscreen API.
// [X] the page's root element to the whole screen and back (the canvas keeps its layout,
//     the sideways card and toasts stay on top)
// [X] Available() tells whether the browser offers it (document.fullscreenEnabled); iPhone
//     browsers do not, and get no button
// [ ] a refusal (no recent press) is only logged by the browser
#include "platform/services/FullscreenSwitch.h"

namespace qv {

class BrowserFullscreen : public FullscreenSwitch {
public:
    static bool Available();
    void Toggle() override;
};

}  // namespace qv
