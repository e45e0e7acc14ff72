#pragma once
// A game in progress as it is kept between runs of the program: what the
// board, the holder and the counters were after the last finished turn, and
// the random generator's state, so a resumed game draws what the killed one
// would have drawn. Plain data and its text form; no scene in here.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/BoardModel.h"

namespace qv {

/// A ring as kept: its size and its colour index.
using SavedRing = Ring;

/// A turn that had started but not come to rest when the game was saved (the window
/// lost focus, an advertisement opened). The rest of the save is the board before it;
/// restoring plays the turn out again, so it ends as it would have.
enum class TurnUnderWay { NONE, DROP, RING_CHANGE };

/// The counters of a game as the saver reads them off it after a turn.
struct GameCounters {
    int score = 0;
    int combo = 0;
    int colorCount = 0;
    int colorStep = 0;
    int coinsSpent = 0;
};

struct SavedGame {
    /// The largest score (and colour step, and count of coins spent) a game may hold.
    static constexpr int MAX_SCORE = 1'000'000'000;
    /// The largest combo: the clearing multiplies it by the rings cleared.
    static constexpr int MAX_COMBO = 1'000'000;
    /// The text form written now; a text of another version is refused, not guessed at.
    static constexpr int FORMAT_VERSION = 1;

    /// The rings of each slot by board index, in the order they lie in the slot.
    std::array<std::vector<SavedRing>, 9> slots;
    /// The waiting set, larger size first.
    std::vector<SavedRing> holder;
    int score = 0;
    int combo = 0;
    /// Colours in play (the game manager's initialColorNumber).
    int colorCount = 0;
    /// The score the colour count grows past next.
    int colorStep = 0;
    /// Coins spent on ring changes in this game.
    int coinsSpent = 0;
    /// The random generator's state as Random::State() gives it.
    std::string randomState;
    /// The turn under way, and for a drop the slot it went to.
    TurnUnderWay turn = TurnUnderWay::NONE;
    int turnSlot = -1;
    /// The day of a daily game ("YYYY-MM-DD"); empty for a free game, and then not written,
    /// so the text of a free game reads as it always did.
    std::string dailyDate;
    /// The deal generator's state, and the game's seed and moves so far (GameRecord's
    /// text). Stores written before the game kept them lack both; such a game plays on
    /// but cannot be replayed by a score service.
    std::string dealState;
    std::string record;

    bool operator==(const SavedGame&) const = default;

    /// A game at rest: the board and the waiting set as the model holds them, and the
    /// counters the last turn left. The random states, the day and the record are the
    /// caller's to add.
    static SavedGame AtRest(const BoardModel& board, const Slot& holder,
                            const GameCounters& counters);

    /// The text that Decode reads back.
    std::string Encode() const;
    /// The game in the text, or nothing with the reason in `why`.
    static std::optional<SavedGame> Decode(const std::string& text, std::string& why);
    /// Why the game cannot be played on with a colour table of that size: a slot
    /// with two rings of one size, a colour outside the table, a match left
    /// uncleared, a holder that is no set, a counter out of range, a turn under way
    /// that could not have been made, a daily day that is no date. Empty when it fits.
    std::string Misfit(int colorTableSize) const;
};

}  // namespace qv
