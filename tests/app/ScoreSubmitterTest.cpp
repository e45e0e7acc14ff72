// The game's side of the score service, on a transport that answers as told: the
// player id, what is queued and stored, the backoff of a failing service, and what
// an answer does to the queue.
#include "app/ScoreSubmitter.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/engine/Log.h"
#include "platform/storage/MemoryStore.h"

namespace qv {
namespace {

// Plays the game's side of the score service against a transport that records posted bodies and
// hands back prepared answers in order. The submitter owns its transport, so bodies and answers
// live in a separate struct that the tests fill and read from outside. A fixture holds that struct
// with the store and the log, and a second submitter made on the same fixture plays the next start
// of the game. GameOver hands in a finished game; Frame, given the time in seconds, drives the
// posting and the taking of answers, so a queue needs several calls to drain.
class ScriptedTransport : public ScoreTransport {
public:
    struct Shared {
        std::vector<std::string> posted;
        std::deque<Answer> answers;
    };
    explicit ScriptedTransport(Shared& shared) : shared_(shared) {}
    void Post(const std::string& url, const std::string& body) override {
        EXPECT_EQ(url, "http://scores.test");
        shared_.posted.push_back(body);
        pending_ = true;
    }
    std::optional<Answer> Take() override {
        // An answer is given only to a post still waiting for one. With none prepared the post
        // stays pending, so the submitter sees a request under way, not a failed one.
        if (!pending_ || shared_.answers.empty()) return std::nullopt;
        pending_ = false;
        Answer answer = shared_.answers.front();
        shared_.answers.pop_front();
        return answer;
    }

private:
    Shared& shared_;
    bool pending_ = false;
};

// Games differ by their seed alone; the moves are posted as [4,"c",0], with "c" for the change.
GameRecord Game(std::uint64_t seed) {
    return GameRecord{seed, {GameMove::Drop(4), GameMove::Change(), GameMove::Drop(0)}};
}

struct Fixture {
    MemoryStore store;
    Log log;
    ScriptedTransport::Shared shared;
    // The transport keeps a reference to `shared`, so the fixture must outlive what this returns.
    // An empty url leaves the choice to the address in the store.
    std::unique_ptr<ScoreSubmitter> Make(const std::string& url = "http://scores.test") {
        return std::make_unique<ScoreSubmitter>(store, log, url,
                                                std::make_unique<ScriptedTransport>(shared));
    }
};

TEST(ScoreSubmitter, APlayerIdIsMadeOnceAndKept) {
    Fixture f;
    // This submitter is gone at the end of the statement, so the next one can know the id only
    // from the store.
    const std::string id = f.Make()->PlayerId();
    EXPECT_EQ(id.size(), 16u);
    EXPECT_EQ(f.store.GetString(ScoreSubmitter::PLAYER_ID_KEY), id);
    EXPECT_EQ(f.Make()->PlayerId(), id) << "the next start keeps it";
    EXPECT_EQ(f.Make()->DisplayName(), PlayerDisplayName(id));
    MemoryStore untouched;
    ScoreSubmitter local(untouched, f.log, "", nullptr);
    EXPECT_EQ(local.PlayerId(), "");
    EXPECT_TRUE(untouched.Entries().empty()) << "no service, nothing written";
    // A stored id that does not hold up is replaced in the store too, or each start would make
    // another player.
    for (const char* damaged : {"short", "has a space in it", "semi;colon;id"}) {
        f.store.SetString(ScoreSubmitter::PLAYER_ID_KEY, damaged);
        const std::string fresh = f.Make()->PlayerId();
        EXPECT_NE(fresh, damaged);
        EXPECT_EQ(fresh.size(), 16u);
        EXPECT_EQ(f.store.GetString(ScoreSubmitter::PLAYER_ID_KEY), fresh);
    }
}

// A stored address that is not one is not used, is said once, and stays as stored.
TEST(ScoreSubmitter, AStoredAddressThatIsNotOneIsNotUsedAndIsKept) {
    // In turn: another scheme, a line break after a good address, no scheme, and a scheme with no
    // host.
    for (const char* damaged :
         {"ftp://scores.test", "http://scores.test/\r\nHost: x", "scores.test", "http://"}) {
        SCOPED_TRACE(damaged);
        Fixture f;
        f.store.SetString(ScoreSubmitter::URL_KEY, damaged);
        const auto scores = f.Make("");
        EXPECT_EQ(scores->Url(), "");
        EXPECT_EQ(scores->PlayerId(), "") << "no id is made for a service not used";
        EXPECT_EQ(f.store.GetString(ScoreSubmitter::URL_KEY), damaged);
        ASSERT_FALSE(f.log.Lines().empty());
        const std::string told = f.log.Lines().back().text;
        EXPECT_NE(told.find("the stored ScoresUrl is not used"), std::string::npos) << told;
        // The second address holds a line break, which would split the log entry in two if it were
        // written as it is.
        EXPECT_EQ(told.find_first_of("\r\n"), std::string::npos) << "quoted, never raw";
    }
}

// A new address is kept in the store, used at once, and gives the player an id.
TEST(ScoreSubmitter, AnAddressSetInTheGameIsKeptAndUsedAtOnce) {
    Fixture f;
    const auto scores = f.Make("");
    ASSERT_EQ(scores->Url(), "");
    scores->UseUrl("http://scores.test");
    EXPECT_EQ(scores->Url(), "http://scores.test");
    EXPECT_EQ(f.store.GetString(ScoreSubmitter::URL_KEY), "http://scores.test");
    EXPECT_EQ(scores->PlayerId().size(), 16u);
    scores->GameOver(Game(3), 12);
    scores->Frame(0.0);
    // The transport checks the address of each post as well, so this one post shows that the new
    // address is the one in use.
    EXPECT_EQ(f.shared.posted.size(), 1u);
    EXPECT_EQ(f.Make("")->Url(), "http://scores.test") << "the next start uses it";
    scores->UseUrl("");
    EXPECT_EQ(f.Make("")->Url(), "") << "an empty address turns the service off";
}

TEST(ScoreSubmitter, WithoutAServiceNothingIsQueued) {
    Fixture f;
    auto scores = f.Make("");
    scores->GameOver(Game(1), 40);
    scores->Frame(100.0);
    EXPECT_EQ(scores->Queued(), 0);
    EXPECT_TRUE(f.shared.posted.empty());
    EXPECT_FALSE(f.store.HasKey(ScoreSubmitter::QUEUE_KEY));
    // The stored address stands in for a missing --scores.
    f.store.SetString(ScoreSubmitter::URL_KEY, "http://scores.test");
    EXPECT_EQ(f.Make("")->Url(), "http://scores.test");
}

TEST(ScoreSubmitter, AGameIsStoredTheMomentItEndsAndOnlyOnce) {
    Fixture f;
    {
        auto scores = f.Make();
        scores->GameOver(Game(1), 40);
        scores->GameOver(Game(1), 40);  // the frames after the end see the same game
        GameRecord unknownStart = Game(2);
        unknownStart.replayable = false;
        // A record marked as not replayable is left out, so of the three different games only
        // seeds 1 and 3 are queued.
        scores->GameOver(unknownStart, 90);
        scores->GameOver(Game(3), 12);
        EXPECT_EQ(scores->Queued(), 2);
    }
    // A new run (after a kill: nothing but the store survives) has both.
    auto again = f.Make();
    EXPECT_EQ(again->Queued(), 2);
    f.shared.answers.push_back({200, "{\"rank\":5}"});
    f.shared.answers.push_back({200, "{\"rank\":3}"});
    // The clock stands still at 0.0: after a success the next game goes without a wait, and four
    // frames are enough for two posts and their answers.
    for (int i = 0; i < 4; ++i)
        again->Frame(0.0);
    ASSERT_EQ(f.shared.posted.size(), 2u);
    // The oldest game goes first. Its seed is sent as a string, the score as a number.
    EXPECT_EQ(f.shared.posted[0],
              "{\"player\":\"" + again->PlayerId() +
                  "\",\"version\":1,\"seed\":\"1\",\"moves\":[4,\"c\",0],\"score\":40}");
    EXPECT_NE(f.shared.posted[1].find("\"seed\":\"3\""), std::string::npos);
    EXPECT_EQ(again->Queued(), 0);
    // The ranks came as 5 and then 3, and the later answer replaces the earlier one.
    EXPECT_EQ(again->LastRank(), 3);
    EXPECT_EQ(f.Make()->LastRank(), 3) << "the rank is kept";
    EXPECT_EQ(f.Make()->Queued(), 0);
}

TEST(ScoreSubmitter, AFailingServiceIsTriedAgainLaterAndLaterAndLosesNothing) {
    Fixture f;
    auto scores = f.Make();
    scores->GameOver(Game(1), 40);
    // No answer at all (offline), a 503 and a 429 all wait; the waits grow 1, 2, 4, 8 s.
    const int failures[] = {0, 503, 429, 0, 500};
    double now = 0.0;
    std::vector<double> attempts;
    for (int status : failures)
        f.shared.answers.push_back({status, ""});
    f.shared.answers.push_back({200, "{\"rank\":1}"});
    // The waits add up to 31 s, so the 200 s limit only ends the loop when the queue never
    // empties.
    while (now < 200.0 && scores->Queued() > 0) {
        const std::size_t before = f.shared.posted.size();
        scores->Frame(now);
        if (f.shared.posted.size() > before) attempts.push_back(now);
        now += 0.25;
    }
    ASSERT_EQ(attempts.size(), 6u);
    const double waits[] = {1.0, 2.0, 4.0, 8.0, 16.0};
    // Time moves in steps of 0.25 s, so a gap can come out one step off; 0.3 allows one step but
    // not two. Six attempts leave five gaps, and attempts[i + 1] is attempt i + 2 counted from
    // one.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(attempts[i + 1] - attempts[i], waits[i], 0.3) << "attempt " << i + 2;
    EXPECT_EQ(scores->LastRank(), 1);
    EXPECT_EQ(scores->Queued(), 0);
}

TEST(ScoreSubmitter, AGameTheServiceRefusesIsDroppedAndTheNextGoes) {
    // Unlike 429 and the 5xx answers, these two are final for the game. The clock stays at 0.0, so
    // the second game would not be posted here if a refusal started a backoff.
    for (int status : {400, 422}) {
        Fixture f;
        auto scores = f.Make();
        scores->GameOver(Game(1), 999);
        scores->GameOver(Game(2), 10);
        f.shared.answers.push_back({status, "{\"error\":\"the moves score 40, not 999\"}"});
        f.shared.answers.push_back({200, "{\"rank\":2}"});
        for (int i = 0; i < 4; ++i)
            scores->Frame(0.0);
        EXPECT_EQ(f.shared.posted.size(), 2u) << status;
        EXPECT_EQ(scores->Queued(), 0) << status;
        EXPECT_EQ(scores->LastRank(), 2) << status;
    }
}

}  // namespace
}  // namespace qv
