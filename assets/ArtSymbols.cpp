/*
 * Draws the colour-blind symbols and the hint arrow from signed distances and registers them as
 * mipmapped textures. Each pixel centre is mapped to a square running from -1 to 1 with y up, a
 * shape function gives its distance to the outline, and that distance in pixels becomes the
 * coverage stored in alpha. The registry receives a drawing function for each name, and a symbol's
 * index in the name list picks its shape.
 */
#include "assets/ArtSymbols.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qv {

namespace {

struct P {
    float x, y;
};

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The foot of the perpendicular is clamped to the segment, so beyond an end the distance is to
// that end point. The ends must differ, since their squared distance is the divisor.
float SegmentDistance(P p, P a, P b) {
    const float abx = b.x - a.x;
    const float aby = b.y - a.y;
    const float t = Clamp01(((p.x - a.x) * abx + (p.y - a.y) * aby) / (abx * abx + aby * aby));
    const float dx = p.x - (a.x + abx * t);
    const float dy = p.y - (a.y + aby * t);
    return std::sqrt(dx * dx + dy * dy);
}

// Signed distance to a closed polygon, negative inside (even-odd rule).
float PolygonDistance(P p, const std::vector<P>& polygon) {
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const P a = polygon[i];
        const P b = polygon[j];
        d = std::min(d, SegmentDistance(p, a, b));
        // An edge counts only when its ends lie on different sides of p's height, which also keeps
        // level edges from dividing by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside ? -d : d;
}

std::vector<P> Box(float halfW, float halfH) {
    return {{-halfW, -halfH}, {halfW, -halfH}, {halfW, halfH}, {-halfW, halfH}};
}

// Ten corners 36 degrees apart, starting straight up: even ones lie at the outer radius, odd ones
// at the inner.
std::vector<P> Star(float outer, float inner) {
    std::vector<P> points;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = 1.5707963f + static_cast<float>(i) * 0.6283185f;
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

// The shapes in units of half the texture, y up. Sizes are matched by eye so no symbol
// looks heavier than another.
float SymbolDistance(int symbol, P p) {
    switch (symbol) {
        case 0:
            return std::sqrt(p.x * p.x + p.y * p.y) - 0.4f;
        case 1:
            return PolygonDistance(p, Box(0.72f, 0.2f));
        case 2:
            return std::min(PolygonDistance(p, Box(0.7f, 0.19f)),
                            PolygonDistance(p, Box(0.19f, 0.7f)));
        case 3:
            return PolygonDistance(p, {{0.0f, 0.72f}, {-0.7f, -0.5f}, {0.7f, -0.5f}});
        case 4:
            return PolygonDistance(p, Box(0.56f, 0.56f));
        case 5:
            return PolygonDistance(p, {{0.0f, 0.8f}, {-0.62f, 0.0f}, {0.0f, -0.8f}, {0.62f, 0.0f}});
        default:
            return PolygonDistance(p, Star(0.78f, 0.33f));
    }
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// A dark shape inside a light rim: readable on every ring colour, light or dark.
Image MakeSymbol(int symbol) {
    const int size = 64;
    Image image(size, size);
    const float half = 0.5f * static_cast<float>(size);
    // The rim adds 0.16 * 32 = 5.12 pixels around the shape. The diamond's tip at 0.8 then ends at
    // 0.96, still inside the texture.
    const float rim = 0.16f * half;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const P p{(static_cast<float>(x) + 0.5f - half) / half,
                      (half - (static_cast<float>(y) + 0.5f)) / half};
            const float d = SymbolDistance(symbol, p) * half;  // pixels
            const float fill = Clamp01(0.5f - d);
            const float outline = Clamp01(0.5f - (d - rim));
            // Fill never exceeds outline, so the ratio runs from 0 in the rim to 1 in the shape:
            // brightness 0.97 is stored as 247 and 0.07 as 18. The test avoids dividing by zero
            // outside the rim.
            const float lum = 0.97f - 0.9f * (outline > 0.0f ? fill / outline : 0.0f);
            std::uint8_t* out = image.At(x, y);
            out[0] = out[1] = out[2] = Byte(lum);
            out[3] = Byte(outline);
        }
    }
    return image;
}

// An arrow pointing up with a round-ended shaft.
Image MakePointer() {
    const int size = 96;
    Image image(size, size);
    const float half = 0.5f * static_cast<float>(size);
    const std::vector<P> head{{0.0f, 0.92f}, {-0.6f, 0.2f}, {0.6f, 0.2f}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const P p{(static_cast<float>(x) + 0.5f - half) / half,
                      (half - (static_cast<float>(y) + 0.5f)) / half};
            // The shaft's upper round end reaches 0.3 + 0.17 = 0.47, hidden in the head that
            // starts at 0.2.
            const float shaft = SegmentDistance(p, {0.0f, -0.8f}, {0.0f, 0.3f}) - 0.17f;
            const float d = std::min(shaft, PolygonDistance(p, head)) * half;
            std::uint8_t* out = image.At(x, y);
            out[0] = out[1] = out[2] = 255;
            out[3] = Byte(0.5f - d);
        }
    }
    return image;
}

}  // namespace

void RegisterSymbolArt(TextureRegistry& registry) {
    TextureOptions smooth;
    smooth.mipmaps = true;
    // The index must match the case numbers in SymbolDistance; it is captured by value because the
    // loop variable does not outlive the loop.
    for (std::size_t i = 0; i < ART_RING_SYMBOLS.size(); ++i) {
        registry.Register(
            ART_RING_SYMBOLS[i], [=] { return MakeSymbol(static_cast<int>(i)); }, smooth);
    }
    registry.Register(
        ART_HINT_POINTER, [=] { return MakePointer(); }, smooth);
}

}  // namespace qv
