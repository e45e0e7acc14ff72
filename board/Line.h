#pragma once
#include "platform/engine/Math.h"

namespace qv {

/// One match line marker to draw: where, at what angle, in which colour.
class Line {
public:
    Line() = default;
    Line(Vec2 position, float angle, Color color)
        : position_(position), angle_(angle), color_(color) {}

    /// Centre of the marker: the position of the line's middle slot, world units.
    Vec2 Position() const { return position_; }
    void SetPosition(Vec2 position) { position_ = position; }
    /// Degrees counter-clockwise about the view axis; 0 lies along the vertical.
    float Angle() const { return angle_; }
    void SetAngle(float angle) { angle_ = angle; }
    /// The colour of the matched rings.
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    /// Equal when place, angle and colour all are: one marker per line and colour.
    bool operator==(const Line&) const = default;

private:
    Vec2 position_;
    float angle_ = 0.0f;
    Color color_;
};

}  // namespace qv
