#pragma once
// A compiled catalogue made in the test, as msgfmt lays one out (little-endian,
// sorted entries, NUL-terminated strings), so a test can hold exactly the entries
// it is about.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace qv::testing {

inline std::vector<std::uint8_t> MoImage(const std::map<std::string, std::string>& entries) {
    std::map<std::string, std::string> all = entries;
    all.emplace("", "Content-Type: text/plain; charset=UTF-8\n");
    const auto n = static_cast<std::uint32_t>(all.size());
    std::vector<std::uint32_t> header{0x950412deU, 0, n, 28, 28 + 8 * n, 0, 28 + 16 * n};
    std::vector<std::uint8_t> out(28 + 16 * n);
    std::string strings;
    std::vector<std::uint32_t> originals;
    std::vector<std::uint32_t> translations;
    const std::uint32_t base = 28 + 16 * n;
    for (const auto& [source, translation] : all) {
        originals.push_back(static_cast<std::uint32_t>(source.size()));
        originals.push_back(base + static_cast<std::uint32_t>(strings.size()));
        strings += source;
        strings += '\0';
    }
    for (const auto& [source, translation] : all) {
        translations.push_back(static_cast<std::uint32_t>(translation.size()));
        translations.push_back(base + static_cast<std::uint32_t>(strings.size()));
        strings += translation;
        strings += '\0';
    }
    std::memcpy(out.data(), header.data(), 28);
    std::memcpy(out.data() + 28, originals.data(), 8 * n);
    std::memcpy(out.data() + 28 + 8 * n, translations.data(), 8 * n);
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

}  // namespace qv::testing
