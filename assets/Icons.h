#pragma once
// The interface's icons and card shapes, drawn by code at start-up as white
// shapes with soft edges, so the scene tints them.
#include "platform/render/TextureRegistry.h"

namespace qv {

inline constexpr const char* ICON_PAUSE = "icon_pause";
inline constexpr const char* ICON_GEAR = "icon_gear";
inline constexpr const char* ICON_SPEAKER = "icon_speaker";
inline constexpr const char* ICON_MUSIC = "icon_music";
inline constexpr const char* ICON_SHARE = "icon_share";
inline constexpr const char* ICON_LEADERBOARD = "icon_leaderboard";
inline constexpr const char* ICON_EYE = "icon_eye";
inline constexpr const char* ICON_STAR = "icon_star";
inline constexpr const char* ICON_CLOSE = "icon_close";
inline constexpr const char* ICON_PLAY = "icon_play";
inline constexpr const char* ICON_REFRESH = "icon_refresh";
/// Four corners pointing out: the whole screen.
inline constexpr const char* ICON_FULLSCREEN = "icon_fullscreen";
/// A globe: the language of the game.
inline constexpr const char* ICON_GLOBE = "icon_globe";
/// A filled disc, for round buttons.
inline constexpr const char* ICON_DISC = "icon_disc";
/// A rounded card for panel bodies; its corners hold for aspects from 2:3 to 3:2.
inline constexpr const char* ART_CARD = "card";
/// A fully rounded pill for badges and toggles.
inline constexpr const char* ART_PILL = "pill";

/// Draws every icon above and registers it under its name.
void RegisterIcons(TextureRegistry& registry);

}  // namespace qv
