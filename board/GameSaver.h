#pragma once
// Keeps the game in progress under "SavedGame" so a player whose app was
// killed finds the board as they left it. The save is written whenever a new
// set has come to rest on the holder (after a finished turn or a ring change),
// together with everything the turn changed (coins, best score: see
// TurnTransaction) in one store transaction; game over drops it in the same
// way, and a new game drops it. When the window loses focus or the game pauses
// (an advertisement, a panel) in the middle of a turn, the save becomes the
// board before the turn plus the turn under way, which Continue plays out
// again. A stored game that does not parse or does not fit the rules is moved
// to "SavedGameDamaged" with one error line, and only a new game is offered.
#include <cstdint>
#include <optional>
#include <string>

#include "core/SavedGame.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class DotManager;
class GameManager;
class GameObject;

class GameSaver : public Component {
public:
    static constexpr const char* SAVED_GAME_KEY = "SavedGame";
    static constexpr const char* DAMAGED_KEY = "SavedGameDamaged";
    /// Past this many draws since its seed the generator is rebased before a save, so
    /// putting it back stays a matter of milliseconds however long the program has run.
    static constexpr std::uint64_t REBASE_DRAWS = 1'000'000;

    Ref<GameManager> gameManager;
    Ref<DotManager> dotManager;

    /// A saved game that fits the rules is waiting to be continued.
    bool HasSavedGame() const;
    /// Puts the saved game on the board and goes on with it; false when there is none
    /// (or it turned out damaged, which is then set aside).
    bool Continue();
    /// Drops the saved game: the player starts a new one.
    void Discard();
    /// Saves now, whatever point the turn has reached: at rest the game as it stands
    /// (with the turn's other values); in the middle of a turn the board before it and
    /// the turn under way, beside the values stored before it. For the window losing
    /// focus, the page going away and an overlay opening.
    void SaveNow();
    /// The game as it stands, in the saved form.
    SavedGame Capture() const;
    /// Coins spent on ring changes in this game, a resumed one included.
    int CoinsSpent() const { return coinsSpent_; }
    /// At once while a set at rest waits to be saved or a finished game to be dropped.
    double SecondsUntilDue() const override;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// The stored game when it parses and fits; otherwise sets it aside and returns nothing.
    std::optional<SavedGame> ReadChecked();
    bool AtRest() const;
    /// Commits the turn with the game at rest.
    void Save();
    /// Writes the last game at rest with the turn under way.
    void SaveTurnUnderWay();
    /// Plays the restored turn under way out, once the game takes input.
    void ReplayTurn();
    void PlaceRings(GameObject& parent, const std::vector<SavedRing>& rings);

    /// The first ring of the set last saved, so each set is saved once.
    Ref<GameObject> savedSet_;
    int coinsSpent_ = 0;
    int lastCoins_ = 0;
    bool dropped_ = false;
    bool wasPaused_ = false;
    /// The game as last saved at rest: the board before the turn under way.
    std::optional<SavedGame> atRest_;
    /// The turn that started after that save.
    TurnUnderWay turn_ = TurnUnderWay::NONE;
    int turnSlot_ = -1;
    /// A turn restored by Continue, still to be played out.
    TurnUnderWay replay_ = TurnUnderWay::NONE;
    int replaySlot_ = -1;
    Connection coinsUpdated_;
    Connection setDropped_;
};

}  // namespace qv
