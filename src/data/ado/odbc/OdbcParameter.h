// The C buffer of one bound ODBC parameter: the value in the C type chosen from its Variant
// kind, with the SQL type, size and digits that SQLBindParameter is given.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <variant>

#include "data/Variant.h"

namespace quorvane::ado::odbc {

class OdbcParameter {
  public:
    // nullType is the SQL type a null is bound with (the parameter's described type, or
    // SQL_VARCHAR when the driver cannot describe it).
    void Set(const Variant& value, SQLSMALLINT nullType);

    SQLSMALLINT CType() const { return cType_; }
    SQLSMALLINT SqlType() const { return sqlType_; }
    SQLULEN ColumnSize() const { return columnSize_; }
    SQLSMALLINT DecimalDigits() const { return decimalDigits_; }
    SQLPOINTER Buffer();
    SQLLEN BufferLength() const;
    SQLLEN* Indicator() { return &indicator_; }

  private:
    std::variant<std::int64_t, double, unsigned char, SQL_DATE_STRUCT, SQL_TIMESTAMP_STRUCT,
                 std::string, std::u16string>
        buffer_;
    SQLSMALLINT cType_ = SQL_C_CHAR;
    SQLSMALLINT sqlType_ = SQL_VARCHAR;
    SQLULEN columnSize_ = 1;
    SQLSMALLINT decimalDigits_ = 0;
    SQLLEN indicator_ = SQL_NULL_DATA;
};

}  // namespace quorvane::ado::odbc
