#include "log/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/AsciiText.h"
#include "platform/DirectoryPath.h"
#include "platform/FileReplacement.h"
#include "platform/Paths.h"

namespace quorvane {
namespace {

constexpr std::size_t kLineBufferSize = 8192;

std::string Format(const char* format, const std::tm& time) {
    std::array<char, 4096> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), format, &time);
    return std::string(buffer.data(), length);
}

std::string EscapePercent(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        escaped += c;
        if (c == '%') {
            escaped += '%';
        }
    }
    return escaped;
}

}  // namespace

std::unique_ptr<tCustomLog> GlobalLog;

std::tm tCustomLog::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

tFileLog::tFileLog(std::string fileName) : FFileName(std::move(fileName)) {}

std::string tFileLog::GetFileName() {
    return FFileName;
}

std::string tFileLog::CurrentFileName() {
    std::lock_guard lock(FLock);
    return GetFileName();
}

bool tFileLog::Write(std::string_view text) {
    try {
        std::lock_guard lock(FLock);
        const std::string fileName = GetFileName();
        if (fileName.empty()) {
            return false;
        }
        const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_DSYNC | O_CLOEXEC,
                              platform::kPrivateFileMode);
        if (fd < 0) {
            return false;
        }
        std::string line = Format("%H:%M:%S ", Now());
        line.append(text);
        line += "\r\n";
        std::array<char, kLineBufferSize> buffer{};
        const std::size_t length = std::min(line.size(), kLineBufferSize - 1);
        std::memcpy(buffer.data(), line.data(), length);
        const bool written = ::write(fd, buffer.data(), length) == static_cast<ssize_t>(length);
        ::close(fd);
        return written;
    } catch (...) {
        return false;
    }
}

tTimeSeparatedFileLog::tTimeSeparatedFileLog(std::string nameFormat)
    : tFileLog(std::string()), FNameFormat(std::move(nameFormat)) {}

std::string tTimeSeparatedFileLog::GetFileName() {
    const std::string name = Format(FNameFormat.c_str(), Now());
    if (platform::AsciiUpper(name) != platform::AsciiUpper(FFileName)) {
        const std::string folder = name.substr(0, name.rfind('/') + 1);
        FFileName = platform::CreateDirectoryPath(folder) ? name : std::string();
    }
    return FFileName;
}

std::string LogNameFormat(const std::string& logsFolder, const std::string& executableName) {
    return EscapePercent(logsFolder) + "%Y_%m_%d/%H_" + EscapePercent(executableName) + ".log";
}

void CreateGlobalLog() {
    try {
        const std::string logs = platform::CurrentFolders().Logs;
        if (logs.empty()) {
            GlobalLog.reset();
            return;
        }
        GlobalLog = std::make_unique<tTimeSeparatedFileLog>(
            LogNameFormat(logs, platform::ExecutableName()));
    } catch (...) {
        GlobalLog.reset();
    }
}

void FreeGlobalLog() {
    GlobalLog.reset();
}

std::string CurrentLogFileName() {
    try {
        auto* file = dynamic_cast<tFileLog*>(GlobalLog.get());
        return file != nullptr ? file->CurrentFileName() : std::string();
    } catch (...) {
        return {};
    }
}

void WriteLog(std::string_view text) {
    if (GlobalLog) {
        GlobalLog->Write(text);
    }
}

void WriteSectionLog(std::string_view section, std::string_view text) {
    try {
        std::string line = "[";
        line.append(section);
        line += "] ";
        line.append(text);
        WriteLog(line);
    } catch (...) {
        // The log drops what it cannot write.
    }
}

}  // namespace quorvane
