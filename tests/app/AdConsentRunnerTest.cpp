// The question about personalised ads through the runner: unasked runs and
// every request before an answer are non-personalised, every request after
// Allow is personalised, and the answer is kept, changed from the settings and
// given by the back key as the choice that tells the networks less.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

const char* NETWORKS[] = {"ADMOB", "ADCOLONY", "CHARTBOOST", "IRONSOURCE", "FRONT"};

int Sum(const Json& counts) {
    int sum = 0;
    for (const char* network : NETWORKS)
        sum += counts[network].Int();
    return sum;
}

// Failing loads are retried, so the networks keep asking all through a run.
std::vector<std::string> Args(const ScratchDir& data, bool ask) {
    std::vector<std::string> args{"--headless", "--script", "-",     "--data-dir",
                                  data.Str(),   "--ads",    "fail=1"};
    if (ask) args.push_back("--ask-consent");
    return args;
}

TEST(AdConsentRunner, ARunThatDoesNotAskShowsTheMenuAndAsksForNothingPersonalised) {
    ScratchDir data;
    const RunResult run = RunInProcess(Args(data, false), "state\nplay\nwait 900\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json start = run.LineJson(0);
    EXPECT_EQ(start["alert"].kind, Json::Kind::NUL);
    EXPECT_EQ(start["ads"]["consent"]["answer"].kind, Json::Kind::NUL);
    const Json later = run.LineJson(1)["ads"]["consent"];
    EXPECT_EQ(Sum(later["personalised"]), 0);
    EXPECT_GT(Sum(later["nonPersonalised"]), 0);
}

TEST(AdConsentRunner, EveryRequestBeforeTheAnswerIsNonPersonalisedAndEveryOneAfterAllowIsNot) {
    ScratchDir data;
    const RunResult run =
        RunInProcess(Args(data, true), "wait 600\nstate\nanswer 0\nstate\nwait 1200\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json asking = run.LineJson(0);
    ASSERT_EQ(asking["alert"]["buttons"][0].text, "Allow");
    EXPECT_EQ(asking["alert"]["buttons"][1].text, "Only non-personalised");
    EXPECT_EQ(Sum(asking["ads"]["consent"]["personalised"]), 0);
    EXPECT_GT(Sum(asking["ads"]["consent"]["nonPersonalised"]), 0);
    // Set-up keeps its timing while the question waits: the networks were asked already.
    EXPECT_GT(asking["ads"]["requests"]["ADMOB"].Int(), 0);

    const Json answered = run.LineJson(1);
    EXPECT_EQ(answered["alert"].kind, Json::Kind::NUL);
    EXPECT_EQ(answered["store"]["AdConsent"].text, "personalised");
    EXPECT_EQ(answered["ads"]["consent"]["answer"].text, "personalised");

    const Json later = run.LineJson(2)["ads"]["consent"];
    for (const char* network : NETWORKS) {
        EXPECT_EQ(later["nonPersonalised"][network].Int(),
                  answered["ads"]["consent"]["nonPersonalised"][network].Int())
            << network;
    }
    for (const char* network : {"ADMOB", "IRONSOURCE"})
        EXPECT_GT(later["personalised"][network].Int(), 0) << network;

    // The next start asks nothing and its very first requests carry the answer.
    const RunResult next = RunInProcess(Args(data, true), "wait 300\nstate\n");
    ASSERT_EQ(next.status, 0) << next.err;
    const Json again = next.LineJson(0);
    EXPECT_EQ(again["alert"].kind, Json::Kind::NUL);
    EXPECT_EQ(Sum(again["ads"]["consent"]["nonPersonalised"]), 0);
    EXPECT_GT(Sum(again["ads"]["consent"]["personalised"]), 0);
}

struct AnswerCase {
    const char* name;
    const char* answer;  // the script line that answers
    const char* stored;
};

TEST(AdConsentRunner, OnlyNonPersonalisedAndTheBackKeyKeepEveryRequestNonPersonalised) {
    const AnswerCase cases[] = {
        {"the second button", "answer 1", "non-personalised"},
        {"the back key", "key back", "non-personalised"},
    };
    for (const AnswerCase& c : cases) {
        ScratchDir data;
        const RunResult run = RunInProcess(
            Args(data, true), std::string("wait 30\n") + c.answer + "\nwait 1200\nstate\n");
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        const Json state = run.LineJson(0);
        EXPECT_EQ(state["alert"].kind, Json::Kind::NUL) << c.name;
        EXPECT_EQ(state["store"]["AdConsent"].text, c.stored) << c.name;
        EXPECT_EQ(Sum(state["ads"]["consent"]["personalised"]), 0) << c.name;
        EXPECT_GT(Sum(state["ads"]["consent"]["nonPersonalised"]), 0) << c.name;
    }
}

TEST(AdConsentRunner, AdChoicesInTheSettingsAsksAgainAndChangesTheAnswer) {
    ScratchDir data;
    ASSERT_EQ(RunInProcess(Args(data, true), "answer 0\nwait 2\n").status, 0);
    const RunResult run = RunInProcess(
        Args(data, false),
        "click ShowSettingsUI\nwait 30\nclick AdChoices\nwait 1\nstate\nanswer 1\nwait 1\n"
        "state\nwait 1200\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.LineJson(0)["alert"]["buttons"][0].text, "Allow");
    EXPECT_EQ(run.LineJson(1)["store"]["AdConsent"].text, "non-personalised");
    const Json changed = run.LineJson(1)["ads"]["consent"];
    const Json later = run.LineJson(2)["ads"]["consent"];
    EXPECT_EQ(Sum(later["personalised"]), Sum(changed["personalised"]));
    EXPECT_GT(Sum(later["nonPersonalised"]), Sum(changed["nonPersonalised"]));
}

TEST(AdConsentRunner, AStoredValueThatIsNoAnswerIsAskedAgainAndTreatedAsUnanswered) {
    ScratchDir data;
    // No runner command writes a raw setting, so the file is edited through a session.
    Options options;
    options.dataDir = data.Str();
    options.headless = true;
    {
        UIManager::firstLoad = true;
        GameSession session(options, true);
        session.Store().SetString("AdConsent", "maybe");
    }
    const RunResult run = RunInProcess(Args(data, true), "wait 600\nstate\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const Json state = run.LineJson(0);
    EXPECT_EQ(state["alert"]["buttons"][0].text, "Allow");
    EXPECT_EQ(state["ads"]["consent"]["answer"].kind, Json::Kind::NUL);
    EXPECT_EQ(Sum(state["ads"]["consent"]["personalised"]), 0);
    EXPECT_EQ(state["store"]["AdConsent"].text, "maybe");
}

}  // namespace
}  // namespace qv::testing
