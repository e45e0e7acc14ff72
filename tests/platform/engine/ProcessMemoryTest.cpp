// The split of a process's resident memory between the GL driver's mappings and the
// program's own, read from smaps text.
#include "platform/engine/ProcessMemory.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// One mapping of each kind the window build has, with the fields smaps gives between.
constexpr const char* SMAPS =
    R"(55e04c000000-55e04c100000 r-xp 00000000 08:01 1234   /opt/quorvel/bin/quorvel
Size:               1024 kB
Rss:                 900 kB
Pss:                 900 kB
7fa4d0000000-7fa4d3000000 r-xp 00000000 08:01 77  /usr/lib/x86_64-linux-gnu/libLLVM-15.so.1
Size:              49152 kB
Rss:               40000 kB
7fa4cd000000-7fa4cd800000 r-xp 00000000 08:01 78  /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
Rss:                7000 kB
7fa4cc000000-7fa4cc100000 r--p 00000000 08:01 79  /usr/lib/x86_64-linux-gnu/libz3.so.4
Rss:                1000 kB
55e04d000000-55e04e200000 rw-p 00000000 00:00 0          [heap]
Rss:               18000 kB
7fa470000000-7fa472000000 rw-p 00000000 00:00 0 
Rss:               30000 kB
Referenced:        30000 kB
7fa4d99c0000-7fa4d9b00000 r-xp 00000000 08:01 80  /usr/lib/x86_64-linux-gnu/libc.so.6
Rss:                1700 kB
7ffc1e000000-7ffc1e021000 rw-p 00000000 00:00 0          [stack]
Rss:                 132 kB
7fa4c0000000-7fa4c0001000 r--p 00000000 08:01 81  /home/player/.cache/libLLVM notes/x.txt
Rss:                   4 kB
)";

// Only the Rss lines may enter the sums. The text also carries Size, Pss and Referenced values,
// and adding any of them would break the totals.
TEST(ProcessMemoryTest, DriverFilesAreApartAndAnonymousMemoryIsTheProgramsShare) {
    const ProcessMemory memory = ParseSmaps(SMAPS);
    // The terms stand in the order of the mappings in the text and come to 98736 kB.
    EXPECT_EQ(memory.residentKb, 900 + 40000 + 7000 + 1000 + 18000 + 30000 + 1700 + 132 + 4);
    // The last mapping has libLLVM in a folder name and a space in its path, so its 4 kB must stay
    // out of this sum.
    EXPECT_EQ(memory.driverKb, 40000 + 7000 + 1000);
    // Heap, stack and the mapping without a path count as anonymous. File mappings do not, even
    // when they are the program's own.
    EXPECT_EQ(memory.anonymousKb, 18000 + 30000 + 132);
    // Own memory is what remains once the driver is taken off: 98736 - 48000 = 50736 kB. It holds
    // the binary and libc as well as the anonymous part.
    EXPECT_EQ(memory.OwnKb(), 900 + 18000 + 30000 + 1700 + 132 + 4);
    // The text divides by 1024: 98736 kB gives 96.4, 48000 gives 46.9, 50736 gives 49.5 and 48132
    // gives 47.0.
    EXPECT_EQ(DescribeMemory(memory),
              "resident 96.4 MB: driver 46.9 MB, own 49.5 MB (of it anonymous 47.0 MB)");
}

// Both directions matter here: a missed driver library would inflate the program's share, and a
// library such as libglfw taken for the driver would shrink it.
TEST(ProcessMemoryTest, OnlyTheDriversOwnLibrariesCountAsTheDriver) {
    const struct {
        const char* path;
        bool driver;
    } cases[] = {
        {"/usr/lib/x86_64-linux-gnu/libLLVM-15.so.1", true},
        {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", true},
        {"/usr/lib/x86_64-linux-gnu/libgallium-24.2.so", true},
        {"/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0.0.0", true},
        {"/usr/lib/x86_64-linux-gnu/libglapi.so.0.0.0", true},
        {"/usr/lib/x86_64-linux-gnu/libopenal.so.1.19.1", false},
        {"/usr/lib/x86_64-linux-gnu/libsqlite3.so.0.8.6", false},
        {"/usr/lib/x86_64-linux-gnu/libglfw.so.3.3", false},
        {"/work/build/app/quorvel", false},
        // A folder named like the driver does not make the game's files the driver's.
        {"/home/player/libLLVM/quorvel-font.bin", false},
        {"[heap]", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsGraphicsDriverFile(c.path), c.driver) << c.path;
    }
}

TEST(ProcessMemoryTest, ThisProcessReadsItself) {
    const auto memory = ReadProcessMemory();
    // Stops the test before the optional is dereferenced below.
    ASSERT_TRUE(memory.has_value());
    EXPECT_GT(memory->residentKb, 0);
    // No mapping is both driver and anonymous, so the two parts together cannot exceed the whole.
    EXPECT_LE(memory->driverKb + memory->anonymousKb, memory->residentKb);
    // A process that cannot be read gives an empty optional, not a result full of zeros.
    EXPECT_FALSE(ReadProcessMemory("not-a-pid").has_value());
}

}  // namespace
}  // namespace qv
