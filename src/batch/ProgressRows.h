// The rows of the progress window as the batch runner changes them. Each call is carried out
// on the user-interface thread and returns when it is done, so a row exists before any
// section thread can report about it.
#pragma once

#include <string>

namespace quorvane {

// The state images of a row.
enum class RowImage { Failed = 0, Running = 1, Waiting = 2 };

class ProgressRows {
public:
    virtual ~ProgressRows() = default;
    virtual void HideWindow() = 0;
    virtual void ClearRows() = 0;
    // Adds a row and returns its index.
    virtual int AddRow(const std::string& caption, RowImage image) = 0;
};

}  // namespace quorvane
