// One column of an ODBC result: its name and the way its value is read with SQLGetData,
// chosen from the SQL type SQLDescribeCol reports. Integers, numerics (as Decimal), doubles,
// reals (by their shortest text), text, dates, times (through their ISO text, which keeps the
// fraction), timestamps, binary data and bits (as booleans) keep their kind; long text and
// binary values are read in chunks; any other type is read as text.
#pragma once

#include <sql.h>

#include <string>

#include "data/Variant.h"
#include "data/ado/odbc/OdbcHandle.h"

namespace quorvane::ado::odbc {

class OdbcColumn {
  public:
    // Describes column number (from 1) of the statement's open result.
    OdbcColumn(const OdbcHandle& statement, SQLUSMALLINT number);

    const std::string& Name() const { return name_; }
    // The column's value in the current row; each column is read once per row, in order.
    Variant Read(const OdbcHandle& statement) const;

  private:
    enum class Reading {
        Integer,
        Decimal,
        Single,
        Double,
        Text,
        Date,
        Time,
        Timestamp,
        Boolean,
        Binary
    };

    Variant ReadChunks(const OdbcHandle& statement, SQLSMALLINT cType) const;
    template <typename T>
    bool ReadFixed(const OdbcHandle& statement, SQLSMALLINT cType, T& value) const;

    SQLUSMALLINT number_;
    std::string name_;
    Reading reading_ = Reading::Text;
};

}  // namespace quorvane::ado::odbc
