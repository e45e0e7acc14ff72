// The shape of a submitted game, the player id's bounds, the log's quoting and the
// rate counts: everything the service decides before and beside the replay.
#include "server/Submission.h"

#include <gtest/gtest.h>

#include <string>

#include "server/RateLimiter.h"

namespace qv::scores {
namespace {

// Calls ParseSubmission, IsPlayerId, Quoted and RateLimiter directly, with no server running. Body
// pastes its arguments unescaped into a JSON object, so callers pass raw JSON: a seed given as
// text brings its own quotes, and moves are a bare comma-separated list. Its defaults are valid,
// which lets a case spoil one field and leave the rest in order. ParseSubmission yields the read
// game or an empty result with the reason in `why`, and the tests compare that reason word for
// word.
std::string Body(const std::string& player, const std::string& moves,
                 const std::string& score = "0", const std::string& seed = "\"7\"",
                 const std::string& version = "1") {
    return "{\"player\":\"" + player + "\",\"version\":" + version + ",\"seed\":" + seed +
           ",\"moves\":[" + moves + "],\"score\":" + score + "}";
}

TEST(Submission, AWellFormedGameIsRead) {
    std::string why;
    const auto read = ParseSubmission(Body("player_01", "4,0,\"c\",8", "12"), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->player, "player_01");
    EXPECT_EQ(read->score, 12);
    EXPECT_EQ(read->game.seed, 7u);
    // Encode puts the seed first and then the moves, so seed 7 with moves 4, 0, "c", 8 gives "7 4
    // 0 c 8".
    EXPECT_EQ(read->game.Encode(), "7 4 0 c 8");
    // The largest seed, as text (a browser's number cannot hold it) and as a number.
    const auto big = ParseSubmission(Body("player_01", "", "0", "\"18446744073709551615\""), why);
    ASSERT_TRUE(big) << why;
    EXPECT_EQ(big->game.seed, 18446744073709551615ULL);
    EXPECT_TRUE(ParseSubmission(Body("player_01", "", "0", "18446744073709551615"), why));
}

TEST(Submission, EveryMisshapeIsRefusedWithItsReason) {
    // "0" followed by MAX_MOVES times ",0" is one move too many: 10001 moves in 20001 bytes. That
    // stays well below the 65536 byte limit, so the move count is what refuses it.
    const std::string tooManyMoves = [] {
        std::string moves = "0";
        for (std::size_t i = 1; i <= MAX_MOVES; ++i)
            moves += ",0";
        return moves;
    }();
    // Moves are counted from 1 in the messages, so "0,9" fails at move 2. The too large case is a
    // valid body padded with spaces, which leaves its size as the only thing wrong.
    const struct {
        const char* name;
        std::string body;
        std::string why;
    } cases[] = {
        {"not JSON", "{\"player\":", "the body is not a JSON object"},
        {"a list", "[1,2]", "the body is not a JSON object"},
        {"id too short", Body("abcdefg", ""), "player must be 8 to 64 of A-Z a-z 0-9 - _"},
        {"id too long", Body(std::string(65, 'a'), ""),
         "player must be 8 to 64 of A-Z a-z 0-9 - _"},
        {"id with a space", Body("abcd efgh", ""), "player must be 8 to 64 of A-Z a-z 0-9 - _"},
        {"id with an escape", Body("abcdefgh\\n", ""), "player must be 8 to 64 of A-Z a-z 0-9 - _"},
        {"id not a text", "{\"player\":12345678,\"version\":1,\"seed\":1,\"moves\":[],\"score\":0}",
         "player must be 8 to 64 of A-Z a-z 0-9 - _"},
        {"other rules", Body("abcdefgh", "", "0", "1", "2"), "version must be 1"},
        {"negative seed", Body("abcdefgh", "", "0", "-1"),
         "seed must be a whole number from 0 to 2^64-1 (or its decimal text)"},
        {"seed past 64 bits", Body("abcdefgh", "", "0", "\"18446744073709551616\""),
         "seed must be a whole number from 0 to 2^64-1 (or its decimal text)"},
        {"seed a fraction", Body("abcdefgh", "", "0", "1.5"),
         "seed must be a whole number from 0 to 2^64-1 (or its decimal text)"},
        {"negative score", Body("abcdefgh", "", "-1"),
         "score must be a whole number from 0 to 1000000000"},
        {"score too high", Body("abcdefgh", "", "1000000001"),
         "score must be a whole number from 0 to 1000000000"},
        {"slot 9", Body("abcdefgh", "0,9"), "move 2 is neither a slot 0 to 8 nor \"c\""},
        {"slot -1", Body("abcdefgh", "-1"), "move 1 is neither a slot 0 to 8 nor \"c\""},
        {"another word", Body("abcdefgh", "\"d\""), "move 1 is neither a slot 0 to 8 nor \"c\""},
        {"too many moves", Body("abcdefgh", tooManyMoves), "more than 10000 moves"},
        {"too large", Body("abcdefgh", "", "0") + std::string(MAX_BODY_BYTES, ' '),
         "the body is larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        // A fresh text for each case, so a reason left by an earlier case cannot pass for this
        // one.
        std::string why;
        EXPECT_FALSE(ParseSubmission(c.body, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    // Exactly the most moves still reads.
    std::string most = "0";
    // Starting from one move and adding MAX_MOVES - 1 more gives exactly the limit.
    for (std::size_t i = 1; i < MAX_MOVES; ++i)
        most += ",0";
    std::string why;
    EXPECT_TRUE(ParseSubmission(Body("abcdefgh", most), why)) << why;
}

TEST(Submission, TheIdBoundsAreEightToSixtyFourSafeCharacters) {
    EXPECT_TRUE(IsPlayerId("abcdefgh"));
    EXPECT_TRUE(IsPlayerId(std::string(64, 'Z')));
    EXPECT_TRUE(IsPlayerId("a-b_c-9XY"));
    // The bad characters sit in ids of 8 or 9 bytes, so length is not what refuses them. The last
    // id needs its explicit length of 9: built from the bare literal it would end at the zero
    // byte, as "abcd".
    for (const std::string& bad :
         {std::string("abcdefg"), std::string(65, 'a'), std::string("abcdefg/"),
          std::string("abcdefg."), std::string("abcdefg\xc3\xa9"), std::string("abcd\0efgh", 9)}) {
        EXPECT_FALSE(IsPlayerId(bad)) << bad;
    }
}

TEST(Quoted, OutsideTextCannotBreakALogLine) {
    EXPECT_EQ(Quoted("plain"), "\"plain\"");
    // The line feed and the inner quotes come out escaped, so text made to look like a second log
    // entry stays inside one quoted value.
    EXPECT_EQ(Quoted("a\nrefused 200 \"x\""), "\"a\\nrefused 200 \\\"x\\\"\"");
    EXPECT_EQ(Quoted("tab\tnul" + std::string(1, '\0')), "\"tab\\tnul\\u0000\"");
    // Bytes that are no UTF-8 are replaced, not passed on and not thrown over.
    const std::string quoted = Quoted("bad \xff\xfe end");
    EXPECT_EQ(quoted.find('\xff'), std::string::npos);
    EXPECT_NE(quoted.find("end"), std::string::npos);
}

TEST(RateLimiter, CountsEachKeyInItsOwnWindow) {
    RateLimiter limiter(3, std::chrono::seconds(60));
    // Allow takes the moment as an argument, so the test moves through a minute without waiting.
    const auto start = RateLimiter::Clock::now();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("a", start));
    // Three calls have used up the window's limit; at 59 seconds it is still the same window, and
    // at 60 a new one begins.
    EXPECT_FALSE(limiter.Allow("a", start + std::chrono::seconds(59)));
    EXPECT_TRUE(limiter.Allow("b", start)) << "another key has its own count";
    EXPECT_TRUE(limiter.Allow("a", start + std::chrono::seconds(60))) << "a new window";
    // A limit of 0 turns the limiting off rather than refusing every call.
    RateLimiter off(0, std::chrono::seconds(60));
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(off.Allow("a", start));
}

}  // namespace
}  // namespace qv::scores
