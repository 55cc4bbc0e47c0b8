/*
 * Brings values to the type of the column that will store them, and names that type for SQLite's
 * table declaration. ConvertRow walks a row and hands the values that need work to
 * ConvertToColumn, turning a failed conversion into an error with the file and the column. A
 * Decimal column either forces its fixed scale on a value or, with a negative scale, lets the
 * value keep its own.
 */
#include "data/ado/filedb/sql/ColumnValue.h"

#include <algorithm>

#include "data/Errors.h"
#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

// Without a fixed scale a value keeps as many digits after the point as its text form has.
Decimal DecimalWithOwnScale(const Variant& value) {
    if (value.Kind() == VariantKind::Integer) {
        return {value.Get<std::int64_t>(), 0};
    }
    const std::string text = value.AsString();
    // Either a point or a comma starts the fraction: "12.50" has it at index 2 of 5 characters,
    // which leaves 2 digits. A text without one gets scale 0.
    const auto point = text.find_first_of(".,");
    const auto digits = point == std::string::npos ? 0 : text.size() - point - 1;
    // The cap keeps a long fraction within the digits a Decimal can have.
    return value.AsDecimal(static_cast<int>(
        std::min<std::size_t>(digits, static_cast<std::size_t>(kMaxDecimalDigits))));
}

}  // namespace

Variant ConvertToColumn(const Variant& value, const Column& column) {
    if (value.IsNull()) {
        return {};
    }
    switch (column.Type) {
        case ColumnType::Text:
            return value.AsString();
        case ColumnType::Integer:
            return value.AsInt64();
        case ColumnType::Double:
            return value.AsDouble();
        case ColumnType::Decimal:
            // A fixed scale comes first, so even a value that is already a Decimal is brought to
            // the column's scale.
            if (column.Scale >= 0) {
                return value.AsDecimal(column.Scale);
            }
            if (value.Kind() == VariantKind::Decimal) {
                return value;
            }
            return DecimalWithOwnScale(value);
        case ColumnType::Date:
            return value.AsDate();
        case ColumnType::Timestamp:
            return value.AsTimestamp();
        case ColumnType::Boolean:
            return value.AsBoolean();
        case ColumnType::Any:
            return value;
    }
    return value;
}

std::string SqlTypeName(const Column& column) {
    switch (column.Type) {
        case ColumnType::Text:
            return "TEXT";
        case ColumnType::Integer:
            return "INTEGER";
        case ColumnType::Double:
            return "DOUBLE";
        case ColumnType::Decimal:
            if (column.Scale >= 0) {
                // A column without a width is declared with 18 digits: width 0 and scale 2 give
                // "DECIMAL(18,2)".
                const int precision = column.Width > 0 ? column.Width : 18;
                return "DECIMAL(" + std::to_string(precision) + "," + std::to_string(column.Scale) +
                       ")";
            }
            return "DECIMAL";
        case ColumnType::Date:
            return "DATE";
        case ColumnType::Timestamp:
            return "TIMESTAMP";
        case ColumnType::Boolean:
            return "BOOLEAN";
        case ColumnType::Any:
            return "";
    }
    return "TEXT";
}

Row ConvertRow(Row values, const std::vector<Column>& columns, const std::string& file) {
    // A row with fewer values than columns is filled up with nulls, and surplus values are
    // dropped, so the loop can index both lists alike.
    values.resize(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        Variant& value = values[i];
        // These values would come back unchanged, so skipping them saves copying long texts.
        const bool kept =
            value.IsNull() || columns[i].Type == ColumnType::Any ||
            (columns[i].Type == ColumnType::Text && value.Kind() == VariantKind::Text);
        if (kept) {
            continue;
        }
        try {
            value = ConvertToColumn(value, columns[i]);
        } catch (const EConvertError& error) {
            throw FileFormatError::BadValue(file, 0, columns[i].Name, error.Message());
        }
    }
    return values;
}

}  // namespace quorvane::ado::filedb
