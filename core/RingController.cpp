/*
 * Reads rings off the direct children of an object, as components or, built on that, as plain
 * board-model values.
 */
#include "core/RingController.h"

#include "platform/engine/GameObject.h"

namespace qv {

std::vector<RingController*> RingControllersUnder(const GameObject* parent) {
    std::vector<RingController*> rings;
    if (parent == nullptr) return rings;
    // Children without a ring component are skipped, and deeper descendants are not visited.
    for (const GameObject* child : parent->Children()) {
        if (auto* ring = child->GetComponent<RingController>()) rings.push_back(ring);
    }
    return rings;
}

Slot RingsUnder(const GameObject* parent) {
    Slot slot;
    for (const RingController* ring : RingControllersUnder(parent))
        slot.rings.push_back({ring->ringType, ring->colorIndex});
    return slot;
}

}  // namespace qv
