/*
 * Converts points between world, viewport and screen pixels. The screen conversions go through the
 * viewport ones, which take their extent from HalfHeight and Aspect, so both directions follow the
 * engine's current screen size.
 */
#include "platform/engine/Camera.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace qv {

float Camera::Aspect() const {
    const Engine& engine = GetEngine();
    // A zero height would divide by zero, so the view counts as square.
    return engine.screenHeight > 0
               ? static_cast<float>(engine.screenWidth) / static_cast<float>(engine.screenHeight)
               : 1.0f;
}

float Camera::HalfHeight() const {
    const float aspect = Aspect();
    if (minHalfWidth <= 0.0f || aspect <= 0.0f) return orthographicSize;
    // With size 5 and minHalfWidth 4 on a 400x800 screen, the aspect is 0.5 and 4 / 0.5 = 8 wins
    // over 5.
    return std::max(orthographicSize, minHalfWidth / aspect);
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Vec3 eye = Object().Position();
    const float halfHeight = HalfHeight();
    const float halfWidth = halfHeight * Aspect();
    // Viewport 0.5 lands on the eye, 0 and 1 on the edges; depth is added to the eye's z.
    return {eye.x + (viewport.x * 2.0f - 1.0f) * halfWidth,
            eye.y + (viewport.y * 2.0f - 1.0f) * halfHeight, eye.z + viewport.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 eye = Object().Position();
    const float halfHeight = HalfHeight();
    const float halfWidth = halfHeight * Aspect();
    return {((world.x - eye.x) / halfWidth + 1.0f) * 0.5f,
            ((world.y - eye.y) / halfHeight + 1.0f) * 0.5f, world.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const Engine& engine = GetEngine();
    // At least 1, so a zero-sized screen does not divide by zero.
    return ViewportToWorldPoint({screen.x / static_cast<float>(std::max(1, engine.screenWidth)),
                                 screen.y / static_cast<float>(std::max(1, engine.screenHeight)),
                                 screen.z});
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Engine& engine = GetEngine();
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(engine.screenWidth),
            v.y * static_cast<float>(engine.screenHeight), v.z};
}

}  // namespace qv
