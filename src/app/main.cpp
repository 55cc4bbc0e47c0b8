// The entry sequence of quorvane: the command line, the log, the message table and the
// language file first, then the session that owns the run state; --check then checks the
// sections and ends; /I opens the section editor; otherwise the batch runs as one call on a
// worker thread while this thread's event loop carries its events, through one queued bridge,
// to the console and (when a display exists) the progress window, and the worker is joined
// before the program ends. The modules are finalised in the reverse order of their start.
#include <unistd.h>
#include <QApplication>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "batch/BatchConsole.h"
#include "batch/BatchEventBridge.h"
#include "batch/RunBatch.h"
#include "batch/StopSignals.h"
#include "batch/TfmExe.h"
#include "config/BatchLock.h"
#include "data/ado/sqlite/SqliteConnection.h"
#include "data/ib/ClientLibrary.h"
#include "editor/TfmMain.h"
#include "i18n/LanguageChoice.h"
#include "i18n/LanguageFile.h"
#include "i18n/LanguageText.h"
#include "i18n/MessageTable.h"
#include "i18n/QtTranslation.h"
#include "log/Log.h"
#include "platform/Paths.h"
#include "session/Session.h"
#include "startup/CheckRun.h"
#include "startup/CommandLine.h"
#include "startup/QtMessageLog.h"
#include "startup/StartupChoices.h"

namespace {

// Opens the language file the command line, the working directory or the locale chooses; an
// empty text when it can be opened, else why not (a named file must exist).
std::string OpenLanguageFile(const quorvane::CommandLine& commandLine) {
    const auto settings = quorvane::LanguageSettings::Current(commandLine.LanguagePath);
    std::error_code error;
    if (!settings.Named.empty() && !std::filesystem::is_regular_file(settings.Named, error)) {
        return "the language file " + settings.Named + " does not exist";
    }
    const auto source =
        quorvane::ChooseLanguageFile(settings, quorvane::platform::CurrentFolders().Data);
    quorvane::SetLanguageFile(source.Path, source.BuiltIn);
    return {};
}

int RunEditor(int argc, char** argv, quorvane::Session& session) {
    QApplication app(argc, argv);
    quorvane::InstallQtTranslation(&app);
    quorvane::TfmMain editor(session);
    // SIGINT or SIGTERM closes the editor as its window's close does: every run stops first.
    std::atomic<int> stopSignal{0};
    const quorvane::StopSignals stopSignals([&](int signalNumber) {
        stopSignal = signalNumber;
        QMetaObject::invokeMethod(
            &editor, [&editor] { editor.close(); }, Qt::QueuedConnection);
    });
    editor.show();
    const int status = QApplication::exec();
    return stopSignal != 0 ? 128 + stopSignal : status;
}

int RunBatchMode(int argc, char** argv, quorvane::Session& session,
                 const quorvane::CommandLine& commandLine) {
    // Held until the batch has ended: a second batch of the same INI file ends at once (or,
    // with --wait, waits here).
    std::optional<quorvane::config::BatchLock> lock;
    try {
        // A signal while the batch waits for the lock ends it at once: it has written nothing.
        const quorvane::StopSignals whileWaiting(
            [](int signalNumber) { _exit(128 + signalNumber); });
        lock.emplace(session.IniPath(), commandLine.Wait);
    } catch (const quorvane::config::EBatchLockBusy& busy) {
        quorvane::WriteLog(busy.what());
        std::fprintf(stderr, "quorvane: %s\n", busy.what());
        return quorvane::kBatchIniFileBusy;
    } catch (const quorvane::Exception& error) {
        quorvane::WriteLog(error.what());
        std::fprintf(stderr, "quorvane: %s\n", error.what());
        return quorvane::kBatchNothingToRun;
    }
    // Without a display nobody could see the progress window: the batch runs without one.
    const bool window = quorvane::HasDisplay();
    std::unique_ptr<QCoreApplication> app = window ? std::make_unique<QApplication>(argc, argv)
                                                   : std::make_unique<QCoreApplication>(argc, argv);
    // The batch's events are carried out on this thread, in the order they were posted.
    QObject eventTarget;
    quorvane::BatchEventBridge bridge([&eventTarget](std::function<void()> step) {
        QMetaObject::invokeMethod(&eventTarget, std::move(step), Qt::QueuedConnection);
    });
    quorvane::BatchConsole console(bridge,
                                   {isatty(STDERR_FILENO) != 0, isatty(STDOUT_FILENO) != 0});
    bridge.AddView(console);
    std::unique_ptr<quorvane::TfmExe> progressWindow;
    if (window) {
        // The window stays hidden unless "Open" shows it; closing it ends nothing.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        progressWindow = std::make_unique<quorvane::TfmExe>(session);
        bridge.AddView(*progressWindow);
    }

    // The signal's thread hands the stop request to this thread's event loop.
    std::atomic<int> stopSignal{0};
    const quorvane::StopSignals stopSignals([&](int signalNumber) {
        stopSignal = signalNumber;
        QMetaObject::invokeMethod(
            &eventTarget,
            [&, signalNumber] {
                std::string line =
                    quorvane::LogText("Signal",
                                      "Signal %1: every section is asked to stop at its next "
                                      "record");
                if (const auto at = line.find("%1"); at != std::string::npos) {
                    line.replace(at, 2, std::to_string(signalNumber));
                }
                quorvane::WriteLog(line);
                if (progressWindow) {
                    progressWindow->RetireMenu();
                }
                session.Runs.StopAll();
            },
            Qt::QueuedConnection);
    });

    const bool parallel = commandLine.Mode == quorvane::StartMode::ParallelBatch;
    int batchStatus = quorvane::kBatchOk;
    std::thread worker([&] {
        batchStatus = quorvane::RunBatch(session, parallel, bridge, commandLine.Sections);
        QMetaObject::invokeMethod(
            &eventTarget, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    });
    QCoreApplication::exec();
    worker.join();
    const int exitStatus = stopSignal != 0 ? 128 + stopSignal : batchStatus;
    return console.Finish(exitStatus, {commandLine.Summary || isatty(STDOUT_FILENO) != 0,
                                       commandLine.SummaryJsonPath, isatty(STDERR_FILENO) == 0});
}

// After the log and the message table exist: the command line's choices of INI file, sections
// and language file (status 2 when one cannot be kept), then the check, the editor or a batch.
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
    if (const std::string problem = OpenLanguageFile(commandLine); !problem.empty()) {
        std::fprintf(stderr, "quorvane: %s\n", problem.c_str());
        return 2;
    }
    if (commandLine.Check) {
        // The check needs no window: it runs on this thread and ends, at once on a signal (it
        // writes nothing).
        const quorvane::StopSignals stopSignals(
            [](int signalNumber) { _exit(128 + signalNumber); });
        return quorvane::RunSectionCheck(session, commandLine.Sections);
    }
    if (commandLine.Mode == quorvane::StartMode::Editor) {
        return RunEditor(argc, argv, session);
    }
    return RunBatchMode(argc, argv, session, commandLine);
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread exists, so that every thread inherits it: the signals are ours alone.
    quorvane::BlockStopSignals();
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
    if (editorMode && !quorvane::HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "quorvane: the section editor (/I) needs a display, but neither DISPLAY nor "
            "WAYLAND_DISPLAY is set.\nRun it in a graphical session, or run a batch "
            "(no argument, or /P), which needs no display.\n",
            stderr);
        return 2;
    }

    quorvane::CreateGlobalLog();
    quorvane::RouteQtMessagesToLog();
    quorvane::ResetMessageTable();
    const int exitStatus = Run(argc, argv, commandLine);
    // Every section has stopped and released its connections: the Firebird client library
    // ends its threads now, before exit() could race them.
    quorvane::ib::ShutDownClientLibrary();
    quorvane::FreeLanguageFile();
    quorvane::LanguageFileName.clear();
    quorvane::ResetMessageTable();
    quorvane::FreeGlobalLog();
    return exitStatus;
}
