// A statement on an AdoConnection: named parameters (:NAME) fixed for the run, a statement
// prepared once and executed many times, and a forward-only cursor over a SELECT's rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Field.h"
#include "data/Parameter.h"

namespace quorvane::ado {

class AdoConnection;

class AdoQuery {
  public:
    AdoQuery();
    ~AdoQuery();
    AdoQuery(const AdoQuery&) = delete;
    AdoQuery& operator=(const AdoQuery&) = delete;

    void SetConnection(AdoConnection* connection);
    void SetSQL(std::vector<std::string> lines);
    const std::vector<std::string>& SQL() const;
    std::string SqlText() const;  // the lines, each followed by a line break

    // Prepared: the statement is prepared on first use and reused for every execution.
    void SetPrepared(bool on);
    bool Prepared() const;

    int ParameterCount() const;
    Parameter& Parameters(int index);

    // Prepares the statement on the connection (where the database finds its faults) without
    // executing it; a prepared query keeps it for its executions.
    void Prepare();

    std::int64_t ExecSQL();  // rows affected; 0 or less when none or unknown

    void Open();  // executes a SELECT and stands on its first row
    bool Eof() const;
    void Next();
    void Close();
    bool Active() const;

    int FieldCount() const;
    const Field& Fields(int index) const;
    const Field& FieldByName(const std::string& name) const;  // ignores case; EDatabaseError

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::ado
