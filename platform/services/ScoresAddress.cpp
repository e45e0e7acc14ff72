/*
 * Checks an address from left to right and returns the first problem as a message, or an empty
 * string when it passes. The length is checked first, then the scheme, the host up to the first
 * slash, and the path from that slash on. Messages show the address through QuoteInput, cut to the
 * caller's limit.
 */
#include "platform/services/ScoresAddress.h"

#include "platform/engine/QuoteInput.h"

namespace qv {

namespace {

// The colon and brackets allow a port and an IPv6 host. There is no '@', so a login before the
// host is refused.
bool HostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
}

// A path the client appends /v1/... to: no query, no fragment, nothing to escape.
bool PathCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_' || c == '~' || c == '/' || c == '%';
}

}  // namespace

std::string ScoresUrlProblem(const std::string& url, std::size_t quoted) {
    const std::string named =
        url.size() > quoted ? QuoteInput(url.substr(0, quoted)) + "..." : QuoteInput(url);
    if (url.empty()) return "";
    if (url.size() > MAX_SCORES_URL) {
        return "the address is longer than " + std::to_string(MAX_SCORES_URL) + " characters";
    }
    std::size_t at = 0;
    if (url.rfind("http://", 0) == 0) {
        at = 7;
    } else if (url.rfind("https://", 0) == 0) {
        at = 8;
    } else {
        return named + " is not an http:// or https:// address";
    }
    const std::size_t slash = url.find('/', at);
    const std::string host =
        url.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    // A slash right after the scheme leaves the host empty, and a leading colon, as in ":8080", is
    // a port without a host.
    if (host.empty() || host.front() == ':') return named + " names no host";
    for (char c : host) {
        if (!HostCharacter(c)) return named + " has a host that cannot be one";
    }
    if (slash != std::string::npos) {
        for (std::size_t i = slash; i < url.size(); ++i) {
            if (!PathCharacter(url[i])) {
                return named + " holds " + QuoteInput(std::string(1, url[i])) +
                       ", which an address of the service cannot";
            }
        }
    }
    return "";
}

}  // namespace qv
