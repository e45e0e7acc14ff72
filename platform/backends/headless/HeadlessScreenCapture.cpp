/*
 * Replays the device's last draw list through the software rasteriser, at a size taken from the
 * engine's screen for CaptureScreen or from the caller for Draw.
 */
#include "platform/backends/headless/HeadlessScreenCapture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace qv {

std::shared_ptr<const Image> HeadlessScreenCapture::CaptureScreen() {
    // Rounds to the nearest pixel but never below one: 1 pixel at scale 0.25 rounds to 0 and is
    // raised to 1.
    const auto size = [this](int pixels) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(pixels) * scale)));
    };
    Image image = Draw(size(engine_.screenWidth), size(engine_.screenHeight));
    if (image.Empty()) return nullptr;
    return std::make_shared<const Image>(std::move(image));
}

Image HeadlessScreenCapture::Draw(int width, int height) {
    if (device_.SubmitCount() == 0) return {};
    if (!fontAsked_) {
        fontAsked_ = true;
        if (fontSource_) font_ = fontSource_();
    }
    return rasterizer_.Draw(device_.Last(), textures_, font_, width, height);
}

}  // namespace qv
