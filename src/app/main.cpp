// The entry sequence of quorvane: the command line, the log, the message table and the
// language file first, then the session that owns the run state; --check then checks the
// sections and ends; otherwise the editor window (whose start-up loads the sections in both
// modes); with /I the editor stays, otherwise it makes way for the progress window and a batch
// run that ends the program by itself. The modules are finalised in the reverse order of their
// start.
#include <unistd.h>
#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "batch/BatchConsole.h"
#include "batch/ProgressEvent.h"
#include "batch/StopSignals.h"
#include "batch/TExecutProgramm.h"
#include "batch/TfmExe.h"
#include "data/ado/sqlite/SqliteConnection.h"
#include "editor/TfmMain.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"
#include "platform/Paths.h"
#include "session/Session.h"
#include "startup/CheckRun.h"
#include "startup/CommandLine.h"
#include "startup/QtMessageLog.h"
#include "startup/StartupChoices.h"

namespace {

void OpenLanguageFile() {
    quorvane::SetLanguageFile(quorvane::platform::LanguageFilePath(
        quorvane::platform::CurrentFolders(), quorvane::kLanguageFileName));
}

int RunEditor(QApplication& app, std::unique_ptr<quorvane::TfmMain> editor) {
    editor->show();
    return app.exec();
}

int RunProgressWindow(QApplication& app, quorvane::Session& session,
                      const quorvane::CommandLine& commandLine) {
    const bool parallel = commandLine.Mode == quorvane::StartMode::ParallelBatch;
    // The window stays the main window while it is hidden; only the batch's end quits.
    app.setQuitOnLastWindowClosed(false);
    quorvane::BatchConsole console(isatty(STDERR_FILENO) != 0);
    const quorvane::BatchChoice choice{commandLine.Sections, &console.Results()};
    quorvane::TfmExe progressWindow(
        session, [&choice](quorvane::BatchWindow& window, quorvane::Session& runSession) {
            return std::make_unique<quorvane::TExecutProgramm>(window, runSession, choice);
        });
    quorvane::StopSignals stopSignals;
    QObject::connect(&stopSignals, &quorvane::StopSignals::StopRequested, &progressWindow,
                     &quorvane::TfmExe::StopOnSignal);
    QCoreApplication::postEvent(
        progressWindow.ProgressTarget(),
        new quorvane::ProgressEvent(quorvane::ProgressMessage::StartBatch, parallel ? 1 : 0, 0));
    // On the offscreen platform nobody can see the window; it is shown only through "Open".
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        progressWindow.show();
    }
    const int exitStatus = app.exec();
    console.Finish(exitStatus, commandLine.Summary || isatty(STDOUT_FILENO) != 0,
                   commandLine.SummaryJsonPath);
    return exitStatus;
}

// After the log and the message table exist: the command line's choices of INI file and
// sections (status 2 when one cannot be kept), then the check or a window.
int Run(int argc, char** argv, const quorvane::CommandLine& commandLine) {
    quorvane::Session session;
    if (!commandLine.ConfigPath.empty()) {
        if (const std::string problem = quorvane::UseNamedConfig(session, commandLine.ConfigPath);
            !problem.empty()) {
            std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
            return 2;
        }
    }
    if (const std::string problem = quorvane::CheckChosenSections(session, commandLine.Sections);
        !problem.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
        return 2;
    }
    if (commandLine.Check) {
        // The check needs no window: it runs on this thread and ends.
        OpenLanguageFile();
        return quorvane::RunSectionCheck(session, commandLine.Sections);
    }
    QApplication app(argc, argv);
    OpenLanguageFile();
    auto editor = std::make_unique<quorvane::TfmMain>(session);
    if (commandLine.Mode == quorvane::StartMode::Editor) {
        return RunEditor(app, std::move(editor));
    }
    editor.reset();
    return RunProgressWindow(app, session, commandLine);
}

}  // namespace

int main(int argc, char** argv) {
    quorvane::ado::sqlite::DisableMemoryStatistics();
    const quorvane::CommandLine commandLine = quorvane::ParseCommandLine(argc, argv);
    if (!commandLine.Error.empty()) {
        std::fprintf(stderr, "quorvane: %s\n\n%s", commandLine.Error.c_str(),
                     quorvane::HelpText("quorvane").c_str());
        return 2;
    }
    switch (commandLine.Mode) {
        case quorvane::StartMode::Help:
            std::fputs(quorvane::HelpText("quorvane").c_str(), stdout);
            return 0;
        case quorvane::StartMode::Version:
            std::printf("quorvane %s\n", QUORVANE_VERSION);
            return 0;
        default:
            break;
    }
    const bool editorMode = commandLine.Mode == quorvane::StartMode::Editor;
    // An explicit QT_QPA_PLATFORM (offscreen, vnc, ...) is the caller's choice and is kept.
    if (!quorvane::HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (editorMode) {
            std::fputs(
                "quorvane: the section editor (/I) needs a display, but neither DISPLAY nor "
                "WAYLAND_DISPLAY is set.\nRun it in a graphical session, or run a batch "
                "(no argument, or /P), which needs no display.\n",
                stderr);
            return 2;
        }
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    quorvane::CreateGlobalLog();
    quorvane::RouteQtMessagesToLog();
    quorvane::ResetMessageTable();
    const int exitStatus = Run(argc, argv, commandLine);
    quorvane::FreeLanguageFile();
    quorvane::LanguageFileName.clear();
    quorvane::ResetMessageTable();
    quorvane::FreeGlobalLog();
    return exitStatus;
}
