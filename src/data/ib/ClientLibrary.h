// The Firebird client library's life in the process. The library (and the embedded engine in
// it) would shut every connection down when it sees SIGINT or SIGTERM; the program takes those
// signals itself and stops its sections between rows, so a shutdown for a signal is refused.
// At the end, once every section has stopped and released its connections, the program shuts
// the library down itself, in order, before exit() runs: no thread of the library is left to
// race the process's end.
#pragma once

namespace quorvane::ib {

// Called when the library is first entered: registers the refusal of a shutdown for a signal.
void StartClientLibrary();

// Shuts the library down (its embedded engine and its threads) when it was entered; nothing
// otherwise. After it no Firebird call may be made.
void ShutDownClientLibrary();

}  // namespace quorvane::ib
