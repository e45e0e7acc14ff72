// Moving a damaged file and its companions out of the way without losing any file.
#include "platform/storage/MoveAside.h"

#include <gtest/gtest.h>

#include "tests/platform/storage/StorageTestFiles.h"

namespace qv {
namespace {

class MoveAsideTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::string path = dir.File("x.db");
};

TEST_F(MoveAsideTest, MovesTheFileAndCompanionsUnderOneNewName) {
    test::WriteFile(path, "main");
    test::WriteFile(path + "-wal", "wal");
    test::WriteFile(path + "-journal", "journal");
    const auto moved = MoveAside(path, "tag");
    ASSERT_TRUE(moved.Ok()) << moved.Error().reason;
    EXPECT_EQ(*moved, path + ".tag");
    EXPECT_EQ(test::ReadFile(path + ".tag"), "main");
    EXPECT_EQ(test::ReadFile(path + ".tag-wal"), "wal");
    EXPECT_EQ(test::ReadFile(path + ".tag-journal"), "journal");
    EXPECT_EQ(test::ListFolder(dir.Path()).size(), 3u);
}

TEST_F(MoveAsideTest, TakenNamesGetANumberAndStayUntouched) {
    test::WriteFile(path, "new damage");
    test::WriteFile(path + ".tag", "old damage");
    // A companion alone also takes its name, or the moved set would mix two databases.
    test::WriteFile(path + ".tag-2-shm", "old shm");
    const auto moved = MoveAside(path, "tag");
    EXPECT_EQ(moved.ValueOr(""), path + ".tag-3");
    EXPECT_EQ(test::ReadFile(path + ".tag-3"), "new damage");
    EXPECT_EQ(test::ReadFile(path + ".tag"), "old damage");
    EXPECT_EQ(test::ReadFile(path + ".tag-2-shm"), "old shm");
}

TEST_F(MoveAsideTest, NothingToMoveIsNotAnError) {
    const auto moved = MoveAside(path, "tag");
    ASSERT_TRUE(moved.Ok()) << moved.Error().reason;
    EXPECT_EQ(*moved, "");
}

TEST_F(MoveAsideTest, FailureIsReportedAndKeepsTheFile) {
    test::WriteFile(path, "main");
    // The tag puts the target in a folder that does not exist, so the move cannot happen.
    const auto moved = MoveAside(path, "../gone/x.db");
    ASSERT_FALSE(moved.Ok());
    EXPECT_NE(moved.Error().reason.find(path), std::string::npos) << moved.Error().reason;
    EXPECT_EQ(test::ReadFile(path), "main");
}

}  // namespace
}  // namespace qv
