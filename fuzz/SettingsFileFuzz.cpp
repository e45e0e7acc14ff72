// Any bytes as the settings file: the store opens (moving a damaged file aside), reads
// and writes without crashing, and a file it moved aside keeps the bytes it was given.
#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/SqliteStore.h"

namespace {

void RemoveFolder();

const std::string& Folder() {
    // Never destroyed: the exit handler that removes the folder runs after statics go.
    static const std::string& folder = *new std::string([] {
        // Memory-backed when possible: every commit syncs, and on a disk that is slow.
        for (const char* base : {"/dev/shm", "/tmp"}) {
            std::string pattern = std::string(base) + "/qv-fuzz-settings-XXXXXX";
            if (::mkdtemp(pattern.data()) != nullptr) {
                // One folder a run: without this every run left one behind in memory.
                std::atexit(RemoveFolder);
                return pattern;
            }
        }
        std::abort();
    }());
    return folder;
}

void Empty(const std::string& folder) {
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") std::remove((folder + "/" + name).c_str());
        }
        ::closedir(dir);
    }
}

void RemoveFolder() {
    Empty(Folder());
    ::rmdir(Folder().c_str());
}

std::string FirstDamaged(const std::string& folder) {
    std::string found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.find(".damaged-") != std::string::npos &&
                name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos &&
                name.find("-journal") == std::string::npos)
                found = folder + "/" + name;
        }
        ::closedir(dir);
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = Folder();
    Empty(folder);
    const std::string path = folder + "/settings.db";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary) << bytes;
    {
        qv::Log log;
        auto store = qv::SqliteStore::Open(path, log);
        const int coins = store->GetInt("TAVRO_COINS", 3);
        (void)store->GetString("NoAdsTimestamp");
        store->SetInt("TAVRO_COINS", coins / 2 + 1);
        store->SetString("NoAdsTimestamp", "12/23/2026 10:15:00 PM");
        store->DeleteKey("MUSIC");
        // Nothing about a damaged file is lost: it moved aside whole.
        const std::string aside = FirstDamaged(folder);
        if (!aside.empty()) {
            std::ifstream in(aside, std::ios::binary);
            std::ostringstream kept;
            kept << in.rdbuf();
            if (kept.str() != bytes) __builtin_trap();
        }
    }
    Empty(folder);
    return 0;
}
