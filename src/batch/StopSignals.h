// Turns SIGINT and SIGTERM into a request to stop the batch, delivered on the user-interface
// thread (a self-pipe watched by a QSocketNotifier) with the signal's number. The first signal
// asks the sections to stop, as the menu's "Close" does; a second signal ends the process at
// once with status 128 + its number.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace quorvane {

class StopSignals : public QObject {
    Q_OBJECT

  public:
    // Only one may exist at a time: it owns the process's handlers of the two signals.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  signals:
    void StopRequested(int signalNumber);

  private:
    void ReadPipe();

    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace quorvane
