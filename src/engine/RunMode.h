// Which window a running section reports to: the section editor (RunFromEditor true, set by
// the editor window's creation) or the progress window of a batch run.
#pragma once

#include <atomic>

namespace quorvane {

extern std::atomic<bool> RunFromEditor;

}  // namespace quorvane
