#pragma once
#include <string>

namespace qv {

class GameSession;

/// The "ads" object of the state: queues, the advertisement on show, the
/// banner, the controller's counters, the requests per network and the end
/// of the no-ads window.
std::string AdsStateJson(const GameSession& session);

}  // namespace qv
