#pragma once
// Multicast events with one handler list for the whole program. Joining and
// leaving replace the whole list by compare-and-swap, retried until it
// succeeds; a raise walks the list as read at that moment, so a handler may
// join or leave (itself or others) while the event is being raised.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qv {

/// Membership in an event; leaving happens when the connection is reset or destroyed.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> leave) : leave_(std::move(leave)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : leave_(std::exchange(other.leave_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Leave();
            leave_ = std::exchange(other.leave_, nullptr);
        }
        return *this;
    }
    ~Connection() { Leave(); }

    /// Leaves the event; safe to call twice.
    void Leave() {
        if (leave_) {
            auto leave = std::exchange(leave_, nullptr);
            leave();
        }
    }
    bool Connected() const { return static_cast<bool>(leave_); }

private:
    std::function<void()> leave_;
};

template <class... Args>
class StaticEvent {
public:
    using Handler = std::function<void(Args...)>;

    StaticEvent() = default;
    /// An event that starts with one permanent handler (classes that never want an empty list).
    explicit StaticEvent(Handler permanent) { JoinRaw(std::move(permanent)); }
    StaticEvent(const StaticEvent&) = delete;
    StaticEvent& operator=(const StaticEvent&) = delete;

    /// Joins the handler; it stays until the returned connection leaves.
    [[nodiscard]] Connection Join(Handler handler) {
        const std::uint64_t id = JoinRaw(std::move(handler));
        return Connection([this, id] { LeaveRaw(id); });
    }

    /// Calls every handler of the list as it is now, in joining order.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = std::atomic_load(&list_);
        for (const Entry& entry : *list)
            entry.handler(args...);
    }

    /// Number of handlers joined, permanent ones included.
    std::size_t HandlerCount() const { return std::atomic_load(&list_)->size(); }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    using List = std::vector<Entry>;

    std::uint64_t JoinRaw(Handler handler) {
        const std::uint64_t id = nextId_.fetch_add(1);
        Replace([&](List& list) { list.push_back({id, handler}); });
        return id;
    }

    void LeaveRaw(std::uint64_t id) {
        Replace([&](List& list) {
            std::erase_if(list, [id](const Entry& entry) { return entry.id == id; });
        });
    }

    template <class Edit>
    void Replace(Edit edit) {
        std::shared_ptr<const List> seen = std::atomic_load(&list_);
        for (;;) {
            auto next = std::make_shared<List>(*seen);
            edit(*next);
            std::shared_ptr<const List> replacement = std::move(next);
            if (std::atomic_compare_exchange_weak(&list_, &seen, replacement)) return;
        }
    }

    std::shared_ptr<const List> list_ = std::make_shared<const List>();
    std::atomic<std::uint64_t> nextId_{1};
};

}  // namespace qv
