#include "core/DotController.h"

#include <vector>

#include "core/RingController.h"
#include "platform/engine/GameObject.h"

namespace qv {

void DotController::CheckRing() {
    hasBigRing = hasNormalRing = hasSmallRing = false;
    isSameColor = isFullRing = isEmptyRing = false;

    std::vector<const RingController*> rings;
    for (const GameObject* child : Object().Children()) {
        if (const auto* ring = child->GetComponent<RingController>()) rings.push_back(ring);
    }

    switch (rings.size()) {
        case 1: {
            const RingType type = rings[0]->ringType;
            if (type == RingType::NORMAL_RING) {
                hasNormalRing = true;
            } else if (type == RingType::BIG_RING) {
                hasBigRing = true;
            } else {
                hasSmallRing = true;
            }
            break;
        }
        case 2:
            for (const RingController* ring : rings) {
                if (ring->ringType == RingType::BIG_RING) {
                    hasBigRing = true;
                } else if (ring->ringType == RingType::NORMAL_RING) {
                    hasNormalRing = true;
                } else {
                    hasSmallRing = true;
                }
            }
            break;
        case 3:
            isSameColor = rings[0]->colorIndex == rings[1]->colorIndex &&
                          rings[0]->colorIndex == rings[2]->colorIndex;
            // A slot of three holds one of each size; the drop rule sees to that.
            hasSmallRing = hasBigRing = hasNormalRing = isFullRing = true;
            break;
        default:
            isEmptyRing = true;
            break;
    }
}

}  // namespace qv
