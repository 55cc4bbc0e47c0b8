#include "data/ado/filedb/sheet/ExcelNumberFormat.h"

#include <algorithm>
#include <string>

#include "data/ado/filedb/jet/OleDate.h"
#include "platform/AsciiText.h"

namespace quorvane::ado::filedb {

NumberKind KindOfFormatCode(std::string_view code) {
    bool date = false;
    bool time = false;
    bool month = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = platform::AsciiLower(code[i]);
        if (c == '"') {
            i = std::min(code.find('"', i + 1), code.size());
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const std::size_t end = std::min(code.find(']', i + 1), code.size());
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            time = time || (!inside.empty() &&
                            inside.find_first_not_of("hHmMsS") == std::string_view::npos);
            i = end;
        } else if (c == 'd' || c == 'y') {
            date = true;
        } else if (c == 'h' || c == 's') {
            time = true;
        } else if (c == 'm') {
            month = true;
        }
    }
    date = date || (month && !time);
    if (date && time) {
        return NumberKind::Timestamp;
    }
    return date ? NumberKind::Date : time ? NumberKind::Time : NumberKind::Number;
}

NumberKind KindOfBuiltInFormat(std::uint32_t index) {
    if (index >= 14 && index <= 17) {
        return NumberKind::Date;
    }
    if ((index >= 18 && index <= 21) || (index >= 45 && index <= 47)) {
        return NumberKind::Time;
    }
    return index == 22 ? NumberKind::Timestamp : NumberKind::Number;
}

std::optional<NumberKind> NumberKindOf(VariantKind kind) {
    switch (kind) {
        case VariantKind::Date:
            return NumberKind::Date;
        case VariantKind::Time:
            return NumberKind::Time;
        case VariantKind::Timestamp:
            return NumberKind::Timestamp;
        default:
            return std::nullopt;
    }
}

const char* DateFormatCode(NumberKind kind) {
    return kind == NumberKind::Date   ? "yyyy-mm-dd"
           : kind == NumberKind::Time ? "hh:mm:ss"
                                      : "yyyy-mm-dd hh:mm:ss";
}

Variant SerialDateValue(double serial, NumberKind kind, bool date1904) {
    const bool wholeDays = serial >= 1 || serial < 0;
    // Excel's 1900 date system counts 1900-02-29, a day that never was: before it its serial
    // numbers are one day behind the OLE date's. The 1904 system starts 1462 days later.
    if (date1904) {
        serial += 1462;
    } else if (serial < 60) {
        serial += 1;
    }
    const Timestamp value = FromOleDate(serial);
    // A format shows part of the value; the cell still holds all of it. A date format on a
    // value with a time of day, or a time format on a value of whole days (a duration such as
    // [h]:mm:ss), keeps both as the date and time the serial counts.
    if ((kind == NumberKind::Date && value.Time != Time{}) ||
        (kind == NumberKind::Time && wholeDays)) {
        return Variant(value);
    }
    return kind == NumberKind::Date   ? Variant(value.Date)
           : kind == NumberKind::Time ? Variant(value.Time)
                                      : Variant(value);
}

double DateSerial(const Variant& value, bool date1904) {
    if (value.Kind() == VariantKind::Time) {
        return ToOleDate(Timestamp{Date{1899, 12, 30}, value.Get<Time>()});  // a day's fraction
    }
    double serial = ToOleDate(value.AsTimestamp());
    if (date1904) {
        serial -= 1462;
    } else if (serial < 61) {
        serial -= 1;
    }
    return serial;
}

}  // namespace quorvane::ado::filedb
