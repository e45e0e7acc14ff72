/*
 * Shares a picture from the page. ShareImage encodes it as a PNG in the memory file system, reads
 * the bytes back and passes them to qv_share_image, which tries the share sheet first and a
 * download second. The returned code steers the rest: 0 logs an error and shows a toast, while the
 * other codes note the share in the records, log it and tell the player which way it went.
 */
#include "platform/backends/web/BrowserImageShare.h"

#include <emscripten.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/Toast.h"

namespace qv {

namespace {

// Where the picture is encoded before the page takes its bytes (the program's memory
// file system, never the player's disk).
constexpr const char* ENCODE_PATH = "/tmp/qv-share.png";

// 1: handed to the share sheet; 2: downloaded and the message copied; 3: downloaded, no
// clipboard; 0: none of these could start.
// clang-format off
EM_JS(int, qv_share_image, (const unsigned char* bytes, int size, const char* name,
                            const char* message, const char* subject), {
    var fileName = UTF8ToString(name);
    var text = UTF8ToString(message);
    var title = UTF8ToString(subject) || document.title;
    var blob = new Blob([HEAPU8.slice(bytes, bytes + size)], { type: 'image/png' });
    try {
        // A browser without a File constructor throws here, and the catch lets the code go on to
        // the download.
        var file = new File([blob], fileName, { type: 'image/png' });
        var data = { files: [file], text: text, title: title };
        if (navigator.share && navigator.canShare && navigator.canShare(data)) {
            // The promise settles after this function has returned, so 1 means only that the sheet
            // was asked for; a later rejection is swallowed.
            navigator.share(data).catch(function () {});
            return 1;
        }
    } catch (e) {
    }
    try {
        var url = URL.createObjectURL(blob);
        var link = document.createElement('a');
        link.href = url;
        link.download = fileName;
        link.style.display = 'none';
        document.body.appendChild(link);
        link.click();
        link.remove();
        // The download may still be reading the blob after the click, so its URL is released a
        // minute later instead of at once.
        setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    } catch (e) {
        return 0;
    }
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(text).catch(function () {});
        return 2;
    }
    return 3;
});
// clang-format on

}  // namespace

void BrowserImageShare::ShareImage(const Image& image, const std::string& fileName,
                                   const std::string& message, const std::string& subject) {
    // The same cleaned name goes to the browser, the records and the log.
    const std::string file = SafeShareFileName(fileName);
    if (const Result<> written = WritePng(image, ENCODE_PATH); !written) {
        engine_.log.Error("share: cannot encode the picture (" + written.Error().reason +
                          "); nothing was shared");
        return;
    }
    std::vector<unsigned char> png;
    {
        // The inner scope closes the stream before the file is removed.
        std::ifstream in(ENCODE_PATH, std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(ENCODE_PATH);
    const int how = qv_share_image(png.data(), static_cast<int>(png.size()), file.c_str(),
                                   message.c_str(), subject.c_str());
    if (how == 0) {
        engine_.log.Error("share: this browser can neither share nor download the picture");
        ShowToast(engine_, "Sharing is not available here");
        return;
    }
    records_.ShareImage(image, file, message, subject);
    // Indexed by the returned code; entry 0 only fills the place, as that case has already
    // returned.
    static constexpr const char* TOLD[] = {"", "shared through the browser's share sheet",
                                           "downloaded, message copied",
                                           "downloaded, no clipboard for the message"};
    engine_.log.Debug("share: " + file + " (" + std::to_string(png.size()) + " bytes) " +
                      TOLD[how]);
    if (how == 1) ShowToast(engine_, "Picture sent to the share sheet");
    if (how == 2) ShowToast(engine_, "Picture downloaded, message copied");
    if (how == 3) ShowToast(engine_, "Picture downloaded");
}

}  // namespace qv
