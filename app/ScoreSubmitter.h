#pragma once
// Sends every finished game to the score service, when one is set (--scores
// URL, else the stored "ScoresUrl"). A game goes into the stored queue the
// moment it ends, so a kill loses none; the head of the queue is sent, and an
// offline or failing service is tried again with the ad networks' backoff.
// Without a service nothing is queued and every board stays local.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/RetryDelay.h"
#include "core/GameRecord.h"

namespace qv {

class KeyValueStore;
class Log;

/// How a body reaches the service. Answers are taken between frames, never inside Post.
class ScoreTransport {
public:
    struct Answer {
        /// The HTTP status; 0 when no answer came (no service, no network).
        int status = 0;
        std::string body;
    };
    virtual ~ScoreTransport() = default;
    /// Starts sending `body` to `url` (the service's submission address).
    virtual void Post(const std::string& url, const std::string& body) = 0;
    /// The answer once it has come; nothing while the request is under way.
    virtual std::optional<Answer> Take() = 0;
};

/// The program's HTTP transport; null in a build without one.
std::unique_ptr<ScoreTransport> MakeHttpScoreTransport();

class ScoreSubmitter {
public:
    static constexpr const char* PLAYER_ID_KEY = "PlayerId";
    static constexpr const char* URL_KEY = "ScoresUrl";
    static constexpr const char* QUEUE_KEY = "ScoresQueue";
    static constexpr const char* LAST_RANK_KEY = "ScoresLastRank";
    /// More queued games than this and the oldest goes: months offline, and the store
    /// must not grow without end.
    static constexpr std::size_t MAX_QUEUED = 1000;

    /// `urlOption` is --scores (empty: the stored one, if any).
    ScoreSubmitter(KeyValueStore& store, Log& log, const std::string& urlOption,
                   std::unique_ptr<ScoreTransport> transport);

    /// Made at the first start with a service and kept: 16 of a-z and 0-9; empty before.
    const std::string& PlayerId() const { return playerId_; }
    /// "Player 1234", the name the boards show.
    std::string DisplayName() const { return PlayerDisplayName(playerId_); }
    /// The service's address; empty when there is none.
    const std::string& Url() const { return url_; }
    int Queued() const { return static_cast<int>(queue_.size()); }
    /// The all-time rank of the last game the service took; 0 before any.
    int LastRank() const { return lastRank_; }
    /// True while a game is on its way to the service.
    bool Sending() const { return inFlight_; }

    /// Keeps a checked address ("" for none) as the stored "ScoresUrl" and sends to it from
    /// now on; the player id is made if this is the first service.
    void UseUrl(const std::string& url);

    /// A finished game: queued (and stored at once) when a service is set and the game
    /// can be replayed; the same game twice is queued once.
    void GameOver(const GameRecord& record, int score);
    /// Takes an answer that has come and sends the next game when one is due.
    void Frame(double now);

private:
    void Store();
    void MakePlayerId();

    KeyValueStore& store_;
    Log& log_;
    std::unique_ptr<ScoreTransport> transport_;
    std::string playerId_;
    std::string url_;
    std::vector<std::string> queue_;
    std::string lastQueued_;
    int lastRank_ = 0;
    bool inFlight_ = false;
    double nextAttempt_ = 0.0;
    RetryDelay retry_;
};

}  // namespace qv
