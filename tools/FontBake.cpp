// Bakes the interface font at build time and writes it beside the program, so that a
// first start draws its text without spending a fifth of a second on the bake.
//   qv_font_bake OUTPUT [CATALOGUE.mo...]
// It fails the build when the font lacks a letter that a translation (every embedded
// catalogue, and any .mo named after OUTPUT) writes, naming the letter and the message.
// With no font installed it writes nothing and succeeds: the game then bakes at start.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/FontCache.h"
#include "assets/FontLocator.h"
#include "platform/render/FontCoverage.h"

namespace {

// A catalogue checked before it is embedded; its problems, or why it cannot be read.
std::vector<std::string> CheckFile(const qv::Font& font, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    if (!file && bytes.empty()) return {path + ": cannot be read"};
    const qv::Result<qv::Catalogue> catalogue = qv::Catalogue::FromMo(bytes.data(), bytes.size());
    if (!catalogue) return {path + ": " + catalogue.Error().reason};
    std::vector<std::string> problems;
    for (const qv::MissingGlyph& missing : qv::MissingGlyphs(font, *catalogue))
        problems.push_back(path + ": the font has no glyph for " + qv::Describe(missing));
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qv_font_bake OUTPUT [CATALOGUE.mo...]\n");
        return 2;
    }
    const std::string fontPath = qv::LocateFont();
    if (fontPath.empty()) {
        std::fprintf(stderr, "qv_font_bake: no font found; the game will bake it at start\n");
        return 0;
    }
    std::ifstream file(fontPath, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    qv::Font font;
    const qv::FontBakeOptions options;
    if (const qv::Result<> baked = font.LoadMemory(bytes, fontPath, options); !baked) {
        std::fprintf(stderr, "qv_font_bake: %s\n", baked.Error().reason.c_str());
        return 1;
    }
    std::vector<std::string> problems = qv::CheckEmbeddedCoverage(font);
    for (int i = 2; i < argc; ++i) {
        for (std::string& problem : CheckFile(font, argv[i]))
            problems.push_back(std::move(problem));
    }
    if (!problems.empty()) {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "qv_font_bake: %s (font %s)\n", problem.c_str(), fontPath.c_str());
        return 1;
    }
    if (const qv::Result<> written =
            qv::WriteBakedFont(argv[1], qv::FontBakeKey(bytes, options), font);
        !written) {
        std::fprintf(stderr, "qv_font_bake: %s\n", written.Error().reason.c_str());
        return 1;
    }
    return 0;
}
