#pragma once
// A game as the player played it: the seed its sets were dealt from and the
// moves in order. With the rules, that is the whole game: replaying it gives
// every set dealt, every clearing and the score, so a score can be checked
// by anyone who has the record and the rules.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct GameMove {
    enum class Kind { Drop, Change };
    Kind kind = Kind::Drop;
    /// The slot the waiting set went to (drops only).
    int slot = -1;

    static GameMove Drop(int slot) { return {Kind::Drop, slot}; }
    static GameMove Change() { return {Kind::Change, -1}; }
    bool operator==(const GameMove&) const = default;
};

struct GameRecord {
    /// The deal generator's seed at the start of the game.
    std::uint64_t seed = 0;
    std::vector<GameMove> moves;
    /// False when the game's start is unknown (resumed from a save that lacked it): such a
    /// game is not sent to a score service. Not part of the text.
    bool replayable = true;
    bool operator==(const GameRecord&) const = default;

    /// "SEED m m m ...", a move being a slot digit 0..8 or "c" for a ring change.
    std::string Encode() const;
    /// The record in the text, or nothing with the reason in `why`.
    static std::optional<GameRecord> Decode(const std::string& text, std::string& why);
};

/// The name a board shows for a player id: "Player " and four digits drawn from the id, so
/// the same id always shows the same name and the id itself stays private.
std::string PlayerDisplayName(const std::string& playerId);

/// The seed of the game after one dealt from `seed`: every game of a run is
/// replayable from its own seed, and a run's first game from the run's seed.
std::uint64_t NextGameSeed(std::uint64_t seed);

}  // namespace qv
