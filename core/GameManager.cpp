#include "core/GameManager.h"

#include "platform/engine/Engine.h"
#include "services/ScoreManager.h"

namespace qv {

void GameManager::SetGameState(GameState state) {
    if (state == gameState_) return;
    const GameState previous = gameState_;
    gameState_ = state;
    GameStateChanged.Raise(state, previous);
}

void GameManager::Start() {
    Engine& engine = GetEngine();
    SetGameState(GameState::Prepare);
    engine.time.targetFrameRate = 60;
    if (ScoreManager* score = ScoreManager::Instance()) score->Reset();
    scoreCounter_ = scoreToAddNewRingColor;
    // Every game deals from a seed of its own; a resumed game puts back its own record.
    gameRecord = GameRecord{engine.nextGameSeed, {}};
    engine.nextGameSeed = NextGameSeed(gameRecord.seed);
    engine.dealing.Seed(gameRecord.seed);

    if (const Camera* camera = engine.MainCamera()) {
        // New rings come in from half a view width beyond the left edge; the
        // discard slide runs off past the right edge.
        const Vec3 a = camera->ViewportToWorldPoint({-0.5f, 0.0f, 0.0f});
        const Vec3 b = camera->ViewportToWorldPoint({1.0f, 0.0f, 0.0f});
        originalRingPostion_ = {a.x, a.y + 0.2f};
        theLeftPosition_ = {b.x, b.y};
    } else {
        engine.log.Error("GameManager: no main camera on the scene");
    }
    if (initialColorNumber > static_cast<int>(ringColors.size())) {
        engine.log.Error("GameManager: initialColorNumber " + std::to_string(initialColorNumber) +
                         " exceeds the " + std::to_string(ringColors.size()) +
                         " ring colours; drawing from the table only");
    }
    adaptUI();
    finishMoveRandomPointBack_ = true;
}

void GameManager::adaptUI() {
    if (GameObject* holder = randomPoint.Get()) {
        GetEngine().tweens.MoveTo(*holder, {HOLDER_HOME.x, HOLDER_HOME.y, 0.0f}, 0.2f);
    }
    firstRandomPointPosition_ = HOLDER_HOME;
}

Sequence GameManager::CRStartGame() {
    while (ScreensLink::firstLoad)
        co_await NextFrame();
    Invoke(&GameManager::GenerateRings, 0.2);
    SetGameState(GameState::Playing);
}

void GameManager::ContinueGame(int colorCount, int colorStep) {
    initialColorNumber = colorCount;
    scoreCounter_ = colorStep;
    // The set on the holder is the one the saved turn ended with; the handshake makes the
    // next one after the player's drop, as in a game that was never interrupted.
    finishMoveRing = true;
    SetGameState(GameState::Playing);
}

void GameManager::GameOver() {
    SetGameState(GameState::GameOver);
}

}  // namespace qv
