// The first rows of a section's source statement, read without opening the target: each column
// with the kind of its values (the first value that is not null decides) and the longest text
// seen, and the rows as text. Reading stops at the limit or when it is cancelled; the source's
// transaction is never committed.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "config/SectionSettings.h"
#include "data/Variant.h"

namespace quorvane {

struct PreviewColumn {
    std::string Name;
    VariantKind Kind = VariantKind::Null;
    // The longest text form of its values, in characters.
    std::size_t Longest = 0;
    // For decimals: the most digits after the point.
    int Scale = 0;
};

struct SourcePreview {
    std::vector<PreviewColumn> Columns;
    std::vector<std::vector<std::string>> Rows;
    // NULL values stand as empty texts in Rows; this marks them.
    std::vector<std::vector<bool>> Nulls;
    bool Cancelled = false;
    // Why the source could not be read; empty when it was (passwords masked).
    std::string Error;
};

// Never raises.
SourcePreview PreviewSource(const SectionSettings& settings, std::size_t limit,
                            const std::atomic<bool>& cancel);

// The name a column's kind is shown with: "integer", "decimal", "double", "text", "date",
// "time", "timestamp", "boolean", "binary", or "unknown" when it held only nulls.
std::string KindName(VariantKind kind);

}  // namespace quorvane
