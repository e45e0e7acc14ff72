#pragma once
// One language's translations of the game's texts, read from a compiled gettext
// catalogue (.mo, as msgfmt writes it from po/<language>.po at build time). The
// build embeds every catalogue in the program, so choosing a language reads no file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/Result.h"

namespace qv {

class Catalogue {
public:
    /// Reads a .mo image of either byte order. A damaged image (bad magic, a table or
    /// string past the end) fails with the reason; nothing of it is taken then.
    static Result<Catalogue> FromMo(const std::uint8_t* data, std::size_t size);

    /// The translation of an English text, or null when the catalogue has none (an
    /// untranslated entry counts as none: msgfmt leaves those out).
    const std::string* Find(std::string_view source) const;
    /// Every English text with its translation, in the catalogue's (sorted) order;
    /// the header entry (empty source) is left out.
    const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::string>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

/// A catalogue the build compiled into the program.
struct EmbeddedCatalogue {
    /// Language code, as the .po file is named ("de").
    const char* language;
    const std::uint8_t* data;
    std::size_t size;
};

/// The catalogues of po/*.po, compiled by the build; English, the source, has none.
const std::vector<EmbeddedCatalogue>& EmbeddedCatalogues();

}  // namespace qv
