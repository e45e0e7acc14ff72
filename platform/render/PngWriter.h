#pragma once
// Saves an Image as a PNG file (screenshots, art previews).
#include <string>

#include "platform/render/Image.h"

namespace qv {

/// Writes the image top row first, alpha as stored. Returns false with a one-line `error`
/// when the image is empty or the file cannot be written.
bool WritePng(const Image& image, const std::string& path, std::string& error);

}  // namespace qv
