// The boards' reads over HTTP: in the desktop program a thread of its own that
// asks for the board and then the player's place, each with a short timeout,
// so a hanging service costs the thread seconds and the frames nothing; in the
// browser build the page's fetch, answered between frames.
#include "app/BoardReader.h"

#ifndef __EMSCRIPTEN__
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "app/HttpRequestWorker.h"

namespace qv {

// Checks both bodies strictly: one malformed row or a malformed rank makes the whole answer not
// ok. The flag is set only at the very end, so a caller has to look at ok before it uses the rows.
BoardTransport::Answer ParseBoardAnswer(const std::string& boardBody, const std::string& rankBody) {
    using nlohmann::json;
    BoardTransport::Answer answer;
    // With exceptions switched off, text that is not JSON yields a discarded value, which is no
    // object and so fails the next test like any other wrong answer.
    const json board = json::parse(boardBody, nullptr, false);
    if (!board.is_object() || !board.contains("entries") || !board["entries"].is_array()) {
        answer.why = "the board's answer is not a board";
        return answer;
    }
    for (const json& entry : board["entries"]) {
        // The contains tests must come before the lookups, because operator[] on a const json
        // requires the key to exist. A score sent as 12.0 or as text is refused, as only integers
        // pass.
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("score") || !entry["score"].is_number_integer() ||
            !entry.contains("rank") || !entry["rank"].is_number_integer()) {
            answer.why = "a row of the board is not one";
            return answer;
        }
        answer.rows.push_back({entry["rank"].get<std::int64_t>(), entry["name"].get<std::string>(),
                               entry["score"].get<std::int64_t>()});
    }
    // An empty body leaves rank and best at 0, which stands for a player who is not on the board.
    // A body with rank 4 and best 120 sets exactly those two values.
    if (!rankBody.empty()) {
        const json rank = json::parse(rankBody, nullptr, false);
        if (!rank.is_object() || !rank.contains("rank") || !rank["rank"].is_number_integer() ||
            !rank.contains("best") || !rank["best"].is_number_integer()) {
            answer.why = "the rank's answer is not a rank";
            answer.rows.clear();
            return answer;
        }
        answer.playerRank = rank["rank"].get<std::int64_t>();
        answer.playerBest = rank["best"].get<std::int64_t>();
    }
    answer.ok = true;
    return answer;
}

namespace {

class HttpBoardTransport : public BoardTransport {
public:
    void Read(const std::string& url, OnlineBoard board, const std::string& player,
              int limit) override {
        // The lambda captures copies, since url and player are references to strings that
        // BoardReader::UseService may replace while the read is still out.
        worker_.Start([url, board, player, limit] { return Fetch(url, board, player, limit); });
    }

    std::optional<Answer> Take() override { return worker_.Take(); }

private:
    // Asks for the board and then for the rank, one after the other, and stops at the first
    // failure with the reason in why. It is static and works on its arguments alone, so it shares
    // no member with the thread that calls Read and Take.
    static Answer Fetch(const std::string& url, OnlineBoard board, const std::string& player,
                        int limit) {
        Answer failed;
        // The base goes to the client and the path in front of each request, so a service below a
        // path of /scores is asked at /scores/v1/leaderboard.
        const ServiceAddress address = ServiceAddress::Of(url);
        const std::string& path = address.path;
        httplib::Client client(address.base);
        if (!client.is_valid()) {
            failed.why = "the address cannot be used";
            return failed;
        }
        // Shorter than the submissions': a player is looking at the "…".
        client.set_connection_timeout(2, 0);
        // The limits apply to each request separately, so two slow ones can outlast the 6 seconds
        // of READ_TIMEOUT. BoardReader then shows the board as offline and still takes the answer
        // when it comes.
        client.set_read_timeout(3, 0);
        client.set_write_timeout(3, 0);
        const std::string name = OnlineBoardName(board);
        const httplib::Params topQuery{{"board", name}, {"limit", std::to_string(limit)}};
        const auto top = client.Get(path + "/v1/leaderboard", topQuery, httplib::Headers());
        // A result that tests false means no response arrived at all, which is why the status is
        // read only after that test.
        if (!top || top->status != 200) {
            failed.why = top ? "the board was answered with " + std::to_string(top->status)
                             : "the service cannot be reached";
            return failed;
        }
        std::string rankBody;
        // Without a player id no rank is asked for, and the empty body is parsed as not on the
        // board.
        if (!player.empty()) {
            const httplib::Params rankQuery{{"player", player}, {"board", name}};
            const auto rank = client.Get(path + "/v1/rank", rankQuery, httplib::Headers());
            if (!rank || (rank->status != 200 && rank->status != 404)) {
                failed.why = rank ? "the rank was answered with " + std::to_string(rank->status)
                                  : "the service cannot be reached";
                return failed;
            }
            // 404: the player has no score on this board yet.
            if (rank->status == 200) rankBody = rank->body;
        }
        // The rows are parsed only now, so a failed rank request also gives up a board that was
        // read successfully.
        return ParseBoardAnswer(top->body, rankBody);
    }

    HttpRequestWorker<Answer> worker_;
};

}  // namespace

// The desktop definition; the browser branch below defines the same function, and __EMSCRIPTEN__
// decides which one is compiled.
std::unique_ptr<BoardTransport> MakeHttpBoardTransport() {
    return std::make_unique<HttpBoardTransport>();
}

}  // namespace qv

#else
#include <emscripten.h>

#include <cstdlib>
#include <sstream>

// clang-format off
// Both reads in one go; the answer waits on the module as lines "rank\tscore\tname",
// the first line "ok\tRANK\tBEST" or "failed". A fetch that hangs is given up at 8 s.
EM_JS(void, qv_boards_read, (const char* url, const char* board, const char* player, int limit), {
    var address = UTF8ToString(url);
    while (address.length > 0 && address.charAt(address.length - 1) == "/")
        address = address.substring(0, address.length - 1);
    var name = UTF8ToString(board);
    var id = UTF8ToString(player);
    Module.qvBoardsAnswer = null;
    var control = typeof AbortController !== "undefined" ? new AbortController() : null;
    var timer = control ? setTimeout(function() { control.abort(); }, 8000) : null;
    var options = control ? {signal : control.signal} : {};
    var rows = [];
    // Escapes would not survive the macro: the tab and the line break by their codes.
    var TAB = String.fromCharCode(9);
    var LINE = String.fromCharCode(10);
    fetch(address + "/v1/leaderboard?board=" + encodeURIComponent(name) + "&limit=" + limit,
          options)
        .then(function(response) {
            // fetch resolves for every HTTP status, so a bad one has to be thrown to reach the
            // catch below.
            if (response.status != 200) throw new Error("board " + response.status);
            return response.json();
        })
        .then(function(top) {
            (top.entries || []).forEach(function(entry) {
                // Tabs and line breaks separate the fields and rows of the answer, so inside a
                // name they become spaces. This name is local to the callback; the outer one still
                // holds the board for the rank request.
                var name = String(entry.name).split(TAB).join(" ").split(LINE).join(" ");
                // The | 0 forces a 32-bit integer and turns a missing field into 0, so the C++
                // side finds two numbers on each line.
                rows.push((entry.rank | 0) + TAB + (entry.score | 0) + TAB + name);
            });
            // A null rank, from here or from the 404 below, becomes rank 0 and best 0 in the head
            // line.
            if (id.length == 0) return null;
            return fetch(address + "/v1/rank?player=" + encodeURIComponent(id) +
                             "&board=" + encodeURIComponent(name),
                         options)
                .then(function(response) {
                    if (response.status == 404) return null;
                    if (response.status != 200) throw new Error("rank " + response.status);
                    return response.json();
                });
        })
        .then(function(rank) {
            // The conditional binds more loosely than the bitwise or, so each part reads as rank ?
            // (value | 0) : 0.
            var head = "ok" + TAB + (rank ? rank.rank | 0 : 0) + TAB + (rank ? rank.best | 0 : 0);
            // Set in one assignment after both reads are done, so a poll in between finds null and
            // never half an answer.
            Module.qvBoardsAnswer = [head].concat(rows).join(LINE);
        })
        .catch(function() { Module.qvBoardsAnswer = "failed"; })
        .finally(function() {
            // A finished read must not leave its abort timer running.
            if (timer) clearTimeout(timer);
        });
});
// Hands an answer out once: the slot is cleared before the text is copied. The block is sized in
// UTF-8 bytes plus one for the terminator, and the caller has to free it.
EM_JS(char*, qv_boards_take, (), {
    var answer = Module.qvBoardsAnswer;
    if (answer === null || answer === undefined) return 0;
    Module.qvBoardsAnswer = null;
    var size = lengthBytesUTF8(answer) + 1;
    var block = _malloc(size);
    stringToUTF8(answer, block, size);
    return block;
});
// clang-format on

namespace qv {

namespace {

class FetchBoardTransport : public BoardTransport {
public:
    void Read(const std::string& url, OnlineBoard board, const std::string& player,
              int limit) override {
        // The script copies the three strings before it starts the fetch, so the pointers need to
        // be valid only during this call.
        qv_boards_read(url.c_str(), OnlineBoardName(board), player.c_str(), limit);
    }
    std::optional<Answer> Take() override {
        char* raw = qv_boards_take();
        if (raw == nullptr) return std::nullopt;
        // The text is copied into the stream first, because the block is freed on the next line.
        std::istringstream lines{std::string(raw)};
        std::free(raw);
        Answer answer;
        std::string line;
        std::getline(lines, line);
        // The rfind at position 0 is a test for the prefix; the text "failed" does not pass it,
        // and every cause of failure gets the same reason here.
        if (line.rfind("ok\t", 0) != 0) {
            answer.why = "the service cannot be reached";
            return answer;
        }
        // Skips the three characters of "ok" and its tab; from "4", tab, "120" the extraction then
        // reads rank 4 and best 120, as it skips whitespace.
        std::istringstream head(line.substr(3));
        head >> answer.playerRank >> answer.playerBest;
        while (std::getline(lines, line)) {
            std::istringstream row(line);
            OnlineBoardRow entry;
            row >> entry.rank >> entry.score;
            // The tab after the score is still in the stream and would otherwise begin the name.
            // The name is then read to the end of the line, so spaces inside it survive.
            row.ignore(1);
            std::getline(row, entry.name);
            answer.rows.push_back(entry);
        }
        answer.ok = true;
        return answer;
    }
};

}  // namespace

std::unique_ptr<BoardTransport> MakeHttpBoardTransport() {
    return std::make_unique<FetchBoardTransport>();
}

}  // namespace qv

#endif
