// Bakes the interface font at build time and writes it beside the program, so that a
// first start draws its text without spending a fifth of a second on the bake.
//   qv_font_bake OUTPUT
// With no font installed it writes nothing and succeeds: the game then bakes at start.
#include <cstdio>
#include <string>

#include "assets/FontCache.h"
#include "assets/FontLocator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: qv_font_bake OUTPUT\n");
        return 2;
    }
    const std::string font = qv::LocateFont();
    if (font.empty()) {
        std::fprintf(stderr, "qv_font_bake: no font found; the game will bake it at start\n");
        return 0;
    }
    if (const qv::Result<> baked = qv::BakeFontFile(font, argv[1]); !baked) {
        std::fprintf(stderr, "qv_font_bake: %s\n", baked.Error().reason.c_str());
        return 1;
    }
    return 0;
}
