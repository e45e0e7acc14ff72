// Any stored game in progress: refused with a reason, or read; what is read and fits
// the rules writes back to a text that reads to the same game, and its counters are
// within the bounds the clearing can add to without overflowing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/SavedGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto game = qv::SavedGame::Decode(text, why);
    if (!game) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    for (const int table : {1, 4, 7, 12}) {
        if (!game->Misfit(table).empty()) continue;
        if (game->score > qv::SavedGame::MAX_SCORE || game->combo > qv::SavedGame::MAX_COMBO ||
            game->score < 0 || game->combo < 0) {
            __builtin_trap();
        }
        std::string again;
        const auto read = qv::SavedGame::Decode(game->Encode(), again);
        if (!read || !(*read == *game)) __builtin_trap();
    }
    return 0;
}
