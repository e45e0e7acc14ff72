#pragma once
// Reads the score service's boards for the leaderboard display: the top of the
// all-time and the day's board and the player's place on each. One read at a
// time goes out through the transport; a read that has not come back in
// READ_TIMEOUT seconds shows as offline (its late answer is still taken), so a
// slow or absent service never holds a frame nor leaves "…" standing.
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/OnlineBoards.h"

namespace qv {

/// How a board's read reaches the service. Answers are taken between frames, never
/// inside Read; one read is under way at a time.
class BoardTransport {
public:
    struct Answer {
        /// False when the service gave no usable answer; `why` says what went wrong.
        bool ok = false;
        std::string why;
        std::vector<OnlineBoardRow> rows;
        /// 0 when the player is not on the board.
        std::int64_t playerRank = 0;
        std::int64_t playerBest = 0;
    };
    virtual ~BoardTransport() = default;
    /// Starts reading the top `limit` of `board` and `player`'s place on it from the
    /// service at `url`.
    virtual void Read(const std::string& url, OnlineBoard board, const std::string& player,
                      int limit) = 0;
    /// The answer once it has come; nothing while the read is under way.
    virtual std::optional<Answer> Take() = 0;
};

/// The program's HTTP reader (a thread of its own on the desktop, fetch in the browser).
std::unique_ptr<BoardTransport> MakeHttpBoardTransport();

/// The service's answers as the desktop transport reads them: the board's JSON and the
/// rank's (empty when the player is not on the board). Anything else: not ok, with `why`.
BoardTransport::Answer ParseBoardAnswer(const std::string& boardBody, const std::string& rankBody);

class BoardReader : public OnlineBoards {
public:
    /// Seconds a read may take before the display says the service is offline.
    static constexpr double READ_TIMEOUT = 6.0;
    /// Rows asked of each board; the display's ten.
    static constexpr int ROWS = 10;

    /// `url` empty: no service, nothing is ever read.
    BoardReader(std::string url, std::string playerId, std::unique_ptr<BoardTransport> transport);

    bool Available() const override { return !url_.empty() && transport_ != nullptr; }
    std::string PlayerName() const override;
    void Refresh(OnlineBoard board) override;
    OnlineBoardView View(OnlineBoard board) const override { return Slot(board); }

    /// Takes an answer that has come, gives up on a late one, and sends the next read.
    void Frame(double now);
    /// True while a read is out or waiting to go.
    bool Busy() const { return inFlight_ || !pending_.empty(); }
    /// Reads from another service from now on ("" for none); what was read goes.
    void UseService(std::string url, std::string playerId);
    /// Replaces the transport (a test's canned service); a read under way is forgotten.
    void UseTransport(std::unique_ptr<BoardTransport> transport);

private:
    void Apply(BoardTransport::Answer& answer);
    OnlineBoardView& Slot(OnlineBoard board) { return board == OnlineBoard::ALL ? all_ : daily_; }
    const OnlineBoardView& Slot(OnlineBoard board) const {
        return board == OnlineBoard::ALL ? all_ : daily_;
    }

    std::string url_;
    std::string playerId_;
    std::unique_ptr<BoardTransport> transport_;
    OnlineBoardView all_;
    OnlineBoardView daily_;
    std::deque<OnlineBoard> pending_;
    bool inFlight_ = false;
    /// The read out is the old service's: its answer is dropped when it comes.
    bool discard_ = false;
    OnlineBoard reading_ = OnlineBoard::ALL;
    double deadline_ = 0.0;
    /// The clock of the last frame.
    double lastNow_ = 0.0;
};

}  // namespace qv
