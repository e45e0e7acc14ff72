// The score service as a program: a real redis-server and a real quorvel-scores,
// each on a free port with its files in a scratch folder, both stopped by their
// process id. Real autoplayed games are submitted, and faked ones.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>
#include <httplib.h>

#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "server/Boards.h"
#include "server/Submission.h"
#include "tests/app/RunnerSupport.h"
#include "tests/server/PlayedGame.h"
#include "tests/server/ServiceProcesses.h"

namespace qv::testing {
namespace {

using nlohmann::json;

// Games played once for all the tests of the program: playing is the slow part.
const PlayedGame& GoodGame() {
    // Played on the first call and kept until the program ends, so the reference stays good and
    // later tests pay nothing.
    static const PlayedGame game = PlayOneGame(3, false);
    return game;
}
const PlayedGame& SmallerGame() {
    // Seed 7 played carelessly must score below GoodGame; SetUp checks it, since the rank test
    // counts on that order.
    static const PlayedGame game = PlayOneGame(7, true);
    return game;
}

// A closing line break adds no empty line: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each test gets its own Redis and service, so boards and request counts start empty, while the
// two played games are shared.
class ScoreServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GoodGame().over);
        ASSERT_TRUE(SmallerGame().over);
        ASSERT_GT(GoodGame().score, SmallerGame().score);
        ASSERT_TRUE(redis.Start(scratch.Path() / "redis")) << "redis-server starts";
        StartService({});
    }
    // Restarts only the service; what Redis holds stays. The old process is stopped first because
    // Child::Start overwrites the stored process id. The service picks its port anew at each
    // start, so the client has to be made again too.
    void StartService(const std::vector<std::string>& extra) {
        service.Stop();
        ASSERT_TRUE(service.Start(scratch.Path(), redis.port, extra)) << service.child.Err();
        client = std::make_unique<httplib::Client>("127.0.0.1", service.port);
        client->set_read_timeout(20, 0);
    }
    void TearDown() override {
        client.reset();
        service.Stop();
        redis.Stop();
    }

    httplib::Result Submit(const std::string& body) {
        return client->Post("/v1/scores", body, "application/json");
    }
    json BodyOf(const httplib::Result& result) {
        return result ? json::parse(result->body, nullptr, false) : json();
    }
    // Asks Redis directly, past the service. Integer and string replies come back as text; a nil
    // or error reply, or no connection, gives an empty string. The command doubles as hiredis's
    // format string: spaces part the arguments, and a percent sign would be read as a placeholder.
    std::string RedisText(const std::string& command) {
        redisContext* context = redisConnect("127.0.0.1", redis.port);
        std::string out;
        if (context != nullptr && context->err == 0) {
            auto* reply = static_cast<redisReply*>(redisCommand(context, command.c_str()));
            if (reply != nullptr) {
                if (reply->type == REDIS_REPLY_INTEGER) out = std::to_string(reply->integer);
                if (reply->type == REDIS_REPLY_STRING) out = std::string(reply->str, reply->len);
                freeReplyObject(reply);
            }
        }
        if (context != nullptr) redisFree(context);
        return out;
    }

    // Members are destroyed from the last to the first, so the folder outlives the processes that
    // write into it.
    ScratchDir scratch;
    RedisProcess redis;
    ServiceProcess service;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ScoreServiceTest, AValidGameIsKeptAsTheBestWithItsRank) {
    const PlayedGame& good = GoodGame();
    auto first = Submit(SubmissionBody("player-good-1", good.record, good.score));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200) << first->body;
    json answer = BodyOf(first);
    EXPECT_EQ(answer["score"], good.score);
    EXPECT_EQ(answer["best"], good.score);
    EXPECT_EQ(answer["rank"], 1);
    EXPECT_EQ(answer["dailyRank"], 1);
    EXPECT_EQ(answer["name"], PlayerDisplayName("player-good-1"));

    // A second player below the first; then the first plays a smaller game, which
    // leaves the best and the rank as they were.
    const PlayedGame& small = SmallerGame();
    auto second = Submit(SubmissionBody("player-small-2", small.record, small.score));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->status, 200) << second->body;
    EXPECT_EQ(BodyOf(second)["rank"], 2);
    auto lower = Submit(SubmissionBody("player-good-1", small.record, small.score));
    ASSERT_TRUE(lower);
    ASSERT_EQ(lower->status, 200) << lower->body;
    // The answer reports the player's best, not the game just sent, so the smaller score must not
    // show here.
    EXPECT_EQ(BodyOf(lower)["best"], good.score);
    EXPECT_EQ(BodyOf(lower)["rank"], 1);

    auto board = client->Get("/v1/leaderboard?board=all&limit=10");
    ASSERT_TRUE(board);
    ASSERT_EQ(board->status, 200) << board->body;
    const json entries = BodyOf(board)["entries"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["name"], PlayerDisplayName("player-good-1"));
    EXPECT_EQ(entries[0]["score"], good.score);
    EXPECT_EQ(entries[1]["rank"], 2);
    EXPECT_EQ(entries[1]["score"], small.score);
    EXPECT_EQ(board->body.find("player-good-1"), std::string::npos) << "ids stay private";

    for (const char* kind : {"all", "daily"}) {
        auto rank = client->Get(std::string("/v1/rank?player=player-small-2&board=") + kind);
        ASSERT_TRUE(rank);
        ASSERT_EQ(rank->status, 200) << rank->body;
        EXPECT_EQ(BodyOf(rank)["rank"], 2) << kind;
        EXPECT_EQ(BodyOf(rank)["best"], small.score) << kind;
    }
    // A player without a game is a 404, not a rank of 0.
    auto nobody = client->Get("/v1/rank?player=nobody-here&board=all");
    ASSERT_TRUE(nobody);
    EXPECT_EQ(nobody->status, 404);

    // The stored boards: one key per board, each its own hash tag; the day's board dies
    // eight days after its day began.
    const std::time_t now = std::time(nullptr);
    EXPECT_EQ(RedisText("ZSCORE qv:board:{all} player-good-1"), std::to_string(good.score));
    const std::string day = scores::BoardKey(scores::BoardKind::Daily, now);
    EXPECT_EQ(RedisText("ZSCORE " + day + " player-good-1"), std::to_string(good.score));
    // A board whose day began 18 hours ago has 7 days and 6 hours left, 626400 seconds, between
    // the bounds of 604795 and 691200. Redis answers -1 for a key that never expires and -2 for a
    // missing one, and both fall below the lower bound.
    const long long ttl = std::stoll(RedisText("TTL " + day));
    EXPECT_GT(ttl, 7LL * 24 * 3600 - 5);
    EXPECT_LE(ttl, 8LL * 24 * 3600);
    EXPECT_EQ(RedisText("TTL qv:board:{all}"), "-1") << "the all-time board stays";
}

TEST_F(ScoreServiceTest, FakedAndMisshapenGamesAreRefusedWithTheirStatusAndLogged) {
    const PlayedGame& good = GoodGame();
    // One changed move: the first drop to another slot that takes it on an empty board.
    GameRecord changed = good.record;
    // Only the first drop moves on by one slot, with 8 wrapping round to 0. The claimed score
    // stays that of the unchanged game, so the two no longer belong together.
    for (GameMove& move : changed.moves) {
        if (move.kind != GameMove::Kind::Drop) continue;
        move.slot = (move.slot + 1) % 9;
        break;
    }
    GameRecord refusedMove = good.record;
    // Each insert puts another copy of the first move behind it, so slots 4, 7 become 4, 4, 4, 4,
    // 7, and the repeats ask for a slot that is already taken.
    refusedMove.moves.insert(refusedMove.moves.begin() + 1, refusedMove.moves.front());
    refusedMove.moves.insert(refusedMove.moves.begin() + 1, refusedMove.moves.front());
    refusedMove.moves.insert(refusedMove.moves.begin() + 1, refusedMove.moves.front());
    GameRecord tooLong = good.record;
    // 10,001 one-digit moves take about 20 KB, well under the body bound of 65536 bytes, so the
    // refusal comes from the number of moves and not from the size.
    tooLong.moves.assign(10'001, GameMove::Drop(0));

    // 422 stands for a well-formed request whose game does not hold up when checked, 400 for one
    // that is misshapen or too large.
    const struct {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"one changed move", SubmissionBody("player-cheat-1", changed, good.score), 422},
        {"an inflated score", SubmissionBody("player-cheat-2", good.record, good.score + 1), 422},
        {"a move the rules refuse", SubmissionBody("player-cheat-3", refusedMove, good.score), 422},
        {"a huge body", std::string(200 * 1024, '{'), 400},
        {"just over the body bound",
         SubmissionBody("player-cheat-4", good.record, good.score) +
             std::string(scores::MAX_BODY_BYTES, ' '),
         400},
        {"too many moves", SubmissionBody("player-cheat-5", tooLong, 0), 400},
        {"a short id", SubmissionBody("short", good.record, good.score), 400},
        {"an id with a quote and a line break",
         SubmissionBody("bad\\\"id\\nrefused 200", good.record, good.score), 400},
        {"not JSON", "player=me", 400},
    };
    // Counts the log lines to expect, one for each refusal: nine cases and two bad queries make
    // 11.
    int refused = 0;
    for (const auto& c : cases) {
        auto result = Submit(c.body);
        ASSERT_TRUE(result) << c.name << ": the service answers";
        EXPECT_EQ(result->status, c.status) << c.name << ": " << result->body;
        EXPECT_TRUE(BodyOf(result)["error"].is_string()) << c.name << ": " << result->body;
        ++refused;
    }
    auto limit = client->Get("/v1/leaderboard?board=all&limit=101");
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->status, 400);
    ++refused;
    auto board = client->Get("/v1/leaderboard?board=weekly");
    ASSERT_TRUE(board);
    EXPECT_EQ(board->status, 400);
    ++refused;

    // Nothing of it was kept, the service still runs, and each refusal is one log line.
    EXPECT_EQ(RedisText("ZCARD qv:board:{all}"), "0");
    EXPECT_TRUE(service.child.Running());
    // The service may write a line just after its answer: on a busy machine that can take
    // a while, so the lines are awaited rather than given a fixed time.
    for (int i = 0; i < 500 && static_cast<int>(Lines(service.child.Err()).size()) < refused; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<std::string> lines = Lines(service.child.Err());
    // The id with an escaped line break decodes to two lines, the second starting with "refused
    // 200". Written out as it is, it would make a twelfth line that passes the prefix check, so
    // only the exact count catches it.
    ASSERT_EQ(static_cast<int>(lines.size()), refused) << service.child.Err();
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("refused ", 0), 0u) << line;
    EXPECT_NE(service.child.Err().find("the moves score " + std::to_string(good.score) + ", not " +
                                       std::to_string(good.score + 1)),
              std::string::npos);
    EXPECT_NE(service.child.Err().find("the set does not fit slot"), std::string::npos);
    EXPECT_NE(service.child.Err().find("the body is larger than 65536 bytes"), std::string::npos);
}

TEST_F(ScoreServiceTest, TooManyRequestsAreAnsweredWith429) {
    StartService({"--player-limit", "2", "--address-limit", "6"});
    const PlayedGame& small = SmallerGame();
    const std::string body = SubmissionBody("player-busy-1", small.record, small.score);
    EXPECT_EQ(Submit(body)->status, 200);
    EXPECT_EQ(Submit(body)->status, 200);
    // The refused request still counts towards the address: three from the first player, one from
    // the second and two board reads make six, and the seventh gets 429. Were it not counted, the
    // last read would be the sixth and pass.
    auto third = Submit(body);
    EXPECT_EQ(third->status, 429) << third->body;
    EXPECT_EQ(Submit(SubmissionBody("player-busy-2", small.record, small.score))->status, 200)
        << "another player has a count of its own";
    // Four requests from this address so far; the address allows six.
    EXPECT_EQ(client->Get("/v1/leaderboard?board=all")->status, 200);
    EXPECT_EQ(client->Get("/v1/leaderboard?board=all")->status, 200);
    EXPECT_EQ(client->Get("/v1/leaderboard?board=all")->status, 429);
}

TEST_F(ScoreServiceTest, ARedisThatIsDownIsA503AndServiceGoesOnWhenItIsBack) {
    const PlayedGame& small = SmallerGame();
    const std::string body = SubmissionBody("player-later-1", small.record, small.score);
    // The service keeps running while its Redis goes away, so this tests a server lost in use, not
    // one missing at the start.
    redis.Stop();
    auto down = Submit(body);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 503) << down->body;
    EXPECT_EQ(client->Get("/v1/leaderboard?board=daily")->status, 503);
    EXPECT_TRUE(service.child.Running());
    // The new server starts with nothing stored and picks its port afresh. The service got its
    // Redis address as an argument, so it must be restarted to find this one.
    ASSERT_TRUE(redis.Start(scratch.Path() / "redis-again"));
    StartService({});
    auto back = Submit(body);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200) << back->body;
}

TEST_F(ScoreServiceTest, TheBrowsersOriginIsAllowedOnlyWhenGiven) {
    auto plain = client->Get("/v1/leaderboard?board=all");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->has_header("Access-Control-Allow-Origin"));
    StartService({"--allow-origin", "http://127.0.0.1:8000"});
    // A browser sends such an OPTIONS request by itself before a cross-origin JSON post, and goes
    // on only if the answer allows the origin.
    auto preflight = client->Options("/v1/scores");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8000");
    // The header is needed on the ordinary answer too; without it the browser keeps the body from
    // the page.
    auto board = client->Get("/v1/leaderboard?board=all");
    EXPECT_EQ(board->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8000");
}

// Each list is wrong in its own way: an address without a port, a port above 65535, a line break
// in a value, a negative limit, an unknown name and a name without its value.
TEST(ScoreServiceOptions, AWrongOptionStopsTheProgramWithStatusTwo) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--redis", "nohost"},
                                                 {"--listen", "1.2.3.4:99999"},
                                                 {"--allow-origin", "a\r\nSet-Cookie: x"},
                                                 {"--player-limit", "-1"},
                                                 {"--colour", "x"},
                                                 {"--redis"}}) {
        ScratchDir scratch;
        Child child;
        std::vector<std::string> argv{ServiceProcess::Program().string()};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(child.Start(argv, scratch.Path() / "out", scratch.Path() / "err"));
        // Wait blocks until the program ends by itself, so an option belongs in the list above
        // only if it makes the program exit.
        const int status = child.Wait();
        // The exit status means something only when WIFEXITED holds; a program ended by a signal
        // fails here.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args.front();
        EXPECT_NE(child.Err().find("quorvel-scores: "), std::string::npos) << args.front();
    }
}

}  // namespace
}  // namespace qv::testing
