// How a SQLite database file is kept on disk, chosen in its connection string with the keys
// ADO.NET's SQLite provider uses: "Synchronous=Off|Normal|Full|Extra" and
// "Journal Mode=Delete|Truncate|Persist|Memory|WAL|Off" (letter case does not count). Each is
// applied as its PRAGMA when the file is opened; a missing key leaves SQLite's default.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace quorvane::ado {
class ConnectionString;
}

namespace quorvane::ado::sqlite {

inline constexpr std::string_view kSynchronousKey = "Synchronous";
inline constexpr std::string_view kJournalModeKey = "Journal Mode";

// The values a key takes, in the spelling the connection string writes them.
std::vector<std::string> StorageValues(std::string_view key);

// Runs the PRAGMAs the connection string asks for. A value outside the lists above raises
// EOleException naming the key, the value and the values allowed; only the fixed PRAGMA texts
// ever reach SQLite.
void ApplyStoragePragmas(sqlite3* db, const ConnectionString& properties);

}  // namespace quorvane::ado::sqlite
