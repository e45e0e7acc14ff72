#pragma once
// A stand-in for a page's localStorage: a map of texts that, like the browser, can be
// blocked or full, and that fails the test when handed text a page could not store.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/storage/LocalStorageStore.h"
#include "platform/storage/WebStorageArea.h"

namespace qv::test {

class FakeStorageArea : public WebStorageArea {
public:
    std::map<std::string, std::string> items;
    bool available = true;
    /// SetItem refuses every write while true (quota reached).
    bool full = false;

    bool Available() const override { return available; }
    std::vector<std::pair<std::string, std::string>> Items(
        const std::string& prefix) const override {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& item : items) {
            if (item.first.rfind(prefix, 0) == 0) found.push_back(item);
        }
        return found;
    }
    bool SetItem(const std::string& key, const std::string& value) override {
        ExpectStorable(key);
        ExpectStorable(value);
        if (full) return false;
        items[key] = value;
        return true;
    }
    void RemoveItem(const std::string& key) override { items.erase(key); }

private:
    // A page's strings cross as zero-terminated UTF-8: anything else would be cut or mangled.
    static void ExpectStorable(const std::string& text) {
        EXPECT_EQ(text.find('\0'), std::string::npos) << "a zero byte reached the page";
        EXPECT_TRUE(WellFormedUtf8(text)) << "text the page would mangle: " << text;
    }
    static bool WellFormedUtf8(const std::string& text) {
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const std::size_t length = lead < 0x80       ? 1
                                       : lead >> 5 == 6  ? 2
                                       : lead >> 4 == 14 ? 3
                                       : lead >> 3 == 30 ? 4
                                                         : 0;
            if (length == 0 || i + length > text.size()) return false;
            char32_t point = length == 1 ? lead : lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                if (next >> 6 != 2) return false;
                point = point << 6 | (next & 0x3F);
            }
            const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
                return false;
            i += length;
        }
        return true;
    }
};

}  // namespace qv::test
