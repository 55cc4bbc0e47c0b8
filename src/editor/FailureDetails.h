// The details of a failed run, opened from the editor's status bar: the run's errors as the
// log holds them (passwords masked), the log file they are in, and a button that opens that
// file in the desktop's own text viewer.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QLabel;

namespace quorvane {

// A failed run as its details show it.
struct RunFailure {
    QString SectionName;
    // The lines of the run's failures as the log holds them, passwords masked.
    QStringList Lines;
    // The log file the run wrote to; empty when there is no log.
    QString LogFile;
};

// How a file is handed to the desktop's application for it (QDesktopServices::openUrl);
// false when none took it. Tests record the file instead.
using UrlOpener = std::function<bool(const QUrl& url)>;

class FailureDetails final : public QDialog {
  public:
    FailureDetails(const RunFailure& failure, UrlOpener opener, QWidget* parent);

  private:
    void OpenLog();

    QString logFile_;
    UrlOpener opener_;
    QLabel* logLabel_;
};

}  // namespace quorvane
