#pragma once
// The desktop's stand-in for the phone's share sheet.
// [X] the text goes to the clipboard, and a toast says so
// [X] the share is written to the debug log with its title and subject
// [ ] no share targets: title and subject have nowhere to go on a desktop
#include "platform/services/TextShare.h"

namespace qv {

class Engine;
class GlfwWindow;

class ClipboardTextShare : public TextShare {
public:
    /// Both must outlive the share.
    ClipboardTextShare(GlfwWindow& window, Engine& engine) : window_(window), engine_(engine) {}
    void Share(const SharedText& share) override;

private:
    GlfwWindow& window_;
    Engine& engine_;
};

}  // namespace qv
