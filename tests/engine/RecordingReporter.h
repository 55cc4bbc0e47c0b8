// A Reporter that records every report of a run as one line of text, in order, so tests can
// compare what a section reported with what it should have.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/Reporter.h"

namespace quorvane::test {

class RecordingReporter final : public Reporter {
  public:
    void Post(ProgressMessage message, long long wParam, long long lParam) override;
    void SetIcon(AppIcon icon) override;
    void SetStatusText(const std::string& text) override;
    void SetElapsedTimer(TSection& section, bool enabled) override;
    void ConfirmStopped() override;

    std::vector<std::string> Events() const;

  private:
    void Add(std::string event);

    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

}  // namespace quorvane::test
