#pragma once
// Whether a baked font can draw every text of a translation: a letter the font lacks
// would show as '?', so the build refuses a catalogue that needs one.
#include <string>
#include <vector>

#include "platform/engine/Catalogue.h"
#include "platform/render/Font.h"

namespace qv {

struct MissingGlyph {
    char32_t codepoint = 0;
    /// The message (the translation, or the English source) that uses it.
    std::string message;
};

/// Every code point of the catalogue's texts, sources and translations, that `font` has no
/// glyph of; one entry per code point, with the first message that needs it.
std::vector<MissingGlyph> MissingGlyphs(const Font& font, const Catalogue& catalogue);

/// "'ñ' (U+00F1) in \"Año\"": the glyph and the message, for the build's error line.
std::string Describe(const MissingGlyph& missing);

/// Checks every catalogue embedded in the program; one line per missing glyph, naming the
/// language's .po file, the glyph and the message. Empty when the font covers them all.
std::vector<std::string> CheckEmbeddedCoverage(const Font& font);

}  // namespace qv
