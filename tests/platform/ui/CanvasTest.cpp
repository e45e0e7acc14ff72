/*
 * Checks how a canvas maps a 540x960 design onto four screen shapes. For each shape a new engine
 * gets its size before the canvas is made; then the scale, a corner and the centre are compared.
 * Nested objects follow, to show that local offsets add up and that a point sent to the screen
 * comes back unchanged.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"

namespace qv {
namespace {

TEST(CanvasTest, TheWholeDesignFitsAnyScreenAndPointsRoundTrip) {
    // The scale is the smaller of the two ratios: 1200x700 gives 1200/540 = 2.22 and 700/960 =
    // 0.73, so 0.73 is used.
    const struct {
        int width;
        int height;
        float scale;
    } screens[] = {
        {540, 960, 1.0f},              // the design
        {1080, 1920, 2.0f},            // the same at double density
        {1200, 700, 700.0f / 960.0f},  // landscape: the height decides
        {400, 1000, 400.0f / 540.0f},  // narrower than the design: the width decides
    };
    for (const auto& s : screens) {
        Engine engine;
        engine.screenWidth = s.width;
        engine.screenHeight = s.height;
        GameObject& root = engine.CreateObject("canvas");
        Canvas& canvas = root.AddComponent<Canvas>();
        EXPECT_FLOAT_EQ(canvas.Scale(), s.scale) << s.width << "x" << s.height;

        // The design's corners stay on screen.
        const Vec2 corner = canvas.ToScreen({270.0f, 480.0f});
        EXPECT_LE(corner.x, static_cast<float>(s.width) + 1e-3f);
        EXPECT_LE(corner.y, static_cast<float>(s.height) + 1e-3f);
        EXPECT_EQ(canvas.ToScreen({0.0f, 0.0f}), (Vec2{s.width * 0.5f, s.height * 0.5f}));

        GameObject& panel = engine.CreateObject("panel", &root);
        panel.SetLocalPosition({100.0f, -50.0f, 0.0f});
        GameObject& label = engine.CreateObject("label", &panel);
        label.SetLocalPosition({-20.0f, 10.0f, 0.0f});
        // Offsets add up through the parents: 100 - 20 = 80 and -50 + 10 = -40.
        EXPECT_EQ(canvas.CanvasPointOf(label), (Vec2{80.0f, -40.0f}));
        EXPECT_EQ(Canvas::Of(label), &canvas);
        const Vec2 back = canvas.FromScreen(canvas.ScreenPointOf(label));
        EXPECT_NEAR(back.x, 80.0f, 1e-3f);
        EXPECT_NEAR(back.y, -40.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace qv
