#include "startup/CheckRun.h"

#include <cstdio>
#include <exception>

#include "config/SectionChoice.h"
#include "engine/EngineLog.h"
#include "engine/SectionCheck.h"
#include "session/Session.h"

namespace quorvane {

int RunSectionCheck(Session& session, const std::vector<std::string>& chosenSections) {
    Log(std::string(65, '-'));
    Log("Check of the sections of " + session.IniPath());
    bool loaded = false;
    try {
        loaded = session.LoadSections() == Session::Load::Loaded;
    } catch (const std::exception& error) {
        Log(error.what());
    }
    if (!loaded) {
        std::fprintf(stderr, "quorvane: the INI file %s could not be loaded; the log says why\n",
                     session.IniPath().c_str());
        return 2;
    }
    KeepChosenSections(session.SectionList, chosenSections);
    if (session.SectionList.empty()) {
        Log(Msg(5));
        std::fprintf(stderr, "quorvane: the INI file %s holds no section\n",
                     session.IniPath().c_str());
        return 2;
    }
    bool allOk = true;
    for (const auto& section : session.SectionList) {
        const SectionCheckResult result = CheckSection(*section);
        for (const std::string& line : CheckReportLines(result)) {
            std::fprintf(stdout, "%s\n", line.c_str());
            Log(line);
        }
        std::fflush(stdout);
        allOk = allOk && result.Ok;
    }
    session.SectionList.clear();
    return allOk ? 0 : 1;
}

}  // namespace quorvane
