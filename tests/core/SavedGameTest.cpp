// The saved form of a game in progress: what it keeps, what it refuses to read,
// and what it refuses to play on with.
#include "core/SavedGame.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/engine/Random.h"

namespace qv {
namespace {

// Builds saved games, passes them through text and back, and checks the verdicts along the way.
// Nearly every test starts from a fresh GameInProgress(), changes one thing, and then takes one of
// two routes: Encode and Decode, where a refusal fills `why`, or Misfit, which returns an empty
// string for a game that may be played on and a reason otherwise. The split matters, since a text
// can be readable and still describe a position no finished turn leaves. The last test goes
// further back and makes its save from a drop's outcome on the board model.
constexpr RingType BIG = RingType::BIG_RING;
constexpr RingType NORMAL = RingType::NORMAL_RING;
constexpr RingType SMALL = RingType::SMALL_RING;
// Number of colours handed to Misfit, so rings may carry colours 0 to 6 and colour 7 is the first
// one refused.
constexpr int TABLE = 7;

// A game some turns in: rings in most slots, none of them a match.
SavedGame GameInProgress() {
    // Many tests below quote this game's lines and rings literally, such as "slot1 N0", "score
    // 137" or the small ring of colour 6 in slot 4. A change here has to be carried over to them,
    // and the game must stay free of misfits.
    SavedGame game;
    game.slots[0] = {{BIG, 1}, {SMALL, 3}};
    game.slots[1] = {{NORMAL, 0}};
    game.slots[3] = {{BIG, 2}, {NORMAL, 4}, {SMALL, 5}};
    // Colour 6 is the highest the table allows. With six colours in play a deal gives only 0 to 5,
    // so this ring also shows that Misfit measures rings against the table and not against
    // colorCount.
    game.slots[4] = {{SMALL, 6}};
    // The normal ring comes before the big one on purpose of the comparison: rings are compared in
    // order, so a round trip that sorted them by size would not give back an equal game.
    game.slots[8] = {{NORMAL, 2}, {BIG, 0}};
    game.holder = {{BIG, 3}, {SMALL, 1}};
    game.score = 137;
    game.combo = 2;
    game.colorCount = 6;
    game.colorStep = 180;
    game.coinsSpent = 4;
    // Drawing first moves the state on from that of a new generator. The two generators also
    // differ in seed and number of draws, so swapping the two states in the text would show.
    Random random(99);
    for (int i = 0; i < 17; ++i)
        random.Range(5);
    game.randomState = random.State();
    Random dealing(1234);
    dealing.Range(3);
    game.dealState = dealing.State();
    // The record only has to be readable. Its three drops could bring in at most six rings, as a
    // set has one or two, yet the slots hold nine, and Misfit is still expected to accept the
    // game.
    game.record = "1234 4 c 0 8";
    return game;
}

// Removes the first occurrence of `line`, which should include its newline so that no blank line
// stays behind. A line that isn't found leaves the text unchanged without any warning, so the
// argument must match the encoded form exactly.
std::string Without(std::string text, const std::string& line) {
    const auto at = text.find(line);
    return at == std::string::npos ? text : text.erase(at, line.size());
}

TEST(SavedGame, EveryFieldComesBackFromItsText) {
    const SavedGame game = GameInProgress();
    std::string why;
    const auto read = SavedGame::Decode(game.Encode(), why);
    // An assertion that ends the test, because the lines after it dereference the result, which is
    // empty when Decode refuses.
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(*read, game);
    EXPECT_EQ(read->Misfit(TABLE), "");
}

TEST(SavedGame, ADailyGameKeepsItsDayAndAFreeGameWritesNone) {
    SavedGame daily = GameInProgress();
    daily.dailyDate = "2026-12-24";
    std::string why;
    const auto read = SavedGame::Decode(daily.Encode(), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->dailyDate, "2026-12-24");
    EXPECT_EQ(read->Misfit(TABLE), "");
    // A free game's text is the one earlier versions wrote and read.
    EXPECT_EQ(GameInProgress().Encode().find("daily"), std::string::npos);
}

TEST(SavedGame, AGameSavedBeforeTheRecordWasKeptStillReads) {
    SavedGame game = GameInProgress();
    std::string text = game.Encode();
    // Both lines are rebuilt from the game's own fields, so they match whatever the fixture holds.
    // Their absence reads as empty strings, which Misfit accepts, whereas a left-out slot line
    // makes Decode refuse the text.
    text = Without(Without(text, "deal " + game.dealState + "\n"), "record " + game.record + "\n");
    std::string why;
    const auto read = SavedGame::Decode(text, why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->dealState, "");
    EXPECT_EQ(read->record, "");
    EXPECT_EQ(read->Misfit(TABLE), "");
}

TEST(SavedGame, AnUnreadableDealOrRecordIsAMisfit) {
    SavedGame badDeal = GameInProgress();
    badDeal.dealState = "twelve";
    EXPECT_EQ(badDeal.Misfit(TABLE), "the deal's state is unreadable");
    SavedGame badRecord = GameInProgress();
    // The first number is the seed, so 4 is move 1 and x is move 2. Misfit puts its own prefix
    // before the reason that GameRecord::Decode gives.
    badRecord.record = "1234 4 x";
    EXPECT_EQ(badRecord.Misfit(TABLE),
              "the game's record is unreadable: move 2 is not a slot or c");
}

TEST(SavedGame, ATurnUnderWayComesBackAndAGarbledOneIsRefused) {
    SavedGame drop = GameInProgress();
    drop.turn = TurnUnderWay::DROP;
    // Slot 2 is empty in the fixture, so the holder's big and small ring have room there and
    // Misfit has nothing to name.
    drop.turnSlot = 2;
    SavedGame change = GameInProgress();
    // A ring change has no slot. turnSlot keeps its default here, and Decode must leave the same
    // value for the two games to compare equal.
    change.turn = TurnUnderWay::RING_CHANGE;
    for (const SavedGame& game : {drop, change}) {
        std::string why;
        const auto read = SavedGame::Decode(game.Encode(), why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(*read, game);
        EXPECT_EQ(read->Misfit(TABLE), "");
    }
    EXPECT_EQ(GameInProgress().Encode().find("turn"), std::string::npos)
        << "a save at rest reads as it did before turns under way were kept";
    // A text at rest has no turn line, so each appended line is the only one and can't be refused
    // as a repeat. A drop takes exactly one slot number and a change takes none.
    const std::string atRest = GameInProgress().Encode();
    for (const char* line : {"turn drop\n", "turn drop x\n", "turn drop 4 5\n", "turn change 1\n",
                             "turn jump 4\n", "turn\n"}) {
        SCOPED_TRACE(line);
        std::string why;
        EXPECT_FALSE(SavedGame::Decode(atRest + line, why));
        EXPECT_NE(why.find("'turn'"), std::string::npos) << why;
    }
}

TEST(SavedGame, TheTextStartsWithItsFormatVersion) {
    EXPECT_EQ(GameInProgress().Encode().rfind("version 1\n", 0), 0u);
}

TEST(SavedGame, TheKeptGeneratorStateDrawsWhatTheOriginalWouldHave) {
    Random original(5);
    original.Range(7);
    SavedGame game = GameInProgress();
    game.randomState = original.State();
    std::string why;
    const auto read = SavedGame::Decode(game.Encode(), why);
    ASSERT_TRUE(read) << why;
    // Seeded differently from the original, so equal draws can come only from the state that was
    // set.
    Random resumed(12345);
    ASSERT_TRUE(resumed.SetState(read->randomState));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(resumed.Range(1000), original.Range(1000)) << "draw " << i;
}

TEST(SavedGame, TextsThatAreNotASavedGameAreRefusedWithAReason) {
    const std::string good = GameInProgress().Encode();
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Each text departs from the good one in a single way, so that no other refusal answers first.
    // The ring and score cases therefore remove the good line before adding the bad one; otherwise
    // the entry would appear twice.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"no version", Without(good, "version 1\n"), "format version"},
        {"a newer version", "version 2\n" + Without(good, "version 1\n"), "version is 2"},
        {"cut short", good.substr(0, good.find("score")), "missing"},
        {"a slot left out", Without(good, "slot7\n"), "'slot7' is missing"},
        {"a line twice", good + "combo 1\n", "twice"},
        {"an unknown entry", good + "lives 3\n", "unknown entry"},
        {"a ring without a size", Without(good, "slot1 N0\n") + "slot1 X0\n", "not a ring"},
        {"a ring without a colour", Without(good, "slot1 N0\n") + "slot1 N\n", "not a ring"},
        {"a score that is no number", Without(good, "score 137\n") + "score 13x\n",
         "not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(SavedGame::Decode(c.text, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

TEST(SavedGame, GamesTheRulesCouldNotHaveLeftAreNamedAsMisfits) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; TABLE is a
        // namespace constant and needs no capture.
        void (*spoil)(SavedGame&);
        const char* reason;
    };
    const Case cases[] = {
        {"two big rings in a slot",
         [](SavedGame& g) {
             g.slots[1] = {{BIG, 0}, {BIG, 1}};
         },
         "two big rings"},
        {"four rings in a slot",
         [](SavedGame& g) {
             // This slot also holds two small rings, but the reason must speak of the number of
             // rings.
             g.slots[2] = {{BIG, 0}, {NORMAL, 1}, {SMALL, 2}, {SMALL, 3}};
         },
         "more than three"},
        {"a colour past the table",
         [](SavedGame& g) {
             g.slots[4] = {{SMALL, TABLE}};
         },
         "outside the 7 colours"},
        {"a negative colour",
         [](SavedGame& g) {
             g.holder = {{NORMAL, -1}};
         },
         "outside"},
        {"a slot full of one colour",
         [](SavedGame& g) {
             g.slots[5] = {{BIG, 2}, {NORMAL, 2}, {SMALL, 2}};
         },
         "one colour"},
        {"a colour along a diagonal left standing",
         [](SavedGame& g) {
             // Slot 4 already holds a small ring of colour 6, so these two complete the diagonal 2
             // 4 6. The three sizes differ, which shows that a line is matched by colour alone.
             g.slots[2] = {{BIG, 6}};
             g.slots[6] = {{NORMAL, 6}};
         },
         "lies on slots 2, 4 and 6"},
        {"an empty holder", [](SavedGame& g) { g.holder.clear(); }, "no set"},
        {"three rings on the holder",
         [](SavedGame& g) {
             // The sizes are all different, so what is refused is the count: a set is one or two
             // rings.
             g.holder = {{BIG, 0}, {NORMAL, 1}, {SMALL, 2}};
         },
         "no set"},
        {"a holder of two small rings",
         [](SavedGame& g) {
             g.holder = {{SMALL, 0}, {SMALL, 1}};
         },
         "two small rings"},
        {"no colour in play", [](SavedGame& g) { g.colorCount = 0; }, "colours in play"},
        {"more colours in play than the table", [](SavedGame& g) { g.colorCount = TABLE + 1; },
         "colours in play"},
        {"a negative score", [](SavedGame& g) { g.score = -5; }, "score -5 is outside"},
        // The clearing multiplies the combo by the rings it clears.
        {"a combo that overflows the clearing", [](SavedGame& g) { g.combo = 2147483647; },
         "combo 2147483647 is outside"},
        {"a combo just past the top", [](SavedGame& g) { g.combo = SavedGame::MAX_COMBO + 1; },
         "combo"},
        {"a score past the top", [](SavedGame& g) { g.score = 2'000'000'000; }, "score"},
        {"a colour step past the top", [](SavedGame& g) { g.colorStep = 2'000'000'000; },
         "colorStep"},
        {"negative coins spent", [](SavedGame& g) { g.coinsSpent = -1; }, "coinsSpent"},
        {"a drop under way off the board",
         [](SavedGame& g) {
             g.turn = TurnUnderWay::DROP;
             g.turnSlot = 9;
         },
         "not on the board"},
        {"a drop under way to a slot without room",
         [](SavedGame& g) {
             g.turn = TurnUnderWay::DROP;
             g.turnSlot = 0;
             // The size is taken from the holder, so the slot blocks the drop whatever set the
             // fixture holds. Here that is a big ring against a big ring.
             g.slots[0] = {{g.holder.front().type, 1}};
         },
         "no room"},
        {"an unreadable generator", [](SavedGame& g) { g.randomState = "12 x"; }, "random"},
        {"a daily day that is no date", [](SavedGame& g) { g.dailyDate = "2026-02-30"; }, "daily"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for every case, so one spoiling never carries over into the next.
        SavedGame game = GameInProgress();
        c.spoil(game);
        const std::string why = game.Misfit(TABLE);
        EXPECT_NE(why.find(c.reason), std::string::npos) << "'" << why << "'";
    }
}

// Each of the eight lines is checked on its own: a board with one colour along any
// of them could not have been left by a finished turn. Slots run
//     0 1 2
//     5 4 3
//     6 7 8
TEST(SavedGame, AColourLeftStandingOnAnyLineIsAMisfitAndOnNoOtherTripleIs) {
    struct Case {
        std::array<int, 3> slots;
        const char* named;  // as the reason names it (the middle slot second)
    };
    const Case lines[] = {
        {{0, 1, 2}, "slots 0, 1 and 2"}, {{5, 4, 3}, "slots 3, 4 and 5"},
        {{6, 7, 8}, "slots 6, 7 and 8"}, {{0, 5, 6}, "slots 0, 5 and 6"},
        {{1, 4, 7}, "slots 1, 4 and 7"}, {{2, 3, 8}, "slots 2, 3 and 8"},
        {{0, 4, 8}, "slots 0, 4 and 8"}, {{2, 4, 6}, "slots 2, 4 and 6"},
    };
    for (const Case& c : lines) {
        SCOPED_TRACE(c.named);
        SavedGame game = GameInProgress();
        // Emptying the slots leaves the three rings placed below as the only ones on the board, so
        // the exact text expected can name just one line.
        game.slots = {};
        for (int slot : c.slots)
            game.slots[static_cast<std::size_t>(slot)] = {{BIG, 5}};
        EXPECT_EQ(game.Misfit(TABLE),
                  std::string("colour 5 lies on ") + c.named + ", which would have cleared");
    }
    // Triples that look like lines by their numbers but are not lines of the grid.
    for (const std::array<int, 3> triple : {std::array<int, 3>{0, 3, 6}, {2, 5, 8}, {3, 4, 6}}) {
        // The middle row is numbered from right to left, so the left column is 0 5 6 and the right
        // one 2 3 8. Slots 0 3 6 and 2 5 8 would be columns only if every row ran left to right.
        SavedGame game = GameInProgress();
        game.slots = {};
        for (int slot : triple)
            game.slots[static_cast<std::size_t>(slot)] = {{BIG, 5}};
        EXPECT_EQ(game.Misfit(TABLE), "") << triple[0] << triple[1] << triple[2];
    }
}

// A turn's save holds what the drop's outcome left: the board once its rings cleared,
// the score with its points, and the combo after the drop, not the one before it.
TEST(SavedGame, ASaveAfterADropHoldsWhatTheDropsOutcomeLeft) {
    using Texts = std::array<std::string, BoardModel::SLOT_COUNT>;
    struct Case {
        const char* name;
        Texts board;  // with the dropped rings in
        int slot;
        int comboBefore;
        int scoreBefore;
        int combo;
        int score;
        Texts after;
    };
    // The score grows by rings cleared times the combo after the drop. In the first case three
    // rings clear and the combo goes from 2 to 3, which gives 9, while the small ring of colour 2
    // stays. In the last, three rings at combo 2 add 6 to 12 and make 18. A miss adds nothing and
    // sets the combo to 0.
    const Case cases[] = {
        {"a clearing drop on a run of two",
         {"B1", "B1", "B1 S2", "", "", "", "", "", ""},
         2,
         2,
         0,
         3,
         9,
         {"", "", "S2", "", "", "", "", "", ""}},
        {"a miss ends the run and keeps every ring",
         {"B1", "B2", "", "", "N0", "", "", "", ""},
         1,
         3,
         40,
         0,
         40,
         {"B1", "B2", "", "", "N0", "", "", "", ""}},
        {"a one-colour slot empties on its own",
         {"N0", "", "", "", "B3 N3 S3", "", "", "", ""},
         4,
         1,
         12,
         2,
         18,
         {"N0", "", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardModel board = BoardModel::Parse(c.board);
        const DropOutcome outcome = board.OutcomeOfDrop(c.slot, c.comboBefore);
        GameCounters counters;
        counters.score = c.scoreBefore + outcome.score;
        counters.combo = outcome.combo;
        counters.colorCount = 5;
        counters.colorStep = 90;
        counters.coinsSpent = 1;
        const Slot holder{{{BIG, 2}, {SMALL, 0}}};
        // AtRest gets the board with the marked rings already taken out. Passing the uncleared
        // board would leave colour 1 on slots 0, 1 and 2 in the first case, which Misfit names.
        // The generator states are not among its arguments and are set afterwards.
        SavedGame saved = SavedGame::AtRest(board.Cleared(outcome), holder, counters);
        saved.randomState = Random(3).State();
        saved.dealState = Random(4).State();
        std::string why;
        const auto read = SavedGame::Decode(saved.Encode(), why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(read->combo, c.combo);
        EXPECT_EQ(read->score, c.score);
        EXPECT_EQ(read->colorCount, 5);
        EXPECT_EQ(read->colorStep, 90);
        EXPECT_EQ(read->coinsSpent, 1);
        EXPECT_EQ(read->holder, holder.rings);
        const BoardModel after = BoardModel::Parse(c.after);
        // Compares ring by ring in placement order, so the rings that stay must also keep their
        // order.
        for (std::size_t i = 0; i < read->slots.size(); ++i)
            EXPECT_EQ(read->slots[i], after.slots[i].rings) << "slot " << i;
        EXPECT_EQ(read->Misfit(TABLE), "") << "a save the game could have left";
    }
}

}  // namespace
}  // namespace qv
