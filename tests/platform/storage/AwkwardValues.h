/*
 * Hands out two tables of keys and values, each built on the first call and then shared by const
 * reference.
 */
#pragma once
// Keys and values that break naive storage: SQL syntax, quotes, non-ASCII text,
// zero bytes, keys differing only in case or spacing.
#include <climits>
#include <string>
#include <vector>

namespace qv::test {

struct AwkwardString {
    std::string key;
    std::string value;
};

inline const std::vector<AwkwardString>& AwkwardStrings() {
    using namespace std::string_literals;
    // The s suffix keeps the zero byte: "nul\0key"s is a seven-character key. Without it the text
    // would end at "nul" and equal the key of the row after it.
    static const std::vector<AwkwardString> entries = {
        {"MutePreference", "it's \"quoted\""},
        {"a;b", "x'); DROP TABLE kv; --"},
        {"'; DELETE FROM kv; --", "semi;colon;"},
        {"K\xC3\xBCnstler \xE2\x9C\x93", "\xF0\x9F\x8E\xAE \xE6\x97\xA5\xE6\x9C\xAC"},
        {"coins", "lower"},
        {"COINS", "upper"},
        {"COINS ", "trailing space"},
        {"nul\0key"s, "nul\0value"s},
        {"nul", "prefix of the nul key"},
        {"", "empty key"},
        {"EmptyValue", ""},
        {"Long", std::string(100000, 'q')},
        {"%s%n?1:key", "?2 ?3 @a $b"},
    };
    return entries;
}

struct AwkwardInt {
    std::string key;
    int value;
};

inline const std::vector<AwkwardInt>& AwkwardInts() {
    // Covers both ends of int, zero and a negative. The key "42" holds 7, so a key mistaken for
    // its value shows up.
    static const std::vector<AwkwardInt> entries = {
        {"HIGHSCORE", INT_MAX}, {"Lowest", INT_MIN}, {"Zero", 0}, {"Minus", -1}, {"42", 7},
    };
    return entries;
}

}  // namespace qv::test
