// A statement on an AdoConnection: named parameters (:NAME) fixed for the run, a statement
// prepared once and executed many times, and a forward-only cursor over a SELECT's rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Dataset.h"

namespace quorvane::ado {

class AdoConnection;

class AdoQuery final : public Dataset {
  public:
    AdoQuery();
    ~AdoQuery() override;
    AdoQuery(const AdoQuery&) = delete;
    AdoQuery& operator=(const AdoQuery&) = delete;

    void SetConnection(AdoConnection* connection);
    void SetSQL(std::vector<std::string> lines) override;
    const std::vector<std::string>& SQL() const override;
    std::string SqlText() const override;

    // Prepared: the statement is prepared on first use and reused for every execution.
    void SetPrepared(bool on);
    bool Prepared() const;
    void Prepare() override;  // SetPrepared(true)
    // Prepares the statement on the connection (where the database finds its faults) without
    // executing it; a query in prepared mode keeps it for its executions.
    void PrepareOnConnection();

    int ParamCount() const override;
    Parameter& Params(int index) override;

    std::int64_t ExecSQL() override;

    void Open() override;
    bool Eof() const override;
    void Next() override;
    void Close() override;
    bool Active() const override;

    int FieldCount() const override;
    const Field& Fields(int index) const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::ado
