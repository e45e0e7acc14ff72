/*
 * Writes a game's seed and moves as one line of text and reads it back, and derives a player's
 * shown name and the next game's seed by integer hashing. The replayable flag is not in the text,
 * so a decoded record has its default, true.
 */
#include "core/GameRecord.h"

#include <charconv>
#include <sstream>

namespace qv {

std::string GameRecord::Encode() const {
    std::string out = std::to_string(seed);
    // Two characters a move: the space and a digit or c.
    out.reserve(out.size() + moves.size() * 2);
    for (const GameMove& move : moves) {
        out += ' ';
        if (move.kind == GameMove::Kind::Change) {
            out += 'c';
        } else {
            out += std::to_string(move.slot);
        }
    }
    return out;
}

std::optional<GameRecord> GameRecord::Decode(const std::string& text, std::string& why) {
    std::istringstream words(text);
    std::string word;
    GameRecord record;
    if (!(words >> word)) {
        why = "it is empty";
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), record.seed);
    // Parsing must use up the whole word: "12x" stops at x and is refused, as is a number too big
    // for 64 bits.
    if (error != std::errc() || end != word.data() + word.size()) {
        why = "it does not start with a seed";
        return std::nullopt;
    }
    while (words >> word) {
        if (word == "c") {
            record.moves.push_back(GameMove::Change());
        } else if (word.size() == 1 && word[0] >= '0' && word[0] <= '8') {
            record.moves.push_back(GameMove::Drop(word[0] - '0'));
        } else {
            // Counts from one: in "5 0 9" one move is already stored, so the 9 is move 2.
            why = "move " + std::to_string(record.moves.size() + 1) + " is not a slot or c";
            return std::nullopt;
        }
    }
    return record;
}

std::string PlayerDisplayName(const std::string& playerId) {
    // FNV-1a: stable across builds and platforms, unlike std::hash.
    std::uint64_t hash = 1469598103934665603ULL;
    for (unsigned char c : playerId) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    std::string digits = std::to_string(hash % 10000);
    // At most four digits, so the subtraction cannot wrap; 42 becomes "0042".
    digits.insert(0, 4 - digits.size(), '0');
    return "Player " + digits;
}

std::uint64_t NextGameSeed(std::uint64_t seed) {
    // One step of a mixing function: nearby seeds give unrelated successors.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace qv
