#include "platform/backends/web/BrowserTextShare.h"

#include <emscripten.h>

#include "platform/engine/Engine.h"
#include "platform/ui/Toast.h"

namespace qv {

namespace {

// 1: the share sheet opened; 2: the text went to the clipboard; 0: neither is offered.
// Both run only inside the press that asked for them, which browsers require.
// clang-format off
EM_JS(int, qv_share_text, (const char* title, const char* text), {
    var data = { title: UTF8ToString(title), text: UTF8ToString(text) };
    try {
        if (navigator.share && (!navigator.canShare || navigator.canShare(data))) {
            navigator.share(data).catch(function () {});
            return 1;
        }
        if (navigator.clipboard && navigator.clipboard.writeText) {
            navigator.clipboard.writeText(data.text).catch(function () {});
            return 2;
        }
    } catch (e) {
    }
    return 0;
});
// clang-format on

}  // namespace

void BrowserTextShare::Share(const SharedText& share) {
    const int how = qv_share_text(share.title.c_str(), share.text.c_str());
    if (how == 0) {
        engine_.log.Error("share: this browser offers neither a share sheet nor the clipboard");
        return;
    }
    engine_.log.Debug("shared '" + share.title + "' (" + share.subject + ") " +
                      (how == 1 ? "through the browser's share sheet" : "to the clipboard"));
    if (how == 2) ShowToast(engine_, "Copied to the clipboard");
}

}  // namespace qv
