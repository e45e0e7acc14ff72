#pragma once
// The baked font kept between starts. Baking the distance field costs about a fifth of a
// second, far too much before the first frame, so a bake is looked for first beside the
// program (written at build time) and then under the user's cache folder, both keyed by
// the font's bytes and the bake options; only when neither matches is the font baked,
// and the result is kept in the cache for the next start.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Font.h"

namespace qv {

class Log;

/// Content key of a bake: changes with any byte of the font or any bake option.
std::uint64_t FontBakeKey(const std::vector<std::uint8_t>& fontBytes,
                          const FontBakeOptions& options);

/// Writes the baked font under its key, through a temporary file renamed into place, so a
/// reader never sees half a file.
Result<> WriteBakedFont(const std::string& path, std::uint64_t key, const Font& font);

/// Reads a baked font written under `key`: true when loaded, false when the file is absent
/// or holds another key; fails with the reason when the file is damaged.
Result<bool> ReadBakedFont(const std::string& path, std::uint64_t key, Font& font);

/// "$XDG_CACHE_HOME/quorvel", else "$HOME/.cache/quorvel"; "" when neither is set.
std::string FontCacheFolder();

/// Where the build puts the bake: "<program folder>/quorvel-font.bin", or once installed
/// "<program folder>/../share/quorvel/quorvel-font.bin"; "" when the program's own path
/// cannot be read.
std::string PrebakedFontPath();

/// Bakes the font at `fontPath` and writes it to `outPath` (the build's step).
Result<> BakeFontFile(const std::string& fontPath, const std::string& outPath,
                      FontBakeOptions options = {});

/// Loads the font at `fontPath` from the first matching bake among `prebakedPath` and the
/// cache in `cacheFolder` (either may be ""), else bakes it and stores the bake in the cache.
/// A damaged bake is reported to `log` as a debug line and baked again. Fails only when the
/// font itself cannot be read or baked.
Result<> LoadFontWithCache(const std::string& fontPath, const std::string& prebakedPath,
                           const std::string& cacheFolder, Font& font, Log* log = nullptr,
                           FontBakeOptions options = {});

}  // namespace qv
