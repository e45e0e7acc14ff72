// The clearing sequence on the real scene: its timeline frame by frame, the
// score and coins it awards, its effects and the board it leaves behind.
#include "platform/ui/Canvas.h"
#include "tests/scenes/BoardFixture.h"

namespace qv::testing {
namespace {

// Two big rings of colour 1 in slots 0 and 1. A big ring of colour 1 dropped on slot 2 completes
// the row and clears three rings.
const std::vector<SlotSetup> TOP_ROW_BUT_ONE = {{0, {{BIG, 1}}}, {1, {{BIG, 1}}}};

using Clearing = BoardFixture;

// Steps through one clearing in order: arrival, evaluation one frame later, award one frame after
// that, the clip, the hand-back, and the next set one frame later. The frame counts are part of
// what is checked, so a step moved by one frame fails here.
TEST_F(Clearing, AMatchIsAwardedInTheNextFrameAndHandedBackAfterTheClearingClip) {
    Arrange(TOP_ROW_BUT_ONE, {{BIG, 1}});
    ASSERT_TRUE(DropUntilArrival(2));
    // The last ring has arrived; nothing is evaluated in its own frame.
    EXPECT_EQ(Game().combo, 0);
    EXPECT_TRUE(Board().ListDestroyRing().empty());

    Frames(1);  // evaluation, and the clearing collects
    EXPECT_FALSE(Game().finishDrop);
    EXPECT_EQ(Game().combo, 1);
    EXPECT_EQ(Board().ListDestroyRing().size(), 3u);
    EXPECT_EQ(Board().ListLine().size(), 1u);
    // Collecting and paying are separate steps: the rings and the line are already listed, but
    // score, sound and effects wait for the next frame.
    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(LineDestroyPlays(), 0);
    EXPECT_TRUE(ObjectsNamed("Line").empty());
    EXPECT_TRUE(ObjectsNamed("RingExplode").empty());

    Frames(1);  // award
    EXPECT_EQ(Score(), 3);
    EXPECT_EQ(LineDestroyPlays(), 1);
    EXPECT_TRUE(Board().ListLine().empty());
    EXPECT_EQ(ObjectsNamed("Line").size(), 1u);
    EXPECT_EQ(ObjectsNamed("RingExplode").size(), 3u);
    // The collected rings stay in their slots after the award, because the scaling clip plays on
    // the rings themselves.
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_EQ(RingsIn(slot).size(), 1u) << "slot " << slot;
        EXPECT_TRUE(RingsIn(slot)[0]->Object().GetComponent<Animator>()->Enabled());
    }

    const int clipFrames = FramesOf(Board().bigRingScale);
    // With a clip of one frame the loop below would check nothing.
    ASSERT_GT(clipFrames, 1);
    // Covers the frames 1 to clipFrames - 1 after the award. The single frame after the loop is
    // number clipFrames, in which the rings have to go.
    for (int i = 1; i < clipFrames; ++i) {
        Frames(1);
        ASSERT_FALSE(Board().finishCheckAfterDestroy) << i << " frames after the award";
        ASSERT_EQ(RingsIn(0).size(), 1u) << i << " frames after the award";
        ASSERT_EQ(ObjectsNamed("Line").size(), 1u) << i << " frames after the award";
    }

    Frames(1);  // the clip has run: rings and marker are gone before the slots are refreshed
    EXPECT_TRUE(Board().finishCheckAfterDestroy);
    EXPECT_TRUE(Board().ListDestroyRing().empty());
    EXPECT_TRUE(ObjectsNamed("Line").empty());
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_TRUE(RingsIn(slot).empty()) << "slot " << slot;
        EXPECT_TRUE(Dot(slot).isEmptyRing) << "slot " << slot;
        EXPECT_FALSE(Dot(slot).hasBigRing) << "slot " << slot;
    }
    // The hand-back flag is raised one frame before the game core reacts to it, so both flags are
    // true in this frame.
    EXPECT_TRUE(Game().finishMoveRing);  // no new set yet

    Frames(1);  // the game core takes the turn and starts the next set
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    EXPECT_FALSE(Game().finishMoveRing);
}

TEST_F(Clearing, ADropWithoutMatchHandsBackTwoFramesAfterTheEvaluation) {
    Arrange({{0, {{BIG, 1}}}}, {{BIG, 2}});
    // A run of two beforehand makes the reset to 0 by the miss visible; starting from 0 would
    // prove nothing.
    Game().combo = 2;
    const int coins = Coins();
    ASSERT_TRUE(DropAndEvaluate(1));
    EXPECT_EQ(Game().combo, 0);
    EXPECT_FALSE(Board().finishCheckAfterDestroy);

    // There is no clip to wait for, so the hand-back comes at a fixed two frames after the
    // evaluation, whatever the length of the ring animation.
    Frames(1);
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    Frames(1);
    EXPECT_TRUE(Board().finishCheckAfterDestroy);
    EXPECT_TRUE(Game().finishMoveRing);
    Frames(1);
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    EXPECT_FALSE(Game().finishMoveRing);

    EXPECT_EQ(Score(), 0);
    EXPECT_EQ(Coins(), coins);
    EXPECT_EQ(LineDestroyPlays(), 0);
    EXPECT_TRUE(ObjectsNamed("Line").empty());
    EXPECT_TRUE(ObjectsNamed("RingExplode").empty());
    EXPECT_EQ(RingsIn(0).size(), 1u);
    EXPECT_EQ(RingsIn(1).size(), 1u);
}

// One drop and what it should pay. The board, holder, slot and comboBefore set the scene; rings,
// score and coins are the expected results, with coins counted as the gain and not the balance.
// Each completed line raises the combo by one, and the score is the new combo times the rings: in
// ColumnAndDiagonalOnARun two lines lift 2 to 4, and 4 x 5 rings pay 20.
struct AwardCase {
    const char* name;
    std::vector<SlotSetup> board;
    RingList holder;
    int slot;
    int comboBefore;
    int rings;
    int score;
    int coins;
};

std::ostream& operator<<(std::ostream& os, const AwardCase& c) {
    return os << c.name;
}

// Ten rings: the four lines through the centre in two colours, none of them
// complete before the drop.
const std::vector<SlotSetup> FOUR_LINES = {
    {1, {{BIG, 0}}},    {7, {{NORMAL, 0}}}, {0, {{SMALL, 0}}}, {8, {{BIG, 0}}},
    {2, {{NORMAL, 1}}}, {6, {{SMALL, 1}}},  {3, {{BIG, 1}}},   {5, {{NORMAL, 1}}},
};
// Lists slot 1 a second time to add a small ring of colour 0 to its big one. The extra ring shares
// the colour of a completed line through that slot, so eleven rings go instead of ten, which is
// enough to start a third group of five.
std::vector<SlotSetup> FourLinesPlusOne() {
    std::vector<SlotSetup> board = FOUR_LINES;
    board.push_back({1, {{SMALL, 0}}});
    return board;
}

// The rule itself (combo steps, coin rounding, every line) is the model's table in
// tests/core/DropOutcomeTest.cpp. These check the joint: the scene hands the model the
// board it shows and the combo from before the drop, and pays the outcome once, at
// the award.
const AwardCase AWARD_CASES[] = {
    {"RowWithComboOne", TOP_ROW_BUT_ONE, {{BIG, 1}}, 2, 0, 3, 3, 0},
    {"RowWithComboTwo", TOP_ROW_BUT_ONE, {{BIG, 1}}, 2, 1, 3, 6, 0},
    {"FourRingsNoCoin", {{0, {{BIG, 0}, {NORMAL, 0}}}, {1, {{BIG, 0}}}}, {{BIG, 0}}, 2, 0, 4, 4, 0},
    {"FiveRingsOneCoin",
     {{0, {{BIG, 0}, {NORMAL, 0}}}, {1, {{BIG, 0}, {NORMAL, 0}}}},
     {{BIG, 0}},
     2,
     0,
     5,
     5,
     1},
    {"TenRingsTwoCoins", FOUR_LINES, {{BIG, 0}, {NORMAL, 1}}, 4, 0, 10, 40, 2},
    {"ColumnAndDiagonalOnARun",
     {{1, {{BIG, 2}}}, {7, {{BIG, 2}}}, {0, {{NORMAL, 2}}}, {8, {{SMALL, 2}}}},
     {{BIG, 2}},
     4,
     2,
     5,
     20,
     1},
    {"ElevenRingsThreeCoins", FourLinesPlusOne(), {{BIG, 0}, {NORMAL, 1}}, 4, 0, 11, 44, 3},
    {"NothingForAMiss", {{0, {{BIG, 1}}}}, {{BIG, 2}}, 1, 3, 0, 0, 0},
};

class Award : public BoardFixture, public ::testing::WithParamInterface<AwardCase> {};

// Checks the same numbers at two moments, as the outcome at the evaluation and as the payment one
// frame later. Below five rings there is no coin; from five on a started group counts in full, so
// 10 rings give 2 coins and 11 give 3.
TEST_P(Award, ScoresComboTimesRingsAndACoinPerFiveStarted) {
    const AwardCase& c = GetParam();
    Arrange(c.board, c.holder);
    Game().combo = c.comboBefore;
    const int coins = Coins();
    ASSERT_TRUE(DropAndEvaluate(c.slot));
    // A ring shared by several lines is collected once. The four lines of TenRingsTwoCoins cover 4
    // x 3 = 12 places, but both centre rings lie on two lines, which leaves 10.
    EXPECT_EQ(static_cast<int>(Board().ListDestroyRing().size()), c.rings);
    // What is paid is what the model's outcome says, decided at the evaluation.
    EXPECT_EQ(Board().Outcome().cleared, c.rings);
    EXPECT_EQ(Board().Outcome().score, c.score);
    EXPECT_EQ(Board().Outcome().coins, c.coins);
    Frames(1);
    EXPECT_EQ(Score(), c.score);
    // Compared as a difference, since the player may already own coins when the test starts.
    EXPECT_EQ(Coins() - coins, c.coins);
    // Nothing more is paid while the clearing runs to its end.
    ASSERT_TRUE(RunUntil([&] { return Board().finishCheckAfterDestroy; }, 60));
    EXPECT_EQ(Score(), c.score);
    EXPECT_EQ(Coins() - coins, c.coins);
}

INSTANTIATE_TEST_SUITE_P(Clears, Award, ::testing::ValuesIn(AWARD_CASES),
                         [](const ::testing::TestParamInfo<AwardCase>& p) {
                             // The name becomes part of the test's name, so a new case needs a
                             // name that is unique in the table and made of letters and digits.
                             return std::string(p.param.name);
                         });

// The match lifts the combo from 0 to 1, one short of the effects. The checks run in each of 70
// frames, so an effect that shows up late or briefly is caught as well.
TEST_F(Clearing, AComboOfOneShowsNoComboEffects) {
    Arrange(TOP_ROW_BUT_ONE, {{BIG, 1}});
    const Vec3 rest = CameraObject().LocalPosition();
    ASSERT_TRUE(DropAndEvaluate(2));
    for (int i = 0; i < 70; ++i) {
        Frames(1);
        ASSERT_EQ(CameraObject().LocalPosition(), rest) << "frame " << i;
        ASSERT_FALSE(Banner().ActiveSelf()) << "frame " << i;
        ASSERT_TRUE(ObjectsNamed("ComboExplode").empty()) << "frame " << i;
    }
    EXPECT_EQ(LineDestroyPlays(), 1);
}

// Starts from a combo of one, so the match makes it two. The award frame is checked first, then 90
// frames in which the banner, burst, sound and camera each have to end at their own time.
TEST_F(Clearing, AComboOfTwoShakesShowsTheBannerBurstsAndRepeatsTheSound) {
    Arrange(TOP_ROW_BUT_ONE, {{BIG, 1}});
    Game().combo = 1;
    const Vec3 rest = Shaker().originalPos;
    ASSERT_EQ(CameraObject().LocalPosition(), rest);
    ASSERT_FALSE(Banner().ActiveSelf());
    ASSERT_TRUE(DropAndEvaluate(2));
    ASSERT_EQ(Game().combo, 2);

    Frames(1);  // award
    EXPECT_EQ(Score(), 6);
    const Vec3 shaken = CameraObject().LocalPosition();
    EXPECT_NE(shaken, rest);
    // The small tolerance absorbs float rounding when the offset is taken from two camera
    // positions.
    EXPECT_LE((shaken - rest).Length(), Shaker().shakeAmount + 1e-5f);
    EXPECT_TRUE(Banner().ActiveSelf());
    EXPECT_EQ(Screens().txtComboText->text, "combo x2");
    // The combo sound's first play and the clearing sound, both at once.
    EXPECT_EQ(LineDestroyPlays(), 2);

    const auto bursts = ObjectsNamed("ComboExplode");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_TRUE(bursts[0]->GetComponent<ParticleBurst>()->Playing());
    EXPECT_EQ(bursts[0]->Position().z, 0.0f);
    // The reference turns false once the object is destroyed, so the loop can ask about the burst
    // after its removal, when the plain pointer must not be used.
    const Ref<GameObject> burst(*bursts[0]);

    const int bannerFrames = FramesOf(Board().comboText);
    const int burstFrames = 60;     // removed 1.0 s after it starts
    const int soundGapFrames = 18;  // 0.3 s between combo sounds
    bool cameraBackAtRest = false;
    for (int i = 1; i <= 90; ++i) {
        Frames(1);
        SCOPED_TRACE(::testing::Message() << i << " frames after the award");
        EXPECT_EQ(Banner().ActiveSelf(), i < bannerFrames);
        EXPECT_EQ(static_cast<bool>(burst), i < burstFrames);
        // The count stays at 2 up to frame 17 and is 3 from frame 18 on. It must not reach 4,
        // because with a combo of two the combo sound has a single repeat.
        EXPECT_EQ(LineDestroyPlays(), i < soundGapFrames ? 2 : 3);
        const Vec3 camera = CameraObject().LocalPosition();
        EXPECT_LE((camera - rest).Length(), Shaker().shakeAmount + 1e-5f);
        // Once the camera has been seen at rest it has to stay there, so a shake that starts again
        // fails in the frame where it moves.
        if (cameraBackAtRest) {
            EXPECT_EQ(camera, rest);
        } else if (camera == rest) {
            cameraBackAtRest = true;
            // 0.1 of shake time run down at 0.3 per second: about 20 frames.
            EXPECT_GE(i, 18);
            EXPECT_LE(i, 22);
        }
    }
    // Without this, a camera that stayed off its rest position would skip the frame range check
    // above unnoticed.
    EXPECT_TRUE(cameraBackAtRest);
}

TEST_F(Clearing, TheComboBurstStartsAtTheComboText) {
    Arrange(TOP_ROW_BUT_ONE, {{BIG, 1}});
    Game().combo = 1;
    ASSERT_TRUE(DropAndEvaluate(2));
    Frames(1);
    const auto bursts = ObjectsNamed("ComboExplode");
    ASSERT_EQ(bursts.size(), 1u);
    // Read in the award frame, before the wait below, so the value is where the burst was placed.
    const Vec2 at = bursts[0]->Position().XY();
    // Where the combo text is, seen through the camera at rest.
    Frames(30);
    ASSERT_EQ(CameraObject().LocalPosition(), Shaker().originalPos);
    GameObject& text = Screens().txtCombo->Object();
    // Follows the text from the canvas to the screen and from there into the world, which gives
    // the point the burst should have been placed at.
    const Vec2 screen = Canvas::Of(text)->ScreenPointOf(text);
    // The camera has to be at rest for this conversion, or its own offset would shift the result.
    const Vec2 world = engine().MainCamera()->ScreenToWorldPoint({screen.x, screen.y, 0.0f}).XY();
    // The shake has already moved the camera when the burst is placed.
    EXPECT_LE(PlanarDistance(at, world), Shaker().shakeAmount + 1e-4f);
}

struct LiveComboCase {
    const char* name;
    /// Combo count set just after the award; -1 leaves it.
    int comboAfterAward;
    // Total plays by the end: one clearing sound plus the combo sounds. An unchanged combo of 2
    // gives 1 + 2 = 3 and a combo raised to 3 gives 4. After a reset to 0 the first combo sound
    // has already played, which leaves 2.
    int plays;
};

std::ostream& operator<<(std::ostream& os, const LiveComboCase& c) {
    return os << c.name;
}

class LiveComboSound : public BoardFixture, public ::testing::WithParamInterface<LiveComboCase> {};

// Changes the combo between the award and the first repeat, which shows that the count is read
// again for the repeats and not fixed at the award.
TEST_P(LiveComboSound, TheRepeatsFollowTheComboCountAsItIsNow) {
    const LiveComboCase& c = GetParam();
    Arrange(TOP_ROW_BUT_ONE, {{BIG, 1}});
    Game().combo = 1;
    ASSERT_TRUE(DropAndEvaluate(2));
    Frames(1);
    ASSERT_EQ(LineDestroyPlays(), 2);
    if (c.comboAfterAward >= 0) Game().combo = c.comboAfterAward;
    // Long enough for the longest case: two repeats 18 frames apart are over after 36 frames.
    Frames(90);
    EXPECT_EQ(LineDestroyPlays(), c.plays);
}

const LiveComboCase LIVE_COMBO_CASES[] = {
    {"Unchanged", -1, 3},
    {"ResetByAMiss", 0, 2},
    {"RaisedByAnotherMatch", 3, 4},
};

INSTANTIATE_TEST_SUITE_P(Changes, LiveComboSound, ::testing::ValuesIn(LIVE_COMBO_CASES),
                         [](const ::testing::TestParamInfo<LiveComboCase>& p) {
                             return std::string(p.param.name);
                         });

// Uses a drop that clears two colours along four lines, so a burst or marker with the wrong colour
// or place cannot pass by chance.
TEST_F(Clearing, RingBurstsTakeTheRingColourAndMarkersTheLineColour) {
    Arrange(FOUR_LINES, {{BIG, 0}, {NORMAL, 1}});
    ASSERT_TRUE(DropAndEvaluate(4));
    struct Expected {
        Vec3 position;
        Color colour;
    };
    // Noted at the evaluation, before the award creates the bursts. The later comparison goes by
    // index, so it also requires the bursts to be created in the order of the collected rings.
    std::vector<Expected> rings;
    const std::vector<Color> table = RingColorTable();
    for (const Ref<GameObject>& ring : Board().ListDestroyRing()) {
        ASSERT_TRUE(ring);
        const int colour = ring->GetComponent<RingController>()->colorIndex;
        rings.push_back({ring->Position(), table[static_cast<std::size_t>(colour)]});
    }
    ASSERT_EQ(rings.size(), 10u);

    Frames(1);
    const auto bursts = ObjectsNamed("RingExplode");
    ASSERT_EQ(bursts.size(), rings.size());
    for (std::size_t i = 0; i < bursts.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "burst " << i);
        EXPECT_EQ(bursts[i]->Position(), rings[i].position);
        const auto* particles = bursts[i]->GetComponent<ParticleBurst>();
        EXPECT_EQ(particles->startColor, rings[i].colour);
        EXPECT_TRUE(particles->Playing());
    }

    // The lines through slot 4, two in colour 0 and two in colour 1. Their order matters, because
    // the markers are compared with them by index.
    const Line expected[] = {
        MakeExpectedLine({4, 0.0f, 0}),
        MakeExpectedLine({4, 45.0f, 0}),
        MakeExpectedLine({4, 135.0f, 1}),
        MakeExpectedLine({4, 90.0f, 1}),
    };
    const auto markers = ObjectsNamed("Line");
    ASSERT_EQ(markers.size(), 4u);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "marker " << i);
        const Vec2 p = expected[i].Position();
        EXPECT_EQ(markers[i]->Position(), (Vec3{p.x, p.y, 0.0f}));
        EXPECT_EQ(markers[i]->Rotation(), expected[i].Angle());
        EXPECT_EQ(markers[i]->GetComponent<SpriteRenderer>()->color, expected[i].GetColor());
        EXPECT_TRUE(markers[i]->GetComponent<Animator>()->Enabled());
    }

    // Markers go with the rings; the bursts stay 2.0 s.
    std::vector<Ref<GameObject>> burstRefs;
    for (GameObject* b : bursts)
        burstRefs.emplace_back(*b);
    Frames(FramesOf(Board().bigRingScale));
    EXPECT_TRUE(ObjectsNamed("Line").empty());
    // Together with the frames just run this makes 119 after the award, the last frame in which
    // the bursts still exist. The next one is number 120, which is 2.0 s at 60 frames a second.
    Frames(120 - FramesOf(Board().bigRingScale) - 1);
    for (const auto& b : burstRefs)
        EXPECT_TRUE(b);
    Frames(1);
    for (const auto& b : burstRefs)
        EXPECT_FALSE(b);
}

TEST_F(Clearing, SlotsReportWhatIsLeftAfterTheClearing) {
    // The row is completed by the big rings of colour 1 in slots 0, 1 and 2. The small ring in
    // slot 0, the normal ring in slot 1 and the big ring in slot 4 are on no line and must stay.
    Arrange({{0, {{BIG, 1}, {SMALL, 2}}}, {1, {{BIG, 1}, {NORMAL, 3}}}, {4, {{BIG, 5}}}},
            {{BIG, 1}});
    ASSERT_TRUE(DropAndEvaluate(2));
    ASSERT_TRUE(RunUntil([&] { return Board().finishCheckAfterDestroy; }, 60));

    const DotController& left = Dot(0);
    EXPECT_FALSE(left.isEmptyRing);
    EXPECT_FALSE(left.hasBigRing);
    EXPECT_TRUE(left.hasSmallRing);
    EXPECT_FALSE(left.hasNormalRing);
    ASSERT_EQ(RingsIn(0).size(), 1u);
    EXPECT_EQ(RingsIn(0)[0]->colorIndex, 2);

    const DotController& middle = Dot(1);
    EXPECT_FALSE(middle.hasBigRing);
    EXPECT_TRUE(middle.hasNormalRing);

    EXPECT_TRUE(Dot(2).isEmptyRing);
    EXPECT_TRUE(Dot(4).hasBigRing);  // untouched

    ASSERT_TRUE(WaitForNextSet());
    // A drop needs room for both sizes. Slot 0 holds just a small ring and slot 2 nothing, so they
    // accept; slot 1 still has its normal ring and slot 4 its big one, so they refuse.
    SetHolder({{BIG, 4}, {NORMAL, 4}});
    EXPECT_TRUE(Game().AllowDrop(Dot(0).Object()));
    EXPECT_FALSE(Game().AllowDrop(Dot(1).Object()));
    EXPECT_TRUE(Game().AllowDrop(Dot(2).Object()));
    EXPECT_FALSE(Game().AllowDrop(Dot(4).Object()));
}

// Three rings of one colour in a single slot clear without any line across the board. They count
// as a match of three with a combo of one, which pays 3.
TEST_F(Clearing, AFullOneColourSlotEmptiesAndTakesAnySetAgain) {
    Arrange({{4, {{BIG, 6}}}}, {{NORMAL, 6}, {SMALL, 6}});
    ASSERT_TRUE(DropAndEvaluate(4));
    EXPECT_TRUE(Dot(4).isSameColor);
    ASSERT_TRUE(RunUntil([&] { return Board().finishCheckAfterDestroy; }, 60));
    EXPECT_TRUE(Dot(4).isEmptyRing);
    EXPECT_FALSE(Dot(4).isFullRing);
    EXPECT_FALSE(Dot(4).isSameColor);
    EXPECT_EQ(Score(), 3);
    ASSERT_TRUE(WaitForNextSet());
    // The new set reuses two sizes the slot has just lost, in other colours, so an outdated size
    // flag would make the slot refuse it.
    SetHolder({{NORMAL, 2}, {SMALL, 3}});
    EXPECT_TRUE(Game().AllowDrop(Dot(4).Object()));
}

}  // namespace
}  // namespace qv::testing
