#pragma once
// Turns a DrawList into vertices and draw calls, on the CPU, in draw order.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"

namespace qv {

/// One corner of a triangle: world position, texture coordinate (v grows down the image),
/// straight-alpha colour.
struct BatchVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
    /// Text from the distance-field atlas: how fast its distance changes per world unit
    /// (Font::DistancePerWorldUnit); 0 for a plain sprite.
    float edge = 0.0f;
};

/// A run of triangles that share one texture; vertices [first, first + count).
struct Batch {
    TextureId texture = 0;
    std::size_t first = 0;
    std::size_t count = 0;
};

/// Six vertices per quad (two triangles), no index buffer.
struct BatchOutput {
    std::vector<BatchVertex> vertices;
    std::vector<Batch> batches;
    void Clear() {
        vertices.clear();
        batches.clear();
    }
};

inline constexpr std::size_t VERTICES_PER_QUAD = 6;

/// The font texts are laid out with and the registry id of its atlas.
struct FontBinding {
    const Font* font = nullptr;
    TextureId atlas = 0;
};

/// Builds the triangles of a list: items sorted by order (stable; at an equal order sprites
/// before texts), sprites rotated about their centres, texts through the font. Texts are
/// skipped when there is no loaded font. Keeps its buffers between frames.
class SpriteBatcher {
public:
    /// Replaces `out` with the list's triangles.
    void Build(const DrawList& list, FontBinding font, BatchOutput& out);

private:
    struct Entry {
        int order = 0;
        bool text = false;
        std::size_t index = 0;
    };
    std::vector<Entry> entries_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace qv
