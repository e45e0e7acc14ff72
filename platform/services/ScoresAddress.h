#pragma once
// The score service's address as the player sets it: checked before it is kept,
// so a stored address always names an http or https service and cannot carry
// a line break, a quote or a query into a request or a message.
#include <cstddef>
#include <string>

namespace qv {

/// Longest address kept; a real service's address is far shorter.
inline constexpr std::size_t MAX_SCORES_URL = 200;

/// What is wrong with `url` as the service's address, with the text quoted safely (its
/// first `quoted` bytes at most, for a line that must stay short); empty when it is one.
/// The empty address is one: it means no service.
std::string ScoresUrlProblem(const std::string& url, std::size_t quoted = 40);

/// The address the running game uses, and the way to change it.
class ScoresAddress {
public:
    virtual ~ScoresAddress() = default;
    /// The address in use; empty without a service.
    virtual std::string Url() const = 0;
    /// Keeps a checked address (empty: no service) and uses it from now on.
    virtual void Use(const std::string& url) = 0;
};

}  // namespace qv
