#pragma once
// A picture in memory: 8-bit RGBA, straight alpha, top row first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

/// RGBA8 pixels, straight (not premultiplied) alpha, row 0 is the top row.
struct Image {
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes.
    std::vector<std::uint8_t> pixels;

    Image() = default;
    /// A transparent black image of the given size in pixels.
    Image(int w, int h)
        : width(w),
          height(h),
          pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4U, 0) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    /// First of the four bytes of pixel (x, y); no bounds check.
    std::uint8_t* At(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                                   4U;
    }
    const std::uint8_t* At(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)) *
                                   4U;
    }
    bool operator==(const Image&) const = default;
};

}  // namespace qv
