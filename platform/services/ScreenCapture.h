#pragma once
// Reading the drawn frame back: the window reads its framebuffer, the
// headless backend draws its last frame in software.
#include <memory>

#include "platform/render/Image.h"

namespace qv {

class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;
    /// The whole screen as this frame drew it; call after the frame has been drawn (at the end
    /// of the frame). Null when nothing has been drawn yet or the read fails.
    virtual std::shared_ptr<const Image> CaptureScreen() = 0;
};

}  // namespace qv
