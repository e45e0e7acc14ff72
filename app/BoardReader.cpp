#include "app/BoardReader.h"

#include <algorithm>

#include "core/GameRecord.h"

namespace qv {

namespace {

// A name comes from the network: only what the display can draw on one line, and short.
std::string Printable(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (out.size() >= 24) break;
        if (c >= 0x20 && c < 0x7f) out += c;
    }
    return out;
}

}  // namespace

BoardReader::BoardReader(std::string url, std::string playerId,
                         std::unique_ptr<BoardTransport> transport)
    : url_(std::move(url)), playerId_(std::move(playerId)), transport_(std::move(transport)) {}

std::string BoardReader::PlayerName() const {
    return PlayerDisplayName(playerId_);
}

void BoardReader::UseTransport(std::unique_ptr<BoardTransport> transport) {
    transport_ = std::move(transport);
    if (inFlight_) pending_.push_front(reading_);
    inFlight_ = false;
}

void BoardReader::UseService(std::string url, std::string playerId) {
    url_ = std::move(url);
    playerId_ = std::move(playerId);
    pending_.clear();
    discard_ = inFlight_;
    for (OnlineBoardView* view : {&all_, &daily_}) {
        const std::uint64_t version = view->version;
        *view = OnlineBoardView{};
        view->version = version + 1;
    }
}

void BoardReader::Refresh(OnlineBoard board) {
    if (!Available()) return;
    OnlineBoardView& view = Slot(board);
    view.status = OnlineBoardView::Status::LOADING;
    ++view.version;
    // A board asked for twice before its read goes out is read once. Asked again while its
    // read is out (and perhaps already shown as offline), that read gets a fresh wait
    // rather than being given up on in the next frame.
    if (inFlight_ && reading_ == board) {
        deadline_ = lastNow_ + READ_TIMEOUT;
    } else if (std::find(pending_.begin(), pending_.end(), board) == pending_.end()) {
        pending_.push_back(board);
    }
}

void BoardReader::Frame(double now) {
    lastNow_ = now;
    if (transport_ == nullptr) return;
    if (inFlight_) {
        if (std::optional<BoardTransport::Answer> answer = transport_->Take()) {
            inFlight_ = false;
            if (discard_) {
                // The old service's answer: nothing of it is shown.
                discard_ = false;
            } else {
                Apply(*answer);
            }
        } else if (!discard_ && now >= deadline_) {
            OnlineBoardView& view = Slot(reading_);
            if (view.status == OnlineBoardView::Status::LOADING) {
                view.status = OnlineBoardView::Status::OFFLINE;
                ++view.version;
            }
        }
    }
    if (Available() && !inFlight_ && !pending_.empty()) {
        reading_ = pending_.front();
        pending_.pop_front();
        inFlight_ = true;
        deadline_ = now + READ_TIMEOUT;
        transport_->Read(url_, reading_, playerId_, ROWS);
    }
}

void BoardReader::Apply(BoardTransport::Answer& answer) {
    OnlineBoardView& view = Slot(reading_);
    if (answer.ok) {
        view.rows.clear();
        for (OnlineBoardRow& row : answer.rows) {
            if (view.rows.size() >= static_cast<std::size_t>(ROWS)) break;
            row.name = Printable(row.name);
            view.rows.push_back(std::move(row));
        }
        view.playerRank = answer.playerRank;
        view.playerBest = answer.playerBest;
        view.status = OnlineBoardView::Status::READY;
    } else {
        // What was read before stays: an offline line over the last board seen.
        view.status = OnlineBoardView::Status::OFFLINE;
    }
    ++view.version;
}

}  // namespace qv
