// A slot's occupancy flags: what CheckRing makes of the rings it holds, in
// any order, and that nothing else changes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "core/BoardLink.h"
#include "core/DotController.h"
#include "core/RingController.h"
#include "platform/engine/Engine.h"

namespace qv {
namespace {

constexpr RingType BIG = RingType::BIG_RING;
constexpr RingType NORMAL = RingType::NORMAL_RING;
constexpr RingType SMALL = RingType::SMALL_RING;

// Field order matters: FlagsOf and every expected value in the cases fill this struct by position,
// so swapping two fields here would silently change what each row means.
struct Flags {
    bool big, normal, small, sameColor, full, empty;
    // Comparing all six fields at once means a case fails on a stray flag as well as on a missing
    // one.
    bool operator==(const Flags&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints named flags as
// 0 or 1 instead of raw bytes.
void PrintTo(const Flags& f, std::ostream* os) {
    *os << "{big " << f.big << ", normal " << f.normal << ", small " << f.small << ", same "
        << f.sameColor << ", full " << f.full << ", empty " << f.empty << "}";
}

Flags FlagsOf(const DotController& dot) {
    return {dot.hasBigRing,  dot.hasNormalRing, dot.hasSmallRing,
            dot.isSameColor, dot.isFullRing,    dot.isEmptyRing};
}

using Rings = std::vector<std::pair<RingType, int>>;

// Each test gets its own engine, so slots and rings from one test never show up in another. The
// helpers return references to objects created in that engine.
class DotControllerTest : public ::testing::Test {
protected:
    DotController& MakeSlot() { return engine.CreateObject("Dot").AddComponent<DotController>(); }
    // The ring becomes a child of the slot's object, which is where the slot's rings are read
    // from. CheckRing is deliberately left to the caller, because several tests look at the flags
    // before the recount.
    GameObject& AddRing(DotController& dot, RingType type, int colour) {
        GameObject& ring = engine.CreateObject("Ring", &dot.Object());
        RingController& record = ring.AddComponent<RingController>();
        record.ringType = type;
        record.colorIndex = colour;
        return ring;
    }
    Engine engine;
};

// The name also becomes the suffix of the generated test name, so it must be unique and hold only
// letters, digits and underscores.
struct ContentsCase {
    std::string name;
    Rings rings;
    Flags expected;
};
void PrintTo(const ContentsCase& c, std::ostream* os) {
    *os << c.name;
}

class CheckRingTest : public DotControllerTest,
                      public ::testing::WithParamInterface<ContentsCase> {};

TEST_P(CheckRingTest, FlagsFollowTheContentsInEveryOrder) {
    const ContentsCase& c = GetParam();
    // Holds indices into the case's rings. Permuting these instead of the rings avoids needing an
    // ordering on them and lets a failure name the order used.
    std::vector<std::size_t> order(c.rings.size());
    // next_permutation visits every order only when it starts from the ascending one: three rings
    // give 6 rounds, four give 24. With no rings the body still runs once, so the empty slot is
    // tested too.
    std::iota(order.begin(), order.end(), 0);
    do {
        // A fresh slot per order keeps the rings of earlier rounds from being counted again.
        DotController& dot = MakeSlot();
        for (std::size_t i : order)
            AddRing(dot, c.rings[i].first, c.rings[i].second);
        // Stale flags must not survive a recount.
        dot.hasBigRing = dot.hasNormalRing = dot.hasSmallRing = true;
        // With all six flags raised, each one expected to be false has to be actively lowered by
        // CheckRing.
        dot.isSameColor = dot.isFullRing = dot.isEmptyRing = true;
        dot.CheckRing();
        std::string placed;
        for (std::size_t i : order)
            placed += std::to_string(i);
        // The text lists indices in placement order: "201" means the case's third ring went in
        // first, then its first, then its second.
        EXPECT_EQ(FlagsOf(dot), c.expected) << "rings placed in the order " << placed;
    } while (std::next_permutation(order.begin(), order.end()));
}

// Flags: big, normal, small, same colour, full, empty.
INSTANTIATE_TEST_SUITE_P(
    Contents, CheckRingTest,
    ::testing::Values(
        ContentsCase{"None", {}, {false, false, false, false, false, true}},
        ContentsCase{"Big", {{BIG, 0}}, {true, false, false, false, false, false}},
        ContentsCase{"Normal", {{NORMAL, 0}}, {false, true, false, false, false, false}},
        ContentsCase{"Small", {{SMALL, 0}}, {false, false, true, false, false, false}},
        // Two rings of one colour are never a one-colour slot.
        ContentsCase{"BigNormalOneColour",
                     {{BIG, 2}, {NORMAL, 2}},
                     {true, true, false, false, false, false}},
        ContentsCase{"BigSmall", {{BIG, 0}, {SMALL, 1}}, {true, false, true, false, false, false}},
        ContentsCase{
            "NormalSmall", {{NORMAL, 3}, {SMALL, 3}}, {false, true, true, false, false, false}},
        ContentsCase{"TwoBig", {{BIG, 0}, {BIG, 1}}, {true, false, false, false, false, false}},
        ContentsCase{"ThreeOneColour",
                     {{BIG, 4}, {NORMAL, 4}, {SMALL, 4}},
                     {true, true, true, true, true, false}},
        ContentsCase{"ThreeTwoColours",
                     {{BIG, 1}, {NORMAL, 1}, {SMALL, 2}},
                     {true, true, true, false, true, false}},
        ContentsCase{"ThreeThreeColours",
                     {{BIG, 0}, {NORMAL, 1}, {SMALL, 2}},
                     {true, true, true, false, true, false}},
        // Three rings set every size flag whatever their sizes.
        ContentsCase{"ThreeOfOneSize",
                     {{BIG, 0}, {BIG, 1}, {BIG, 2}},
                     {true, true, true, false, true, false}},
        // Beyond three rings the slot reads as empty.
        ContentsCase{"Four",
                     {{BIG, 0}, {NORMAL, 0}, {SMALL, 0}, {SMALL, 0}},
                     {false, false, false, false, false, true}}),
    [](const auto& p) { return p.param.name; });

TEST_F(DotControllerTest, FlagsChangeOnlyWhenCheckRingRuns) {
    DotController& dot = MakeSlot();
    dot.CheckRing();
    const Flags empty{false, false, false, false, false, true};
    ASSERT_EQ(FlagsOf(dot), empty);

    GameObject& big = AddRing(dot, BIG, 1);
    GameObject& normal = AddRing(dot, NORMAL, 1);
    GameObject& small = AddRing(dot, SMALL, 1);
    // Three rings are attached by now, yet the flags still describe the empty slot until the
    // recount below.
    EXPECT_EQ(FlagsOf(dot), empty);
    dot.CheckRing();
    EXPECT_EQ(FlagsOf(dot), (Flags{true, true, true, true, true, false}));

    // A ring taken away, or recoloured, leaves the flags as they were.
    engine.Remove(small);
    // What remains is a big ring of colour 1 and a normal one of colour 2.
    normal.GetComponent<RingController>()->colorIndex = 2;
    EXPECT_EQ(FlagsOf(dot), (Flags{true, true, true, true, true, false}));
    // No frame runs between the removal and this recount, so a ring removed without a delay must
    // already be out of the slot.
    dot.CheckRing();
    EXPECT_EQ(FlagsOf(dot), (Flags{true, true, false, false, false, false}));

    // Detaching is tested beside removal: the big ring is only moved out from under the slot, and
    // must stop counting just like the removed one.
    big.SetParent(nullptr);
    engine.Remove(normal);
    EXPECT_EQ(FlagsOf(dot), (Flags{true, true, false, false, false, false}));
    dot.CheckRing();
    EXPECT_EQ(FlagsOf(dot), empty);
}

TEST_F(DotControllerTest, ASlotClearedOfItsRingsReadsAsEmpty) {
    DotController& dot = MakeSlot();
    std::vector<GameObject*> rings{&AddRing(dot, BIG, 3), &AddRing(dot, NORMAL, 3),
                                   &AddRing(dot, SMALL, 3)};
    dot.CheckRing();
    ASSERT_TRUE(dot.isSameColor);
    // The clearing removes its rings some time after it marked them.
    for (GameObject* ring : rings)
        engine.Remove(*ring, 0.4);
    // Thirty frames of 1/60 s make 0.5 s, which passes the 0.4 s removal delay (about 24 frames)
    // with some margin.
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0f / 60.0f);
    dot.CheckRing();
    EXPECT_EQ(FlagsOf(dot), (Flags{false, false, false, false, false, true}));
}

// The one reader of a slot: rings in placement order, whatever else the slot holds
// (a highlight, a symbol), and the board model reads every slot the same way.
TEST_F(DotControllerTest, TheSlotIsReadInPlacementOrderAndOnlyItsRings) {
    DotController& dot = MakeSlot();
    AddRing(dot, SMALL, 4);
    // Placed between two rings and carrying no RingController, this child shows that the reader
    // skips it and still goes on to the rings after it.
    engine.CreateObject("Highlight", &dot.Object());
    AddRing(dot, BIG, 1);
    AddRing(dot, NORMAL, 6);
    const Slot read = RingsUnder(&dot.Object());
    EXPECT_EQ(read.rings, (std::vector<Ring>{{SMALL, 4}, {BIG, 1}, {NORMAL, 6}}));
    EXPECT_EQ(dot.Rings(), read);
    // A null object is valid input and reads as a slot without rings.
    EXPECT_TRUE(RingsUnder(nullptr).rings.empty());

    BoardLink& board = engine.CreateObject("Board").AddComponent<BoardLink>();
    // Only entry 5 is assigned below; the other eight references stay unset, and the model must
    // read them as empty slots.
    board.dots.resize(9);
    board.dots[5] = Ref<GameObject>(dot.Object());
    const BoardModel model = board.Model();
    for (int i = 0; i < BoardModel::SLOT_COUNT; ++i)
        EXPECT_EQ(model.slots[static_cast<std::size_t>(i)], i == 5 ? read : Slot{}) << i;
}

}  // namespace
}  // namespace qv
