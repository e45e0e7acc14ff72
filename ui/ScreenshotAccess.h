#pragma once
// What the share panel asks of the screenshot sharer: the game-over capture
// and sharing it. A narrow interface the sharer implements from its own layer.
#include <string>

namespace qv {

/// A captured screenshot, registered as a texture.
struct CapturedScreenshot {
    /// Name of the texture in the texture registry.
    std::string texture;
    /// Size in pixels.
    int width = 0;
    int height = 0;
};

class ScreenshotAccess {
public:
    virtual ~ScreenshotAccess() = default;
    /// The screenshot captured at the end of the game; null when there is none.
    virtual const CapturedScreenshot* Captured() const = 0;
    /// Shares the captured screenshot with its message.
    virtual void ShareScreenshot() = 0;
};

}  // namespace qv
