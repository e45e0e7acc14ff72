#pragma once
// What part of the screen a new frame changes. When only a ring slides in, redrawing the
// rest of the screen costs a software rasteriser most of a frame's time; with a back
// buffer that keeps the last frame, only the pixels found here need drawing again.
#include <cstddef>
#include <functional>
#include <vector>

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

/// The pixels of ChangedRegion, as at most `most` rectangles that do not overlap: the
/// changed quads' own boxes (when both frames have as many quads, only those that differ
/// at the same place in the order), each grown by `margin`, merged where they overlap or
/// make one box together, and then where merging adds the fewest pixels. Two things moving at
/// opposite corners give two small rectangles rather than one across the screen. Replaces `out`;
/// empty when both frames draw the same.
void ChangedRects(const BatchOutput& before, const BatchOutput& after, const ViewFit& fit,
                  std::size_t most, std::vector<PixelRect>& out, int margin = 2);

/// How many whole quads at the start of both frames are the same (position, texture
/// coordinates, colour and texture), at most `limit`.
std::size_t SameLeadingQuads(const BatchOutput& a, const BatchOutput& b,
                             std::size_t limit = static_cast<std::size_t>(-1));

/// The texture quad `quad` is drawn with; 0 past the end.
TextureId QuadTexture(const BatchOutput& frame, std::size_t quad);

/// The framebuffer pixels quads [from, to) cover in all, each counted as its bounding box
/// clipped to the framebuffer (so overlapping quads count twice): what drawing them costs.
long long QuadPixels(const BatchOutput& frame, std::size_t from, std::size_t to,
                     const ViewFit& fit);

/// How many quads at the start of the frame cannot be seen: those under the last quad that
/// covers the whole framebuffer opaquely (an upright quad with full alpha at every corner,
/// not text, whose texture `opaque` says has no transparent texel). 0 when none does.
std::size_t HiddenLeadingQuads(const BatchOutput& frame, const ViewFit& fit,
                               const std::function<bool(TextureId)>& opaque);

/// Replaces `out` with the frame's first `quads` quads and their texture runs.
void CopyLeadingQuads(const BatchOutput& frame, std::size_t quads, BatchOutput& out);

/// Removes the frame's first `quads` quads, keeping the rest's texture runs.
void DropLeadingQuads(BatchOutput& frame, std::size_t quads);

}  // namespace qv
