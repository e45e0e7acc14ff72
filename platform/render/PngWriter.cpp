/*
 * Turns an Image into PNG bytes and puts them in a file, with stb_image_write doing the
 * compression. EncodePng checks the picture and collects the library's output in a vector through
 * Append; WritePng calls EncodePng first and opens the file only once encoding has succeeded, so a
 * rejected image leaves an existing file untouched.
 */
#include "platform/render/PngWriter.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qv {

namespace {
// Output callback for the library: context is the vector being filled, and each call adds its
// bytes at the end.
void Append(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* from = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), from, from + size);
}
}  // namespace

Result<std::vector<unsigned char>> EncodePng(const Image& image) {
    // The encoder reads width * height * 4 bytes without knowing the vector's length, so a 2x2
    // image must hold exactly 16. Widening before multiplying keeps the product out of int range
    // limits.
    if (image.Empty() || image.pixels.size() != static_cast<std::size_t>(image.width) *
                                                    static_cast<std::size_t>(image.height) * 4U) {
        return Fail("png: nothing to write");
    }
    std::vector<unsigned char> bytes;
    if (stbi_write_png_to_func(Append, &bytes, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0) {
        return Fail("png: cannot encode the picture");
    }
    return bytes;
}

Result<> WritePng(const Image& image, const std::string& path) {
    // Encoded in memory first: the library's own file writer ignores a short write, so a full
    // disk would leave a cut-off file reported as written.
    Result<std::vector<unsigned char>> encoded = EncodePng(image);
    if (!encoded) return Fail(encoded.Error().reason + " to '" + path + "'");
    const std::vector<unsigned char>& bytes = *encoded;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return Fail("png: cannot write '" + path + "' (" + std::strerror(errno) + ")");
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once because fclose may overwrite errno; the message below then reports the call
    // that failed first.
    const int writeErrno = errno;
    // Closed even after a failed write, to free the handle. Buffered bytes may reach the disk only
    // here, so its result counts too.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        return Fail("png: cannot write '" + path + "' (" +
                    std::strerror(written ? errno : writeErrno) + ")");
    }
    return {};
}

}  // namespace qv
