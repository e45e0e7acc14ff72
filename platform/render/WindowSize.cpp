/*
 * Reads a size from left to right through one shrinking view: each side takes its digits off the
 * front, so the separator and then the end of the text must come next.
 */
#include "platform/render/WindowSize.h"

namespace qv {

namespace {

// Reads decimal digits from the front of `text`; stops at the first other character.
std::optional<int> ReadSide(std::string_view& text) {
    long value = 0;
    std::size_t used = 0;
    while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
        value = value * 10 + (text[used] - '0');
        // Checked after each digit, so the value never exceeds 163849 and cannot overflow.
        if (value > MAX_WINDOW_SIDE) return std::nullopt;
        ++used;
    }
    if (used == 0 || value < MIN_WINDOW_SIDE) return std::nullopt;
    text.remove_prefix(used);
    return static_cast<int>(value);
}

}  // namespace

std::optional<WindowSize> ParseWindowSize(std::string_view text) {
    const std::optional<int> width = ReadSide(text);
    if (!width || text.empty() || (text.front() != 'x' && text.front() != 'X')) return std::nullopt;
    text.remove_prefix(1);
    const std::optional<int> height = ReadSide(text);
    // Leftover text fails, as in "720x1280p".
    if (!height || !text.empty()) return std::nullopt;
    return WindowSize{*width, *height};
}

}  // namespace qv
