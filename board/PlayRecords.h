#pragma once
// What play leaves in the records: the statistics as they happen (rings
// cleared, best combo, coins earned and spent) and, when a game ends, the
// games played, the scores and, for a daily game, the day's best and the
// streak. The figures go with the turn's transaction, so the scene makes this
// component before the game saver, whose commit in the same frame takes them.
// A game counts once, when its end is first seen; a game killed before its end
// is resumed from the saved game and counted when it ends.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class GameManager;

class PlayRecords : public Component {
public:
    Ref<GameManager> gameManager;

    /// At once when a game has ended and is not yet recorded.
    double SecondsUntilDue() const override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool recorded_ = false;
    int lastCoins_ = 0;
    Connection clearingAwarded_;
    Connection coinsUpdated_;
};

}  // namespace qv
