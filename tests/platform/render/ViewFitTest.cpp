/*
 * Checks the mapping between a framebuffer in pixels and the world rectangle that must stay
 * visible in it. One table of sizes drives two parameterised tests: the first looks at the fitted
 * view itself, the second sends points from pixels to world and back. The plain tests below add
 * worked sizes, pixel density, a view rebuilt from camera values, and zero-sized input.
 */
#include "platform/render/ViewFit.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <cmath>
#include <string>

namespace qv {
namespace {

// Tolerance for world units; pixel comparisons use the looser 1e-2, since coordinates in the
// thousands carry larger float rounding.
constexpr float EPS = 1e-3f;
// Board and holder of the portrait design, world units.
constexpr Rect REQUIRED{-4.5f, -8.0f, 9.0f, 16.0f};

struct FitCase {
    const char* name;
    int width;
    int height;
    Rect required;
};
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

const FitCase FIT_CASES[] = {
    {"design portrait", 540, 960, REQUIRED},
    {"tall phone", 1080, 2400, REQUIRED},
    {"hidpi design", 1080, 1920, REQUIRED},
    {"landscape", 1920, 1080, REQUIRED},
    {"square", 800, 800, REQUIRED},
    {"tablet", 1536, 2048, REQUIRED},
    {"off-centre rect", 700, 900, {2.0f, -1.0f, 6.0f, 3.0f}},
    {"one pixel", 1, 1, REQUIRED},
};

class ViewFitTable : public ::testing::TestWithParam<FitCase> {};

// Containment alone would pass for a view zoomed far out, so one axis must also match the required
// size. For 800x800 and the 9x16 rectangle the height matches at 16 and the width grows to 16.
TEST_P(ViewFitTable, RequiredRectIsWholeAndTouchesOneAxis) {
    const FitCase& c = GetParam();
    const ViewFit fit = ViewFit::Fit(c.width, c.height, c.required);
    const Rect view = fit.Visible();
    EXPECT_LE(view.x, c.required.x + EPS);
    EXPECT_LE(view.y, c.required.y + EPS);
    EXPECT_GE(view.x + view.width, c.required.x + c.required.width - EPS);
    EXPECT_GE(view.y + view.height, c.required.y + c.required.height - EPS);
    const bool touchesX = std::fabs(view.width - c.required.width) < EPS;
    const bool touchesY = std::fabs(view.height - c.required.height) < EPS;
    EXPECT_TRUE(touchesX || touchesY) << view.width << "x" << view.height;
    // The view keeps the framebuffer's aspect, so nothing is stretched.
    EXPECT_NEAR(view.width / view.height, static_cast<float>(c.width) / c.height, EPS);
    // The spare room is split evenly on both sides. The off-centre rectangle {2, -1, 6, 3} gives
    // the centre (5, 0.5).
    EXPECT_NEAR(fit.center.x, c.required.x + c.required.width / 2, EPS);
    EXPECT_NEAR(fit.center.y, c.required.y + c.required.height / 2, EPS);
}

TEST_P(ViewFitTable, PixelWorldRoundTrip) {
    const FitCase& c = GetParam();
    const ViewFit fit = ViewFit::Fit(c.width, c.height, c.required);
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);
    // Besides the corners and the middle, one point lies off both diagonals, so mixing up the axes
    // cannot cancel out.
    const Vec2 pixels[] = {{0, 0}, {w, h}, {w * 0.25f, h * 0.8f}, {w / 2, h / 2}};
    for (const Vec2 p : pixels) {
        const Vec2 back = fit.WorldToPixel(fit.PixelToWorld(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
    // The framebuffer corners are the view corners; y grows upward in both spaces.
    const Rect view = fit.Visible();
    const Vec2 lowerLeft = fit.PixelToWorld({0, 0});
    const Vec2 upperRight = fit.PixelToWorld({w, h});
    EXPECT_NEAR(lowerLeft.x, view.x, EPS);
    EXPECT_NEAR(lowerLeft.y, view.y, EPS);
    EXPECT_NEAR(upperRight.x, view.x + view.width, EPS);
    EXPECT_NEAR(upperRight.y, view.y + view.height, EPS);
}

// GoogleTest accepts only ASCII letters, digits and underscores in these names, so "off-centre
// rect" becomes "off_centre_rect". The cast matters because isalnum is undefined for negative char
// values.
std::string CaseName(const ::testing::TestParamInfo<FitCase>& param) {
    std::string name = param.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewFitTable, ::testing::ValuesIn(FIT_CASES), CaseName);

// At 1080x2400 the half height is 4.5 * 2400 / 1080 = 10; at 1920x1080 the half width is 8 * 1920
// / 1080, about 14.2.
TEST(ViewFit, PortraitExtendsHeightLandscapeExtendsWidth) {
    const ViewFit tall = ViewFit::Fit(1080, 2400, REQUIRED);
    EXPECT_NEAR(tall.halfWidth, 4.5f, EPS);
    EXPECT_GT(tall.halfHeight, 8.0f);
    const ViewFit wide = ViewFit::Fit(1920, 1080, REQUIRED);
    EXPECT_NEAR(wide.halfHeight, 8.0f, EPS);
    EXPECT_GT(wide.halfWidth, 4.5f);
}

TEST(ViewFit, HiDpiShowsTheSameWorldAtMorePixelsPerUnit) {
    const ViewFit normal = ViewFit::Fit(540, 960, REQUIRED);
    const ViewFit dense = ViewFit::Fit(1080, 1920, REQUIRED);
    EXPECT_NEAR(normal.halfHeight, dense.halfHeight, EPS);
    EXPECT_NEAR(dense.PixelsPerUnit(), 2.0f * normal.PixelsPerUnit(), EPS);
    // 540 pixels over 9 units and 960 over 16 both give 60. The world point below therefore lands
    // at pixel (345, 300), and at (690, 600) on the dense screen.
    EXPECT_NEAR(normal.PixelsPerUnit(), 60.0f, EPS);
    const Vec2 world{1.25f, -3.0f};
    const Vec2 a = normal.WorldToPixel(world);
    const Vec2 b = dense.WorldToPixel(world);
    EXPECT_NEAR(b.x, 2.0f * a.x, 1e-2f);
    EXPECT_NEAR(b.y, 2.0f * a.y, 1e-2f);
}

TEST(ViewFit, CameraViewMatchesTheFitItCameFrom) {
    const ViewFit fit = ViewFit::Fit(900, 1300, REQUIRED);
    // Only the centre and half height are passed on; the half width has to come back from the
    // aspect, 8 * 900 / 1300, about 5.54.
    const ViewFit camera = ViewFit::FromCamera(900, 1300, fit.center, fit.halfHeight);
    EXPECT_NEAR(camera.halfWidth, fit.halfWidth, EPS);
    const Vec2 p = camera.WorldToPixel({3.0f, 7.0f});
    const Vec2 q = fit.WorldToPixel({3.0f, 7.0f});
    EXPECT_NEAR(p.x, q.x, 1e-2f);
    EXPECT_NEAR(p.y, q.y, 1e-2f);
}

// A zero framebuffer, a zero rectangle and a zero camera height would each invite a division by
// zero; infinity or NaN would then spread into every converted point.
TEST(ViewFit, DegenerateInputStaysFinite) {
    const ViewFit minimised = ViewFit::Fit(0, 0, REQUIRED);
    EXPECT_TRUE(std::isfinite(minimised.halfWidth));
    EXPECT_TRUE(std::isfinite(minimised.halfHeight));
    const ViewFit empty = ViewFit::Fit(540, 960, {1.0f, 2.0f, 0.0f, 0.0f});
    EXPECT_GT(empty.halfWidth, 0.0f);
    EXPECT_TRUE(std::isfinite(empty.PixelToWorld({10, 10}).x));
    const ViewFit zeroCamera = ViewFit::FromCamera(540, 960, {}, 0.0f);
    EXPECT_GT(zeroCamera.halfHeight, 0.0f);
}

}  // namespace
}  // namespace qv
