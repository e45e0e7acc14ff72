/*
 * Answers the score requests over HTTP and reads the service's command line. The constructor wires
 * the routes; a score, leaderboard or rank request passes Admit first, then its handler, which
 * checks the input, asks the calling thread's Boards and sends JSON. Handlers run on the library's
 * worker threads, so the shared state is the options, unchanged after construction, the rate
 * limiters with their own locks, and the log behind logMutex_. A refusal travels as an "error"
 * text in the body, which the logger reads back. Bind has to succeed before Serve.
 */
#include "server/ScoreService.h"

#include <httplib.h>

#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>

#include "core/GameRecord.h"
#include "core/GameReplay.h"
#include "server/Boards.h"
#include "server/Submission.h"

namespace qv::scores {

using nlohmann::json;

namespace {

// Splits at the last colon, so a host may hold colons itself: "::1:6379" gives "::1" and 6379.
// Port 0 is accepted. The outputs are written only on success, so a bad text leaves the defaults
// in place.
bool ParseHostPort(const std::string& text, std::string& host, int& port) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const char* begin = text.data() + colon + 1;
    const char* end = text.data() + text.size();
    int value = -1;
    const auto [at, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || at != end || value < 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = value;
    return true;
}

// The whole text must be the number: "12x" stops before the end and fails, as does a value too
// large for int. A negative value is refused but already stored, so out counts only after true.
bool ParseCount(const std::string& text, int& out) {
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && at == text.data() + text.size() && out >= 0;
}

// Each worker thread keeps its own connection to Redis.
Boards& ThreadBoards(const ServiceOptions& options) {
    // Made on the thread's first call from the options given then, and closed when the thread
    // ends. Making it does not connect; the first board request does.
    thread_local std::unique_ptr<Boards> boards;
    if (!boards) boards = std::make_unique<Boards>(options.redisHost, options.redisPort);
    return *boards;
}

void SendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    // Output is plain ASCII, and bytes that are not UTF-8 are replaced; without the replace
    // handler dump would throw on them.
    res.set_content(body.dump(-1, ' ', true, json::error_handler_t::replace), "application/json");
}

}  // namespace

// Reads the arguments in pairs, a flag and then its value, over the defaults of ServiceOptions.
// When a flag is repeated its last value wins, and the first bad pair ends the reading.
std::optional<ServiceOptions> ParseServiceOptions(int argc, const char* const* argv,
                                                  std::string& why) {
    ServiceOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Tested before the flag's name, so an unknown flag standing last is reported as lacking a
        // value.
        if (i + 1 >= argc) {
            why = flag + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        bool good = true;
        if (flag == "--redis") {
            good = ParseHostPort(value, options.redisHost, options.redisPort);
        } else if (flag == "--listen") {
            good = ParseHostPort(value, options.listenHost, options.listenPort);
        } else if (flag == "--allow-origin") {
            // One origin, sent back as it stands: no line break may ride along into a header.
            good = !value.empty() && value.find_first_of("\r\n") == std::string::npos;
            options.allowOrigin = value;
        } else if (flag == "--player-limit") {
            good = ParseCount(value, options.playerLimit);
        } else if (flag == "--address-limit") {
            good = ParseCount(value, options.addressLimit);
        } else {
            why = "unknown option " + Quoted(flag);
            return std::nullopt;
        }
        if (!good) {
            why = flag + " cannot take " + Quoted(value);
            return std::nullopt;
        }
    }
    return options;
}

// The limiters read options_, not the moved-from parameter. That holds because options_ is
// declared before them in the class, and members are initialised in the order of declaration.
ScoreService::ScoreService(ServiceOptions options, std::ostream& log)
    : options_(std::move(options)),
      log_(log),
      perPlayer_(options_.playerLimit, std::chrono::seconds(60)),
      perAddress_(options_.addressLimit, std::chrono::seconds(60)),
      server_(std::make_unique<httplib::Server>()) {
    httplib::Server& server = *server_;
    server.set_payload_max_length(MAX_BODY_BYTES);
    server.Post("/v1/scores", [this](const httplib::Request& req, httplib::Response& res) {
        if (Admit(req, res)) Submit(req, res);
    });
    server.Get("/v1/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
        if (Admit(req, res)) Leaderboard(req, res);
    });
    server.Get("/v1/rank", [this](const httplib::Request& req, httplib::Response& res) {
        if (Admit(req, res)) Rank(req, res);
    });
    // Answers a browser's preflight request with an empty 204; the post-routing handler below adds
    // the headers it asks about. These requests skip Admit and so use up no address count.
    server.Options(R"(/v1/.*)",
                   [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // What the library answers itself (an oversized body, an unknown path) gets the same
    // JSON reason as ours; an oversized body is a bad request like every other bound.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request&, httplib::Response& res) {
            // A body here means one of our handlers has already written its reason, which must not
            // be replaced by a general one.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            if (res.status == 413) {
                Refuse(res, 400,
                       "the body is larger than " + std::to_string(MAX_BODY_BYTES) + " bytes");
            } else {
                Refuse(res, res.status, res.status == 404 ? "no such path" : "refused");
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
    // Set here rather than in each handler so that refusals carry the headers too; without them a
    // browser page could not read the reason.
    server.set_post_routing_handler([this](const httplib::Request&, httplib::Response& res) {
        if (!options_.allowOrigin.empty()) {
            res.set_header("Access-Control-Allow-Origin", options_.allowOrigin);
            res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Vary", "Origin");
        }
    });
    server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (res.status >= 400) LogRefusal(req, res);
    });
}

ScoreService::~ScoreService() = default;

// For port 0 the library returns the port it picked, or -1 on failure; the other branch brings a
// fixed port to the same result.
int ScoreService::Bind() {
    if (options_.listenPort == 0) return server_->bind_to_any_port(options_.listenHost);
    return server_->bind_to_port(options_.listenHost, options_.listenPort) ? options_.listenPort
                                                                           : -1;
}

bool ScoreService::Serve() {
    return server_->listen_after_bind();
}

// Serve blocks its caller, so this has to be called from elsewhere, such as another thread.
void ScoreService::Stop() {
    server_->stop();
}

void ScoreService::Refuse(httplib::Response& res, int status, const std::string& why) const {
    SendJson(res, status, json{{"error", why}});
}

void ScoreService::LogRefusal(const httplib::Request& req, const httplib::Response& res) {
    std::string why = "refused";
    // Parsing with exceptions off turns an empty or foreign body into a discarded value, which is
    // no object, so why keeps its general text.
    const json body = json::parse(res.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string()) {
        why = body["error"].get<std::string>();
    }
    // The request's parts are quoted, so a line break in a path is escaped and one refusal stays
    // one log line. The line is put together before the lock, which then covers only the write.
    const std::string line = "refused " + std::to_string(res.status) + " " + Quoted(req.method) +
                             " " + Quoted(req.path) + " from " + Quoted(req.remote_addr) + ": " +
                             Quoted(why) + "\n";
    const std::lock_guard<std::mutex> lock(logMutex_);
    log_ << line << std::flush;
}

// On false the 429 is already in the response, so the caller must add nothing more.
bool ScoreService::Admit(const httplib::Request& req, httplib::Response& res) {
    if (perAddress_.Allow(req.remote_addr)) return true;
    Refuse(res, 429, "too many requests from this address");
    return false;
}

// Runs the checks from cheap to costly: shape, the player's count, then the replay, and Redis only
// for a game that passed all three. Bad shape gives 400, too many games 429, a game that breaks
// the rules or claims another score 422, and a board store failure 503.
void ScoreService::Submit(const httplib::Request& req, httplib::Response& res) {
    std::string why;
    const std::optional<Submission> submission = ParseSubmission(req.body, why);
    if (!submission) return Refuse(res, 400, why);
    // Counted only once the id is known to be well formed, but before the replay, so a game that
    // then fails still uses one of the player's requests.
    if (!perPlayer_.Allow(submission->player)) {
        return Refuse(res, 429, "too many games from this player");
    }
    const ReplayResult replay = Replay(submission->game);
    if (!replay.valid) return Refuse(res, 422, replay.reason);
    // The claimed score must match exactly: a claim of 120 for moves that replay to 100 is
    // refused. What is stored is the replayed score.
    if (replay.score != submission->score) {
        return Refuse(res, 422,
                      "the moves score " + std::to_string(replay.score) + ", not " +
                          std::to_string(submission->score));
    }
    const std::optional<Boards::Recorded> recorded =
        ThreadBoards(options_).Record(submission->player, replay.score, std::time(nullptr), why);
    if (!recorded) return Refuse(res, 503, why);
    SendJson(res, 200,
             json{{"player", submission->player},
                  {"name", PlayerDisplayName(submission->player)},
                  {"score", replay.score},
                  {"best", recorded->all.best},
                  {"rank", recorded->all.rank},
                  {"dailyBest", recorded->daily.best},
                  {"dailyRank", recorded->daily.rank}});
}

void ScoreService::Leaderboard(const httplib::Request& req, httplib::Response& res) {
    // A missing parameter reads as an empty text, which names no board, so it is refused here as
    // well.
    const std::optional<BoardKind> board = BoardOf(req.get_param_value("board"));
    if (!board) return Refuse(res, 400, "board must be all or daily");
    int limit = 10;
    if (req.has_param("limit")) {
        const std::string text = req.get_param_value("limit");
        if (!ParseCount(text, limit) || limit < 1 || limit > 100) {
            return Refuse(res, 400, "limit must be 1 to 100");
        }
    }
    std::string why;
    const auto top = ThreadBoards(options_).Top(*board, limit, std::time(nullptr), why);
    if (!top) return Refuse(res, 503, why);
    json entries = json::array();
    // Ranks follow the list's order from 1, so players with equal scores get successive ranks, as
    // they do with ZREVRANK in Rank.
    long long rank = 0;
    for (const Entry& entry : *top) {
        // Ids stay private: the board shows the names made from them.
        entries.push_back(
            {{"rank", ++rank}, {"name", PlayerDisplayName(entry.player)}, {"score", entry.score}});
    }
    SendJson(res, 200, json{{"board", req.get_param_value("board")}, {"entries", entries}});
}

void ScoreService::Rank(const httplib::Request& req, httplib::Response& res) {
    const std::optional<BoardKind> board = BoardOf(req.get_param_value("board"));
    if (!board) return Refuse(res, 400, "board must be all or daily");
    const std::string player = req.get_param_value("player");
    if (!IsPlayerId(player)) return Refuse(res, 400, "player must be 8 to 64 of A-Z a-z 0-9 - _");
    std::string why;
    const auto standing =
        ThreadBoards(options_).StandingOf(*board, player, std::time(nullptr), why);
    // Relies on StandingOf leaving why empty when the player is simply absent: that is a 404,
    // while a reason means the store failed.
    if (!standing) {
        if (!why.empty()) return Refuse(res, 503, why);
        return Refuse(res, 404, "the player is not on this board");
    }
    SendJson(res, 200,
             json{{"board", req.get_param_value("board")},
                  {"name", PlayerDisplayName(player)},
                  {"best", standing->best},
                  {"rank", standing->rank}});
}

}  // namespace qv::scores
