#pragma once
// A tinted textured quad centred on its object, drawn through the main camera.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {

class SpriteRenderer : public Component {
public:
    /// Texture name in the texture registry; empty draws a plain quad.
    std::string texture;
    /// Size at scale 1, world units.
    Vec2 size{1.0f, 1.0f};
    /// Tint multiplied with the texture; its alpha fades the sprite.
    Color color;
    /// Draw order; higher is drawn later (on top). Ties keep object creation order.
    int order = 0;
};

}  // namespace qv
