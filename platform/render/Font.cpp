/*
 * Bakes a TrueType or OpenType font into a white atlas whose alpha is a distance field, then lays
 * text out from the resulting metrics. LoadMemory checks the table directory, renders the wanted
 * characters, packs them and fills the glyph and kerning maps; Restore fills the same members from
 * the bytes of Save, so layout works alike after either. Metrics stay in atlas pixels, and layout
 * scales them by height / pixelHeight_. Loaded() merely asks whether glyphs_ has entries, so both
 * loaders empty the maps first and fill them after their last failing check.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

#include "platform/engine/Catalogue.h"
#include "platform/engine/Language.h"

// stb_truetype is third-party: its own warnings are silenced here and only here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace qv {

namespace {

// A font file larger than this is not one we ship; refusing it keeps a bad path from
// swallowing memory.
constexpr std::size_t MAX_FONT_BYTES = 64U * 1024U * 1024U;

// Symbols beyond ASCII the interface may show; baked only when the font has them.
constexpr char32_t EXTRA_CODEPOINTS[] = {
    0x00A9, 0x00B0, 0x00B7, 0x00D7, 0x2013, 0x2014, 0x2022, 0x2026,
    0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2713, 0x266A,
};

// Font files store numbers big-endian: bytes 00 01 00 00 give 0x00010000. Widening to unsigned
// before the shift keeps the top byte out of an int's sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// stb_truetype trusts its input; checking the table directory first turns a damaged or
// foreign file into an error instead of a read past the end.
bool CheckTableDirectory(const std::vector<std::uint8_t>& bytes, std::string& reason) {
    if (bytes.size() < 12) {
        reason = "file too short to be a font";
        return false;
    }
    const std::uint32_t tag = ReadU32(bytes.data());
    if (tag != 0x00010000U && tag != 0x74727565U /*true*/ && tag != 0x4F54544FU /*OTTO*/) {
        reason = "not a TrueType or OpenType font";
        return false;
    }
    const std::size_t tables = (std::size_t{bytes[4]} << 8) | bytes[5];
    // The header takes 12 bytes and a table record 16, so a font with 10 tables needs at least 172
    // bytes before its records may be read.
    if (tables == 0 || 12 + tables * 16 > bytes.size()) {
        reason = "damaged table directory";
        return false;
    }
    for (std::size_t i = 0; i < tables; ++i) {
        const std::uint8_t* record = bytes.data() + 12 + i * 16;
        const std::uint64_t offset = ReadU32(record + 8);
        const std::uint64_t length = ReadU32(record + 12);
        // Both values are 32-bit in the file, and the sum is taken in 64 bits so it cannot wrap:
        // 0xFFFFFFF0 + 0x20 stays above the file size instead of becoming 0x10.
        if (offset + length > bytes.size()) {
            reason = "damaged or truncated font tables";
            return false;
        }
    }
    return true;
}

// Decodes one UTF-8 sequence at `pos` and advances past it; malformed bytes give U+FFFD.
char32_t NextCodepoint(std::string_view text, std::size_t& pos) {
    // Callers must pass pos < text.size(). The lead byte is consumed whatever it is, so a call
    // always moves forward and the callers' loops end.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < extra; ++i) {
        if (pos >= text.size()) return 0xFFFD;
        const auto next = static_cast<unsigned char>(text[pos]);
        // The offending byte is not consumed, so the next call starts on it: C3 41 gives U+FFFD
        // and then 'A'.
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        // A continuation byte adds six bits: E2 82 AC builds up as 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
        ++pos;
    }
    return cp;
}

// Order matters, since AV and VA may kern differently: 'A' then 'V' gives 0x4100000056. The left
// half is widened first, or the shift would exceed its 32 bits.
std::uint64_t PairKey(char32_t left, char32_t right) {
    return (std::uint64_t{left} << 32) | std::uint64_t{right};
}

// One rendered character on its way into the atlas. Sizes and offsets are atlas pixels, with yoff
// counted downwards from the baseline as stb_truetype gives it; distance holds width * height
// bytes, row by row. A blank character has width 0, and its atlas position is never assigned.
struct Baked {
    char32_t codepoint = 0;
    int glyph = 0;
    int width = 0;
    int height = 0;
    int xoff = 0;
    int yoff = 0;
    float advance = 0.0f;
    std::vector<std::uint8_t> distance;
    int atlasX = 0;
    int atlasY = 0;
};

// Gives 1 for values up to 1, keeps exact powers and rounds the rest up: 512 stays 512, 513
// becomes 1024.
int NextPowerOfTwo(int value) {
    int result = 1;
    while (result < value)
        result *= 2;
    return result;
}

}  // namespace

// Needs no step in the loop header because NextCodepoint advances pos itself.
std::vector<char32_t> Codepoints(std::string_view utf8) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < utf8.size();)
        out.push_back(NextCodepoint(utf8, pos));
    return out;
}

std::vector<char32_t> Font::WantedCodepoints() {
    // The initialiser runs once, on the first call, and later calls copy its result. The ordered
    // set drops duplicates and yields ascending code points, which also fixes the order in which
    // LoadMemory bakes and so the place of equally tall glyphs in the atlas.
    static const std::vector<char32_t> wanted = [] {
        std::set<char32_t> set;
        for (char32_t cp = 32; cp <= 126; ++cp)
            set.insert(cp);
        set.insert(std::begin(EXTRA_CODEPOINTS), std::end(EXTRA_CODEPOINTS));
        // The languages' own names in the settings row. Not every letter of the languages:
        // the atlas would double, and the page carries it in its download.
        for (const std::string& code : language::Available()) {
            for (char32_t cp : Codepoints(language::NativeName(code)))
                set.insert(cp);
        }
        // Whatever the translations write; a damaged catalogue is the language's to report.
        for (const EmbeddedCatalogue& embedded : EmbeddedCatalogues()) {
            const Result<Catalogue> catalogue = Catalogue::FromMo(embedded.data, embedded.size);
            if (!catalogue) continue;
            // Control characters are left out because layout skips them, and U+FFFD because it is
            // how NextCodepoint marks malformed bytes.
            for (const auto& [source, translation] : catalogue->Entries()) {
                for (const std::string* text : {&source, &translation}) {
                    for (char32_t cp : Codepoints(*text))
                        if (cp >= 32 && cp != 0xFFFD) set.insert(cp);
                }
            }
        }
        return std::vector<char32_t>(set.begin(), set.end());
    }();
    return wanted;
}

Result<> Font::Load(const std::string& path, FontBakeOptions options) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Fail("font: cannot open '" + path + "'");
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to unsigned. The limit is
    // checked before the buffer is allocated.
    if (size < 0 || static_cast<std::uint64_t>(size) > MAX_FONT_BYTES) {
        return Fail("font: '" + path + "' is not a readable font file");
    }
    file.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and goes on to LoadMemory, which turns it down as too short.
    if (!bytes.empty() &&
        !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return Fail("font: cannot read '" + path + "'");
    }
    return LoadMemory(bytes, path, options);
}

Result<> Font::LoadMemory(const std::vector<std::uint8_t>& bytes, const std::string& name,
                          FontBakeOptions options) {
    // Cleared before the first check, so a failed load leaves the font unloaded even if it held
    // another font before.
    atlas_ = Image();
    glyphs_.clear();
    kerning_.clear();

    std::string reason;
    if (!CheckTableDirectory(bytes, reason)) {
        return Fail("font: '" + name + "': " + reason);
    }
    stbtt_fontinfo info;
    if (stbtt_InitFont(&info, bytes.data(), 0) == 0) {
        return Fail("font: '" + name + "': missing the tables a font needs");
    }
    // Out-of-range options are pulled to the nearest limit rather than refused: a padding of 0
    // becomes 1, which also keeps the division by padding below defined.
    const int pixelHeight = std::clamp(options.pixelHeight, 8, 256);
    const int padding = std::clamp(options.padding, 1, 32);
    const int atlasWidth = std::clamp(options.atlasWidth, 64, 8192);
    // Converts font units to atlas pixels so that ascent to descent spans pixelHeight. If that
    // span is 2048 units, 64 pixels give a scale of 1/32, and an advance of 1024 units becomes 32
    // pixels.
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));

    const std::vector<char32_t> wanted = WantedCodepoints();

    std::vector<Baked> baked;
    for (char32_t cp : wanted) {
        const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        // Index 0 means the font lacks the character; leaving it out lets Find fall back to '?'.
        // The space is kept regardless, or gaps between words could show as question marks.
        if (glyph == 0 && cp != U' ') continue;
        Baked b;
        b.codepoint = cp;
        b.glyph = glyph;
        int advance = 0;
        int bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        b.advance = static_cast<float>(advance) * scale;
        // 128 on the outline and 128/padding per pixel: the field spans the whole padding.
        unsigned char* field = stbtt_GetGlyphSDF(&info, scale, glyph, padding, 128,
                                                 128.0f / static_cast<float>(padding), &b.width,
                                                 &b.height, &b.xoff, &b.yoff);
        // The field belongs to stb_truetype's allocator, so it is copied and then released with
        // the matching call.
        if (field != nullptr) {
            b.distance.assign(field, field + static_cast<std::size_t>(b.width) *
                                                 static_cast<std::size_t>(b.height));
            stbtt_FreeSDF(field, nullptr);
        } else {
            // Characters without an outline, such as the space, have no field. Zero size keeps
            // them out of the packing and the pixel copy, while their advance still moves the pen.
            b.width = 0;
            b.height = 0;
        }
        // A glyph at x = 1 with its right gutter needs width + 2 pixels. Anything wider would not
        // fit even on an empty shelf, so the packing below relies on this check.
        if (b.width > atlasWidth - 2) {
            return Fail("font: '" + name + "': glyphs too large for the atlas");
        }
        baked.push_back(std::move(b));
    }
    if (baked.empty()) {
        return Fail("font: '" + name + "': has none of the needed characters");
    }

    // Shelf packing, tallest first, with a one-pixel gutter so filtering never bleeds.
    std::vector<Baked*> bySize;
    for (Baked& b : baked)
        bySize.push_back(&b);
    // Sorting pointers leaves baked itself in code point order; they stay valid because baked no
    // longer grows. The stable sort keeps equal heights in that order too, so packing is
    // repeatable.
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const Baked* a, const Baked* b) { return a->height > b->height; });
    int x = 1;
    int y = 1;
    int shelf = 0;
    for (Baked* b : bySize) {
        if (b->width == 0) continue;
        // With a 1024-pixel atlas and x at 1000, a glyph 30 wide would end at 1031 with its
        // gutter, so it starts a new shelf. If the old shelf began at y = 1 and was 80 tall, the
        // new one begins at 82.
        if (x + b->width + 1 > atlasWidth) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        b->atlasX = x;
        b->atlasY = y;
        x += b->width + 1;
        shelf = std::max(shelf, b->height);
    }
    // The last shelf has not been added to y yet, so its height and bottom gutter are counted
    // here.
    const int atlasHeight = NextPowerOfTwo(y + shelf + 1);
    atlas_ = Image(atlasWidth, atlasHeight);
    // Colour must be 255 in every pixel, blank ones included: Save drops it and Restore fills it
    // in again as white.
    for (std::size_t i = 0; i < atlas_.pixels.size(); i += 4) {
        atlas_.pixels[i] = atlas_.pixels[i + 1] = atlas_.pixels[i + 2] = 255;
    }
    const float invW = 1.0f / static_cast<float>(atlasWidth);
    const float invH = 1.0f / static_cast<float>(atlasHeight);
    for (const Baked& b : baked) {
        for (int row = 0; row < b.height; ++row) {
            for (int col = 0; col < b.width; ++col) {
                atlas_.At(b.atlasX + col, b.atlasY + row)[3] =
                    b.distance[static_cast<std::size_t>(row * b.width + col)];
            }
        }
        Glyph g;
        g.left = static_cast<float>(b.xoff);
        // Flips the offset to y up: a yoff of -50 puts the top 50 pixels above the baseline, and a
        // height of 60 then puts the bottom 10 below it.
        g.top = static_cast<float>(-b.yoff);
        g.width = static_cast<float>(b.width);
        g.height = static_cast<float>(b.height);
        g.advance = b.advance;
        g.uvTopLeft = {static_cast<float>(b.atlasX) * invW, static_cast<float>(b.atlasY) * invH};
        g.uvBottomRight = {static_cast<float>(b.atlasX + b.width) * invW,
                           static_cast<float>(b.atlasY + b.height) * invH};
        glyphs_.emplace(b.codepoint, g);
    }
    // Every ordered pair is asked, including a character with itself, but just the non-zero
    // results are stored; Kerning reads a missing pair as 0.
    for (const Baked& left : baked) {
        for (const Baked& right : baked) {
            const int kern = stbtt_GetGlyphKernAdvance(&info, left.glyph, right.glyph);
            if (kern != 0) {
                kerning_.emplace(PairKey(left.codepoint, right.codepoint),
                                 static_cast<float>(kern) * scale);
            }
        }
    }
    pixelHeight_ = static_cast<float>(pixelHeight);
    padding_ = static_cast<float>(padding);
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    // The top of 'H' gives the capital height that Layout centres text on. A font without a usable
    // 'H' gets 70% of its ascent as an estimate.
    if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1) != 0 && y1 > 0) {
        capHeight_ = static_cast<float>(y1) * scale;
    } else {
        int ascent = 0;
        int descent = 0;
        int gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        capHeight_ = 0.7f * static_cast<float>(ascent) * scale;
    }
    return {};
}

namespace {

// Restore refuses bytes that begin differently. Change this whenever the layout written by Save
// changes, or older saves would be read with fields in the wrong places.
constexpr char SAVED_MAGIC[8] = {'Q', 'V', 'F', 'O', 'N', 'T', '0', '2'};
// Limits a damaged header cannot exceed: a field of junk must not allocate gigabytes.
constexpr std::uint32_t MAX_SAVED_SIDE = 8192;
// These counts bound the loops and maps in Restore before any entry is read.
constexpr std::uint32_t MAX_SAVED_GLYPHS = 4096;
constexpr std::uint32_t MAX_SAVED_PAIRS = 1U << 20;

// Appends values as their raw bytes in native order with no gaps. Put suits trivially copyable
// types, and its width follows the argument type, hence the casts to std::uint32_t in Save.
class Writer {
public:
    std::vector<std::uint8_t> bytes;
    template <class T>
    void Put(T value) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
};

// Reads back what Writer wrote, in the same order and with the same types. It keeps a reference,
// so the vector must outlive it, as must any pointer handed out by Take.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    template <class T>
    bool Get(T& value) {
        // Comparing against what remains avoids adding to pos_, which could wrap for a huge count;
        // pos_ never passes the end, so the subtraction cannot. A failed read changes neither
        // value nor pos_.
        if (bytes_.size() - pos_ < sizeof(T)) return false;
        // Fields are packed and may be unaligned, so the bytes are copied instead of being read
        // through a cast pointer.
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    bool Take(std::size_t count, const std::uint8_t*& out) {
        if (bytes_.size() - pos_ < count) return false;
        out = bytes_.data() + pos_;
        pos_ += count;
        return true;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

// Restore must read these fields in the same order: 28 bytes of header, one alpha byte per pixel,
// a glyph count with 40 bytes per glyph, then a pair count with 12 bytes per pair.
std::vector<std::uint8_t> Font::Save() const {
    if (!Loaded()) return {};
    Writer w;
    w.bytes.insert(w.bytes.end(), std::begin(SAVED_MAGIC), std::end(SAVED_MAGIC));
    w.Put(pixelHeight_);
    w.Put(capHeight_);
    w.Put(padding_);
    w.Put(static_cast<std::uint32_t>(atlas_.width));
    w.Put(static_cast<std::uint32_t>(atlas_.height));
    // The atlas is white: only its alpha is kept.
    for (std::size_t i = 3; i < atlas_.pixels.size(); i += 4)
        w.bytes.push_back(atlas_.pixels[i]);
    // Sorted, so the same font always saves to the same bytes.
    std::vector<std::pair<char32_t, Glyph>> glyphs(glyphs_.begin(), glyphs_.end());
    std::sort(glyphs.begin(), glyphs.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    w.Put(static_cast<std::uint32_t>(glyphs.size()));
    for (const auto& [codepoint, g] : glyphs) {
        w.Put(static_cast<std::uint32_t>(codepoint));
        for (float f : {g.left, g.top, g.width, g.height, g.advance, g.uvTopLeft.x, g.uvTopLeft.y,
                        g.uvBottomRight.x, g.uvBottomRight.y})
            w.Put(f);
    }
    std::vector<std::pair<std::uint64_t, float>> pairs(kerning_.begin(), kerning_.end());
    std::sort(pairs.begin(), pairs.end());
    w.Put(static_cast<std::uint32_t>(pairs.size()));
    for (const auto& [key, kern] : pairs) {
        w.Put(key);
        w.Put(kern);
    }
    // A member of a local is not moved on return by itself; without std::move the whole atlas
    // would be copied.
    return std::move(w.bytes);
}

Result<> Font::Restore(const std::vector<std::uint8_t>& bytes) {
    atlas_ = Image();
    glyphs_.clear();
    kerning_.clear();
    const auto fail = [](const char* reason) -> Result<> {
        return Fail(std::string("font: saved atlas ") + reason);
    };
    // Everything is read into locals and assigned to the members after the last check, so a
    // failure midway leaves no half-filled font.
    Reader r(bytes);
    const std::uint8_t* magic = nullptr;
    if (!r.Take(sizeof SAVED_MAGIC, magic) || std::memcmp(magic, SAVED_MAGIC, sizeof SAVED_MAGIC)) {
        return fail("is not one this version wrote");
    }
    float pixelHeight = 0.0f;
    float capHeight = 0.0f;
    float padding = 0.0f;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!r.Get(pixelHeight) || !r.Get(capHeight) || !r.Get(padding) || !r.Get(width) ||
        !r.Get(height)) {
        return fail("is cut short");
    }
    // Written as !(x > 0) so that NaN is refused as well. Layout divides by pixelHeight_ and
    // DistancePerWorldUnit by padding_.
    if (!(pixelHeight > 0.0f) || !(padding > 0.0f) || width == 0 || height == 0 ||
        width > MAX_SAVED_SIDE || height > MAX_SAVED_SIDE) {
        return fail("has an impossible size");
    }
    const std::uint8_t* alpha = nullptr;
    // Take proves the alpha bytes are there before the four times larger Image is allocated: 1024
    // by 512 needs 524288 bytes here and 2097152 in memory.
    if (!r.Take(static_cast<std::size_t>(width) * height, alpha)) return fail("is cut short");
    std::uint32_t glyphCount = 0;
    // Zero glyphs is an error because Loaded() would stay false after a restore that reported
    // success.
    if (!r.Get(glyphCount) || glyphCount == 0 || glyphCount > MAX_SAVED_GLYPHS) {
        return fail("has no usable glyph table");
    }
    std::unordered_map<char32_t, Glyph> glyphs;
    for (std::uint32_t i = 0; i < glyphCount; ++i) {
        std::uint32_t codepoint = 0;
        Glyph g;
        if (!r.Get(codepoint) || !r.Get(g.left) || !r.Get(g.top) || !r.Get(g.width) ||
            !r.Get(g.height) || !r.Get(g.advance) || !r.Get(g.uvTopLeft.x) ||
            !r.Get(g.uvTopLeft.y) || !r.Get(g.uvBottomRight.x) || !r.Get(g.uvBottomRight.y)) {
            return fail("is cut short");
        }
        // If a code point occurs twice, the first entry stays.
        glyphs.emplace(static_cast<char32_t>(codepoint), g);
    }
    std::uint32_t pairCount = 0;
    if (!r.Get(pairCount) || pairCount > MAX_SAVED_PAIRS)
        return fail("has a damaged kerning table");
    std::unordered_map<std::uint64_t, float> kerning;
    for (std::uint32_t i = 0; i < pairCount; ++i) {
        std::uint64_t key = 0;
        float kern = 0.0f;
        if (!r.Get(key) || !r.Get(kern)) return fail("is cut short");
        kerning.emplace(key, kern);
    }
    if (!r.AtEnd()) return fail("has bytes after its end");

    atlas_ = Image(static_cast<int>(width), static_cast<int>(height));
    for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
        std::uint8_t* px = atlas_.pixels.data() + i * 4;
        px[0] = px[1] = px[2] = 255;
        px[3] = alpha[i];
    }
    glyphs_ = std::move(glyphs);
    kerning_ = std::move(kerning);
    pixelHeight_ = pixelHeight;
    capHeight_ = capHeight;
    padding_ = padding;
    return {};
}

float Font::DistancePerWorldUnit(float height) const {
    if (!Loaded() || !(height > 0.0f)) return 0.0f;
    // The bake stores 128/padding steps of 1/255 per atlas pixel.
    const float perAtlasPixel = 128.0f / padding_ / 255.0f;
    // With padding 8 and pixelHeight 64, an atlas pixel changes alpha by about 0.063. At a line
    // height of 1 there are 64 such pixels per world unit, giving about 4.0; at height 2 it is
    // half that.
    return perAtlasPixel * pixelHeight_ / height;
}

// Null means that neither the character nor '?' was baked, and callers then skip the character.
// The pointer is into glyphs_, so it must not be kept across a load.
const Font::Glyph* Font::Find(char32_t codepoint) const {
    auto found = glyphs_.find(codepoint);
    if (found == glyphs_.end()) found = glyphs_.find(U'?');
    return found == glyphs_.end() ? nullptr : &found->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
    if (kerning_.empty()) return 0.0f;
    const auto found = kerning_.find(PairKey(left, right));
    return found == kerning_.end() ? 0.0f : found->second;
}

// Measures one line in atlas pixels. Layout aligns by this sum and then walks the line with the
// same skips, kerning and advances, so change both loops together or centred and right-aligned
// text will drift.
float Font::LineAdvance(std::string_view line) const {
    float pen = 0.0f;
    char32_t previous = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const char32_t cp = NextCodepoint(line, pos);
        if (cp < 32) continue;
        const Glyph* glyph = Find(cp);
        if (glyph == nullptr) continue;
        // The pair uses the code points of the text, not the '?' that may stand in for them.
        // Skipped characters leave previous alone, so the letters around a tab still kern.
        if (previous != 0) pen += Kerning(previous, cp);
        pen += glyph->advance;
        previous = cp;
    }
    return pen;
}

void Font::Layout(std::string_view text, float height, TextAlign align, Vec2 anchor,
                  std::vector<GlyphQuad>& out) const {
    if (!Loaded() || text.empty()) return;
    const float k = height / pixelHeight_;
    // For two lines at height 2, with a capital height of 45 and pixelHeight_ 64, the baselines
    // fall at about 0.30 and -1.70 from the anchor. The capitals' middles are then at 1 and -1,
    // even about it.
    const auto lineCount = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);
    // The block's middle sits on the anchor: the first line is raised by half the extra lines.
    float baseline = anchor.y - capHeight_ * k * 0.5f + (lineCount - 1.0f) * 0.5f * height;
    std::size_t lineStart = 0;
    // The <= lets a trailing '\n' produce a last empty line, in step with lineCount: "a\n" counts
    // as two lines and runs the loop twice.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        const float width = LineAdvance(line) * k;
        float pen = anchor.x;
        if (align == TextAlign::CENTER) pen -= width * 0.5f;
        if (align == TextAlign::RIGHT) pen -= width;
        char32_t previous = 0;
        std::size_t pos = 0;
        while (pos < line.size()) {
            const char32_t cp = NextCodepoint(line, pos);
            if (cp < 32) continue;
            const Glyph* glyph = Find(cp);
            if (glyph == nullptr) continue;
            if (previous != 0) pen += Kerning(previous, cp) * k;
            // Blank glyphs add no quad but still advance the pen.
            if (glyph->width > 0.0f) {
                GlyphQuad quad;
                quad.min = {pen + glyph->left * k, baseline + (glyph->top - glyph->height) * k};
                quad.max = {pen + (glyph->left + glyph->width) * k, baseline + glyph->top * k};
                quad.uvTopLeft = glyph->uvTopLeft;
                quad.uvBottomRight = glyph->uvBottomRight;
                out.push_back(quad);
            }
            pen += glyph->advance * k;
            previous = cp;
        }
        baseline -= height;
        lineStart = lineEnd + 1;
    }
}

std::vector<GlyphQuad> Font::Layout(std::string_view text, float height, TextAlign align,
                                    Vec2 anchor) const {
    std::vector<GlyphQuad> out;
    Layout(text, height, align, anchor, out);
    return out;
}

// Takes the widest line in atlas pixels and scales once at the end. It sums advances, so the
// padding and overhang of the glyph quads are not included.
float Font::Width(std::string_view text, float height) const {
    if (!Loaded()) return 0.0f;
    float widest = 0.0f;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        widest = std::max(widest, LineAdvance(text.substr(lineStart, lineEnd - lineStart)));
        lineStart = lineEnd + 1;
    }
    return widest * height / pixelHeight_;
}

TextureId RegisterFontAtlas(TextureRegistry& registry, const Font& font, const std::string& name) {
    if (!font.Loaded()) return 0;
    TextureOptions options;
    // Marks the alpha as distance rather than coverage; both registering functions must set it
    // alike.
    options.distanceField = true;
    return registry.Register(name, font.Atlas(), options);
}

TextureId MoveFontAtlas(TextureRegistry& registry, Font& font, const std::string& name) {
    if (!font.Loaded()) return 0;
    TextureOptions options;
    options.distanceField = true;
    // The exchange leaves an empty image behind while glyphs_ stays filled, so Loaded() remains
    // true and layout carries on.
    return registry.Register(name, std::exchange(font.atlas_, Image()), options);
}

}  // namespace qv
