#pragma once
// A submitted game as the service reads it, and the checks on its shape. The
// shape only: whether the moves make the claimed score is the replay's word.
#include <optional>
#include <string>

#include "core/GameRecord.h"

namespace qv::scores {

/// The rules a submission is replayed with; a game of other rules is refused.
constexpr int RULES_VERSION = 1;
constexpr std::size_t MAX_BODY_BYTES = 64 * 1024;
constexpr std::size_t MAX_MOVES = 10'000;
constexpr std::size_t MIN_PLAYER_ID = 8;
constexpr std::size_t MAX_PLAYER_ID = 64;
/// The highest score a board keeps; far above any game the rules allow in 10,000 moves.
constexpr long long MAX_SCORE = 1'000'000'000;

struct Submission {
    std::string player;
    GameRecord game;
    long long score = 0;
};

/// 8 to 64 of A-Z, a-z, 0-9, '-' and '_'.
bool IsPlayerId(const std::string& id);

/// The submission in the body, or nothing with the reason in `why`.
std::optional<Submission> ParseSubmission(const std::string& body, std::string& why);

/// A text from outside as one printable, quoted word: safe inside a log line.
std::string Quoted(const std::string& text);

}  // namespace qv::scores
