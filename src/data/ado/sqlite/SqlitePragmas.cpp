#include "data/ado/sqlite/SqlitePragmas.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "data/Errors.h"
#include "data/ado/ConnectionString.h"
#include "data/ado/sqlite/SqliteConnection.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::sqlite {
namespace {

// One accepted value of a key and the statement it stands for.
struct PragmaChoice {
    std::string_view Value;
    const char* Statement;
};

struct StorageKey {
    std::string_view Key;
    std::span<const PragmaChoice> Choices;
};

constexpr std::array<PragmaChoice, 4> kSynchronous = {{
    {"Off", "PRAGMA synchronous=OFF"},
    {"Normal", "PRAGMA synchronous=NORMAL"},
    {"Full", "PRAGMA synchronous=FULL"},
    {"Extra", "PRAGMA synchronous=EXTRA"},
}};

constexpr std::array<PragmaChoice, 6> kJournalMode = {{
    {"Delete", "PRAGMA journal_mode=DELETE"},
    {"Truncate", "PRAGMA journal_mode=TRUNCATE"},
    {"Persist", "PRAGMA journal_mode=PERSIST"},
    {"Memory", "PRAGMA journal_mode=MEMORY"},
    {"WAL", "PRAGMA journal_mode=WAL"},
    {"Off", "PRAGMA journal_mode=OFF"},
}};

// The journal mode first: WAL changes what the synchronous levels mean.
constexpr std::array<StorageKey, 2> kStorageKeys = {{
    {kJournalModeKey, kJournalMode},
    {kSynchronousKey, kSynchronous},
}};

std::string Joined(const std::vector<std::string>& values) {
    std::string list;
    for (const std::string& value : values) {
        list += (list.empty() ? "" : ", ") + value;
    }
    return list;
}

const PragmaChoice& Choose(const StorageKey& key, const std::string& value) {
    const std::string_view given = platform::TrimBlanks(value);
    const auto found = std::ranges::find_if(key.Choices, [&](const PragmaChoice& choice) {
        return platform::EqualsIgnoringCase(choice.Value, given);
    });
    if (found == key.Choices.end()) {
        throw EOleException("SQLite: '" + value + "' is not a value of " + std::string(key.Key) +
                            " (one of " + Joined(StorageValues(key.Key)) + ")");
    }
    return *found;
}

}  // namespace

std::vector<std::string> StorageValues(std::string_view key) {
    std::vector<std::string> values;
    for (const StorageKey& storage : kStorageKeys) {
        if (storage.Key == key) {
            for (const PragmaChoice& choice : storage.Choices) {
                values.emplace_back(choice.Value);
            }
        }
    }
    return values;
}

void ApplyStoragePragmas(sqlite3* db, const ConnectionString& properties) {
    for (const StorageKey& key : kStorageKeys) {
        if (const std::string* value = properties.Find(key.Key)) {
            const PragmaChoice& choice = Choose(key, *value);
            CheckSqlite(db, sqlite3_exec(db, choice.Statement, nullptr, nullptr, nullptr),
                        choice.Statement);
        }
    }
}

}  // namespace quorvane::ado::sqlite
