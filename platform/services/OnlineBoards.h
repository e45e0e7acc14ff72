#pragma once
// The boards of every player, as the leaderboard display reads them: the
// all-time board and the day's board of a score service, and where the player
// stands on each. Reading is asynchronous: Refresh starts it, View says what
// has come so far, and nothing here ever waits for the network.
#include <cstdint>
#include <string>
#include <vector>

namespace qv {

enum class OnlineBoard { ALL, DAILY };

struct OnlineBoardRow {
    /// 1 for the top.
    std::int64_t rank = 0;
    /// The name the board shows ("Player 1234"); player ids stay private.
    std::string name;
    std::int64_t score = 0;
};

struct OnlineBoardView {
    enum class Status {
        /// Nothing asked for yet.
        IDLE,
        /// A read is under way; what came before (if anything) is still in `rows`.
        LOADING,
        READY,
        /// The service did not answer in time, or answered with an error.
        OFFLINE
    };
    Status status = Status::IDLE;
    std::vector<OnlineBoardRow> rows;
    /// The player's place on the board; 0 when they have no score on it.
    std::int64_t playerRank = 0;
    std::int64_t playerBest = 0;
    /// Bumped each time the view changes, so a display redraws only then.
    std::uint64_t version = 0;
};

class OnlineBoards {
public:
    virtual ~OnlineBoards() = default;
    /// True when a score service is set; without one the game keeps to its local board.
    virtual bool Available() const = 0;
    /// The player's name on the boards ("Player 1234").
    virtual std::string PlayerName() const = 0;
    /// Starts reading the board again (a read under way is left to finish).
    virtual void Refresh(OnlineBoard board) = 0;
    virtual OnlineBoardView View(OnlineBoard board) const = 0;
};

/// "all" or "daily": the board's name in the service's requests and the state.
inline const char* OnlineBoardName(OnlineBoard board) {
    return board == OnlineBoard::ALL ? "all" : "daily";
}

/// "idle", "loading", "ready" or "offline".
inline const char* OnlineBoardStatusName(OnlineBoardView::Status status) {
    switch (status) {
        case OnlineBoardView::Status::IDLE:
            return "idle";
        case OnlineBoardView::Status::LOADING:
            return "loading";
        case OnlineBoardView::Status::READY:
            return "ready";
        case OnlineBoardView::Status::OFFLINE:
            return "offline";
    }
    return "idle";
}

}  // namespace qv
