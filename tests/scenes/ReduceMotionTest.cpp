// Reduced motion: a combo clear with the camera still, short bursts and a
// steady banner, while the turn runs to the same frame and draws the same
// next set as with the motion on.
#include <algorithm>
#include <string>

#include "platform/render/ParticleBurst.h"
#include "services/PlayerOptions.h"
#include "tests/scenes/BoardFixture.h"

namespace qv::testing {
namespace {

struct Seen {
    int comboAfterDrop = 0;
    bool cameraMoved = false;
    bool bannerResized = false;
    int bannerFrames = 0;
    float longestParticle = 0.0f;
    int nextSetFrame = -1;
    std::string nextSet;
};

class ReduceMotionTest : public BoardFixture {
protected:
    // Slot 4 completes the middle row in colour 1 and the middle column in colour 2 at
    // once: a combo of 2, which shakes the camera and shows the banner.
    Seen PlayComboClear(bool reduced) {
        Options options;
        options.seed = 5;
        Boot(options);
        PlayUntilFirstSet();
        PlayerOptions::Of(engine()).SetReduceMotion(reduced);
        Arrange({{3, {{BIG, 1}}}, {5, {{BIG, 1}}}, {1, {{NORMAL, 2}}}, {7, {{NORMAL, 2}}}},
                {{BIG, 1}, {NORMAL, 2}});
        Seen seen;
        Drop(4);
        const Vec3 rest = Shaker().originalPos;
        for (int frame = 1; frame <= 240 && seen.nextSetFrame < 0; ++frame) {
            Frames(1);
            seen.comboAfterDrop = std::max(seen.comboAfterDrop, Game().combo);
            seen.cameraMoved = seen.cameraMoved || CameraObject().LocalPosition() != rest;
            if (Banner().ActiveSelf()) {
                ++seen.bannerFrames;
                seen.bannerResized = seen.bannerResized || Banner().LocalScale().x != 1.0f;
            }
            for (const ParticleBurst* burst : engine().FindObjectsOfType<ParticleBurst>()) {
                for (const auto& particle : burst->Particles())
                    seen.longestParticle = std::max(seen.longestParticle, particle.life);
            }
            if (Game().finishMoveRing && HolderRings() > 0) {
                seen.nextSetFrame = frame;
                for (const GameObject* ring : Game().randomPoint->Children()) {
                    const auto* record = ring->GetComponent<RingController>();
                    seen.nextSet += std::to_string(static_cast<int>(record->ringType)) + ":" +
                                    std::to_string(record->colorIndex) + " ";
                }
            }
        }
        return seen;
    }
};

TEST_F(ReduceMotionTest, TheCameraStaysStillTheBurstsAreShortAndTheTurnIsUnchanged) {
    const Seen moving = PlayComboClear(false);
    const Seen still = PlayComboClear(true);
    ASSERT_EQ(moving.comboAfterDrop, 2);
    ASSERT_EQ(still.comboAfterDrop, 2);

    EXPECT_TRUE(moving.cameraMoved) << "the usual clear shakes the camera";
    EXPECT_FALSE(still.cameraMoved);
    EXPECT_TRUE(moving.bannerResized) << "the usual banner pops in";
    EXPECT_FALSE(still.bannerResized);
    EXPECT_EQ(still.bannerFrames, moving.bannerFrames) << "the banner shows as long";
    EXPECT_GT(still.longestParticle, 0.0f);
    EXPECT_LT(still.longestParticle, moving.longestParticle * 0.5f);

    ASSERT_GT(moving.nextSetFrame, 0);
    EXPECT_EQ(still.nextSetFrame, moving.nextSetFrame) << "the turn took another time";
    EXPECT_EQ(still.nextSet, moving.nextSet) << "the random sets went another way";
}

}  // namespace
}  // namespace qv::testing
