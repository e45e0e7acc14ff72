#pragma once
// A TrueType font baked into a signed-distance atlas, and text layout in world units.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Result.h"
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"
#include "platform/render/TextureRegistry.h"

namespace qv {

/// One glyph placed in the world, with the atlas part it shows.
struct GlyphQuad {
    /// Bottom-left and top-right corners, world units.
    Vec2 min;
    Vec2 max;
    /// Atlas coordinates 0..1 of the glyph's top-left and bottom-right corners (v grows down).
    Vec2 uvTopLeft;
    Vec2 uvBottomRight;
};

/// How the atlas is baked; the defaults keep text crisp from tiny to full-screen sizes.
struct FontBakeOptions {
    /// Glyph line height in atlas pixels.
    int pixelHeight = 64;
    /// Distance-field reach around each glyph, atlas pixels.
    int padding = 8;
    /// Atlas width in pixels; the height grows to fit.
    int atlasWidth = 1024;
};

/// The code points of UTF-8 text; malformed bytes give U+FFFD.
std::vector<char32_t> Codepoints(std::string_view utf8);

/// Printable ASCII, the few symbols the game uses and every letter of the embedded
/// translations (those the font has).
class Font {
public:
    /// What a bake takes from the font file, sorted: part of a bake's identity.
    static std::vector<char32_t> WantedCodepoints();

    /// Reads and bakes a .ttf/.otf file. On failure the reason is one line naming the file,
    /// and the font is left unloaded.
    Result<> Load(const std::string& path, FontBakeOptions options = {});
    /// The same from font bytes in memory; `name` only appears in error messages.
    Result<> LoadMemory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                        FontBakeOptions options = {});

    /// The baked result (atlas alpha, glyph metrics, kerning) as bytes, so a later start can
    /// skip the bake; empty when unloaded.
    std::vector<std::uint8_t> Save() const;
    /// Takes a font back from Save's bytes. Damaged or foreign bytes fail with the reason and
    /// leave the font unloaded.
    Result<> Restore(const std::vector<std::uint8_t>& bytes);

    bool Loaded() const { return !glyphs_.empty(); }
    /// The distance-field atlas: white, alpha is the distance (0.5 on the outline).
    const Image& Atlas() const { return atlas_; }

    /// Appends the glyph quads of `text` (UTF-8, '\n' breaks lines) at `height` world units per
    /// line. `anchor.x` is the left end, middle or right end of each line per `align`;
    /// `anchor.y` is the cap-height middle of the block. Nothing is added when unloaded.
    void Layout(std::string_view text, float height, TextAlign align, Vec2 anchor,
                std::vector<GlyphQuad>& out) const;
    std::vector<GlyphQuad> Layout(std::string_view text, float height, TextAlign align,
                                  Vec2 anchor) const;
    /// Advance width of the widest line, world units; 0 when unloaded.
    float Width(std::string_view text, float height) const;
    /// How fast the atlas's distance (alpha 0..1) changes per world unit for text of the given
    /// line height: a renderer turns it into an edge one screen pixel wide. 0 when unloaded.
    float DistancePerWorldUnit(float height) const;
    /// True if the atlas has its own glyph for the code point (others show as '?').
    bool HasGlyph(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }

private:
    friend TextureId MoveFontAtlas(TextureRegistry& registry, Font& font, const std::string& name);
    struct Glyph {
        // Offsets and sizes in atlas pixels, y up from the baseline at the pen position.
        float left = 0.0f;
        float top = 0.0f;
        float width = 0.0f;
        float height = 0.0f;
        float advance = 0.0f;
        Vec2 uvTopLeft;
        Vec2 uvBottomRight;
    };
    const Glyph* Find(char32_t codepoint) const;
    float Kerning(char32_t left, char32_t right) const;
    float LineAdvance(std::string_view line) const;

    Image atlas_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::unordered_map<std::uint64_t, float> kerning_;
    float pixelHeight_ = 1.0f;
    float padding_ = 8.0f;
    float capHeight_ = 0.7f;
};

/// Registers the font's atlas under `name` with distance-field sampling; returns its id (0 when
/// the font is not loaded, and nothing is registered then).
TextureId RegisterFontAtlas(TextureRegistry& registry, const Font& font,
                            const std::string& name = "font");
/// The same, moving the atlas into the registry: the font keeps laying text out, but its
/// own copy of the atlas is freed (Atlas is then empty and Save holds no atlas).
TextureId MoveFontAtlas(TextureRegistry& registry, Font& font, const std::string& name = "font");

}  // namespace qv
