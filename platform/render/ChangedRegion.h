#pragma once
// What part of the screen a new frame changes. When only a ring slides in, redrawing the
// rest of the screen costs a software rasteriser most of a frame's time; with a back
// buffer that keeps the last frame, only the pixels found here need drawing again.
#include "platform/render/SpriteBatcher.h"
#include "platform/render/ViewFit.h"

namespace qv {

/// Framebuffer pixels, origin bottom-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(width) * height; }
};

/// The pixels whose colour may differ between the two frames' batches, grown by `margin`
/// for the smoothed edges and clipped to the framebuffer; empty when both draw the same.
/// Quads are drawn in order, so past the longest run of equal quads at the start and the
/// longest at the end, everything in between (in both frames: moved, recoloured, added or
/// removed quads) is covered. Both frames must be drawn through `fit`.
PixelRect ChangedRegion(const BatchOutput& before, const BatchOutput& after, const ViewFit& fit,
                        int margin = 2);

}  // namespace qv
