/*
 * Counts requests per key under one mutex. A key's window opens at its first request, not on the
 * clock's minute, and a refused request neither raises the count nor extends the window.
 */
#include "server/RateLimiter.h"

namespace qv::scores {

bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
    if (limit_ <= 0) return true;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (counts_.size() >= PRUNE_AT) {
        std::erase_if(counts_,
                      [&](const auto& entry) { return now - entry.second.start >= window_; });
    }
    Count& count = counts_[key];
    if (count.used == 0 || now - count.start >= window_) {
        count.start = now;
        count.used = 0;
    }
    if (count.used >= limit_) return false;
    ++count.used;
    return true;
}

}  // namespace qv::scores
