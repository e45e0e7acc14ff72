#include "ui/OptionSwitch.h"

#include "platform/engine/Engine.h"
#include "services/PlayerOptions.h"

namespace qv {

void OptionSwitch::Update() {
    if (!onIndicator || read == nullptr) return;
    const bool on = (PlayerOptions::Of(GetEngine()).*read)();
    if (onIndicator->ActiveSelf() != on) onIndicator->SetActive(on);
}

}  // namespace qv
