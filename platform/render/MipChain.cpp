#include "platform/render/MipChain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace qv {

namespace {

int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value)
        result *= 2;
    return result;
}

// A side a few pixels over a power of two (the big ring's 516: a one-pixel border and a
// rounding to four) is squeezed down to it rather than doubled, which would quadruple the
// texture's memory and the time to make its chain for a picture less than 1 % sharper.
int UploadSide(int value) {
    const int above = NextPowerOfTwo(value);
    const int below = above / 2;
    if (below >= 64 && value - below <= below / 64) return below;
    return above;
}

}  // namespace

Image ResizeToPowerOfTwo(const Image& image) {
    if (image.Empty()) return image;
    const int width = UploadSide(image.width);
    const int height = UploadSide(image.height);
    if (width == image.width && height == image.height) return image;
    Image out(width, height);
    const float sx = static_cast<float>(image.width) / static_cast<float>(width);
    const float sy = static_cast<float>(image.height) / static_cast<float>(height);
    // Every row samples the same columns: where they fall is worked out once, which was most
    // of the stretch's cost for the textures the page makes before its first frame.
    struct Column {
        std::size_t left;
        std::size_t right;
        float t;
    };
    std::vector<Column> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Pixel centres map to pixel centres.
        const float fx = std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f,
                                    static_cast<float>(image.width - 1));
        const int x0 = static_cast<int>(fx);
        const int x1 = std::min(x0 + 1, image.width - 1);
        columns[static_cast<std::size_t>(x)] = {static_cast<std::size_t>(x0) * 4U,
                                                static_cast<std::size_t>(x1) * 4U,
                                                fx - static_cast<float>(x0)};
    }
    for (int y = 0; y < height; ++y) {
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f,
                                    static_cast<float>(image.height - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, image.height - 1);
        const float ty = fy - static_cast<float>(y0);
        const std::uint8_t* upper = image.At(0, y0);
        const std::uint8_t* lower = image.At(0, y1);
        std::uint8_t* to = out.At(0, y);
        for (const Column& column : columns) {
            const std::uint8_t* a = upper + column.left;
            const std::uint8_t* b = upper + column.right;
            const std::uint8_t* c = lower + column.left;
            const std::uint8_t* d = lower + column.right;
            const float tx = column.t;
            for (int k = 0; k < 4; ++k) {
                const float top = static_cast<float>(a[k]) + (static_cast<float>(b[k]) - a[k]) * tx;
                const float bottom =
                    static_cast<float>(c[k]) + (static_cast<float>(d[k]) - c[k]) * tx;
                // Half away from zero, as lround, without its call per channel: the value
                // is not negative, and adding the half in double is exact.
                const double value = static_cast<double>(top + (bottom - top) * ty);
                to[k] = static_cast<std::uint8_t>(std::floor(value + 0.5));
            }
            to += 4;
        }
    }
    return out;
}

Image HalveImage(const Image& image) {
    if (image.Empty()) return image;
    const int width = std::max(1, image.width / 2);
    const int height = std::max(1, image.height / 2);
    Image out(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* upper = image.At(0, std::min(2 * y, image.height - 1));
        const std::uint8_t* lower = image.At(0, std::min(2 * y + 1, image.height - 1));
        std::uint8_t* to = out.At(0, y);
        for (int x = 0; x < width; ++x) {
            const std::size_t x0 = static_cast<std::size_t>(std::min(2 * x, image.width - 1)) * 4U;
            const std::size_t x1 =
                static_cast<std::size_t>(std::min(2 * x + 1, image.width - 1)) * 4U;
            for (std::size_t k = 0; k < 4; ++k) {
                const unsigned sum = upper[x0 + k] + upper[x1 + k] + lower[x0 + k] + lower[x1 + k];
                to[k] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
            to += 4;
        }
    }
    return out;
}

Image NoSinglePixel(Image image) {
    // A one-pixel texture would be the only one with a single level, and a software
    // rasteriser makes a fragment program of its own for that sampler shape (40 ms of the
    // first frame with an empty shader cache). Four copies of the pixel sample the same.
    if (image.width != 1 || image.height != 1) return image;
    Image four(2, 2);
    for (std::size_t i = 0; i < four.pixels.size(); ++i)
        four.pixels[i] = image.pixels[i % 4];
    return four;
}

Image Premultiplied(Image image) {
    std::vector<std::uint8_t>& pixels = image.pixels;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * alpha + 127) / 255);
    }
    return image;
}

std::vector<Image> UploadChain(const Image& image, bool premultiply) {
    std::vector<Image> levels;
    if (image.Empty()) return levels;
    levels.push_back(ResizeToPowerOfTwo(image));
    levels.front() = NoSinglePixel(std::move(levels.front()));
    if (premultiply) levels.front() = Premultiplied(std::move(levels.front()));
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(HalveImage(levels.back()));
    return levels;
}

}  // namespace qv
