#pragma once
// A process's resident memory split by whose mappings hold it, from /proc/PID/smaps: the
// software GL driver (Mesa's driver, libLLVM and the libraries only they load) against
// everything else, which is the program's own share. Anonymous memory cannot be told
// apart by mapping, so the driver's own heap is counted in the program's share.
#include <optional>
#include <string>

namespace qv {

struct ProcessMemory {
    /// Resident kilobytes of every mapping.
    long long residentKb = 0;
    /// Of them, in files of the GL driver and its compiler.
    long long driverKb = 0;
    /// Of the rest, anonymous (heap, thread stacks, large allocations).
    long long anonymousKb = 0;

    /// Everything outside the driver's mappings.
    long long OwnKb() const { return residentKb - driverKb; }
};

/// Whether a mapped file belongs to the GL driver rather than to the program.
bool IsGraphicsDriverFile(const std::string& path);

/// Sums the smaps text of a process.
ProcessMemory ParseSmaps(const std::string& text);

/// Reads /proc/PID/smaps ("self" for this process); nothing when it cannot be read.
std::optional<ProcessMemory> ReadProcessMemory(const std::string& pid = "self");

/// "resident 120.3 MB: driver 64.0 MB, own 56.3 MB (of it anonymous 48.0 MB)".
std::string DescribeMemory(const ProcessMemory& memory);

}  // namespace qv
