// The entry sequence of quorvane: the log, the message table and the language file first;
// then the session, which owns the run state, and the editor window on it (whose start-up
// loads the sections in both modes); with /I the editor stays, otherwise it makes way for the
// progress window and a batch run that ends the program by itself. The modules are finalised
// in the reverse order of their start; the session joins every section thread before the
// message table and the log go.
#include <QApplication>
#include <cstdio>
#include <memory>
#include <string>

#include "batch/ProgressEvent.h"
#include "batch/StopSignals.h"
#include "batch/TfmExe.h"
#include "editor/TfmMain.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"
#include "platform/Paths.h"
#include "session/Session.h"
#include "startup/CommandLine.h"

namespace {

int RunEditor(QApplication& app, std::unique_ptr<quorvane::TfmMain> editor) {
    editor->show();
    return app.exec();
}

int RunProgressWindow(QApplication& app, quorvane::Session& session, bool parallel) {
    // The window stays the main window while it is hidden; only the batch's end quits.
    app.setQuitOnLastWindowClosed(false);
    quorvane::TfmExe progressWindow(session);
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
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const quorvane::StartMode mode = quorvane::StartModeOf(argc, argv);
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
    quorvane::ResetMessageTable();
    int exitStatus = 0;
    {
        quorvane::Session session;
        QApplication app(argc, argv);
        quorvane::SetLanguageFile(quorvane::platform::LanguageFilePath(
            quorvane::platform::CurrentFolders(), quorvane::kLanguageFileName));
        auto editor = std::make_unique<quorvane::TfmMain>(session);
        if (editorMode) {
            exitStatus = RunEditor(app, std::move(editor));
        } else {
            editor.reset();
            exitStatus =
                RunProgressWindow(app, session, mode == quorvane::StartMode::ParallelBatch);
        }
    }
    quorvane::FreeLanguageFile();
    quorvane::LanguageFileName.clear();
    quorvane::ResetMessageTable();
    quorvane::FreeGlobalLog();
    return exitStatus;
}
