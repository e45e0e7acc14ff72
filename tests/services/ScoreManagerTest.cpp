// The score and best-score service: what it reads and stores, the order of
// its events, its single instance across scene loads and program runs.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "services/ScoreManager.h"
#include "services/StoredSettings.h"
#include "tests/services/ServiceFixture.h"

namespace qv::testing {

namespace {

constexpr const char* KEY = "HIGHSCORE";

class ScoreManagerTest : public ServiceFixture {
protected:
    // Joins the static events before any service exists, so nothing raised from its creation on is
    // missed. Both handlers append to one list, which makes the order between the two events
    // testable.
    ScoreManagerTest() {
        scoreUpdated_ = ScoreManager::ScoreUpdated.Join([this](int s) {
            events.push_back("score " + std::to_string(s));
            // What a listener of the new score sees of the best score.
            bestSeenByScoreListener = ScoreManager::Instance()->HighScore();
            newBestSeenByScoreListener = ScoreManager::Instance()->HasNewHighScore();
        });
        highscoreUpdated_ = ScoreManager::HighscoreUpdated.Join(
            [this](int s) { events.push_back("best " + std::to_string(s)); });
    }
    /// The service started on settings that hold the given best score (negative: none).
    ScoreManager& Started(int storedBest) {
        // The best must be in the store before the service is made, because its creation step runs
        // inside Make and its start in the frame after.
        if (storedBest >= 0) store->SetInt(KEY, storedBest);
        ScoreManager& score = Make<ScoreManager>("ScoreManager");
        Frame();
        // Drops the setup's own write, so that a test counts only what the service writes after
        // its start.
        store->intWrites = 0;
        return score;
    }

    std::vector<std::string> events;
    // Both starting values differ from what the listener should see (50 and false in the test that
    // reads them), so they also show that it ran.
    int bestSeenByScoreListener = -1;
    bool newBestSeenByScoreListener = true;

private:
    // The events are static and the handlers capture this fixture, so they must not be called once
    // it is gone. The connections live exactly as long as the fixture does.
    Connection scoreUpdated_;
    Connection highscoreUpdated_;
};

TEST_F(ScoreManagerTest, AFreshInstallStartsFromNothing) {
    ScoreManager& score = Started(-1);
    EXPECT_EQ(ScoreManager::Instance(), &score);
    EXPECT_EQ(score.Score(), 0);
    EXPECT_EQ(score.HighScore(), 0);
    EXPECT_FALSE(score.HasNewHighScore());
    // Reading a missing best gives 0 but must not write that 0 back.
    EXPECT_FALSE(store->HasKey(KEY));
    EXPECT_TRUE(events.empty());
}

// AddScore announces the score before it touches the best. With 50 stored and 60 added, the score
// listener still reads a best of 50 and no new best; only then is 60 stored and announced.
TEST_F(ScoreManagerTest, PassingTheStoredBestStoresItAndAnnouncesItAfterTheScore) {
    ScoreManager& score = Started(50);
    score.AddScore(60);
    EXPECT_EQ(events, (std::vector<std::string>{"score 60", "best 60"}));
    EXPECT_EQ(bestSeenByScoreListener, 50);
    EXPECT_FALSE(newBestSeenByScoreListener);
    EXPECT_EQ(score.HighScore(), 60);
    EXPECT_TRUE(score.HasNewHighScore());
    EXPECT_EQ(store->GetInt(KEY), 60);
}

// The comparison is strict: 20 + 30 = 50 equals the stored best, so there is no flag, no write and
// no "best" event.
TEST_F(ScoreManagerTest, ReachingTheBestExactlyIsNotANewBest) {
    ScoreManager& score = Started(50);
    score.AddScore(20);
    score.AddScore(30);
    EXPECT_EQ(score.Score(), 50);
    EXPECT_EQ(score.HighScore(), 50);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_EQ(store->intWrites, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"score 20", "score 50"}));
}

// From a best of 10 the totals run 15, 18, 19. Each is stored at once rather than at the end of
// the game, and each raises both events.
TEST_F(ScoreManagerTest, OncePassedTheBestFollowsEveryAddition) {
    ScoreManager& score = Started(10);
    for (int amount : {15, 3, 1}) {
        score.AddScore(amount);
        EXPECT_TRUE(score.HasNewHighScore());
        EXPECT_EQ(store->GetInt(KEY), score.Score());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"score 15", "best 15", "score 18", "best 18",
                                                "score 19", "best 19"}));
}

TEST_F(ScoreManagerTest, ResetStartsAGameFromZeroWithTheStoredBestAndRaisesNothing) {
    ScoreManager& score = Started(0);
    score.AddScore(5);
    ASSERT_TRUE(score.HasNewHighScore());
    // Another device's best, stored meanwhile.
    store->SetInt(KEY, 8);
    // Forgets the events of AddScore(5), so the emptiness checked below speaks for Reset alone.
    events.clear();
    score.Reset();
    EXPECT_EQ(score.Score(), 0);
    // Reset reads the store again: the 5 this run held gives way to the 8 written meanwhile. The 3
    // added afterwards stays below 8 and so is no new best.
    EXPECT_EQ(score.HighScore(), 8);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_TRUE(events.empty());
    score.AddScore(3);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_EQ(score.HighScore(), 8);
}

TEST_F(ScoreManagerTest, UpdateHighScoreOnlyRaisesTheBestAndLeavesTheScore) {
    struct Case {
        int value;
        int expectedBest;
        bool raised;
    };
    // The rows share one service and build on each other, so their order matters: 70 raises the
    // best from 50, and the last row therefore expects 70 to survive -3.
    const Case cases[] = {{40, 50, false}, {50, 50, false}, {70, 70, true}, {-3, 70, false}};
    ScoreManager& score = Started(50);
    score.AddScore(12);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "UpdateHighScore(" << c.value << ")");
        events.clear();
        store->intWrites = 0;
        score.UpdateHighScore(c.value);
        EXPECT_EQ(score.HighScore(), c.expectedBest);
        EXPECT_EQ(store->GetInt(KEY), c.expectedBest);
        EXPECT_EQ(store->intWrites, c.raised ? 1 : 0);
        EXPECT_EQ(events, c.raised ? std::vector<std::string>{"best " + std::to_string(c.value)}
                                   : std::vector<std::string>{});
        EXPECT_EQ(score.Score(), 12);
    }
}

// The flag falls when the best comes from elsewhere. A score of 5 had set it, 100 lies above that
// score, and the next point (6) neither sets it again nor touches the stored 100.
TEST_F(ScoreManagerTest, ABestFromOutsideAboveTheScoreEndsTheNewBest) {
    ScoreManager& score = Started(0);
    score.AddScore(5);
    ASSERT_TRUE(score.HasNewHighScore());
    // A leaderboard score from another device.
    score.UpdateHighScore(100);
    score.AddScore(1);
    EXPECT_EQ(score.Score(), 6);
    EXPECT_EQ(score.HighScore(), 100);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_EQ(store->GetInt(KEY), 100);
}

TEST_F(ScoreManagerTest, WritingANewBestNeverLowersAHigherStoredOne) {
    ScoreManager& score = Started(50);
    // Written behind this run's back after it read 50.
    store->SetInt(KEY, 8635);
    // 60 beats the 50 in memory, yet the write also respects what the store holds now. The 8635
    // stays and the service takes it over as its own best.
    score.AddScore(60);
    EXPECT_EQ(store->GetInt(KEY), 8635);
    EXPECT_EQ(score.HighScore(), 8635);
    // 60 + 9000 = 9060 passes 8635, so this one is written.
    score.AddScore(9000);
    EXPECT_EQ(store->GetInt(KEY), 9060);
}

TEST_F(ScoreManagerTest, TheScoreAndTheBestStopAtTheTopInsteadOfWrapping) {
    ScoreManager& score = Started(MAX_STORED_COUNT - 10);
    score.AddScore(INT_MAX);
    // The first addition already reached the cap. A plain int sum would overflow on this one, so
    // the limit has to be applied without forming that sum in an int.
    score.AddScore(INT_MAX);
    EXPECT_EQ(score.Score(), MAX_STORED_COUNT);
    EXPECT_EQ(score.HighScore(), MAX_STORED_COUNT);
    EXPECT_EQ(store->GetInt(KEY), MAX_STORED_COUNT);
    score.UpdateHighScore(INT_MAX);
    EXPECT_EQ(store->GetInt(KEY), MAX_STORED_COUNT);
}

// The valid range includes MAX_STORED_COUNT itself; the next test shows that one more counts as
// damage. Since the best can legally stop at the cap, refusing it at the next start would lose the
// player's record.
TEST_F(ScoreManagerTest, AStoredBestAtTheTopIsTheBestNotDamage) {
    engine.log.Clear();
    ScoreManager& score = Started(MAX_STORED_COUNT);
    EXPECT_EQ(score.HighScore(), MAX_STORED_COUNT);
    EXPECT_FALSE(store->HasKey(std::string(KEY) + ".damaged"));
    EXPECT_TRUE(engine.log.Lines().empty());
    score.AddScore(7);
    EXPECT_EQ(store->GetInt(KEY), MAX_STORED_COUNT);
    EXPECT_FALSE(score.HasNewHighScore());
}

TEST_F(ScoreManagerTest, AStoredBestOutOfRangeIsKeptAsideAndCountsAsNone) {
    for (const int stored : {-1, INT_MIN, MAX_STORED_COUNT + 1}) {
        SCOPED_TRACE(stored);
        // The service of the previous round has to be gone, and the frame lets its removal finish.
        // Otherwise the new one would be a second copy and remove itself.
        for (GameObject* root : engine.Roots())
            engine.Remove(*root);
        Frame();
        store->DeleteKey(std::string(KEY) + ".damaged");
        engine.log.Clear();
        // Written directly because Started skips negative values; the -1 passed below then leaves
        // this value in place.
        store->SetInt(KEY, stored);
        ScoreManager& score = Started(-1);
        EXPECT_EQ(score.HighScore(), 0);
        // The unusable number is kept under a second key and logged in one line, so it can still
        // be looked up after the main key is overwritten.
        EXPECT_EQ(store->GetInt(std::string(KEY) + ".damaged"), stored);
        EXPECT_EQ(engine.log.Lines().size(), 1u);
        score.AddScore(7);
        // The damaged value no longer counts as a stored best. If it did, MAX_STORED_COUNT + 1
        // would block the 7, since a write never lowers a higher best.
        EXPECT_EQ(store->GetInt(KEY), 7);
    }
}

// The copy gives way in its creation step, which Make runs at once, so component and object are
// both dead before any frame. The first instance keeps its score of 40.
TEST_F(ScoreManagerTest, ASecondCopyRemovesItselfAtOnceAndNeverStarts) {
    ScoreManager& first = Started(30);
    first.AddScore(40);
    ScoreManager& copy = Make<ScoreManager>("ScoreManager");
    // Kept in memory past the end of the frame, to ask it afterwards.
    const std::shared_ptr<Component> kept = copy.shared_from_this();
    EXPECT_FALSE(copy.Alive());
    EXPECT_FALSE(copy.Object().Alive());
    Frame();
    EXPECT_FALSE(kept->Started());
    EXPECT_EQ(ScoreManager::Instance(), &first);
    EXPECT_EQ(first.Score(), 40);
    EXPECT_EQ(engine.FindObjectsOfType<ScoreManager>().size(), 1u);
}

}  // namespace

}  // namespace qv::testing
