// Elements anchored to an edge keep their distance to it on every screen
// shape; unanchored ones keep theirs to the centre.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace qv {
namespace {

// A screen size in pixels, used as the test parameter.
struct Screen {
    int width;
    int height;
};

class RectLayout : public ::testing::TestWithParam<Screen> {};

TEST_P(RectLayout, AnElementPinnedToTheTopStaysUnderTheTopEdge) {
    Engine engine;
    engine.screenWidth = GetParam().width;
    engine.screenHeight = GetParam().height;
    GameObject& root = engine.CreateObject("canvas");
    Canvas& canvas = root.AddComponent<Canvas>();

    GameObject& hud = engine.CreateObject("hud", &root);
    RectTransform& rect = hud.AddComponent<RectTransform>();
    // Anchor and pivot are both the middle of the top edge, so the element's top edge lies on the
    // screen's top edge.
    rect.anchor = rect.pivot = {0.5f, 1.0f};
    rect.size = {540.0f, 200.0f};
    GameObject& score = engine.CreateObject("score", &hud);
    // Measured from the centre of the 200 high hud, which is 100 below the top, so the score sits
    // 100 - 12 = 88 below it.
    score.SetLocalPosition({0.0f, 12.0f, 0.0f});
    GameObject& middle = engine.CreateObject("middle", &root);
    middle.SetLocalPosition({0.0f, 100.0f, 0.0f});

    const float scale = canvas.Scale();
    const Vec2 onScreen = canvas.ScreenPointOf(score);
    // 100 below the top edge to the hud's centre, 12 up from there, in canvas units.
    EXPECT_NEAR(static_cast<float>(engine.screenHeight) - onScreen.y, 88.0f * scale, 0.01f);
    EXPECT_NEAR(onScreen.x, static_cast<float>(engine.screenWidth) * 0.5f, 0.01f);
    // This object has no RectTransform, so its distance is measured from the screen's centre and
    // does not change with the shape.
    EXPECT_NEAR(canvas.ScreenPointOf(middle).y,
                static_cast<float>(engine.screenHeight) * 0.5f + 100.0f * scale, 0.01f);

    // The inset is in screen pixels and is not scaled: on 1080x1920 the score ends up 88 * 2 + 40
    // = 216 below the top. No frame runs in between, so the new value must count at the next
    // query.
    canvas.safeTop = 40.0f;
    EXPECT_NEAR(static_cast<float>(engine.screenHeight) - canvas.ScreenPointOf(score).y,
                88.0f * scale + 40.0f, 0.01f)
        << "the safe area pushes it down by the inset";
}

// The design size, a taller screen, one of double density and a wider one. The middle two sizes
// differ in scale: 540x1170 keeps 1, 1080x1920 has 2.
INSTANTIATE_TEST_SUITE_P(Shapes, RectLayout,
                         ::testing::Values(Screen{540, 960}, Screen{540, 1170}, Screen{1080, 1920},
                                           Screen{900, 960}),
                         [](const ::testing::TestParamInfo<Screen>& p) {
                             // GoogleTest accepts just letters, digits and underscores in these
                             // names, hence the "x" between the numbers, as in "540x1170".
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

}  // namespace
}  // namespace qv
