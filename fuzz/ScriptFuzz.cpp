// Any bytes as a headless script: the parser must answer with commands or one error,
// never crash, hang or run out of memory.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    // The game's colour table has seven entries; a smaller one reaches the colour bounds too.
    const int colours = size > 0 ? 1 + data[0] % 7 : 7;
    const auto parsed = qv::ParseScript(in, colours);
    if (!parsed) {
        const std::string text = parsed.Error().Text();
        // The message quotes a bounded slice of the input, whatever its length.
        if (text.size() > 400) __builtin_trap();
        for (const char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) __builtin_trap();
        }
    }
    return 0;
}
