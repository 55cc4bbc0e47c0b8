/*
 * Keeps the program's current reporter in an atomic pointer, with a silent one in its place while
 * none is set, so that callers never test for null.
 */
#include "engine/Reporter.h"

#include <atomic>

namespace quorvane {
namespace {

class SilentReporter final : public Reporter {
  public:
    void Post(ProgressMessage, long long, long long) override {}
    void SetIcon(AppIcon) override {}
    void SetStatusText(const std::string&) override {}
    void SetElapsedTimer(TSection&, bool) override {}
    void ConfirmStopped() override {}
};

SilentReporter silentReporter;
std::atomic<Reporter*> currentReporter{nullptr};

}  // namespace

Reporter& CurrentReporter() {
    // Loaded once, so a clear on another thread cannot come between the test and the use.
    Reporter* reporter = currentReporter.load();
    return reporter != nullptr ? *reporter : silentReporter;
}

void SetCurrentReporter(Reporter* reporter) {
    currentReporter.store(reporter);
}

}  // namespace quorvane
