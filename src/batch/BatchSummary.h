// The summary at the end of a batch: one row per section with its state, rows, seconds and
// rows per second, and for a failure the first error line it logged; the total last. Rendered
// as a text table for a person, and as JSON for a scheduler.
#pragma once

#include <string>
#include <vector>

#include "engine/RunObserver.h"

namespace quorvane {

// A section's state in the summary is its run's outcome.
using SectionOutcome = RunOutcome;

struct SectionResult {
    std::string Name;
    SectionOutcome State = SectionOutcome::Ok;
    long long Rows = 0;
    double Seconds = 0;
    std::string Error;  // the first error line as logged, passwords masked; empty if none
    IncrementalOutcome Incremental;
};

struct BatchOutcome {
    std::vector<SectionResult> Sections;  // in the order of the batch
    double Seconds = 0;                   // the whole batch, from its first start to its end
    int ExitStatus = 0;
    std::string NothingToRun;  // why the batch ran no section (as logged); empty when it ran
};

// "ok", "failed" or "stopped".
const char* OutcomeName(SectionOutcome state);

// What a scheduler is told of a batch that did not end well, a line each (without '\n'): why
// nothing ran, then "[Name] failed: first error line" for each failed section.
std::vector<std::string> FailureLines(const BatchOutcome& batch);

// Rows per second, 0 when no time has passed.
double RowsPerSecond(long long rows, double seconds);

// The text table, its last row the total, each line ending in '\n'. When a section read a
// watermark or rejected rows, the table has the columns Rejected and Watermark too.
std::string SummaryTable(const BatchOutcome& batch);

// One JSON object: "exit_status", "seconds", "rows" and "sections", an array with one object
// per section ("name", "state", "rows", "seconds", "rows_per_second", "error" or null,
// "rejected", "reject_file" and "watermark", each null when the section has none).
std::string SummaryJson(const BatchOutcome& batch);

// Writes the JSON whole through a temporary file and a rename; raises std::system_error.
void WriteSummaryJson(const std::string& path, const BatchOutcome& batch);

}  // namespace quorvane
