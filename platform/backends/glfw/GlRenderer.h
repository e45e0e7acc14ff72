#pragma once
// Draws DrawLists with OpenGL ES 3.0 (WebGL 2 in the browser) into a window or canvas.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/GraphicsDevice.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSurface.h"
#include "platform/render/SpriteBatcher.h"
#include "platform/render/TextureRegistry.h"

namespace qv {

class Log;

/// Batched sprite and text drawing with premultiplied alpha. Textures are uploaded from the
/// registry on first use (and again when replaced there). A frame identical to the last one
/// at the same framebuffer size is neither drawn nor swapped. Needs the window's context
/// current; destroy it before closing the window.
class GlRenderer : public GraphicsDevice {
public:
    /// The surface, registry and log must outlive the renderer; the log may be null.
    GlRenderer(RenderSurface& window, TextureRegistry& textures, Log* log = nullptr);
    /// A renderer made before the game's registry exists, so its program is compiled while
    /// the game is built; it draws white until Attach.
    explicit GlRenderer(RenderSurface& window);
    /// The registry (and log) to draw from from now on; both must outlive the renderer.
    void Attach(TextureRegistry& textures, Log* log);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Compiles the shaders, creates the buffers and draws one hidden pixel with them, so a
    /// software rasteriser has compiled its program before the first frame. Returns "" or
    /// one line saying what failed.
    std::string Init();
    /// Whether a texture's CPU pixels are freed from the registry once uploaded (the window
    /// build, whose pictures are all read back from the framebuffer). A texture uploaded
    /// again after that (a second Init) is drawn white.
    void ReleasePixelsAfterUpload(bool release);
    /// Whether textures are uploaded at their own size with mipmaps made by the GL, instead of
    /// stretched to powers of two with a chain made on the CPU (the default, which gives
    /// llvmpipe one fragment program for the whole game). For a GL whose rasteriser does not
    /// specialise its program by texture shape (the browser's), where making the chain on
    /// the CPU was half of what the first frame cost. Set before the first frame.
    void UseDriverMipmaps(bool on);
    /// The font texts are drawn with; its atlas must be registered in the registry.
    void SetFont(FontBinding font);

    /// Draws and swaps, unless the list, the registry and the framebuffer size are unchanged
    /// since the last drawn frame (or the window is minimised).
    void Submit(const DrawList& list) override;
    /// Whether the latest Submit drew and swapped.
    bool LastSubmitDrew() const;
    /// Frames drawn and swapped so far.
    std::uint64_t FramesDrawn() const;
    /// Of those, the frames that redrew only their changed part.
    std::uint64_t PartialFrames() const;
    /// Makes the next Submit draw even when nothing changed (e.g. after the window was exposed).
    void Invalidate();

    /// Draws the last frame again and saves it as an opaque PNG, top row first. Returns false
    /// with a one-line `error` before the first frame or when the file cannot be written.
    bool Screenshot(const std::string& pngPath, std::string& error);
    bool Screenshot(const std::string& pngPath);
    /// Draws the last frame again and reads it back, opaque, top row first (screen capture).
    bool CaptureFrame(Image& out, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace qv
