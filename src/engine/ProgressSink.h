// Where a batch run's progress messages go: the progress window implements it, tests record
// it. Post may be called from any thread, never waits, and keeps the order of the calls.
#pragma once

#include "engine/ProgressMessage.h"

namespace quorvane {

class ProgressSink {
  public:
    virtual ~ProgressSink() = default;
    virtual void Post(ProgressMessage message, long long wParam, long long lParam) = 0;
};

}  // namespace quorvane
