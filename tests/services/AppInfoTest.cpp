// The app's identity: links completed once at start, the frame rate asked
// for, and a reloaded scene's copy that leaves the first instance alone.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "services/AppInfo.h"

namespace qv {
namespace {

// Registers a scene that builds an AppInfo from made-up identifiers, loads it and runs a frame,
// then compares the links made from those identifiers. The registered function runs again on a
// later load, so a reload makes another AppInfo while the first instance has to stay the only one.
class AppInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.RegisterScene("Game", [](Engine& e) {
            AppInfo& info = e.CreateObject("AppInfo").AddComponent<AppInfo>();
            info.APPSTORE_ID = "123";
            info.BUNDLE_ID = "games.example.rings";
            info.FACEBOOK_ID = "examplepage";
            info.TWITTER_NAME = "examplename";
            info.targetFrameRate = 30;
        });
        ASSERT_TRUE(engine.LoadSceneNow("Game"));
        // The identifiers are set after AddComponent returns, so the links cannot be built while
        // the component is being added; the tests read them only after this frame.
        engine.Frame(1.0f / 60.0f);
    }
    Engine engine;
};

TEST_F(AppInfoTest, LinksAreTheirPrefixesFollowedByTheIdentifiers) {
    const AppInfo* info = AppInfo::Instance();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->PLAYSTORE_LINK, "market://details?id=games.example.rings");
    EXPECT_EQ(info->APPSTORE_LINK, "itms-apps://itunes.apple.com/app/id123");
    EXPECT_EQ(info->APPSTORE_SHARE_LINK, "https://apps.apple.com/app/id123");
    EXPECT_EQ(info->PLAYSTORE_SHARE_LINK,
              "https://play.google.com/store/apps/details?id=games.example.rings");
    EXPECT_EQ(info->FACEBOOK_LINK, "https://www.facebook.com/examplepage");
    EXPECT_EQ(info->TWITTER_LINK, "https://twitter.com/examplename");
    EXPECT_EQ(engine.time.targetFrameRate, 30);
}

TEST_F(AppInfoTest, AReloadedSceneKeepsTheFirstInstanceAndItsLinksDoNotGrow) {
    AppInfo* first = AppInfo::Instance();
    // Two reloads, because a prefix added again at each load would lengthen the links.
    for (int reload = 0; reload < 2; ++reload) {
        engine.LoadScene("Game");
        engine.Frame(1.0f / 60.0f);
        engine.Frame(1.0f / 60.0f);
    }
    EXPECT_EQ(AppInfo::Instance(), first);
    // The copies made by the reloads must be gone, not merely passed over by Instance.
    EXPECT_EQ(engine.FindObjectsOfType<AppInfo>().size(), 1u);
    EXPECT_EQ(first->PLAYSTORE_LINK, "market://details?id=games.example.rings");
}

}  // namespace
}  // namespace qv
