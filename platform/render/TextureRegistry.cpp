/*
 * Keeps named images under small numeric ids, along with the mipmap chains built from them for
 * upload. An id is the entry's index plus one, which leaves 0 for "no texture". Register raises an
 * entry's revision when it replaces the image, and a chain counts as ready only while
 * chainRevision equals that revision. PrepareUploads builds chains, TakeUploadChain hands them
 * over, and a deferred image is made by the first Get.
 */
#include "platform/render/TextureRegistry.h"

#include <utility>

#include "platform/render/MipChain.h"

namespace qv {

TextureId TextureRegistry::Register(std::string name, Image image, TextureOptions options) {
    ++generation_;
    const auto found = byName_.find(name);
    if (found != byName_.end()) {
        // A known name keeps its id, so ids held elsewhere now mean the new image. The pending
        // maker is dropped, or a later Get would overwrite that image, and the old chain goes with
        // it.
        Entry& entry = entries_[found->second - 1];
        entry.image = std::move(image);
        entry.make = nullptr;
        entry.options = options;
        ++entry.revision;
        entry.chain = {};
        entry.chainRevision = 0;
        return found->second;
    }
    const auto id = static_cast<TextureId>(entries_.size() + 1);
    byName_.emplace(name, id);
    // Revisions start at 1, so chainRevision 0 can never match and means "no chain". The name is
    // moved only here, after the map has taken its copy.
    entries_.push_back({std::move(name), std::move(image), options, 1, {}, 0, nullptr});
    return id;
}

TextureId TextureRegistry::Register(std::string name, std::function<Image()> make,
                                    TextureOptions options) {
    if (!deferImages_ || !make) return Register(std::move(name), make ? make() : Image(), options);
    const TextureId id = Register(std::move(name), Image(), options);
    // Set after Register, which clears the maker of an entry it replaces.
    entries_[id - 1].make = std::move(make);
    return id;
}

// Makes the first pending image and returns true, or false when none is left, so a caller can
// spread the work over several calls.
bool TextureRegistry::MakeOneDeferred() {
    for (const Entry& entry : entries_) {
        if (entry.make) {
            // The entry's offset from the start of the array, plus one, is its id.
            Get(static_cast<TextureId>(&entry - entries_.data() + 1));
            return true;
        }
    }
    return false;
}

TextureId TextureRegistry::Find(const std::string& name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? 0 : found->second;
}

const TextureRegistry::Entry* TextureRegistry::Lookup(TextureId id) const {
    if (id == 0 || id > entries_.size()) return nullptr;
    return &entries_[id - 1];
}

// Returns null for an unknown id, but an empty image for one whose pixels were released. The
// pointer leads into the entry, so do not keep it across a Register.
const Image* TextureRegistry::Get(TextureId id) const {
    const Entry* entry = Lookup(id);
    if (entry == nullptr) return nullptr;
    if (entry->make) {
        // Made once, as if registered so: the revision stays, so nothing is uploaded twice.
        entry->image = entry->make();
        entry->make = nullptr;
    }
    return &entry->image;
}

TextureOptions TextureRegistry::Options(TextureId id) const {
    const Entry* entry = Lookup(id);
    return entry ? entry->options : TextureOptions{};
}

std::uint32_t TextureRegistry::Revision(TextureId id) const {
    const Entry* entry = Lookup(id);
    return entry ? entry->revision : 0;
}

const std::string& TextureRegistry::Name(TextureId id) const {
    // Static, so the reference returned for an unknown id stays valid.
    static const std::string NONE;
    const Entry* entry = Lookup(id);
    return entry ? entry->name : NONE;
}

void TextureRegistry::PrepareUploads(const std::function<bool()>& stop,
                                     const std::vector<TextureId>& first) {
    std::vector<TextureId> order;
    order.reserve(entries_.size() + first.size());
    for (const TextureId id : first)
        if (id != 0 && id <= entries_.size()) order.push_back(id);
    // Ids in `first` come up again here and are skipped because their chain is ready by then: with
    // three entries and first = {3}, the order is 3, 1, 2, 3.
    for (TextureId id = 1; id <= entries_.size(); ++id)
        order.push_back(id);
    for (const TextureId id : order) {
        Entry& entry = entries_[id - 1];
        // A deferred image not yet made is still empty, so it is passed over rather than made
        // here.
        if (entry.chainRevision == entry.revision || entry.image.Empty()) continue;
        // Asked only between chains and only when there is one to build, so a stop never leaves a
        // half-built chain.
        if (stop && stop()) return;
        entry.chain = UploadChain(entry.image, !entry.options.distanceField);
        entry.chainRevision = entry.revision;
    }
}

std::vector<Image> TextureRegistry::TakeUploadChain(TextureId id) {
    if (id == 0 || id > entries_.size()) return {};
    Entry& entry = entries_[id - 1];
    std::vector<Image> chain;
    // Gives an empty result when no current chain was prepared. The chain is moved out, so a
    // second call gets nothing until PrepareUploads builds it again.
    if (entry.chainRevision == entry.revision) chain = std::move(entry.chain);
    entry.chain = {};
    entry.chainRevision = 0;
    return chain;
}

void TextureRegistry::DropUploadChains() {
    for (Entry& entry : entries_) {
        entry.chain = {};
        entry.chainRevision = 0;
    }
}

// Frees the memory but keeps the id, name, options and revision. A maker still pending also stays,
// so a later Get can fill the image.
void TextureRegistry::ReleasePixels(TextureId id) {
    if (id == 0 || id > entries_.size()) return;
    Entry& entry = entries_[id - 1];
    entry.image = Image();
    entry.chain = {};
    entry.chainRevision = 0;
}

std::size_t TextureRegistry::PixelBytes() const {
    std::size_t bytes = 0;
    for (const Entry& entry : entries_) {
        bytes += entry.image.pixels.size();
        // Prepared levels count as well: a 2x2 image with its chain is 16 + 16 + 4 = 36 bytes.
        for (const Image& level : entry.chain)
            bytes += level.pixels.size();
    }
    return bytes;
}

}  // namespace qv
