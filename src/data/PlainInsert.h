// A plain INSERT: `INSERT INTO t (a, b) VALUES (?, ?)`, a column list and one '?' parameter for
// each column and nothing else, which stores exactly one row per execution, so that a provider
// may send its rows in bulk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

struct PlainInsert {
    std::string Table;    // as written, schema included
    std::string Columns;  // "a, b": the names as written, quotes kept
};

// The table and columns of a plain INSERT, or nullopt for any other statement: no column list,
// a value that is not a lone parameter, a literal, RETURNING, ON CONFLICT, several rows, a
// SELECT. Comments go.
std::optional<PlainInsert> PlainInsertOf(std::string_view sql);

}  // namespace quorvane
