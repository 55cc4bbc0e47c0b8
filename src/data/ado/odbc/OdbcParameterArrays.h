// The rows of a plain INSERT executed in a batch transaction on a driver that takes parameter
// arrays: each row's bound values are kept, and the kept rows go to the driver column-wise in
// one SQLExecute with SQL_ATTR_PARAMSET_SIZE, each row's status checked. OdbcArrayBatch is what
// a connection and its statements share: whether rows are kept now, and the rows kept.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/ado/odbc/OdbcHandle.h"
#include "data/ado/odbc/OdbcParameter.h"

namespace quorvane::ado::odbc {

class OdbcParameterArrays {
  public:
    // rowCountPerSet: the driver reports one row count per row (SQL_PARC_BATCH), read with
    // SQLMoreResults, rather than their sum.
    OdbcParameterArrays(std::shared_ptr<OdbcHandle> statement, std::string sql,
                        bool rowCountPerSet);

    // The rows are those of statements of this text; they go through the first one's handle,
    // kept for them when the statement itself is destroyed.
    const std::string& Sql() const { return sql_; }
    // Whether row binds as the kept rows do: each column's values of one C type, SQL type and
    // scale (a null goes with any).
    bool Fits(const std::vector<OdbcParameter>& row) const;
    void Add(const std::vector<OdbcParameter>& row);
    bool Full() const;

    // Executes the kept rows in one call. Raises EOleException with the driver's diagnostics
    // when a row failed, and when the rows stored are not one per row (RowsDiffer then holds).
    // The statement is left with no parameter bound and sets of one row.
    void Execute();
    bool RowsDiffer() const { return rowsDiffer_; }

  private:
    struct ColumnKind {
        SQLSMALLINT CType;
        SQLSMALLINT SqlType;
        SQLSMALLINT DecimalDigits;
        bool operator==(const ColumnKind&) const = default;
    };
    static std::optional<ColumnKind> KindOf(const OdbcParameter& parameter);
    std::int64_t StoredRows();

    std::shared_ptr<OdbcHandle> statement_;
    std::string sql_;
    bool rowCountPerSet_;
    std::vector<std::vector<OdbcParameter>> rows_;
    std::vector<std::optional<ColumnKind>> kinds_;
    std::size_t bytes_ = 0;
    bool rowsDiffer_ = false;
};

struct OdbcArrayBatch {
    // The driver takes parameter arrays (SQLGetInfo SQL_PARAM_ARRAY_ROW_COUNTS).
    bool Supported = false;
    bool RowCountPerSet = false;
    // A transaction begun as TransactionSpan::Batch is open.
    bool InBatch = false;
    std::unique_ptr<OdbcParameterArrays> Pending;
    // Statements whose arrays stored other than one row per row: they go row by row.
    std::set<std::string> Refused;

    bool Takes(const std::string& sql) const {
        return Supported && InBatch && !Refused.contains(sql);
    }
    // Executes the kept rows, if any, and forgets them whatever the outcome.
    void Flush();
};

}  // namespace quorvane::ado::odbc
