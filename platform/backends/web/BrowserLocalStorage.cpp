#include "platform/backends/web/BrowserLocalStorage.h"

#include <emscripten.h>

#include <cstdlib>

namespace qv {

namespace {

// Reading window.localStorage itself throws when the browser blocks it.
// clang-format off
EM_JS(int, qv_storage_available, (), {
    try {
        return typeof localStorage !== 'undefined' && localStorage !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// Every matching key and value, as one malloc'd UTF-8 block of zero-terminated texts
// (key, value, key, value, ..., then an empty text). Keys never hold a zero (the store
// escapes it); a key typed in with one is not ours and is left alone, and a zero in a
// value is handed over as its escape "%00".
// clang-format off
EM_JS(char*, qv_storage_items, (const char* prefixText), {
    var prefix = UTF8ToString(prefixText);
    var zero = String.fromCharCode(0);
    var parts = [];
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var key = localStorage.key(i);
            if (key === null || key.indexOf(prefix) !== 0 || key.indexOf(zero) >= 0) continue;
            var value = localStorage.getItem(key);
            if (value === null) continue;
            parts.push(key, value.split(zero).join('%00'));
        }
    } catch (e) {
    }
    var size = 1;
    for (var j = 0; j < parts.length; ++j) size += lengthBytesUTF8(parts[j]) + 1;
    var block = _malloc(size);
    var at = block;
    for (var k = 0; k < parts.length; ++k) {
        stringToUTF8(parts[k], at, size - (at - block));
        at += lengthBytesUTF8(parts[k]) + 1;
    }
    HEAPU8[at] = 0;
    return block;
});
// clang-format on

// clang-format off
EM_JS(int, qv_storage_set, (const char* key, const char* value), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

// clang-format off
EM_JS(void, qv_storage_remove, (const char* key), {
    try {
        localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});
// clang-format on

// clang-format off
EM_JS(int, qv_storage_owned, (), {
    if (typeof window === 'undefined' || !window.quorvelTab) return 1;
    return window.quorvelTab.owner === false ? 0 : 1;
});
// clang-format on

}  // namespace

bool BrowserLocalStorage::PageOwnsStorage() {
    return qv_storage_owned() != 0;
}

bool BrowserLocalStorage::Available() const {
    return qv_storage_available() != 0;
}

std::vector<std::pair<std::string, std::string>> BrowserLocalStorage::Items(
    const std::string& prefix) const {
    std::vector<std::pair<std::string, std::string>> items;
    char* block = qv_storage_items(prefix.c_str());
    for (const char* at = block; *at != '\0';) {
        std::string key = at;
        at += key.size() + 1;
        std::string value = at;
        at += value.size() + 1;
        items.emplace_back(std::move(key), std::move(value));
    }
    std::free(block);
    return items;
}

bool BrowserLocalStorage::SetItem(const std::string& key, const std::string& value) {
    return qv_storage_set(key.c_str(), value.c_str()) != 0;
}

void BrowserLocalStorage::RemoveItem(const std::string& key) {
    qv_storage_remove(key.c_str());
}

}  // namespace qv
