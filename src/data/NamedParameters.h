// Finds the :NAME placeholders of a statement, as both the Firebird and the ADO side bind them
// by name, and produces the positional form with ? that the client libraries prepare.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

struct ParsedStatement {
    std::string Positional;            // the statement with every placeholder replaced by ?
    std::vector<std::string> Names;    // one entry per placeholder, in order, repeats kept
    std::vector<std::size_t> Markers;  // where each placeholder's ? stands in Positional
};

// Placeholders are a colon followed by a letter, digit, '_' or '$' run (or a double-quoted
// name), outside string literals, double-quoted identifiers, [bracketed names] without a colon
// or naming a sheet range ([arts$A5:F15]), #date literals# (#11/16/1994 10:30#), q'{...}'
// literals and -- or /* */ comments: the runs of data/SqlRuns.
// "::" (a cast on some servers) is left alone.
ParsedStatement ParseNamedParameters(std::string_view sql);

}  // namespace quorvane
