/*
 * Gives each state a string literal, so the pointer stays valid for the whole run.
 */
#include "core/GameState.h"

namespace qv {

const char* GameStateName(GameState state) {
    switch (state) {
        case GameState::Prepare:
            return "Prepare";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::PreGameOver:
            return "PreGameOver";
        case GameState::GameOver:
            return "GameOver";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

}  // namespace qv
