// A whole batch run as one plain call: logs its start, loads the session's sections, keeps the
// chosen ones, lists a row for each, runs them all at once (parallel) or one after another,
// waits for every section thread, logs each section's end and the batch's, and returns the
// program's exit status. The observer hears every step, on the threads the steps run on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorvane {

class BatchObserver;
class Session;

// The most sections a parallel batch runs at once.
inline constexpr std::size_t kMaxParallelSections = 256;

// Exit statuses of a batch: every section ended without error; a section failed, or one
// without a name was left out; the configuration could not be loaded or held no section.
inline constexpr int kBatchOk = 0;
inline constexpr int kBatchSectionFailed = 1;
inline constexpr int kBatchNothingToRun = 2;
// Another batch runs the same INI file (EX_TEMPFAIL: try again later).
inline constexpr int kBatchIniFileBusy = 75;

// `chosenSections`: only the sections of these names run, in the order of the INI file
// (letter case aside); every section when empty.
int RunBatch(Session& session, bool parallel, BatchObserver& observer,
             const std::vector<std::string>& chosenSections = {});

}  // namespace quorvane
