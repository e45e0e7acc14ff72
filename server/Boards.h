#pragma once
// The boards in Redis: one sorted set per board (member: player id, score:
// the player's best), written with ZADD GT so a lower game never replaces a
// best. Each board's key carries its own hash tag, so Redis Cluster puts each
// board whole on one shard and spreads the boards. One connection per thread:
// a hiredis context is not to be shared.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

struct redisContext;

namespace qv::scores {

enum class BoardKind { All, Daily };

/// "all" or "daily"; nothing for another text.
std::optional<BoardKind> BoardOf(const std::string& name);

/// The Redis key of a board: the all-time board, or the day's board of the UTC day
/// of `now` ("qv:board:{all}", "qv:board:{day:2026-12-25}").
std::string BoardKey(BoardKind kind, std::time_t now);

/// Seconds from the start of the UTC day of `now` that a day board lives.
constexpr long long DAY_BOARD_LIFETIME = 8LL * 24 * 60 * 60;

struct Standing {
    long long best = 0;
    /// 1 for the top.
    long long rank = 0;
};

struct Entry {
    std::string player;
    long long score = 0;
};

class Boards {
public:
    Boards(std::string host, int port) : host_(std::move(host)), port_(port) {}
    ~Boards();
    Boards(const Boards&) = delete;
    Boards& operator=(const Boards&) = delete;

    struct Recorded {
        Standing all;
        Standing daily;
    };
    /// Keeps the score as the player's best where it beats the best, on both boards;
    /// the standings after. Nothing (and `why`) when Redis cannot be reached.
    std::optional<Recorded> Record(const std::string& player, long long score, std::time_t now,
                                   std::string& why);
    /// The player's standing; nothing with an empty `why` when the player is not on it.
    std::optional<Standing> StandingOf(BoardKind kind, const std::string& player, std::time_t now,
                                       std::string& why);
    /// The top `limit` of a board; nothing (and `why`) when Redis cannot be reached.
    std::optional<std::vector<Entry>> Top(BoardKind kind, int limit, std::time_t now,
                                          std::string& why);

private:
    bool Connect(std::string& why);
    void Drop();

    std::string host_;
    int port_;
    redisContext* context_ = nullptr;
};

}  // namespace qv::scores
