#pragma once
// The game-services resource identifiers issued for this build, and the
// titles the services show for the achievements. No game rule reads the ids;
// the scene's achievement list and leaderboard name speak the names.
#include <array>

namespace qv {

struct GameServicesId {
    const char* name;
    const char* id;
};

inline constexpr GameServicesId leaderboard_high_scores{"Score", "CgkI7rSwv4kaEAIQAQ"};

/// The eight score achievements; each name carries the score that unlocks it.
struct AchievementDeclaration {
    const char* name;
    const char* id;
    int score;
    const char* title;
};

inline constexpr std::array<AchievementDeclaration, 8> SCORE_ACHIEVEMENTS{{
    {"achievement_achieve_50_mark", "CgkI7rSwv4kaEAIQAg", 50, "Fifty Up"},
    {"achievement_achieve_100_mark", "CgkI7rSwv4kaEAIQAw", 100, "A Hundred Rings"},
    {"achievement_achieve_150_mark", "CgkI7rSwv4kaEAIQBA", 150, "One Fifty"},
    {"achievement_achieve_200_mark", "CgkI7rSwv4kaEAIQBQ", 200, "Double Century"},
    {"achievement_achieve_250_mark", "CgkI7rSwv4kaEAIQBg", 250, "Quarter Thousand"},
    {"achievement_achieve_300_mark", "CgkI7rSwv4kaEAIQBw", 300, "Three Hundred"},
    {"achievement_achieve_400_mark", "CgkI7rSwv4kaEAIQCA", 400, "Four Hundred"},
    {"achievement_achieve_500_mark", "CgkI7rSwv4kaEAIQCQ", 500, "Ring Master"},
}};

}  // namespace qv
