// quorvel_icons OUTDIR: the page's app icons, drawn from the game's own art (the
// backdrop, a slot and one ring of each size in the game's colours). Run by tools/web.sh
// under node at build time.
#include <cmath>
#include <cstdio>
#include <string>

#include "assets/Art.h"
#include "platform/render/PngWriter.h"
#include "platform/render/TextureRegistry.h"
#include "scenes/GameScene.h"

namespace qv {
namespace {

// Bilinear sample of an image at (u, v) in 0..1, straight alpha.
void Sample(const Image& image, float u, float v, float out[4]) {
    const float x = std::clamp(u * image.width - 0.5f, 0.0f, image.width - 1.0f);
    const float y = std::clamp(v * image.height - 0.5f, 0.0f, image.height - 1.0f);
    const int x0 = static_cast<int>(x);
    const int y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, image.width - 1);
    const int y1 = std::min(y0 + 1, image.height - 1);
    const float fx = x - x0;
    const float fy = y - y0;
    for (int c = 0; c < 4; ++c) {
        const float top = image.At(x0, y0)[c] * (1 - fx) + image.At(x1, y0)[c] * fx;
        const float bottom = image.At(x0, y1)[c] * (1 - fx) + image.At(x1, y1)[c] * fx;
        out[c] = (top * (1 - fy) + bottom * fy) / 255.0f;
    }
}

// Draws `art`, tinted, centred on the icon over a square `fraction` of its edge.
void Stamp(Image& icon, const Image& art, float fraction, Color tint) {
    const float edge = icon.width * fraction;
    const float start = (icon.width - edge) / 2.0f;
    for (int y = 0; y < icon.height; ++y) {
        for (int x = 0; x < icon.width; ++x) {
            const float u = (x + 0.5f - start) / edge;
            const float v = (y + 0.5f - start) / edge;
            if (u < 0 || v < 0 || u > 1 || v > 1) continue;
            float texel[4];
            Sample(art, u, v, texel);
            const float alpha = texel[3] * tint.a;
            std::uint8_t* pixel = icon.At(x, y);
            const float tints[3] = {tint.r, tint.g, tint.b};
            for (int c = 0; c < 3; ++c) {
                const float over = texel[c] * tints[c] * 255.0f;
                pixel[c] =
                    static_cast<std::uint8_t>(std::lround(over * alpha + pixel[c] * (1 - alpha)));
            }
        }
    }
}

Image MakeIcon(const TextureRegistry& art, int size, float content) {
    Image icon(size, size);
    // The backdrop fills the whole square; launchers round or mask the corners themselves.
    Stamp(icon, *art.Get(art.Find(ART_BACKGROUND)), 1.0f, Color{1, 1, 1, 1});
    for (std::size_t i = 3; i < icon.pixels.size(); i += 4)
        icon.pixels[i] = 255;
    const std::vector<Color> colours = RingColorTable();
    const float unit = content / ART_SLOT_BASE_WORLD_SIZE;
    Stamp(icon, *art.Get(art.Find(ART_SLOT_BASE)), content, Color{0.62f, 0.72f, 0.86f, 0.55f});
    const struct {
        ArtRing ring;
        std::size_t colour;
    } rings[] = {{ArtRing::BIG, 2}, {ArtRing::NORMAL, 1}, {ArtRing::SMALL, 0}};
    for (const auto& [ring, colour] : rings) {
        Stamp(icon, *art.Get(art.Find(ArtRingTexture(ring))), ArtRingWorldSize(ring) * unit,
              colours[colour]);
    }
    return icon;
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvel_icons OUTDIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    qv::TextureRegistry art;
    qv::RegisterArt(art);
    // "Maskable" icons keep their picture inside the middle 80 %, which launchers never cut.
    const struct {
        const char* name;
        int size;
        float content;
    } icons[] = {{"icon-192.png", 192, 0.92f},
                 {"icon-512.png", 512, 0.92f},
                 {"icon-maskable-512.png", 512, 0.7f}};
    for (const auto& icon : icons) {
        const qv::Result<> written =
            qv::WritePng(qv::MakeIcon(art, icon.size, icon.content), folder + "/" + icon.name);
        if (!written) {
            std::fprintf(stderr, "quorvel_icons: %s\n", written.Error().reason.c_str());
            return 1;
        }
    }
    return 0;
}
