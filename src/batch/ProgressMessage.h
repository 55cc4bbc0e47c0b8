// The messages a batch run sends to the progress window: their numbers, and what wParam and
// lParam carry. The progress window turns each into a Qt event of its own.
#pragma once

namespace quorvane {

enum class ProgressMessage : int {
    RunnerFinished = 0x401,      // every section of the batch has ended
    RunnerDestroyed = 0x402,     // the runner and all sections are freed; the program may end
    StartBatch = 0x404,          // wParam 1: all sections at once, 0: one after another
    SectionStarted = 0x40A,      // wParam: ListIndex
    SectionStopped = 0x40B,      // wParam: ListIndex; ended without a recorded error
    SectionFailed = 0x40C,       // wParam: ListIndex
    SectionFailedCount = 0x40D,  // wParam: ListIndex, lParam: records processed before the failure
    SectionDoneCount = 0x40E,    // wParam: ListIndex, lParam: records processed
};

}  // namespace quorvane
