// Textures prepared for upload: stretched to powers of two without moving the picture,
// and halved down to one pixel by averaging.
#include "platform/render/MipChain.h"

#include <gtest/gtest.h>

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
    for (const Case& c : {Case{1, 1, 1, 1}, Case{3, 5, 4, 8}, Case{320, 320, 512, 512},
                          Case{540, 960, 1024, 1024}, Case{64, 16, 64, 16}}) {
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

}  // namespace
}  // namespace qv
