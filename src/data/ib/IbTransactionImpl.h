// The inside of IbTransaction, shared with IbQuery: the Firebird transaction handle.
#pragma once

#include <firebird/Interface.h>

#include "data/ib/DatabaseClient.h"
#include "data/ib/FbRef.h"
#include "data/ib/IbTransaction.h"

namespace quorvane::ib {

struct IbTransaction::Impl final : DatabaseClient {
    IbDatabase* database = nullptr;
    FbRef<Firebird::ITransaction> transaction;

    ~Impl();
    // The active transaction, started first when there is none.
    Firebird::ITransaction* Active();
    void Start();
    // Commits or rolls back and forgets the handle; when Firebird fails, the handle is
    // released anyway (the connection may be gone) and EIBError is raised.
    void End(bool commit);

    void DatabaseClosing() noexcept override;
    void DatabaseDestroyed() noexcept override;
};

}  // namespace quorvane::ib
