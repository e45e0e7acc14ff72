#pragma once
#include <cstdint>

namespace qv {

/// The state of one game. Only PREPARE, PLAYING and GAME_OVER are ever entered;
/// pausing is the game manager's isPaused flag, not a state.
enum class GameState : std::int32_t {
    Prepare = 0,
    Playing = 1,
    Paused = 2,
    PreGameOver = 3,
    GameOver = 4,
};

/// The state's name as the game speaks it ("Playing").
const char* GameStateName(GameState state);

}  // namespace qv
