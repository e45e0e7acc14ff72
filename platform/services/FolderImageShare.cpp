#include "platform/services/FolderImageShare.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/render/PngWriter.h"

namespace qv {

namespace {

constexpr std::size_t MAX_NAME_BYTES = 120;
constexpr const char* PNG = ".png";

bool EndsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == PNG;
}

// Written beside the target and renamed over it: a rename replaces a link in the folder
// instead of writing through it, and a failed write leaves the earlier share whole.
bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write '" + path + "' (" + std::strerror(written ? errno : writeErrno) + ")";
        return false;
    }
    return true;
}

bool Replace(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = "cannot move '" + from + "' to '" + to + "' (" + std::strerror(errno) + ")";
    ::unlink(from.c_str());
    return false;
}

}  // namespace

std::string ShareFolder(const std::string& dataDir) {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures != nullptr && pictures[0] == '/') {
        std::string folder = pictures;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder + "/Quorvel";
    }
    return dataDir.empty() ? "" : dataDir + "/shared";
}

std::string SafeShareFileName(const std::string& name) {
    const std::size_t slash = name.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    std::string safe;
    for (const char c : last) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.';
        safe += byte < 128 && plain ? c : '_';
    }
    const std::size_t firstKept = safe.find_first_not_of('.');
    safe = firstKept == std::string::npos ? "" : safe.substr(firstKept);
    if (EndsWithPng(safe)) safe.resize(safe.size() - 4);
    if (safe.empty()) return "screenshot.png";
    if (safe.size() > MAX_NAME_BYTES - 4) safe.resize(MAX_NAME_BYTES - 4);
    return safe + PNG;
}

void FolderImageShare::ShareImage(const Image& image, const std::string& fileName,
                                  const std::string& message, const std::string& /*subject*/) {
    const std::string file = SafeShareFileName(fileName);
    if (!folder_.empty()) {
        if (!WriteFiles(image, file, message)) return;
        log_.Debug("share: wrote " + folder_ + "/" + file);
    } else {
        log_.Debug("share: no share folder, so " + file + " is only noted");
    }
    shares_.push_back({file, message});
    if (copyToClipboard) copyToClipboard(message);
    if (showToast && !folder_.empty()) showToast("Saved to " + folder_);
}

bool FolderImageShare::WriteFiles(const Image& image, const std::string& file,
                                  const std::string& message) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        log_.Error("share: cannot create the share folder " + folder_ + " (" + ec.message() +
                   "); nothing was shared");
        return false;
    }
    const std::string stem = file.substr(0, file.size() - 4);
    const std::string picture = folder_ + "/" + file;
    const std::string note = folder_ + "/" + stem + ".txt";
    // Temporary names start with a dot, which no safe share name does.
    const std::string pid = std::to_string(::getpid());
    const std::string pictureTemp = folder_ + "/." + file + "." + pid + ".tmp";
    const std::string noteTemp = folder_ + "/." + stem + ".txt." + pid + ".tmp";
    std::string error;
    const Result<> png = WritePng(image, pictureTemp);
    bool ok = png.Ok();
    if (!ok) error = png.Error().reason;
    if (ok) ok = WriteText(noteTemp, message + "\n", error);
    if (ok) ok = Replace(pictureTemp, picture, error) && Replace(noteTemp, note, error);
    if (!ok) {
        ::unlink(pictureTemp.c_str());
        ::unlink(noteTemp.c_str());
        log_.Error("share: " + error + "; nothing was shared");
    }
    return ok;
}

}  // namespace qv
