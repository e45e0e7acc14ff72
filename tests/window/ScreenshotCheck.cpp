// Checks the window build's screenshot: the right size, not blank, and the
// ring colours of the game on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "scenes/GameScene.h"

#include "tests/StbImageOnce.h"

namespace {

std::string ShotPath() {
    const char* path = std::getenv("QV_SCREENSHOT");
    return path ? path : "window_smoke.png";
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};

Picture Load(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (data != nullptr) {
        picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) *
                                            static_cast<std::size_t>(picture.height) * 3);
        stbi_image_free(data);
    }
    return picture;
}

// Pixels close in hue and brightness to the colour; tinted rings carry
// highlights and shading, so the match is loose.
int PixelsNear(const Picture& picture, qv::Color colour) {
    int count = 0;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        const float dr = static_cast<float>(picture.rgb[i]) / 255.0f - colour.r;
        const float dg = static_cast<float>(picture.rgb[i + 1]) / 255.0f - colour.g;
        const float db = static_cast<float>(picture.rgb[i + 2]) / 255.0f - colour.b;
        if (std::sqrt(dr * dr + dg * dg + db * db) < 0.12f) ++count;
    }
    return count;
}

TEST(WindowScreenshot, ShowsAGameInProgressInTheRingColours) {
    const Picture picture = Load(ShotPath());
    ASSERT_FALSE(picture.rgb.empty()) << "no readable PNG at " << ShotPath();
    EXPECT_EQ(picture.width, 540);
    EXPECT_EQ(picture.height, 960);

    // Not blank: a flat frame has almost no spread of brightness.
    double sum = 0.0;
    double squares = 0.0;
    for (unsigned char v : picture.rgb) {
        sum += v;
        squares += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(picture.rgb.size());
    const double spread = std::sqrt(squares / n - (sum / n) * (sum / n));
    EXPECT_GT(spread, 12.0);

    int coloursShown = 0;
    const std::vector<qv::Color> table = qv::RingColorTable();
    for (std::size_t c = 0; c < 4; ++c) {
        if (PixelsNear(picture, table[c]) > 150) ++coloursShown;
    }
    EXPECT_GE(coloursShown, 2) << "the ring colours in play should show on the board";
}

}  // namespace
