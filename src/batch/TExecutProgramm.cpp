#include "batch/TExecutProgramm.h"

#include <exception>
#include <string>

#include "batch/ProgressRows.h"
#include "batch/TExecuting.h"
#include "config/SectionList.h"
#include "engine/EngineLog.h"
#include "engine/Reporter.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

constexpr const char* kRunFailed = "Во время выполнения программы произошел Exception!!!";

}  // namespace

TExecutProgramm::TExecutProgramm(ProgressRows& rows, Reporter& reporter, bool parallel)
    : rows_(rows), reporter_(reporter), parallel_(parallel) {
    Log(std::string(65, '-'));
    Log(Msg(6));
    thread_ = std::thread([this] { Execute(); });
}

TExecutProgramm::~TExecutProgramm() {
    SectionList.clear();
    if (thread_.joinable()) {
        thread_.join();
    }
    reporter_.Post(ProgressMessage::RunnerDestroyed, 0, 0);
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
    reporter_.Post(ProgressMessage::RunnerFinished, 0, 0);
}

void TExecutProgramm::RunParallel() {
    rows_.HideWindow();
    if (!LoadSections()) {
        nothingRun_ = true;
        return;
    }
    rows_.ClearRows();
    if (SectionList.empty()) {
        Log(Msg(5));
        nothingRun_ = true;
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
            section.ListIndex = rows_.AddRow(section.Name, RowImage::Waiting);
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
    rows_.HideWindow();
    if (!LoadSections()) {
        nothingRun_ = true;
        return;
    }
    rows_.ClearRows();
    if (SectionList.empty()) {
        Log(Msg(5));
        nothingRun_ = true;
        return;
    }
    try {
        for (const auto& section : SectionList) {
            section->ListIndex = rows_.AddRow(section->Name + ": Ожидание", RowImage::Waiting);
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
