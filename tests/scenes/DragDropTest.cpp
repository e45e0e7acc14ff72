// Dragging the holder and dropping the waiting set: where a drag may start,
// which slot receives the set and when, what a drop starts, pausing, and the
// turn handshake that makes the next set.
#include <cmath>
#include <string>
#include <vector>

#include "ads/InterstitialAdsManager.h"
#include "core/AdsEvent.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {

namespace {

using Sizes = CoreFixture::SlotSizes;

// Drives drags by pointer input and follows a set from the press, through the choice of a slot, to
// the making of the next set. When the rings land, finishDrop goes up; the board takes it in the
// next frame and raises finishCheckAfterDestroy when it is done. The holder's return home raises a
// flag of its own, and the next set is made, and both flags taken down, only when both are up.
// Tests that count sets put generations back to zero before the part they measure.
class DragDropTest : public CoreFixture {
protected:
    // The counter is joined after the first set has been played in, so generations counts only
    // what comes after the set-up.
    void SetUp() override {
        CoreFixture::SetUp();
        PlayUntilFirstSet();
        banner_ = AdsEvent::ShowBannerAd.Join([this] { ++generations; });
    }

    /// Counts the decisions asked of the interstitial manager from now on.
    InterstitialAdsManager& InstallInterstitials() { return *InterstitialAdsManager::Instance(); }
    /// A point far from home and from every slot.
    static constexpr Vec2 AWAY{2.2f, -4.6f};

    /// Every generation raises the banner request once (nothing else does during play).
    int generations = 0;

private:
    Connection banner_;
};

// --- where a drag starts ------------------------------------------------------

TEST_F(DragDropTest, ADragStartsOnlyWithinOneUnitOfHome) {
    const Vec2 home = Game().FirstRandomPointPosition();
    const float oneAbove = home.y + 1.0f;
    struct Case {
        const char* name;
        float pointY;
        bool drags;
    };
    // The limit itself is outside: at 1.0 unit no drag starts, while the next smaller float, one
    // step towards home, does start one.
    const Case cases[] = {{"exactly one unit", oneAbove, false},
                          {"just under one unit", std::nextafter(oneAbove, home.y), true},
                          {"half a unit", home.y + 0.5f, true},
                          {"one and a half units", home.y + 1.5f, false}};
    const Vec2 centre{static_cast<float>(engine().screenWidth) / 2.0f,
                      static_cast<float>(engine().screenHeight) / 2.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the camera over the point, the screen centre maps onto it exactly.
        MainCamera().Object().SetPosition({home.x, c.pointY, -10.0f});
        // The comparison is exact on purpose. An error of a single float step would make the first
        // two cases the same.
        ASSERT_EQ(WorldOf(centre), (Vec2{home.x, c.pointY}));
        PressScreen(centre);
        EXPECT_EQ(Game().AllowDrag(), c.drags);
        ReleaseScreen(centre);
        EXPECT_FALSE(Game().AllowDrag());
        // Gives the holder time to be back home before the next case presses.
        Frames(10);
    }
}

TEST_F(DragDropTest, ThePressIsMeasuredFromHomeNotFromTheHolder) {
    GameObject& holder = *Game().randomPoint;
    // The holder is moved away from home so that the two places differ: a press on the holder
    // itself must do nothing, and a press on the empty home must start the drag.
    holder.SetPosition({1.0f, 1.0f, 0.0f});
    PressAt({1.0f, 1.0f});
    EXPECT_FALSE(Game().AllowDrag());
    ReleaseAt({1.0f, 1.0f});

    holder.SetPosition({1.0f, 1.0f, 0.0f});
    PressAt(Game().FirstRandomPointPosition());
    EXPECT_TRUE(Game().AllowDrag());
}

TEST_F(DragDropTest, TheDraggedHolderRidesAboveThePointerInFrontOfTheCamera) {
    PressAt(Game().FirstRandomPointPosition());
    const Vec2 screen = ScreenOf({-2.0f, -1.0f});
    MoveScreen(screen);
    // The pointer is converted at a depth of 1, which is also where the holder's z comes from:
    // with the camera at z -10, the holder rides at -9.
    const Vec3 pointer = MainCamera().ScreenToWorldPoint({screen.x, screen.y, 1.0f});
    const Vec3 at = Game().randomPoint->Position();
    EXPECT_FLOAT_EQ(at.x, pointer.x);
    EXPECT_FLOAT_EQ(at.y, pointer.y + 0.3f);
    EXPECT_FLOAT_EQ(at.z, MainCamera().Object().Position().z + 1.0f);
}

// --- which slot receives the set ----------------------------------------------

TEST_F(DragDropTest, AReleaseExactlyOneUnitFromTheSlotIsRejected) {
    // The point goes to the screen and back again, so p is the world point the game itself will
    // read. The slot is then placed relative to p, and rounding in the conversion cannot shift the
    // distance under test.
    const Vec2 screen = ScreenOf({-2.5f, -3.5f});
    const Vec2 p = WorldOf(screen);
    for (bool exactlyOne : {true, false}) {
        SCOPED_TRACE(exactlyOne ? "exactly one unit" : "just under one unit");
        SetHolder({{BIG, 1}});
        ASSERT_EQ(HolderChildren().size(), 1u);
        // Holds on to the ring itself, because its parent changes when the drop is accepted.
        const Ref<GameObject> ring(*HolderChildren().front());
        // -1 is no slot, so a value that is still -1 after the release shows that nothing was
        // dropped.
        Board().dotIndex = -1;
        Vec2 slot{p.x + 1.0f, p.y};
        if (!exactlyOne) slot.x = std::nextafter(slot.x, p.x);
        MoveSlot(4, slot);
        // Makes sure the float arithmetic gave the distance that the case is about: exactly 1.0 in
        // the first round and not 1.0 in the second.
        ASSERT_EQ(PlanarDistance(p, slot) == 1.0f, exactlyOne);
        ASSERT_LE(PlanarDistance(p, slot), 1.0f);
        // Slot 4 must be the nearest one. Otherwise the release could be judged against another
        // slot, and a rejection would say nothing about the limit.
        ASSERT_EQ(Game().TheNearestDot(p), &SlotObject(4));
        const int soundsBefore = SoundCount("dropRing");

        DragFromHomeAndReleaseScreen(screen);
        if (exactlyOne) {
            EXPECT_EQ(SoundCount("dropRing"), soundsBefore);
            EXPECT_EQ(Board().dotIndex, -1);
            EXPECT_EQ(ring->Parent(), Game().randomPoint.Get());
        } else {
            ASSERT_EQ(SoundCount("dropRing"), soundsBefore + 1);
            EXPECT_FLOAT_EQ(PlaysOf("dropRing").back().volume, 1.0f);
            EXPECT_EQ(Board().dotIndex, 4);
            EXPECT_EQ(ring->Parent(), &SlotObject(4));
            WaitForSet();
        }
        Frames(10);
    }
}

TEST_F(DragDropTest, TheNearestSlotAndTiesGoToTheLowerIndex) {
    // Slots on an exact grid two units apart, in board order (0 1 2 / 5 4 3 / 6 7 8).
    const Vec2 grid[9] = {{-2, 2}, {0, 2},   {2, 2},  {2, 0}, {0, 0},
                          {-2, 0}, {-2, -2}, {0, -2}, {2, -2}};
    // Whole-number positions make the tied distances exactly equal in floats, so the index alone
    // decides.
    for (int i = 0; i < 9; ++i)
        MoveSlot(i, grid[i]);
    struct Case {
        Vec2 point;
        int nearest;
    };
    // (5, 5) is more than four units from slot 2 and still gets it: the search has no reach limit,
    // which the release checks separately. The middle row is numbered from right to left, so the
    // tie at (1, 0) goes to slot 3 on the right and not to slot 4 on the left. At (1, 1), slots 1
    // to 4 are all at the square root of 2, and slot 1 wins.
    const Case cases[] = {
        {{0.0f, 0.0f}, 4},   {{5.0f, 5.0f}, 2}, {{-1.9f, -1.8f}, 6}, {{-1.0f, 2.0f}, 0},  // 0 and 1
        {{1.0f, 0.0f}, 3},                                                                // 3 and 4
        {{1.0f, 1.0f}, 1},    // 1, 2, 3 and 4
        {{-1.0f, -1.0f}, 4},  // 4, 5, 6 and 7
        {{1.0f, -1.0f}, 3},   // 3, 4, 7 and 8
        {{-1.0f, 1.0f}, 0},   // 0, 1, 4 and 5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Game().TheNearestDot(c.point), &SlotObject(c.nearest))
            << "point (" << c.point.x << ", " << c.point.y << ")";
    }
}

TEST_F(DragDropTest, TwoSlotsAtTheSameSpotGiveTheSetToTheLowerIndex) {
    MoveSlot(5, SlotObject(3).Position().XY());
    SetHolder({{NORMAL, 2}});
    // The drop aims at slot 5, but slot 3 now lies at the same spot and is found first.
    Drop(5);
    EXPECT_EQ(Board().dotIndex, 3);
    EXPECT_EQ(SlotObject(3).ChildCount(), 1u);
    EXPECT_EQ(SlotObject(5).ChildCount(), 0u);
}

// The text in accepted has one character per set, in the order of the sets array, and '1' means
// the drop is allowed. For a slot that holds only a big ring it is "0110011": N, S, N+S and the
// empty holder pass, and every set with a B fails.
struct AllowCase {
    std::string name;
    Sizes slot;
    // Accepted or not, for the sets B, N, S, B+N, B+S, N+S and an empty holder.
    std::string accepted;
};
void PrintTo(const AllowCase& c, std::ostream* os) {
    *os << c.name;
}

// TestWithParam brings in ::testing::Test itself, which DragDropTest already has as a base, so
// only the parameter interface is added.
class AllowDropTest : public DragDropTest, public ::testing::WithParamInterface<AllowCase> {};

TEST_P(AllowDropTest, ASetDropsWhereNoneOfItsSizesIsTaken) {
    const AllowCase& c = GetParam();
    const RingList sets[7] = {{{BIG, 0}},
                              {{NORMAL, 0}},
                              {{SMALL, 0}},
                              {{BIG, 0}, {NORMAL, 1}},
                              {{BIG, 0}, {SMALL, 1}},
                              {{NORMAL, 0}, {SMALL, 1}},
                              {}};
    const char* names[7] = {"B", "N", "S", "B+N", "B+S", "N+S", "empty holder"};
    // Only the flags are set and no rings are put in, so the answers follow from the flags and the
    // holder's rings.
    SetSizes(4, c.slot);
    for (int i = 0; i < 7; ++i) {
        SetHolder(sets[i]);
        EXPECT_EQ(Game().AllowDrop(SlotObject(4)), c.accepted[static_cast<std::size_t>(i)] == '1')
            << names[i];
    }
}

// A full slot refuses even the empty holder, which the other three slots accept: its last
// character is '0' where theirs is '1'.
INSTANTIATE_TEST_SUITE_P(Slots, AllowDropTest,
                         // Every size against every set is the model's table; these follow the
                         // slot's flags and the holder's rings through to the answer.
                         ::testing::Values(AllowCase{"Empty", {false, false, false}, "1111111"},
                                           AllowCase{"BigOnly", {true, false, false}, "0110011"},
                                           AllowCase{
                                               "NormalAndSmall", {false, true, true}, "1000001"},
                                           AllowCase{"Full", {true, true, true}, "0000000"}),
                         [](const auto& p) { return p.param.name; });

TEST_F(DragDropTest, BigAndSmallFillASlotWithANormalRingButNotOneWithASmallRing) {
    PutRings(4, {{NORMAL, 0}});
    PutRings(5, {{SMALL, 0}});
    SetHolder({{BIG, 1}, {SMALL, 2}});
    // One taken size is enough to refuse the whole set: the big ring would fit in slot 5, but the
    // small one would not, and both stay on the holder.
    Drop(5);
    EXPECT_EQ(SoundCount("dropRing"), 0);
    Frames(10);
    EXPECT_EQ(HolderChildren().size(), 2u);

    Drop(4);
    EXPECT_EQ(SoundCount("dropRing"), 1);
    WaitForSet();
    // The three rings have colours 0, 1 and 2, so the full slot is no match and its rings stay
    // there to be counted.
    EXPECT_TRUE(Dot(4).isFullRing);
    EXPECT_EQ(SlotObject(4).ChildCount(), 3u);
}

// --- what a release starts ------------------------------------------------------

TEST_F(DragDropTest, EachArrivingRingRaisesTheDropAndAsksForAnInterstitial) {
    struct Case {
        const char* name;
        RingList set;
        bool takeFirstAway;  // the first ring is removed on its way
        int checks;
    };
    // The last number counts the rings that arrive, not the rings dropped: a set of two that loses
    // one on the way asks only once.
    const Case cases[] = {{"one ring", {{BIG, 1}}, false, 1},
                          {"two rings", {{BIG, 1}, {SMALL, 2}}, false, 2},
                          {"two rings, one lost", {{BIG, 1}, {SMALL, 2}}, true, 1}};
    InterstitialAdsManager& ads = InstallInterstitials();
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count runs on over all the cases, so each one measures from its own start.
        const int before = ads.ChecksRequested();
        SetHolder(c.set);
        const std::vector<GameObject*> rings = HolderChildren();
        ASSERT_EQ(rings.size(), c.set.size());
        Drop(slot);
        // The ring is removed after the release, while it is moving, so the drop has to finish
        // with the ring that is left.
        if (c.takeFirstAway) engine().Remove(*rings.front());
        int frames = 0;
        // No request may come while the rings are still on their way. The limit of 30 frames ends
        // the loop if none ever lands, and the check after it then fails.
        while (!Game().finishDrop && frames < 30) {
            EXPECT_EQ(ads.ChecksRequested(), before);
            Frames(1);
            ++frames;
        }
        EXPECT_TRUE(Game().finishDrop);
        // A tenth of a second after the release, in the slot's centre.
        EXPECT_GE(frames, 5);
        // A tenth of a second is 6 frames of 1/60 s, with one frame allowed either way.
        EXPECT_LE(frames, 7);
        for (GameObject* ring : SlotObject(slot).Children()) {
            EXPECT_NEAR(ring->Position().x, SlotObject(slot).Position().x, 1e-4f);
            EXPECT_NEAR(ring->Position().y, SlotObject(slot).Position().y, 1e-4f);
        }
        EXPECT_EQ(ads.ChecksRequested(), before + c.checks);
        // The board evaluation takes the flag in its next frame.
        Frames(1);
        EXPECT_FALSE(Game().finishDrop);
        WaitForSet();
        // The cases use slots 0, 2 and 4, so each set lands in an empty slot and the three slots
        // never form a line.
        slot += 2;
    }
}

TEST_F(DragDropTest, ReleasingAnEmptyHolderIsNoDropAndStartsNoTurn) {
    InterstitialAdsManager& ads = InstallInterstitials();
    Board().dotIndex = -1;
    // During a discard the holder is empty.
    Game().ChangeRing();
    ASSERT_TRUE(HolderChildren().empty());
    // The discard's own set has not been made yet at this point, so it is the one that counts as 1
    // below.
    generations = 0;
    Drop(3);
    EXPECT_EQ(SoundCount("dropRing"), 0);
    EXPECT_EQ(Board().dotIndex, -1);
    // Looks at the flags before every frame for two seconds, because finishDrop is up for only one
    // frame and a single look at the end would miss it.
    for (int i = 0; i < 120; ++i) {
        EXPECT_FALSE(Game().finishDrop);
        EXPECT_FALSE(Board().finishCheckAfterDestroy);
        Frames(1);
    }
    // The only set made is the discard's own.
    EXPECT_EQ(generations, 1);
    EXPECT_EQ(ads.ChecksRequested(), 0);
    EXPECT_EQ(SlotObject(3).ChildCount(), 0u);
    EXPECT_FALSE(HolderChildren().empty());
}

TEST_F(DragDropTest, ASecondDragBeforeTheBoardHasLookedLeavesTheDroppedSlotToBeEvaluated) {
    // The second drag is released while the first set is still landing: the
    // board must still evaluate slot 2, where the row was completed.
    PutRings(0, {{BIG, 0}});
    PutRings(1, {{BIG, 0}});
    SetHolder({{BIG, 0}});
    // Completes the top row, slots 0, 1 and 2, with big rings of colour 0. The ring still needs
    // about six frames to land.
    Drop(2);
    // The holder is empty now, so this release must leave dotIndex alone. If it became 5, the
    // board would evaluate slot 5 and the finished row would stay.
    Drop(5);
    Frames(60);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 3);
    for (int slot : {0, 1, 2, 5}) {
        EXPECT_TRUE(Dot(slot).isEmptyRing) << "slot " << slot;
    }
    EXPECT_EQ(Board().dotIndex, 2);
}

TEST_F(DragDropTest, AHolderGrabbedBeforeItsSetArrivesStaysHomeAndTheSetRestsInIt) {
    // A player who grabs the holder as soon as the last set has gone: right
    // after a drop, or right after play before the first set.
    for (const bool afterPlay : {false, true}) {
        SCOPED_TRACE(afterPlay ? "after play" : "after a drop");
        if (afterPlay) {
            // The fixture has already played in its first set, so the wait before a first set
            // needs a fresh boot.
            Boot();
            Screens().HandlePlayButtonOnPause();
            Frames(1);
        } else {
            SetHolder({{BIG, 1}});
            Drop(4);
        }
        ASSERT_TRUE(HolderChildren().empty());
        const Vec2 home = Game().FirstRandomPointPosition();
        PressAt(home);
        EXPECT_FALSE(Game().AllowDrag());
        // Held and moving while the next set slides in.
        for (int i = 0; i < 90; ++i)
            MoveToWorld(
                {home.x + 0.02f * static_cast<float>(i), home.y + 0.05f * static_cast<float>(i)});
        // By now the pointer has been held for 90 frames and has gone 1.78 units right and 4.45
        // up. A holder that followed it would have pulled the arriving set away from home.
        ReleaseAt(AWAY);
        Frames(30);
        ASSERT_FALSE(HolderChildren().empty());
        EXPECT_NEAR(Game().randomPoint->Position().x, home.x, 1e-4f);
        EXPECT_NEAR(Game().randomPoint->Position().y, home.y, 1e-4f);
        for (const GameObject* ring : HolderChildren()) {
            EXPECT_NEAR(ring->Position().x, home.x, 1e-4f);
            EXPECT_NEAR(ring->Position().y, home.y, 1e-4f);
            EXPECT_EQ(ring->Position().z, 0.0f);
        }
    }
}

TEST_F(DragDropTest, AfterGameOverTheEmptyHolderNeitherDragsNorDrops) {
    // Leaves a single gap, the small ring of slot 8. The ring dropped next has the colour the
    // table gives for it, 1, so the board fills up without a match and the game ends.
    FillBoard(8, {SMALL});
    SetHolder({{SMALL, BoardWithoutMatches()[8][2].second}});
    Drop(8);
    ASSERT_TRUE(RunUntil([&] { return Game().gameOver; }));
    ASSERT_TRUE(HolderChildren().empty());
    // Taken after the last accepted drop, whose own sound is therefore not counted against the
    // loop below.
    const int sounds = SoundCount("dropRing");
    const Vec2 home = Game().FirstRandomPointPosition();
    for (int slot = 0; slot < 9; ++slot) {
        PressAt(home);
        EXPECT_FALSE(Game().AllowDrag());
        MoveToWorld(SlotObject(slot).Position().XY());
        EXPECT_NEAR(Game().randomPoint->Position().y, home.y, 1e-4f);
        ReleaseAt(SlotObject(slot).Position().XY());
        EXPECT_EQ(SoundCount("dropRing"), sounds) << "slot " << slot;
    }
}

TEST_F(DragDropTest, APressAndAReleaseInOneFrameAreADragReleasedAtOnce) {
    const Vec2 home = Game().FirstRandomPointPosition();
    // Slot 7 is put one unit above home, and the pointer goes halfway between them. At 0.5 from
    // each, it is close enough both to start the drag and to drop.
    MoveSlot(7, {home.x, home.y + 1.0f});
    SetHolder({{BIG, 1}});
    const Vec2 screen = ScreenOf({home.x, home.y + 0.5f});
    input.Press(screen);
    // Both events are queued before the frame runs, so one frame has to handle the press and the
    // release in that order.
    input.Release(screen);
    Frames(1);
    EXPECT_FALSE(Game().AllowDrag());
    EXPECT_EQ(SoundCount("dropRing"), 1);
    EXPECT_EQ(Board().dotIndex, 7);
    EXPECT_EQ(SlotObject(7).ChildCount(), 1u);
}

struct RejectCase {
    const char* name;
    bool overAFullSize;  // over a slot that holds the size, else away from every slot
};
void PrintTo(const RejectCase& c, std::ostream* os) {
    *os << c.name;
}

class RejectedDropTest : public DragDropTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectedDropTest, TheSameSetGoesHomeAndWaits) {
    PutRings(4, {{BIG, 1}});
    SetHolder({{BIG, 0}});
    ASSERT_EQ(HolderChildren().size(), 1u);
    // Kept to show at the end that the same ring is waiting, not a new one of the same kind.
    const Ref<GameObject> ring(*HolderChildren().front());
    generations = 0;
    const Vec2 target = GetParam().overAFullSize ? SlotObject(4).Position().XY() : AWAY;
    DragFromHomeAndReleaseScreen(ScreenOf(target));
    EXPECT_EQ(SoundCount("dropRing"), 0);
    Frames(6);
    EXPECT_NEAR(Game().randomPoint->Position().x, Game().FirstRandomPointPosition().x, 1e-4f);
    EXPECT_NEAR(Game().randomPoint->Position().y, Game().FirstRandomPointPosition().y, 1e-4f);
    EXPECT_EQ(Game().randomPoint->Position().z, 0.0f);
    // The holder's flag goes up even after a rejected drop. The board's flag stays down, so no new
    // set is made in the two seconds that follow.
    EXPECT_TRUE(Game().FinishMoveRandomPointBack());
    Frames(120);
    EXPECT_EQ(generations, 0);
    ASSERT_EQ(HolderChildren().size(), 1u);
    EXPECT_EQ(HolderChildren().front(), ring.Get());
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
}

INSTANTIATE_TEST_SUITE_P(Releases, RejectedDropTest,
                         ::testing::Values(RejectCase{"OverASlotWithoutRoom", true},
                                           RejectCase{"AwayFromEverySlot", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- pausing and the turn handshake ---------------------------------------------

TEST_F(DragDropTest, WhilePausedNoDragStarts) {
    // The pause is set before the press, so the whole drag falls inside it.
    Game().isPaused = true;
    Drop(4);
    EXPECT_FALSE(Game().AllowDrag());
    EXPECT_EQ(SoundCount("dropRing"), 0);
    EXPECT_EQ(SlotObject(4).ChildCount(), 0u);
    EXPECT_NEAR(Game().randomPoint->Position().y, Game().FirstRandomPointPosition().y, 1e-4f);
}

TEST_F(DragDropTest, AReleasedDropCompletesDuringAPauseAndTheNextSetWaitsForItsEnd) {
    PutRings(0, {{BIG, 1}});
    PutRings(2, {{BIG, 1}});
    SetHolder({{BIG, 1}});
    generations = 0;
    PressAt(Game().FirstRandomPointPosition());
    MoveToWorld(SlotObject(1).Position().XY());
    ReleaseAt(SlotObject(1).Position().XY());
    // The pause begins after the release, when the ring is already on its way. What the drop has
    // started must still run to its end.
    Game().isPaused = true;

    // The ring lands, the row clears and the board hands the turn back, paused.
    ASSERT_TRUE(RunUntil([&] { return Board().finishCheckAfterDestroy; }, 120));
    EXPECT_EQ(ScoreManager::Instance()->Score(), 3);
    EXPECT_TRUE(Dot(1).isEmptyRing);
    Frames(120);
    EXPECT_EQ(generations, 0);
    EXPECT_TRUE(LooseRings().empty());
    // The flag has to stay up through the pause. If it were taken down without a new set being
    // made, the game would have no set to go on with.
    EXPECT_TRUE(Board().finishCheckAfterDestroy);

    Game().isPaused = false;
    // One frame is enough, because both halves of the handshake were finished during the pause.
    Frames(1);
    EXPECT_EQ(generations, 1);
    EXPECT_FALSE(LooseRings().empty());
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
}

TEST_F(DragDropTest, TheNextSetWaitsForTheBoardAfterTheHolderIsHome) {
    // A first turn takes down the holder flag that is up from the start.
    SetHolder({{BIG, 1}});
    Drop(0);
    WaitForSet();
    // If the flag were still up from the start, the wait for it below would end at once and prove
    // nothing about the holder's return.
    ASSERT_FALSE(Game().FinishMoveRandomPointBack());

    // Hidden by hand, so that finding it active later shows that the handshake switched it on.
    Screens().btnChangeRing->SetActive(false);
    SetHolder({{BIG, 2}});
    generations = 0;
    Drop(1);
    // The holder gets home before the board is done, so here the set is held back by the board's
    // flag alone.
    ASSERT_TRUE(RunUntil([&] { return Game().FinishMoveRandomPointBack(); }, 30));
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    EXPECT_EQ(generations, 0);
    ASSERT_TRUE(RunUntil([&] { return generations > 0; }, 60));
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    EXPECT_FALSE(Game().FinishMoveRandomPointBack());
    // The handshake also refreshes the change-ring offer.
    EXPECT_TRUE(Screens().btnChangeRing->ActiveSelf());
    // Two more seconds show that both flags were used up: if either pair of them came up again, a
    // second set would follow.
    Frames(120);
    EXPECT_EQ(generations, 1);
}

TEST_F(DragDropTest, TheNextSetWaitsForTheHolderAfterTheBoardIsDone) {
    SetHolder({{BIG, 1}});
    Drop(0);
    WaitForSet();
    // Both flags are down after a turn; the board's comes up first this time.
    generations = 0;
    // Set by hand with no drop under way, which leaves only the holder's flag missing. A second of
    // frames must then neither make a set nor take this flag down.
    Board().finishCheckAfterDestroy = true;
    Frames(60);
    EXPECT_EQ(generations, 0);
    EXPECT_TRUE(Board().finishCheckAfterDestroy);

    // A rejected drag is enough to supply the missing half: the holder goes home, its flag goes
    // up, and the set that was held back is made.
    DragFromHomeAndReleaseScreen(ScreenOf(AWAY));
    ASSERT_TRUE(RunUntil([&] { return generations > 0; }, 30));
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    EXPECT_FALSE(Game().FinishMoveRandomPointBack());
    Frames(120);
    EXPECT_EQ(generations, 1);
}

}  // namespace

}  // namespace qv::testing
