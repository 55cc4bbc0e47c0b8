#include "data/ado/odbc/OdbcParameter.h"

#include <algorithm>

#include "data/ado/odbc/OdbcHandle.h"

namespace quorvane::ado::odbc {
namespace {

// Longer values are sent as long types, which drivers such as SQL Server's require.
constexpr size_t kLongTextChars = 4000;
constexpr size_t kLongBinaryBytes = 8000;
constexpr SQLULEN kTimestampChars = 26;
constexpr SQLSMALLINT kTimestampDigits = 6;

SQLULEN AtLeastOne(size_t size) {
    return static_cast<SQLULEN>(std::max<size_t>(size, 1));
}

}  // namespace

void OdbcParameter::Set(const Variant& value, SQLSMALLINT nullType) {
    decimalDigits_ = 0;
    switch (value.Kind()) {
        case VariantKind::Null:
            buffer_ = std::string();
            cType_ = SQL_C_CHAR;
            sqlType_ = nullType;
            columnSize_ = 1;
            indicator_ = SQL_NULL_DATA;
            return;
        case VariantKind::Integer:
            buffer_ = value.Get<std::int64_t>();
            cType_ = SQL_C_SBIGINT;
            sqlType_ = SQL_BIGINT;
            columnSize_ = 19;
            break;
        case VariantKind::Decimal: {
            const Decimal& d = value.Get<Decimal>();
            std::string text = value.AsString();
            const auto digits = static_cast<size_t>(std::count_if(
                text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
            buffer_ = std::move(text);
            cType_ = SQL_C_CHAR;
            sqlType_ = SQL_DECIMAL;
            columnSize_ = AtLeastOne(digits);
            decimalDigits_ = static_cast<SQLSMALLINT>(d.Scale);
            break;
        }
        case VariantKind::Double:
            buffer_ = value.Get<double>();
            cType_ = SQL_C_DOUBLE;
            sqlType_ = SQL_DOUBLE;
            columnSize_ = 15;
            break;
        case VariantKind::Text: {
            const std::string& bytes = value.Get<std::string>();
            if (bytes.find('\0') != std::string::npos) {
                // Drivers (SQLite's) end wide text at its first NUL; as UTF-8 bytes with their
                // length the whole text arrives.
                cType_ = SQL_C_CHAR;
                sqlType_ = bytes.size() > kLongTextChars ? SQL_LONGVARCHAR : SQL_VARCHAR;
                columnSize_ = AtLeastOne(bytes.size());
                buffer_ = bytes;
                break;
            }
            std::u16string text = ToOdbcText(bytes);
            cType_ = SQL_C_WCHAR;
            sqlType_ = text.size() > kLongTextChars ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
            columnSize_ = AtLeastOne(text.size());
            buffer_ = std::move(text);
            break;
        }
        case VariantKind::Date: {
            const Date& d = value.Get<Date>();
            buffer_ = SQL_DATE_STRUCT{static_cast<SQLSMALLINT>(d.Year),
                                      static_cast<SQLUSMALLINT>(d.Month),
                                      static_cast<SQLUSMALLINT>(d.Day)};
            cType_ = SQL_C_TYPE_DATE;
            sqlType_ = SQL_TYPE_DATE;
            columnSize_ = 10;
            break;
        }
        case VariantKind::Time: {
            // As ISO text: the time structure has no fraction.
            std::string text = value.AsString();
            const size_t point = text.find('.');
            decimalDigits_ =
                static_cast<SQLSMALLINT>(point == std::string::npos ? 0 : text.size() - point - 1);
            cType_ = SQL_C_CHAR;
            sqlType_ = SQL_TYPE_TIME;
            columnSize_ = text.size();
            buffer_ = std::move(text);
            break;
        }
        case VariantKind::Timestamp: {
            const Timestamp& ts = value.Get<Timestamp>();
            buffer_ = SQL_TIMESTAMP_STRUCT{static_cast<SQLSMALLINT>(ts.Date.Year),
                                           static_cast<SQLUSMALLINT>(ts.Date.Month),
                                           static_cast<SQLUSMALLINT>(ts.Date.Day),
                                           static_cast<SQLUSMALLINT>(ts.Time.Hour),
                                           static_cast<SQLUSMALLINT>(ts.Time.Minute),
                                           static_cast<SQLUSMALLINT>(ts.Time.Second),
                                           static_cast<SQLUINTEGER>(ts.Time.Microsecond) * 1000};
            cType_ = SQL_C_TYPE_TIMESTAMP;
            sqlType_ = SQL_TYPE_TIMESTAMP;
            columnSize_ = kTimestampChars;
            decimalDigits_ = kTimestampDigits;
            break;
        }
        case VariantKind::Boolean:
            buffer_ = static_cast<unsigned char>(value.Get<bool>() ? 1 : 0);
            cType_ = SQL_C_BIT;
            sqlType_ = SQL_BIT;
            columnSize_ = 1;
            break;
        case VariantKind::Binary: {
            const std::string& bytes = value.Get<Binary>().Bytes;
            cType_ = SQL_C_BINARY;
            sqlType_ = bytes.size() > kLongBinaryBytes ? SQL_LONGVARBINARY : SQL_VARBINARY;
            columnSize_ = AtLeastOne(bytes.size());
            buffer_ = bytes;
            break;
        }
    }
    indicator_ = BufferLength();
}

SQLPOINTER OdbcParameter::Buffer() {
    return std::visit(
        [](auto& v) -> SQLPOINTER {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>) {
                return v.data();
            } else {
                return &v;
            }
        },
        buffer_);
}

SQLLEN OdbcParameter::BufferLength() const {
    return std::visit(
        [](const auto& v) -> SQLLEN {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::u16string>) {
                return static_cast<SQLLEN>(v.size() * sizeof(typename T::value_type));
            } else {
                return static_cast<SQLLEN>(sizeof(T));
            }
        },
        buffer_);
}

}  // namespace quorvane::ado::odbc
