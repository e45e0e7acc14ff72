#pragma once
// The one way an operation of the platform layer reports failure: a Result
// holds either the value or the reason it could not be made, and the caller
// must look before taking the value. Reasons are words for the log ("cannot
// open x.ttf: No such file or directory"), never codes to branch on; an
// operation whose callers branch on the kind of failure uses its own error
// type as the second parameter.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace qv {

/// Why an operation failed, in words for the log.
struct Failure {
    std::string reason;
};

/// A failed outcome; converts to a Result of any value type.
inline Failure Fail(std::string reason) {
    return Failure{std::move(reason)};
}

template <class T = void, class E = Failure>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<T, E>, "a value type and its error type must differ");

public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return state_.index() == 0; }
    explicit operator bool() const { return Ok(); }

    /// The value; only when Ok().
    T& Value() & { return std::get<0>(state_); }
    const T& Value() const& { return std::get<0>(state_); }
    T&& Value() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &Value(); }
    const T* operator->() const { return &Value(); }
    T& operator*() & { return Value(); }
    const T& operator*() const& { return Value(); }
    /// The value, or the fallback on failure.
    T ValueOr(T fallback) const& { return Ok() ? Value() : std::move(fallback); }

    /// The error; only when !Ok().
    const E& Error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

/// An operation that makes no value: success, or the reason it failed.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)), failed_(true) {}

    bool Ok() const { return !failed_; }
    explicit operator bool() const { return Ok(); }
    /// The error; only when !Ok().
    const E& Error() const { return error_; }

private:
    E error_{};
    bool failed_ = false;
};

/// The reason of a failed Result, or "" when it succeeded.
template <class T>
std::string ReasonOf(const Result<T, Failure>& result) {
    return result.Ok() ? std::string() : result.Error().reason;
}

}  // namespace qv
