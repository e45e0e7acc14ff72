// The software picture of a draw list: sprites where the camera puts them,
// tints and alpha blended in draw order, rotation, text through the font,
// and the capture that makes it from the last frame.
#include <gtest/gtest.h>

#include "assets/FontLocator.h"
#include "platform/backends/headless/HeadlessScreenCapture.h"
#include "platform/backends/headless/SoftwareRasterizer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Font.h"

namespace qv {
namespace {

// Leaves alpha out, so the tests compare visible colour only.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Lets GoogleTest print the channels when a comparison fails; it is found because it shares Rgb's
// namespace.
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Row 0 is the top of the picture, so a larger y is further down, opposite to world space. The
// first three bytes of a pixel are red, green and blue.
Rgb At(const Image& image, int x, int y) {
    const std::uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
}

// A camera at the origin showing 8 world units top to bottom: 10 pixels per unit on 80x80.
DrawList Scene(Color clear = {0.0f, 0.0f, 1.0f, 1.0f}) {
    // On the 80x80 picture a world point (wx, wy) falls at pixel (40 + 10 * wx, 40 - 10 * wy). The
    // pixel positions in the sprite tests follow from this, so changing the view here means
    // recomputing them.
    DrawList list;
    list.view.center = {0.0f, 0.0f};
    list.view.halfHeight = 4.0f;
    list.view.clear = clear;
    return list;
}

// Takes the full width and height, not half extents, and the rotation in degrees. A quad that is
// given no texture shows its plain tint.
SpriteItem Quad(Vec2 center, Vec2 size, Color tint, int order = 0, float rotation = 0.0f) {
    SpriteItem sprite;
    sprite.center = center;
    sprite.size = size;
    sprite.tint = tint;
    sprite.order = order;
    sprite.rotation = rotation;
    return sprite;
}

// A sprite names its texture by what Register returned, so textures have to be registered in this
// fixture's registry, the one Draw hands to the rasterizer. The default FontBinding stands for no
// font.
class SoftwareRasterizerTest : public ::testing::Test {
protected:
    Image Draw(const DrawList& list, int width = 80, int height = 80, FontBinding font = {}) {
        return rasterizer.Draw(list, textures, font, width, height);
    }
    SoftwareRasterizer rasterizer;
    TextureRegistry textures;
};

TEST_F(SoftwareRasterizerTest, ASpriteCoversExactlyItsPixels) {
    DrawList list = Scene();
    // 2x1 units right of and above the centre: pixels x 50..69, rows 20..29 from the top.
    list.sprites.push_back(Quad({2.0f, 1.5f}, {2.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}));
    const Image image = Draw(list);
    ASSERT_EQ(image.width, 80);
    ASSERT_EQ(image.height, 80);
    const Rgb red{255, 0, 0};
    const Rgb blue{0, 0, 255};
    // The sprite spans 1 to 3 units across and 1 to 2 up, with the far edges at x 70 and row 30
    // left out. The first two checks are opposite corners inside it; the next four each lie one
    // pixel beyond a different side.
    EXPECT_EQ(At(image, 50, 20), red);
    EXPECT_EQ(At(image, 69, 29), red);
    EXPECT_EQ(At(image, 49, 25), blue);
    EXPECT_EQ(At(image, 70, 25), blue);
    EXPECT_EQ(At(image, 60, 19), blue);
    EXPECT_EQ(At(image, 60, 30), blue);
    // The picture is opaque even where only the clear colour was painted.
    EXPECT_EQ(image.At(0, 0)[3], 255);
}

TEST_F(SoftwareRasterizerTest, HalfAlphaBlendsAndTheHigherOrderIsOnTop) {
    DrawList list = Scene({0.0f, 0.0f, 0.0f, 1.0f});
    // Listed first but drawn last.
    list.sprites.push_back(Quad({0.0f, 0.0f}, {2.0f, 2.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, 5));
    list.sprites.push_back(Quad({0.0f, 0.0f}, {4.0f, 4.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, 1));
    const Image image = Draw(list);
    // Half of white over green: red and blue give 0.5 * 255 = 127.5, rounded to 128, and green
    // stays 255. Drawn in list order, the opaque green would hide the white and give (0, 255, 0).
    EXPECT_EQ(At(image, 40, 40), (Rgb{128, 255, 128}));
    // The white quad covers x 30 to 49 and the green one 20 to 59, so 22 is green alone and 10 is
    // outside both.
    EXPECT_EQ(At(image, 22, 40), (Rgb{0, 255, 0}));
    EXPECT_EQ(At(image, 10, 40), (Rgb{0, 0, 0}));
}

TEST_F(SoftwareRasterizerTest, TheTextureIsTintedAndItsAlphaCuts) {
    Image texture(2, 1);
    // Left texel opaque white, right texel clear.
    const std::uint8_t pixels[8] = {255, 255, 255, 255, 255, 255, 255, 0};
    std::copy(pixels, pixels + 8, texture.pixels.begin());
    DrawList list = Scene({0.0f, 0.0f, 0.0f, 1.0f});
    SpriteItem sprite = Quad({0.0f, 0.0f}, {4.0f, 2.0f}, {1.0f, 0.5f, 0.0f, 1.0f});
    sprite.texture = textures.Register("half", texture);
    list.sprites.push_back(sprite);
    const Image image = Draw(list);
    // The sprite covers x 20 to 59, 20 pixels per texel. Both checks stay far from the seam at x
    // 40. Tint 0.5 turns 255 into 127.5, rounded to 128, and the clear texel lets the black
    // background through.
    EXPECT_EQ(At(image, 22, 40), (Rgb{255, 128, 0}));
    EXPECT_EQ(At(image, 58, 40), (Rgb{0, 0, 0}));
}

TEST_F(SoftwareRasterizerTest, ARotatedSpriteTurnsAboutItsCentre) {
    DrawList list = Scene({0.0f, 0.0f, 0.0f, 1.0f});
    list.sprites.push_back(Quad({0.0f, 0.0f}, {4.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 0, 45.0f));
    const Image image = Draw(list);
    // The unturned square's corner is now outside; the diamond's tip reaches 2.8 units up.
    EXPECT_EQ(At(image, 22, 22), (Rgb{0, 0, 0}));
    // The tip is half the diagonal away, 2 * 1.414 = 2.83 units, which is about row 12. Unturned,
    // the square would begin at row 20, so row 14 is white only if the sprite turned.
    EXPECT_EQ(At(image, 40, 14), (Rgb{255, 255, 255}));
}

TEST_F(SoftwareRasterizerTest, AWiderPictureShowsMoreOfTheSidesAtTheSameScale) {
    DrawList list = Scene();
    list.sprites.push_back(Quad({0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}));
    const Image image = Draw(list, 160, 80);
    // The height still fixes 10 pixels per unit while the centre moves to x 80, so the unit square
    // covers x 75 to 84 and rows 35 to 44. These are its opposite corners.
    EXPECT_EQ(At(image, 75, 35), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(image, 84, 44), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(image, 86, 40), (Rgb{0, 0, 255}));
}

TEST_F(SoftwareRasterizerTest, TextIsDrawnThroughTheFontAndLeftOutWithoutOne) {
    const std::string path = LocateFont();
    ASSERT_FALSE(path.empty()) << "no font installed (tools/deps.sh installs one)";
    Font font;
    const Result<> loaded = font.Load(path);
    ASSERT_TRUE(loaded) << ReasonOf(loaded);
    // The atlas goes into the registry that Draw passes on, and the binding holds only a pointer,
    // so font has to outlive the drawing.
    const FontBinding binding{&font, RegisterFontAtlas(textures, font)};
    DrawList list = Scene({0.0f, 0.0f, 0.0f, 1.0f});
    TextItem text;
    text.text = "I";
    text.anchor = {0.0f, 0.0f};
    text.height = 4.0f;
    text.color = {1.0f, 1.0f, 0.0f, 1.0f};
    list.texts.push_back(text);

    const Image withFont = Draw(list, 80, 80, binding);
    // The stem of the I stands on the centre; its sides stay dark.
    EXPECT_EQ(At(withFont, 40, 40), (Rgb{255, 255, 0}));
    // Row 75 is 3.5 units below the anchor and column 10 is 3 units left of it, both beyond a
    // 4-unit letter centred there.
    EXPECT_EQ(At(withFont, 40, 75), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(withFont, 10, 40), (Rgb{0, 0, 0}));
    // The same list without a font: the text is skipped and the rest of the picture is still made.
    EXPECT_EQ(At(Draw(list), 40, 40), (Rgb{0, 0, 0}));
}

TEST(HeadlessScreenCapture, DrawsTheLastFrameAtTheScreenSizeOrAFraction) {
    Engine engine;
    engine.screenWidth = 60;
    engine.screenHeight = 100;
    HeadlessGraphicsDevice device;
    TextureRegistry textures;
    int fontAsked = 0;
    HeadlessScreenCapture capture(device, textures, engine, [&fontAsked] {
        ++fontAsked;
        return FontBinding{};
    });
    // Nothing has been submitted yet, so there is no picture, and the font is not asked for
    // either.
    EXPECT_EQ(capture.CaptureScreen(), nullptr);
    EXPECT_EQ(fontAsked, 0);

    DrawList list = Scene({1.0f, 0.0f, 0.0f, 1.0f});
    device.Submit(list);
    const auto full = capture.CaptureScreen();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->width, 60);
    EXPECT_EQ(full->height, 100);
    EXPECT_EQ(At(*full, 30, 50), (Rgb{255, 0, 0}));
    capture.scale = 0.5f;
    const auto half = capture.CaptureScreen();
    EXPECT_EQ(half->width, 30);
    EXPECT_EQ(half->height, 50);
    // Two pictures but one request: the font is asked for at the first real capture and its
    // binding is kept, even an empty one.
    EXPECT_EQ(fontAsked, 1);
}

}  // namespace
}  // namespace qv
