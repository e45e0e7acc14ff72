/*
 * Converts between framebuffer pixels and world units through one view centre and half extent.
 * Both factories clamp their inputs so that no later division meets a zero, and derive one half
 * extent from the other by the pixel aspect, which is why a single scale serves both axes.
 */
#include "platform/render/ViewFit.h"

#include <algorithm>

namespace qv {

namespace {

constexpr float MIN_EXTENT = 1e-6f;

}  // namespace

ViewFit ViewFit::Fit(int framebufferWidth, int framebufferHeight, Rect required) {
    ViewFit fit;
    fit.pixelWidth = std::max(1, framebufferWidth);
    fit.pixelHeight = std::max(1, framebufferHeight);
    const float width = required.width > MIN_EXTENT ? required.width : 1.0f;
    const float height = required.height > MIN_EXTENT ? required.height : 1.0f;
    fit.center = {required.x + required.width * 0.5f, required.y + required.height * 0.5f};
    const float aspect = static_cast<float>(fit.pixelWidth) / static_cast<float>(fit.pixelHeight);
    // For a 10x10 rectangle in 540x960 pixels the aspect is 0.5625, below 1, so halfWidth is 5 and
    // halfHeight 5 / 0.5625, about 8.89.
    if (aspect < width / height) {
        // Narrower than the rectangle: the width touches, the height grows.
        fit.halfWidth = width * 0.5f;
        fit.halfHeight = fit.halfWidth / aspect;
    } else {
        fit.halfHeight = height * 0.5f;
        fit.halfWidth = fit.halfHeight * aspect;
    }
    return fit;
}

ViewFit ViewFit::FromCamera(int framebufferWidth, int framebufferHeight, Vec2 center,
                            float halfHeight) {
    ViewFit fit;
    fit.pixelWidth = std::max(1, framebufferWidth);
    fit.pixelHeight = std::max(1, framebufferHeight);
    fit.center = center;
    fit.halfHeight = halfHeight > MIN_EXTENT ? halfHeight : 1.0f;
    fit.halfWidth =
        fit.halfHeight * static_cast<float>(fit.pixelWidth) / static_cast<float>(fit.pixelHeight);
    return fit;
}

Rect ViewFit::Visible() const {
    return {center.x - halfWidth, center.y - halfHeight, 2.0f * halfWidth, 2.0f * halfHeight};
}

// The view centre lands on half the pixel size, so 540x960 maps it to (270, 480).
Vec2 ViewFit::WorldToPixel(Vec2 world) const {
    const float ppu = PixelsPerUnit();
    return {(world.x - center.x) * ppu + static_cast<float>(pixelWidth) * 0.5f,
            (world.y - center.y) * ppu + static_cast<float>(pixelHeight) * 0.5f};
}

// The exact inverse of WorldToPixel: the steps are undone in reverse order, the pixel offset first
// and the centre last.
Vec2 ViewFit::PixelToWorld(Vec2 pixel) const {
    const float unitsPerPixel = 1.0f / PixelsPerUnit();
    return {(pixel.x - static_cast<float>(pixelWidth) * 0.5f) * unitsPerPixel + center.x,
            (pixel.y - static_cast<float>(pixelHeight) * 0.5f) * unitsPerPixel + center.y};
}

}  // namespace qv
