// The log: the system's only diagnostic output. One process-wide object (GlobalLog) appends
// time-stamped lines to a file that changes every hour:
//     <Logs folder>/YYYY_MM_DD/HH_<executable name>.log (the folder: platform/Paths.h)
// Each line is "HH:MM:SS " + text + CR LF, in UTF-8, cut to 8191 bytes (a longer line loses its
// end and its line end). Every line is written under one lock: file name (folders made when it
// changes), open, one append, written through to the disk, close. The log never raises: a line
// that cannot be written is dropped, and the next line tries again.
#pragma once

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quorvane {

class tCustomLog {
  public:
    tCustomLog() = default;
    virtual ~tCustomLog() = default;
    tCustomLog(const tCustomLog&) = delete;
    tCustomLog& operator=(const tCustomLog&) = delete;

    // True when the line reached the file.
    virtual bool Write(std::string_view text) = 0;

  protected:
    // The local time now; tests put their own clock here.
    virtual std::tm Now() const;

    std::mutex FLock;
};

class tFileLog : public tCustomLog {
  public:
    explicit tFileLog(std::string fileName);

    bool Write(std::string_view text) override;
    // The file the next line goes to; empty when there is none.
    virtual std::string GetFileName();
    // The same under the log's lock, for a caller on any thread.
    std::string CurrentFileName();

  protected:
    std::string FFileName;
};

class tTimeSeparatedFileLog : public tFileLog {
  public:
    // nameFormat is a strftime format whose literal '%' are written "%%".
    explicit tTimeSeparatedFileLog(std::string nameFormat);

    // The name for the current hour; its folders are made when the name changed. Empty when
    // they cannot be made (the next call tries again).
    std::string GetFileName() override;

  protected:
    std::string FNameFormat;
};

// The name format of the hourly log in a Logs folder (with its trailing '/').
std::string LogNameFormat(const std::string& logsFolder, const std::string& executableName);

// The one log of the process, or none.
extern std::unique_ptr<tCustomLog> GlobalLog;

// Creates GlobalLog in the Logs folder of platform::CurrentFolders(); no log when that is
// unknown. Nothing is made on disk before the first line.
void CreateGlobalLog();
void FreeGlobalLog();

// The file GlobalLog writes to now (for the hourly log, the current hour's); empty when there
// is none.
std::string CurrentLogFileName();

// One line; nothing when there is no log. Never raises.
void WriteLog(std::string_view text);
// The line "[" + section + "] " + text.
void WriteSectionLog(std::string_view section, std::string_view text);

}  // namespace quorvane
