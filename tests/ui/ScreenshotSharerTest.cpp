// The final board is captured after the game-over frame has been drawn and
// shared with the message the template makes.
#include <gtest/gtest.h>

#include "tests/ui/OutsideFixture.h"
#include "ui/ScreenshotSharer.h"

namespace qv {
namespace {

using testing::OutsideFixture;

// One row of the table. The name becomes the suffix of the generated test, so it has to be unique
// and made of characters GoogleTest accepts there.
struct MessageCase {
    const char* name;
    std::string messageTemplate;
    int score;
    std::string appName;
    std::string message;
};

class ShareMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ShareMessage, FillsEveryPlaceholder) {
    const MessageCase& c = GetParam();
    EXPECT_EQ(ScreenshotSharer::BuildMessage(c.messageTemplate, c.score, c.appName), c.message);
}

// The Default row takes its template from a newly made sharer, so it checks the built-in text.
// [AppName] keeps the name as it is, while [#AppName] puts a hash before it and drops its spaces:
// "My Game" gives "#MyGame", and " Ring  Game " loses its outer and doubled spaces as well.
INSTANTIATE_TEST_SUITE_P(
    Table, ShareMessage,
    ::testing::Values(MessageCase{"Default", ScreenshotSharer().shareMessage, 120, "My Game",
                                  "Awesome! I've just scored 120 in My Game! #MyGame"},
                      MessageCase{"NoPlaceholders", "Look at this", 5, "My Game", "Look at this"},
                      MessageCase{"Twice", "[score] and [score] in [AppName]/[AppName]", 7, "A B",
                                  "7 and 7 in A B/A B"},
                      MessageCase{"EverySpaceLeavesTheTag", "[#AppName]", 0, " Ring  Game ",
                                  "#RingGame"},
                      // A name that looks like a placeholder is not filled in again.
                      MessageCase{"NameLikeAPlaceholder", "[AppName]!", 1, "[score]", "[score]!"}),
    [](const ::testing::TestParamInfo<MessageCase>& param) { return param.param.name; });

// Puts a game manager and a sharer in one scene and runs a frame, so each test starts with both in
// place and drives them through SetGameState and Frame.
class ScreenshotSharerTest : public OutsideFixture {
protected:
    ScreenshotSharerTest() {
        game = &Make<GameManager>("GameManager");
        sharer = &Make<ScreenshotSharer>("ScreenshotSharer");
        Frame();
    }
    GameManager* game;
    ScreenshotSharer* sharer;
};

TEST_F(ScreenshotSharerTest, GameOverCapturesAtTheEndOfThatFrame) {
    // An end-of-frame wait begun outside a frame ends with the next frame.
    game->SetGameState(GameState::GameOver);
    // The state change alone takes no picture; the capture comes with the frame run next.
    EXPECT_EQ(capture->captures, 0);
    Frame();
    ASSERT_EQ(capture->captures, 1);
    ASSERT_TRUE(sharer->capturedScreenshot);
    EXPECT_EQ(sharer->capturedScreenshot->pixels[0], 2);
    // The share panel's preview draws the same picture from the texture registry.
    const Image* texture = textures->Get(textures->Find(ScreenshotSharer::CAPTURED_TEXTURE));
    ASSERT_NE(texture, nullptr);
    // Compared by content: the texture has to hold the same pixels as the sharer's own picture.
    EXPECT_EQ(*texture, *sharer->capturedScreenshot);
}

TEST_F(ScreenshotSharerTest, OnlyTheGameOverStateCaptures) {
    game->SetGameState(GameState::Playing);
    // A capture would come only at the end of a frame, so without this one the zero below would
    // prove nothing.
    Frame();
    EXPECT_EQ(capture->captures, 0);
    EXPECT_FALSE(sharer->capturedScreenshot);
}

TEST_F(ScreenshotSharerTest, WithoutPremiumFeaturesTheEarlierCaptureStays) {
    game->SetGameState(GameState::GameOver);
    Frame();
    const auto first = sharer->capturedScreenshot;
    game->SetGameState(GameState::Playing);
    // Switched off after the first capture and before the second game over, so the count stays at
    // 1 and the first picture is still held.
    game->enablePremiumFeatures = false;
    game->SetGameState(GameState::GameOver);
    Frame();
    EXPECT_EQ(capture->captures, 1);
    EXPECT_EQ(sharer->capturedScreenshot, first);
}

// A share after a failed capture would send the earlier game's board with this game's score.
TEST_F(ScreenshotSharerTest, AFailedCaptureClearsTheEarlierOneSoNothingStaleIsShared) {
    game->SetGameState(GameState::GameOver);
    Frame();
    ASSERT_TRUE(sharer->capturedScreenshot);
    game->SetGameState(GameState::Playing);
    capture->fail = true;
    game->SetGameState(GameState::GameOver);
    Frame();
    // The fake counts the failed attempt too, which shows that the second game over did try to
    // capture.
    EXPECT_EQ(capture->captures, 2);
    EXPECT_FALSE(sharer->capturedScreenshot);
    sharer->ShareScreenshot();
    EXPECT_TRUE(share->shares.empty());
}

TEST_F(ScreenshotSharerTest, SharingBeforeAnyCaptureLogsTheFailureAndSharesNothing) {
    sharer->ShareScreenshot();
    // Sharing with nothing captured is no error to the caller: it leaves a debug line and returns
    // without reaching the share service.
    EXPECT_TRUE(
        engine.log.Contains("ShareScreenshot: FAIL. No captured screenshot.", LogLevel::DEBUG));
    EXPECT_TRUE(share->shares.empty());
}

TEST_F(ScreenshotSharerTest, SharesTheCaptureUnderItsFileNameWithTheMessage) {
    game->SetGameState(GameState::Playing);
    Score().AddScore(120);
    game->SetGameState(GameState::GameOver);
    Frame();
    // Set after the capture was taken, so the name has to be read when the picture is shared.
    sharer->screenshotFilename = "final.png";
    sharer->ShareScreenshot();
    ASSERT_EQ(share->shares.size(), 1u);
    EXPECT_EQ(share->shares[0].image, *sharer->capturedScreenshot);
    EXPECT_EQ(share->shares[0].file, "final.png");
    // The 120 is the score added above, filled into the default template.
    EXPECT_EQ(share->shares[0].message, "Awesome! I've just scored 120 in My Game! #MyGame");
    EXPECT_EQ(share->shares[0].subject, "");
}

// The sharer outlives its scene; the premium switch it reads is the new game's.
TEST(ScreenshotSharerAcrossScenes, ReadsTheGameOfTheCurrentScene) {
    Engine engine;
    auto capture = std::make_shared<testing::FakeCapture>();
    engine.Provide<ScreenCapture>(capture);
    bool premium = true;
    // The flag is captured by reference, so each load of the scene builds its GameManager with the
    // value premium has at that moment. It has to outlive the engine's use of this builder.
    engine.RegisterScene("Game", [&premium](Engine& e) {
        e.CreateObject("ScreenshotSharer").AddComponent<ScreenshotSharer>();
        e.CreateObject("GameManager").AddComponent<GameManager>().enablePremiumFeatures = premium;
    });
    ASSERT_TRUE(engine.LoadSceneNow("Game"));
    engine.Frame(1.0f / 60.0f);
    engine.FindObjectOfType<GameManager>()->SetGameState(GameState::GameOver);
    engine.Frame(1.0f / 60.0f);
    ASSERT_EQ(capture->captures, 1);
    // Changed before the reload, so the first game keeps true and only the second is built with
    // false.
    premium = false;
    engine.LoadScene("Game");
    engine.Frame(1.0f / 60.0f);
    engine.Frame(1.0f / 60.0f);
    // The builder creates a sharer on each load, yet one remains: the surviving sharer and the new
    // one must not both answer the game over.
    ASSERT_EQ(engine.FindObjectsOfType<ScreenshotSharer>().size(), 1u);
    engine.FindObjectOfType<GameManager>()->SetGameState(GameState::GameOver);
    engine.Frame(1.0f / 60.0f);
    // Still 1: a sharer holding on to the first game would read true there and capture a second
    // time.
    EXPECT_EQ(capture->captures, 1);
}

}  // namespace
}  // namespace qv
