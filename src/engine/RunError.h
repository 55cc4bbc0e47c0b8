// How a run of a section ended (TSection::ErrorState); every value but None is a failure. The
// numbers are the ones a failed run's diagnostics print.
#pragma once

namespace quorvane {

enum class RunError {
    None = 0,
    // A step that reports failure without an exception: connecting, or a parameter that could not
    // be bound for a reason other than an error.
    StepFailed = 1,
    // An error was caught (and logged) while connecting, reading, binding or writing.
    ExceptionCaught = 666,
};

}  // namespace quorvane
