// The lock of a table file: a writer waits while another holds it, whether the other is a
// process with a classic fcntl lock or another connection of this process, gets it once it is
// given up, and fails naming the file when it stays held beyond the timeout. A file that cannot
// be opened for writing is an error with the system's own reason. A writer that keeps its file
// open locks that descriptor commit after commit, and fails once another program replaced the
// file it holds.
#include "data/ado/filedb/io/FileLock.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include <filesystem>

#include "data/ado/filedb/io/FileFormatError.h"
#include "data/ado/filedb/io/FileHandle.h"
#include "support/TempDir.h"

namespace quorvane::ado::filedb {
namespace {

using namespace std::chrono_literals;
using quorvane::test::TempDir;
using quorvane::test::WriteFile;

// Another process holding a classic fcntl lock on the whole file until this object ends.
class LockingProcess {
  public:
    explicit LockingProcess(const std::string& path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls in the child.
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDWR);
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;
            const char ok = fd >= 0 && ::fcntl(fd, F_SETLKW, &whole) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &ok, 1);
            char ignored = 0;
            (void)::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char ok = 'n';
        const bool answered = ::read(ready[0], &ok, 1) == 1;
        ::close(ready[0]);
        if (!answered || ok != 'y') {
            throw std::runtime_error("the other process could not lock " + path);
        }
    }
    ~LockingProcess() {
        ::close(release_);  // the child reads the end of the pipe and ends, giving the lock up
        ::waitpid(pid_, nullptr, 0);
    }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

  private:
    pid_t pid_ = -1;
    int release_ = -1;
};

// A writer that keeps its file open and holds the lock on that descriptor.
struct OpenFileWriter {
    explicit OpenFileWriter(const std::string& path)
        : file(path, FileHandle::Access::ReadWrite), lock(file) {}
    FileHandle file;
    FileLock lock;
};

struct Holder {
    const char* Name;
    std::function<std::shared_ptr<void>(const std::string&)> Take;
};

class HeldLock : public testing::TestWithParam<Holder> {
  protected:
    void SetUp() override { WriteFile(path, "ID\r\n1\r\n"); }

    TempDir dir;
    std::string path = dir.File("t.csv");
};

TEST_P(HeldLock, AWriterFailsNamingTheFileWhileItIsHeldAndGetsItOnceGivenUp) {
    auto holder = GetParam().Take(path);
    try {
        FileLock lock(path, 50ms);
        FAIL() << "the lock was taken while another writer held it";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Kind(), FileErrorKind::Locked);
        EXPECT_EQ(
            error.Message(),
            path + ": the file is locked by another writer and was not released within 50 ms");
    }

    // A writer that waits gets the lock once the holder gives it up.
    std::thread waiter([&] { EXPECT_NO_THROW(FileLock lock(path)); });
    holder.reset();
    waiter.join();
}

INSTANTIATE_TEST_SUITE_P(
    Holders, HeldLock,
    testing::Values(Holder{"AnotherProcess",
                           [](const std::string& path) -> std::shared_ptr<void> {
                               return std::make_shared<LockingProcess>(path);
                           }},
                    Holder{"AnotherConnectionOfThisProcess",
                           [](const std::string& path) -> std::shared_ptr<void> {
                               return std::make_shared<FileLock>(path);
                           }},
                    Holder{"AWriterKeepingItsFileOpen",
                           [](const std::string& path) -> std::shared_ptr<void> {
                               return std::make_shared<OpenFileWriter>(path);
                           }}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(FileLock, AFileThatCannotBeOpenedForWritingIsTheSystemsReasonNamingTheFile) {
    TempDir dir;
    const std::string missing = dir.File("missing.csv");
    try {
        FileLock lock(missing);
        FAIL() << "a missing file was locked";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Kind(), FileErrorKind::CannotWrite);
        EXPECT_EQ(error.Message(), missing + ": cannot write: " + std::strerror(ENOENT));
    }
}

TEST(FileLock, AWriterKeepingItsFileOpenLocksItAgainAtEachCommitAndSeesItsSize) {
    TempDir dir;
    const std::string path = dir.File("t.csv");
    WriteFile(path, "ID\r\n");
    FileHandle file(path, FileHandle::Access::ReadWrite);
    {
        const FileLock lock(file);
        EXPECT_EQ(lock.Size(), 4U);
        file.WriteAt(4, "1\r\n");
    }
    // Given up, the lock is free for another connection, and the descriptor stays usable.
    EXPECT_NO_THROW(FileLock(path, 50ms));
    const FileLock again(file, 50ms);
    EXPECT_EQ(again.Size(), 7U);
}

TEST(FileLock, AWriterKeepingItsFileOpenFailsOnceAnotherProgramReplacedIt) {
    TempDir dir;
    const std::string path = dir.File("t.csv");
    WriteFile(path, "ID\r\n");
    FileHandle file(path, FileHandle::Access::ReadWrite);
    WriteFile(dir.File("new.csv"), "ID\r\n");
    std::filesystem::rename(dir.File("new.csv"), path);
    try {
        const FileLock lock(file, 50ms);
        FAIL() << "a replaced file was locked";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Kind(), FileErrorKind::CannotWrite);
        EXPECT_EQ(error.Message(),
                  path + ": cannot write: another program replaced the file after it was opened");
    }
}

}  // namespace
}  // namespace quorvane::ado::filedb
