#pragma once
// The score service's HTTP face: it checks a submitted game's shape, replays
// it through the game's own rules, and keeps valid scores on the boards. It
// keeps nothing itself but the rate counts, so copies behind a balancer
// share only Redis.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "server/RateLimiter.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace qv::scores {

struct ServiceOptions {
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::string listenHost = "127.0.0.1";
    /// 0 takes a free port (told on the first line of output).
    int listenPort = 8080;
    /// The browser build's origin; empty sends no cross-origin headers.
    std::string allowOrigin;
    /// Submissions per player id per minute; 0 = no limit.
    int playerLimit = 30;
    /// Requests per address per minute; 0 = no limit.
    int addressLimit = 600;
};

/// The options from the command line; nothing (and `why`) when one is wrong.
std::optional<ServiceOptions> ParseServiceOptions(int argc, const char* const* argv,
                                                  std::string& why);

class ScoreService {
public:
    ScoreService(ServiceOptions options, std::ostream& log);
    ~ScoreService();
    ScoreService(const ScoreService&) = delete;
    ScoreService& operator=(const ScoreService&) = delete;

    /// Binds the address; the port bound (the given one or a free one), or -1.
    int Bind();
    /// Serves until Stop; returns false when serving failed.
    bool Serve();
    void Stop();

private:
    void Submit(const httplib::Request& req, httplib::Response& res);
    void Leaderboard(const httplib::Request& req, httplib::Response& res);
    void Rank(const httplib::Request& req, httplib::Response& res);
    bool Admit(const httplib::Request& req, httplib::Response& res);
    void Refuse(httplib::Response& res, int status, const std::string& why) const;
    void LogRefusal(const httplib::Request& req, const httplib::Response& res);

    ServiceOptions options_;
    std::ostream& log_;
    std::mutex logMutex_;
    RateLimiter perPlayer_;
    RateLimiter perAddress_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace qv::scores
