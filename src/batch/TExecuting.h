// The thread that runs one section: it calls the section's Run once, sets the section's
// DoneEvent and frees itself. Its handle stays waitable after it has ended.
#pragma once

#include <array>
#include <memory>

#include "platform/ThreadHandle.h"

namespace quorvane {

class TSection;

class TExecuting {
  public:
    // Creates the thread suspended; nothing runs until Start().
    explicit TExecuting(std::shared_ptr<TSection> section);
    ~TExecuting();
    TExecuting(const TExecuting&) = delete;
    TExecuting& operator=(const TExecuting&) = delete;

    // Starts the thread, which owns the object from then on and frees it when the run is
    // over. So the creator records the section's RunningThread and the Handle() first, and
    // afterwards uses only those.
    static void Start(std::unique_ptr<TExecuting> thread);

    std::shared_ptr<platform::ThreadHandle> Handle() const { return handle_; }

  private:
    void Execute();

    std::shared_ptr<TSection> section_;  // keeps a section dropped by a reload alive
    std::shared_ptr<platform::ThreadHandle> handle_;
};

// The handles of the parallel batch's section threads: entry i for section i.
inline constexpr size_t kSectionThreadHandleCount = 256;
extern std::array<std::shared_ptr<platform::ThreadHandle>, kSectionThreadHandleCount>
    SectionThreadHandles;

}  // namespace quorvane
