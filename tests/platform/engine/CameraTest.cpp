// The orthographic camera: how much of the world it shows on a given screen,
// and the mappings between viewport, screen and world points.
#include "platform/engine/Camera.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::Near;

// One screen and width rule, with the half height the camera should arrive at.
struct ScreenCase {
    int width;
    int height;
    float minHalfWidth;
    float halfHeight;  // expected, for orthographicSize 5
};
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

// The expected value is the larger of 5 and minHalfWidth / (width / height). For 540x960 that is 3
// / 0.5625 = 5.33, so the view grows; for 768x1024 it is 3 / 0.75 = 4, so 5 stays; for 600x1000 it
// is 3 / 0.6 = 5, where both rules meet.
const ScreenCase SCREEN_CASES[] = {
    {540, 960, 0.0f, 5.0f},  // no width rule: the height is the design height
    {1080, 2400, 0.0f, 5.0f},
    {540, 960, 3.0f, 3.0f / 0.5625f},  // 9:16 is too narrow for 3 units: the view grows
    {1080, 1920, 3.0f, 3.0f / 0.5625f},
    {1080, 2400, 3.0f, 3.0f / 0.45f},  // taller phones grow more
    {768, 1024, 3.0f, 5.0f},           // 3:4 is wide enough: the design height stays
    {1920, 1080, 3.0f, 5.0f},          // landscape
    {600, 1000, 3.0f, 5.0f},           // exactly wide enough
};

class CameraScreenTest : public ::testing::TestWithParam<ScreenCase> {
protected:
    Engine engine;
};

TEST_P(CameraScreenTest, HalfHeightWidensOnNarrowScreensAndKeepsTheDesignHeightOtherwise) {
    const ScreenCase& c = GetParam();
    engine.screenWidth = c.width;
    engine.screenHeight = c.height;
    Camera& camera = engine.CreateObject("camera").AddComponent<Camera>();
    camera.orthographicSize = 5.0f;
    camera.minHalfWidth = c.minHalfWidth;
    EXPECT_NEAR(camera.HalfHeight(), c.halfHeight, 1e-4f);
    // The small slack matters where both rules give the same value and float rounding may land
    // just below it.
    EXPECT_GE(camera.HalfHeight(), camera.orthographicSize - 1e-5f);
    EXPECT_GE(camera.HalfWidth(), c.minHalfWidth - 1e-4f);
    // Evaluated left to right in float, so the two int sizes are not divided by each other.
    EXPECT_NEAR(camera.HalfWidth(), camera.HalfHeight() * c.width / c.height, 1e-4f);

    // The screen's corners map onto the edges of what is shown.
    const Vec3 lowerLeft = camera.ScreenToWorldPoint({0.0f, 0.0f, 0.0f});
    // The casts are required: braces reject a narrowing conversion from a non-constant int to
    // float.
    const Vec3 upperRight = camera.ScreenToWorldPoint(
        {static_cast<float>(c.width), static_cast<float>(c.height), 0.0f});
    EXPECT_TRUE(Near(lowerLeft, {-camera.HalfWidth(), -camera.HalfHeight(), 0.0f}));
    EXPECT_TRUE(Near(upperRight, {camera.HalfWidth(), camera.HalfHeight(), 0.0f}));
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraScreenTest, ::testing::ValuesIn(SCREEN_CASES));

// The camera stands off the origin, so a mapping that ignored its position would fail. At 540x960
// the width rule is in force, 3.2 / 0.5625 = 5.69 against a design height of 5, hence the tests
// read HalfWidth and HalfHeight instead of assuming 5.
class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        engine.screenWidth = 540;
        engine.screenHeight = 960;
        GameObject& eye = engine.CreateObject("camera");
        eye.SetPosition({2.0f, -1.0f, -10.0f});
        camera = &eye.AddComponent<Camera>();
        camera->orthographicSize = 5.0f;
        camera->minHalfWidth = 3.2f;
    }
    Engine engine;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, ViewportCentreAndCornersMapAroundTheCameraPosition) {
    const float hw = camera->HalfWidth();
    const float hh = camera->HalfHeight();
    // The z of a viewport or screen point is the distance in front of the camera: 10 ahead of z
    // -10 is world z 0.
    EXPECT_TRUE(Near(camera->ViewportToWorldPoint({0.5f, 0.5f, 10.0f}), {2.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(
        Near(camera->ViewportToWorldPoint({0.0f, 0.0f, 10.0f}), {2.0f - hw, -1.0f - hh, 0.0f}));
    EXPECT_TRUE(
        Near(camera->ViewportToWorldPoint({1.0f, 1.0f, 10.0f}), {2.0f + hw, -1.0f + hh, 0.0f}));
    // The camera's own axis hits the middle of the screen, 540 / 2 and 960 / 2, and z comes back
    // as the distance 10.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({2.0f, -1.0f, 0.0f}), {270.0f, 480.0f, 10.0f}));
}

TEST_F(CameraTest, MappingsRoundTrip) {
    // Several points lie outside the view or at another depth, so the mappings may neither clamp
    // to the screen nor flatten z.
    const Vec3 worldPoints[] = {{0, 0, 0}, {2, -1, 3}, {-4.5f, 7.25f, 1}, {100, -100, 0}};
    for (const Vec3& world : worldPoints) {
        EXPECT_TRUE(Near(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world));
        // Pixel coordinates run into the hundreds, where float rounding is coarser, so the screen
        // round trips state their own tolerance.
        EXPECT_TRUE(
            Near(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world, 1e-3f));
    }
    const Vec3 screenPoints[] = {{0, 0, 10}, {540, 960, 10}, {123.5f, 777, 4}, {-20, 1200, 10}};
    for (const Vec3& screen : screenPoints) {
        EXPECT_TRUE(
            Near(camera->WorldToScreenPoint(camera->ScreenToWorldPoint(screen)), screen, 1e-3f));
    }
}

TEST_F(CameraTest, MappingsFollowTheScreenWhenItsSizeChanges) {
    const Vec3 tap{540.0f, 960.0f, 10.0f};
    const Vec3 before = camera->ScreenToWorldPoint(tap);
    // The camera is not told of the change; it has to read the engine's size at each call.
    // Doubling both sides keeps the shape and so the world area shown.
    engine.screenWidth = 1080;
    engine.screenHeight = 1920;
    EXPECT_TRUE(Near(camera->ScreenToWorldPoint({1080.0f, 1920.0f, 10.0f}), before))
        << "the same corner on a sharper screen of the same shape";
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOneThenTheFirstActive) {
    Camera* first = camera;
    EXPECT_EQ(engine.MainCamera(), first);
    GameObject& tagged = engine.CreateObject("main");
    tagged.tag = "MainCamera";
    // Created after the untagged camera, so it can win only by its tag and not by its place in the
    // order.
    Camera& main = tagged.AddComponent<Camera>();
    EXPECT_EQ(engine.MainCamera(), &main);
    tagged.SetActive(false);
    EXPECT_EQ(engine.MainCamera(), first);
    // With both cameras inactive the answer is null, not some inactive camera.
    first->Object().SetActive(false);
    EXPECT_EQ(engine.MainCamera(), nullptr);
}

}  // namespace
}  // namespace qv
