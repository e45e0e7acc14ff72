/*
 * Replaces the clipboard's contents with the share's text alone, then logs title and subject and
 * confirms with a toast, all within one call.
 */
#include "platform/backends/glfw/ClipboardTextShare.h"

#include "platform/backends/glfw/GlfwWindow.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Toast.h"

namespace qv {

void ClipboardTextShare::Share(const SharedText& share) {
    window_.SetClipboardText(share.text);
    engine_.log.Debug("shared '" + share.title + "' (" + share.subject + ") to the clipboard");
    ShowToast(engine_, "Copied to the clipboard");
}

}  // namespace qv
