#pragma once
#include <vector>

#include "core/BoardModel.h"
#include "core/RingType.h"
#include "platform/engine/Component.h"

namespace qv {

class GameObject;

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

/// The ring records under a parent (a slot or the holder), in placement order; none for null.
std::vector<RingController*> RingControllersUnder(const GameObject* parent);
/// The same rings as the board model sees them. Every reader of a slot or the holder goes
/// through here, so the scene and the model cannot disagree on order or content.
Slot RingsUnder(const GameObject* parent);

}  // namespace qv
