#include "board/GameSaver.h"

#include "board/DotManager.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "services/StoredSettings.h"
#include "services/TurnTransaction.h"

namespace qv {

void GameSaver::Awake() {
    // Checked before the screens start, so the main menu offers Continue only for a game
    // that can be played on.
    ReadChecked();
}

void GameSaver::Start() {
    // The coin service has read its stored balance by now: it starts before us.
    const CoinManager* coins = CoinManager::Instance();
    lastCoins_ = coins ? coins->Coins() : 0;
}

void GameSaver::OnEnable() {
    coinsUpdated_ = CoinManager::CoinsUpdated.Join([this](int balance) {
        // Rewards raise the balance; only a fall is a ring change paid for.
        const bool playing = gameManager && gameManager->GetGameState() == GameState::Playing;
        if (playing && balance < lastCoins_) {
            coinsSpent_ += lastCoins_ - balance;
            turn_ = TurnUnderWay::RING_CHANGE;
        }
        lastCoins_ = balance;
    });
    setDropped_ = GameManager::SetDropped.Join([this](int slot) {
        turn_ = TurnUnderWay::DROP;
        turnSlot_ = slot;
    });
}

void GameSaver::OnDisable() {
    coinsUpdated_.Leave();
    setDropped_.Leave();
    // Leaving in the middle of a turn (the scene unloads): what it held is written with
    // the turn under way, so neither is lost.
    TurnTransaction& turn = TurnTransaction::Of(GetEngine());
    if (turn.IsOpen()) {
        SaveTurnUnderWay();
        turn.Abandon();
        if (CoinManager* coins = CoinManager::Instance()) coins->Reset();
        if (ScoreManager* score = ScoreManager::Instance()) score->Reset();
    }
}

std::optional<SavedGame> GameSaver::ReadChecked() {
    KeyValueStore& store = StoredSettings(GetEngine());
    if (!store.HasKey(SAVED_GAME_KEY)) return std::nullopt;
    const std::string text = store.GetString(SAVED_GAME_KEY);
    std::string why;
    std::optional<SavedGame> game = SavedGame::Decode(text, why);
    if (game) {
        const int colours = gameManager ? static_cast<int>(gameManager->ringColors.size()) : 0;
        why = game->Misfit(colours);
        if (why.empty()) return game;
    }
    // Kept, not deleted: a later version may read what this one cannot. An earlier
    // damaged save stays beside it.
    const std::string aside = KeepAside(store, DAMAGED_KEY, text);
    store.DeleteKey(SAVED_GAME_KEY);
    GetEngine().log.Error("saved game set aside as " +
                          (aside.empty() ? std::string("nothing (five are kept already)") : aside) +
                          ": " + why);
    return std::nullopt;
}

bool GameSaver::HasSavedGame() const {
    return StoredSettings(GetEngine()).HasKey(SAVED_GAME_KEY);
}

void GameSaver::Discard() {
    // At game over the last clearing's score and coins go with the drop of the save.
    TurnTransaction& turn = TurnTransaction::Of(GetEngine());
    if (StoredSettings(GetEngine()).HasKey(SAVED_GAME_KEY) || turn.IsOpen()) {
        turn.DeleteKey(SAVED_GAME_KEY);
    }
    turn.Commit();
    atRest_.reset();
    turn_ = replay_ = TurnUnderWay::NONE;
    coinsSpent_ = 0;
}

bool GameSaver::AtRest() const {
    if (!gameManager || !dotManager) return false;
    const GameManager& game = *gameManager;
    // finishMoveRing is cleared while any ring of a set or a discard is moving.
    return game.GetGameState() == GameState::Playing && !game.gameOver && game.finishMoveRing &&
           !game.finishDrop && !dotManager->finishCheckAfterDestroy && game.randomPoint &&
           game.randomPoint->ChildCount() > 0;
}

SavedGame GameSaver::Capture() const {
    GameCounters counters;
    const ScoreManager* score = ScoreManager::Instance();
    counters.score = score ? score->Score() : 0;
    counters.coinsSpent = coinsSpent_;
    Slot holder;
    if (gameManager) {
        holder = RingsUnder(gameManager->randomPoint.Get());
        counters.combo = gameManager->combo;
        counters.colorCount = gameManager->initialColorNumber;
        counters.colorStep = gameManager->ScoreCounter();
    }
    SavedGame game =
        SavedGame::AtRest(dotManager ? dotManager->Model() : BoardModel{}, holder, counters);
    if (gameManager) game.dailyDate = gameManager->dailyDate;
    game.randomState = GetEngine().random.State();
    game.dealState = GetEngine().dealing.State();
    if (gameManager) game.record = gameManager->gameRecord.Encode();
    return game;
}

void GameSaver::Save() {
    Random& random = GetEngine().random;
    if (random.Draws() > REBASE_DRAWS) random.Rebase();
    atRest_ = Capture();
    turn_ = TurnUnderWay::NONE;
    // The turn's coins and best score and the board they belong to: one transaction.
    TurnTransaction& turn = TurnTransaction::Of(GetEngine());
    turn.SetString(SAVED_GAME_KEY, atRest_->Encode());
    turn.Commit();
    savedSet_ = Ref<GameObject>(gameManager->randomPoint->Child(0));
}

void GameSaver::SaveTurnUnderWay() {
    if (!atRest_ || turn_ == TurnUnderWay::NONE) return;
    SavedGame game = *atRest_;
    game.turn = turn_;
    game.turnSlot = turn_ == TurnUnderWay::DROP ? turnSlot_ : -1;
    // Written on its own, beside the coins and best score stored before the turn: the
    // turn's own changes stay held, and Continue makes them again.
    StoredSettings(GetEngine()).SetString(SAVED_GAME_KEY, game.Encode());
}

void GameSaver::SaveNow() {
    if (AtRest()) {
        Save();
    } else if (gameManager && !gameManager->gameOver && TurnTransaction::Of(GetEngine()).IsOpen()) {
        SaveTurnUnderWay();
    }
}

double GameSaver::SecondsUntilDue() const {
    if (!gameManager) return NEVER_DUE;
    if (gameManager->gameOver) return dropped_ ? NEVER_DUE : 0.0;
    const bool pending = AtRest() && savedSet_.Get() != gameManager->randomPoint->Child(0);
    const bool pauseToSee = gameManager->isPaused != wasPaused_;
    return pending || pauseToSee || replay_ != TurnUnderWay::NONE ? 0.0 : NEVER_DUE;
}

void GameSaver::Update() {
    if (!gameManager) return;
    if (gameManager->gameOver) {
        if (!dropped_) {
            dropped_ = true;
            Discard();
        }
        return;
    }
    ReplayTurn();
    // Losing focus is the last word a phone may give before it kills the app; a pause
    // (an advertisement opening, a panel) may be followed by a reload.
    const bool paused = gameManager->isPaused;
    const bool pausing = paused && !wasPaused_;
    wasPaused_ = paused;
    if (GetEngine().Input().focusLost || pausing) {
        SaveNow();
    } else if (AtRest() && savedSet_.Get() != gameManager->randomPoint->Child(0)) {
        Save();
    }
}

void GameSaver::ReplayTurn() {
    if (replay_ == TurnUnderWay::NONE || !gameManager || !dotManager) return;
    GameManager& game = *gameManager;
    if (game.GetGameState() != GameState::Playing || game.isPaused || !game.finishMoveRing) return;
    const TurnUnderWay replay = replay_;
    replay_ = TurnUnderWay::NONE;
    if (replay == TurnUnderWay::RING_CHANGE) {
        if (game.BuyRingChange()) return;
    } else if (const DotController* dot = dotManager->Dot(replaySlot_)) {
        if (game.ReleaseAt(dot->Object().Position().XY())) return;
    }
    GetEngine().log.Error(
        "saved game: the turn under way could not be played out; going on "
        "from the board before it");
}

void GameSaver::PlaceRings(GameObject& parent, const std::vector<SavedRing>& rings) {
    for (const SavedRing& saved : rings)
        gameManager->MakeRing(saved.type, saved.color, &parent);
}

bool GameSaver::Continue() {
    if (!gameManager || !dotManager || !gameManager->randomPoint) return false;
    const std::optional<SavedGame> game = ReadChecked();
    if (!game) return false;
    for (std::size_t i = 0; i < game->slots.size(); ++i) {
        DotController* dot = dotManager->Dot(static_cast<int>(i));
        if (dot == nullptr) continue;
        PlaceRings(dot->Object(), game->slots[i]);
        dot->CheckRing();
    }
    PlaceRings(*gameManager->randomPoint, game->holder);
    savedSet_ = Ref<GameObject>(gameManager->randomPoint->Child(0));

    if (ScoreManager* score = ScoreManager::Instance()) score->RestoreScore(game->score);
    coinsSpent_ = game->coinsSpent;
    gameManager->combo = game->combo;
    gameManager->dailyDate = game->dailyDate;
    GetEngine().random.SetState(game->randomState);
    if (!game->dealState.empty()) GetEngine().dealing.SetState(game->dealState);
    std::string why;
    if (std::optional<GameRecord> kept = GameRecord::Decode(game->record, why)) {
        gameManager->gameRecord = *kept;
    } else {
        // An older save: the game plays on, but its moves before now are unknown.
        gameManager->gameRecord = GameRecord{};
        gameManager->gameRecord.replayable = false;
    }
    gameManager->ContinueGame(game->colorCount, game->colorStep);
    atRest_ = *game;
    atRest_->turn = TurnUnderWay::NONE;
    atRest_->turnSlot = -1;
    turn_ = TurnUnderWay::NONE;
    replay_ = game->turn;
    replaySlot_ = game->turnSlot;
    return true;
}

}  // namespace qv
