#pragma once
// Textures prepared on the CPU for a software rasteriser. Every texture is uploaded as a
// power-of-two square-or-not with a full mipmap chain and the same sampling: the rasteriser
// then compiles a single fragment program for the whole game instead of one for each
// combination of size class and filter, which cost the first frame hundreds of
// milliseconds. The chain is built here rather than by the driver, whose mipmap
// generation runs through shaders of its own that would have to be compiled too.
#include <vector>

#include "platform/render/Image.h"

namespace qv {

/// The image stretched to the next power of two in each direction (bilinear); unchanged when
/// already a power of two. A side at most 1/64 over a power of two (and at least 64) is
/// squeezed to it instead. Texture coordinates 0..1 keep meaning the same picture.
Image ResizeToPowerOfTwo(const Image& image);

/// The next smaller mipmap level: each pixel the mean of a 2x2 block (edges repeat);
/// a 1-pixel side stays 1. An empty image stays empty.
Image HalveImage(const Image& image);

/// A 1x1 image as 2x2 copies of its pixel, which samples the same with two levels; any
/// other image unchanged.
Image NoSinglePixel(Image image);

/// The image with its colour multiplied by its alpha (rounded to nearest).
Image Premultiplied(Image image);

/// The levels a texture is uploaded with, largest first: the image stretched to powers of
/// two, its colour premultiplied by its alpha when `premultiply` (so filtering and mipmaps
/// never bleed dark fringes), then each halving down to 1x1. Always two levels or more (a
/// single pixel is uploaded as 2x2 of it). Empty for an empty image.
std::vector<Image> UploadChain(const Image& image, bool premultiply);

}  // namespace qv
