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

namespace qv {

namespace {

std::vector<SavedRing> RingsOf(const GameObject* parent) {
    std::vector<SavedRing> rings;
    if (parent == nullptr) return rings;
    for (const GameObject* child : parent->Children()) {
        if (const auto* ring = child->GetComponent<RingController>()) {
            rings.push_back({ring->ringType, ring->colorIndex});
        }
    }
    return rings;
}

}  // namespace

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
        if (playing && balance < lastCoins_) coinsSpent_ += lastCoins_ - balance;
        lastCoins_ = balance;
    });
}

void GameSaver::OnDisable() {
    coinsUpdated_.Leave();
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
    // Kept, not deleted: a later version may read what this one cannot.
    store.SetString(DAMAGED_KEY, text);
    store.DeleteKey(SAVED_GAME_KEY);
    GetEngine().log.Error("saved game set aside as " + std::string(DAMAGED_KEY) + ": " + why);
    return std::nullopt;
}

bool GameSaver::HasSavedGame() const {
    return StoredSettings(GetEngine()).HasKey(SAVED_GAME_KEY);
}

void GameSaver::Discard() {
    KeyValueStore& store = StoredSettings(GetEngine());
    if (store.HasKey(SAVED_GAME_KEY)) store.DeleteKey(SAVED_GAME_KEY);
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
    SavedGame game;
    if (dotManager) {
        for (std::size_t i = 0; i < game.slots.size() && i < dotManager->dots.size(); ++i) {
            game.slots[i] = RingsOf(dotManager->dots[i].Get());
        }
    }
    if (gameManager) {
        game.holder = RingsOf(gameManager->randomPoint.Get());
        game.combo = gameManager->combo;
        game.colorCount = gameManager->initialColorNumber;
        game.colorStep = gameManager->ScoreCounter();
    }
    const ScoreManager* score = ScoreManager::Instance();
    game.score = score ? score->Score() : 0;
    game.coinsSpent = coinsSpent_;
    game.randomState = GetEngine().random.State();
    game.dealState = GetEngine().dealing.State();
    if (gameManager) game.record = gameManager->gameRecord.Encode();
    return game;
}

void GameSaver::Save() {
    Random& random = GetEngine().random;
    if (random.Draws() > REBASE_DRAWS) random.Rebase();
    // One value, one write: the store commits it whole or not at all.
    StoredSettings(GetEngine()).SetString(SAVED_GAME_KEY, Capture().Encode());
    savedSet_ = Ref<GameObject>(gameManager->randomPoint->Child(0));
}

void GameSaver::SaveIfAtRest() {
    if (AtRest()) Save();
}

double GameSaver::SecondsUntilDue() const {
    if (!gameManager) return NEVER_DUE;
    if (gameManager->gameOver) return dropped_ ? NEVER_DUE : 0.0;
    const bool pending = AtRest() && savedSet_.Get() != gameManager->randomPoint->Child(0);
    return pending ? 0.0 : NEVER_DUE;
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
    // Losing focus is the last word a phone may give before it kills the app.
    if (GetEngine().Input().focusLost) {
        SaveIfAtRest();
    } else if (AtRest() && savedSet_.Get() != gameManager->randomPoint->Child(0)) {
        Save();
    }
}

void GameSaver::PlaceRings(GameObject& parent, const std::vector<SavedRing>& rings) {
    Engine& engine = GetEngine();
    const GameManager& game = *gameManager;
    for (const SavedRing& saved : rings) {
        const Template& recipe = saved.type == RingType::BIG_RING      ? game.bigRing
                                 : saved.type == RingType::NORMAL_RING ? game.normalRing
                                                                       : game.smallRing;
        GameObject& ring = engine.Instantiate(recipe, parent.Position(), 0.0f, &parent);
        if (auto* record = ring.GetComponent<RingController>()) record->colorIndex = saved.color;
        if (auto* sprite = ring.GetComponent<SpriteRenderer>()) {
            sprite->color = game.ringColors[static_cast<std::size_t>(saved.color)];
        }
    }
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
    return true;
}

}  // namespace qv
