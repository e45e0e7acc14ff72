#pragma once
// The language the player reads, and the one door every shown text goes through:
// Tr("PLAY") is "SPIELEN" while German is in use, and the English source itself in
// English or when the language's catalogue lacks the entry. The choice is the
// process's, like a locale: screens built after a change are built in the new
// language, and TextRenderer::Retranslate brings the standing ones along.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Result.h"

namespace qv {

namespace language {

/// English, the source of every text; it needs no catalogue.
inline constexpr const char* ENGLISH = "en";

/// The languages the player can choose, English first, then the embedded catalogues'
/// in their order of the settings row.
const std::vector<std::string>& Available();
/// Whether `code` is one of Available().
bool IsAvailable(std::string_view code);
/// The language's name in itself ("Deutsch"), for the settings row; the code when unknown.
std::string NativeName(std::string_view code);

/// The language of a POSIX locale name: "de_DE.UTF-8" and "de" give "de"; "C", "POSIX",
/// an empty name and a language without a catalogue give "" (no preference).
std::string FromLocale(std::string_view locale);
/// The language the desktop asks for: the first of LC_ALL, LC_MESSAGES and LANG that is
/// set and not empty decides (a later one is not looked at, as the C library does it);
/// English when that one names no available language. `get` reads one variable (null
/// when unset).
std::string FromEnvironment(const std::function<const char*(const char*)>& get);
/// The first available language of a browser's preference list ("de-DE", "fr", ...);
/// English when none is.
std::string FromPreferences(const std::vector<std::string>& tags);

/// Where the system's preference comes from: the process environment unless a platform
/// sets its own (the page reads the browser's list).
extern std::function<std::string()> systemLanguage;

/// The stored choice, "" while the player has made none (the system's then holds).
inline constexpr const char* STORED_KEY = "Language";

/// Puts `code` in use. An unknown code, or a catalogue that cannot be read, leaves
/// English in use and fails with the reason.
Result<> Use(const std::string& code);
/// The language in use ("en" at start).
const std::string& Current();
/// Counts the changes of language, so a text composed once knows when to compose anew.
std::uint64_t Generation();

}  // namespace language

/// The text to show for an English source text, in the language in use. A copy, so it
/// may be kept however short-lived the source was.
std::string Tr(const std::string& source);
/// Tr of a template with "{0}", "{1}"... replaced by the arguments, after translation,
/// so a language may order them as it needs ("BEST {0}").
std::string TrFormat(const std::string& source, std::initializer_list<std::string> arguments);
/// The same replacement on an already translated template.
std::string FillTemplate(std::string text, std::initializer_list<std::string> arguments);
/// The "{n}" markers of a template, in order of appearance; a translation must keep the
/// same set.
std::vector<int> TemplateMarkers(std::string_view text);

}  // namespace qv
