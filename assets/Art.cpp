#include "assets/Art.h"

#include "assets/ArtSymbols.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace qv {

namespace {

// Ring textures share one pixel density so all three look equally crisp.
constexpr float RING_PIXELS_PER_UNIT = 270.0f;
// The ring's outer edge sits this many pixels inside the texture edge.
constexpr float RING_BORDER_PIXELS = 1.0f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float SmoothStep(float edge0, float edge1, float v) {
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// Analytic anti-aliasing: the share of a pixel inside a shape whose signed distance (pixels,
// negative inside) is measured at the pixel centre.
float Coverage(float signedDistancePixels) {
    return Clamp01(0.5f - signedDistancePixels);
}

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

void Put(Image& image, int x, int y, float r, float g, float b, float a) {
    std::uint8_t* p = image.At(x, y);
    p[0] = Byte(r);
    p[1] = Byte(g);
    p[2] = Byte(b);
    p[3] = Byte(a);
}

void PutGrey(Image& image, int x, int y, float luminance, float alpha) {
    Put(image, x, y, luminance, luminance, luminance, alpha);
}

struct Vec3f {
    float x, y, z;
};

Vec3f Normalize(Vec3f v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

float Dot(Vec3f a, Vec3f b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Light from the upper left, slightly in front: shared by every glossy texture.
const Vec3f LIGHT = Normalize({-0.45f, 0.65f, 0.75f});
const Vec3f HALFWAY = Normalize({LIGHT.x, LIGHT.y, LIGHT.z + 1.0f});

float Diameter(ArtRing ring) {
    switch (ring) {
        case ArtRing::BIG:
            return ART_RING_BIG_DIAMETER;
        case ArtRing::NORMAL:
            return ART_RING_NORMAL_DIAMETER;
        case ArtRing::SMALL:
            break;
    }
    return ART_RING_SMALL_DIAMETER;
}

struct RingShape {
    float centre;
    float middle;
    float halfBand;
};

// One run of a row of a ring: the pixels from `from` to `to` (exclusive) of row `y`. A
// function of its own so that a browser's engine, which first runs the program's code
// unoptimised and swaps in optimised code between calls, draws most rows with the latter.
[[gnu::noinline]] void RingRun(Image& image, const RingShape& shape, int y, int from, int to) {
    const float c = shape.centre;
    const float middle = shape.middle;
    const float halfBand = shape.halfBand;
    for (int x = from; x < to; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - c;
        const float dy = c - (static_cast<float>(y) + 0.5f);  // y up
        const float r = std::sqrt(dx * dx + dy * dy);
        const float alpha = Coverage(std::fabs(r - middle) - halfBand);
        if (alpha <= 0.0f) continue;
        const float t = std::clamp((r - middle) / halfBand, -1.0f, 1.0f);
        // Flattened tube: the top face is broad, the edges roll off.
        const float tilt = t * std::fabs(t) * 0.85f;
        const float rx = r > 0.0f ? dx / r : 0.0f;
        const float ry = r > 0.0f ? dy / r : 0.0f;
        const Vec3f normal =
            Normalize({tilt * rx, tilt * ry, std::sqrt(std::max(0.05f, 1.0f - tilt * tilt))});
        const float diffuse = std::max(0.0f, Dot(normal, LIGHT));
        const float specular = std::pow(std::max(0.0f, Dot(normal, HALFWAY)), 36.0f);
        // A thin dark line along both edges gives neighbouring rings a clean separation.
        const float rim = SmoothStep(0.72f, 1.0f, std::fabs(t));
        float lum = 0.50f + 0.36f * diffuse + 0.40f * specular;
        lum *= 1.0f - 0.25f * rim;
        PutGrey(image, x, y, lum, alpha);
    }
}

// A ring band shaded as a rounded tube: the cross-section normal tilts outward toward the
// band edges, lit from the upper left, with a soft specular streak. Grey values stay high so
// a tint keeps its colour; the darkest part is the lower inner edge.
Image MakeRing(ArtRing ring) {
    const int size = ArtRingTexturePixels(ring);
    Image image(size, size);
    const float ppu = static_cast<float>(size) / ArtRingWorldSize(ring);
    const float outer = ArtRingOuterRadius(ring) * ppu;
    const float inner = ArtRingInnerRadius(ring) * ppu;
    const RingShape shape{0.5f * static_cast<float>(size), 0.5f * (outer + inner),
                          0.5f * (outer - inner)};
    // Only pixels within half a pixel of the band are covered, so each row is walked only
    // over the runs where the band can be, with a pixel to spare; the rest stays clear. The
    // page makes this texture before its first frame, and most of the square is off the band.
    const float reach = outer + 0.5f;
    const float hole = inner - 0.5f;
    const float c = shape.centre;
    const auto column = [c, size](float dx) {
        return std::clamp(static_cast<int>(std::floor(c + dx - 0.5f)), 0, size);
    };
    for (int y = 0; y < size; ++y) {
        const float dy = c - (static_cast<float>(y) + 0.5f);
        const float outerSquare = reach * reach - dy * dy;
        if (outerSquare < 0.0f) continue;
        const float outerDx = std::sqrt(outerSquare) + 1.0f;
        const int left = column(-outerDx);
        const int right = std::min(column(outerDx) + 1, size);
        const float holeSquare = hole * hole - dy * dy;
        const float holeDx = holeSquare > 0.0f ? std::sqrt(holeSquare) - 1.0f : 0.0f;
        if (holeDx <= 0.0f) {
            RingRun(image, shape, y, left, right);
        } else {
            RingRun(image, shape, y, left, column(-holeDx));
            RingRun(image, shape, y, column(holeDx), right);
        }
    }
    return image;
}

// A soft round plate: a shallow dish (lighter rim, darker middle) with a faint shadow.
Image MakeSlotBase() {
    const int size = 320;
    Image image(size, size);
    const float c = 0.5f * static_cast<float>(size);
    const float plate = c * 0.9f;
    const float shadowReach = c - plate;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = c - (static_cast<float>(y) + 0.5f);
            const float r = std::sqrt(dx * dx + dy * dy);
            const float inside = Coverage(r - plate);
            // Shadow below the plate, offset downward a little.
            const float sr = std::sqrt(dx * dx + (dy + 0.03f * c) * (dy + 0.03f * c));
            const float shadow =
                0.35f * (1.0f - SmoothStep(plate - shadowReach * 0.5f, c - 1.0f, sr));
            const float u = r / plate;
            // The dish: dark centre rising to a bright bevel just inside the edge.
            float lum = 0.70f + 0.16f * SmoothStep(0.2f, 0.92f, u);
            const float bevel = SmoothStep(0.84f, 0.95f, u) * (1.0f - SmoothStep(0.97f, 1.0f, u));
            const float facing = r > 0.0f ? (-dx * LIGHT.x - dy * LIGHT.y) / r : 0.0f;
            lum += bevel * (0.12f - 0.18f * facing);
            const float alpha = inside + shadow * (1.0f - inside);
            const float colour = alpha > 0.0f ? lum * inside / alpha : 0.0f;
            PutGrey(image, x, y, colour, alpha);
        }
    }
    return image;
}

// A rounded bar along the y axis with a soft glow; white so the game picks its colour.
Image MakeLineMarker() {
    const int width = 64;
    const int height = 768;
    Image image(width, height);
    const float ppu = static_cast<float>(width) / ART_LINE_MARKER_WORLD_SIZE.x;
    const float coreHalfWidth = 0.085f * ppu;
    const float glowReach = 0.5f * static_cast<float>(width) - coreHalfWidth;
    const float cx = 0.5f * static_cast<float>(width);
    const float cy = 0.5f * static_cast<float>(height);
    const float halfLength = cy - glowReach - coreHalfWidth;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            // Distance to the centre segment gives a capsule with round ends.
            const float along = std::max(0.0f, std::fabs(dy) - halfLength);
            const float d = std::sqrt(dx * dx + along * along);
            const float core = Coverage(d - coreHalfWidth);
            const float g = std::max(0.0f, d - coreHalfWidth) / glowReach;
            const float glow =
                0.55f * std::exp(-5.0f * g * g) * (1.0f - SmoothStep(0.85f, 1.0f, g));
            const float alpha = core + glow * (1.0f - core);
            PutGrey(image, x, y, 1.0f, alpha);
        }
    }
    return image;
}

// A soft dot: bright core, smooth falloff to nothing at the edge.
Image MakeParticle() {
    const int size = 64;
    Image image(size, size);
    const float c = 0.5f * static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = static_cast<float>(y) + 0.5f - c;
            const float u = Clamp01(std::sqrt(dx * dx + dy * dy) / (c - 1.0f));
            const float falloff = (1.0f - u * u) * (1.0f - u * u);
            const float alpha = 0.35f * falloff + 0.65f * (1.0f - SmoothStep(0.0f, 0.45f, u));
            PutGrey(image, x, y, 1.0f, Clamp01(alpha));
        }
    }
    return image;
}

// A calm deep-navy to teal gradient, lighter behind the middle of the screen. A small ordered
// dither keeps the dark gradient from banding when stretched over a large screen.
Image MakeBackground() {
    const int width = 128;
    const int height = 256;
    Image image(width, height);
    constexpr float TOP[3] = {0.055f, 0.078f, 0.200f};
    constexpr float BOTTOM[3] = {0.043f, 0.290f, 0.330f};
    constexpr float DITHER[4][4] = {{0.0f, 8.0f, 2.0f, 10.0f},
                                    {12.0f, 4.0f, 14.0f, 6.0f},
                                    {3.0f, 11.0f, 1.0f, 9.0f},
                                    {15.0f, 7.0f, 13.0f, 5.0f}};
    for (int y = 0; y < height; ++y) {
        const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
        const float mix = SmoothStep(0.0f, 1.0f, v);
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float dx = (u - 0.5f) * 1.1f;
            const float dy = (v - 0.45f);
            const float glow = 0.11f * std::exp(-(dx * dx + dy * dy) * 5.0f);
            const float vignette = 1.0f - 0.25f * SmoothStep(0.25f, 0.75f, dx * dx + dy * dy);
            const float dither = (DITHER[y & 3][x & 3] / 16.0f - 0.47f) / 255.0f;
            float rgb[3];
            for (int i = 0; i < 3; ++i) {
                rgb[i] = ((TOP[i] + (BOTTOM[i] - TOP[i]) * mix) * vignette + glow * 0.6f) + dither;
            }
            Put(image, x, y, rgb[0], rgb[1] + glow * 0.15f, rgb[2] + glow * 0.25f, 1.0f);
        }
    }
    return image;
}

// A rounded rectangle: lit top, slightly darker bottom, thin bevel, soft drop shadow.
Image MakePanel() {
    const int width = 512;
    const int height = 144;
    Image image(width, height);
    const float ppu = static_cast<float>(width) / ART_PANEL_WORLD_SIZE.x;
    const float margin = 0.08f * ppu;
    const float radius = 0.42f * ppu;
    const float halfW = 0.5f * static_cast<float>(width) - margin;
    const float halfH = 0.5f * static_cast<float>(height) - margin;
    const float cx = 0.5f * static_cast<float>(width);
    const float cy = 0.5f * static_cast<float>(height);
    const auto roundedBox = [&](float px, float py) {
        const float qx = std::fabs(px) - (halfW - radius);
        const float qy = std::fabs(py) - (halfH - radius);
        const float ox = std::max(qx, 0.0f);
        const float oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = static_cast<float>(x) + 0.5f - cx;
            const float py = cy - (static_cast<float>(y) + 0.5f);  // y up
            const float d = roundedBox(px, py);
            const float inside = Coverage(d);
            const float shadowD = roundedBox(px, py + 0.3f * margin);
            const float shadow = 0.3f * (1.0f - SmoothStep(-margin * 0.3f, margin, shadowD));
            const float v = Clamp01((py + halfH) / (2.0f * halfH));
            float lum = 0.80f + 0.2f * v;
            // Bright inner edge near the top, darker near the bottom: a gentle bevel.
            const float edge = 1.0f - SmoothStep(0.0f, 0.06f * ppu, -d);
            lum += edge * (-0.10f + 0.18f * SmoothStep(0.3f, 0.7f, v));
            const float alpha = inside + shadow * (1.0f - inside);
            const float colour = alpha > 0.0f ? lum * inside / alpha : 0.0f;
            PutGrey(image, x, y, colour, alpha);
        }
    }
    return image;
}

}  // namespace

const char* ArtRingTexture(ArtRing ring) {
    switch (ring) {
        case ArtRing::BIG:
            return ART_RING_BIG;
        case ArtRing::NORMAL:
            return ART_RING_NORMAL;
        case ArtRing::SMALL:
            break;
    }
    return ART_RING_SMALL;
}

int ArtRingTexturePixels(ArtRing ring) {
    const float pixels = Diameter(ring) * RING_PIXELS_PER_UNIT + 2.0f * RING_BORDER_PIXELS;
    return (static_cast<int>(std::ceil(pixels)) + 3) / 4 * 4;
}

float ArtRingWorldSize(ArtRing ring) {
    const auto pixels = static_cast<float>(ArtRingTexturePixels(ring));
    return Diameter(ring) * pixels / (pixels - 2.0f * RING_BORDER_PIXELS);
}

float ArtRingOuterRadius(ArtRing ring) {
    return 0.5f * Diameter(ring);
}

float ArtRingInnerRadius(ArtRing ring) {
    return 0.5f * Diameter(ring) - ART_RING_BAND;
}

void RegisterArt(TextureRegistry& registry) {
    TextureOptions smooth;
    smooth.mipmaps = true;
    registry.Register(
        ART_RING_BIG, [=] { return MakeRing(ArtRing::BIG); }, smooth);
    registry.Register(
        ART_RING_NORMAL, [=] { return MakeRing(ArtRing::NORMAL); }, smooth);
    registry.Register(
        ART_RING_SMALL, [=] { return MakeRing(ArtRing::SMALL); }, smooth);
    registry.Register(
        ART_SLOT_BASE, [=] { return MakeSlotBase(); }, smooth);
    registry.Register(
        ART_LINE_MARKER, [=] { return MakeLineMarker(); }, smooth);
    registry.Register(
        ART_PARTICLE, [=] { return MakeParticle(); }, smooth);
    registry.Register(ART_BACKGROUND, MakeBackground());
    registry.Register(
        ART_PANEL, [=] { return MakePanel(); }, smooth);
    Image white(1, 1);
    white.pixels = {255, 255, 255, 255};
    registry.Register(ART_WHITE, std::move(white));
    RegisterSymbolArt(registry);
}

Image DrawAppIcon(int size, const std::array<Color, 3>& ringColors) {
    Image image(size, size);
    const float c = 0.5f * static_cast<float>(size);
    // The big ring spans most of the square, with a margin for the rounded corners.
    const float ppu = 0.40f * static_cast<float>(size) / ArtRingOuterRadius(ArtRing::BIG);
    const float corner = 0.18f * static_cast<float>(size);
    const ArtRing rings[3] = {ArtRing::BIG, ArtRing::NORMAL, ArtRing::SMALL};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c;
            const float dy = c - (static_cast<float>(y) + 0.5f);
            // Rounded square: distance to a box shrunk by the corner radius.
            const float qx = std::max(std::fabs(dx) - (c - corner), 0.0f);
            const float qy = std::max(std::fabs(dy) - (c - corner), 0.0f);
            const float plate = Coverage(std::sqrt(qx * qx + qy * qy) - corner);
            float r = 0.10f;
            float g = 0.12f;
            float b = 0.20f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            for (int i = 0; i < 3; ++i) {
                const float outer = ArtRingOuterRadius(rings[i]) * ppu;
                const float inner = ArtRingInnerRadius(rings[i]) * ppu;
                const float middle = 0.5f * (outer + inner);
                const float halfBand = 0.5f * (outer - inner);
                const float cover = Coverage(std::fabs(distance - middle) - halfBand);
                if (cover <= 0.0f) continue;
                // A lighter crest along the band's middle reads as a rounded tube.
                const float t = std::clamp((distance - middle) / halfBand, -1.0f, 1.0f);
                const float shade = 0.75f + 0.35f * (1.0f - t * t);
                const Color& tint = ringColors[static_cast<std::size_t>(i)];
                r += (Clamp01(tint.r * shade) - r) * cover;
                g += (Clamp01(tint.g * shade) - g) * cover;
                b += (Clamp01(tint.b * shade) - b) * cover;
            }
            Put(image, x, y, r, g, b, plate);
        }
    }
    return image;
}

}  // namespace qv
