/*
 * Sets the sprite's size to the camera's view times the margin, divided by the object's world
 * scale because that scale multiplies the size again when drawn.
 */
#include "platform/render/ViewFiller.h"

#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

namespace qv {

void ViewFiller::Fit() {
    SpriteRenderer* sprite = GetComponent<SpriteRenderer>();
    const Camera* camera = GetEngine().MainCamera();
    if (sprite == nullptr || camera == nullptr) return;
    const Vec3 scale = Object().LossyScale();
    // A zero scale would divide by zero below.
    if (scale.x == 0.0f || scale.y == 0.0f) return;
    sprite->size = {camera->HalfWidth() * 2.0f * margin / scale.x,
                    camera->HalfHeight() * 2.0f * margin / scale.y};
}

}  // namespace qv
