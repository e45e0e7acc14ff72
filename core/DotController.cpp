#include "core/DotController.h"

#include "core/RingController.h"
#include "platform/engine/GameObject.h"

namespace qv {

Slot DotController::Rings() const {
    return RingsUnder(&Object());
}

void DotController::CheckRing() {
    hasBigRing = hasNormalRing = hasSmallRing = false;
    isSameColor = isFullRing = isEmptyRing = false;

    const Slot slot = Rings();
    switch (slot.rings.size()) {
        case 1:
        case 2: {
            const Sizes held = slot.SizesHeld();
            hasBigRing = held.big;
            hasNormalRing = held.normal;
            hasSmallRing = held.small;
            break;
        }
        case 3:
            isSameColor = slot.SameColor();
            // A slot of three holds one of each size; the drop rule sees to that.
            hasSmallRing = hasBigRing = hasNormalRing = isFullRing = true;
            break;
        default:
            isEmptyRing = true;
            break;
    }
}

}  // namespace qv
