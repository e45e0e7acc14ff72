/*
 * Turns a request body into a Submission whose fields have the right types and ranges, or into a
 * reason for the client. ParseSubmission checks the fields one by one and stops at the first bad
 * one, so a single reason comes back. Whether the moves are legal and earn the claimed score is
 * not decided here. IsPlayerId and Quoted also serve the HTTP handlers, so ids and quoted texts
 * follow one rule everywhere.
 */
#include "server/Submission.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace qv::scores {

using nlohmann::json;

bool IsPlayerId(const std::string& id) {
    if (id.size() < MIN_PLAYER_ID || id.size() > MAX_PLAYER_ID) return false;
    for (char c : id) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!safe) return false;
    }
    return true;
}

namespace {

// A seed is 64 bits; the browser's numbers hold 53, so it may come as a decimal text.
bool ReadSeed(const json& value, std::uint64_t& seed) {
    // The JSON parser stores whole numbers without a minus sign as unsigned, so this branch takes
    // the full range up to 2^64-1.
    if (value.is_number_unsigned()) {
        seed = value.get<std::uint64_t>();
        return true;
    }
    // From parsed text this branch meets negative numbers; -1 is refused here instead of wrapping
    // round to 2^64-1.
    if (value.is_number_integer()) {
        const auto signedSeed = value.get<std::int64_t>();
        if (signedSeed < 0) return false;
        seed = static_cast<std::uint64_t>(signedSeed);
        return true;
    }
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // 2^64-1 has 20 digits, so longer texts are refused outright. A 20-digit text above it fails
    // as out of range in from_chars, which also takes no sign or leading space for an unsigned
    // value.
    if (text.empty() || text.size() > 20) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<Submission> ParseSubmission(const std::string& body, std::string& why) {
    if (body.size() > MAX_BODY_BYTES) {
        why = "the body is larger than " + std::to_string(MAX_BODY_BYTES) + " bytes";
        return std::nullopt;
    }
    // Exceptions are off, so broken JSON comes back as a discarded value and is refused with a
    // reason instead of throwing.
    const json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        why = "the body is not a JSON object";
        return std::nullopt;
    }
    Submission out;
    const auto player = doc.find("player");
    if (player == doc.end() || !player->is_string() ||
        !IsPlayerId(player->get_ref<const std::string&>())) {
        why = "player must be 8 to 64 of A-Z a-z 0-9 - _";
        return std::nullopt;
    }
    out.player = player->get<std::string>();
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() ||
        version->get<long long>() != RULES_VERSION) {
        why = "version must be " + std::to_string(RULES_VERSION);
        return std::nullopt;
    }
    const auto seed = doc.find("seed");
    if (seed == doc.end() || !ReadSeed(*seed, out.game.seed)) {
        why = "seed must be a whole number from 0 to 2^64-1 (or its decimal text)";
        return std::nullopt;
    }
    const auto score = doc.find("score");
    // A number written 5.0 is a float and is refused. An unsigned value above 2^63-1 turns
    // negative when read as long long, so the test below 0 catches it too.
    if (score == doc.end() || !score->is_number_integer() || score->get<long long>() < 0 ||
        score->get<long long>() > MAX_SCORE) {
        why = "score must be a whole number from 0 to " + std::to_string(MAX_SCORE);
        return std::nullopt;
    }
    out.score = score->get<long long>();
    const auto moves = doc.find("moves");
    if (moves == doc.end() || !moves->is_array()) {
        why = "moves must be a list";
        return std::nullopt;
    }
    // Checked before the reserve, so the list's length is bounded before memory is set aside for
    // it.
    if (moves->size() > MAX_MOVES) {
        why = "more than " + std::to_string(MAX_MOVES) + " moves";
        return std::nullopt;
    }
    out.game.moves.reserve(moves->size());
    for (std::size_t i = 0; i < moves->size(); ++i) {
        const json& move = (*moves)[i];
        if (move.is_number_integer() && move.get<long long>() >= 0 && move.get<long long>() <= 8) {
            out.game.moves.push_back(GameMove::Drop(move.get<int>()));
        } else if (move.is_string() && move.get_ref<const std::string&>() == "c") {
            out.game.moves.push_back(GameMove::Change());
        } else {
            // Moves are numbered from 1 for the reader: a bad entry at index 0 is reported as move
            // 1.
            why = "move " + std::to_string(i + 1) + " is neither a slot 0 to 8 nor \"c\"";
            return std::nullopt;
        }
    }
    return out;
}

// The result includes its surrounding quotes, so callers join it straight into a message.
std::string Quoted(const std::string& text) {
    // JSON's string form: quotes, backslashes and control characters escaped, anything
    // outside ASCII as \u escapes, and bytes that are no UTF-8 replaced.
    return json(text).dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace qv::scores
