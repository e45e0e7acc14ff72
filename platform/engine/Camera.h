#pragma once
// An orthographic camera looking along +z. The view always shows at least
// `orthographicSize` above and below its centre, and widens the height when
// the screen is narrower than `minHalfWidth` needs, so a portrait layout fits
// whole on any screen.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {

class Camera : public Component {
public:
    /// Design half height of the view, world units.
    float orthographicSize = 5.0f;
    /// Half width that must stay visible, world units; 0 lets the width follow the aspect.
    float minHalfWidth = 0.0f;
    /// Colour the view is cleared to.
    Color background = ColorFromHex(0x101820);

    /// Screen width over height.
    float Aspect() const;
    /// Half height actually shown, world units, after fitting the width.
    float HalfHeight() const;
    float HalfWidth() const { return HalfHeight() * Aspect(); }

    /// Viewport point (0..1 across the view, z = depth in front of the camera) to world.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// Screen pixels (origin bottom-left, z = depth) to world.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
};

}  // namespace qv
