#include "platform/backends/web/BrowserUrlOpener.h"

#include <emscripten.h>

namespace qv {

namespace {

// With "noopener" window.open returns null even when it worked, so only a throw counts.
// clang-format off
EM_JS(int, qv_open_url, (const char* url), {
    try {
        window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

}  // namespace

bool BrowserUrlOpener::Launch(const std::string& url, std::string& error) {
    if (qv_open_url(url.c_str()) != 0) return true;
    error = "the browser did not open a new page";
    return false;
}

}  // namespace qv
