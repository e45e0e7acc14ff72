// Any stored no-ads timestamp: read in either form or refused; what is read
// writes back in the fixed form and reads again to the same moment.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/LocalTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const int offset : {0, 60, -300, 840}) {
        for (const auto& read :
             {qv::ParseIso8601(text, offset), qv::ParseEnUsDateTime(text, offset)}) {
            if (!read) continue;
            const auto again = qv::ParseIso8601(qv::FormatIso8601(*read));
            if (!again || again->utcSeconds != read->utcSeconds ||
                again->offsetMinutes != read->offsetMinutes) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
