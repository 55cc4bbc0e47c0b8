/*
 * Shows a batch's progress and drives its life cycle on the user-interface thread. Other threads
 * reach it in two ways: Post queues an event and returns, while HideWindow, ClearRows and AddRow
 * go through OnUiThread and wait. StartBatch creates the runner, RunnerFinished takes its status
 * and destroys it, and the RunnerDestroyed message that follows ends the event loop with
 * ExitStatus. Close and a stop signal only ask the sections to stop, so the batch still ends along
 * that path.
 */
#include "batch/TfmExe.h"

#include <unistd.h>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QThread>
#include <QTreeWidgetItem>
#include <cstdio>
#include <exception>
#include <utility>

#include "batch/ImageList.h"
#include "batch/ProgressEvent.h"
#include "batch/RunBatch.h"
#include "i18n/MessageTable.h"
#include "i18n/TranslateForm.h"
#include "i18n/WindowText.h"
#include "log/Log.h"
#include "resources/Resources.h"
#include "session/Session.h"
#include "ui_TfmExe.h"

namespace quorvane {

TfmExe::TfmExe(Session& session, BatchRunnerFactory runnerFactory, QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TfmExe>()),
      session_(session),
      runnerFactory_(std::move(runnerFactory)),
      echoCaptions_(isatty(STDOUT_FILENO) != 0) {
    InitResources();
    ui_->setupUi(this);
    ui_->ListViewSection->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    // SetRowImage uses a StateImage's number as the index into this list, so the order here must
    // match the enum.
    imageList_ = new ImageList(
        {QStringLiteral(":/images/state-failed.png"), QStringLiteral(":/images/state-running.png"),
         QStringLiteral(":/images/state-idle.png"), QStringLiteral(":/images/state-computer.png")},
        this);
    imageList_->setObjectName(QStringLiteral("ImageList1"));

    n1_ = new QAction(this);
    n1_->setObjectName(QStringLiteral("N1"));
    n1_->setSeparator(true);
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu"));
    popupMenu_->addActions({ui_->Open1, n1_, ui_->Close1});
    connect(ui_->Open1, &QAction::triggered, this, &TfmExe::Open1Click);
    connect(ui_->Close1, &QAction::triggered, this, &TfmExe::Close1Click);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        trayIcon_ = new QSystemTrayIcon(ApplicationIcon(QStringLiteral("PROCESS")), this);
        trayIcon_->setContextMenu(popupMenu_);
        connect(trayIcon_, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger) {
                        Open1Click();
                    }
                });
    }
    FormCreate();
}

TfmExe::~TfmExe() = default;

void TfmExe::FormCreate() {
    TranslateForm(this, QString());
}

void TfmExe::Post(ProgressMessage message, long long wParam, long long lParam) {
    // postEvent takes ownership of the event and may be called from any thread; messages of equal
    // priority are handled in the order posted.
    QCoreApplication::postEvent(this, new ProgressEvent(message, wParam, lParam));
}

template <typename Step>
void TfmExe::OnUiThread(Step step) {
    // A blocking queued call from the thread that owns the window would deadlock, so there the
    // step runs directly. For the same reason the user-interface thread must not wait for a thread
    // that is inside this call.
    if (QThread::currentThread() == thread()) {
        step();
    } else {
        QMetaObject::invokeMethod(this, step, Qt::BlockingQueuedConnection);
    }
}

void TfmExe::HideWindow() {
    OnUiThread([this] { hide(); });
}

void TfmExe::ClearRows() {
    OnUiThread([this] { ui_->ListViewSection->clear(); });
}

int TfmExe::AddRow(const std::string& caption, StateImage image) {
    int index = -1;
    // Capturing locals by reference works because OnUiThread returns only after the step has run,
    // so index is set by then.
    OnUiThread([&] {
        auto* row = new QTreeWidgetItem(ui_->ListViewSection);
        SetRowImage(row, image);
        SetRowCaption(row, QString::fromStdString(caption));
        index = ui_->ListViewSection->indexOfTopLevelItem(row);
    });
    return index;
}

// A stop signal outranks the runner's own status: SIGINT, number 2, gives 130 even if the runner
// returned 0.
int TfmExe::ExitStatus() const {
    if (stopSignal_ != 0) {
        return 128 + stopSignal_;
    }
    return runnerStatus_;
}

void TfmExe::Open1Click() {
    show();
    raise();
    activateWindow();
}

void TfmExe::Close1Click() {
    const QString closing = WindowText("fmExe", "Closing", "Closing...");
    ui_->Open1->setText(closing);
    ui_->Close1->setText(closing);
    for (QAction* item : {ui_->Open1, n1_, ui_->Close1}) {
        item->setVisible(false);
    }
    StopAllSections();
}

void TfmExe::StopOnSignal(int signalNumber) {
    if (stopSignal_ == 0) {
        stopSignal_ = signalNumber;
    }
    Close1Click();
}

void TfmExe::StopAllSections() {
    session_.Runs.StopAll();
}

bool TfmExe::event(QEvent* event) {
    if (event->type() == ProgressEvent::EventType()) {
        HandleProgress(static_cast<const ProgressEvent&>(*event));
        return true;
    }
    return QWidget::event(event);
}

void TfmExe::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window alive, since the runner holds a reference to it and
    // Open1Click can show it again.
    event->ignore();
    hide();
}

void TfmExe::contextMenuEvent(QContextMenuEvent* event) {
    popupMenu_->popup(event->globalPos());
}

void TfmExe::HandleProgress(const ProgressEvent& event) {
    const long long row = event.WParam();
    switch (event.Message()) {
        case ProgressMessage::StartBatch:
            // For StartBatch wParam is the mode, not a row. It is stored before StartRunner
            // because the runner reads Parallel() while it is being created.
            parallel_ = row != 0;
            if (trayIcon_ != nullptr) {
                trayIcon_->setToolTip(windowTitle());
                trayIcon_->show();
            }
            StartRunner();
            break;
        case ProgressMessage::RunnerFinished:
            if (batchRunner_) {
                // The status is read before reset() destroys the runner, whose destructor joins
                // the thread and posts RunnerDestroyed. The join is short, since posting this
                // message is the thread's last step.
                runnerStatus_ = batchRunner_->ExitStatus();
                batchRunner_.reset();
            }
            break;
        case ProgressMessage::RunnerDestroyed:
            FinishBatch();
            break;
        case ProgressMessage::SectionStarted:
            ShowSectionState(row, WindowText("fmExe", "Started", ":  Конвертация началась ..."),
                             StateImage::Running);
            break;
        case ProgressMessage::SectionStopped:
            ShowSectionState(row, WindowText("fmExe", "Stopped", ":  Stop"), StateImage::Idle);
            break;
        case ProgressMessage::SectionFailed:
            ShowSectionState(row, WindowText("fmExe", "Failed", ":  Error ..."),
                             StateImage::Failed);
            break;
        case ProgressMessage::SectionFailedCount:
            ShowSectionState(row,
                             WindowText("fmExe", "FailedCount", ":  Error !!! Обработано  ") +
                                 QString::number(event.LParam()),
                             StateImage::Failed);
            break;
        case ProgressMessage::SectionDoneCount:
            ShowSectionState(row,
                             WindowText("fmExe", "DoneCount", ":  Ok!!! Обработано  ") +
                                 QString::number(event.LParam()),
                             StateImage::Idle);
            break;
    }
}

void TfmExe::StartRunner() {
    if (!runnerFactory_) {
        return;
    }
    try {
        // Even if the thread finishes at once, its RunnerFinished waits in the event queue until
        // this assignment is done.
        batchRunner_ = runnerFactory_(*this, session_);
    } catch (const std::exception& error) {
        // Without a runner nothing would ever end the program: end the batch as failed.
        WriteLog(error.what());
        runnerStatus_ = kBatchSectionFailed;
        // No runner exists whose destructor could post this, so it is posted here and FinishBatch
        // runs as usual.
        Post(ProgressMessage::RunnerDestroyed, 0, 0);
    }
}

// Row i shows section i of the session's SectionList.
void TfmExe::ShowSectionState(long long row, const QString& suffix, StateImage image) {
    const TSectionList& sections = session_.SectionList;
    // Rows and sections are checked separately because the list can be shorter than the view, for
    // instance once the runner's destructor has cleared it.
    if (row < 0 || row >= ui_->ListViewSection->topLevelItemCount() ||
        static_cast<std::size_t>(row) >= sections.size()) {
        return;
    }
    QTreeWidgetItem* item = ui_->ListViewSection->topLevelItem(static_cast<int>(row));
    SetRowImage(item, image);
    SetRowCaption(item, QString::fromStdString(sections[row]->Name) + suffix);
}

void TfmExe::SetRowCaption(QTreeWidgetItem* row, const QString& caption) {
    row->setText(0, caption);
    if (echoCaptions_) {
        std::fputs("\x1b[K", stdout);  // over the batch's status line, if one is shown
        std::fputs(caption.toUtf8().constData(), stdout);
        std::fputc('\n', stdout);
        // Flushing at once keeps the printed captions in step with the window.
        std::fflush(stdout);
    }
}

void TfmExe::SetRowImage(QTreeWidgetItem* row, StateImage image) {
    row->setIcon(0, imageList_->Image(static_cast<int>(image)));
}

void TfmExe::FinishBatch() {
    WriteLog(MessageTable[7] + "\r\n");
    if (trayIcon_ != nullptr) {
        trayIcon_->hide();
    }
    // exit() only tells the event loop to return; this function still runs to its end.
    QCoreApplication::exit(ExitStatus());
}

}  // namespace quorvane
