#include "ui/OptionSwitch.h"

#include "platform/engine/Engine.h"
#include "platform/render/TextRenderer.h"
#include "services/PlayerOptions.h"

namespace qv {

void OptionSwitch::Update() {
    if (!label || read == nullptr) return;
    const bool on = (PlayerOptions::Of(GetEngine()).*read)();
    label->text = title + (on ? ": On" : ": Off");
}

}  // namespace qv
