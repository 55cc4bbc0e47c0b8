#include "batch/TExecutProgramm.h"

#include <exception>
#include <string>

#include "engine/EngineLog.h"
#include "engine/Section.h"
#include "session/Session.h"

namespace quorvane {
namespace {

constexpr const char* kRunFailed = "Во время выполнения программы произошел Exception!!!";

}  // namespace

std::unique_ptr<BatchRunner> MakeBatchRunner(BatchWindow& window, Session& session) {
    return std::make_unique<TExecutProgramm>(window, session);
}

TExecutProgramm::TExecutProgramm(BatchWindow& window, Session& session)
    : window_(window), session_(session), parallel_(window.Parallel()) {
    Log(std::string(65, '-'));
    Log(Msg(6));
    thread_ = std::thread([this] { Execute(); });
}

TExecutProgramm::~TExecutProgramm() {
    if (thread_.joinable()) {
        thread_.join();
    }
    session_.Runs.JoinAll();
    session_.SectionList.clear();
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
    switch (session_.LoadSections()) {
        case Session::Load::Loaded:
            break;
        case Session::Load::TemplateWritten:
            Log(Msg(2));
            nothingRun_ = true;
            return false;
        case Session::Load::Failed:
            nothingRun_ = true;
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
        nothingRun_ = true;
        return false;
    }
    return true;
}

void TExecutProgramm::RunParallel() {
    if (!LoadBatch()) {
        return;
    }
    const TSectionList& sections = session_.SectionList;
    if (sections.size() > kMaxParallelSections) {
        Log("A parallel batch runs at most " + std::to_string(kMaxParallelSections) +
            " sections; the INI file holds " + std::to_string(sections.size()) +
            ": nothing was run");
        nothingRun_ = true;
        return;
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
}

void TExecutProgramm::RunSequential() {
    if (!LoadBatch()) {
        return;
    }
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
}

}  // namespace quorvane
