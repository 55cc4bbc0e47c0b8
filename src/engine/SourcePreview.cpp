/*
 * Reads the first rows of a section's source as text, for display without a transfer.
 * PreviewSource builds a temporary section from the settings, opens only the source side and lets
 * ReadRows fill the columns, rows and null marks. Trouble is returned as masked text in the
 * preview instead of being raised. The cancel flag may be set from another thread while rows are
 * read.
 */
#include "engine/SourcePreview.h"

#include <algorithm>
#include <exception>

#include "data/Dataset.h"
#include "data/ado/AdoQuery.h"
#include "data/ib/IbQuery.h"
#include "data/ib/IbTransaction.h"
#include "engine/ConnectionText.h"
#include "engine/DatabaseKind.h"
#include "engine/EngineLog.h"
#include "engine/Section.h"

namespace quorvane {
namespace {

// Characters of a UTF-8 text: the bytes that start one.
std::size_t Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is the two
        // bytes C3 A9 and counts as one.
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    }));
}

void ReadRows(Dataset& query, std::size_t limit, const std::atomic<bool>& cancel,
              SourcePreview& preview) {
    for (int i = 0; i < query.FieldCount(); ++i) {
        preview.Columns.push_back({query.Fields(i).Name()});
    }
    // The columns are already listed, so a limit of 0 or an empty source still gives the headings.
    while (!query.Eof() && preview.Rows.size() < limit) {
        // Looked at once per row, before a row is added, so a cancelled preview holds complete
        // rows only.
        if (cancel) {
            preview.Cancelled = true;
            return;
        }
        std::vector<std::string>& row = preview.Rows.emplace_back();
        std::vector<bool>& nulls = preview.Nulls.emplace_back();
        for (int i = 0; i < query.FieldCount(); ++i) {
            const Variant value = query.Fields(i).AsVariant();
            PreviewColumn& column = preview.Columns[static_cast<std::size_t>(i)];
            // Rows and Nulls grow in step; the mark is what tells a NULL from an empty text, since
            // both are stored as an empty string.
            nulls.push_back(value.IsNull());
            row.push_back(value.IsNull() ? std::string() : value.AsString());
            // The first value that is not null decides the column's kind; later rows do not change
            // it.
            if (column.Kind == VariantKind::Null) {
                column.Kind = value.Kind();
            }
            if (value.Kind() == VariantKind::Decimal) {
                // The largest scale seen is kept: values with scales 1 and 3 give 3.
                column.Scale = std::max(column.Scale, value.Get<Decimal>().Scale);
            }
            column.Longest = std::max(column.Longest, Characters(row.back()));
        }
        query.Next();
    }
}

}  // namespace

SourcePreview PreviewSource(const SectionSettings& settings, std::size_t limit,
                            const std::atomic<bool>& cancel) {
    SourcePreview preview;
    SectionSettings quiet = settings;
    // Changed on a copy, so the caller's settings stay as they are.
    quiet.ProtocolEnabled = false;
    TSection section(quiet);
    try {
        if (!section.PrepareSides(true, false) || !section.OpenSides(true, false)) {
            const std::string& logged = section.FirstLoggedText();
            preview.Error = logged.empty() ? "the source could not be opened" : logged;
        } else if (section.Source.Kind == kInterBase) {
            section.SourceIBQuery->Prepare();
            section.SourceIBQuery->Open();
            ReadRows(*section.SourceIBQuery, limit, cancel, preview);
            section.SourceIBQuery->Close();
            // Ends the transaction before FreeConnections, which would commit it.
            section.SourceIBTransaction->Rollback();
        } else {
            section.SourceADOQuery->Open();
            ReadRows(*section.SourceADOQuery, limit, cancel, preview);
            section.SourceADOQuery->Close();
        }
    } catch (const std::exception& error) {
        // Rows read before the error stay in the preview beside the message.
        preview.Error = error.what();
    }
    section.FreeConnections();
    preview.Error =
        OneLine(MaskPasswords(preview.Error, {settings.Source.Password, settings.Target.Password}));
    return preview;
}

std::string KindName(VariantKind kind) {
    switch (kind) {
        case VariantKind::Integer:
            return "integer";
        case VariantKind::Decimal:
            return "decimal";
        case VariantKind::Double:
            return "double";
        case VariantKind::Text:
            return "text";
        case VariantKind::Date:
            return "date";
        case VariantKind::Time:
            return "time";
        case VariantKind::Timestamp:
            return "timestamp";
        case VariantKind::Boolean:
            return "boolean";
        case VariantKind::Binary:
            return "binary";
        case VariantKind::Null:
            // A column that held nothing but nulls has no known kind and is shown as "unknown".
            break;
    }
    return "unknown";
}

}  // namespace quorvane
