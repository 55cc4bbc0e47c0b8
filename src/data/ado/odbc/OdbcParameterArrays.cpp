/*
 * Keeps rows of bound parameter values and sends them to an ODBC driver in one SQLExecute, laid
 * out column by column. A row is tested with Fits, stored with Add, and Execute runs once for the
 * whole set. kinds_ settles how each column is bound, and the same array drives both the fit test
 * and the binding. OdbcArrayBatch::Flush takes the pending set out, executes it, and remembers the
 * statement's text when the number of rows stored was wrong, so that Takes declines that text
 * afterwards.
 */
#include "data/ado/odbc/OdbcParameterArrays.h"

#include <algorithm>
#include <cstring>

#include "data/Errors.h"

namespace quorvane::ado::odbc {
namespace {

// Rows per execution, and the bytes of values kept before they are sent sooner.
constexpr std::size_t kRowsPerExecution = 500;
// Whichever limit is reached first makes the set full: 500 rows, or 4 * 1024 * 1024 = 4194304
// bytes of values.
constexpr std::size_t kBytesPerExecution = 4 * 1024 * 1024;

// The return code is dropped because the destructor below calls this, and a destructor must not
// throw as Check does.
void SetAttribute(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value) {
    SQLSetStmtAttr(statement, attribute, value, 0);
}

// Puts the statement back to sets of one row with nothing bound, whatever the execution did.
class ArraySettings {
  public:
    explicit ArraySettings(SQLHSTMT statement) : statement_(statement) {}
    ~ArraySettings() {
        SQLFreeStmt(statement_, SQL_CLOSE);
        SQLFreeStmt(statement_, SQL_RESET_PARAMS);
        SetAttribute(statement_, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN{1}));
        SetAttribute(statement_, SQL_ATTR_PARAM_STATUS_PTR, nullptr);
        SetAttribute(statement_, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr);
    }
    ArraySettings(const ArraySettings&) = delete;
    ArraySettings& operator=(const ArraySettings&) = delete;

  private:
    SQLHSTMT statement_;
};

}  // namespace

OdbcParameterArrays::OdbcParameterArrays(std::shared_ptr<OdbcHandle> statement, std::string sql,
                                         bool rowCountPerSet)
    : statement_(std::move(statement)), sql_(std::move(sql)), rowCountPerSet_(rowCountPerSet) {}

// A null yields no kind, since it carries no value whose C type could clash with that of other
// rows.
std::optional<OdbcParameterArrays::ColumnKind> OdbcParameterArrays::KindOf(
    const OdbcParameter& parameter) {
    if (parameter.IsNull()) {
        return std::nullopt;
    }
    return ColumnKind{parameter.CType(), parameter.SqlType(), parameter.DecimalDigits()};
}

// Rows must have the same number of values as the kept ones, because kinds_ is indexed by the new
// row's positions. A column conflicts only when both sides have a kind: after null and an integer,
// another null fits but a text does not.
bool OdbcParameterArrays::Fits(const std::vector<OdbcParameter>& row) const {
    if (rows_.empty()) {
        return true;
    }
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto kind = KindOf(row[i]);
        if (kind && kinds_[i] && *kind != *kinds_[i]) {
            return false;
        }
    }
    return true;
}

// Does not test the row itself, so Fits must have held first: all values of a column are later
// bound with one kind, and a differing value would be read as the wrong C type.
void OdbcParameterArrays::Add(const std::vector<OdbcParameter>& row) {
    kinds_.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The first value that is not null settles the column. For null, null, 7 the kind stays
        // open for two rows and is taken from the third.
        if (!kinds_[i]) {
            kinds_[i] = KindOf(row[i]);
        }
        bytes_ += static_cast<std::size_t>(row[i].BufferLength());
    }
    rows_.push_back(row);
}

// Turns true at the limit, not past it: the 500th row makes the set full, and so does a single row
// of 5 MiB.
bool OdbcParameterArrays::Full() const {
    return rows_.size() >= kRowsPerExecution || bytes_ >= kBytesPerExecution;
}

void OdbcParameterArrays::Execute() {
    const std::size_t count = rows_.size();
    if (count == 0) {
        return;
    }
    SQLHSTMT statement = statement_->Get();
    // Created before the first bind, so that an exception from any Check below still leaves the
    // statement reset.
    const ArraySettings settings(statement);
    const std::size_t columns = kinds_.size();
    std::vector<std::vector<char>> buffers(columns);
    std::vector<std::vector<SQLLEN>> indicators(columns, std::vector<SQLLEN>(count));
    for (std::size_t c = 0; c < columns; ++c) {
        // Starting at 1 keeps the slot width and column size above zero for a column that holds
        // nothing but nulls or empty texts.
        std::size_t width = 1;
        SQLULEN columnSize = 1;
        for (const auto& row : rows_) {
            width = std::max(width, static_cast<std::size_t>(row[c].BufferLength()));
            columnSize = std::max(columnSize, row[c].ColumnSize());
        }
        // Each row gets a slot as wide as the column's longest value. Values of 2 and 5 bytes give
        // width 5 and a buffer of 10 bytes, with the second row starting at offset 5.
        buffers[c].assign(width * count, '\0');
        for (std::size_t r = 0; r < count; ++r) {
            OdbcParameter& value = rows_[r][c];
            if (!value.IsNull()) {
                std::memcpy(buffers[c].data() + r * width, value.Buffer(),
                            static_cast<std::size_t>(value.BufferLength()));
            }
            // The indicator goes along for nulls too, since their slots hold only zero bytes that
            // look like a value.
            indicators[c][r] = *value.Indicator();
        }
        // A column of nulls only binds as its first null does.
        const ColumnKind kind = kinds_[c].value_or(
            ColumnKind{rows_[0][c].CType(), rows_[0][c].SqlType(), rows_[0][c].DecimalDigits()});
        // ODBC numbers parameters from 1, hence c + 1. The width passed as buffer length is also
        // the stride by which the driver finds the next row's value.
        Check(SQLBindParameter(statement, static_cast<SQLUSMALLINT>(c + 1), SQL_PARAM_INPUT,
                               kind.CType, kind.SqlType, columnSize, kind.DecimalDigits,
                               buffers[c].data(), static_cast<SQLLEN>(width), indicators[c].data()),
              *statement_, "SQLBindParameter");
    }
    // Rows the driver never reaches keep SQL_PARAM_UNUSED, which the test after the execution does
    // not accept as stored.
    std::vector<SQLUSMALLINT> statuses(count, SQL_PARAM_UNUSED);
    SQLULEN processed = 0;
    Check(SQLSetStmtAttr(statement, SQL_ATTR_PARAM_BIND_TYPE,
                         reinterpret_cast<SQLPOINTER>(SQLULEN{SQL_PARAM_BIND_BY_COLUMN}), 0),
          *statement_, "SQLSetStmtAttr(SQL_ATTR_PARAM_BIND_TYPE)");
    Check(SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(count), 0),
          *statement_, "SQLSetStmtAttr(SQL_ATTR_PARAMSET_SIZE)");
    Check(SQLSetStmtAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, statuses.data(), 0), *statement_,
          "SQLSetStmtAttr(SQL_ATTR_PARAM_STATUS_PTR)");
    Check(SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), *statement_,
          "SQLSetStmtAttr(SQL_ATTR_PARAMS_PROCESSED_PTR)");
    Check(SQLExecute(statement), *statement_, "SQLExecute");
    // A driver may answer SQL_SUCCESS_WITH_INFO although single rows failed, so the return code
    // alone does not settle the outcome: every row must be processed and have a success status.
    const bool allStored =
        processed == count && std::all_of(statuses.begin(), statuses.end(), [](SQLUSMALLINT s) {
            return s == SQL_PARAM_SUCCESS || s == SQL_PARAM_SUCCESS_WITH_INFO;
        });
    if (!allStored) {
        // Passing SQL_ERROR makes Check raise with the statement's diagnostics, although
        // SQLExecute itself was accepted.
        Check(SQL_ERROR, *statement_, "SQLExecute");
    }
    const std::int64_t stored = StoredRows();
    if (stored != static_cast<std::int64_t>(count)) {
        // Set before the throw, because Flush reads it while handling the exception to tell a
        // wrong row count from an ordinary failure.
        rowsDiffer_ = true;
        throw EOleException("ODBC: the INSERT stored " + std::to_string(stored) + " of " +
                            std::to_string(count) + " rows (" + sql_ + ")");
    }
}

// With one count per set, three inserted rows report 1, 1 and 1, added up over SQLMoreResults.
// With a single sum the loop runs once. A driver that leaves the count at -1 gives a total that
// cannot equal the number of rows.
std::int64_t OdbcParameterArrays::StoredRows() {
    std::int64_t stored = 0;
    SQLRETURN more = SQL_SUCCESS;
    do {
        SQLLEN rows = -1;
        Check(SQLRowCount(statement_->Get(), &rows), *statement_, "SQLRowCount");
        stored += rows;
        more = rowCountPerSet_ ? SQLMoreResults(statement_->Get()) : SQL_NO_DATA;
    } while (SQL_SUCCEEDED(more));
    return stored;
}

void OdbcArrayBatch::Flush() {
    if (!Pending) {
        return;
    }
    // Pending is emptied before the execution, so a failed set is not sent again by the next
    // Flush, and the local owner frees it on either path.
    const std::unique_ptr<OdbcParameterArrays> rows = std::move(Pending);
    try {
        rows->Execute();
    } catch (const EOleException&) {
        if (rows->RowsDiffer()) {
            Refused.insert(rows->Sql());
        }
        throw;
    }
}

}  // namespace quorvane::ado::odbc
