#include "BatchProcess.h"

#include <linux/capability.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The capabilities that let root pass over file permissions.
constexpr std::array kPermissionCapabilities = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER,
                                                CAP_LINUX_IMMUTABLE};

}  // namespace

BatchProcess::BatchProcess(const std::string& program, const fs::path& home,
                           const std::string& mode, Limits limits)
    : BatchProcess(program, home,
                   mode.empty() ? std::vector<std::string>{} : std::vector<std::string>{mode},
                   limits) {}

BatchProcess::BatchProcess(const std::string& program, const fs::path& home,
                           const std::vector<std::string>& arguments, Limits limits)
    : home_(home) {
    // Everything the child needs is made before forkpty(): it may only make async-signal-safe
    // calls, since the test process has other threads.
    const std::vector<std::string> env = ProgramEnvironment(home);
    std::vector<char*> envp;
    for (const std::string& entry : env) {
        envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const std::string directory = home.string();
    const bool root = ::geteuid() == 0 && !limits.rootPermissions;
    rlimit fileSize{};
    if (limits.fileSize) {
        fileSize.rlim_cur = fileSize.rlim_max = static_cast<rlim_t>(*limits.fileSize);
    }

    pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
        if (root) {
            for (const int capability : kPermissionCapabilities) {
                ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
            }
        }
        if (limits.fileSize) {
            ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
        }
        if (::chdir(directory.c_str()) != 0) {
            ::_exit(126);
        }
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        throw std::runtime_error("cannot start " + program + " on a pseudo-terminal");
    }
    reader_ = std::thread([this] { ReadTerminal(); });
}

BatchProcess::~BatchProcess() {
    if (!ended_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (reader_.joinable()) {
        reader_.join();
    }
    if (terminal_ >= 0) {
        ::close(terminal_);
    }
}

void BatchProcess::ReadTerminal() {
    std::array<char, 4096> buffer{};
    for (;;) {
        pollfd ready{terminal_, POLLIN, 0};
        if (::poll(&ready, 1, 200) < 0 && errno != EINTR) {
            return;
        }
        if ((ready.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        const ssize_t n = ::read(terminal_, buffer.data(), buffer.size());
        if (n <= 0) {
            return;  // EIO once the program and every process on its terminal have ended
        }
        const std::lock_guard lock(mutex_);
        output_.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

std::optional<int> BatchProcess::Wait(std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ended_ = true;
            reader_.join();
            return std::nullopt;
        }
        std::this_thread::sleep_for(20ms);
    }
    ended_ = true;
    reader_.join();
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

std::string BatchProcess::Output() const {
    const std::lock_guard lock(mutex_);
    return output_;
}

std::string BatchProcess::Log() const {
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home_ / "Logs", error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file()) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    std::string log;
    for (const fs::path& file : files) {
        log += ReadFile(file);
    }
    return log;
}

bool BatchProcess::Running() const {
    // Looks without reaping the program, which is left to Wait.
    siginfo_t info{};
    return !(::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             info.si_pid == pid_);
}

void BatchProcess::Signal(int signalNumber) const {
    ::kill(pid_, signalNumber);
}

bool BatchProcess::WaitForLog(const std::string& text, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (Log().find(text) != std::string::npos) {
            return true;
        }
        if (!Running()) {
            return Log().find(text) != std::string::npos;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

}  // namespace quorvane::test
