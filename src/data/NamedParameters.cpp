/*
 * Walks the statement once from left to right, asking SqlRunAt at each position whether a literal,
 * quoted name or comment starts there. Such runs are copied whole; in plain code each placeholder
 * becomes one '?', while its name and the position of its '?' go into two lists that stay
 * parallel.
 */
#include "data/NamedParameters.h"

#include "data/SqlRuns.h"

namespace quorvane {
ParsedStatement ParseNamedParameters(std::string_view sql) {
    ParsedStatement result;
    result.Positional.reserve(sql.size());
    size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        const SqlRun run = SqlRunAt(sql, i);
        if (run.Kind != SqlRunKind::Code) {
            result.Positional.append(sql.substr(i, run.End - i));
            i = run.End;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            result.Positional.append("::");
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == '"') {
            // A quoted parameter name: :"Name with blanks".
            const size_t end = sql.find('"', i + 2);
            // A quote that is never closed makes no parameter: the rest is copied as it stands.
            if (end == std::string_view::npos) {
                result.Positional.append(sql.substr(i));
                break;
            }
            result.Names.emplace_back(sql.substr(i + 2, end - i - 2));
            // Taken before the '?' is appended: for "a=:B" the marker is 2 and Positional becomes
            // "a=?".
            result.Markers.push_back(result.Positional.size());
            result.Positional += '?';
            i = end + 1;
        } else if (c == ':' && i + 1 < sql.size() && IsSqlNameChar(sql[i + 1])) {
            size_t j = i + 1;
            while (j < sql.size() && IsSqlNameChar(sql[j])) {
                ++j;
            }
            result.Names.emplace_back(sql.substr(i + 1, j - i - 1));
            result.Markers.push_back(result.Positional.size());
            result.Positional += '?';
            i = j;
        } else {
            result.Positional += c;
            ++i;
        }
    }
    return result;
}

}  // namespace quorvane
