#pragma once
// The desktop's stand-in for the share sheet.
//   [X] writes the picture as PNG under a safe form of the file name into the share folder,
//       and the message beside it (same name, .txt)
//   [X] copies the message to the clipboard and shows a toast naming the folder, through
//       the hooks the backend sets
//   [X] keeps a record of every share, for the runner's state and the tests
//   [ ] no system share sheet: the subject is not used
// With no folder (a headless run without a data folder) it only keeps the records.
#include <functional>
#include <string>
#include <vector>

#include "platform/services/ImageShare.h"

namespace qv {

class Log;

/// The share folder: $XDG_PICTURES_DIR/Quorvel when that is set to an absolute path, else
/// the data folder's shared/; "" when neither is known.
std::string ShareFolder(const std::string& dataDir);

/// The last path component of `name`, with every character outside letters, digits, '-', '_'
/// and '.' turned into '_', without leading dots, at most 120 bytes, ending in ".png";
/// "screenshot.png" when nothing is left. Such a name cannot leave its folder, and names of
/// pictures and of their message files never meet.
std::string SafeShareFileName(const std::string& name);

class FolderImageShare : public ImageShare {
public:
    struct Record {
        /// The safe file name the picture went under.
        std::string file;
        std::string message;
    };

    FolderImageShare(std::string folder, Log& log) : folder_(std::move(folder)), log_(log) {}

    /// Writes the files (replacing only an earlier share of the same name), then the clipboard
    /// and the toast. A failure is one error line; nothing else is touched.
    void ShareImage(const Image& image, const std::string& fileName, const std::string& message,
                    const std::string& subject) override;

    /// Shares that went through, oldest first.
    const std::vector<Record>& Shares() const { return shares_; }
    const std::string& Folder() const { return folder_; }

    std::function<void(const std::string& text)> copyToClipboard;
    std::function<void(const std::string& text)> showToast;

private:
    bool WriteFiles(const Image& image, const std::string& file, const std::string& message);

    std::string folder_;
    Log& log_;
    std::vector<Record> shares_;
};

}  // namespace qv
