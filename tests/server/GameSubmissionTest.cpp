// The game and the service together: an autoplayed game reaches the global board
// through the game's own queue and HTTP transport; games that end while the
// service is down wait in the store, survive a SIGKILL of the game, and go out
// on the next run.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "app/ScoreSubmitter.h"
#include "app/StateJson.h"
#include "core/GameManager.h"
#include "services/ScoreManager.h"
#include "tests/app/RunnerSupport.h"
#include "tests/server/ServiceProcesses.h"

namespace qv::testing {
namespace {

long long StoredBest(int redisPort, const std::string& player) {
    redisContext* context = redisConnect("127.0.0.1", redisPort);
    long long best = -1;
    if (context != nullptr && context->err == 0) {
        auto* reply = static_cast<redisReply*>(
            redisCommand(context, "ZSCORE qv:board:{all} %s", player.c_str()));
        if (reply != nullptr && reply->type == REDIS_REPLY_STRING) best = std::atoll(reply->str);
        if (reply != nullptr) freeReplyObject(reply);
    }
    if (context != nullptr) redisFree(context);
    return best;
}

// Frames (each a little real time, for the transport's thread) until the queue is empty;
// bounded by real time, not by a count of frames, so a loaded machine gets as long.
void DrainQueue(GameSession& session) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (session.Scores().Queued() > 0 && std::chrono::steady_clock::now() < end) {
        session.Frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

Options GameOptions(const std::string& url, const std::string& dataDir = "") {
    Options options;
    options.headless = true;
    options.seed = 5;
    options.seedGiven = true;
    options.scores = url;
    options.dataDir = dataDir;
    return options;
}

class GameSubmissionTest : public ::testing::Test {
protected:
    void StartAll() {
        ASSERT_TRUE(redis.Start(scratch.Path() / "redis"));
        ASSERT_TRUE(service.Start(scratch.Path(), redis.port)) << service.child.Err();
        url = "http://127.0.0.1:" + std::to_string(service.port);
    }
    void TearDown() override {
        service.Stop();
        redis.Stop();
    }
    ScratchDir scratch;
    RedisProcess redis;
    ServiceProcess service;
    std::string url;
};

TEST_F(GameSubmissionTest, AnAutoplayedGameReachesTheGlobalBoardWithItsRank) {
    StartAll();
    UIManager::firstLoad = true;
    GameSession session(GameOptions(url), true);
    AutoPlayer player(session, 1);
    player.careless = true;
    session.engine.SetInputSource(&player);
    session.Boot();
    for (int i = 0; i < 100000 && !player.Finished(); ++i)
        session.Frame(1.0f / 60.0f);
    session.engine.SetInputSource(nullptr);
    ASSERT_TRUE(player.Finished());
    const int score = ScoreManager::Instance()->Score();
    DrainQueue(session);
    EXPECT_EQ(session.Scores().Queued(), 0);
    EXPECT_EQ(session.Scores().LastRank(), 1);
    EXPECT_EQ(StoredBest(redis.port, session.Scores().PlayerId()), score);
    const std::string state = StateJson(session);
    EXPECT_NE(state.find(",\"scores\":{\"url\":\"" + url + "\",\"queued\":0,\"lastRank\":1}"),
              std::string::npos)
        << state;
}

TEST_F(GameSubmissionTest, GamesQueuedWhileTheServiceIsDownSurviveAKillAndGoOutLater) {
    const std::string folder = (scratch.Path() / "data").string();
    // Nobody listens here: every attempt fails at once, and the games wait.
    const std::string downUrl = "http://127.0.0.1:" + std::to_string(FreePort());
    int tell[2];
    ASSERT_EQ(pipe(tell), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(tell[0]);
        UIManager::firstLoad = true;
        GameSession session(GameOptions(downUrl, folder), true);
        AutoPlayer player(session, 1000);
        player.careless = true;
        session.engine.SetInputSource(&player);
        session.Boot();
        int told = 0;
        int lastScore = 0;
        for (;;) {
            if (const ScoreManager* score = ScoreManager::Instance()) {
                if (score->Score() > 0) lastScore = score->Score();
            }
            session.Frame(1.0f / 60.0f);
            if (session.Scores().Queued() != told) {
                told = session.Scores().Queued();
                const std::string line =
                    std::to_string(told) + " " + std::to_string(lastScore) + "\n";
                if (write(tell[1], line.data(), line.size()) < 0) _exit(3);
            }
        }
    }
    close(tell[1]);
    // Read until two games wait, then kill the game where it stands.
    std::string said;
    long long best = 0;
    int queued = 0;
    char buffer[256];
    while (queued < 2) {
        const ssize_t n = read(tell[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = said.find('\n')) != std::string::npos;
             said.erase(0, end + 1)) {
            const std::string line = said.substr(0, end);
            queued = std::atoi(line.c_str());
            best = std::max(best, std::atoll(line.c_str() + line.find(' ') + 1));
        }
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(tell[0]);
    ASSERT_EQ(queued, 2);
    ASSERT_GT(best, 0);

    // The next run finds both in the store and, once the service is up, sends them.
    StartAll();
    UIManager::firstLoad = true;
    GameSession again(GameOptions(url, folder), true);
    again.Boot();
    EXPECT_EQ(again.Scores().Queued(), 2);
    DrainQueue(again);
    EXPECT_EQ(again.Scores().Queued(), 0);
    EXPECT_EQ(again.Scores().LastRank(), 1);
    EXPECT_EQ(StoredBest(redis.port, again.Scores().PlayerId()), best);
    EXPECT_EQ(service.child.Err(), "") << "the service refused nothing";
}

}  // namespace
}  // namespace qv::testing
