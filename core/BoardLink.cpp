/*
 * Copies the scene's slots into a plain board model, resolving each index to its slot component
 * and reading the rings under that component's object.
 */
#include "core/BoardLink.h"

#include "core/DotController.h"
#include "core/RingController.h"
#include "platform/engine/GameObject.h"

namespace qv {

DotController* BoardLink::Dot(int index) const {
    // Model asks for nine indexes whatever the length of the list, so a short list yields null
    // here.
    if (index < 0 || index >= static_cast<int>(dots.size())) return nullptr;
    GameObject* slot = dots[static_cast<std::size_t>(index)].Get();
    return slot ? slot->GetComponent<DotController>() : nullptr;
}

BoardModel BoardLink::Model() const {
    BoardModel board;
    for (int i = 0; i < BoardModel::SLOT_COUNT; ++i) {
        const DotController* dot = Dot(i);
        board.slots[static_cast<std::size_t>(i)] = RingsUnder(dot ? &dot->Object() : nullptr);
    }
    return board;
}

}  // namespace qv
