// The reject file of a section: the source rows its target refused, appended as CSV in UTF-8,
// so that a load goes on past a bad row and the row and its reason are kept. The first line of
// a new (or empty) file names the source fields, then "quorvane_error" and "quorvane_row" (the
// row's number in the source, from 1). Each value is written in its exact text, a null as an
// empty field; a field holding the delimiter, a quote or a line break is quoted, its quotes
// doubled. Every row is one write, synced, so a crash leaves whole rows only.
#pragma once

#include <string>
#include <vector>

#include "data/Variant.h"

namespace quorvane {

class RejectFile {
  public:
    // Opens path for appending, creating it readable by its owner alone (0600) when it does
    // not exist. Raises Exception naming the path and the system's reason when it cannot.
    RejectFile(std::string path, std::vector<std::string> fieldNames);
    ~RejectFile();
    RejectFile(const RejectFile&) = delete;
    RejectFile& operator=(const RejectFile&) = delete;

    // Appends one refused row: its values in the order of the field names, the target's
    // message and the row's number in the source. Raises Exception when the write fails.
    void Append(const std::vector<Variant>& values, const std::string& error, long long sourceRow);

    const std::string& Path() const { return path_; }
    // The rows appended by this object.
    long long Count() const { return count_; }

  private:
    void Write(const std::string& line);

    std::string path_;
    int fd_ = -1;
    long long count_ = 0;
};

// The path a Target_RejectFile setting names: %SECTION% becomes the section's name and %DATE%
// the run's date (yyyy-mm-dd); a relative path is taken from the INI file's folder.
std::string RejectFilePath(const std::string& setting, const std::string& iniFolder,
                           const std::string& section, const std::string& date);

}  // namespace quorvane
