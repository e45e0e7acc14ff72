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
    const MovedAside moved = MoveAside(path, "tag");
    EXPECT_EQ(moved.error, "");
    EXPECT_EQ(moved.newPath, path + ".tag");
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
    const MovedAside moved = MoveAside(path, "tag");
    EXPECT_EQ(moved.newPath, path + ".tag-3");
    EXPECT_EQ(test::ReadFile(path + ".tag-3"), "new damage");
    EXPECT_EQ(test::ReadFile(path + ".tag"), "old damage");
    EXPECT_EQ(test::ReadFile(path + ".tag-2-shm"), "old shm");
}

TEST_F(MoveAsideTest, NothingToMoveIsNotAnError) {
    const MovedAside moved = MoveAside(path, "tag");
    EXPECT_EQ(moved.newPath, "");
    EXPECT_EQ(moved.error, "");
}

TEST_F(MoveAsideTest, FailureIsReportedAndKeepsTheFile) {
    test::WriteFile(path, "main");
    // The tag puts the target in a folder that does not exist, so the move cannot happen.
    const MovedAside moved = MoveAside(path, "../gone/x.db");
    EXPECT_EQ(moved.newPath, "");
    EXPECT_NE(moved.error.find(path), std::string::npos) << moved.error;
    EXPECT_EQ(test::ReadFile(path), "main");
}

}  // namespace
}  // namespace qv
