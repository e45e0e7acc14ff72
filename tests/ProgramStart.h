#pragma once
// The process-wide values a program run starts from. A test program runs many
// runs in one process, so every fixture that starts a run puts these back
// first; otherwise a test sees what an earlier one left.
#include "ads/AdDisplayer.h"
#include "core/ScreensLink.h"

namespace qv::testing {

inline void AsAtProgramStart() {
    // No screen manager has started yet.
    ScreensLink::firstLoad = true;
    // No game has ended yet: the interstitial count starts again.
    AdDisplayer::gameCount = 0;
}

}  // namespace qv::testing
