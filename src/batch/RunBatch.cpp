#include "batch/RunBatch.h"

#include <exception>
#include <string>

#include "batch/BatchObserver.h"
#include "config/SectionChoice.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "session/Session.h"

namespace quorvane {
namespace {

constexpr const char* kRunFailed = "Во время выполнения программы произошел Exception!!!";

// Hands every event to the window's observer, then to the command line's watcher.
class BothObservers final : public RunObserver {
  public:
    BothObservers(RunObserver& first, RunObserver& second) : first_(first), second_(second) {}
    void SectionStarted(const TSection& section) override {
        first_.SectionStarted(section);
        second_.SectionStarted(section);
    }
    void RowCount(const TSection& section, long long rows, bool failed) override {
        first_.RowCount(section, rows, failed);
        second_.RowCount(section, rows, failed);
    }
    void StateChanged(const TSection& section, RunState state, const std::string& text) override {
        first_.StateChanged(section, state, text);
        second_.StateChanged(section, state, text);
    }
    void SectionFinished(const TSection& section, const RunSummary& summary) override {
        first_.SectionFinished(section, summary);
        second_.SectionFinished(section, summary);
    }

  private:
    RunObserver& first_;
    RunObserver& second_;
};

// One batch: what it loaded and how its sections ended.
class Batch {
  public:
    Batch(Session& session, BatchWindow& window, const BatchChoice& choice)
        : session_(session),
          window_(window),
          choice_(choice),
          observer_(window),
          both_(observer_, choice.Watcher != nullptr ? *choice.Watcher : silent_) {
        session_.SetObserver(&both_);
    }
    ~Batch() {
        session_.Runs.JoinAll();
        session_.SetObserver(nullptr);
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Hides the window, loads the sections and clears the rows; false when there is nothing
    // to run (the reason is logged). Each section without a name is logged as left out.
    bool Load() {
        window_.HideWindow();
        switch (session_.LoadSections()) {
            case Session::Load::Loaded:
                break;
            case Session::Load::TemplateWritten:
                Log(Msg(2));
                return false;
            case Session::Load::Failed:
                return false;
        }
        KeepChosenSections(session_.SectionList, choice_.Sections);
        // A section without a name cannot be chosen by name: only a batch of all leaves it out.
        if (choice_.Sections.empty()) {
            for (const std::size_t line : session_.ConfigIni->UnnamedSectionLines()) {
                Log("Error: the section on line " + std::to_string(line) +
                    " of the INI file has no name; it is not run");
                leftOutUnnamed_ = true;
            }
        }
        window_.ClearRows();
        if (session_.SectionList.empty()) {
            Log(Msg(5));
            return false;
        }
        return true;
    }

    // False when the batch holds more sections than run at once.
    bool RunParallel() {
        const TSectionList& sections = session_.SectionList;
        if (sections.size() > kMaxParallelSections) {
            Log("A parallel batch runs at most " + std::to_string(kMaxParallelSections) +
                " sections; the INI file holds " + std::to_string(sections.size()) +
                ": nothing was run");
            return false;
        }
        try {
            for (const auto& section : sections) {
                section->ListIndex = window_.AddRow(section->Name, StateImage::Idle);
                session_.StartRun(section);
            }
        } catch (const std::exception&) {
            Log(kRunFailed);
        }
        session_.Runs.JoinAll();
        return true;
    }

    void RunSequential() {
        try {
            const TSectionList& sections = session_.SectionList;
            for (const auto& section : sections) {
                section->ListIndex = window_.AddRow(section->Name + ": Ожидание", StateImage::Idle);
            }
            for (const auto& section : sections) {
                session_.StartRun(section);
                session_.Runs.Wait(*section);
            }
        } catch (const std::exception&) {
            Log(kRunFailed);
        }
        session_.Runs.JoinAll();
    }

    int ExitStatus() const {
        return observer_.AnyFailed() || leftOutUnnamed_ ? kBatchSectionFailed : kBatchOk;
    }

  private:
    Session& session_;
    BatchWindow& window_;
    const BatchChoice& choice_;
    BatchObserver observer_;
    SilentRunObserver silent_;
    BothObservers both_;
    bool leftOutUnnamed_ = false;
};

}  // namespace

int RunBatch(Session& session, bool parallel, BatchWindow& window, const BatchChoice& choice) {
    try {
        Batch batch(session, window, choice);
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
    } catch (const std::exception&) {
        // Writing the INI template failed: the batch ends like one whose load failed.
        return kBatchNothingToRun;
    }
}

}  // namespace quorvane
