#include "services/AppInfo.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SingleInstance.h"

namespace qv {

void AppInfo::Awake() {
    // A second copy is removed here and never starts, so the links grow only once.
    ClaimSingleInstance(*this, instance_);
}

void AppInfo::Start() {
    APPSTORE_LINK += APPSTORE_ID;
    PLAYSTORE_LINK += BUNDLE_ID;
    APPSTORE_SHARE_LINK += APPSTORE_ID;
    PLAYSTORE_SHARE_LINK += BUNDLE_ID;
    FACEBOOK_LINK += FACEBOOK_ID;
    TWITTER_LINK += TWITTER_NAME;
    GetEngine().time.targetFrameRate = targetFrameRate;
}

}  // namespace qv
