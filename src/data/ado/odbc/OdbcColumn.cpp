#include "data/ado/odbc/OdbcColumn.h"

#include <sqlext.h>

#include <vector>

#include "data/Errors.h"

namespace quorvane::ado::odbc {
namespace {

constexpr SQLSMALLINT kNameChars = 256;
constexpr size_t kChunkBytes = 8192;

// An exact decimal text as the driver gives it ("-12.50") as a Decimal of the text's own
// scale; a value too large for a Decimal stays text.
Variant DecimalFromText(const std::string& text) {
    const size_t point = text.find('.');
    const int scale = point == std::string::npos ? 0 : static_cast<int>(text.size() - point - 1);
    try {
        return Variant(Variant(text).AsDecimal(scale));
    } catch (const EConvertError&) {
        return Variant(text);
    }
}

}  // namespace

OdbcColumn::OdbcColumn(const OdbcHandle& statement, SQLUSMALLINT number) : number_(number) {
    SQLWCHAR name[kNameChars] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    Check(SQLDescribeColW(statement.Get(), number, name, kNameChars, &nameLength, &type, &size,
                          &digits, &nullable),
          statement, "SQLDescribeCol");
    name_ =
        FromOdbcText(name, static_cast<size_t>(std::min<SQLSMALLINT>(nameLength, kNameChars - 1)));
    switch (type) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            reading_ = Reading::Integer;
            break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            reading_ = Reading::Decimal;
            break;
        case SQL_REAL:
            reading_ = Reading::Single;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            reading_ = Reading::Double;
            break;
        case SQL_TYPE_DATE:
        case SQL_DATE:
            reading_ = Reading::Date;
            break;
        case SQL_TYPE_TIME:
        case SQL_TIME:
            reading_ = Reading::Time;
            break;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
            reading_ = Reading::Timestamp;
            break;
        case SQL_BIT:
            reading_ = Reading::Boolean;
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            reading_ = Reading::Binary;
            break;
        default:
            reading_ = Reading::Text;
            break;
    }
}

template <typename T>
bool OdbcColumn::ReadFixed(const OdbcHandle& statement, SQLSMALLINT cType, T& value) const {
    SQLLEN indicator = 0;
    Check(SQLGetData(statement.Get(), number_, cType, &value, sizeof value, &indicator), statement,
          "SQLGetData");
    return indicator != SQL_NULL_DATA;
}

Variant OdbcColumn::ReadChunks(const OdbcHandle& statement, SQLSMALLINT cType) const {
    // Text chunks end with a terminator the driver adds; binary ones do not.
    const size_t terminator = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 0;
    std::vector<char> chunk(kChunkBytes);
    std::string bytes;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = Check(SQLGetData(statement.Get(), number_, cType, chunk.data(),
                                              static_cast<SQLLEN>(chunk.size()), &indicator),
                                   statement, "SQLGetData");
        if (rc == SQL_NO_DATA) {
            break;
        }
        if (indicator == SQL_NULL_DATA) {
            return Variant();
        }
        const size_t room = chunk.size() - terminator;
        const bool more = rc == SQL_SUCCESS_WITH_INFO &&
                          (indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > room);
        const size_t got =
            more ? room - room % std::max<size_t>(terminator, 1) : static_cast<size_t>(indicator);
        bytes.append(chunk.data(), got);
        if (!more) {
            break;
        }
    }
    if (cType == SQL_C_BINARY) {
        return Variant(Binary{std::move(bytes)});
    }
    return Variant(FromOdbcText(reinterpret_cast<const SQLWCHAR*>(bytes.data()),
                                bytes.size() / sizeof(SQLWCHAR)));
}

Variant OdbcColumn::Read(const OdbcHandle& statement) const {
    switch (reading_) {
        case Reading::Integer: {
            std::int64_t value = 0;
            return ReadFixed(statement, SQL_C_SBIGINT, value) ? Variant(value) : Variant();
        }
        case Reading::Decimal: {
            const Variant text = ReadChunks(statement, SQL_C_WCHAR);
            return text.IsNull() ? text : DecimalFromText(text.Get<std::string>());
        }
        case Reading::Single: {
            float value = 0;
            return ReadFixed(statement, SQL_C_FLOAT, value) ? Variant(WidenSingle(value))
                                                            : Variant();
        }
        case Reading::Double: {
            double value = 0;
            return ReadFixed(statement, SQL_C_DOUBLE, value) ? Variant(value) : Variant();
        }
        case Reading::Date: {
            SQL_DATE_STRUCT d{};
            if (!ReadFixed(statement, SQL_C_TYPE_DATE, d)) {
                return Variant();
            }
            return Variant(Date{d.year, d.month, d.day});
        }
        case Reading::Time: {
            // The time structure has no fraction: the ISO text keeps it.
            const Variant text = ReadChunks(statement, SQL_C_WCHAR);
            return text.IsNull() ? text : Variant(text.AsTime());
        }
        case Reading::Timestamp: {
            SQL_TIMESTAMP_STRUCT ts{};
            if (!ReadFixed(statement, SQL_C_TYPE_TIMESTAMP, ts)) {
                return Variant();
            }
            return Variant(Timestamp{
                Date{ts.year, ts.month, ts.day},
                Time{ts.hour, ts.minute, ts.second, static_cast<int>(ts.fraction / 1000)}});
        }
        case Reading::Boolean: {
            unsigned char value = 0;
            return ReadFixed(statement, SQL_C_BIT, value) ? Variant(value != 0) : Variant();
        }
        case Reading::Binary:
            return ReadChunks(statement, SQL_C_BINARY);
        case Reading::Text:
            return ReadChunks(statement, SQL_C_WCHAR);
    }
    return Variant();
}

}  // namespace quorvane::ado::odbc
