// One ODBC statement, prepared once with SQLPrepare and executed with the values bound since.
// A plain INSERT in a batch transaction on a driver that takes parameter arrays keeps its rows
// in the connection's OdbcArrayBatch, which sends them many at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/ado/ProviderConnection.h"
#include "data/ado/odbc/OdbcColumn.h"
#include "data/ado/odbc/OdbcHandle.h"
#include "data/ado/odbc/OdbcParameter.h"
#include "data/ado/odbc/OdbcParameterArrays.h"

namespace quorvane::ado::odbc {

class OdbcStatement final : public ProviderStatement {
  public:
    // canDescribeParameters: the driver implements SQLDescribeParam. batch belongs to the
    // connection, which outlives the statement.
    OdbcStatement(const OdbcHandle& connection, const std::string& sql, bool canDescribeParameters,
                  OdbcArrayBatch& batch);

    int ParameterCount() const override;
    void Bind(int index, const Variant& value) override;
    std::int64_t Execute() override;

    void OpenCursor() override;
    bool Fetch() override;
    void CloseCursor() override;

    int ColumnCount() const override;
    const std::string& ColumnName(int index) const override;
    const Variant& Value(int index) const override;

  private:
    SQLSMALLINT NullType(int index);
    SQLRETURN Run();
    void BindBuffer(int index);
    bool TakesArrays();

    std::shared_ptr<OdbcHandle> statement_;
    std::string sql_;
    OdbcArrayBatch& batch_;
    bool plainInsert_ = false;
    bool arraysProbed_ = false;
    // The statement's last execution went as arrays, which left no parameter bound.
    bool arraysBound_ = false;
    bool canDescribeParameters_;
    std::vector<OdbcParameter> parameters_;
    std::vector<SQLSMALLINT> describedTypes_;  // 0 until described
    std::vector<OdbcColumn> columns_;
    std::vector<Variant> row_;
    bool cursorOpen_ = false;
};

}  // namespace quorvane::ado::odbc
