#pragma once
// Layout maths: which world rectangle a framebuffer shows, and pixel <-> world.
#include "platform/engine/Math.h"

namespace qv {

/// Portrait design size in pixels; the desktop window opens at this size by default.
inline constexpr int DESIGN_PIXEL_WIDTH = 540;
inline constexpr int DESIGN_PIXEL_HEIGHT = 960;

/// An orthographic view mapped onto a framebuffer. Pixel coordinates are continuous, origin at
/// the bottom-left corner of the framebuffer, y up (pixel (0,0) is a corner, not a centre).
struct ViewFit {
    /// World point at the middle of the framebuffer.
    Vec2 center;
    /// Half the visible extent, world units.
    float halfWidth = 1.0f;
    float halfHeight = 1.0f;
    /// Framebuffer size in pixels, at least 1 each.
    int pixelWidth = 1;
    int pixelHeight = 1;

    /// The smallest view centred on `required` that shows it whole: the rectangle touches the
    /// view on one axis and the other axis is extended (never cropped). Sizes below 1 pixel
    /// (a minimised window) count as 1; an empty rectangle counts as 1x1 world unit.
    static ViewFit Fit(int framebufferWidth, int framebufferHeight, Rect required);
    /// The view a renderer draws for a camera: the width follows the framebuffer aspect.
    static ViewFit FromCamera(int framebufferWidth, int framebufferHeight, Vec2 center,
                              float halfHeight);

    /// Pixels per world unit (the same on both axes).
    float PixelsPerUnit() const { return static_cast<float>(pixelHeight) / (2.0f * halfHeight); }
    /// The whole world rectangle the framebuffer shows.
    Rect Visible() const;
    Vec2 WorldToPixel(Vec2 world) const;
    Vec2 PixelToWorld(Vec2 pixel) const;
};

}  // namespace qv
