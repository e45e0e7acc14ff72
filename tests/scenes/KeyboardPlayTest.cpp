// Keyboard play: the cursor over the nine slots, drops through the pointer's
// own path, and the keys that stand for buttons.
#include "ui/KeyboardPlay.h"

#include <string>
#include <vector>

#include "platform/ui/Alert.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {
namespace {

// Sends keys to the running scene and reads the result from the cursor, the slots, the holder, the
// coins and the score. Most tests first play until a set waits, since keys do nothing before a
// game. Where keys and pointer must agree, the state of the game is turned into one text per run
// and the texts are compared, so a difference in any part of it fails the test.
class KeyboardPlayTest : public CoreFixture {
protected:
    KeyboardPlay& Keys() { return *engine().FindObjectOfType<KeyboardPlay>(); }
    GameObject& Cursor() { return *Keys().cursor; }
    // The frame after the key lets the scene handle it before the next one arrives, so a list of
    // presses acts one key at a time and in order.
    void Press(Key key) {
        input.KeyDown(key);
        Frames(1);
    }
    void Press(const std::vector<Key>& keys) {
        for (Key key : keys)
            Press(key);
    }
    /// The slots, the holder, the score and the drop sounds, as one comparable text.
    std::string Outcome() {
        // Each slot becomes a bracketed list of size:colour pairs in child order, and an empty one
        // becomes "[]". Only direct children with a RingController are listed. The texts of two
        // runs are equal only if rings, score and drop sounds all agree, so both runs must begin
        // from the same state.
        std::string text;
        auto rings = [&text](const GameObject& parent) {
            text += "[";
            for (const GameObject* child : parent.Children()) {
                if (const auto* ring = child->GetComponent<RingController>()) {
                    text += std::to_string(static_cast<int>(ring->ringType)) + ":" +
                            std::to_string(ring->colorIndex) + " ";
                }
            }
            text += "]";
        };
        for (int i = 0; i < 9; ++i)
            rings(SlotObject(i));
        text += " holder ";
        rings(*Game().randomPoint);
        text += " score " + std::to_string(ScoreManager::Instance()->Score());
        text += " drops " + std::to_string(SoundCount("dropRing"));
        return text;
    }
};

TEST_F(KeyboardPlayTest, TheCursorIsHiddenUntilAKeyAndThatFirstKeyActsToo) {
    PlayUntilFirstSet();
    Frames(5);
    EXPECT_FALSE(Keys().CursorShown());
    EXPECT_FALSE(Cursor().ActiveSelf());
    Press(Key::RIGHT);
    EXPECT_TRUE(Keys().CursorShown());
    EXPECT_TRUE(Cursor().ActiveSelf());
    EXPECT_EQ(Keys().Slot(), 3) << "the first key moved the cursor from the middle";
    EXPECT_EQ(Cursor().Position().XY(), SlotObject(3).Position().XY());
}

TEST_F(KeyboardPlayTest, ArrowsWalkTheBoardAsItIsSeenAndStopAtItsEdges) {
    struct Case {
        const char* keys;
        std::vector<Key> presses;
        int slot;
    };
    // The cursor starts at slot 4 in the middle. Seen from left to right the rows are 0 1 2, then
    // 5 4 3, then 6 7 8, so the middle row runs backwards. "down left right right" goes 4, 7, 6,
    // 7, 8, and the third left in "left left left" stays at 5.
    const Case cases[] = {
        {"up", {Key::UP}, 1},
        {"left left left", {Key::LEFT, Key::LEFT, Key::LEFT}, 5},
        {"down right", {Key::DOWN, Key::RIGHT}, 8},
        {"up up left", {Key::UP, Key::UP, Key::LEFT}, 0},
        {"right up up", {Key::RIGHT, Key::UP, Key::UP}, 2},
        {"down down left left", {Key::DOWN, Key::DOWN, Key::LEFT, Key::LEFT}, 6},
        {"down left right right", {Key::DOWN, Key::LEFT, Key::RIGHT, Key::RIGHT}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Boot();
        PlayUntilFirstSet();
        Press(c.presses);
        EXPECT_EQ(Keys().Slot(), c.slot);
        EXPECT_EQ(Cursor().Position().XY(), SlotObject(c.slot).Position().XY());
    }
}

TEST_F(KeyboardPlayTest, APointerPressHidesTheCursorUntilTheNextKey) {
    PlayUntilFirstSet();
    Press(Key::UP);
    ASSERT_TRUE(Cursor().ActiveSelf());
    PressAt({2.2f, -4.6f});
    EXPECT_FALSE(Cursor().ActiveSelf());
    ReleaseAt({2.2f, -4.6f});
    // Up had moved the cursor from 4 to 1, so left now gives 0. Had hiding put it back in the
    // middle, left would give 5.
    Press(Key::LEFT);
    EXPECT_TRUE(Cursor().ActiveSelf());
    EXPECT_EQ(Keys().Slot(), 0) << "the cursor keeps its slot while hidden";
}

TEST_F(KeyboardPlayTest, NoKeyActsOutsideAGame) {
    Frames(3);
    Press({Key::C, Key::ENTER, Key::UP});
    EXPECT_FALSE(Cursor().ActiveSelf());
    // The coins are still the 3 of the start; a working change of the set would have taken one.
    EXPECT_EQ(CoinManager::Instance()->Coins(), 3);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
}

// The same board played twice, once with a drag and once with the keys: the keys
// must take and refuse exactly what the pointer takes and refuses.
TEST_F(KeyboardPlayTest, KeyDropsAreTakenAndRefusedAsPointerDropsAre) {
    struct Case {
        const char* name;
        RingList slot;
        RingList holder;
        bool paused;
        bool taken;
    };
    // A set is taken whole or not at all: a slot with a small ring refuses a normal and a small
    // one together, though the normal one alone would fit. In the last case slot 0 ends with all
    // three sizes in colour 1, which makes the match.
    const Case cases[] = {
        {"an empty slot", {}, {{BIG, 1}}, false, true},
        {"a slot with the other sizes", {{NORMAL, 2}}, {{BIG, 1}, {SMALL, 3}}, false, true},
        {"a slot holding the size", {{BIG, 2}}, {{BIG, 1}}, false, false},
        {"a slot holding one of the two sizes",
         {{SMALL, 0}},
         {{NORMAL, 1}, {SMALL, 3}},
         false,
         false},
        {"a full slot", {{BIG, 0}, {NORMAL, 1}, {SMALL, 2}}, {{SMALL, 3}}, false, false},
        {"a paused game", {}, {{BIG, 1}}, true, false},
        {"a set that clears a line", {{BIG, 1}}, {{NORMAL, 1}, {SMALL, 1}}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string outcomes[2];
        for (int viaKeys = 0; viaKeys < 2; ++viaKeys) {
            Options options;
            // Both runs use the same seed, so the sets made after the drop are the same. Otherwise
            // the holder's part of the two texts could differ for reasons unrelated to the input.
            options.seed = 21;
            Boot(options);
            PlayUntilFirstSet();
            if (!c.slot.empty()) PutRings(0, c.slot);
            SetHolder(c.holder);
            // Moves the cursor from slot 4 over 1 to 0, the slot the pointer run uses. This has to
            // come before the pause is set, because a paused game ignores the arrows.
            if (viaKeys == 1) Press({Key::UP, Key::LEFT});
            // Only the difference is checked, so sounds from before the drop don't count.
            const int dropsBefore = SoundCount("dropRing");
            Game().isPaused = c.paused;
            if (viaKeys == 1) {
                Press(Key::ENTER);
                Frames(3);
            } else {
                Drop(0);
            }
            EXPECT_EQ(SoundCount("dropRing") - dropsBefore, c.taken ? 1 : 0)
                << (viaKeys ? "keys" : "pointer");
            // The pause ends before the wait, so in both runs a match or a new set can play out
            // before the outcome is read.
            Game().isPaused = false;
            Frames(90);
            outcomes[viaKeys] = Outcome();
        }
        EXPECT_EQ(outcomes[1], outcomes[0]);
    }
}

TEST_F(KeyboardPlayTest, AnOpenAlertTakesTheKeysAsItTakesThePointer) {
    PlayUntilFirstSet();
    Alert* alert = alerts::Show(engine(), "Leave?", "The game is kept.", "Yes", "No");
    ASSERT_NE(alert, nullptr);
    // -1 is no button's index, so it stands for "not answered yet".
    int answered = -1;
    alert->OnComplete([&](int index) { answered = index; });
    Frames(1);
    const std::string before = Outcome();
    // The arrows walk the alert's buttons (from its safe "No" to "Yes"); C and P are not its.
    Press({Key::UP, Key::C, Key::P});
    // Tries the pointer as well as the keys, on a slot other than the middle one where the cursor
    // starts.
    Drop(1);
    Frames(30);
    EXPECT_EQ(Outcome(), before) << "neither the keys nor a drag played under the alert";
    EXPECT_FALSE(Game().isPaused);
    EXPECT_FALSE(Cursor().ActiveSelf());
    EXPECT_EQ(answered, -1);
    // The press of the drag hid the ring; Tab rings the first button again, and Enter is
    // that button's, and only that: the board takes nothing from it.
    Press({Key::TAB, Key::ENTER});
    // Index 0 is "Yes", the first of the two labels given to the alert.
    EXPECT_EQ(answered, 0);
    Frames(30);
    // The frames before this check give a late drop time to show, in case the Enter that closed
    // the alert had also reached the board.
    EXPECT_EQ(Outcome(), before);
}

TEST_F(KeyboardPlayTest, CChangesTheSetAndPPausesAsTheirButtonsDo) {
    PlayUntilFirstSet();
    // Kept only to compare addresses with the new first child; it is not read through after the
    // set has changed.
    const GameObject* before = Game().randomPoint->Child(0);
    Press(Key::C);
    WaitForSet();
    EXPECT_EQ(CoinManager::Instance()->Coins(), 2);
    EXPECT_NE(Game().randomPoint->Child(0), before);

    Press(Key::P);
    EXPECT_TRUE(Game().isPaused);
    Press({Key::C, Key::ENTER});
    // The count stays at the 2 left by the first C, which cost one of the 3 coins.
    EXPECT_EQ(CoinManager::Instance()->Coins(), 2) << "a paused game takes no key but the pause";
    EXPECT_EQ(SoundCount("dropRing"), 0);
}

}  // namespace
}  // namespace qv::testing
