/*
 * Turns one JSON text into a tree of Json values and splits a text into its lines. ParseJson runs
 * a recursive reader whose methods share one position in the source and return false at the first
 * error, which becomes an empty optional. Lookups in the finished tree do not fail: a missing
 * field or index gives a null value, so a test can chain them and check the result at the end.
 */
#pragma once
// A small JSON reader for the runner's output lines, so the tests check
// values and structure instead of searching text.
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::testing {

struct Json {
    enum class Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };
    // Tells which of the members below was filled; the others keep their defaults. Check it where
    // a missing value must not pass as 0, false or empty.
    Kind kind = Kind::NUL;
    bool boolean = false;
    double number = 0.0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;
    /// Field names in the order they appear.
    std::vector<std::string> order;

    // Tells an absent field from one that is present as null, which operator[] cannot.
    bool Has(const std::string& key) const { return fields.count(key) > 0; }
    /// The field; a null value when absent.
    const Json& operator[](const std::string& key) const {
        // One shared null to refer to, so a chain such as state["a"]["b"] goes on through a
        // missing "a". A reference to a found field lasts only as long as this object, so copy it
        // when the object is a temporary.
        static const Json none;
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
    const Json& operator[](std::size_t index) const {
        static const Json none;
        return index < items.size() ? items[index] : none;
    }
    // Cuts off the fraction, so 2.9 gives 2. Values that are not numbers give 0.
    long long Int() const { return static_cast<long long>(number); }
};

/// Parses one JSON text; nothing when it is not valid JSON or has trailing text.
inline std::optional<Json> ParseJson(const std::string& source) {
    struct Reader {
        const std::string& s;
        std::size_t i = 0;

        void Skip() {
            // The cast matters: isspace is undefined for the negative values a plain char can
            // have.
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
                ++i;
        }
        bool Eat(char c) {
            Skip();
            if (i < s.size() && s[i] == c) {
                ++i;
                return true;
            }
            return false;
        }
        // Moves on only when the whole word matches, so a failed try leaves the position for the
        // next one.
        bool Word(const char* word) {
            const std::string w(word);
            if (s.compare(i, w.size(), w) != 0) return false;
            i += w.size();
            return true;
        }
        bool String(std::string& out) {
            if (!Eat('"')) return false;
            while (i < s.size() && s[i] != '"') {
                // The character after the backslash is taken here, so an escaped quote does not
                // end the string.
                if (s[i] == '\\') {
                    if (++i >= s.size()) return false;
                    const char c = s[i];
                    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
                } else {
                    out += s[i];
                }
                ++i;
            }
            return i < s.size() && s[i++] == '"';
        }
        // Expects a fresh Json: for null it returns without touching out, whose kind is already
        // NUL.
        bool Value(Json& out) {
            Skip();
            if (i >= s.size()) return false;
            const char c = s[i];
            if (c == '{') {
                out.kind = Json::Kind::OBJECT;
                ++i;
                // Empty objects are handled before the loop, which needs a key each time round.
                // This is also why a comma before the closing brace is refused.
                if (Eat('}')) return true;
                do {
                    std::string key;
                    Skip();
                    if (!String(key) || !Eat(':')) return false;
                    Json value;
                    if (!Value(value)) return false;
                    out.order.push_back(key);
                    // With a repeated key the last value wins, while order lists the key twice.
                    out.fields[key] = std::move(value);
                } while (Eat(','));
                return Eat('}');
            }
            if (c == '[') {
                out.kind = Json::Kind::ARRAY;
                ++i;
                if (Eat(']')) return true;
                do {
                    Json value;
                    if (!Value(value)) return false;
                    out.items.push_back(std::move(value));
                } while (Eat(','));
                return Eat(']');
            }
            if (c == '"') {
                out.kind = Json::Kind::STRING;
                return String(out.text);
            }
            if (Word("true") || Word("false")) {
                out.kind = Json::Kind::BOOL;
                // The position is already past the word: four back is the 't' of "true" but the
                // 'a' of "false".
                out.boolean = s[i - 4] == 't';
                return true;
            }
            if (Word("null")) return true;
            const char* begin = s.c_str() + i;
            char* end = nullptr;
            out.number = std::strtod(begin, &end);
            // strtod leaves end at begin when it finds no number. Otherwise end is the first
            // character after it: for "12," the position moves by 2.
            if (end == begin) return false;
            out.kind = Json::Kind::NUMBER;
            i += static_cast<std::size_t>(end - begin);
            return true;
        }
    };
    Reader reader{source};
    Json value;
    if (!reader.Value(value)) return std::nullopt;
    reader.Skip();
    if (reader.i != source.size()) return std::nullopt;
    return value;
}

/// The lines of a text, without their line ends; no empty last line.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace qv::testing
