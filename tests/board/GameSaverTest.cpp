// The game in progress kept across runs: saved when a set comes to rest, put
// back exactly by Continue (the next set included), dropped by game over and
// by a new game, and set aside when damaged.
#include "board/GameSaver.h"

#include <optional>
#include <string>
#include <vector>

#include "core/SavedGame.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {
namespace {

// Reduces the scene and a decoded save to the same form, so that a plain comparison shows whether
// they agree: entries 0 to 8 are the slots and entry 9 is the holder. The order of the rings
// inside an entry counts too.
class GameSaverTest : public CoreFixture {
protected:
    /// What the scene shows: the rings of every slot, then the holder's.
    std::vector<std::vector<SavedRing>> Board() {
        std::vector<std::vector<SavedRing>> rings;
        // Children without a RingController are skipped, so other objects under a slot do not
        // disturb the comparison.
        auto collect = [](const GameObject& parent) {
            std::vector<SavedRing> found;
            for (const GameObject* child : parent.Children()) {
                if (const auto* ring = child->GetComponent<RingController>()) {
                    found.push_back({ring->ringType, ring->colorIndex});
                }
            }
            return found;
        };
        for (int i = 0; i < 9; ++i)
            rings.push_back(collect(SlotObject(i)));
        rings.push_back(collect(*Game().randomPoint));
        return rings;
    }
    static std::vector<std::vector<SavedRing>> BoardOf(const SavedGame& game) {
        std::vector<std::vector<SavedRing>> rings(game.slots.begin(), game.slots.end());
        // Goes last, as in Board(); otherwise the two forms could not be compared.
        rings.push_back(game.holder);
        return rings;
    }
    // An empty result without a test failure means that the key is missing. A text that cannot be
    // decoded also gives an empty result, but fails the test with the decoder's reason.
    std::optional<SavedGame> Stored() {
        KeyValueStore& store = session->Store();
        if (!store.HasKey(GameSaver::SAVED_GAME_KEY)) return std::nullopt;
        std::string why;
        auto game = SavedGame::Decode(store.GetString(GameSaver::SAVED_GAME_KEY), why);
        EXPECT_TRUE(game) << why;
        return game;
    }
    /// Drops on the slot and waits until the next set rests and has been saved.
    void Turn(int slot) {
        Drop(slot);
        WaitForSet();
        // The save is written in the frame after the set has come to rest, so reading the store
        // without this frame would find the previous turn's save.
        Frames(1);
    }
    GameSaver& Saver() { return *engine().FindObjectOfType<GameSaver>(); }
    int ErrorLines() {
        int n = 0;
        for (const LogLine& line : engine().log.Lines())
            n += line.level == LogLevel::ERROR ? 1 : 0;
        return n;
    }
};

TEST_F(GameSaverTest, EverySetThatComesToRestIsSavedWithTheBoardAroundIt) {
    EXPECT_FALSE(Stored()) << "nothing is saved before a game starts";
    PlayUntilFirstSet();
    Frames(1);
    auto saved = Stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(BoardOf(*saved), Board());
    EXPECT_EQ(saved->colorCount, 4);
    EXPECT_EQ(saved->Misfit(7), "");

    Turn(4);
    saved = Stored();
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->slots[4].empty()) << "the dropped set is in the save";
    EXPECT_EQ(BoardOf(*saved), Board());
    EXPECT_EQ(saved->score, ScoreManager::Instance()->Score());
}

// Completes a row on a run of two, so the combo becomes 3 and the three rings pay 3 x 3 = 9. A
// save taken before the clearing had finished would hold other counters or the rings that were
// cleared.
TEST_F(GameSaverTest, TheSaveKeepsTheCountersAsTheTurnLeftThem) {
    PlayUntilFirstSet();
    // A clearing drop on a run of two: the combo the next turn starts from is 3.
    Game().combo = 2;
    PutRings(0, {{BIG, 1}});
    PutRings(1, {{BIG, 1}});
    SetHolder({{BIG, 1}});
    Turn(2);
    ASSERT_EQ(Game().combo, 3);
    const auto saved = Stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->combo, 3);
    EXPECT_EQ(saved->score, 9);
    EXPECT_EQ(saved->colorCount, Game().initialColorNumber);
    EXPECT_EQ(saved->colorStep, Game().ScoreCounter());
    EXPECT_EQ(BoardOf(*saved), Board());
}

// The saver reports that it is due at once while the resting set is unsaved, which asks for
// another frame. After the save it reports nothing due, so the window can go back to sleep.
TEST_F(GameSaverTest, AWindowThatSleepsWhenIdleStillWakesToSaveTheSetAtRest) {
    PlayUntilFirstSet();
    EXPECT_EQ(Saver().SecondsUntilDue(), 0.0) << "the set at rest is not saved yet";
    Frames(1);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Saver().SecondsUntilDue(), NEVER_DUE);
}

// Plays two turns, keeps the save, then plays two more for reference. A second run continues from
// the kept save and repeats the last two drops; it has to reach the same board, next set and
// score.
TEST_F(GameSaverTest, ContinueGoesOnExactlyWhereTheKilledGameWas) {
    Options first;
    first.seed = 3;
    Boot(first);
    PlayUntilFirstSet();
    Turn(0);
    Turn(1);
    // Copied now, because the turns below replace the stored save.
    const std::string kept = session->Store().GetString(GameSaver::SAVED_GAME_KEY);
    const auto before = Board();
    Turn(2);
    Turn(6);
    const auto uninterrupted = Board();
    const int score = ScoreManager::Instance()->Score();

    // Another run, seeded otherwise, that finds the save in its store.
    Options second;
    // A different seed, so the same sets can come up after continuing only if the generator's
    // state is taken from the save.
    second.seed = 8;
    BootWithStored([&](KeyValueStore& store) { store.SetString(GameSaver::SAVED_GAME_KEY, kept); },
                   second);
    ASSERT_TRUE(Saver().HasSavedGame());
    Screens().HandleContinueButton();
    Frames(1);
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
    EXPECT_FALSE(Screens().mainMenu->ActiveSelf());
    EXPECT_EQ(Board(), before);

    Turn(2);
    Turn(6);
    EXPECT_EQ(Board(), uninterrupted) << "the sets drawn after continuing differ";
    EXPECT_EQ(ScoreManager::Instance()->Score(), score);
}

TEST_F(GameSaverTest, AGeneratorLongPastItsSeedIsSavedShortAndStillReplays) {
    PlayUntilFirstSet();
    // Runs to REBASE_DRAWS inclusive, one draw more than the limit, so that the next save finds
    // the generator past it.
    for (std::uint64_t i = 0; i <= GameSaver::REBASE_DRAWS; ++i)
        engine().random.Value();
    Turn(0);
    const auto saved = Stored();
    ASSERT_TRUE(saved);
    // The number after the first space must be small, although more than REBASE_DRAWS values were
    // drawn before the save.
    EXPECT_LT(std::stoull(saved->randomState.substr(saved->randomState.find(' ') + 1)), 1000u);
    const std::string kept = session->Store().GetString(GameSaver::SAVED_GAME_KEY);
    Turn(1);
    // The reference for the second run. It is played after the save was made, so it shows that the
    // running game and a continued one draw the same sets from the shortened state.
    const auto uninterrupted = Board();

    BootWithStored([&](KeyValueStore& store) { store.SetString(GameSaver::SAVED_GAME_KEY, kept); });
    Screens().HandleContinueButton();
    Turn(1);
    EXPECT_EQ(Board(), uninterrupted);
}

// Builds the save by hand with a different value in almost every counter, so that two counters
// swapped on the way in would be noticed.
TEST_F(GameSaverTest, ContinueBringsBackTheCountersOfTheGame) {
    SavedGame game;
    game.slots[3] = {{BIG, 5}, {SMALL, 1}};
    game.holder = {{NORMAL, 2}};
    game.score = 211;
    game.combo = 3;
    game.colorCount = 6;
    game.colorStep = 270;
    game.coinsSpent = 2;
    // Borrowed from the running generator so that the save carries a state in the right format;
    // the values it would draw do not matter here.
    game.randomState = engine().random.State();
    BootWithStored(
        [&](KeyValueStore& store) { store.SetString(GameSaver::SAVED_GAME_KEY, game.Encode()); });
    Screens().HandleContinueButton();
    Frames(1);
    EXPECT_EQ(BoardOf(game), Board());
    EXPECT_EQ(ScoreManager::Instance()->Score(), 211);
    EXPECT_EQ(Game().combo, 3);
    EXPECT_EQ(Game().initialColorNumber, 6);
    EXPECT_EQ(Game().ScoreCounter(), 270);
    EXPECT_EQ(Saver().CoinsSpent(), 2);
    EXPECT_TRUE(Dot(3).hasBigRing && Dot(3).hasSmallRing && !Dot(3).hasNormalRing)
        << "the slots' flags follow their rings";
    EXPECT_EQ(LooseRings().size(), 0u);
}

TEST_F(GameSaverTest, LosingFocusSavesATurnAtRestAndLeavesOneUnderWayAlone) {
    PlayUntilFirstSet();
    Frames(1);
    KeyValueStore& store = session->Store();
    // As if the write of the last turn had been lost (a full disk).
    store.DeleteKey(GameSaver::SAVED_GAME_KEY);
    // The key was deleted just before, so a save found after this frame must come from the loss of
    // focus.
    input.Focus(false);
    Frames(1);
    ASSERT_TRUE(Stored()) << "a set at rest is saved when the window loses focus";
    EXPECT_EQ(BoardOf(*Stored()), Board());

    const std::string atRest = store.GetString(GameSaver::SAVED_GAME_KEY);
    // Drops without waiting for the next set, so the focus is lost in the middle of the turn.
    // Saving then would store a board that is still changing.
    Drop(4);
    input.Focus(false);
    Frames(1);
    EXPECT_EQ(store.GetString(GameSaver::SAVED_GAME_KEY), atRest)
        << "a turn under way leaves the save of the last finished one";
}

TEST_F(GameSaverTest, ARingChangeIsCountedAndSaved) {
    PlayUntilFirstSet();
    Frames(1);
    Screens().HandleChangeRingButton();
    WaitForSet();
    // Gives the saver its frame after the replacement set has come to rest, as Turn() does.
    Frames(1);
    const auto saved = Stored();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coinsSpent, 1);
    EXPECT_EQ(BoardOf(*saved), Board()) << "the save holds the new set, not the discarded one";
}

TEST_F(GameSaverTest, GameOverDropsTheSave) {
    PlayUntilFirstSet();
    FillBoard(8, {SMALL});
    // Takes the colour that BoardWithoutMatches lists for this place, so the last drop completes
    // no match and the game ends instead of clearing rings.
    SetHolder({{SMALL, BoardWithoutMatches()[8][2].second}});
    Frames(1);
    // Makes sure there is a save to drop; otherwise its absence at the end would prove nothing.
    ASSERT_TRUE(Stored());
    Drop(8);
    ASSERT_TRUE(RunUntil([&] { return Game().gameOver; }));
    Frames(1);
    EXPECT_FALSE(session->Store().HasKey(GameSaver::SAVED_GAME_KEY));
    EXPECT_FALSE(Saver().HasSavedGame());
}

// With a game in progress CONTINUE is the primary button, and PLAY asks before it drops
// that game: "No" (the emphasised, safe answer) keeps it, "Yes" starts anew.
TEST_F(GameSaverTest, PlayAsksBeforeItDropsTheSavedGameAndContinueIsThePrimaryButton) {
    PlayUntilFirstSet();
    Turn(4);
    const std::string kept = session->Store().GetString(GameSaver::SAVED_GAME_KEY);
    // The answers are indexes into the alert's buttons: 1 is "No" and 0 is "Yes". Both rounds boot
    // afresh from the same kept save, so the first answer has no influence on the second.
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        BootWithStored(
            [&](KeyValueStore& store) { store.SetString(GameSaver::SAVED_GAME_KEY, kept); });
        ASSERT_TRUE(Saver().HasSavedGame());
        const Button* resume = Screens().btnContinue->GetComponent<Button>();
        const Button* start = Screens().mainMenu->FindChild("BtnStart")->GetComponent<Button>();
        EXPECT_GT(resume->size.y, start->size.y) << "CONTINUE is the big button";
        EXPECT_GT(Screens().btnContinue->LocalPosition().y, start->Object().LocalPosition().y)
            << "and the first one";
        Screens().HandlePlayButtonOnPause();
        Alert* alert = alerts::Topmost(session->engine);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->message, "Start a new game? The game in progress will be lost.");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Yes", "No"}));
        // Index 1, the "No" that keeps the game.
        EXPECT_EQ(alert->emphasised, 1);
        EXPECT_TRUE(Saver().HasSavedGame()) << "nothing is dropped before the answer";
        alert->Answer(answer);
        Frames(1);
        if (answer == 1) {
            EXPECT_TRUE(Saver().HasSavedGame());
            EXPECT_TRUE(Screens().mainMenu->ActiveSelf());
            // After "No" the menu is still open and no game runs, so the checks of a new board
            // below do not apply.
            continue;
        }
        EXPECT_FALSE(Saver().HasSavedGame());
        WaitForSet();
        // The kept game had rings in slot 4, so an empty board shows that a new game began and the
        // old one was not restored.
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(Dot(i).isEmptyRing) << "slot " << i;
    }
}

TEST_F(GameSaverTest, WithoutASavedGamePlayStartsAtOnceAndPlayIsThePrimaryButton) {
    ASSERT_FALSE(Saver().HasSavedGame());
    const Button* start = Screens().mainMenu->FindChild("BtnStart")->GetComponent<Button>();
    EXPECT_FALSE(Screens().btnContinue->ActiveSelf());
    EXPECT_EQ(start->size.y, 112.0f);
    Screens().HandlePlayButtonOnPause();
    // With nothing to lose there is no question, and the menu closes in the same call.
    EXPECT_EQ(alerts::Topmost(session->engine), nullptr);
    EXPECT_FALSE(Screens().mainMenu->ActiveSelf());
}

// Tries a text that cannot be read and two that are encoded properly but describe an impossible
// board. They have to end the same way: no game to continue, the text kept under another key and
// one error line.
TEST_F(GameSaverTest, ADamagedSaveIsSetAsideWithOneErrorLineAndOnlyANewGameIsOffered) {
    SavedGame twoBig;
    // Two big rings in one slot, which no game can produce. The other fields are filled in
    // sensibly so that they give no second reason to refuse the save.
    twoBig.slots[1] = {{BIG, 0}, {BIG, 2}};
    twoBig.holder = {{SMALL, 1}};
    twoBig.colorCount = 4;
    twoBig.randomState = Random().State();
    SavedGame offTable = twoBig;
    // Replaces the doubled ring with a single one, so the colour index 9 is now what is wrong.
    offTable.slots[1] = {{BIG, 9}};
    const std::string texts[] = {"version 1\nslot0 B0\ngarbage", twoBig.Encode(),
                                 offTable.Encode()};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        BootWithStored(
            [&](KeyValueStore& store) { store.SetString(GameSaver::SAVED_GAME_KEY, text); });
        EXPECT_FALSE(Saver().HasSavedGame());
        EXPECT_EQ(session->Store().GetString(GameSaver::DAMAGED_KEY), text) << "kept aside";
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(engine().log.Mentions("saved game set aside"));
        // Calls the handler directly, which checks that continuing without a saved game leaves the
        // menu and the game state as they were.
        Screens().HandleContinueButton();
        Frames(2);
        EXPECT_EQ(Game().GetGameState(), GameState::Prepare)
            << "Continue had nothing to go on with";
        EXPECT_TRUE(Screens().mainMenu->ActiveSelf());
    }
}

}  // namespace
}  // namespace qv::testing
