#pragma once
// Unlocks score achievements as the score of a game reaches them.
#include <string>
#include <vector>

#include "core/GameState.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

/// An achievement as declared with the game services, and the score that unlocks it.
struct ScoreAchievement {
    std::string achievementName;
    int scoreToUnlock = 0;
};

class AchievementUnlocker : public Component {
public:
    static AchievementUnlocker* Instance() { return instance_.Get(); }

    /// Switches automatic unlocking off.
    bool disable = false;
    /// In order; of entries with the same score only the first counts.
    std::vector<ScoreAchievement> achievements;

    /// Asks for every achievement whose score the update reached or passed from below it.
    /// Scores move by several points at a time, so landing exactly on a value is rare.
    void OnScoreUpdated(int score);
    /// A new game counts up from zero again.
    void OnGameStateChanged(GameState newState, GameState oldState);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline Ref<AchievementUnlocker> instance_;
    int previousScore_ = 0;
    Connection scoreUpdated_;
    Connection gameStateChanged_;
};

}  // namespace qv
