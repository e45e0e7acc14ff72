#pragma once
// What one frame shows, as plain data: the engine fills it, a GraphicsDevice draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace qv {

/// Names a texture in a TextureRegistry; 0 means none, drawn as a plain white quad.
using TextureId = std::uint32_t;

/// Horizontal placement of a text line relative to its anchor.
enum class TextAlign { LEFT, CENTER, RIGHT };

/// One textured, tinted, rotated quad.
struct SpriteItem {
    TextureId texture = 0;
    /// Centre of the quad, world units.
    Vec2 center;
    /// Full width and height, world units, already scaled.
    Vec2 size;
    /// Degrees counter-clockwise about the view axis, turning about the centre.
    float rotation = 0.0f;
    /// Multiplies the texture colour; straight (not premultiplied) alpha.
    Color tint;
    /// Lower orders are drawn first; equal orders keep insertion order.
    int order = 0;

    bool operator==(const SpriteItem&) const = default;
};

/// One run of text; '\n' starts a new line below.
struct TextItem {
    /// UTF-8; characters the font lacks show as '?'.
    std::string text;
    /// World point: x per `align`, y at the visual middle of the block (cap-height centre).
    Vec2 anchor;
    /// Line height, world units.
    float height = 1.0f;
    /// Straight alpha.
    Color color;
    TextAlign align = TextAlign::CENTER;
    /// Shares the ordering with sprites; at an equal order sprites are drawn before texts.
    int order = 0;

    bool operator==(const TextItem&) const = default;
};

/// The orthographic camera of a frame.
struct ViewParams {
    /// Camera position, world x and y.
    Vec2 center;
    /// Half the visible height, world units; the width follows the framebuffer aspect.
    float halfHeight = 8.0f;
    /// Colour the frame is cleared to before drawing.
    Color clear{0.0f, 0.0f, 0.0f, 1.0f};

    bool operator==(const ViewParams&) const = default;
};

/// Everything a frame shows. Comparing two lists tells whether a redraw is needed.
struct DrawList {
    ViewParams view;
    std::vector<SpriteItem> sprites;
    std::vector<TextItem> texts;

    bool operator==(const DrawList&) const = default;
    void Clear() {
        sprites.clear();
        texts.clear();
    }
};

}  // namespace qv
