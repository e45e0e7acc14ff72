#include "platform/engine/DesktopPreferences.h"

#include <cstdlib>
#include <cstring>

namespace qv {

DesktopPreferences DesktopPreferences::FromEnvironment() {
    DesktopPreferences preferences;
    // GTK reads "0" as off and anything else as on; so do we.
    const char* animations = std::getenv("GTK_ENABLE_ANIMATIONS");
    preferences.reducedMotion = animations != nullptr && std::strcmp(animations, "0") == 0;
    return preferences;
}

}  // namespace qv
