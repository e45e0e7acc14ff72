#include "platform/services/FolderImageShare.h"

#include "platform/engine/Language.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/QuoteInput.h"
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

// Temporary files of ours left by a run that was killed are this old before they go.
constexpr std::time_t STALE_SECONDS = 60;
constexpr const char* TEMP_END = ".tmp";

// Written beside the target and renamed over it: a rename replaces a link in the folder
// instead of writing through it, and a failed write leaves the earlier share whole. The
// temporary file is made new: something already at its name (a planted link, a FIFO, a
// file) fails the open instead of being written through or blocking it.
bool WriteNewFile(const std::string& path, const unsigned char* data, std::size_t size,
                  std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
        return false;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write '" + path + "' (" + std::strerror(n < 0 ? errno : ENOSPC) + ")";
            ::close(fd);
            ::unlink(path.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        error = "cannot write '" + path + "' (" + std::strerror(errno) + ")";
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    return WriteNewFile(path, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                        error);
}

// ".<share name>.<png|txt>.<pid>.tmp": the shape of our temporary names.
bool IsOurTemporaryName(const std::string& name) {
    const std::size_t end = std::strlen(TEMP_END);
    if (name.size() <= end + 1 || name[0] != '.' ||
        name.compare(name.size() - end, end, TEMP_END) != 0) {
        return false;
    }
    const std::string body = name.substr(0, name.size() - end);
    const std::size_t dot = body.rfind('.');
    if (dot == std::string::npos || dot + 1 == body.size()) return false;
    for (std::size_t i = dot + 1; i < body.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(body[i])) == 0) return false;
    }
    const std::string kind = body.substr(0, dot);
    return kind.size() > 4 && (kind.compare(kind.size() - 4, 4, ".png") == 0 ||
                               kind.compare(kind.size() - 4, 4, ".txt") == 0);
}

// Removes temporary files of ours older than a minute (a killed run's), whatever they
// are; a link goes, never what it points to.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!IsOurTemporaryName(name)) continue;
        struct stat info {};
        if (::lstat((folder + "/" + name).c_str(), &info) == 0 &&
            now - info.st_mtime > STALE_SECONDS) {
            stale.push_back(folder + "/" + name);
        }
    }
    ::closedir(dir);
    for (const std::string& path : stale)
        ::unlink(path.c_str());
}

bool Replace(const std::string& from, const std::string& to, std::string& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = "cannot move '" + from + "' to '" + to + "' (" + std::strerror(errno) + ")";
    ::unlink(from.c_str());
    return false;
}

}  // namespace

std::string ShareFolder(const std::string& dataDir) {
    if (std::string folder = FolderFromEnvironment("XDG_PICTURES_DIR"); !folder.empty()) {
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
    if (showToast && !folder_.empty()) showToast(TrFormat("Saved to {0}", {folder_}));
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
    RemoveStaleTemporaries(folder_);
    std::string error;
    const Result<std::vector<unsigned char>> png = EncodePng(image);
    bool ok = png.Ok();
    if (!ok) error = png.Error().reason;
    // Only what this call made is removed on a failure: something found at a temporary
    // name is not ours.
    const bool pictureMade = ok && WriteNewFile(pictureTemp, png->data(), png->size(), error);
    const bool noteMade = pictureMade && WriteText(noteTemp, message + "\n", error);
    ok = noteMade && Replace(pictureTemp, picture, error) && Replace(noteTemp, note, error);
    if (!ok) {
        if (pictureMade) ::unlink(pictureTemp.c_str());
        if (noteMade) ::unlink(noteTemp.c_str());
        log_.Error("share: " + error + "; nothing was shared");
    }
    return ok;
}

}  // namespace qv
