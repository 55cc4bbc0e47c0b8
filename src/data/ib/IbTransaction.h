// A transaction on an IbDatabase. Only Commit and CommitRetaining keep what it wrote:
// destroying it while active, or closing its database, rolls it back, as an ADO connection
// does; the transfer loops commit explicitly.
#pragma once

#include <memory>

namespace quorvane::ib {

class IbDatabase;

class IbTransaction {
  public:
    IbTransaction();
    ~IbTransaction();  // rolls back an active transaction; never throws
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
