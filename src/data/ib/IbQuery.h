// A statement on an IbDatabase within an IbTransaction: named parameters (:NAME), execution,
// and a forward-only cursor over a SELECT's rows. A query that needs a transaction and finds
// none active starts it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Field.h"
#include "data/Parameter.h"

namespace quorvane::ib {

class IbDatabase;
class IbTransaction;

class IbQuery {
  public:
    IbQuery();
    ~IbQuery();
    IbQuery(const IbQuery&) = delete;
    IbQuery& operator=(const IbQuery&) = delete;

    void SetDatabase(IbDatabase* database);
    void SetTransaction(IbTransaction* transaction);
    void SetUnidirectional(bool on);

    // The statement as lines. Changing the text unprepares the statement and finds its
    // parameters again; the values of parameters of the same name are kept.
    void SetSQL(std::vector<std::string> lines);
    const std::vector<std::string>& SQL() const;
    std::string SqlText() const;  // the lines, each followed by a line break

    // Prepares the statement. When the text is the one already prepared, nothing is done.
    void Prepare();
    bool Prepared() const;

    int ParamCount() const;
    Parameter& Params(int index);
    Parameter& ParamByName(const std::string& name);  // EDatabaseError when missing
    // The kind of value the prepared statement takes for parameter `index`, as the server
    // describes it: Text for text and text BLOBs, Binary for other BLOBs. EDatabaseError when
    // the statement is not prepared.
    VariantKind ParamKind(int index) const;

    void ExecSQL();
    std::int64_t RowsAffected() const;  // of the last ExecSQL; -1 when unknown

    void Open();  // executes a SELECT and stands on its first row
    bool Eof() const;
    void Next();
    void Close();
    bool Active() const;

    int FieldCount() const;
    const Field& Fields(int index) const;
    const Field& FieldByName(const std::string& name) const;  // ignores case; EDatabaseError

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::ib
