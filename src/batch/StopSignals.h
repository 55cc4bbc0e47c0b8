// SIGINT and SIGTERM are the program's to take, on one thread of its own: they are blocked in
// every thread from the start of main (BlockStopSignals, before any thread exists, so every
// thread started later inherits it), so that no library (the Firebird client's embedded engine
// installs handlers that shut its connections down) ever sees them, and StopSignals reads them
// from a signalfd on its thread. The first signal calls the handler there (a batch asks its
// sections to stop, the editor closes); a second one ends the process at once with status
// 128 + its number.
#pragma once

#include <functional>
#include <thread>

namespace quorvane {

// Blocks SIGINT and SIGTERM in the calling thread and, through inheritance, in every thread it
// starts later.
void BlockStopSignals();

class StopSignals {
  public:
    using Handler = std::function<void(int signalNumber)>;

    // Starts the thread that takes the two signals; onFirst runs on it, so it must only hand the
    // request on (a queued call) and never wait for the threads it stops.
    explicit StopSignals(Handler onFirst);
    ~StopSignals();  // ends the thread; the signals stay blocked
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    void Take();

    Handler onFirst_;
    int signals_ = -1;  // the signalfd of SIGINT and SIGTERM
    int wake_ = -1;     // an eventfd that ends the thread
    std::thread thread_;
};

}  // namespace quorvane
