/*
 * Keeps integer and string settings in the browser's localStorage, with a copy in memory that
 * answers reads. Open fills that copy once from the items under the prefix and moves aside those
 * it cannot decode. A change goes to the copy first, then its key is queued, and Flush writes the
 * queued keys out as escaped, tagged text. A key the browser refuses stays queued for the next
 * save. When localStorage is unavailable the same calls work on the copy alone.
 */
#include "platform/storage/LocalStorageStore.h"

#include <charconv>
#include <climits>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/engine/QuoteInput.h"

namespace qv {

namespace {

// DecodeValue cuts exactly two characters off the front, so both tags must keep that length. They
// keep the kinds apart: the integer 5 is stored as "i:5", the string "5" as "s:5".
constexpr const char* INT_TAG = "i:";
constexpr const char* STRING_TAG = "s:";
constexpr const char* IN_MEMORY = "; keeping settings in memory for this run";

// Length of the well-formed UTF-8 sequence of two to four bytes at text[i], or 0 (an
// overlong form, a surrogate, beyond U+10FFFF, cut short, or a single byte).
std::size_t Utf8Sequence(const std::string& text, std::size_t i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned lead = byte(i);
    std::size_t length = 0;
    // The second byte's usual range; the leads E0, ED, F0 and F4 narrow it below. For example, ED
    // A0 80 would encode the surrogate U+D800 and fails because A0 is above 9F.
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    // Only the second byte has a narrowed range; the rest are plain continuation bytes.
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string TimeTag() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// Shows the first three items and counts the rest: five give "a, b, c and 2 more". Callers pass
// items already quoted.
std::string QuotedList(const std::vector<std::string>& items) {
    constexpr std::size_t SHOWN = 3;
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i == SHOWN) return list + " and " + std::to_string(items.size() - SHOWN) + " more";
        list += (i == 0 ? "" : ", ") + items[i];
    }
    return list;
}

}  // namespace

// Turns any bytes into well-formed UTF-8: printable ASCII and valid sequences stay, while '%',
// control bytes and stray bytes become %XX. So "50%" becomes "50%25" and a lone FF byte becomes
// "%FF". Escaping '%' itself lets UnescapeText tell an escape from a literal percent sign.
std::string LocalStorageStore::EscapeText(const std::string& bytes) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte < 0x7F && byte != '%') {
            text += bytes[i++];
            continue;
        }
        if (const std::size_t length = byte >= 0x80 ? Utf8Sequence(bytes, i) : 0) {
            text.append(bytes, i, length);
            i += length;
            continue;
        }
        text += '%';
        text += HEX[byte >> 4];
        text += HEX[byte & 0xF];
        ++i;
    }
    return text;
}

// On false, bytes may hold the part decoded so far, so callers must use it only on true.
bool LocalStorageStore::UnescapeText(const std::string& text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '%') {
            // Both hex digits must exist: in "a%4" the '%' is at 1, and 1 + 2 reaches the size 3.
            if (i + 2 >= text.size()) return false;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return false;
            bytes += static_cast<char>(high * 16 + low);
            i += 3;
        } else if (byte < 0x80) {
            // A zero byte cannot come from the page; anything else typed by hand is kept.
            if (byte == 0) return false;
            bytes += text[i++];
        } else if (const std::size_t length = Utf8Sequence(text, i)) {
            bytes.append(text, i, length);
            i += length;
        } else {
            return false;
        }
    }
    return true;
}

std::string LocalStorageStore::EncodeInt(int value) {
    return INT_TAG + std::to_string(value);
}

std::string LocalStorageStore::EncodeString(const std::string& value) {
    return STRING_TAG + EscapeText(value);
}

// Assigns value only on success. A string's body may be empty, so "s:" reads as the empty string,
// while "i:" is rejected.
bool LocalStorageStore::DecodeValue(const std::string& text, Value& value) {
    const std::string tag = text.substr(0, 2);
    const std::string body = text.size() > 2 ? text.substr(2) : "";
    if (tag == INT_TAG) {
        // Exactly what EncodeInt writes: no sign but '-', no spaces, no fraction, in range.
        int number = 0;
        const char* end = body.data() + body.size();
        const auto [ptr, ec] = std::from_chars(body.data(), end, number);
        // from_chars stops at the first character that does not fit, so "12x" yields 12; comparing
        // ptr with end rejects it.
        if (body.empty() || ec != std::errc() || ptr != end) return false;
        value = number;
        return true;
    }
    if (tag == STRING_TAG) {
        std::string bytes;
        if (!UnescapeText(body, bytes)) return false;
        value = std::move(bytes);
        return true;
    }
    return false;
}

std::unique_ptr<LocalStorageStore> LocalStorageStore::Open(std::shared_ptr<WebStorageArea> area,
                                                           Log& log, const std::string& prefix) {
    std::unique_ptr<LocalStorageStore> store(new LocalStorageStore(std::move(area), log, prefix));
    if (!store->area_.Available()) {
        log.Error(std::string("storage: the browser does not let the page use localStorage") +
                  IN_MEMORY);
        return store;
    }
    store->persistent_ = true;
    store->Load();
    return store;
}

void LocalStorageStore::Load() {
    // The aside name must not start with the prefix, or the next start would read it again.
    std::string base = prefix_;
    if (!base.empty() && base.back() == '.') base.pop_back();
    const std::string asidePrefix = base + "-damaged-" + TimeTag();
    std::vector<std::string> moved;
    std::vector<std::string> stuck;
    for (const auto& [itemKey, text] : area_.Items(prefix_)) {
        std::string key;
        Value value;
        if (UnescapeText(itemKey.substr(prefix_.size()), key) && DecodeValue(text, value)) {
            if (const int* number = std::get_if<int>(&value)) {
                // Goes straight to the cache; this class's own SetInt would queue and write back
                // each item just read.
                cache_.SetInt(key, *number);
            } else {
                cache_.SetString(key, std::get<std::string>(value));
            }
            continue;
        }
        const std::string rest = itemKey.substr(prefix_.size());
        // With the prefix "app.", a damaged "app.volume" goes to "app-damaged-<stamp>.volume". If
        // that name is taken, the loop below tries "app-damaged-<stamp>-2.volume", then -3 and so
        // on, so an earlier aside copy is not overwritten.
        std::string aside = asidePrefix + "." + rest;
        // Items looks names up by prefix and may return longer ones too, so only an exact match
        // counts as taken.
        const auto taken = [&](const std::string& name) {
            for (const auto& [other, unused] : area_.Items(name)) {
                if (other == name) return true;
            }
            return false;
        };
        for (int n = 2; taken(aside); ++n)
            aside = asidePrefix + "-" + std::to_string(n) + "." + rest;
        // The copy is made before the original is removed, so a refused copy loses nothing.
        if (area_.SetItem(aside, text)) {
            area_.RemoveItem(itemKey);
            moved.push_back(QuoteInput(itemKey) + " to " + QuoteInput(aside));
        } else {
            // Left where it is: unread this run, and tried again at the next start.
            stuck.push_back(QuoteInput(itemKey));
        }
    }
    if (!moved.empty()) {
        log_.Error("storage: " + std::to_string(moved.size()) +
                   " unreadable value(s) in localStorage kept aside, reading as unset: moved " +
                   QuotedList(moved));
    }
    if (!stuck.empty()) {
        log_.Error("storage: " + std::to_string(stuck.size()) +
                   " unreadable value(s) in localStorage could not be moved aside and are "
                   "ignored this run: " +
                   QuotedList(stuck));
    }
}

bool LocalStorageStore::HasKey(const std::string& key) const {
    return cache_.HasKey(key);
}

int LocalStorageStore::GetInt(const std::string& key, int fallback) const {
    return cache_.GetInt(key, fallback);
}

void LocalStorageStore::SetInt(const std::string& key, int value) {
    cache_.SetInt(key, value);
    Changed(key);
}

std::string LocalStorageStore::GetString(const std::string& key,
                                         const std::string& fallback) const {
    return cache_.GetString(key, fallback);
}

void LocalStorageStore::SetString(const std::string& key, const std::string& value) {
    cache_.SetString(key, value);
    Changed(key);
}

void LocalStorageStore::DeleteKey(const std::string& key) {
    cache_.DeleteKey(key);
    Changed(key);
}

// Updates the cache for the whole group before a single Flush, so refused keys share one error
// line. A change without a value removes its key.
void LocalStorageStore::Write(const Changes& changes) {
    for (const auto& [key, value] : changes) {
        cache_.Put(key, value);
        if (persistent_) pending_.insert(key);
    }
    Flush();
}

void LocalStorageStore::Changed(const std::string& key) {
    // Nothing is queued in memory-only mode: Flush returns there before draining the queue, which
    // would only grow.
    if (persistent_) pending_.insert(key);
    Flush();
}

bool LocalStorageStore::Flush() {
    // Open has already logged the reason, so saves fail here without another error line.
    if (!persistent_) {
        lastWriteFailed_ = true;
        return false;
    }
    std::vector<std::string> failed;
    for (auto it = pending_.begin(); it != pending_.end();) {
        const std::string item = prefix_ + EscapeText(*it);
        // The queue holds keys, not values. Looking the value up now means a key changed again
        // after a refused save is written with its latest value; a null result means it was
        // deleted.
        const Value* value = cache_.Find(*it);
        bool saved = true;
        if (value == nullptr) {
            area_.RemoveItem(item);
        } else if (const int* number = std::get_if<int>(value)) {
            saved = area_.SetItem(item, EncodeInt(*number));
        } else {
            saved = area_.SetItem(item, EncodeString(std::get<std::string>(*value)));
        }
        // A removal counts as saved, since saved starts out true. A refused key is stepped over
        // and left queued, so the keys after it still get their turn.
        if (saved) {
            it = pending_.erase(it);
        } else {
            failed.push_back(QuoteInput(*it));
            ++it;
        }
    }
    lastWriteFailed_ = !failed.empty();
    if (lastWriteFailed_) {
        log_.Error("storage: localStorage refused " + QuotedList(failed) +
                   " (full or blocked); keeping the change for this run and retrying on the "
                   "next save");
    }
    return !lastWriteFailed_;
}

}  // namespace qv
