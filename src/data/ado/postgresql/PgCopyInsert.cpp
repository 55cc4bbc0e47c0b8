#include "data/ado/postgresql/PgCopyInsert.h"

#include "data/PlainInsert.h"
#include "data/ado/postgresql/PgValues.h"

namespace quorvane::ado::postgresql {

std::optional<std::string> CopyStatementOf(std::string_view sql) {
    const std::optional<PlainInsert> insert = PlainInsertOf(sql);
    if (!insert) {
        return std::nullopt;
    }
    return "COPY " + insert->Table + " (" + insert->Columns + ") FROM STDIN";
}

void AppendCopyField(std::string& line, const Variant& value) {
    if (value.IsNull()) {
        line += "\\N";
        return;
    }
    thread_local std::string text;
    text.clear();
    AppendValueText(text, value);
    for (const char c : text) {
        switch (c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += c;
        }
    }
}

}  // namespace quorvane::ado::postgresql
