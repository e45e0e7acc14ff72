#pragma once
// One ad network as a manager is joined to it: the handlers it listens with, and the
// growing delay before a failed load is tried again. Each manager holds one per
// network, so joining, leaving and retrying read the same for all four.
#include <functional>
#include <string>
#include <vector>

#include "ads/Bound.h"
#include "ads/RetryDelay.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class AdsInitializer;

struct NetworkLink {
    std::vector<Connection> connections;
    RetryDelay retry;

    /// Joins the component's handler to the network's event through a weak handle.
    template <class Source, class T, class C, class... Args>
    void Join(Source& event, T& component, void (C::*handler)(Args...)) {
        connections.push_back(event.Join(Bound(component, handler)));
    }
    void Leave() { connections.clear(); }
    bool Joined() const { return !connections.empty(); }
};

/// Calls a manager's event if the scene bound one.
inline void RaiseIfBound(const std::function<void()>& event) {
    if (event) event();
}

/// The AdMob unit a manager loads: the network's published test unit in test mode.
const std::string& AdmobUnit(const AdsInitializer* init, const std::string& testUnit,
                             const std::string& unit);

}  // namespace qv
