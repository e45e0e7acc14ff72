// Runs a fuzz target over files and folders of inputs once each, without libFuzzer: the
// normal and sanitized builds replay the corpus, so a crash once found stays fixed.
#include <dirent.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool unreadable = false;

int Replay(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        unreadable = true;
        return 0;
    }
    if (S_ISDIR(info.st_mode)) {
        int count = 0;
        if (DIR* dir = ::opendir(path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") count += Replay(path + "/" + name);
            }
            ::closedir(dir);
        }
        return count;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string input = bytes.str();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i)
        count += Replay(argv[i]);
    std::printf("replayed %d input(s)\n", count);
    return count > 0 && !unreadable ? 0 : 1;
}
