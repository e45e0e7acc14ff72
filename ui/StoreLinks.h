#pragma once
// The store's listing address and the package identifiers the screens link
// to. This app's own identifier is AppInfo's identity, set once by the scene.
#include <string>

#include "services/AppInfo.h"

namespace qv {

/// The store's web listing of an app: this, then the app's package identifier.
inline constexpr const char* STORE_LISTING_ADDRESS =
    "https://play.google.com/store/apps/details?id=";
/// This app's own package identifier: AppInfo's, the one place it is set; the
/// placeholder of an AppInfo that the scene did not complete when there is none.
inline std::string AppPackageId() {
    if (const AppInfo* info = AppInfo::Instance()) return info->BUNDLE_ID;
    return "[YOUR_BUNDLE_ID]";
}
/// This app's web listing, for the rating, review and share links.
inline std::string AppListing() {
    return STORE_LISTING_ADDRESS + AppPackageId();
}
/// The maker's other game, promoted from the main menu.
inline constexpr const char* VANTILE_PACKAGE_ID = "com.quorvel.vantile";

}  // namespace qv
