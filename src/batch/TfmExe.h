// The progress window of a batch run (form fmExe): one row per section with its state caption
// and state image, kept up to date from the progress messages the section threads post. It
// owns the batch runner from WM_START_BATCH to WM_RUNNER_FINISHED and ends the program on
// WM_RUNNER_DESTROYED. Closing it only hides it; "Open" and "Close" live in its context menu
// and, where the desktop has one, in a tray icon.
#pragma once

#include <QWidget>
#include <atomic>
#include <memory>

#include "batch/BatchRunner.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTreeWidgetItem;

namespace Ui {
class TfmExe;
}

namespace quorvane {

class ImageList;
class ProgressEvent;
class Session;

class TfmExe : public QWidget, public BatchWindow {
    Q_OBJECT

  public:
    explicit TfmExe(Session& session, BatchRunnerFactory runnerFactory = MakeBatchRunner,
                    QWidget* parent = nullptr);
    ~TfmExe() override;

    // The object that progress events (ProgressEvent) are posted to, from any thread.
    QObject* ProgressTarget() { return this; }

    // BatchWindow
    void Post(ProgressMessage message, long long wParam, long long lParam) override;
    bool Parallel() const override { return parallel_; }
    void HideWindow() override;
    void ClearRows() override;
    int AddRow(const std::string& caption, StateImage image) override;

    // The batch runner's exit status (see RunBatch); 1 when the runner could not be started;
    // 128 + the signal's number once a signal stopped the batch.
    int ExitStatus() const;

    // Whether each change of a row's caption is also printed on standard output; on by
    // default when standard output is a terminal.
    void SetEchoCaptions(bool on) { echoCaptions_ = on; }

    // Menu item "Open": shows the window.
    void Open1Click();
    // Menu item "Close": hides the menu's items, captions them "Closing..." and stops every
    // section at its next record.
    void Close1Click();
    void StopAllSections();
    // SIGINT or SIGTERM: stops every section as "Close" does; the batch then ends with status
    // 128 + the number of the first signal.
    void StopOnSignal(int signalNumber);

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void FormCreate();
    void HandleProgress(const ProgressEvent& event);
    void StartRunner();
    void ShowSectionState(long long row, const QString& suffix, StateImage image);
    void SetRowCaption(QTreeWidgetItem* row, const QString& caption);
    void SetRowImage(QTreeWidgetItem* row, StateImage image);
    void FinishBatch();
    // Runs `step` on the user-interface thread and returns when it is done.
    template <typename Step>
    void OnUiThread(Step step);

    std::unique_ptr<Ui::TfmExe> ui_;
    ImageList* imageList_;
    QMenu* popupMenu_;
    QAction* n1_;
    QSystemTrayIcon* trayIcon_ = nullptr;

    Session& session_;
    BatchRunnerFactory runnerFactory_;
    std::unique_ptr<BatchRunner> batchRunner_;
    std::atomic<bool> parallel_{false};
    // The runner's exit status once it has finished; 1 when it could not be started.
    int runnerStatus_ = 0;
    // The signal that stopped the batch, 0 while none did.
    int stopSignal_ = 0;
    bool echoCaptions_;
};

}  // namespace quorvane
