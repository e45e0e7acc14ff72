#include "platform/engine/Catalogue.h"

#include <cstring>

namespace qv {

namespace {

constexpr std::uint32_t MO_MAGIC = 0x950412deU;
constexpr std::uint32_t MO_MAGIC_SWAPPED = 0xde120495U;

struct MoReader {
    const std::uint8_t* data;
    std::size_t size;
    bool swapped;

    bool U32(std::size_t at, std::uint32_t& out) const {
        if (at > size || size - at < 4) return false;
        std::uint32_t v = 0;
        std::memcpy(&v, data + at, 4);
        if (swapped) v = __builtin_bswap32(v);
        out = v;
        return true;
    }
    // One string of a table: its length and offset, then the bytes (msgfmt ends each
    // with a NUL that the length leaves out).
    bool String(std::uint32_t table, std::uint32_t i, std::string& out) const {
        std::uint32_t length = 0;
        std::uint32_t offset = 0;
        const std::size_t entry = std::size_t{table} + std::size_t{i} * 8;
        if (!U32(entry, length) || !U32(entry + 4, offset)) return false;
        if (offset > size || size - offset < length) return false;
        out.assign(reinterpret_cast<const char*>(data + offset), length);
        return true;
    }
};

}  // namespace

Result<Catalogue> Catalogue::FromMo(const std::uint8_t* data, std::size_t size) {
    if (data == nullptr || size < 28) return Fail("catalogue: too short to be a .mo file");
    std::uint32_t magic = 0;
    std::memcpy(&magic, data, 4);
    if (magic != MO_MAGIC && magic != MO_MAGIC_SWAPPED)
        return Fail("catalogue: not a .mo file (wrong magic number)");
    const MoReader mo{data, size, magic == MO_MAGIC_SWAPPED};
    std::uint32_t revision = 0;
    std::uint32_t count = 0;
    std::uint32_t originals = 0;
    std::uint32_t translations = 0;
    if (!mo.U32(4, revision) || !mo.U32(8, count) || !mo.U32(12, originals) ||
        !mo.U32(16, translations))
        return Fail("catalogue: the header is cut short");
    if ((revision >> 16) > 1)
        return Fail("catalogue: unknown .mo revision " + std::to_string(revision));
    // Each entry takes 16 bytes of tables; more than the file holds is damage.
    if (count > size / 16) return Fail("catalogue: claims more entries than the file holds");

    Catalogue catalogue;
    catalogue.entries_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string source;
        std::string translation;
        if (!mo.String(originals, i, source) || !mo.String(translations, i, translation))
            return Fail("catalogue: entry " + std::to_string(i) + " lies outside the file");
        if (source.empty()) continue;  // the header: who translated, the charset
        // A plural entry holds its forms NUL-separated; the game has none, so the first
        // form of each side is the text.
        source.resize(std::strlen(source.c_str()));
        translation.resize(std::strlen(translation.c_str()));
        catalogue.entries_.emplace_back(std::move(source), std::move(translation));
    }
    for (std::size_t i = 0; i < catalogue.entries_.size(); ++i)
        catalogue.index_.emplace(catalogue.entries_[i].first, i);
    return catalogue;
}

const std::string* Catalogue::Find(std::string_view source) const {
    const auto found = index_.find(std::string(source));
    if (found == index_.end()) return nullptr;
    return &entries_[found->second].second;
}

}  // namespace qv
