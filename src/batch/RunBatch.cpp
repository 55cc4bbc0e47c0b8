#include "batch/RunBatch.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "batch/BatchObserver.h"
#include "batch/BatchSummary.h"
#include "config/SectionChoice.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "session/Session.h"

namespace quorvane {
namespace {

constexpr const char* kRunFailed = "Во время выполнения программы произошел Exception!!!";

// "[Name] ok, 3 rows, 0.52 s": the line the log keeps of each section's end; an incremental
// section adds its watermark and its rejected rows ("..., watermark 1042, 2 rejected into
// /var/tmp/rejects.csv").
std::string EndLine(const RunSummary& summary) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", summary.ElapsedSeconds);
    std::string line = "[" + summary.SectionName + "] " + OutcomeName(summary.Outcome) + ", " +
                       std::to_string(summary.Rows) + (summary.Rows == 1 ? " row, " : " rows, ") +
                       seconds + " s";
    const IncrementalOutcome& incremental = summary.Incremental;
    if (!incremental.Watermark.empty()) {
        line += ", watermark " + incremental.Watermark;
    }
    if (incremental.Rejected > 0 || !incremental.RejectFile.empty()) {
        line += ", " + std::to_string(incremental.Rejected) + " rejected";
        if (!incremental.RejectFile.empty()) {
            line += " into " + incremental.RejectFile;
        }
    }
    return line;
}

// Hands every event on to the batch's observer; logs each section's end and notes whether one
// failed.
class Outcomes final : public RunObserver {
  public:
    explicit Outcomes(BatchObserver& observer) : observer_(observer) {}
    void SectionStarted(const TSection& section) override { observer_.SectionStarted(section); }
    void RowCount(const TSection& section, long long rows, bool failed) override {
        observer_.RowCount(section, rows, failed);
    }
    void StateChanged(const TSection& section, RunState state, const std::string& text) override {
        observer_.StateChanged(section, state, text);
    }
    void SectionFinished(const TSection& section, const RunSummary& summary) override {
        Log(EndLine(summary));
        if (summary.Outcome == RunOutcome::Failed) {
            anyFailed_ = true;
        }
        observer_.SectionFinished(section, summary);
    }

    bool AnyFailed() const { return anyFailed_; }

  private:
    BatchObserver& observer_;
    std::atomic<bool> anyFailed_{false};
};

// One batch: what it loaded and how its sections ended.
class Batch {
  public:
    Batch(Session& session, BatchObserver& observer, const std::vector<std::string>& chosen)
        : session_(session), observer_(observer), chosen_(chosen), outcomes_(observer) {
        session_.SetObserver(&outcomes_);
    }
    ~Batch() {
        session_.Runs.JoinAll();
        session_.SetObserver(nullptr);
        session_.SectionList.clear();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Loads the sections; false when there is nothing to run (the reason is logged and told).
    // Each section without a name is logged as left out.
    bool Load() {
        switch (session_.LoadSections()) {
            case Session::Load::Loaded:
                break;
            case Session::Load::TemplateWritten:
                return NothingToRun(Msg(2), " (" + session_.IniPath() + ")");
            case Session::Load::Failed:
                NothingToRun("", "the INI file " + session_.IniPath() +
                                     " could not be loaded; the log says why");
                return false;
        }
        KeepChosenSections(session_.SectionList, chosen_);
        // A section without a name cannot be chosen by name: only a batch of all leaves it out.
        if (chosen_.empty()) {
            for (const std::size_t line : session_.ConfigIni->UnnamedSectionLines()) {
                Log("Error: the section on line " + std::to_string(line) +
                    " of the INI file has no name; it is not run");
                leftOutUnnamed_ = true;
            }
        }
        if (session_.SectionList.empty()) {
            return NothingToRun(Msg(5), " (" + session_.IniPath() + ")");
        }
        return true;
    }

    // False when the batch holds more sections than run at once.
    bool RunParallel() {
        const TSectionList& sections = session_.SectionList;
        if (sections.size() > kMaxParallelSections) {
            return NothingToRun("A parallel batch runs at most " +
                                    std::to_string(kMaxParallelSections) +
                                    " sections; the INI file holds " +
                                    std::to_string(sections.size()) + ": nothing was run",
                                "");
        }
        ListRows("");
        try {
            for (const auto& section : sections) {
                session_.StartRun(section);
            }
        } catch (const std::exception&) {
            Log(kRunFailed);
        }
        session_.Runs.JoinAll();
        return true;
    }

    void RunSequential() {
        ListRows(": Ожидание");
        try {
            for (const auto& section : session_.SectionList) {
                session_.StartRun(section);
                session_.Runs.Wait(*section);
            }
        } catch (const std::exception&) {
            Log(kRunFailed);
        }
        session_.Runs.JoinAll();
    }

    int ExitStatus() const {
        return outcomes_.AnyFailed() || leftOutUnnamed_ ? kBatchSectionFailed : kBatchOk;
    }

    // Logs `logged` (when not empty) and tells the observer why nothing runs: that text
    // followed by `more`.
    bool NothingToRun(const std::string& logged, const std::string& more) {
        if (!logged.empty()) {
            Log(logged);
        }
        observer_.NothingToRun(logged + more);
        return false;
    }

  private:
    // Row i shows section i; each caption begins with the section's name.
    void ListRows(const std::string& suffix) {
        std::vector<ListedRow> rows;
        int index = 0;
        for (const auto& section : session_.SectionList) {
            section->ListIndex = index++;
            rows.push_back({section->Name, section->Name + suffix});
        }
        observer_.RowsListed(rows);
    }

    Session& session_;
    BatchObserver& observer_;
    const std::vector<std::string>& chosen_;
    Outcomes outcomes_;
    bool leftOutUnnamed_ = false;
};

int RunLoadedBatch(Session& session, bool parallel, BatchObserver& observer,
                   const std::vector<std::string>& chosenSections) {
    try {
        Batch batch(session, observer, chosenSections);
        if (!batch.Load()) {
            return kBatchNothingToRun;
        }
        if (parallel) {
            if (!batch.RunParallel()) {
                return kBatchNothingToRun;
            }
        } else {
            batch.RunSequential();
        }
        return batch.ExitStatus();
    } catch (const std::exception& error) {
        // Writing the INI template failed: the batch ends like one whose load failed.
        Log(error.what());
        observer.NothingToRun(error.what());
        return kBatchNothingToRun;
    }
}

}  // namespace

int RunBatch(Session& session, bool parallel, BatchObserver& observer,
             const std::vector<std::string>& chosenSections) {
    Log(std::string(65, '-'));
    Log(Msg(6));
    const int exitStatus = RunLoadedBatch(session, parallel, observer, chosenSections);
    Log(Msg(7) + "\r\n");
    return exitStatus;
}

}  // namespace quorvane
