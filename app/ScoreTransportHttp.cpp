// The score service over HTTP for the desktop program: one request at a time
// on a thread of its own, so a slow or absent service never holds a frame.
// The browser build has none here (its requests go through the page).
#include "app/ScoreSubmitter.h"

#ifndef __EMSCRIPTEN__
#include <httplib.h>

#include <mutex>
#include <thread>

namespace qv {

namespace {

class HttpScoreTransport : public ScoreTransport {
public:
    ~HttpScoreTransport() override {
        if (worker_.joinable()) worker_.join();
    }

    void Post(const std::string& url, const std::string& body) override {
        if (worker_.joinable()) worker_.join();
        worker_ = std::thread([this, url, body] {
            Answer answer;
            // "http://host:port/prefix": the client takes the part before the path.
            const std::size_t scheme = url.find("://");
            const std::size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
            const std::string base = slash == std::string::npos ? url : url.substr(0, slash);
            std::string path = slash == std::string::npos ? "" : url.substr(slash);
            while (!path.empty() && path.back() == '/')
                path.pop_back();
            httplib::Client client(base);
            if (client.is_valid()) {
                client.set_connection_timeout(5, 0);
                client.set_read_timeout(15, 0);
                client.set_write_timeout(15, 0);
                if (auto result = client.Post(path + "/v1/scores", body, "application/json")) {
                    answer.status = result->status;
                    answer.body = result->body;
                }
            }
            const std::lock_guard<std::mutex> lock(mutex_);
            answer_ = std::move(answer);
        });
    }

    std::optional<Answer> Take() override {
        const std::lock_guard<std::mutex> lock(mutex_);
        std::optional<Answer> taken = std::move(answer_);
        answer_.reset();
        return taken;
    }

private:
    std::thread worker_;
    std::mutex mutex_;
    std::optional<Answer> answer_;
};

}  // namespace

std::unique_ptr<ScoreTransport> MakeHttpScoreTransport() {
    return std::make_unique<HttpScoreTransport>();
}

}  // namespace qv

#else

namespace qv {
std::unique_ptr<ScoreTransport> MakeHttpScoreTransport() {
    return nullptr;
}
}  // namespace qv

#endif
