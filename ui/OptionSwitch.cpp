/*
 * The option is polled through the member pointer `read`, and the mark is switched only when it
 * differs, so a settled switch asks for no frame.
 */
#include "ui/OptionSwitch.h"

#include "platform/engine/Engine.h"
#include "services/PlayerOptions.h"

namespace qv {

double OptionSwitch::SecondsUntilDue() const {
    if (!onIndicator || read == nullptr) return NEVER_DUE;
    const bool on = (PlayerOptions::Of(GetEngine()).*read)();
    return onIndicator->ActiveSelf() != on ? 0.0 : NEVER_DUE;
}

void OptionSwitch::Update() {
    if (!onIndicator || read == nullptr) return;
    const bool on = (PlayerOptions::Of(GetEngine()).*read)();
    if (onIndicator->ActiveSelf() != on) onIndicator->SetActive(on);
}

}  // namespace qv
