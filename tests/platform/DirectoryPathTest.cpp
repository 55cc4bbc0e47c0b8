/*
 * Tries CreateDirectoryPath and DirectoryPresent on real folders below a temporary one: missing
 * parents are made, a folder already there counts as success, and a plain file counts neither as a
 * folder nor as a parent.
 */
#include "platform/DirectoryPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace quorvane::platform {
namespace {

TEST(DirectoryPathTest, MakesEveryMissingFolderParentsFirst) {
    test::TempDir dir;
    const std::string deep = dir.File("a/b/c/");
    EXPECT_TRUE(CreateDirectoryPath(deep));
    EXPECT_TRUE(DirectoryPresent(dir.File("a/b/c")));
    EXPECT_TRUE(CreateDirectoryPath(dir.File("a/b")));  // already there
    EXPECT_TRUE(CreateDirectoryPath("/"));
}

TEST(DirectoryPathTest, FailsForTheEmptyPathAndBelowAFile) {
    test::TempDir dir;
    test::WriteFile(dir.File("file"), "x");
    EXPECT_FALSE(CreateDirectoryPath(""));
    // `file` holds text, so `sub` has no folder to stand in.
    EXPECT_FALSE(CreateDirectoryPath(dir.File("file/sub/")));
    EXPECT_FALSE(DirectoryPresent(dir.File("file")));
    EXPECT_FALSE(DirectoryPresent(dir.File("missing")));
    EXPECT_TRUE(DirectoryPresent(dir.Path().string()));
}

}  // namespace
}  // namespace quorvane::platform
