#include "app/StateJson.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "app/AdsStateJson.h"
#include "app/GameSession.h"
#include "board/DotManager.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/backends/headless/HeadlessAudioDevice.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"

namespace qv {

const char* RingSizeName(RingType type) {
    switch (type) {
        case RingType::BIG_RING:
            return "BIG";
        case RingType::NORMAL_RING:
            return "NORMAL";
        case RingType::SMALL_RING:
            return "SMALL";
    }
    return "BIG";
}

namespace {

std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", static_cast<double>(value));
    return buffer;
}

std::string Point(Vec2 p) {
    return "[" + Number(p.x) + "," + Number(p.y) + "]";
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Rings(const GameObject* parent) {
    std::string out = "[";
    bool first = true;
    if (parent != nullptr) {
        for (const GameObject* child : parent->Children()) {
            const auto* ring = child->GetComponent<RingController>();
            if (ring == nullptr) continue;
            if (!first) out += ",";
            first = false;
            out += "[\"" + std::string(RingSizeName(ring->ringType)) + "\"," +
                   std::to_string(ring->colorIndex) + "]";
        }
    }
    return out + "]";
}

}  // namespace

std::string StateJson(const GameSession& session) {
    const Engine& engine = session.engine;
    const GameManager* game = session.Game();
    const DotManager* board = session.Board();
    const ScoreManager* score = ScoreManager::Instance();
    const CoinManager* coins = CoinManager::Instance();

    std::ostringstream json;
    json << "{\"frame\":" << engine.time.frameCount;
    json << ",\"state\":" << Quoted(game ? GameStateName(game->GetGameState()) : "None");
    json << ",\"paused\":" << (game && game->isPaused ? "true" : "false");
    json << ",\"gameOver\":" << (game && game->gameOver ? "true" : "false");
    json << ",\"score\":" << (score ? score->Score() : 0);
    json << ",\"highScore\":" << (score ? score->HighScore() : 0);
    json << ",\"coins\":" << (coins ? coins->Coins() : 0);
    json << ",\"combo\":" << (game ? game->combo : 0);
    json << ",\"colors\":" << (game ? game->initialColorNumber : 0);

    json << ",\"slots\":[";
    std::string positions = "[";
    if (board != nullptr) {
        for (std::size_t i = 0; i < board->dots.size(); ++i) {
            const GameObject* slot = board->dots[i].Get();
            if (i > 0) {
                json << ",";
                positions += ",";
            }
            json << Rings(slot);
            positions += Point(slot ? slot->Position().XY() : Vec2{});
        }
    }
    json << "]";
    json << ",\"holder\":" << Rings(game ? game->randomPoint.Get() : nullptr);
    json << ",\"positions\":" << positions << "]";
    json << ",\"home\":" << Point(game ? game->FirstRandomPointPosition() : Vec2{});

    std::map<std::string, int> sounds;
    if (const HeadlessAudioDevice* audio = session.HeadlessAudio()) sounds = audio->SoundedCounts();
    json << ",\"sounds\":{";
    bool first = true;
    for (const auto& [name, count] : sounds) {
        if (!first) json << ",";
        first = false;
        json << Quoted(name) << ":" << count;
    }
    json << "}";
    json << ",\"ads\":" << AdsStateJson(session);
    json << "}";
    return json.str();
}

}  // namespace qv
