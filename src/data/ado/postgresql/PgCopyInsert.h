// A plain INSERT as PostgreSQL's COPY: `INSERT INTO t (a, b) VALUES (?, ?)`, a column list and
// one parameter for each column and nothing else, stores the same rows as
// `COPY t (a, b) FROM STDIN` fed one line per execution, in a fraction of the time. This file
// knows which statements those are and how a row is written as a line of COPY's text format.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/Variant.h"

namespace quorvane::ado::postgresql {

// The COPY statement of a plain INSERT written with '?' parameters, or nullopt for any other
// statement: no column list, a value that is not a lone parameter, a literal, RETURNING,
// ON CONFLICT, several rows, a SELECT. Names keep their spelling and quotes; comments go.
std::optional<std::string> CopyStatementOf(std::string_view sql);

// Appends one field of a COPY text line: \N for null, else the value's text with backslash,
// tab, line feed and carriage return escaped.
void AppendCopyField(std::string& line, const Variant& value);

}  // namespace quorvane::ado::postgresql
