// shapelib's file calls with their failures remembered. shapelib drops the results of the
// writes, seeks and flushes with which DBFUpdateHeader commits a record (it returns nothing), so
// a full disk would pass unnoticed and a lost record would count as committed. The failure is
// kept per thread: a table is written only on the thread of its connection.
#pragma once

#include <shapefil.h>

#include <optional>
#include <string>

namespace quorvane::ado::filedb {

// The default file calls, each write, seek and flush checked.
const SAHooks& CheckedHooks();

// Forgets the failure noticed so far on this thread.
void ClearWriteFailure();

// The system's text for the first write, seek or flush that failed on this thread since
// ClearWriteFailure, if one did.
std::optional<std::string> WriteFailure();

}  // namespace quorvane::ado::filedb
