// What a batch reports while it runs, on the threads it runs on: the rows it lists, what keeps
// it from running any section, and every event of its section runs (RunObserver). Nothing
// here may wait for a window: BatchEventBridge hands the events to the views' thread.
#pragma once

#include <string>
#include <vector>

#include "engine/RunObserver.h"

namespace quorvane {

// A row of the progress window: the section whose ListIndex is the row's index.
struct ListedRow {
    std::string Name;
    std::string Caption;  // its first caption
};

class BatchObserver : public RunObserver {
  public:
    // The sections about to run, before the first one starts.
    virtual void RowsListed(const std::vector<ListedRow>& rows) = 0;
    // The batch runs no section: the reason, as the log has it.
    virtual void NothingToRun(const std::string& reason) = 0;
};

}  // namespace quorvane
