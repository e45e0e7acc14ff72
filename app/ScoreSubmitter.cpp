#include "app/ScoreSubmitter.h"

#include <random>
#include <sstream>

#include "core/GameReplay.h"
#include "platform/engine/Log.h"
#include "platform/services/ScoresAddress.h"
#include "platform/storage/KeyValueStore.h"

namespace qv {

namespace {

bool IsPlayerId(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    for (char c : id) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!safe) return false;
    }
    return true;
}

std::string NewPlayerId() {
    static constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::string id;
    for (int i = 0; i < 16; ++i)
        id += LETTERS[source() % (sizeof LETTERS - 1)];
    return id;
}

std::string Body(const std::string& player, const GameRecord& record, int score) {
    std::string moves;
    for (const GameMove& move : record.moves) {
        if (!moves.empty()) moves += ',';
        moves +=
            move.kind == GameMove::Kind::Change ? std::string("\"c\"") : std::to_string(move.slot);
    }
    // The seed as text: a browser's numbers hold 53 bits, the seed 64.
    return "{\"player\":\"" + player + "\",\"version\":1,\"seed\":\"" +
           std::to_string(record.seed) + "\",\"moves\":[" + moves +
           "],\"score\":" + std::to_string(score) + "}";
}

// The rank in an accepted answer ({"rank":N,...}); 0 when it has none.
int RankIn(const std::string& body) {
    const std::string key = "\"rank\":";
    const std::size_t at = body.find(key);
    if (at == std::string::npos) return 0;
    return std::atoi(body.c_str() + at + key.size());
}

}  // namespace

ScoreSubmitter::ScoreSubmitter(KeyValueStore& store, Log& log, const std::string& urlOption,
                               std::unique_ptr<ScoreTransport> transport)
    : store_(store), log_(log), transport_(std::move(transport)) {
    url_ = urlOption.empty() ? store_.GetString(URL_KEY) : urlOption;
    // A stored address that is not one (edited by hand, a damaged file) is left as it is
    // and not used: the game keeps its boards local until one is set again.
    if (const std::string problem = ScoresUrlProblem(url_); !problem.empty()) {
        log_.Error("the stored ScoresUrl is not used: " + problem);
        url_.clear();
    }
    playerId_ = store_.GetString(PLAYER_ID_KEY);
    MakePlayerId();
    lastRank_ = store_.GetInt(LAST_RANK_KEY, 0);
    std::istringstream lines(store_.GetString(QUEUE_KEY));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) queue_.push_back(line);
    }
}

void ScoreSubmitter::MakePlayerId() {
    // The id is made at the first start that has a service to give it to: a run without
    // one writes nothing new, so its stored settings replay byte for byte.
    if (!IsPlayerId(playerId_) && !url_.empty()) {
        if (store_.HasKey(PLAYER_ID_KEY)) {
            log_.Error("the stored player id is not one; a new one is made");
        }
        playerId_ = NewPlayerId();
        store_.SetString(PLAYER_ID_KEY, playerId_);
    }
}

void ScoreSubmitter::UseUrl(const std::string& url) {
    url_ = url;
    store_.SetString(URL_KEY, url_);
    MakePlayerId();
    // A new address is tried at once, not after the old one's backoff.
    retry_.Reset();
    nextAttempt_ = 0.0;
}

void ScoreSubmitter::Store() {
    std::string text;
    for (const std::string& body : queue_)
        text += body + "\n";
    store_.SetString(QUEUE_KEY, text);
}

void ScoreSubmitter::GameOver(const GameRecord& record, int score) {
    if (url_.empty() || !record.replayable) return;
    const std::string body = Body(playerId_, record, score);
    if (body == lastQueued_) return;
    lastQueued_ = body;
    queue_.push_back(body);
    if (queue_.size() > MAX_QUEUED) {
        queue_.erase(queue_.begin());
        log_.Error("more than " + std::to_string(MAX_QUEUED) +
                   " games wait for the score service; the oldest is dropped");
    }
    Store();
}

void ScoreSubmitter::Frame(double now) {
    if (transport_ == nullptr || url_.empty()) return;
    if (inFlight_) {
        const std::optional<ScoreTransport::Answer> answer = transport_->Take();
        if (!answer) return;
        inFlight_ = false;
        if (answer->status == 200) {
            lastRank_ = RankIn(answer->body);
            store_.SetInt(LAST_RANK_KEY, lastRank_);
            queue_.erase(queue_.begin());
            Store();
            retry_.Reset();
        } else if (answer->status == 400 || answer->status == 422) {
            // The service read the game and will never take it: sending it again
            // would block every game behind it.
            log_.Error("the score service refused a game (" + std::to_string(answer->status) +
                       "); it is dropped");
            queue_.erase(queue_.begin());
            Store();
            retry_.Reset();
        } else {
            nextAttempt_ = now + retry_.Next();
        }
    }
    if (!inFlight_ && !queue_.empty() && now >= nextAttempt_) {
        inFlight_ = true;
        transport_->Post(url_, queue_.front());
    }
}

}  // namespace qv
