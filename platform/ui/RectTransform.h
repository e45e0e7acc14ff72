#pragma once
// Layout of an interface element inside its parent's rectangle, so elements
// keep their place on tall, wide and HiDPI screens. The object's local
// position is the anchored position: the offset of the element's pivot from
// its anchor point, in canvas units; tweening the local position tweens the
// anchored position. An object without one lays its children out in its
// parent's rectangle, shifted by its local position.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace qv {

/// A rectangle in canvas units: its centre and its full size.
struct UiRect {
    Vec2 centre;
    Vec2 size;

    /// The point at the given fractions of the rectangle (0, 0 bottom-left; 1, 1 top-right).
    Vec2 At(Vec2 fraction) const {
        return {centre.x + (fraction.x - 0.5f) * size.x, centre.y + (fraction.y - 0.5f) * size.y};
    }
};

class RectTransform : public Component {
public:
    /// Where in the parent's rectangle the element hangs from, 0..1 each way:
    /// (0.5, 1) is the middle of the top edge.
    Vec2 anchor{0.5f, 0.5f};
    /// Which point of the element's own rectangle sits at the anchored position, 0..1.
    Vec2 pivot{0.5f, 0.5f};
    /// Width and height of the element's rectangle, canvas units.
    Vec2 size{100.0f, 100.0f};

    /// Offset of the pivot from the anchor point, canvas units.
    Vec2 AnchoredPosition() const { return Object().LocalPosition().XY(); }
    void SetAnchoredPosition(Vec2 at) { Object().SetLocalPosition({at.x, at.y, 0.0f}); }
    /// The element's rectangle given its parent's.
    UiRect Place(const UiRect& parent) const {
        const Vec2 pivotPoint = parent.At(anchor) + AnchoredPosition();
        return {
            {pivotPoint.x + (0.5f - pivot.x) * size.x, pivotPoint.y + (0.5f - pivot.y) * size.y},
            size};
    }
};

}  // namespace qv
