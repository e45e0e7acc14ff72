#pragma once
// What a GL renderer draws into: a window on the desktop, a canvas in the browser.
namespace qv {

/// A framebuffer with a current GL ES 3 (or WebGL 2) context.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    /// True while the context exists; the renderer's GL objects live as long.
    virtual bool IsOpen() const = 0;
    /// Framebuffer size in device pixels (0 while minimised or hidden).
    virtual int FramebufferWidth() const = 0;
    virtual int FramebufferHeight() const = 0;
    /// Shows the frame drawn into the back buffer.
    virtual void SwapBuffers() = 0;
    /// True when a swap leaves the shown frame in the back buffer, so a renderer may redraw
    /// only what changed. A browser canvas without preserveDrawingBuffer never does.
    virtual bool PreservesBackBuffer() const { return false; }
    /// True once after the surface was uncovered or damaged and needs a whole redraw.
    virtual bool TakeRefreshRequest() { return false; }
};

}  // namespace qv
