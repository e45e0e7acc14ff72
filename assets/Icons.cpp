#include "assets/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "platform/render/Image.h"

namespace qv {

namespace {

constexpr float PI = 3.14159265f;

struct P {
    float x, y;
};

// Signed distances in pixels, negative inside; the icon space is 0..1 with y up.
float Circle(P p, P c, float r) {
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}

float Box(P p, P c, P half, float radius) {
    const float qx = std::fabs(p.x - c.x) - half.x + radius;
    const float qy = std::fabs(p.y - c.y) - half.y + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Segment(P p, P a, P b, float r) {
    const float px = p.x - a.x, py = p.y - a.y, bx = b.x - a.x, by = b.y - a.y;
    const float h = std::clamp((px * bx + py * by) / (bx * bx + by * by), 0.0f, 1.0f);
    return std::hypot(px - bx * h, py - by * h) - r;
}

// A convex polygon given counter-clockwise. The corners are read where they lie: an icon
// asks for its polygons at every pixel, and a list built for each ask cost the page's first
// frame milliseconds.
float Polygon(P p, const P* v, std::size_t count) {
    float d = -1e9f;
    for (std::size_t i = 0; i < count; ++i) {
        const P a = v[i];
        const P b = v[(i + 1) % count];
        const float nx = b.y - a.y, ny = a.x - b.x;
        const float len = std::hypot(nx, ny);
        d = std::max(d, ((p.x - a.x) * nx + (p.y - a.y) * ny) / len);
    }
    return d;
}

float Polygon(P p, std::initializer_list<P> v) {
    return Polygon(p, v.begin(), v.size());
}

float Union(float a, float b) {
    return std::min(a, b);
}
float Cut(float a, float b) {
    return std::max(a, -b);
}

// Renders a shape given in unit space; one unit is `size` pixels.
Image Draw(int width, int height, const std::function<float(P)>& shape) {
    Image image(width, height);
    const float unit = static_cast<float>(std::min(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const P p{(static_cast<float>(x) + 0.5f) / unit,
                      (static_cast<float>(height - y) - 0.5f) / unit};
            const float coverage = std::clamp(0.5f - shape(p) * unit, 0.0f, 1.0f);
            std::uint8_t* px = image.At(x, y);
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return image;
}

float Gear(P p) {
    const P c{0.5f, 0.5f};
    const float angle = std::atan2(p.y - c.y, p.x - c.x);
    // Eight teeth: the radius steps out where the cosine of eight angles is high.
    const float tooth = std::clamp(std::cos(angle * 8.0f) * 3.0f, -1.0f, 1.0f) * 0.5f + 0.5f;
    const float outer = 0.33f + 0.09f * tooth;
    return Cut(std::hypot(p.x - c.x, p.y - c.y) - outer, Circle(p, c, 0.14f));
}

float Speaker(P p) {
    float d = Box(p, {0.24f, 0.5f}, {0.07f, 0.1f}, 0.02f);
    d = Union(d, Polygon(p, {{0.26f, 0.4f}, {0.5f, 0.2f}, {0.5f, 0.8f}, {0.26f, 0.6f}}));
    for (float r : {0.14f, 0.26f}) {
        const float arc = std::fabs(Circle(p, {0.5f, 0.5f}, r)) - 0.035f;
        // Only the right-hand part of each wave.
        d = Union(d, std::max(arc, Polygon(p, {{0.56f, 0.5f}, {1.0f, 0.05f}, {1.0f, 0.95f}})));
    }
    return d;
}

float Music(P p) {
    float d = Circle(p, {0.32f, 0.27f}, 0.1f);
    d = Union(d, Circle(p, {0.7f, 0.35f}, 0.1f));
    d = Union(d, Box(p, {0.4f, 0.5f}, {0.03f, 0.23f}, 0.0f));
    d = Union(d, Box(p, {0.78f, 0.57f}, {0.03f, 0.23f}, 0.0f));
    d = Union(d, Polygon(p, {{0.37f, 0.68f}, {0.81f, 0.76f}, {0.81f, 0.86f}, {0.37f, 0.78f}}));
    return d;
}

float Share(P p) {
    const P a{0.72f, 0.76f}, b{0.28f, 0.5f}, c{0.72f, 0.24f};
    float d = Union(Circle(p, a, 0.1f), Union(Circle(p, b, 0.1f), Circle(p, c, 0.1f)));
    d = Union(d, Segment(p, a, b, 0.035f));
    return Union(d, Segment(p, b, c, 0.035f));
}

float Leaderboard(P p) {
    float d = Box(p, {0.5f, 0.45f}, {0.1f, 0.27f}, 0.03f);
    d = Union(d, Box(p, {0.24f, 0.35f}, {0.1f, 0.17f}, 0.03f));
    return Union(d, Box(p, {0.76f, 0.3f}, {0.1f, 0.12f}, 0.03f));
}

float Eye(P p) {
    // An almond from two overlapping discs, with a ring cut for the iris.
    const float almond = std::max(Circle(p, {0.5f, 0.05f}, 0.6f), Circle(p, {0.5f, 0.95f}, 0.6f));
    const float iris = std::fabs(Circle(p, {0.5f, 0.5f}, 0.13f)) - 0.035f;
    return Union(Cut(almond, Circle(p, {0.5f, 0.5f}, 0.2f)),
                 Union(iris, Circle(p, {0.5f, 0.5f}, 0.06f)));
}

// Five kite-shaped points around the middle, worked out once for all the pixels.
using Kites = std::array<std::array<P, 4>, 5>;

Kites StarKites() {
    Kites kites{};
    for (std::size_t i = 0; i < kites.size(); ++i) {
        const float a = PI / 2.0f + static_cast<float>(i) * 2.0f * PI / 5.0f;
        const float l = a - PI / 5.0f, r = a + PI / 5.0f;
        const P tip{0.5f + 0.42f * std::cos(a), 0.48f + 0.42f * std::sin(a)};
        const P left{0.5f + 0.17f * std::cos(l), 0.48f + 0.17f * std::sin(l)};
        const P right{0.5f + 0.17f * std::cos(r), 0.48f + 0.17f * std::sin(r)};
        kites[i] = {P{0.5f, 0.48f}, left, tip, right};
    }
    return kites;
}

float Star(P p) {
    static const Kites kites = StarKites();
    float d = 1e9f;
    for (const auto& kite : kites)
        d = Union(d, Polygon(p, kite.data(), kite.size()));
    return d - 0.01f;
}

float Close(P p) {
    return Union(Segment(p, {0.27f, 0.27f}, {0.73f, 0.73f}, 0.06f),
                 Segment(p, {0.27f, 0.73f}, {0.73f, 0.27f}, 0.06f));
}

float Play(P p) {
    return Polygon(p, {{0.32f, 0.2f}, {0.8f, 0.5f}, {0.32f, 0.8f}}) - 0.03f;
}

float Refresh(P p) {
    const P c{0.5f, 0.5f};
    const float angle = std::atan2(p.y - c.y, p.x - c.x);
    float arc = std::fabs(Circle(p, c, 0.27f)) - 0.05f;
    // Leave a gap at the upper right for the arrow head.
    if (angle > 0.15f && angle < 1.1f) arc = 1.0f;
    const float head = Polygon(p, {{0.62f, 0.66f}, {0.9f, 0.66f}, {0.76f, 0.9f}});
    return Union(arc, head);
}

float Fullscreen(P p) {
    float d = 1.0f;
    for (const float x : {0.22f, 0.78f}) {
        for (const float y : {0.22f, 0.78f}) {
            // Each corner's two arms run inwards from it.
            const float ix = x < 0.5f ? x + 0.2f : x - 0.2f;
            const float iy = y < 0.5f ? y + 0.2f : y - 0.2f;
            d = Union(d, Segment(p, {x, y}, {ix, y}, 0.055f));
            d = Union(d, Segment(p, {x, y}, {x, iy}, 0.055f));
        }
    }
    return d;
}

float Globe(P p) {
    const P c{0.5f, 0.5f};
    float d = std::fabs(Circle(p, c, 0.34f)) - 0.045f;
    // The meridian: the outline squeezed to less than half its width; its distances scale
    // back by the same factor, so the stroke keeps the outline's width at the sides.
    constexpr float SQUEEZE = 2.4f;
    const P q{0.5f + (p.x - 0.5f) * SQUEEZE, p.y};
    d = Union(d, std::fabs(Circle(q, c, 0.34f)) / SQUEEZE - 0.04f);
    d = Union(d, Segment(p, {0.18f, 0.5f}, {0.82f, 0.5f}, 0.04f));
    return d;
}

}  // namespace

void RegisterIcons(TextureRegistry& registry) {
    TextureOptions smooth;
    smooth.mipmaps = true;
    constexpr int S = 128;
    registry.Register(
        ICON_PAUSE,
        [=] {
            return Draw(S, S, [](P p) {
                return Union(Box(p, {0.36f, 0.5f}, {0.08f, 0.28f}, 0.04f),
                             Box(p, {0.64f, 0.5f}, {0.08f, 0.28f}, 0.04f));
            });
        },
        smooth);
    registry.Register(
        ICON_GEAR, [=] { return Draw(S, S, Gear); }, smooth);
    registry.Register(
        ICON_SPEAKER, [=] { return Draw(S, S, Speaker); }, smooth);
    registry.Register(
        ICON_MUSIC, [=] { return Draw(S, S, Music); }, smooth);
    registry.Register(
        ICON_SHARE, [=] { return Draw(S, S, Share); }, smooth);
    registry.Register(
        ICON_LEADERBOARD, [=] { return Draw(S, S, Leaderboard); }, smooth);
    registry.Register(
        ICON_EYE, [=] { return Draw(S, S, Eye); }, smooth);
    registry.Register(
        ICON_STAR, [=] { return Draw(S, S, Star); }, smooth);
    registry.Register(
        ICON_CLOSE, [=] { return Draw(S, S, Close); }, smooth);
    registry.Register(
        ICON_PLAY, [=] { return Draw(S, S, Play); }, smooth);
    registry.Register(
        ICON_REFRESH, [=] { return Draw(S, S, Refresh); }, smooth);
    registry.Register(
        ICON_FULLSCREEN, [=] { return Draw(S, S, Fullscreen); }, smooth);
    registry.Register(
        ICON_GLOBE, [=] { return Draw(S, S, Globe); }, smooth);
    registry.Register(
        ICON_DISC, [=] { return Draw(S, S, [](P p) {
                             return Circle(p, {0.5f, 0.5f}, 0.49f);
                         }); },
        smooth);
    registry.Register(
        ART_CARD,
        [=] {
            return Draw(256, 256, [](P p) { return Box(p, {0.5f, 0.5f}, {0.49f, 0.49f}, 0.12f); });
        },
        smooth);
    registry.Register(
        ART_PILL,
        [=] {
            return Draw(256, 96, [](P p) {
                // Unit is the height: the pill runs 0..2.667 wide.
                return Box(p, {1.3333f, 0.5f}, {1.32f, 0.48f}, 0.48f);
            });
        },
        smooth);
}

}  // namespace qv
