/*
 * Reports characters that the game's texts need and the font has no glyph of its own for.
 * CheckEmbeddedCoverage runs MissingGlyphs over each embedded catalogue, then checks the
 * languages' own names, and turns the findings into lines through Describe; an empty result means
 * nothing was found.
 */
#include "platform/render/FontCoverage.h"

#include <cstdio>
#include <set>

#include "platform/engine/Language.h"

namespace qv {

namespace {

// The reverse of the decoding in Codepoints: U+00E9 becomes C3 A9 and U+20AC becomes E2 82 AC.
std::string Utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

}  // namespace

std::vector<MissingGlyph> MissingGlyphs(const Font& font, const Catalogue& catalogue) {
    std::vector<MissingGlyph> missing;
    std::set<char32_t> seen;
    for (const auto& [source, translation] : catalogue.Entries()) {
        // The translation comes first, so it is the text quoted when both contain the character.
        for (const std::string* text : {&translation, &source}) {
            for (char32_t cp : Codepoints(*text)) {
                // Line breaks are layout, not glyphs.
                if (cp == U'\n' || font.HasGlyph(cp) || !seen.insert(cp).second) continue;
                missing.push_back({cp, *text});
            }
        }
    }
    return missing;
}

std::string Describe(const MissingGlyph& missing) {
    char code[16];
    // At least four hex digits, so 0xE9 reads U+00E9; even eight digits fit the buffer.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(missing.codepoint));
    const std::string glyph = missing.codepoint == 0xFFFD ? "?" : Utf8(missing.codepoint);
    return "'" + glyph + "' (" + code + ") in \"" + missing.message + "\"";
}

std::vector<std::string> CheckEmbeddedCoverage(const Font& font) {
    std::vector<std::string> problems;
    for (const EmbeddedCatalogue& embedded : EmbeddedCatalogues()) {
        const std::string file = std::string("po/") + embedded.language + ".po";
        const Result<Catalogue> catalogue = Catalogue::FromMo(embedded.data, embedded.size);
        // A catalogue that cannot be read becomes a problem line itself, and the others are still
        // checked.
        if (!catalogue) {
            problems.push_back(file + ": " + catalogue.Error().reason);
            continue;
        }
        for (const MissingGlyph& missing : MissingGlyphs(font, *catalogue))
            problems.push_back(file + ": the font has no glyph for " + Describe(missing));
    }
    // The settings row names each language in its own words.
    for (const std::string& code : language::Available()) {
        const std::string name = language::NativeName(code);
        // Nothing is deduplicated here: a missing letter that occurs twice in a name gives two
        // lines.
        for (char32_t cp : Codepoints(name)) {
            if (!font.HasGlyph(cp))
                problems.push_back("the language row: the font has no glyph for " +
                                   Describe({cp, name}));
        }
    }
    return problems;
}

}  // namespace qv
