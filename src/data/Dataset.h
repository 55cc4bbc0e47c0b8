// A statement with named parameters and a forward-only cursor, the one view the transfer engine
// has of either data-access kind: ib::IbQuery (Firebird) and ado::AdoQuery (ODBC, SQLite and
// the file databases) implement it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Parameter.h"
#include "data/Record.h"

namespace quorvane {

class Dataset : public Record {
  public:
    virtual ~Dataset() = default;

    // The statement as lines; changing them finds the parameters (:NAME) again.
    virtual void SetSQL(std::vector<std::string> lines) = 0;
    virtual const std::vector<std::string>& SQL() const = 0;
    virtual std::string SqlText() const = 0;  // the lines, each followed by a line break

    // Prepares the statement, at once or at its first use; every later execution reuses it.
    virtual void Prepare() = 0;

    // The parameters, each name once, in the order of their first use in the text.
    virtual int ParamCount() const = 0;
    virtual Parameter& Params(int index) = 0;
    // Ignores letter case; EDatabaseError when missing.
    Parameter& ParamByName(const std::string& name);

    // Executes a statement that returns no rows; the rows affected, 0 or less when none or
    // unknown.
    virtual std::int64_t ExecSQL() = 0;
    // Executes it when the count is not wanted, which may spare asking for it.
    virtual void Execute() { ExecSQL(); }

    virtual void Open() = 0;  // executes a SELECT and stands on its first row
    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    virtual void Close() = 0;
    virtual bool Active() const = 0;

    // FieldCount, Fields and FieldByName of the current row come from Record.
};

}  // namespace quorvane
