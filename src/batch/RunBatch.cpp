#include "batch/RunBatch.h"

#include <exception>
#include <string>

#include "batch/BatchObserver.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "session/Session.h"

namespace quorvane {
namespace {

constexpr const char* kRunFailed = "Во время выполнения программы произошел Exception!!!";

// One batch: what it loaded and how its sections ended.
class Batch {
  public:
    Batch(Session& session, BatchWindow& window)
        : session_(session), window_(window), observer_(window) {
        session_.SetObserver(&observer_);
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
        for (const std::size_t line : session_.ConfigIni->UnnamedSectionLines()) {
            Log("Error: the section on line " + std::to_string(line) +
                " of the INI file has no name; it is not run");
            leftOutUnnamed_ = true;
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
    BatchObserver observer_;
    bool leftOutUnnamed_ = false;
};

}  // namespace

int RunBatch(Session& session, bool parallel, BatchWindow& window) {
    try {
        Batch batch(session, window);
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
