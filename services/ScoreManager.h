#pragma once
// The score of the running game and the best score ever reached, kept under
// "HIGHSCORE". One instance survives scene loads; a reloaded scene's copy
// removes itself at once.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class ScoreManager : public Component {
public:
    /// Raised after every addition with the new score.
    static inline StaticEvent<int> ScoreUpdated{[](int) {}};
    /// Raised whenever the best score rises, with the new best.
    static inline StaticEvent<int> HighscoreUpdated{[](int) {}};

    /// The single instance; null before one has been created or after it is gone.
    static ScoreManager* Instance() { return instance_.Get(); }

    int Score() const { return score_; }
    int HighScore() const { return highScore_; }
    /// The last addition left the score above the best score held before it.
    bool HasNewHighScore() const { return hasNewHighScore_; }

    /// Starts a game from zero and reads the stored best score.
    void Reset();
    /// Puts a resumed game's score back. The best score is left alone: it was stored when
    /// that score was reached.
    void RestoreScore(int score);
    /// Adds to the score; a new best is stored at once.
    void AddScore(int amount);
    /// Raises the best score when the value is higher (also from the leaderboard).
    void UpdateHighScore(int newHighScore);

protected:
    void Awake() override;
    void Start() override;

public:
    /// The stored key of the best score; the main menu reads it before a game has started.
    static constexpr const char* HIGHSCORE = "HIGHSCORE";

private:
    static inline Ref<ScoreManager> instance_;
    int score_ = 0;
    int highScore_ = 0;
    bool hasNewHighScore_ = false;
};

}  // namespace qv
