// The timer that shows a section's elapsed run time in the editor's status bar. The core only
// switches it on and off; the editor supplies the real timer (ticking every 10 milliseconds on
// the user-interface thread) through ElapsedTimerFactory.
#pragma once

#include <functional>
#include <memory>

namespace quorvane {

class TSection;

class TElapsedTimer {
  public:
    virtual ~TElapsedTimer() = default;
    virtual void Enable() = 0;
    virtual void Disable() = 0;
};

// Makes the timer of a new section, not enabled; empty (no timer) until the editor sets it.
extern std::function<std::unique_ptr<TElapsedTimer>(TSection&)> ElapsedTimerFactory;

}  // namespace quorvane
