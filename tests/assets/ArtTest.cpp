/*
 * Checks the generated textures pixel by pixel: sizes, coverage, shading and colour, plus the
 * world sizes and radii the art declares for its rings. The suite fills one registry before its
 * first test; the tests read images from it by name and leave it unchanged. The ring tests sample
 * alpha along a radius in world units, so they judge the rings as drawn together rather than as
 * separate images. The remaining tests look at raw RGBA bytes, and the last one fills a registry
 * of its own to see what a second registration does.
 */
#include "assets/Art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace qv {
namespace {

// Ordered from the centre outward. The nesting test stores indices into this array, so its
// expected sequence 0, 1, 2 depends on this order.
constexpr ArtRing RINGS[] = {ArtRing::SMALL, ArtRing::NORMAL, ArtRing::BIG};

// Generating the art takes a moment; the suite shares one registry.
class ArtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registry_ = new TextureRegistry();
        RegisterArt(*registry_);
    }
    static void TearDownTestSuite() {
        delete registry_;
        registry_ = nullptr;
    }
    static const Image& Texture(const std::string& name) {
        // Looks the name up on each call. A missing texture is recorded as a failure but does not
        // end the test here, since a fatal assertion cannot be used in a function that returns a
        // value.
        const Image* image = registry_->Get(registry_->Find(name));
        EXPECT_NE(image, nullptr) << name;
        // Static because the function returns a reference, which must outlive the call.
        static const Image NONE;
        return image != nullptr ? *image : NONE;
    }
    // Bilinear alpha (0..1) of a ring drawn at its suggested size, `distance` world units right
    // of its centre: what the screen shows along a radius.
    static float RingAlphaAt(ArtRing ring, float distance) {
        const Image& image = Texture(ArtRingTexture(ring));
        const float size = ArtRingWorldSize(ring);
        // Outside the quad nothing is drawn, so the alpha is zero and no texel is read.
        if (distance >= size / 2) return 0.0f;
        // Texel centres lie at half positions, hence the final -0.5. With a width of 256, distance
        // 0 gives 127.5, halfway between texels 127 and 128, so both count equally.
        const float px = (0.5f + distance / size) * static_cast<float>(image.width) - 0.5f;
        const float py = 0.5f * static_cast<float>(image.height) - 0.5f;
        const int x0 = static_cast<int>(std::floor(px));
        const float fx = px - static_cast<float>(x0);
        const int y0 = static_cast<int>(std::floor(py));
        const float fy = py - static_cast<float>(y0);
        auto a = [&](int x, int y) {
            // Just inside the quad's right edge x0 is the last column and x0 + 1 would lie past
            // the image; clamping repeats the edge texel instead.
            x = std::clamp(x, 0, image.width - 1);
            y = std::clamp(y, 0, image.height - 1);
            return static_cast<float>(image.At(x, y)[3]) / 255.0f;
        };
        const float top = a(x0, y0) * (1 - fx) + a(x0 + 1, y0) * fx;
        const float bottom = a(x0, y0 + 1) * (1 - fx) + a(x0 + 1, y0 + 1) * fx;
        return top * (1 - fy) + bottom * fy;
    }
    static TextureRegistry* registry_;
};

TextureRegistry* ArtTest::registry_ = nullptr;

TEST_F(ArtTest, EveryTextureIsRegistered) {
    const char* names[] = {ART_RING_BIG,   ART_RING_NORMAL, ART_RING_SMALL,
                           ART_SLOT_BASE,  ART_LINE_MARKER, ART_PARTICLE,
                           ART_BACKGROUND, ART_PANEL,       ART_WHITE};
    for (const char* name : names) {
        const Image& image = Texture(name);
        EXPECT_FALSE(image.Empty()) << name;
        EXPECT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width * image.height * 4))
            << name;
    }
    // Ties the list above to the registry: a texture registered without being listed here fails
    // the test.
    EXPECT_EQ(registry_->Size(), std::size(names));
    const Image& white = Texture(ART_WHITE);
    EXPECT_EQ(white.width, 1);
    EXPECT_EQ(white.pixels, (std::vector<std::uint8_t>{255, 255, 255, 255}));
    EXPECT_TRUE(registry_->Options(registry_->Find(ART_RING_BIG)).mipmaps);
}

TEST_F(ArtTest, RingsNestWithAGapBetweenNeighbours) {
    // Walk outward from the shared centre, classifying each step by the ring covering it.
    struct Segment {
        int ring;  // index into RINGS, or -1 for a gap
        float start;
        float end;
    };
    std::vector<Segment> segments;
    const float step = 0.002f;
    for (float d = 0.0f; d < 1.1f; d += step) {
        int covering = -1;
        for (int i = 0; i < 3; ++i) {
            // Half coverage counts as the edge, so a blurred border belongs to the ring on its
            // inner half only. The loop goes on after a hit so that a second ring at the same
            // distance is noticed.
            if (RingAlphaAt(RINGS[i], d) > 0.5f) {
                EXPECT_EQ(covering, -1) << "rings overlap at " << d;
                covering = i;
            }
        }
        // A new segment opens only when the covering ring changes; otherwise the current one is
        // stretched to this step.
        if (segments.empty() || segments.back().ring != covering) {
            segments.push_back({covering, d, d});
        }
        segments.back().end = d;
    }
    // hole, small band, gap, normal band, gap, big band, outside.
    ASSERT_EQ(segments.size(), 7u);
    const int expected[] = {-1, 0, -1, 1, -1, 2, -1};
    for (std::size_t i = 0; i < segments.size(); ++i)
        EXPECT_EQ(segments[i].ring, expected[i]);
    // Segments 2 and 4 are the gaps between rings. The centre hole and the outside are left
    // unmeasured, as the latter just ends where the walk stops.
    for (std::size_t i : {2u, 4u}) {
        EXPECT_GT(segments[i].end - segments[i].start, 0.05f) << "gap " << i << " too thin";
    }
    for (std::size_t i : {1u, 3u, 5u}) {
        // A segment runs from its first to its last sample, so it can come out up to two steps
        // (0.004) shorter than the real band; the tolerance covers that.
        EXPECT_NEAR(segments[i].end - segments[i].start, ART_RING_BAND, 0.02f);
    }
}

TEST_F(ArtTest, RingBandsSitWhereDeclared) {
    for (ArtRing ring : RINGS) {
        const float outer = ArtRingOuterRadius(ring);
        const float inner = ArtRingInnerRadius(ring);
        // World units per texel. The checks below stand two texels off each edge, clear of the
        // anti-aliased border.
        const float pixel = ArtRingWorldSize(ring) / static_cast<float>(ArtRingTexturePixels(ring));
        EXPECT_GT(RingAlphaAt(ring, (outer + inner) / 2), 0.95f);
        EXPECT_GT(RingAlphaAt(ring, outer - 2 * pixel), 0.9f);
        EXPECT_LT(RingAlphaAt(ring, outer + 2 * pixel), 0.1f);
        EXPECT_GT(RingAlphaAt(ring, inner + 2 * pixel), 0.9f);
        EXPECT_LT(RingAlphaAt(ring, inner - 2 * pixel), 0.1f);
        const Image& image = Texture(ArtRingTexture(ring));
        EXPECT_EQ(image.width, ArtRingTexturePixels(ring));
        EXPECT_EQ(image.height, image.width);
        EXPECT_GE(ArtRingWorldSize(ring), 2 * outer);
        // The quad may exceed the ring by less than 2%: an outer radius of 0.5 allows sizes from
        // 1.0 to just under 1.02.
        EXPECT_LT(ArtRingWorldSize(ring), 2 * outer * 1.02f);
    }
    EXPECT_NEAR(ArtRingOuterRadius(ArtRing::BIG) * 2, ART_RING_BIG_DIAMETER, 1e-6f);
    EXPECT_LT(ArtRingWorldSize(ArtRing::BIG), ART_SLOT_BASE_WORLD_SIZE);
}

TEST_F(ArtTest, EdgesAreAntiAliased) {
    for (const char* name : {ART_RING_BIG, ART_RING_NORMAL, ART_RING_SMALL, ART_SLOT_BASE,
                             ART_PANEL, ART_PARTICLE, ART_LINE_MARKER}) {
        const Image& image = Texture(name);
        int partial = 0;
        // Starts at byte 3 and steps by 4 to visit only the alpha of each RGBA pixel.
        for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
            if (image.pixels[i] > 20 && image.pixels[i] < 235) ++partial;
        }
        EXPECT_GT(partial, image.width / 2) << name;
    }
    // A ring texture's outermost pixels are clear, so the quad's edge never shows.
    for (ArtRing ring : RINGS) {
        const Image& image = Texture(ArtRingTexture(ring));
        // One index serves for both rows and columns, which relies on ring textures being square.
        for (int i = 0; i < image.width; ++i) {
            EXPECT_EQ(image.At(i, 0)[3], 0);
            EXPECT_EQ(image.At(0, i)[3], 0);
            EXPECT_EQ(image.At(i, image.height - 1)[3], 0);
        }
    }
}

TEST_F(ArtTest, TintableTexturesAreGreyAndBright) {
    for (const char* name : {ART_RING_BIG, ART_RING_NORMAL, ART_RING_SMALL, ART_SLOT_BASE,
                             ART_PANEL, ART_PARTICLE, ART_LINE_MARKER}) {
        const Image& image = Texture(name);
        int opaque = 0;
        int nearBlack = 0;
        double sum = 0.0;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            const std::uint8_t* p = &image.pixels[i];
            // Fatal, so one tinted texture reports its first coloured pixel rather than thousands.
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << name << " pixel " << i / 4;
            // Only practically opaque pixels are judged for brightness; soft edges are left out of
            // the average.
            if (p[3] < 250) continue;
            ++opaque;
            sum += p[0];
            if (p[0] < 80) ++nearBlack;
        }
        // A tint must keep its colour: covered pixels are mostly bright and never near black
        // (shading may darken edges, not blacken them).
        ASSERT_GT(opaque, 0) << name;
        EXPECT_GT(sum / opaque, 150.0) << name;
        EXPECT_EQ(nearBlack, 0) << name;
    }
}

TEST_F(ArtTest, RingsHaveShadingForAGlossyLook) {
    for (ArtRing ring : RINGS) {
        const Image& image = Texture(ArtRingTexture(ring));
        std::uint8_t lowest = 255;
        std::uint8_t highest = 0;
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            if (image.pixels[i + 3] < 250) continue;
            lowest = std::min(lowest, image.pixels[i]);
            highest = std::max(highest, image.pixels[i]);
        }
        // The bytes are promoted to int, so the difference cannot wrap. With no opaque pixel it
        // would be 0 - 255 = -255 and the check fails.
        EXPECT_GT(highest - lowest, 60);
        EXPECT_GT(highest, 235);
    }
}

TEST_F(ArtTest, LineMarkerLiesAlongTheVerticalAxis) {
    const Image& image = Texture(ART_LINE_MARKER);
    EXPECT_GT(image.height, 4 * image.width);
    EXPECT_NEAR(static_cast<float>(image.height) / image.width,
                ART_LINE_MARKER_WORLD_SIZE.y / ART_LINE_MARKER_WORLD_SIZE.x, 0.5f);
    const int cx = image.width / 2;
    const int cy = image.height / 2;
    EXPECT_EQ(image.At(cx, cy)[3], 255);
    // An eighth of the way down is still within the solid bar, while the outermost row is already
    // clear.
    EXPECT_EQ(image.At(cx, image.height / 8)[3], 255);
    EXPECT_EQ(image.At(cx, 0)[3], 0);
    EXPECT_EQ(image.At(0, cy)[3], 0);
    // The glow falls off away from the bar.
    EXPECT_GT(image.At(cx + image.width / 6, cy)[3], image.At(cx + image.width / 3, cy)[3]);
    EXPECT_GT(image.At(cx + image.width / 3, cy)[3], 0);
}

TEST_F(ArtTest, ParticleAndPlateAreRoundAndSoft) {
    for (const char* name : {ART_PARTICLE, ART_SLOT_BASE}) {
        const Image& image = Texture(name);
        const int c = image.width / 2;
        EXPECT_GT(image.At(c, c)[3], 200) << name;
        EXPECT_EQ(image.At(0, 0)[3], 0) << name;
        EXPECT_EQ(image.At(image.width - 1, image.height - 1)[3], 0) << name;
        // Round: equal alpha at equal distance along the axes.
        const int r = image.width * 3 / 8;
        // The two points mirror each other across the diagonal, so the half-texel offset of c from
        // the true centre affects both alike.
        EXPECT_NEAR(image.At(c + r, c)[3], image.At(c, c + r)[3], 3) << name;
    }
}

TEST_F(ArtTest, BackgroundIsAnOpaqueCalmGradient) {
    const Image& image = Texture(ART_BACKGROUND);
    for (std::size_t i = 3; i < image.pixels.size(); i += 4)
        ASSERT_EQ(image.pixels[i], 255);
    const std::uint8_t* top = image.At(image.width / 2, 0);
    const std::uint8_t* bottom = image.At(image.width / 2, image.height - 1);
    EXPECT_GT(top[2], top[0]);          // navy: blue over red
    // Adding 20 happens in int, so a bright top row cannot wrap round and pass by accident.
    EXPECT_GT(bottom[1], top[1] + 20);  // teal below
    // Calm: neighbouring rows never jump.
    for (int y = 1; y < image.height; ++y) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(
                std::abs(image.At(image.width / 2, y)[c] - image.At(image.width / 2, y - 1)[c]), 3);
        }
    }
}

TEST_F(ArtTest, RegisteringAgainReplacesWithoutNewIds) {
    // A local registry, so registering twice does not touch the one the other tests share.
    TextureRegistry registry;
    RegisterArt(registry);
    const TextureId ring = registry.Find(ART_RING_BIG);
    const std::size_t size = registry.Size();
    RegisterArt(registry);
    // An id obtained before the second registration must still name the same texture.
    EXPECT_EQ(registry.Find(ART_RING_BIG), ring);
    EXPECT_EQ(registry.Size(), size);
    // The right-hand image comes from the shared registry, filled by a separate call, so this also
    // requires the generation to give identical pixels each time.
    EXPECT_EQ(*registry.Get(ring), Texture(ART_RING_BIG));
}

}  // namespace
}  // namespace qv
