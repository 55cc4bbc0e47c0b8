// The built program running one batch in a home folder of its own, on a pseudo-terminal so
// that it shows the progress window's row captions on its output as it does for a person at a
// terminal. The test can look at the log while the batch runs, and at the output, exit status
// and the time it took when it has ended.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace quorvane::test {

class BatchProcess {
  public:
    struct Limits {
        // RLIMIT_FSIZE of the program, in bytes: a file may not grow beyond it (as on a full
        // disk, the write fails with EFBIG rather than ending the program with SIGXFSZ).
        std::optional<long> fileSize;
        // Whether root keeps the capabilities that let it write where the permissions forbid
        // it: an embedded Firebird engine run as root hands its lock files to the server's user
        // and could not open them again without.
        bool rootPermissions = false;
    };

    // Starts `program` with argument 1 `mode` (a sequential batch when empty) in `home`. When
    // the test runs as root, the program runs without the capabilities that let root write
    // where the permissions forbid it, so that a read-only folder is read-only for it too.
    BatchProcess(const std::string& program, const std::filesystem::path& home,
                 const std::string& mode, Limits limits);
    // The same with every argument given.
    BatchProcess(const std::string& program, const std::filesystem::path& home,
                 const std::vector<std::string>& arguments, Limits limits);
    ~BatchProcess();  // kills the program when it is still running
    BatchProcess(const BatchProcess&) = delete;
    BatchProcess& operator=(const BatchProcess&) = delete;

    // Waits until the program has ended or `timeout` passed; returns its exit status, or no
    // value when it did not end in time (it is then killed) or ended by a signal.
    std::optional<int> Wait(std::chrono::seconds timeout);
    // Whether the program has not ended yet.
    bool Running() const;
    // Sends the signal to the program.
    void Signal(int signalNumber) const;
    // Everything the program wrote to its terminal so far.
    std::string Output() const;
    // Every log file of the home, in the order of their names.
    std::string Log() const;
    // Waits until the log holds `text`; false after `timeout` or when the program ended first.
    bool WaitForLog(const std::string& text, std::chrono::seconds timeout);

  private:
    void ReadTerminal();

    std::filesystem::path home_;
    pid_t pid_ = -1;
    int terminal_ = -1;
    bool ended_ = false;
    mutable std::mutex mutex_;
    std::string output_;
    std::thread reader_;
};

}  // namespace quorvane::test
