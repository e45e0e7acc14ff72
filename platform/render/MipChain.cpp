#include "platform/render/MipChain.h"

#include <algorithm>
#include <cmath>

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
    for (int y = 0; y < height; ++y) {
        // Pixel centres map to pixel centres.
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f,
                                    static_cast<float>(image.height - 1));
        const int y0 = static_cast<int>(fy);
        const int y1 = std::min(y0 + 1, image.height - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < width; ++x) {
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f,
                                        static_cast<float>(image.width - 1));
            const int x0 = static_cast<int>(fx);
            const int x1 = std::min(x0 + 1, image.width - 1);
            const float tx = fx - static_cast<float>(x0);
            const std::uint8_t* a = image.At(x0, y0);
            const std::uint8_t* b = image.At(x1, y0);
            const std::uint8_t* c = image.At(x0, y1);
            const std::uint8_t* d = image.At(x1, y1);
            std::uint8_t* to = out.At(x, y);
            for (int k = 0; k < 4; ++k) {
                const float top = static_cast<float>(a[k]) + (static_cast<float>(b[k]) - a[k]) * tx;
                const float bottom =
                    static_cast<float>(c[k]) + (static_cast<float>(d[k]) - c[k]) * tx;
                // Half away from zero, as lround, without its call per channel: the value
                // is not negative, and adding the half in double is exact.
                const double value = static_cast<double>(top + (bottom - top) * ty);
                to[k] = static_cast<std::uint8_t>(std::floor(value + 0.5));
            }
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
        const int y0 = std::min(2 * y, image.height - 1);
        const int y1 = std::min(2 * y + 1, image.height - 1);
        for (int x = 0; x < width; ++x) {
            const int x0 = std::min(2 * x, image.width - 1);
            const int x1 = std::min(2 * x + 1, image.width - 1);
            std::uint8_t* to = out.At(x, y);
            for (int k = 0; k < 4; ++k) {
                const unsigned sum = image.At(x0, y0)[k] + image.At(x1, y0)[k] +
                                     image.At(x0, y1)[k] + image.At(x1, y1)[k];
                to[k] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

std::vector<Image> UploadChain(const Image& image, bool premultiply) {
    std::vector<Image> levels;
    if (image.Empty()) return levels;
    levels.push_back(ResizeToPowerOfTwo(image));
    if (premultiply) {
        std::vector<std::uint8_t>& pixels = levels.front().pixels;
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const unsigned alpha = pixels[i + 3];
            for (std::size_t c = 0; c < 3; ++c)
                pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * alpha + 127) / 255);
        }
    }
    while (levels.back().width > 1 || levels.back().height > 1)
        levels.push_back(HalveImage(levels.back()));
    return levels;
}

}  // namespace qv
