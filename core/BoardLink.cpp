#include "core/BoardLink.h"

#include "core/DotController.h"
#include "platform/engine/GameObject.h"

namespace qv {

DotController* BoardLink::Dot(int index) const {
    if (index < 0 || index >= static_cast<int>(dots.size())) return nullptr;
    GameObject* slot = dots[static_cast<std::size_t>(index)].Get();
    return slot ? slot->GetComponent<DotController>() : nullptr;
}

}  // namespace qv
