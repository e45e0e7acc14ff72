#pragma once
// A simple built-in player for demos, soak runs and benchmarks. It plays
// through the game's own input path: it clicks the menu's buttons and drags
// the holder onto a slot, one pointer event per frame, like a finger would.
// Its choice: the drop that clears the most rings now, else a legal drop
// that keeps the board open.
#include <deque>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Math.h"

namespace qv {

class GameSession;

class AutoPlayer : public InputSource {
public:
    /// Plays the given number of games, restarting with the play-again button in between.
    AutoPlayer(GameSession& session, int games);

    InputState Poll() override;

    /// Frames to wait before each action, so a watcher can follow; 0 plays at once.
    int thinkFrames = 0;
    /// Drops to make before finishing, once the next set waits on the holder; 0 = no limit.
    /// A count of drops, not of frames, ends at the same board however fast frames come.
    int turnLimit = 0;
    /// Takes the first slot that fits: games end in a few dozen turns (soak runs).
    bool careless = false;

    /// All games played and the last one over.
    bool Finished() const { return finished_; }
    int GamesFinished() const { return static_cast<int>(scores_.size()); }
    int Turns() const { return turns_; }
    const std::vector<int>& Scores() const { return scores_; }

    /// The slot the player would drop the waiting set on now; -1 when none takes it.
    int ChooseSlot() const;

private:
    void Plan();
    void Click(Vec2 screen);
    void Drag(Vec2 fromWorld, Vec2 toWorld);

    GameSession& session_;
    int games_;
    int turns_ = 0;
    int waiting_ = 0;
    bool finished_ = false;
    bool countedThisGame_ = false;
    std::vector<int> scores_;
    std::deque<InputState> queued_;
};

}  // namespace qv
