#include "data/ib/IbTransaction.h"

#include "data/Errors.h"
#include "data/ib/FbCall.h"
#include "data/ib/IbDatabaseImpl.h"
#include "data/ib/IbTransactionImpl.h"

namespace quorvane::ib {

IbTransaction::Impl::~Impl() {
    try {
        if (transaction) {
            End(false);
        }
    } catch (const Exception&) {
        // The handle is released either way; a failure here has nobody left to tell.
    }
    if (database != nullptr) {
        database->impl().RemoveClient(this);
    }
}

Firebird::ITransaction* IbTransaction::Impl::Active() {
    if (!transaction) {
        Start();
    }
    return transaction.Get();
}

void IbTransaction::Impl::Start() {
    if (transaction) {
        throw EDatabaseError("Transaction is active");
    }
    if (database == nullptr) {
        throw EDatabaseError("Transaction has no database");
    }
    Firebird::IAttachment* attachment = database->impl().Attachment();
    FbStatus status;
    FbCallOn(database, [&] {
        FbRef<Firebird::IXpbBuilder> tpb(
            Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0));
        // Snapshot isolation: a source read by a copy sees one consistent state of the data
        // however long the copy takes, and the rows it writes are invisible to others until
        // committed. A lock conflict waits a while for the other writer instead of failing at
        // once, but never forever.
        tpb->insertTag(&status, isc_tpb_concurrency);
        tpb->insertTag(&status, isc_tpb_write);
        tpb->insertTag(&status, isc_tpb_wait);
        tpb->insertInt(&status, isc_tpb_lock_timeout, 30);
        transaction.Reset(attachment->startTransaction(&status, tpb->getBufferLength(&status),
                                                       tpb->getBuffer(&status)));
    });
}

void IbTransaction::Impl::End(bool commit) {
    if (!transaction) {
        throw EDatabaseError("Transaction is not active");
    }
    FbStatus status;
    try {
        FbCallOn(database, [&] {
            if (commit) {
                transaction->commit(&status);
            } else {
                transaction->rollback(&status);
            }
            transaction.Forget();
        });
    } catch (const EIBError&) {
        transaction.Reset();
        throw;
    }
}

void IbTransaction::Impl::DatabaseClosing() noexcept {
    try {
        if (transaction) {
            End(false);
        }
    } catch (const Exception&) {
        // The handle is gone either way; the database goes on closing.
    }
}

void IbTransaction::Impl::DatabaseDestroyed() noexcept {
    transaction.Reset();
    database = nullptr;
}

IbTransaction::IbTransaction() : impl_(std::make_unique<Impl>()) {}

IbTransaction::~IbTransaction() = default;

void IbTransaction::SetDefaultDatabase(IbDatabase* database) {
    if (impl_->database == database) {
        return;
    }
    if (impl_->transaction) {
        throw EDatabaseError("Cannot change the database of an active transaction");
    }
    if (impl_->database != nullptr) {
        impl_->database->impl().RemoveClient(impl_.get());
    }
    impl_->database = database;
    if (database != nullptr) {
        database->impl().AddClient(impl_.get());
    }
}

IbDatabase* IbTransaction::DefaultDatabase() const {
    return impl_->database;
}

bool IbTransaction::InTransaction() const {
    return static_cast<bool>(impl_->transaction);
}

void IbTransaction::StartTransaction() {
    impl_->Start();
}

void IbTransaction::Commit() {
    impl_->End(true);
}

void IbTransaction::CommitRetaining() {
    if (!impl_->transaction) {
        throw EDatabaseError("Transaction is not active");
    }
    FbStatus status;
    FbCallOn(impl_->database, [&] { impl_->transaction->commitRetaining(&status); });
}

void IbTransaction::Rollback() {
    impl_->End(false);
}

IbTransaction::Impl& IbTransaction::impl() {
    return *impl_;
}

}  // namespace quorvane::ib
