// The app's identity and the components that face the outside services: the
// values a build sets on them live here and nowhere else.
#include "platform/engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/GameServicesIds.h"
#include "services/AppInfo.h"
#include "ui/AchievementUnlocker.h"
#include "ui/AndroidBackButtonHandler.h"
#include "ui/ScoreReporter.h"
#include "ui/ScreenshotSharer.h"

namespace qv {

// Each component sits on an object of its own, and its fields are filled in through the returned
// reference, so the values set here are not there yet while AddComponent is still running.
void BuildOutsideServices(Engine& engine) {
    AppInfo& info = engine.CreateObject("AppInfo").AddComponent<AppInfo>();
    info.APP_NAME = "Quorvel";
    info.APPSTORE_ID = "6471835290";
    info.BUNDLE_ID = "games.tavro.quorvel";
    info.APPSTORE_HOMEPAGE = "https://apps.apple.com/developer/tavro-games/id1583920467";
    info.PLAYSTORE_HOMEPAGE = "https://play.google.com/store/apps/developer?id=Tavro+Games";
    info.FACEBOOK_ID = "tavrogames";
    info.TWITTER_NAME = "tavrogames";
    info.SUPPORT_EMAIL = "support@tavro.games";
    info.targetFrameRate = 60;

    engine.CreateObject("ScreenshotSharer").AddComponent<ScreenshotSharer>();
    ScoreReporter& reporter = engine.CreateObject("ScoreReporter").AddComponent<ScoreReporter>();
    // Only the name field, "Score", is handed over; the id beside it stays in the table.
    reporter.leaderboardName = leaderboard_high_scores.name;
    AchievementUnlocker& unlocker =
        engine.CreateObject("AchievementUnlocker").AddComponent<AchievementUnlocker>();
    // Copies the name and score of each row in table order, so the list runs from the 50 mark to
    // the 500 mark. A row added to SCORE_ACHIEVEMENTS arrives here without a change.
    for (const AchievementDeclaration& achievement : SCORE_ACHIEVEMENTS) {
        unlocker.achievements.push_back({achievement.name, achievement.score});
    }
    engine.CreateObject("BackButtonHandler").AddComponent<AndroidBackButtonHandler>();
}

}  // namespace qv
