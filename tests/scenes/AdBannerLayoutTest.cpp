// The banner strip at the foot of the screen never covers a control: once it
// shows, the bottom buttons have moved up and the holder sits clear of it.
#include <gtest/gtest.h>

#include <memory>

#include "ads/AdOverlay.h"
#include "app/GameSession.h"
#include "assets/Art.h"
#include "core/GameManager.h"
#include "platform/adnetworks/AdNetworks.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "ui/UIManager.h"

namespace qv {
namespace {

// Boots the game at several screen sizes, starts play, lets a banner load and show, and then
// compares two bottom edges with the top edge of the strip. The edges start out in canvas units or
// world units, so each is turned into screen pixels, where y grows upwards, before it is compared.
// The order matters: the banner must be visible before anything is measured.
struct Shape {
    int width;
    int height;
};

class BannerLayout : public ::testing::TestWithParam<Shape> {};

TEST_P(BannerLayout, TheStripLeavesTheChangeButtonAndTheHolderUncovered) {
    // The flag is static, so a case run earlier in the same program could have left it changed.
    UIManager::firstLoad = true;
    Options options;
    options.width = GetParam().width;
    options.height = GetParam().height;
    GameSession session(options, true);
    session.Boot();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            session.Frame(1.0f / 60.0f);
    };
    frames(1);
    UIManager& screens = *session.engine.FindObjectOfType<UIManager>();
    screens.HandlePlayButtonOnPause();
    frames(90);
    // The banner has loaded; the next set's banner request shows it.
    session.Game()->GenerateRings();
    frames(40);
    ASSERT_TRUE(session.Ads().simulator->BannerVisible());

    const AdOverlay& overlay = *session.engine.FindObjectOfType<AdOverlay>();
    const Canvas& adCanvas = *overlay.GetComponent<Canvas>();
    // The strip's point is its middle, so half its height, scaled from canvas units to pixels,
    // leads up to its top edge.
    const float stripTop = adCanvas.ScreenPointOf(*overlay.banner).y +
                           AdOverlay::BANNER_HEIGHT * 0.5f * adCanvas.Scale();

    const Button& change = *screens.btnChangeRing->GetComponent<Button>();
    const Canvas& canvas = *Canvas::Of(change.Object());
    const float buttonBottom =
        canvas.ScreenPointOf(change.Object()).y - change.size.y * 0.5f * canvas.Scale();
    EXPECT_GT(buttonBottom, stripTop) << "the change-ring button stands above the strip";

    const Camera& camera = *session.engine.MainCamera();
    const Vec2 home = session.Game()->FirstRandomPointPosition();
    // Half the diameter is in world units, so it is taken off before the projection to pixels, not
    // after.
    const float ringBottom =
        camera.WorldToScreenPoint({home.x, home.y - ART_RING_BIG_DIAMETER * 0.5f, 0.0f}).y;
    EXPECT_GE(ringBottom, stripTop) << "a big ring on the holder stays clear of the strip";
}

// 540x960 and 1080x1920 are one 9:16 shape at two resolutions; 720x1600 is the taller 9:20.
INSTANTIATE_TEST_SUITE_P(Screens, BannerLayout,
                         ::testing::Values(Shape{540, 960}, Shape{720, 1600}, Shape{1080, 1920}),
                         [](const auto& p) {
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

}  // namespace
}  // namespace qv
