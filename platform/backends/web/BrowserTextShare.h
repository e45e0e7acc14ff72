#pragma once
// The page's share: the browser's share sheet where it has one (phones), else the
// clipboard and a toast, as on the desktop.
// [X] navigator.share with the title and the text when the browser offers it
// [X] otherwise navigator.clipboard, then a toast "Copied to the clipboard"
// [ ] the subject has nowhere to go: the browser's sheet takes a title and a text
// [ ] whether the person finished sharing is not followed
#include "platform/services/TextShare.h"

namespace qv {

class Engine;

class BrowserTextShare : public TextShare {
public:
    /// The engine must outlive the share.
    explicit BrowserTextShare(Engine& engine) : engine_(engine) {}
    void Share(const SharedText& share) override;

private:
    Engine& engine_;
};

}  // namespace qv
