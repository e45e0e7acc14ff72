#pragma once
// One game played to its end by the built-in player through the real scene on
// the headless backend, and what it leaves: the record and the score shown.
#include <string>

#include "app/AutoPlayer.h"
#include "app/GameSession.h"
#include "app/Options.h"
#include "core/GameManager.h"
#include "core/GameRecord.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "ui/UIManager.h"

namespace qv::testing {

struct PlayedGame {
    GameRecord record;
    int score = 0;
    bool over = false;
    int changes = 0;
};

/// Plays one game to its end; every `changeEvery` drops (0: never) the waiting set is
/// changed through the button's own path, with a coin given for it.
inline PlayedGame PlayOneGame(std::uint64_t seed, bool careless, int changeEvery = 0) {
    Options options;
    options.headless = true;
    options.seed = seed;
    options.seedGiven = true;
    UIManager::firstLoad = true;
    GameSession session(options, true);
    AutoPlayer player(session, 1);
    player.careless = careless;
    session.engine.SetInputSource(&player);
    session.Boot();
    PlayedGame played;
    int lastChangeAt = 0;
    for (int frame = 0; frame < 200000 && !player.Finished(); ++frame) {
        session.Frame(1.0f / 60.0f);
        GameManager* game = session.Game();
        if (changeEvery > 0 && game != nullptr && player.Turns() > lastChangeAt &&
            player.Turns() % changeEvery == 0 && game->finishMoveRing && !game->gameOver &&
            game->randomPoint && game->randomPoint->ChildCount() > 0) {
            lastChangeAt = player.Turns();
            if (CoinManager* coins = CoinManager::Instance()) coins->AddCoins(1);
            session.Screens()->HandleChangeRingButton();
            ++played.changes;
        }
    }
    session.engine.SetInputSource(nullptr);
    const GameManager* game = session.Game();
    if (game == nullptr) return played;
    played.record = game->gameRecord;
    played.over = game->gameOver;
    played.score = ScoreManager::Instance() ? ScoreManager::Instance()->Score() : -1;
    return played;
}

/// The body the game sends for a record and a claimed score.
inline std::string SubmissionBody(const std::string& player, const GameRecord& record,
                                  long long score) {
    std::string moves;
    for (const GameMove& move : record.moves) {
        if (!moves.empty()) moves += ',';
        moves +=
            move.kind == GameMove::Kind::Change ? std::string("\"c\"") : std::to_string(move.slot);
    }
    return "{\"player\":\"" + player + "\",\"version\":1,\"seed\":\"" +
           std::to_string(record.seed) + "\",\"moves\":[" + moves +
           "],\"score\":" + std::to_string(score) + "}";
}

}  // namespace qv::testing
