#pragma once
#include "core/BoardModel.h"
#include "platform/engine/Component.h"

namespace qv {

/// A board slot. Its rings are its children, in the order they were placed.
/// The flags describe the slot as of the last CheckRing and may lag its
/// children in between: generation, the drop rule and match detection read
/// only the flags, and rely on CheckRing being called at the right moments.
class DotController : public Component {
public:
    bool hasBigRing = false;
    bool hasNormalRing = false;
    bool hasSmallRing = false;
    /// Three rings, all of one colour.
    bool isSameColor = false;
    /// Three rings.
    bool isFullRing = false;
    /// No ring.
    bool isEmptyRing = false;
    /// The slot's index in the board list; set when the board starts.
    int dotIndex = 0;

    /// Recomputes the six flags from the rings the slot holds now.
    void CheckRing();
    /// The sizes the flags say the slot holds.
    Sizes HeldSizes() const { return {hasBigRing, hasNormalRing, hasSmallRing}; }
    /// The rings the slot holds now, in placement order.
    Slot Rings() const;
};

}  // namespace qv
