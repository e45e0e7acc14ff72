#pragma once
// How many requests a key (a player id, an address) may make per window. A
// fixed window per key: cheap, and a burst at a window's edge of at most
// twice the limit is harmless for a score board.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qv::scores {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    /// `limit` requests per `window`; a limit of 0 lets everything through.
    RateLimiter(int limit, std::chrono::seconds window) : limit_(limit), window_(window) {}

    /// Counts one request of the key; false when the key is over its limit.
    bool Allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Count {
        Clock::time_point start;
        int used = 0;
    };
    // Beyond this many keys the ones whose window has passed are dropped, so a flood
    // of fresh ids or addresses cannot grow the table without end.
    static constexpr std::size_t PRUNE_AT = 100'000;

    int limit_;
    std::chrono::seconds window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Count> counts_;
};

}  // namespace qv::scores
