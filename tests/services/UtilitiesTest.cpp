// The small operations: URL escaping byte by byte, the shuffled index list,
// the outside links per platform, the support mail and the real-time wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "platform/engine/AppPlatform.h"
#include "platform/engine/Engine.h"
#include "platform/services/UrlOpener.h"
#include "services/AppInfo.h"
#include "services/Utilities.h"

namespace qv {
namespace {

struct EscapeCase {
    const char* name;
    std::string input;
    std::string escaped;
};

class EscapeURLTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeURLTest, EncodesEachByte) {
    EXPECT_EQ(Utilities::EscapeURL(GetParam().input), GetParam().escaped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EscapeURLTest,
    ::testing::Values(
        EscapeCase{"Empty", "", ""}, EscapeCase{"PlainSetUnchanged", "AZaz09-._~", "AZaz09-._~"},
        // A space and a plus stay told apart.
        EscapeCase{"SpaceAndPlus", "a b+c", "a%20b%2bc"},
        EscapeCase{"EveryListedCharacter", "@&;:<>=?\"'/\\!#%+$,{}|^[]`",
                   "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        EscapeCase{"ControlBytes", std::string("\x01\t\n\x1f", 4), "%01%09%0a%1f"},
        EscapeCase{"Delete", "\x7f", "%7f"},
        EscapeCase{"ZeroByte", std::string("a\0b", 3), "a%00b"},
        // UTF-8 bytes, each on its own, in lower-case hex.
        EscapeCase{"NonAscii", "Grüße 日本", "Gr%c3%bc%c3%9fe%20%e6%97%a5%e6%9c%ac"},
        EscapeCase{"Subject", "Quorvel [0.1.0] Support", "Quorvel%20%5b0.1.0%5d%20Support"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param) { return param.param.name; });

TEST(GenerateShuffleIndices, EdgeLengths) {
    Random random(5);
    EXPECT_TRUE(Utilities::GenerateShuffleIndices(0, random).empty());
    EXPECT_TRUE(Utilities::GenerateShuffleIndices(-3, random).empty());
    EXPECT_EQ(Utilities::GenerateShuffleIndices(1, random), std::vector<int>{0});
}

TEST(GenerateShuffleIndices, EveryResultHoldsEachIndexOnce) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Random random(seed);
        const int length = static_cast<int>(seed % 17);
        std::vector<int> result = Utilities::GenerateShuffleIndices(length, random);
        ASSERT_EQ(result.size(), static_cast<std::size_t>(length));
        std::sort(result.begin(), result.end());
        std::vector<int> expected(static_cast<std::size_t>(length));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(result, expected) << "seed " << seed;
    }
}

// Each of the six orders of three comes up about as often: a swap with a random earlier
// position (a classic slip) would favour some orders by a third.
TEST(GenerateShuffleIndices, AllOrdersAreAboutEquallyLikely) {
    Random random(42);
    std::map<std::vector<int>, int> counts;
    constexpr int DRAWS = 60000;
    for (int i = 0; i < DRAWS; ++i)
        ++counts[Utilities::GenerateShuffleIndices(3, random)];
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) {
        EXPECT_NEAR(count, DRAWS / 6, DRAWS / 60) << order[0] << order[1] << order[2];
    }
}

class LinksTest : public ::testing::Test {
protected:
    void Start(RuntimePlatform platform) {
        engine.Provide<UrlOpener>(opener);
        engine.Provide<AppPlatform>(
            std::make_shared<AppPlatform>(AppPlatform{platform, "2.3.4", ""}));
        AppInfo& info = engine.CreateObject("AppInfo").AddComponent<AppInfo>();
        info.APP_NAME = "My Game";
        info.BUNDLE_ID = "games.example.rings";
        info.APPSTORE_ID = "123";
        info.PLAYSTORE_HOMEPAGE = "https://play.example/dev";
        info.APPSTORE_HOMEPAGE = "https://apps.example/dev";
        info.FACEBOOK_ID = "page";
        info.TWITTER_NAME = "name";
        info.SUPPORT_EMAIL = "help@example.com";
        engine.Frame(1.0f / 60.0f);
    }
    std::vector<std::string> Opened() const { return opener->opened; }
    void OpenAll() {
        Utilities::RateApp();
        Utilities::ShowMoreGames();
        Utilities::OpenFacebookPage();
        Utilities::OpenTwitterPage();
    }
    Engine engine;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};

// The store apps' own schemes reach the opener, whose allow-list (web and mail only on this
// machine) turns them down with a line naming the address.
TEST_F(LinksTest, AndroidOpensThePlayStoreLinks) {
    Start(RuntimePlatform::ANDROID);
    OpenAll();
    EXPECT_TRUE(engine.log.Mentions("market://details?id=games.example.rings"));
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{"https://play.example/dev", "https://www.facebook.com/page",
                                        "https://twitter.com/name"}));
}

TEST_F(LinksTest, IosOpensTheAppStoreLinks) {
    Start(RuntimePlatform::IOS);
    OpenAll();
    EXPECT_TRUE(engine.log.Mentions("itms-apps://itunes.apple.com/app/id123"));
    EXPECT_EQ(Opened(),
              (std::vector<std::string>{"https://apps.example/dev", "https://www.facebook.com/page",
                                        "https://twitter.com/name"}));
}

TEST_F(LinksTest, OtherPlatformsRateNothingButStillOpenTheSocialPages) {
    Start(RuntimePlatform::OTHER);
    OpenAll();
    EXPECT_FALSE(engine.log.Mentions("market:"));
    EXPECT_EQ(Opened(), (std::vector<std::string>{"https://www.facebook.com/page",
                                                  "https://twitter.com/name"}));
}

TEST_F(LinksTest, ContactUsMailsSupportWithNameAndVersionInTheSubject) {
    Start(RuntimePlatform::OTHER);
    Utilities::ContactUs();
    EXPECT_EQ(Opened(), (std::vector<std::string>{"mailto:help@example.com?subject=My%20Game%20"
                                                  "%5b2.3.4%5d%20Support&body="}));
}

TEST(LinksWithoutAppInfo, OpenNothing) {
    Engine engine;
    auto opener = std::make_shared<RecordingUrlOpener>();
    engine.Provide<UrlOpener>(opener);
    Utilities::RateApp();
    Utilities::OpenFacebookPage();
    Utilities::ContactUs();
    EXPECT_TRUE(opener->opened.empty());
}

// Runs the wait as its own sequence from its first frame.
class Waiter : public Component {
public:
    float seconds = 0.0f;

protected:
    void Start() override { StartSequence(Utilities::CRWaitForRealSeconds(GetEngine(), seconds)); }
};

TEST(CRWaitForRealSeconds, CountsRealTimeWhileGameTimeStands) {
    Engine engine;
    double real = 0.0;
    engine.realClock = [&real] { return real; };
    engine.CreateObject("Waiter").AddComponent<Waiter>().seconds = 0.5f;
    // Frames of no game time (a paused game); the real clock moves 0.2 s per frame.
    std::uint64_t endedInFrame = 0;
    for (int frame = 1; frame <= 8 && endedInFrame == 0; ++frame) {
        engine.Frame(0.0f);
        if (engine.SequenceCount() == 0) endedInFrame = engine.time.frameCount;
        real += 0.2;
    }
    EXPECT_EQ(engine.time.time, 0.0);
    // Started at 0.0 s in frame 1, so it ends in the first frame at or after 0.5 s: the fourth.
    EXPECT_EQ(endedInFrame, 4u);
}

TEST(CRWaitForRealSeconds, ZeroOrLessEndsAtOnce) {
    Engine engine;
    for (float seconds : {0.0f, -1.0f}) {
        Sequence wait = Utilities::CRWaitForRealSeconds(engine, seconds);
        EXPECT_TRUE(wait.Done()) << seconds;
    }
}

}  // namespace
}  // namespace qv
