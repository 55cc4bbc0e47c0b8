// A whole batch run as one call: loads the session's sections, gives each a row of the
// progress window, runs them all at once (parallel) or one after another, waits for every
// section thread and returns the program's exit status. The window observes the runs through
// their progress messages.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorvane {

class BatchWindow;
class RunObserver;
class Session;

// The most sections a parallel batch runs at once.
inline constexpr std::size_t kMaxParallelSections = 256;

// Exit statuses of a batch: every section ended without error; a section failed, or one
// without a name was left out; the configuration could not be loaded or held no section.
inline constexpr int kBatchOk = 0;
inline constexpr int kBatchSectionFailed = 1;
inline constexpr int kBatchNothingToRun = 2;

// What the command line asks of a batch beyond its mode.
struct BatchChoice {
    // Only the sections of these names run, in the order of the INI file (letter case aside);
    // every section when empty.
    std::vector<std::string> Sections;
    // One more observer of the runs besides the window (the terminal's summary); none when null.
    RunObserver* Watcher = nullptr;
};

int RunBatch(Session& session, bool parallel, BatchWindow& window, const BatchChoice& choice = {});

}  // namespace quorvane
