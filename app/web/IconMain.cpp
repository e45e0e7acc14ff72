// quorvel_icons OUTDIR: the page's app icons, the program's own icon (drawn by the art
// code) at the sizes a web app manifest asks for. Run by tools/web.sh under node.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "assets/Art.h"
#include "platform/render/PngWriter.h"
#include "scenes/GameScene.h"

namespace qv {
namespace {

// The icon's plate colour, which a "maskable" icon must carry to its edges: launchers cut
// such icons to their own shape and keep only the middle 80 % for sure.
constexpr float PLATE[3] = {0.10f, 0.12f, 0.20f};
constexpr float MASKABLE_CONTENT = 0.72f;

Image Maskable(int size, const std::array<Color, 3>& colours) {
    const int inner = static_cast<int>(std::lround(size * MASKABLE_CONTENT));
    const Image icon = DrawAppIcon(inner, colours);
    Image image(size, size);
    const int offset = (size - inner) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* pixel = image.At(x, y);
            float rgb[3] = {PLATE[0], PLATE[1], PLATE[2]};
            const int ix = x - offset;
            const int iy = y - offset;
            if (ix >= 0 && iy >= 0 && ix < inner && iy < inner) {
                const std::uint8_t* over = icon.At(ix, iy);
                const float alpha = over[3] / 255.0f;
                for (int c = 0; c < 3; ++c)
                    rgb[c] += (over[c] / 255.0f - rgb[c]) * alpha;
            }
            for (int c = 0; c < 3; ++c)
                pixel[c] =
                    static_cast<std::uint8_t>(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255.0f));
            pixel[3] = 255;
        }
    }
    return image;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel_icons OUTDIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    const auto table = qv::RingColorTable();
    const std::array<qv::Color, 3> colours = {table[0], table[1], table[2]};
    const struct {
        const char* name;
        qv::Image image;
    } icons[] = {{"icon-192.png", qv::DrawAppIcon(192, colours)},
                 {"icon-512.png", qv::DrawAppIcon(512, colours)},
                 {"icon-maskable-512.png", qv::Maskable(512, colours)},
                 // iOS puts black behind a transparent home-screen icon: this one is opaque.
                 {"apple-touch-icon.png", qv::Maskable(180, colours)}};
    for (const auto& icon : icons) {
        const qv::Result<> written = qv::WritePng(icon.image, folder + "/" + icon.name);
        if (!written) {
            std::fprintf(stderr, "quorvel_icons: %s\n", written.Error().reason.c_str());
            return 1;
        }
    }
    return 0;
}
