#pragma once
// The wait before a failed ad load is tried again: 1 s, then twice as long
// after each further failure, at most a minute; back to 1 s after a success.
// A network that always fails then costs one request a minute, not one a frame.
#include <algorithm>

namespace qv {

class RetryDelay {
public:
    static constexpr double FIRST = 1.0;
    static constexpr double LIMIT = 60.0;

    /// The wait for this failure; the next one waits twice as long.
    double Next() {
        const double wait = next_;
        next_ = std::min(LIMIT, next_ * 2.0);
        return wait;
    }
    void Reset() { next_ = FIRST; }

private:
    double next_ = FIRST;
};

}  // namespace qv
