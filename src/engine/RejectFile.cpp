/*
 * Appends refused rows to a CSV file through a descriptor the object holds from construction to
 * destruction. The constructor opens the file and writes the column names only when it is empty;
 * Append then builds a whole line in memory and hands it to Write, which returns once the data is
 * synced. A failed open, examine, write or sync raises an exception with the path and the errno
 * text.
 */
#include "engine/RejectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/AsciiText.h"
#include "platform/Exception.h"

namespace quorvane {
namespace {

// Reads errno, so call it before another system call can change it.
std::string SystemReason(const std::string& action, const std::string& path) {
    return "Reject file " + path + ": cannot " + action + ": " + std::strerror(errno);
}

void AppendField(std::string& line, const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    for (char c : text) {
        if (c == '"') {
            line += '"';
        }
        line += c;
    }
    line += '"';
}

}  // namespace

RejectFile::RejectFile(std::string path, std::vector<std::string> fieldNames)
    : path_(std::move(path)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        throw Exception(SystemReason("open", path_));
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        // Built before the close, which could overwrite errno.
        const auto reason = SystemReason("examine", path_);
        ::close(fd_);
        throw Exception(reason);
    }
    if (status.st_size == 0) {
        std::string header;
        fieldNames.push_back("quorvane_error");
        fieldNames.push_back("quorvane_row");
        for (std::size_t i = 0; i < fieldNames.size(); ++i) {
            if (i > 0) {
                header += ',';
            }
            AppendField(header, fieldNames[i]);
        }
        // The destructor does not run when the constructor throws, so the descriptor is closed
        // here.
        try {
            Write(header + '\n');
        } catch (...) {
            ::close(fd_);
            throw;
        }
    }
}

RejectFile::~RejectFile() {
    ::close(fd_);
}

void RejectFile::Append(const std::vector<Variant>& values, const std::string& error,
                        long long sourceRow) {
    std::string line;
    for (const auto& value : values) {
        if (!value.IsNull()) {
            AppendField(line, value.AsString());
        }
        // A null still gets its comma, which keeps later columns aligned: 7 and null, refused with
        // "bad, key" at row 12, give 7,,"bad, key",12.
        line += ',';
    }
    AppendField(line, error);
    line += ',' + std::to_string(sourceRow) + '\n';
    Write(line);
    ++count_;
}

void RejectFile::Write(const std::string& line) {
    std::size_t written = 0;
    // A write may take only part of the line or be interrupted by a signal, so the loop resumes
    // after the bytes already taken.
    while (written < line.size()) {
        const auto n = ::write(fd_, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw Exception(SystemReason("write", path_));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fdatasync(fd_) != 0) {
        throw Exception(SystemReason("write", path_));
    }
}

std::string RejectFilePath(const std::string& setting, const std::string& iniFolder,
                           const std::string& section, const std::string& date) {
    const std::filesystem::path path =
        platform::ReplaceAll(platform::ReplaceAll(setting, "%SECTION%", section), "%DATE%", date);
    // Without an INI folder a relative path stays relative to the working directory.
    if (path.is_absolute() || iniFolder.empty()) {
        return path.string();
    }
    return (std::filesystem::path(iniFolder) / path).string();
}

}  // namespace quorvane
