#pragma once
// A window size given on the command line, such as "--size 720x1280".
#include <optional>
#include <string_view>

namespace qv {

/// Window width and height in screen units.
struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

/// Smallest and largest accepted side, screen units.
inline constexpr int MIN_WINDOW_SIDE = 64;
inline constexpr int MAX_WINDOW_SIDE = 16384;

/// Parses "WIDTHxHEIGHT" (x or X, decimal digits only); nullopt when malformed or a side is
/// outside MIN_WINDOW_SIDE..MAX_WINDOW_SIDE.
std::optional<WindowSize> ParseWindowSize(std::string_view text);

}  // namespace qv
