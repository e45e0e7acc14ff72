// The first-game hint: shown on the very first game while the set waits, at a
// slot that takes it, until the first accepted drop; never again after that.
#include "ui/FirstGameHint.h"

#include "services/PlayerOptions.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {
namespace {

// Plays the real scene frame by frame and watches the hint's pointer object: whether it is active,
// which slot it aims at and where it stands. The accessors look the hint up afresh on each call,
// so they still work after a test boots the scene again with stored data. The hint gets a couple
// of frames after the first set before its pointer is checked.
class FirstGameHintTest : public CoreFixture {
protected:
    FirstGameHint& Hint() { return *engine().FindObjectOfType<FirstGameHint>(); }
    GameObject& Pointer() { return *Hint().pointer; }
};

TEST_F(FirstGameHintTest, TheFirstGameShowsTheDragUntilTheFirstAcceptedDrop) {
    Frames(5);
    EXPECT_FALSE(Pointer().ActiveSelf()) << "not on the main menu";
    PlayUntilFirstSet();
    EXPECT_EQ(Hint().SecondsUntilDue(), 0.0) << "an idle window must wake to show the hint";
    Frames(2);
    ASSERT_TRUE(Pointer().ActiveSelf());
    const int target = Hint().Target();
    ASSERT_GE(target, 0);
    EXPECT_TRUE(Game().AllowDrop(SlotObject(target)));

    // A slot that cannot take the set: the player has not made it yet.
    SetHolder({{BIG, 1}});
    // The target now holds the same size as the waiting ring, in another colour, so the drop is
    // refused on size and must not count as the first accepted one.
    PutRings(target, {{BIG, 2}});
    Drop(target);
    Frames(20);
    EXPECT_FALSE(Hint().Done());
    EXPECT_TRUE(Pointer().ActiveSelf());
    EXPECT_NE(Hint().Target(), target) << "the hint moves on to a slot that takes the set";

    Drop(Hint().Target());
    EXPECT_TRUE(Hint().Done());
    EXPECT_FALSE(Pointer().ActiveSelf());
    EXPECT_EQ(session->Store().GetInt(PlayerOptions::FIRST_GAME_HINT_KEY, 0), 1);
    WaitForSet();
    Frames(30);
    EXPECT_FALSE(Pointer().ActiveSelf()) << "never again in this game";
}

TEST_F(FirstGameHintTest, APlayerWhoHasDroppedOnceNeverSeesItAgain) {
    BootWithStored([](KeyValueStore& store) { store.SetInt("FirstGameHintDone", 1); });
    PlayUntilFirstSet();
    // Checked after each frame, because a pointer shown only for part of its cycle could be missed
    // by one look at the end.
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_FALSE(Pointer().ActiveSelf()) << "frame " << i;
    }
}

TEST_F(FirstGameHintTest, TheHintGlidesFromTheHolderOrStandsStillWithReducedMotion) {
    PlayUntilFirstSet();
    Frames(2);
    const Vec2 from = Game().FirstRandomPointPosition();
    const Vec2 to = SlotObject(Hint().Target()).Position().XY();
    // The start values lie outside any real distance, so the first visible frame replaces both.
    // Were the pointer never shown, nearest would stay at 1e9 and the check below would fail.
    float nearest = 1e9f;
    float farthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        if (!Pointer().ActiveSelf()) continue;
        const float d = PlanarDistance(Pointer().Position().XY(), to);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
    }
    EXPECT_LT(nearest, 0.3f) << "the glide reaches the slot";
    EXPECT_GT(farthest, PlanarDistance(from, to) - 0.3f) << "the glide starts at the holder";

    PlayerOptions::Of(engine()).SetReduceMotion(true);
    Frames(1);
    const Vec2 still = Pointer().Position().XY();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        ASSERT_EQ(Pointer().Position().XY(), still);
    }
    EXPECT_NEAR(PlanarDistance(still, from), PlanarDistance(still, to), 1e-3f) << "halfway";
}

}  // namespace
}  // namespace qv::testing
