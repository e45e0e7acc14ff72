#pragma once
// The store's listing address and the package identifiers the screens link
// to: deployment settings, kept in this one place.
namespace qv {

/// The store's web listing of an app: this, then the app's package identifier.
inline constexpr const char* STORE_LISTING_ADDRESS =
    "https://play.google.com/store/apps/details?id=";
/// This app's own package identifier.
inline constexpr const char* APP_PACKAGE_ID = "com.quorvel.rings";
/// The maker's other game, promoted from the main menu.
inline constexpr const char* VANTILE_PACKAGE_ID = "com.quorvel.vantile";

}  // namespace qv
