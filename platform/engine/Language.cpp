/*
 * Holds one language choice for the whole process and looks up shown texts in its catalogue. The
 * From functions only turn locale names or preference lists into a code; nothing changes until Use
 * is called with one, which swaps code and catalogue together. Tr then reads that state at each
 * call, and TrFormat fills the markers once the template is translated.
 */
#include "platform/engine/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "platform/engine/Catalogue.h"

namespace qv {

namespace language {

namespace {

// A null catalogue means English: Tr then hands the source back without a lookup.
struct InUse {
    std::string code = ENGLISH;
    std::shared_ptr<const Catalogue> catalogue;
    std::uint64_t generation = 0;
};

// Built at the first call, so it is ready even for a caller that runs during static
// initialisation.
InUse& State() {
    static InUse state;
    return state;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // above 127 can be.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The language part of "de_DE.UTF-8@euro" or "de-DE": up to the first separator.
std::string Primary(std::string_view tag) {
    // Without a separator the result is npos, and substr then takes the whole tag.
    const std::size_t end = tag.find_first_of("_-.@");
    return Lower(tag.substr(0, end));
}

}  // namespace

std::function<std::string()> systemLanguage = [] {
    return FromEnvironment([](const char* name) { return std::getenv(name); });
};

const std::vector<std::string>& Available() {
    // Filled once, at the first call, so the returned reference stays valid and the catalogues are
    // listed only once.
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out{ENGLISH};
        for (const EmbeddedCatalogue& embedded : EmbeddedCatalogues())
            out.emplace_back(embedded.language);
        return out;
    }();
    return codes;
}

// Compares exactly, so "DE" is not found; Primary lowers a tag before it gets here.
bool IsAvailable(std::string_view code) {
    const auto& codes = Available();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string NativeName(std::string_view code) {
    if (code == "en") return "English";
    if (code == "de") return "Deutsch";
    if (code == "fr") return "Français";
    if (code == "es") return "Español";
    return std::string(code);
}

std::string FromLocale(std::string_view locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0)
        return "";
    const std::string code = Primary(locale);
    return IsAvailable(code) ? code : "";
}

std::string FromEnvironment(const std::function<const char*(const char*)>& get) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = get ? get(name) : nullptr;
        if (value == nullptr || *value == '\0') continue;
        const std::string code = FromLocale(value);
        // The first variable with a value ends the search even if it names no available language:
        // LC_ALL=C with LANG=de_DE gives English.
        return code.empty() ? ENGLISH : code;
    }
    return ENGLISH;
}

std::string FromPreferences(const std::vector<std::string>& tags) {
    for (const std::string& tag : tags) {
        const std::string code = Primary(tag);
        // Unlike in FromEnvironment, an unavailable entry is passed over: "it-IT", "de-AT" gives
        // "de" when only German has a catalogue.
        if (!code.empty() && IsAvailable(code)) return code;
    }
    return ENGLISH;
}

Result<> Use(const std::string& code) {
    InUse& state = State();
    const auto change = [&state](std::string next, std::shared_ptr<const Catalogue> catalogue) {
        // Compared before the code is overwritten. Choosing the same language again reloads its
        // catalogue but does not count as a change.
        if (next != state.code) ++state.generation;
        state.code = std::move(next);
        state.catalogue = std::move(catalogue);
    };
    if (code == ENGLISH) {
        change(ENGLISH, nullptr);
        return {};
    }
    for (const EmbeddedCatalogue& embedded : EmbeddedCatalogues()) {
        if (code != embedded.language) continue;
        Result<Catalogue> read = Catalogue::FromMo(embedded.data, embedded.size);
        if (!read) {
            // The previous language is not kept: going from French to an unreadable German
            // catalogue ends in English, and the generation counts that change.
            change(ENGLISH, nullptr);
            return Fail("language '" + code + "': " + read.Error().reason + "; English is used");
        }
        change(code, std::make_shared<const Catalogue>(std::move(read).Value()));
        return {};
    }
    change(ENGLISH, nullptr);
    return Fail("language '" + code + "' has no catalogue; English is used");
}

const std::string& Current() {
    return State().code;
}

std::uint64_t Generation() {
    return State().generation;
}

}  // namespace language

std::string Tr(const std::string& source) {
    const auto& catalogue = language::State().catalogue;
    if (catalogue == nullptr) return source;
    const std::string* found = catalogue->Find(source);
    // An empty translation counts as missing. The text is copied out because the pointer leads
    // into a catalogue that a later Use may release.
    return found != nullptr && !found->empty() ? *found : source;
}

std::string FillTemplate(std::string text, std::initializer_list<std::string> arguments) {
    int index = 0;
    for (const std::string& argument : arguments) {
        const std::string marker = "{" + std::to_string(index++) + "}";
        // The search goes on behind the inserted argument, so an argument that itself holds "{0}"
        // is not replaced by itself forever.
        for (std::size_t at = text.find(marker); at != std::string::npos;
             at = text.find(marker, at + argument.size())) {
            text.replace(at, marker.size(), argument);
        }
    }
    return text;
}

std::string TrFormat(const std::string& source, std::initializer_list<std::string> arguments) {
    return FillTemplate(Tr(source), arguments);
}

std::vector<int> TemplateMarkers(std::string_view text) {
    std::vector<int> markers;
    for (std::size_t at = text.find('{'); at != std::string_view::npos;
         at = text.find('{', at + 1)) {
        std::size_t end = at + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) != 0)
            ++end;
        // Needs at least one digit and a closing brace: "{0} of {12} {}" gives 0 and 12. Repeated
        // markers are listed each time.
        if (end > at + 1 && end < text.size() && text[end] == '}')
            markers.push_back(std::stoi(std::string(text.substr(at + 1, end - at - 1))));
    }
    return markers;
}

}  // namespace qv
