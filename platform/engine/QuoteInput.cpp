#include "platform/engine/QuoteInput.h"

#include <cstddef>

namespace qv {

std::string QuoteInput(const std::string& text) {
    constexpr std::size_t SHOWN = 40;
    static const char HEX[] = "0123456789abcdef";
    std::string quoted = "'";
    for (std::size_t i = 0; i < text.size() && i < SHOWN; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Escape sequences and stray bytes must not reach the terminal as they are.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            quoted += static_cast<char>(byte);
        } else {
            quoted += "\\x";
            quoted += HEX[byte >> 4];
            quoted += HEX[byte & 0xf];
        }
    }
    if (text.size() > SHOWN) quoted += "...";
    return quoted + "'";
}

}  // namespace qv
