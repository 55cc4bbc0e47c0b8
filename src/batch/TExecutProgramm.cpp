#include "batch/TExecutProgramm.h"

#include <exception>
#include <string>

#include "batch/TExecuting.h"
#include "config/SectionChoice.h"
#include "config/SectionList.h"
#include "engine/EngineLog.h"
#include "engine/Reporter.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

constexpr const char* kRunFailed = "Во время выполнения программы произошел Exception!!!";

}  // namespace

std::unique_ptr<BatchRunner> MakeBatchRunner(BatchWindow& window) {
    return std::make_unique<TExecutProgramm>(window);
}

TExecutProgramm::TExecutProgramm(BatchWindow& window, std::vector<std::string> chosenSections)
    : window_(window), parallel_(window.Parallel()), chosenSections_(std::move(chosenSections)) {
    Log(std::string(65, '-'));
    Log(Msg(6));
    thread_ = std::thread([this] { Execute(); });
}

TExecutProgramm::~TExecutProgramm() {
    SectionList.clear();
    if (thread_.joinable()) {
        thread_.join();
    }
    window_.Post(ProgressMessage::RunnerDestroyed, 0, 0);
}

void TExecutProgramm::Execute() {
    try {
        if (parallel_) {
            RunParallel();
        } else {
            RunSequential();
        }
    } catch (const std::exception&) {
        // Writing the INI template failed: the batch ends like one whose load failed.
        nothingRun_ = true;
    }
    window_.Post(ProgressMessage::RunnerFinished, 0, 0);
}

bool TExecutProgramm::LoadBatch() {
    window_.HideWindow();
    if (!LoadSections()) {
        nothingRun_ = true;
        return false;
    }
    KeepChosenSections(SectionList, chosenSections_);
    // A section without a name cannot be chosen by name: only a batch of all leaves it out.
    if (chosenSections_.empty()) {
        for (const std::size_t line : ConfigIni->UnnamedSectionLines()) {
            Log("Error: the section on line " + std::to_string(line) +
                " of the INI file has no name; it is not run");
            leftOutUnnamed_ = true;
        }
    }
    window_.ClearRows();
    if (SectionList.empty()) {
        Log(Msg(5));
        nothingRun_ = true;
        return false;
    }
    return true;
}

void TExecutProgramm::RunParallel() {
    if (!LoadBatch()) {
        return;
    }
    if (SectionList.size() > kSectionThreadHandleCount) {
        Log("A parallel batch runs at most " + std::to_string(kSectionThreadHandleCount) +
            " sections; the INI file holds " + std::to_string(SectionList.size()) +
            ": nothing was run");
        nothingRun_ = true;
        return;
    }
    size_t started = 0;
    try {
        for (size_t i = 0; i < SectionList.size(); ++i) {
            TSection& section = *SectionList[i];
            section.ListIndex = window_.AddRow(section.Name, StateImage::Idle);
            auto thread = std::make_unique<TExecuting>(SectionList[i]);
            section.RunningThread = thread.get();
            SectionThreadHandles[i] = thread->Handle();
            TExecuting::Start(std::move(thread));
            ++started;
        }
    } catch (const std::exception&) {
        Log(kRunFailed);
    }
    for (size_t i = 0; i < started; ++i) {
        SectionThreadHandles[i]->Wait();
    }
}

void TExecutProgramm::RunSequential() {
    if (!LoadBatch()) {
        return;
    }
    try {
        for (const auto& section : SectionList) {
            section->ListIndex = window_.AddRow(section->Name + ": Ожидание", StateImage::Idle);
        }
        for (const auto& section : SectionList) {
            auto thread = std::make_unique<TExecuting>(section);
            section->RunningThread = thread.get();
            TExecuting::Start(std::move(thread));
            section->DoneEvent.Wait();
        }
    } catch (const std::exception&) {
        Log(kRunFailed);
    }
}

}  // namespace quorvane
