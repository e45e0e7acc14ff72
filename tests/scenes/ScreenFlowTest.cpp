// The screens around the board: the menu at start, the heads-up texts, the
// combo counter, the game-over display and the play-again reload, and the
// change-ring offer.
#include "core/AdsEvent.h"
#include "platform/render/TextRenderer.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {

// Helpers for asking what is on screen and for forcing the end of a game. A reference that is
// empty or whose object is gone counts as not shown.
class ScreenFlow : public CoreFixture {
protected:
    bool Shown(const Ref<GameObject>& object) { return object && object->ActiveInHierarchy(); }
    bool Shown(const Ref<TextRenderer>& text) { return text && text->Object().ActiveInHierarchy(); }
    const std::string& TextOf(const Ref<TextRenderer>& text) { return text->text; }

    /// Ends the game at the next generation: every slot full, no match.
    void EndGameNow() {
        // No frame runs in here: gameOver is set within the GenerateRings call, so a caller can
        // count frames from this moment.
        FillBoard();
        Game().GenerateRings();
        ASSERT_TRUE(Game().gameOver);
    }
};

TEST_F(ScreenFlow, TheSceneOpensOnTheMenuWithTheStoredBestScore) {
    BootWithStored([](KeyValueStore& store) { store.SetInt("HIGHSCORE", 321); });
    // The screen manager's start clears this static flag, and that has happened by the time the
    // first frame is over.
    EXPECT_FALSE(UIManager::firstLoad);
    EXPECT_TRUE(Shown(Screens().mainMenu));
    GameObject* best = engine().Find("MMBestScore");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->GetComponent<TextRenderer>()->text, "321");
    EXPECT_EQ(TextOf(Screens().txtBestScore), "321");
    EXPECT_FALSE(Shown(Screens().gameOverButtons));
    EXPECT_FALSE(Shown(Screens().btnWatchAd));
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare) << "nothing starts without play";

    Screens().HandlePlayButtonOnPause();
    Frames(1);
    EXPECT_FALSE(Shown(Screens().mainMenu));
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);
}

TEST_F(ScreenFlow, TheHeadsUpTextsFollowScoreBestAndCoinsEveryFrame) {
    PlayUntilFirstSet();
    // Twelve points also pass the best score of this run, so both texts below show 12.
    ScoreManager::Instance()->AddScore(12);
    CoinManager::Instance()->AddCoins(4);
    Frames(1);
    EXPECT_EQ(TextOf(Screens().txtScore), "12");
    EXPECT_EQ(TextOf(Screens().txtBestScore), "12");
    EXPECT_EQ(TextOf(Screens().txtChangeRing), std::to_string(CoinManager::Instance()->Coins()));
}

TEST_F(ScreenFlow, TheComboCounterShowsOnlyFromTwo) {
    PlayUntilFirstSet();
    // The last row drops from 5 to 1, which checks that a counter already on screen is hidden
    // again.
    const struct {
        int combo;
        bool shown;
    } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}, {1, false}};
    for (const auto& c : cases) {
        Game().combo = c.combo;
        Frames(1);
        EXPECT_EQ(Shown(Screens().txtCombo), c.shown) << "combo " << c.combo;
        if (c.shown) {
            EXPECT_EQ(TextOf(Screens().txtCombo), "x" + std::to_string(c.combo));
        }
    }
}

TEST_F(ScreenFlow, TheGameOverDisplayComesOneSecondLaterOnce) {
    PlayUntilFirstSet();
    int interstitials = 0;
    // Joined before the game ends, so every raise from then on is counted, including a repeat in
    // the later frames.
    Connection counted = AdsEvent::ShowInterstitialAd.Join([&] { ++interstitials; });
    EndGameNow();
    int frames = 0;
    // The limit of 200 frames makes a display that never comes fail the count below instead of
    // looping forever.
    while (!Shown(Screens().btnPlay) && frames < 200) {
        Frames(1);
        ++frames;
    }
    // Noticed in the next frame's update, shown 60 frames (1.0 s) after that.
    EXPECT_EQ(frames, 61);
    EXPECT_TRUE(Shown(Screens().blackPanel));
    EXPECT_TRUE(Shown(Screens().txtNoMoreMoves));
    EXPECT_FALSE(Shown(Screens().btnChangeRing));
    EXPECT_EQ(interstitials, 1);

    // Taken while the panel still exists; the reference turns false once the object is destroyed.
    Ref<GameObject> bottom = Screens().gameplayBottomPanel;
    ASSERT_TRUE(bottom);
    Frames(12);
    EXPECT_TRUE(bottom) << "the bottom panel slides out first";
    EXPECT_LT(bottom->LocalPosition().y, -250.0f);
    // 12 + 13 = 25 frames, just past the 24 frames that 0.4 s takes.
    Frames(13);
    EXPECT_FALSE(bottom) << "and is gone 0.4 s after the display came";
    // Two seconds, longer than the 61 frames the first display needed, so a second one would have
    // shown up by now.
    Frames(120);
    EXPECT_EQ(interstitials, 1) << "gameOver stays true, but the display comes once";
}

TEST_F(ScreenFlow, PlayAgainReloadsTheSceneOnTheMenuWithTheServicesKept) {
    PlayUntilFirstSet();
    ScoreManager::Instance()->AddScore(30);
    const int coins = CoinManager::Instance()->Coins();
    EndGameNow();
    // One frame more than the 61 after which the game-over display is up.
    Frames(62);
    // Kept only to compare addresses; the reload replaces the object, so it must not be
    // dereferenced afterwards.
    const GameManager* before = &Game();
    Screens().HandlePlayButton();
    Frames(1);
    EXPECT_NE(&Game(), before) << "a fresh game scene";
    EXPECT_FALSE(Game().gameOver);
    // The new scene needs this further frame before its menu is checked.
    Frames(1);
    EXPECT_TRUE(Shown(Screens().mainMenu));
    // The 30 points live on as the best score, while the running score starts again from 0.
    EXPECT_EQ(ScoreManager::Instance()->HighScore(), 30);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 0);
    EXPECT_EQ(CoinManager::Instance()->Coins(), coins);
}

TEST_F(ScreenFlow, TheChangeRingButtonSpendsACoinForANewSet) {
    PlayUntilFirstSet();
    SetHolder({{BIG, 1}});
    const int coins = CoinManager::Instance()->Coins();
    ASSERT_GE(coins, 1);
    // A combo above zero, so that the reset by the discard can be seen.
    Game().combo = 3;
    Screens().HandleChangeRingButton();
    EXPECT_EQ(CoinManager::Instance()->Coins(), coins - 1);
    EXPECT_EQ(Game().combo, 0);
    EXPECT_EQ(HolderRings(), 0) << "the old set rides away on the discard carrier";
    WaitForSet();

    // Two presses in a row: the second finds the next set still sliding in.
    Screens().HandleChangeRingButton();
    Screens().HandleChangeRingButton();
    // One coin for the press before the wait and one for the first of these two; the press during
    // the slide costs nothing.
    EXPECT_EQ(CoinManager::Instance()->Coins(), coins - 2);
}

TEST_F(ScreenFlow, TheChangeRingButtonWaitsWhileTheHolderIsEmptyAfterADrop) {
    PlayUntilFirstSet();
    SetHolder({{BIG, 1}});
    const int coins = CoinManager::Instance()->Coins();
    Drop(4);
    ASSERT_EQ(HolderRings(), 0);
    // The flag alone therefore does not prove that a set is waiting; the holder's ring count has
    // to be looked at as well.
    ASSERT_TRUE(Game().finishMoveRing) << "a drop leaves the flag up";
    Screens().HandleChangeRingButton();
    EXPECT_EQ(CoinManager::Instance()->Coins(), coins) << "nothing to discard yet";
    WaitForSet();
    EXPECT_EQ(HolderRings(), 1) << "one set, not two";
}

TEST_F(ScreenFlow, WithNoCoinsTheWatchAdOfferReplacesTheChangeButton) {
    BootWithStored([](KeyValueStore& store) { store.SetInt("TAVRO_COINS", 0); });
    PlayUntilFirstSet();
    SetHolder({{SMALL, 2}});
    Screens().HandleChangeRingButton();
    EXPECT_EQ(CoinManager::Instance()->Coins(), 0) << "no coin, no change";

    Drop(0);
    // The offer is not expected straight after the drop, so up to 120 frames (2 s) are allowed for
    // it.
    ASSERT_TRUE(RunUntil([&] { return Shown(Screens().btnWatchAd); }, 120));
    EXPECT_FALSE(Shown(Screens().btnChangeRing));

    CoinManager::Instance()->AddCoins(5);
    // Swaps the buttons within the call; no frame runs between the new coins and the checks.
    Screens().CheckAndShowWatchAdOption();
    EXPECT_TRUE(Shown(Screens().btnChangeRing));
    EXPECT_FALSE(Shown(Screens().btnWatchAd));
}

}  // namespace qv::testing
