#pragma once
// The app's identity and its outside links (store pages, the maker's pages,
// the support address), and the frame rate the game asks for. One instance
// survives scene loads; a reloaded scene's copy removes itself before its
// links are completed, so they are completed once.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class AppInfo : public Component {
public:
    /// The single instance; null before one has been created or after it is gone.
    static AppInfo* Instance() { return instance_.Get(); }

    // The bracketed defaults are placeholders; the scene puts the build's values in.
    std::string APP_NAME = "[YOUR_APP_NAME]";
    // Sic: the placeholder has no closing bracket.
    std::string APPSTORE_ID = "[YOUR_APPSTORE_ID";
    std::string BUNDLE_ID = "[YOUR_BUNDLE_ID]";
    /// Prefixes of the published link forms, completed with an identifier at start.
    std::string APPSTORE_LINK = "itms-apps://itunes.apple.com/app/id";
    std::string PLAYSTORE_LINK = "market://details?id=";
    std::string APPSTORE_SHARE_LINK = "https://apps.apple.com/app/id";
    std::string PLAYSTORE_SHARE_LINK = "https://play.google.com/store/apps/details?id=";
    std::string APPSTORE_HOMEPAGE = "[YOUR_APPSTORE_PUBLISHER_LINK]";
    std::string PLAYSTORE_HOMEPAGE = "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]";
    std::string FACEBOOK_ID = "[YOUR_FACEBOOK_PAGE_ID]";
    std::string TWITTER_NAME = "[YOUR_TWITTER_PAGE_NAME]";
    std::string SUPPORT_EMAIL = "[YOUR_SUPPORT_EMAIL]";
    std::string FACEBOOK_LINK = "https://www.facebook.com/";
    std::string TWITTER_LINK = "https://twitter.com/";
    /// Frames per second asked of the platform at start; -1 asks for its default rate.
    int targetFrameRate = 60;

protected:
    void Awake() override;
    void Start() override;

private:
    static inline Ref<AppInfo> instance_;
};

}  // namespace qv
