// A transaction on an IbDatabase. Destroying it while active commits it: that is the default
// action the transfer relies on when a section's objects are released.
#pragma once

#include <memory>

namespace quorvane::ib {

class IbDatabase;

class IbTransaction {
  public:
    IbTransaction();
    ~IbTransaction();  // commits an active transaction; never throws
    IbTransaction(const IbTransaction&) = delete;
    IbTransaction& operator=(const IbTransaction&) = delete;

    void SetDefaultDatabase(IbDatabase* database);
    IbDatabase* DefaultDatabase() const;

    bool InTransaction() const;
    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();

    struct Impl;
    Impl& impl();

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvane::ib
