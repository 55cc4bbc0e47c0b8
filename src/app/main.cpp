// The entry sequence of quorvane: the command line, the log, the message table and the
// language file first; --check then checks the sections and ends; otherwise the editor window
// (whose start-up loads the sections in both modes); with /I the editor stays, otherwise it
// makes way for the progress window and a batch run that ends the program by itself. The
// modules are finalised in the reverse order of their start.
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
#include "config/SectionList.h"
#include "editor/TfmMain.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"
#include "platform/Paths.h"
#include "startup/CheckRun.h"
#include "startup/CommandLine.h"
#include "startup/QtMessageLog.h"
#include "startup/StartupChoices.h"

namespace {

int RunEditor(QApplication& app, std::unique_ptr<quorvane::TfmMain> editor) {
    editor->show();
    return app.exec();
}

int RunBatch(QApplication& app, const quorvane::CommandLine& commandLine) {
    const bool parallel = commandLine.Mode == quorvane::StartMode::ParallelBatch;
    // The window stays the main window while it is hidden; only the batch's end quits.
    app.setQuitOnLastWindowClosed(false);
    quorvane::TfmExe progressWindow([&commandLine](quorvane::BatchWindow& window) {
        return std::make_unique<quorvane::TExecutProgramm>(window, commandLine.Sections);
    });
    quorvane::BatchConsole console(isatty(STDERR_FILENO) != 0);
    quorvane::StopSignals stopSignals;
    QObject::connect(&stopSignals, &quorvane::StopSignals::StopRequested, &progressWindow,
                     &quorvane::TfmExe::StopOnSignal);
    QObject::connect(&stopSignals, &quorvane::StopSignals::StopRequested,
                     [&console] { console.StopRequested(); });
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

// The check needs no window: it runs on this thread and ends.
int RunCheck(const quorvane::CommandLine& commandLine) {
    quorvane::SetLanguageFile(quorvane::platform::LanguageFilePath(
        quorvane::platform::CurrentFolders(), quorvane::kLanguageFileName));
    return quorvane::RunSectionCheck(commandLine.Sections);
}

}  // namespace

int main(int argc, char** argv) {
    const quorvane::CommandLine commandLine = quorvane::ParseCommandLine(argc, argv);
    if (!commandLine.Error.empty()) {
        std::fprintf(stderr, "quorvane: %s\n\n%s", commandLine.Error.c_str(),
                     quorvane::HelpText("quorvane").c_str());
        return 2;
    }
    const quorvane::StartMode mode = commandLine.Mode;
    switch (mode) {
        case quorvane::StartMode::Help:
            std::fputs(quorvane::HelpText("quorvane").c_str(), stdout);
            return 0;
        case quorvane::StartMode::Version:
            std::printf("quorvane %s\n", QUORVANE_VERSION);
            return 0;
        default:
            break;
    }
    if (!commandLine.ConfigPath.empty()) {
        if (const std::string problem = quorvane::UseNamedConfig(commandLine.ConfigPath);
            !problem.empty()) {
            std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
            return 2;
        }
    }
    if (const std::string problem = quorvane::CheckChosenSections(commandLine.Sections);
        !problem.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
        return 2;
    }
    const bool editorMode = mode == quorvane::StartMode::Editor;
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
    int exitStatus = 0;
    if (commandLine.Check) {
        exitStatus = RunCheck(commandLine);
    } else {
        QApplication app(argc, argv);
        quorvane::SetLanguageFile(quorvane::platform::LanguageFilePath(
            quorvane::platform::CurrentFolders(), quorvane::kLanguageFileName));
        auto editor = std::make_unique<quorvane::TfmMain>();
        if (editorMode) {
            exitStatus = RunEditor(app, std::move(editor));
        } else {
            editor.reset();
            exitStatus = RunBatch(app, commandLine);
        }
    }
    quorvane::ConfigIni.reset();
    quorvane::FreeLanguageFile();
    quorvane::LanguageFileName.clear();
    quorvane::ResetMessageTable();
    quorvane::FreeGlobalLog();
    return exitStatus;
}
