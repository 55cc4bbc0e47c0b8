// One ODBC statement, prepared once with SQLPrepare and executed with the values bound since.
#pragma once

#include <string>
#include <vector>

#include "data/ado/ProviderConnection.h"
#include "data/ado/odbc/OdbcColumn.h"
#include "data/ado/odbc/OdbcHandle.h"
#include "data/ado/odbc/OdbcParameter.h"

namespace quorvane::ado::odbc {

class OdbcStatement final : public ProviderStatement {
  public:
    // canDescribeParameters: the driver implements SQLDescribeParam.
    OdbcStatement(const OdbcHandle& connection, const std::string& sql, bool canDescribeParameters);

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

    OdbcHandle statement_;
    bool canDescribeParameters_;
    std::vector<OdbcParameter> parameters_;
    std::vector<SQLSMALLINT> describedTypes_;  // 0 until described
    std::vector<OdbcColumn> columns_;
    std::vector<Variant> row_;
    bool cursorOpen_ = false;
};

}  // namespace quorvane::ado::odbc
