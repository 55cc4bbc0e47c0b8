#include "data/ado/odbc/OdbcStatement.h"

#include "data/Errors.h"

namespace quorvane::ado::odbc {

OdbcStatement::OdbcStatement(const OdbcHandle& connection, const std::string& sql,
                             bool canDescribeParameters)
    : statement_(SQL_HANDLE_STMT, connection.Get()), canDescribeParameters_(canDescribeParameters) {
    std::u16string text = ToOdbcText(sql);
    Check(SQLPrepareW(statement_.Get(), OdbcChars(text), static_cast<SQLINTEGER>(text.size())),
          statement_, "SQLPrepare");
    SQLSMALLINT count = 0;
    Check(SQLNumParams(statement_.Get(), &count), statement_, "SQLNumParams");
    parameters_.resize(static_cast<size_t>(count));
    describedTypes_.assign(static_cast<size_t>(count), 0);
}

int OdbcStatement::ParameterCount() const {
    return static_cast<int>(parameters_.size());
}

// A null has no type of its own; some drivers refuse a null of a type the column cannot take.
SQLSMALLINT OdbcStatement::NullType(int index) {
    SQLSMALLINT& type = describedTypes_.at(static_cast<size_t>(index));
    if (type == 0) {
        type = SQL_VARCHAR;
        SQLSMALLINT described = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        if (canDescribeParameters_ &&
            SQL_SUCCEEDED(SQLDescribeParam(statement_.Get(), static_cast<SQLUSMALLINT>(index + 1),
                                           &described, &size, &digits, &nullable)) &&
            described != SQL_UNKNOWN_TYPE) {
            type = described;
        }
    }
    return type;
}

void OdbcStatement::Bind(int index, const Variant& value) {
    OdbcParameter& parameter = parameters_.at(static_cast<size_t>(index));
    parameter.Set(value, value.IsNull() ? NullType(index) : SQL_VARCHAR);
    Check(SQLBindParameter(statement_.Get(), static_cast<SQLUSMALLINT>(index + 1), SQL_PARAM_INPUT,
                           parameter.CType(), parameter.SqlType(), parameter.ColumnSize(),
                           parameter.DecimalDigits(), parameter.Buffer(), parameter.BufferLength(),
                           parameter.Indicator()),
          statement_, "SQLBindParameter");
}

SQLRETURN OdbcStatement::Run() {
    CloseCursor();
    return Check(SQLExecute(statement_.Get()), statement_, "SQLExecute");
}

std::int64_t OdbcStatement::Execute() {
    // An UPDATE or DELETE that matched no row gives SQL_NO_DATA.
    if (Run() == SQL_NO_DATA) {
        return 0;
    }
    SQLLEN rows = -1;
    Check(SQLRowCount(statement_.Get(), &rows), statement_, "SQLRowCount");
    SQLFreeStmt(statement_.Get(), SQL_CLOSE);
    return rows;
}

void OdbcStatement::OpenCursor() {
    Run();
    cursorOpen_ = true;
    SQLSMALLINT count = 0;
    Check(SQLNumResultCols(statement_.Get(), &count), statement_, "SQLNumResultCols");
    columns_.clear();
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        columns_.emplace_back(statement_, static_cast<SQLUSMALLINT>(i));
    }
    row_.assign(columns_.size(), Variant());
}

bool OdbcStatement::Fetch() {
    row_.assign(columns_.size(), Variant());
    if (!cursorOpen_ || columns_.empty()) {
        return false;
    }
    if (Check(SQLFetch(statement_.Get()), statement_, "SQLFetch") == SQL_NO_DATA) {
        CloseCursor();
        return false;
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
        row_[i] = columns_[i].Read(statement_);
    }
    return true;
}

void OdbcStatement::CloseCursor() {
    if (cursorOpen_) {
        SQLFreeStmt(statement_.Get(), SQL_CLOSE);
        cursorOpen_ = false;
    }
}

int OdbcStatement::ColumnCount() const {
    return static_cast<int>(columns_.size());
}

const std::string& OdbcStatement::ColumnName(int index) const {
    return columns_.at(static_cast<size_t>(index)).Name();
}

const Variant& OdbcStatement::Value(int index) const {
    return row_.at(static_cast<size_t>(index));
}

}  // namespace quorvane::ado::odbc
