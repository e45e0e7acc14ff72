#pragma once
// Sequences: routines that run across frames, written as C++20 coroutines.
// A sequence starts at once (its first step runs inside the call that makes
// it) and is then owned by a component through StartSequence; it ends with
// that component. Inside one, `co_await NextFrame()`, `WaitSeconds(s)`,
// `WaitRealSeconds(s)`, `EndOfFrame()` or `WaitUntil(test)`.
#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/Coroutine.h"

namespace qv {

/// What a suspended sequence waits for. Seconds are relative to the moment of suspension.
struct WaitRequest {
    enum class Kind { NEXT_FRAME, GAME_SECONDS, REAL_SECONDS, END_OF_FRAME, CONDITION };
    Kind kind = Kind::NEXT_FRAME;
    double seconds = 0.0;
    std::function<bool()> condition;
};

class Sequence {
public:
    struct promise_type {
        WaitRequest request;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Exceptions never cross components; a throwing sequence is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Destroy(); }

    /// True when the routine has run to its end.
    bool Done() const { return !handle_ || handle_.done(); }
    /// Hands the coroutine over to its new owner.
    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) noexcept {
        handle.promise().request = std::move(request);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() {
    return {{WaitRequest::Kind::NEXT_FRAME, 0.0, {}}};
}
/// Resumes in the first later frame at least this many game seconds on.
inline detail::WaitAwaiter WaitSeconds(double seconds) {
    return {{WaitRequest::Kind::GAME_SECONDS, seconds, {}}};
}
/// Resumes in the first later frame at least this many real seconds on.
inline detail::WaitAwaiter WaitRealSeconds(double seconds) {
    return {{WaitRequest::Kind::REAL_SECONDS, seconds, {}}};
}
/// Resumes after this frame has been drawn (screen capture reads the frame here).
inline detail::WaitAwaiter EndOfFrame() {
    return {{WaitRequest::Kind::END_OF_FRAME, 0.0, {}}};
}
/// Resumes in the first later frame in which the test holds; tested once per frame.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> test) {
    return {{WaitRequest::Kind::CONDITION, 0.0, std::move(test)}};
}

}  // namespace qv
