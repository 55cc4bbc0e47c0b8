// The lock a Text or dBase writer keeps between its commits: kept while the writer commits,
// given up once it is idle, handed to a writer that waits for it at the end of a turn, and taken
// anew each turn, which finds a file that another program replaced.
#include "data/ado/filedb/io/FileLease.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"
#include "data/ado/filedb/io/FileLock.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb {
namespace {

using namespace std::chrono_literals;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

class FileLeaseTest : public testing::Test {
  protected:
    void SetUp() override { WriteFile(path, "ID\r\n"); }

    TempDir dir;
    std::string path = dir.File("t.csv");
};

TEST_F(FileLeaseTest, AWriterThatStopsCommittingGivesTheLockUp) {
    FileHandle file(path, FileHandle::Access::ReadWrite);
    FileLease lease(file);
    {
        const FileLease::Hold hold(lease);
        EXPECT_TRUE(hold.TakenNow());
        EXPECT_EQ(hold.Size(), 4U);
    }
    // No further commit comes: another connection gets the lock all the same.
    EXPECT_NO_THROW(FileLock(path, 1s));
}

TEST_F(FileLeaseTest, ABusyWriterKeepsTheLockAndHandsItToAWaitingWriterAtTheEndOfItsTurn) {
    FileHandle file(path, FileHandle::Access::ReadWrite);
    FileLease lease(file);
    std::atomic<bool> done = false;
    int commits = 0;
    int taken = 0;
    std::thread writer([&] {
        while (!done) {
            const FileLease::Hold hold(lease);
            ++commits;
            taken += hold.TakenNow() ? 1 : 0;
        }
    });
    std::this_thread::sleep_for(20ms);
    // The busy writer never pauses between commits; the waiting one gets in all the same.
    EXPECT_NO_THROW(FileLock(path, 2s));
    done = true;
    writer.join();
    EXPECT_LT(taken * 10, commits) << "the lock was not kept between commits";
}

TEST_F(FileLeaseTest, ABusyWriterFindsWithinATurnThatAnotherProgramReplacedItsFile) {
    FileHandle file(path, FileHandle::Access::ReadWrite);
    FileLease lease(file);
    { const FileLease::Hold hold(lease); }
    WriteFile(dir.File("new.csv"), "ID\r\n");
    std::filesystem::rename(dir.File("new.csv"), path);
    const auto deadline = std::chrono::steady_clock::now() + 4 * FileLease::kTurn;
    try {
        while (std::chrono::steady_clock::now() < deadline) {
            const FileLease::Hold hold(lease);
        }
        FAIL() << "the replaced file was still written after a turn";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Message(),
                  path + ": cannot write: another program replaced the file after it was opened");
    }
}

}  // namespace
}  // namespace quorvane::ado::filedb
