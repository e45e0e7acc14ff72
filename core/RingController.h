#pragma once
#include "core/RingType.h"
#include "platform/engine/Component.h"

namespace qv {

/// The record of one ring: its fixed size, its colour and the clearing mark.
class RingController : public Component {
public:
    /// Fixed on each ring template; never changed at run time.
    RingType ringType = RingType::BIG_RING;
    /// Index into the game's ring colour table.
    int colorIndex = 0;
    /// Marked by match detection for the clearing sequence.
    bool destroyed = false;
};

}  // namespace qv
