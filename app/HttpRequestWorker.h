// What the desktop's score and board clients share: the split of a service address,
// and one request at a time on a thread of its own, its answer kept until taken.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace qv {

/// "http://host:port/prefix/": the client takes the part before the path, the requests
/// go below the path without its trailing slashes.
struct ServiceAddress {
    std::string base;
    std::string path;

    static ServiceAddress Of(const std::string& url) {
        const std::size_t scheme = url.find("://");
        const std::size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
        ServiceAddress address{slash == std::string::npos ? url : url.substr(0, slash),
                               slash == std::string::npos ? "" : url.substr(slash)};
        while (!address.path.empty() && address.path.back() == '/')
            address.path.pop_back();
        return address;
    }
};

/// A request runs on the worker, so a slow or absent service never holds a frame; the
/// next request waits for the one before it.
template <typename Answer>
class HttpRequestWorker {
public:
    HttpRequestWorker() = default;
    HttpRequestWorker(const HttpRequestWorker&) = delete;
    HttpRequestWorker& operator=(const HttpRequestWorker&) = delete;
    ~HttpRequestWorker() {
        if (worker_.joinable()) worker_.join();
    }

    template <typename Request>
    void Start(Request request) {
        if (worker_.joinable()) worker_.join();
        worker_ = std::thread([this, request = std::move(request)] {
            Answer answer = request();
            const std::lock_guard<std::mutex> lock(mutex_);
            answer_ = std::move(answer);
        });
    }

    std::optional<Answer> Take() {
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

}  // namespace qv
