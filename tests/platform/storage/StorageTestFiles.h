#pragma once
// Temporary folders and whole-file reads and writes for the storage tests.
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qv::test {

/// A fresh folder under /tmp, removed with everything in it when destroyed.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/qv-storage-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~TempDir() {
        // Permission tests may leave a locked folder behind.
        ::nftw(
            path_.c_str(),
            [](const char* entry, const struct stat* info, int, struct FTW*) {
                if (S_ISDIR(info->st_mode)) ::chmod(entry, 0700);
                return std::remove(entry);
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    /// The folder; "" when it could not be created.
    const std::string& Path() const { return path_; }
    /// A path inside the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// The whole file as bytes; "" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Names in folder that start with prefix, excluding "." and "..".
inline std::vector<std::string> ListFolder(const std::string& folder,
                                           const std::string& prefix = "") {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != ".." && name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

}  // namespace qv::test
