// A statement on an IbDatabase within an IbTransaction: named parameters (:NAME), execution,
// and a forward-only cursor over a SELECT's rows. A query that needs a transaction and finds
// none active starts it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Dataset.h"

namespace quorvane::ib {

class IbDatabase;
class IbTransaction;

class IbQuery final : public Dataset {
  public:
    IbQuery();
    ~IbQuery() override;
    IbQuery(const IbQuery&) = delete;
    IbQuery& operator=(const IbQuery&) = delete;

    void SetDatabase(IbDatabase* database);
    void SetTransaction(IbTransaction* transaction);

    // The statement as lines. Changing the text unprepares the statement and finds its
    // parameters again; the values of parameters of the same name are kept.
    void SetSQL(std::vector<std::string> lines) override;
    const std::vector<std::string>& SQL() const override;
    std::string SqlText() const override;

    // Prepares the statement. When the text is the one already prepared, nothing is done.
    void Prepare() override;
    bool Prepared() const;

    int ParamCount() const override;
    Parameter& Params(int index) override;
    // The kind of value the prepared statement takes for parameter `index`, as the server
    // describes it: Text for text and text BLOBs, Binary for other BLOBs. EDatabaseError when
    // the statement is not prepared.
    VariantKind ParamKind(int index) const;

    std::int64_t ExecSQL() override;    // RowsAffected()
    void Execute() override;            // leaves RowsAffected() unknown
    std::int64_t RowsAffected() const;  // of the last ExecSQL; -1 when unknown

    void Open() override;
    bool Eof() const override;
    void Next() override;
    void Close() override;
    bool Active() const override;

    int FieldCount() const override;
    const Field& Fields(int index) const override;

    struct Impl;
    Impl& impl();  // for IbInsertBlock

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::ib
