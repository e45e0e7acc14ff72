#pragma once
// The page's share of a picture with its message.
// [X] the PNG and the message to the system's share sheet (Web Share API), where the
//     browser can share files
// [X] elsewhere: the PNG downloaded under its safe file name and the message copied to the
//     clipboard
// [X] a toast says which; each share is also noted in the records the runner's state shows
// [ ] no answer is read: a share sheet the player closes counts as shared
// Browsers allow both only shortly after a press, which the Share button is.
#include <string>

#include "platform/services/FolderImageShare.h"
#include "platform/services/ImageShare.h"

namespace qv {

class Engine;

class BrowserImageShare : public ImageShare {
public:
    /// `records` keeps the note of every share (a FolderImageShare without a folder).
    BrowserImageShare(Engine& engine, FolderImageShare& records)
        : engine_(engine), records_(records) {}
    void ShareImage(const Image& image, const std::string& fileName, const std::string& message,
                    const std::string& subject) override;

private:
    Engine& engine_;
    FolderImageShare& records_;
};

}  // namespace qv
