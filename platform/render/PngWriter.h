#pragma once
// Saves an Image as a PNG file (screenshots, art previews).
#include <string>
#include <vector>

#include "platform/engine/Result.h"
#include "platform/render/Image.h"

namespace qv {

/// Writes the image top row first, alpha as stored. Fails with a one-line reason when the
/// image is empty or the file cannot be written.
Result<> WritePng(const Image& image, const std::string& path);
/// The PNG file's bytes for the image, for a caller that writes them itself; fails for an
/// empty image.
Result<std::vector<unsigned char>> EncodePng(const Image& image);

}  // namespace qv
