#pragma once
// The drawn frame read back from the GL framebuffer (the window's, or the page's WebGL
// canvas within the frame that drew it, so its buffer need not be preserved).
#include <memory>
#include <string>

#include "platform/backends/glfw/GlRenderer.h"
#include "platform/engine/Log.h"
#include "platform/services/ScreenCapture.h"

namespace qv {

class GlScreenCapture : public ScreenCapture {
public:
    GlScreenCapture(GlRenderer& renderer, Log& log) : renderer_(renderer), log_(log) {}
    std::shared_ptr<const Image> CaptureScreen() override {
        auto image = std::make_shared<Image>();
        std::string error;
        if (!renderer_.CaptureFrame(*image, error)) {
            log_.Debug("capture: " + error);
            return nullptr;
        }
        return image;
    }

private:
    GlRenderer& renderer_;
    Log& log_;
};

}  // namespace qv
