/*
 * Merges sprites and texts into one sequence by draw order and writes each as quads of two
 * triangles. Build sorts light entries that point back into the DrawList, then EmitSprite or the
 * font's layout supplies corners to EmitQuad, which appends vertices and extends or opens a batch.
 * The entry and glyph lists are scratch space kept between calls, so one batcher must not run two
 * builds at once.
 */
#include "platform/render/SpriteBatcher.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"

namespace qv {

namespace {

// Clamps first, since a value outside 0..1 would not fit the byte; 0.5 becomes 127.5 and rounds to
// 128.
std::uint8_t ToByte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// Corners in the order bottom-left, bottom-right, top-right, top-left.
void EmitQuad(const Vec2 (&corners)[4], Vec2 uvTopLeft, Vec2 uvBottomRight, Color color,
              TextureId texture, BatchOutput& out, float edge = 0.0f) {
    // Only the last batch may grow, because joining an earlier one would change what is drawn on
    // top. Textures A, A, B, A therefore give three batches.
    if (out.batches.empty() || out.batches.back().texture != texture) {
        out.batches.push_back({texture, out.vertices.size(), 0});
    }
    const std::uint8_t r = ToByte(color.r);
    const std::uint8_t g = ToByte(color.g);
    const std::uint8_t b = ToByte(color.b);
    const std::uint8_t a = ToByte(color.a);
    const Vec2 uvs[4] = {{uvTopLeft.x, uvBottomRight.y},
                         {uvBottomRight.x, uvBottomRight.y},
                         {uvBottomRight.x, uvTopLeft.y},
                         {uvTopLeft.x, uvTopLeft.y}};
    // Both triangles share the diagonal from corner 0 to corner 2 and wind the same way.
    constexpr int TRIANGLES[VERTICES_PER_QUAD] = {0, 1, 2, 0, 2, 3};
    for (int corner : TRIANGLES) {
        out.vertices.push_back(
            {corners[corner].x, corners[corner].y, uvs[corner].x, uvs[corner].y, r, g, b, a, edge});
    }
    out.batches.back().count += VERTICES_PER_QUAD;
}

void EmitSprite(const SpriteItem& sprite, BatchOutput& out) {
    const Vec2 half = sprite.size * 0.5f;
    const Vec2 local[4] = {
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    Vec2 corners[4];
    // Unrotated sprites skip Rotate, and their corners stay exactly axis-aligned.
    if (sprite.rotation == 0.0f) {
        for (int i = 0; i < 4; ++i)
            corners[i] = sprite.center + local[i];
    } else {
        for (int i = 0; i < 4; ++i)
            corners[i] = sprite.center + Rotate(local[i], sprite.rotation);
    }
    EmitQuad(corners, {0.0f, 0.0f}, {1.0f, 1.0f}, sprite.tint, sprite.texture, out);
}

}  // namespace

void SpriteBatcher::Build(const DrawList& list, FontBinding font, BatchOutput& out) {
    out.Clear();
    entries_.clear();
    entries_.reserve(list.sprites.size() + list.texts.size());
    for (std::size_t i = 0; i < list.sprites.size(); ++i) {
        // The index leads back to the item in its own list; the flag tells which list that is.
        entries_.push_back({list.sprites[i].order, false, i});
    }
    const bool canText = font.font != nullptr && font.font->Loaded();
    if (canText) {
        for (std::size_t i = 0; i < list.texts.size(); ++i) {
            entries_.push_back({list.texts[i].order, true, i});
        }
    }
    // Sprites were listed before texts, so a stable sort keeps both tie rules at once.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // Exact for sprites alone, 10 of them needing 60 vertices. A text takes six per glyph, so the
    // vector may still grow.
    out.vertices.reserve(entries_.size() * VERTICES_PER_QUAD);
    for (const Entry& entry : entries_) {
        if (!entry.text) {
            EmitSprite(list.sprites[entry.index], out);
            continue;
        }
        const TextItem& text = list.texts[entry.index];
        glyphs_.clear();
        font.font->Layout(text.text, text.height, text.align, text.anchor, glyphs_);
        // Depends on the text's height alone, so one value serves all its glyphs.
        const float edge = font.font->DistancePerWorldUnit(text.height);
        for (const GlyphQuad& glyph : glyphs_) {
            const Vec2 corners[4] = {
                glyph.min, {glyph.max.x, glyph.min.y}, glyph.max, {glyph.min.x, glyph.max.y}};
            // Every glyph uses the atlas texture, so a text adds at most one batch, and
            // neighbouring texts in the order share it.
            EmitQuad(corners, glyph.uvTopLeft, glyph.uvBottomRight, text.color, font.atlas, out,
                     edge);
        }
    }
}

}  // namespace qv
