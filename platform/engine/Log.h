#pragma once
// The debug and error logs. Lines are kept for tests and, when echo is on,
// printed to standard error by the program.
#include <string>
#include <vector>

namespace qv {

enum class LogLevel { DEBUG = 0, ERROR = 1 };

/// One line written to a log.
struct LogLine {
    LogLevel level = LogLevel::DEBUG;
    std::string text;
};

class Log {
public:
    /// Writes a plain line to the debug log.
    void Debug(const std::string& text);
    /// Writes a plain line to the error log.
    void Error(const std::string& text);

    /// Every line written so far, in order.
    const std::vector<LogLine>& Lines() const { return lines_; }
    /// True if some line of the level equals the text exactly.
    bool Contains(const std::string& text, LogLevel level) const;
    /// True if some line of any level contains the text as a substring.
    bool Mentions(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

    /// When true, each line is also printed to standard error as it is written.
    bool echo = false;
    /// When true, error lines are printed even with echo off (the program's default).
    bool echoErrors = false;
    /// Lines kept before the oldest are dropped, so a long soak run stays small.
    size_t capacity = 10000;

private:
    void Write(LogLevel level, const std::string& text);
    std::vector<LogLine> lines_;
};

}  // namespace qv
