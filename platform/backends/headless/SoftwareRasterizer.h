#pragma once
// Draws a DrawList into an Image on the CPU, so a run without a window can
// still show (and share) its picture.
//   [X] sprites: texture, tint, straight alpha, rotation, draw order
//   [X] text through the font's distance-field atlas, edges a pixel wide
//   [X] any output size: the view fits it as the window's would
//   [ ] mipmaps: a texture drawn far below its size is sampled, not filtered down
//   [ ] pixel-identical with the GL renderer (close, not equal)
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"
#include "platform/render/SpriteBatcher.h"
#include "platform/render/TextureRegistry.h"

namespace qv {

class SoftwareRasterizer {
public:
    /// An opaque picture of the list at the given size in pixels (top row first); texts are
    /// left out when the font is not loaded. Empty for a size below one pixel.
    Image Draw(const DrawList& list, const TextureRegistry& textures, FontBinding font, int width,
               int height);

private:
    SpriteBatcher batcher_;
    BatchOutput batches_;
};

}  // namespace qv
