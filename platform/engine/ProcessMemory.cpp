/*
 * Turns the smaps text of a process into three resident totals and words them for a message.
 * ReadProcessMemory loads the text and ParseSmaps walks it once, line by line: a mapping's header
 * decides which totals the Rss line below it adds to. Files are told apart by name alone, through
 * DRIVER_FILES.
 */
#include "platform/engine/ProcessMemory.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qv {

namespace {

// Mesa's software driver, the LLVM it compiles shaders with, and the libraries that only
// LLVM pulls in (the game links none of them).
constexpr const char* DRIVER_FILES[] = {
    "libLLVM",  "_dri.so", "libgallium", "libglapi",   "libEGL_mesa",  "libGLX_mesa",
    "libdrm",   "libgbm",  "libz3.",     "libedit.",   "libffi.",      "libtinfo.",
    "libxml2.", "libicu",  "libelf.",    "libsensors", "libxshmfence", "libvulkan"};

// Attribute lines fail here because their first field, such as "Rss:", has no dash and is not hex.
// A second dash in the field also fails, since just the first one is exempt.
bool IsMappingHeader(const std::string& line) {
    // "start-end perms offset dev inode [path]": the first field holds a dash and hex digits.
    const std::size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) return false;
    const std::size_t dash = line.find('-');
    if (dash == std::string::npos || dash > space) return false;
    for (std::size_t i = 0; i < space; ++i) {
        const char c = line[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (!hex && i != dash) return false;
    }
    return true;
}

std::string MappingPath(const std::string& header) {
    std::istringstream fields(header);
    std::string field;
    // Skips the five fields before the path; getline then takes the rest whole, so a path with
    // spaces survives. A header without a path gives an empty string.
    for (int index = 0; index < 5 && fields >> field; ++index) {
    }
    std::string path;
    std::getline(fields, path);
    const std::size_t start = path.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : path.substr(start);
}

std::string Mb(long long kb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(kb) / 1024.0);
    return text;
}

}  // namespace

// Demanding a leading slash keeps out "[heap]" and unnamed mappings. The directory is cut off
// first, so a folder named like a driver does not count.
bool IsGraphicsDriverFile(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash + 1);
    for (const char* part : DRIVER_FILES) {
        if (name.find(part) != std::string::npos) return true;
    }
    return false;
}

ProcessMemory ParseSmaps(const std::string& text) {
    ProcessMemory memory;
    std::istringstream lines(text);
    std::string line;
    // Both flags hold from one header to the next. They are never true together, as a driver path
    // starts with a slash. A driver file with 2048 kB followed by "[heap]" with 1024 kB gives
    // resident 3072, driver 2048, anonymous 1024.
    bool driver = false;
    bool anonymous = false;
    while (std::getline(lines, line)) {
        if (IsMappingHeader(line)) {
            const std::string path = MappingPath(line);
            driver = IsGraphicsDriverFile(path);
            anonymous = path.empty() || path[0] == '[';
            continue;
        }
        if (line.rfind("Rss:", 0) != 0) continue;
        // atoll skips the padding before the number and stops at the " kB" after it.
        const long long kb = std::atoll(line.c_str() + 4);
        memory.residentKb += kb;
        if (driver) memory.driverKb += kb;
        if (anonymous) memory.anonymousKb += kb;
    }
    return memory;
}

std::optional<ProcessMemory> ReadProcessMemory(const std::string& pid) {
    std::ifstream file("/proc/" + pid + "/smaps");
    if (!file) return std::nullopt;
    std::stringstream text;
    text << file.rdbuf();
    return ParseSmaps(text.str());
}

std::string DescribeMemory(const ProcessMemory& memory) {
    return "resident " + Mb(memory.residentKb) + ": driver " + Mb(memory.driverKb) + ", own " +
           Mb(memory.OwnKb()) + " (of it anonymous " + Mb(memory.anonymousKb) + ")";
}

}  // namespace qv
