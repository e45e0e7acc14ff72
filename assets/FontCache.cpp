/*
 * Keeps baked fonts on disk and loads them back in place of baking again. The font file itself is
 * read first in any case, because its bytes, the bake options and the wanted letters are hashed
 * into a key. A saved bake is that key followed by the bytes from Font::Save, and it is used only
 * when the stored key equals the one just worked out. The loader tries the prebaked file, then the
 * cache file, then bakes and tries to store the result; the build step shares the same key and
 * writer.
 */
#include "assets/FontCache.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/engine/Log.h"
#include "platform/engine/QuoteInput.h"

namespace qv {

namespace {

// Bumped whenever the baker or the saved layout changes, so old bakes stop matching.
constexpr std::uint64_t BAKE_VERSION = 1;
// Larger files are not fonts we use, nor bakes we wrote.
constexpr std::uintmax_t MAX_FILE_BYTES = 64U << 20;

constexpr std::uint64_t FNV_OFFSET = 1469598103934665603ULL;
constexpr std::uint64_t FNV_PRIME = 1099511628211ULL;

// Folds the bytes into the running hash one at a time, so both their values and their order shape
// the key. Numbers go in as they lie in memory, which ties a key to the machine's byte order.
void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= FNV_PRIME;
    }
}

// False when the file is absent or unreadable; `tooLarge` tells the two apart for messages.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, bool& tooLarge) {
    tooLarge = false;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    if (size > MAX_FILE_BYTES) {
        tooLarge = true;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.resize(static_cast<std::size_t>(size));
    // An empty file counts as read and leaves bytes empty. A file that shrank after its size was
    // taken fails here, since read treats a short count as failure.
    return bytes.empty() ||
           static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()),
                                       static_cast<std::streamsize>(bytes.size())));
}

// Fills from the right and keeps leading zeros, so every result has 16 digits: 255 gives
// 00000000000000ff.
std::string Hex(std::uint64_t value) {
    static const char DIGITS[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<std::size_t>(i)] = DIGITS[value & 0xF];
        value >>= 4;
    }
    return text;
}

}  // namespace

std::uint64_t FontBakeKey(const std::vector<std::uint8_t>& fontBytes,
                          const FontBakeOptions& options) {
    std::uint64_t hash = FNV_OFFSET;
    Mix(hash, &BAKE_VERSION, sizeof BAKE_VERSION);
    // An option that changes the bake has to be mixed in here, otherwise bakes made with another
    // value of it would still match.
    for (int field : {options.pixelHeight, options.padding, options.atlasWidth})
        Mix(hash, &field, sizeof field);
    // A new letter in a translation makes earlier bakes incomplete.
    for (char32_t cp : Font::WantedCodepoints()) {
        const auto value = static_cast<std::uint32_t>(cp);
        Mix(hash, &value, sizeof value);
    }
    if (!fontBytes.empty()) Mix(hash, fontBytes.data(), fontBytes.size());
    return hash;
}

Result<> WriteBakedFont(const std::string& path, std::uint64_t key, const Font& font) {
    const std::vector<std::uint8_t> saved = font.Save();
    if (saved.empty()) return Fail("font cache: nothing baked to write");
    std::error_code ec;
    const std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // The process id keeps two running programs from writing to the same temporary, and its place
    // beside the target lets the rename stay within one folder.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&key), sizeof key);
        out.write(reinterpret_cast<const char*>(saved.data()),
                  static_cast<std::streamsize>(saved.size()));
        // Closing flushes the buffer, so a full disk may only show now; that is why the stream is
        // tested afterwards.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            return Fail("font cache: cannot write '" + temporary + "'");
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return Fail("font cache: cannot move the bake to '" + path + "'");
    }
    return {};
}

Result<bool> ReadBakedFont(const std::string& path, std::uint64_t key, Font& font) {
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
    if (!ReadFile(path, bytes, tooLarge)) {
        if (tooLarge) return Fail("font cache: '" + path + "' is too large to be a bake");
        return false;
    }
    std::uint64_t stored = 0;
    if (bytes.size() < sizeof stored) return Fail("font cache: '" + path + "' is cut short");
    std::memcpy(&stored, bytes.data(), sizeof stored);
    // Compared before Restore, so a bake of another font or other options leaves font untouched.
    if (stored != key) return false;
    bytes.erase(bytes.begin(), bytes.begin() + sizeof stored);
    if (const Result<> restored = font.Restore(bytes); !restored) {
        return Fail("'" + path + "': " + restored.Error().reason);
    }
    return true;
}

std::string FontCacheFolder() {
    const std::string cache = FolderFromEnvironment("XDG_CACHE_HOME");
    if (!cache.empty()) return cache + "/quorvel";
    const std::string home = FolderFromEnvironment("HOME");
    if (!home.empty()) return home + "/.cache/quorvel";
    return "";
}

std::string PrebakedFontPath() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return "";
    // Beside the program in a build folder; in the data folder once installed.
    const std::filesystem::path beside = self.parent_path() / "quorvel-font.bin";
    const std::filesystem::path installed =
        self.parent_path().parent_path() / "share" / "quorvel" / "quorvel-font.bin";
    // With neither file present the path beside the program is returned, so the result is empty
    // only when the link gives no path. For /opt/game/bin/app the installed file is
    // /opt/game/share/quorvel/quorvel-font.bin.
    return (std::filesystem::exists(beside, ec) || !std::filesystem::exists(installed, ec)
                ? beside
                : installed)
        .string();
}

Result<> BakeFontFile(const std::string& fontPath, const std::string& outPath,
                      FontBakeOptions options) {
    std::vector<std::uint8_t> fontBytes;
    bool tooLarge = false;
    if (!ReadFile(fontPath, fontBytes, tooLarge))
        return Fail("font: cannot read '" + fontPath + "'");
    Font font;
    if (const Result<> baked = font.LoadMemory(fontBytes, fontPath, options); !baked) return baked;
    return WriteBakedFont(outPath, FontBakeKey(fontBytes, options), font);
}

Result<> LoadFontWithCache(const std::string& fontPath, const std::string& prebakedPath,
                           const std::string& cacheFolder, Font& font, Log* log,
                           FontBakeOptions options) {
    std::vector<std::uint8_t> fontBytes;
    bool tooLarge = false;
    if (!ReadFile(fontPath, fontBytes, tooLarge)) {
        return Fail(tooLarge ? "font: '" + fontPath + "' is not a readable font file"
                             : "font: cannot read '" + fontPath + "'");
    }
    const std::uint64_t key = FontBakeKey(fontBytes, options);
    // The key is part of the name, so bakes for different fonts or options lie side by side.
    // Without a folder the path stays empty, and both the lookup and the store skip it.
    const std::string cached =
        cacheFolder.empty() ? std::string() : cacheFolder + "/font-" + Hex(key) + ".bin";
    for (const std::string& path : {prebakedPath, cached}) {
        if (path.empty()) continue;
        const Result<bool> read = ReadBakedFont(path, key, font);
        // There are three outcomes: true ends the search, false (absent or another key) moves on
        // silently, and an error is logged before moving on.
        if (read && *read) return {};
        if (!read && log != nullptr) log->Debug(read.Error().reason + "; baking the font again");
    }
    if (const Result<> baked = font.LoadMemory(fontBytes, fontPath, options); !baked) return baked;
    if (!cached.empty()) {
        // A read-only or full cache only costs the next start its bake.
        const Result<> written = WriteBakedFont(cached, key, font);
        if (!written && log != nullptr) log->Debug(written.Error().reason);
    }
    return {};
}

}  // namespace qv
