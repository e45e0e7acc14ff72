// The persistent services in the game scene: what a fresh install starts
// with, the single instance across a reload of the scene, and the stored
// values across a restart of the program. The services on their own are
// tested in tests/services.
#include "scenes/GameScene.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {

namespace {

constexpr const char* COINS_KEY = "TAVRO_COINS";

// --- coins ------------------------------------------------------------------

using CoinsInSceneTest = CoreFixture;

TEST_F(CoinsInSceneTest, AFreshInstallHasTheScenesInitialCoins) {
    EXPECT_EQ(CoinManager::Instance()->Coins(), 3);
    EXPECT_FALSE(session->Store().HasKey(COINS_KEY));
}

TEST_F(CoinsInSceneTest, AReloadedSceneKeepsTheFirstInstanceAndItsBalance) {
    PlayUntilFirstSet();
    CoinManager* first = CoinManager::Instance();
    first->AddCoins(4);
    // The balance is read once per run: a stored value written meanwhile is not picked up.
    session->Store().SetInt(COINS_KEY, 99);
    engine().LoadScene(GAME_SCENE);
    Frames(2);
    EXPECT_EQ(CoinManager::Instance(), first);
    EXPECT_EQ(engine().FindObjectsOfType<CoinManager>().size(), 1u);
    EXPECT_EQ(first->Coins(), 7);
}

TEST_F(CoinsInSceneTest, TheBalanceSurvivesARestartOfTheProgram) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    Options options;
    options.dataDir = folder.Path();
    Boot(options);
    ASSERT_EQ(CoinManager::Instance()->Coins(), 3);
    CoinManager::Instance()->AddCoins(-3);

    Boot(options);
    EXPECT_EQ(CoinManager::Instance()->Coins(), 0);
    CoinManager::Instance()->AddCoins(5);

    Boot(options);
    EXPECT_EQ(CoinManager::Instance()->Coins(), 5);
}

// --- score and best ---------------------------------------------------------

using ScoreInSceneTest = CoreFixture;

TEST_F(ScoreInSceneTest, AReloadedSceneKeepsTheFirstInstanceAndItsBest) {
    PlayUntilFirstSet();
    ScoreManager* first = ScoreManager::Instance();
    first->AddScore(25);
    engine().LoadScene(GAME_SCENE);
    Frames(2);
    EXPECT_EQ(ScoreManager::Instance(), first);
    EXPECT_EQ(engine().FindObjectsOfType<ScoreManager>().size(), 1u);
    EXPECT_EQ(first->HighScore(), 25);
    // The new game starts from zero; its best is still there to beat.
    EXPECT_EQ(first->Score(), 0);
    first->AddScore(20);
    EXPECT_FALSE(first->HasNewHighScore());
}

TEST_F(ScoreInSceneTest, TheBestSurvivesARestartOfTheProgram) {
    TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    Options options;
    options.dataDir = folder.Path();
    Boot(options);
    EXPECT_EQ(ScoreManager::Instance()->HighScore(), 0);
    ScoreManager::Instance()->AddScore(42);

    Boot(options);
    EXPECT_EQ(ScoreManager::Instance()->HighScore(), 42);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 0);
}

}  // namespace

}  // namespace qv::testing
