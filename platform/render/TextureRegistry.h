#pragma once
// Textures by name: the scene asks for "ring_big", the renderer uploads by id.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

namespace qv {

/// How a texture is sampled when drawn smaller than its pixels.
struct TextureOptions {
    /// Build mipmaps so the texture stays smooth far below its pixel size.
    bool mipmaps = false;
    /// The alpha channel holds a signed distance (0.5 on the edge), drawn with a sharp edge.
    bool distanceField = false;
};

/// Owns the CPU images of all textures; ids start at 1 and stay valid for its lifetime.
class TextureRegistry {
public:
    /// Adds the image under the name, or replaces the image of a known name (same id, newer
    /// revision, so the renderer uploads it again).
    TextureId Register(std::string name, Image image, TextureOptions options = {});
    /// The same with the image made by `make`: at once, or at its first Get (or
    /// MakeOneDeferred) while images are deferred.
    TextureId Register(std::string name, std::function<Image()> make, TextureOptions options = {});
    /// While on, images registered with a maker are made only when first asked for, so a
    /// first frame costs only the pictures it shows (the page's start-up).
    void DeferImages(bool on) { deferImages_ = on; }
    /// Makes one image still waiting for its first Get; false when none was waiting.
    bool MakeOneDeferred();
    /// The id of a name, 0 when unknown.
    TextureId Find(const std::string& name) const;
    /// The image of an id, nullptr for 0 or an unknown id.
    const Image* Get(TextureId id) const;
    /// The sampling options of an id; defaults for an unknown id.
    TextureOptions Options(TextureId id) const;
    /// Increases whenever the image of this id is replaced; 0 for an unknown id.
    std::uint32_t Revision(TextureId id) const;
    /// The name of an id, "" when unknown.
    const std::string& Name(TextureId id) const;
    /// Number of registered textures.
    std::size_t Size() const { return entries_.size(); }
    /// Increases with every Register call, so a renderer can tell that something changed.
    std::uint64_t Generation() const { return generation_; }

    /// Builds the upload chain (see UploadChain) of every texture that has none for its
    /// current image, so that a renderer's first uploads only copy. Made for a thread that
    /// builds the registry before a renderer draws from it. The ids in `first` are prepared
    /// before the others; `stop` is asked before each chain, and once it says so no further
    /// chain is begun: a texture left without one gets it made when it is first uploaded.
    void PrepareUploads(const std::function<bool()>& stop = {},
                        const std::vector<TextureId>& first = {});
    /// The prepared chain of an id when it was made from the current image, handed over
    /// (the registry keeps no copy); empty otherwise.
    std::vector<Image> TakeUploadChain(TextureId id);
    /// Frees every prepared chain not taken yet (textures the first frames did not show).
    void DropUploadChains();
    /// Frees the CPU pixels of an id once a renderer holds the texture: Get then gives an
    /// empty image, and a renderer that has to upload it again draws white. Registering the
    /// name again brings pixels back.
    void ReleasePixels(TextureId id);
    /// Bytes of CPU pixels held: images and prepared chains.
    std::size_t PixelBytes() const;

private:
    struct Entry {
        std::string name;
        mutable Image image;
        TextureOptions options;
        std::uint32_t revision = 1;
        std::vector<Image> chain;
        // The revision the chain was built from; 0 for none.
        std::uint32_t chainRevision = 0;
        // Set while the image waits to be made; Get makes it, which a const reader may do.
        mutable std::function<Image()> make;
    };
    const Entry* Lookup(TextureId id) const;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, TextureId> byName_;
    std::uint64_t generation_ = 0;
    bool deferImages_ = false;
};

}  // namespace qv
