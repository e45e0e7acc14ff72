// Textures prepared for upload: stretched to powers of two without moving the picture,
// and halved down to one pixel by averaging.
#include "platform/render/MipChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace qv {
namespace {

Image Filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image image(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
        image.pixels[i + 3] = a;
    }
    return image;
}

TEST(MipChain, StretchesToThePowerOfTwoAboveAndKeepsFlatColourFlat) {
    struct Case {
        int w, h, expectedW, expectedH;
    };
    // A side at most 1/64 over a power of two of at least 64 (the big ring's 516) is
    // squeezed to it, not doubled; one pixel more, or a smaller side, still goes up.
    for (const Case& c :
         {Case{1, 1, 1, 1}, Case{3, 5, 4, 8}, Case{320, 320, 512, 512}, Case{540, 960, 1024, 1024},
          Case{64, 16, 64, 16}, Case{516, 516, 512, 512}, Case{520, 517, 512, 512},
          Case{521, 516, 1024, 512}, Case{65, 66, 64, 128}, Case{33, 2049, 64, 2048}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        const Image source = Filled(c.w, c.h, 10, 200, 30, 128);
        const Image out = ResizeToPowerOfTwo(source);
        EXPECT_EQ(out.width, c.expectedW);
        EXPECT_EQ(out.height, c.expectedH);
        EXPECT_EQ(out, Filled(c.expectedW, c.expectedH, 10, 200, 30, 128));
    }
}

TEST(MipChain, StretchingKeepsEachHalfOfThePictureInItsHalf) {
    // Left half black, right half white: after stretching 6 -> 8 columns the outer
    // columns keep their colour and the picture stays in order from left to right.
    Image source(6, 1);
    for (int x = 3; x < 6; ++x)
        source.At(x, 0)[0] = 255;
    const Image out = ResizeToPowerOfTwo(source);
    ASSERT_EQ(out.width, 8);
    EXPECT_EQ(out.At(0, 0)[0], 0);
    EXPECT_EQ(out.At(1, 0)[0], 0);
    EXPECT_EQ(out.At(6, 0)[0], 255);
    EXPECT_EQ(out.At(7, 0)[0], 255);
    for (int x = 1; x < 8; ++x)
        EXPECT_LE(out.At(x - 1, 0)[0], out.At(x, 0)[0]) << x;
}

TEST(MipChain, HalvingAveragesBlocksAndEndsAtOnePixel) {
    Image quad(2, 2);
    const std::uint8_t values[4] = {0, 100, 200, 255};
    for (int i = 0; i < 4; ++i)
        quad.At(i % 2, i / 2)[3] = values[i];
    const Image one = HalveImage(quad);
    ASSERT_EQ(one.width, 1);
    ASSERT_EQ(one.height, 1);
    EXPECT_EQ(one.At(0, 0)[3], (0 + 100 + 200 + 255 + 2) / 4);

    // A long thin image keeps its one-pixel side while the other halves.
    Image level = Filled(16, 2, 1, 2, 3, 4);
    int steps = 0;
    while (level.width > 1 || level.height > 1) {
        level = HalveImage(level);
        ++steps;
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(level, Filled(1, 1, 1, 2, 3, 4));
    EXPECT_TRUE(HalveImage(Image()).Empty());
}

TEST(MipChain, StretchingRoundsHalfwayValuesUpLikeLround) {
    // Two columns of 0 and 1 stretched to 4 land a quarter and three quarters between
    // them, and 1 and 2 at the centre of 3 -> 4 columns: the rounding of every value,
    // halfway ones included, must stay as it was or every stretched texture shifts by one
    // level somewhere. Random pictures of odd sizes cover the fractions the art meets.
    std::mt19937 random(11);
    for (const auto& [w, h] : {std::pair{2, 1}, std::pair{3, 3}, std::pair{5, 7}, std::pair{129, 3},
                               std::pair{516, 2}}) {
        Image source(w, h);
        for (std::uint8_t& byte : source.pixels)
            byte = static_cast<std::uint8_t>(random() % 256);
        const Image out = ResizeToPowerOfTwo(source);
        const float sx = static_cast<float>(w) / static_cast<float>(out.width);
        const float sy = static_cast<float>(h) / static_cast<float>(out.height);
        for (int y = 0; y < out.height; ++y) {
            const float fy = std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f,
                                        static_cast<float>(h - 1));
            const int y0 = static_cast<int>(fy);
            const int y1 = std::min(y0 + 1, h - 1);
            const float ty = fy - static_cast<float>(y0);
            for (int x = 0; x < out.width; ++x) {
                const float fx = std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f,
                                            static_cast<float>(w - 1));
                const int x0 = static_cast<int>(fx);
                const int x1 = std::min(x0 + 1, w - 1);
                const float tx = fx - static_cast<float>(x0);
                for (int k = 0; k < 4; ++k) {
                    const float a = source.At(x0, y0)[k], b = source.At(x1, y0)[k];
                    const float c = source.At(x0, y1)[k], d = source.At(x1, y1)[k];
                    const float top = a + (b - a) * tx;
                    const float bottom = c + (d - c) * tx;
                    ASSERT_EQ(out.At(x, y)[k], std::lround(top + (bottom - top) * ty))
                        << w << "x" << h << " at " << x << "," << y << " channel " << k;
                }
            }
        }
    }
}

TEST(MipChain, UploadChainPremultipliesArtButNotDistanceFields) {
    const Image source = Filled(3, 2, 200, 100, 50, 128);
    const std::vector<Image> art = UploadChain(source, true);
    ASSERT_EQ(art.size(), 3U);  // 4x2, 2x1, 1x1
    EXPECT_EQ(art[0].width, 4);
    EXPECT_EQ(art[0].height, 2);
    EXPECT_EQ(art[2].width, 1);
    EXPECT_EQ(art[2].height, 1);
    const std::uint8_t premultiplied[4] = {(200 * 128 + 127) / 255, (100 * 128 + 127) / 255,
                                           (50 * 128 + 127) / 255, 128};
    for (const Image& level : art) {
        SCOPED_TRACE(::testing::Message() << level.width << "x" << level.height);
        EXPECT_TRUE(std::equal(premultiplied, premultiplied + 4, level.At(0, 0)));
    }
    // The distance lives in alpha and the colour stays white-ish as baked.
    const std::vector<Image> field = UploadChain(source, false);
    ASSERT_EQ(field.size(), 3U);
    EXPECT_EQ(field[1], Filled(2, 1, 200, 100, 50, 128));
    EXPECT_TRUE(UploadChain(Image(), true).empty());
}

TEST(MipChain, EveryChainHasTheSameShapeClassWhateverTheImageSize) {
    // The rasteriser makes one fragment program per sampler shape: a chain of a single
    // level (a one-pixel image) cost the first frame a second program. Every size gets
    // power-of-two levels, at least two of them, halving down to one pixel of its colour.
    for (int w = 1; w <= 9; ++w) {
        for (int h = 1; h <= 9; ++h) {
            SCOPED_TRACE(::testing::Message() << w << "x" << h);
            const std::vector<Image> chain = UploadChain(Filled(w, h, 40, 80, 120, 255), true);
            ASSERT_GE(chain.size(), 2U);
            for (std::size_t i = 0; i < chain.size(); ++i) {
                const Image& level = chain[i];
                EXPECT_EQ(level.width & (level.width - 1), 0) << "level " << i;
                EXPECT_EQ(level.height & (level.height - 1), 0) << "level " << i;
                if (i > 0) {
                    EXPECT_EQ(level, HalveImage(chain[i - 1])) << "level " << i;
                }
                EXPECT_EQ(level, Filled(level.width, level.height, 40, 80, 120, 255));
            }
            EXPECT_EQ(chain.back().width, 1);
            EXPECT_EQ(chain.back().height, 1);
        }
    }
    // A translucent pixel keeps its premultiplied colour in both levels.
    const std::vector<Image> dot = UploadChain(Filled(1, 1, 255, 0, 0, 51), true);
    ASSERT_EQ(dot.size(), 2U);
    EXPECT_EQ(dot[0], Filled(2, 2, 51, 0, 0, 51));
    EXPECT_EQ(dot[1], Filled(1, 1, 51, 0, 0, 51));
}

}  // namespace
}  // namespace qv
