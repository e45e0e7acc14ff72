#pragma once
// The events of an ad client's objects. Unlike the program's static events,
// an ad object can be destroyed while a manager still holds its connection,
// so a connection keeps only a weak hold on the handler list: leaving a
// destroyed object's event is harmless.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/StaticEvent.h"

namespace qv {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    /// Joins the handler until the returned connection leaves.
    [[nodiscard]] Connection Join(Handler handler) {
        const std::uint64_t id = state_->nextId++;
        state_->handlers.push_back({id, std::move(handler)});
        std::weak_ptr<State> weak = state_;
        return Connection([weak, id] {
            if (auto state = weak.lock()) {
                std::erase_if(state->handlers, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    /// Calls the handlers joined now; one that leaves during the raise is still called once.
    void Raise(Args... args) const {
        const std::vector<Entry> snapshot = state_->handlers;
        for (const Entry& entry : snapshot)
            entry.handler(args...);
    }

    std::size_t HandlerCount() const { return state_->handlers.size(); }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
    };
    struct State {
        std::vector<Entry> handlers;
        std::uint64_t nextId = 1;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qv
