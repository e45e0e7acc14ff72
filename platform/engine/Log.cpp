#include "platform/engine/Log.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace qv {

void Log::Debug(const std::string& text) {
    Write(LogLevel::DEBUG, text);
}

void Log::Error(const std::string& text) {
    Write(LogLevel::ERROR, text);
}

bool Log::Contains(const std::string& text, LogLevel level) const {
    for (const LogLine& line : lines_) {
        if (line.level == level && line.text == text) return true;
    }
    return false;
}

bool Log::Mentions(const std::string& fragment) const {
    for (const LogLine& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

void Log::Write(LogLevel level, const std::string& text) {
    if (echo || (echoErrors && level == LogLevel::ERROR)) {
        std::fprintf(stderr, "%s%s\n", level == LogLevel::ERROR ? "error: " : "", text.c_str());
    }
    if (capacity == 0) {
        lines_.clear();
        return;
    }
    if (lines_.size() >= capacity) {
        // Half at a time keeps trimming rare; at least enough that the new line fits, which
        // half alone is not for a capacity of one or one lowered below the current size.
        const std::size_t drop = std::max(lines_.size() / 2, lines_.size() - capacity + 1);
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(drop));
    }
    lines_.push_back({level, text});
}

}  // namespace qv
