// The game manager as a whole: its state and the change event, what its start
// sets up, the start of a game, the GameOver operation and the holder's home.
#include <vector>

#include "scenes/GameScene.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {

namespace {

using GameManagerTest = CoreFixture;
using StateChange = CoreFixture::StateChange;

// Frames of 1/60 s from the start of a game to its first set.
constexpr int FIRST_SET_FRAMES = 12;

TEST_F(GameManagerTest, TheSceneStartsInPrepareWithoutARaiseAndNothingMoves) {
    Frames(60);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
    EXPECT_TRUE(stateChanges.empty());
    EXPECT_EQ(engine().time.targetFrameRate, 60);
    EXPECT_EQ(Game().ScoreCounter(), Game().scoreToAddNewRingColor);
    EXPECT_TRUE(Game().FinishMoveRandomPointBack());
    EXPECT_FALSE(Board().finishCheckAfterDestroy);
    EXPECT_EQ(Game().FirstRandomPointPosition(), GameManager::HOLDER_HOME);
    // Until the play button, no set is made.
    EXPECT_EQ(LiveRings(), 0);
}

TEST_F(GameManagerTest, SettingTheStateRaisesOnlyOnARealChangeAndAfterStoringIt) {
    std::vector<GameState> seenInHandler;
    auto joined = GameManager::GameStateChanged.Join(
        [&](GameState, GameState) { seenInHandler.push_back(Game().GetGameState()); });

    const GameState steps[] = {GameState::Prepare,  GameState::Playing,     GameState::Playing,
                               GameState::Paused,   GameState::PreGameOver, GameState::PreGameOver,
                               GameState::GameOver, GameState::GameOver,    GameState::Prepare};
    for (GameState s : steps)
        Game().SetGameState(s);

    const std::vector<StateChange> expected{{GameState::Playing, GameState::Prepare},
                                            {GameState::Paused, GameState::Playing},
                                            {GameState::PreGameOver, GameState::Paused},
                                            {GameState::GameOver, GameState::PreGameOver},
                                            {GameState::Prepare, GameState::GameOver}};
    EXPECT_EQ(stateChanges, expected);
    const std::vector<GameState> stored{GameState::Playing, GameState::Paused,
                                        GameState::PreGameOver, GameState::GameOver,
                                        GameState::Prepare};
    EXPECT_EQ(seenInHandler, stored);
}

TEST_F(GameManagerTest, PlayEntersPlayingAtOnceAndMakesTheFirstSetAFifthOfASecondLater) {
    Screens().HandlePlayButtonOnPause();
    EXPECT_EQ(stateChanges, (std::vector<StateChange>{{GameState::Playing, GameState::Prepare}}));
    EXPECT_EQ(Game().GetGameState(), GameState::Playing);

    Frames(FIRST_SET_FRAMES - 1);
    EXPECT_EQ(LiveRings(), 0);
    Frames(1);
    EXPECT_GT(LiveRings(), 0);
    EXPECT_EQ(stateChanges.size(), 1u);
}

TEST_F(GameManagerTest, TheStartWaitsWhileTheScreensHaveNotLoaded) {
    UIManager::firstLoad = true;
    Screens().HandlePlayButtonOnPause();
    Frames(30);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
    EXPECT_TRUE(stateChanges.empty());
    EXPECT_EQ(LiveRings(), 0);

    UIManager::firstLoad = false;
    Frames(1);
    EXPECT_EQ(stateChanges, (std::vector<StateChange>{{GameState::Playing, GameState::Prepare}}));
    // The 0.2 s count from the frame in which the wait ended.
    Frames(FIRST_SET_FRAMES - 1);
    EXPECT_EQ(LiveRings(), 0);
    Frames(1);
    EXPECT_GT(LiveRings(), 0);
}

TEST_F(GameManagerTest, AfterAReloadTheNextGameStartsWithoutTheFirstLoadWait) {
    // Cleared when the first screen manager started, and never raised again.
    EXPECT_FALSE(UIManager::firstLoad);
    engine().LoadScene(GAME_SCENE);
    Frames(2);
    EXPECT_FALSE(UIManager::firstLoad);
    stateChanges.clear();
    Screens().HandlePlayButtonOnPause();
    EXPECT_EQ(stateChanges, (std::vector<StateChange>{{GameState::Playing, GameState::Prepare}}));
    Frames(FIRST_SET_FRAMES);
    EXPECT_GT(LiveRings(), 0);
}

TEST_F(GameManagerTest, GameOverOperationRaisesOnceWithoutTheFlagOrTheSound) {
    PlayUntilFirstSet();
    stateChanges.clear();
    Game().GameOver();
    Game().GameOver();
    EXPECT_EQ(stateChanges, (std::vector<StateChange>{{GameState::GameOver, GameState::Playing}}));
    EXPECT_FALSE(Game().gameOver);

    // The screens go by the flag, so no game-over display follows.
    Frames(120);
    EXPECT_EQ(SoundCount("gameOver"), 0);
    EXPECT_FALSE(Screens().HasCheckedGameOver());
    EXPECT_FALSE(Screens().gameOverButtons->ActiveSelf());
}

TEST_F(GameManagerTest, AWholeGameRaisesOneChangeBeforePlayAndOneAtItsEnd) {
    PlayUntilFirstSet();
    // Every slot full but the small size of slot 8; the waiting small ring fills it
    // without a match, so the next generation finds no room.
    FillBoard(8, {SMALL});
    SetHolder({{SMALL, BoardWithoutMatches()[8][2].second}});
    Drop(8);
    ASSERT_TRUE(RunUntil([&] { return Game().gameOver; }));
    Frames(120);

    EXPECT_EQ(stateChanges, (std::vector<StateChange>{{GameState::Playing, GameState::Prepare},
                                                      {GameState::GameOver, GameState::Playing}}));
    EXPECT_EQ(Game().GetGameState(), GameState::GameOver);
    EXPECT_EQ(SoundCount("gameOver"), 1);
    EXPECT_EQ(ScoreManager::Instance()->Score(), 0);
    EXPECT_TRUE(Screens().HasCheckedGameOver());
}

TEST_F(GameManagerTest, AReloadedSceneStartsItsGameFromAScoreOfZero) {
    PlayUntilFirstSet();
    ScoreManager::Instance()->AddScore(30);
    engine().LoadScene(GAME_SCENE);
    Frames(2);
    // The surviving score service does not start again: the new game manager resets it.
    EXPECT_EQ(ScoreManager::Instance()->Score(), 0);
    EXPECT_EQ(ScoreManager::Instance()->HighScore(), 30);
    EXPECT_EQ(Game().GetGameState(), GameState::Prepare);
}

TEST_F(GameManagerTest, AdaptUiSendsTheHolderToTheFixedHomeInAFifthOfASecond) {
    const Vec2 home{-1.28f, -4.85f};
    for (const Vec3 from : {Vec3{1.0f, 1.0f, 0.0f}, Vec3{-3.0f, -6.0f, 0.0f}}) {
        SCOPED_TRACE(::testing::Message() << "from (" << from.x << ", " << from.y << ")");
        GameObject& holder = *Game().randomPoint;
        holder.SetPosition(from);
        Game().adaptUI();
        EXPECT_EQ(Game().FirstRandomPointPosition(), home);

        Frames(6);
        const float halfway = PlanarDistance(holder.Position().XY(), home);
        EXPECT_GT(halfway, 0.01f);
        EXPECT_LT(halfway, PlanarDistance(from.XY(), home));
        Frames(6);
        EXPECT_NEAR(holder.Position().x, home.x, 1e-4f);
        EXPECT_NEAR(holder.Position().y, home.y, 1e-4f);
    }
}

struct ViewCase {
    int width;
    int height;
    Vec2 newRingsAppear;  // half a view width left of the bottom-left corner, 0.2 up
    Vec2 bottomRight;
};
void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

class CameraPointsTest : public CoreFixture, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CameraPointsTest, NewRingsAndTheDiscardTakeTheirPointsFromTheCamera) {
    const ViewCase& view = GetParam();
    Options options;
    options.width = view.width;
    options.height = view.height;
    Boot(options);
    EXPECT_NEAR(Game().OriginalRingPostion().x, view.newRingsAppear.x, 1e-4f);
    EXPECT_NEAR(Game().OriginalRingPostion().y, view.newRingsAppear.y, 1e-4f);
    EXPECT_NEAR(Game().TheLeftPosition().x, view.bottomRight.x, 1e-4f);
    EXPECT_NEAR(Game().TheLeftPosition().y, view.bottomRight.y, 1e-4f);
}

// The scene's camera sits at (-1.28, 0.1), shows at least 6.6 above and below its
// centre and at least 3.75 to each side.
INSTANTIATE_TEST_SUITE_P(
    Views, CameraPointsTest,
    ::testing::Values(ViewCase{540, 960, {-8.78f, -6.366667f}, {2.47f, -6.566667f}},
                      ViewCase{1080, 1920, {-8.78f, -6.366667f}, {2.47f, -6.566667f}},
                      ViewCase{600, 800, {-11.18f, -6.3f}, {3.67f, -6.5f}},
                      ViewCase{720, 1600, {-8.78f, -8.033333f}, {2.47f, -8.233333f}}));

}  // namespace

}  // namespace qv::testing
