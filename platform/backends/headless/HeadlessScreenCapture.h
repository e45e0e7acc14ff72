#pragma once
// Screen capture without a screen: the last frame the headless device was
// given, drawn by the software rasteriser at the screen size (or a fraction
// of it). The font is asked for only when a picture is made, so runs that
// never capture never bake it.
#include <functional>

#include "platform/backends/headless/HeadlessGraphicsDevice.h"
#include "platform/backends/headless/SoftwareRasterizer.h"
#include "platform/services/ScreenCapture.h"

namespace qv {

class Engine;

class HeadlessScreenCapture : public ScreenCapture {
public:
    /// The device, registry and engine must outlive the capture; `font` is called at most once.
    HeadlessScreenCapture(const HeadlessGraphicsDevice& device, const TextureRegistry& textures,
                          const Engine& engine, std::function<FontBinding()> font)
        : device_(device), textures_(textures), engine_(engine), fontSource_(std::move(font)) {}

    /// The picture is this fraction of the screen's pixel size, at least one pixel.
    float scale = 1.0f;

    std::shared_ptr<const Image> CaptureScreen() override;
    /// The last frame drawn at the given size, for `--screenshot`; empty before any frame.
    Image Draw(int width, int height);

private:
    const HeadlessGraphicsDevice& device_;
    const TextureRegistry& textures_;
    const Engine& engine_;
    std::function<FontBinding()> fontSource_;
    FontBinding font_;
    bool fontAsked_ = false;
    SoftwareRasterizer rasterizer_;
};

}  // namespace qv
