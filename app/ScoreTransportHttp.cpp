// The score service over HTTP: in the desktop program one request at a time on
// a thread of its own, so a slow or absent service never holds a frame; in the
// browser build the page's fetch, answered between frames.
#include "app/ScoreSubmitter.h"

#ifndef __EMSCRIPTEN__
#include <httplib.h>

#include "app/HttpRequestWorker.h"

namespace qv {

namespace {

class HttpScoreTransport : public ScoreTransport {
public:
    void Post(const std::string& url, const std::string& body) override {
        worker_.Start([url, body] {
            Answer answer;
            const ServiceAddress address = ServiceAddress::Of(url);
            httplib::Client client(address.base);
            if (client.is_valid()) {
                client.set_connection_timeout(5, 0);
                client.set_read_timeout(15, 0);
                client.set_write_timeout(15, 0);
                if (auto result =
                        client.Post(address.path + "/v1/scores", body, "application/json")) {
                    answer.status = result->status;
                    answer.body = result->body;
                }
            }
            return answer;
        });
    }

    std::optional<Answer> Take() override { return worker_.Take(); }

private:
    HttpRequestWorker<Answer> worker_;
};

}  // namespace

std::unique_ptr<ScoreTransport> MakeHttpScoreTransport() {
    return std::make_unique<HttpScoreTransport>();
}

}  // namespace qv

#else
#include <emscripten.h>

// The page's fetch: one request at a time, its answer left on the module until taken.
// Only the status and the rank come back; they are all the queue needs.
EM_JS(void, qv_scores_post, (const char* url, const char* body), {
    var address = UTF8ToString(url);
    while (address.length > 0 && address.charAt(address.length - 1) == "/")
        address = address.substring(0, address.length - 1);
    address += "/v1/scores";
    Module.qvScoresAnswer = null;
    fetch(address, {
        method : "POST",
        headers : {"Content-Type" : "application/json"},
        body : UTF8ToString(body)
    })
        .then(function(response) {
            return response.text().then(function(text) {
                var rank = 0;
                try {
                    rank = JSON.parse(text).rank | 0;
                } catch (e) {
                }
                Module.qvScoresAnswer = {status : response.status, rank : rank};
            });
        })
        .catch(function() { Module.qvScoresAnswer = {status : 0, rank : 0}; });
});
EM_JS(int, qv_scores_status, (),
      { return Module.qvScoresAnswer ? Module.qvScoresAnswer.status : -1; });
EM_JS(int, qv_scores_rank, (), {
    var answer = Module.qvScoresAnswer;
    Module.qvScoresAnswer = null;
    return answer ? answer.rank : 0;
});

namespace qv {

namespace {

class FetchScoreTransport : public ScoreTransport {
public:
    void Post(const std::string& url, const std::string& body) override {
        qv_scores_post(url.c_str(), body.c_str());
    }
    std::optional<Answer> Take() override {
        const int status = qv_scores_status();
        if (status < 0) return std::nullopt;
        Answer answer;
        answer.status = status;
        answer.body = "{\"rank\":" + std::to_string(qv_scores_rank()) + "}";
        return answer;
    }
};

}  // namespace

std::unique_ptr<ScoreTransport> MakeHttpScoreTransport() {
    return std::make_unique<FetchScoreTransport>();
}

}  // namespace qv

#endif
