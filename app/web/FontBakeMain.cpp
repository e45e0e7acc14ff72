// quorvel_font_bake FONT OUT: bakes the interface font's atlas at build time, so the page
// draws its first frame without spending a third of a second on the bake. Run by
// tools/web.sh under node; the page's program embeds the result. It fails the build when
// the font lacks a letter that a translation writes, naming the letter and the message.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/FontCoverage.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvel_font_bake FONT OUT\n");
        return 2;
    }
    qv::Font font;
    if (const qv::Result<> loaded = font.Load(argv[1]); !loaded) {
        std::fprintf(stderr, "quorvel_font_bake: %s\n", loaded.Error().reason.c_str());
        return 1;
    }
    if (const std::vector<std::string> problems = qv::CheckEmbeddedCoverage(font);
        !problems.empty()) {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "quorvel_font_bake: %s (font %s)\n", problem.c_str(), argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes = font.Save();
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "quorvel_font_bake: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
