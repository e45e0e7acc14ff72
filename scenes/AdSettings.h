#pragma once
// Every advertising identifier of the game, in one place: the networks'
// published test units and the game's own production units and keys. They
// are deployment settings; the forms are the networks':
//   AdMob unit      "ca-app-pub-" 16 digits "/" 10 digits
//   AdColony app    "app" 18 lower-case hex digits; zones "vz" 18 lower-case hex digits
//   ironSource key  8 lower-case hex digits
#include <string>

namespace qv {

struct AdSettings {
    // AdMob's published test units, which serve test advertisements only.
    std::string testBannerId = "ca-app-pub-3940256099942544/6300978111";
    std::string testInterstitialId = "ca-app-pub-3940256099942544/1033173712";
    std::string testRewardedId = "ca-app-pub-3940256099942544/5224354917";

    // The game's own units.
    std::string bannerId = "ca-app-pub-7310925846021957/4418203961";
    std::string bannerId2 = "ca-app-pub-7310925846021957/2905716634";
    std::string interstitialId = "ca-app-pub-7310925846021957/8150369274";
    std::string rewardedId = "ca-app-pub-7310925846021957/6637082519";
    std::string rewardedId2 = "ca-app-pub-7310925846021957/5021374468";

    std::string adColonyAppId = "app5c1e0a7d93b24f6e81";
    std::string adColonyRewardedId = "vz0d4b7e92a1c6f35e08";
    std::string adColonyInterstitialId = "vz9a27c4e0b58d13f6a2";
    std::string ironSourceAppKey = "1b7e4c92";

    bool testMode = true;
};

}  // namespace qv
