/*
 * Keeps one provider connection, opened on first need by Open() or Provider() and ended in
 * Release(), which Close() and the destructor share. Release() has the registered clients drop
 * their statements before it rolls back and closes the provider. The transaction flag is set only
 * while a provider exists, so commit and rollback use the provider without testing it. Datasets
 * report their opening and closing, and the last to close can end a connection that is not kept.
 */
#include "data/ado/AdoConnection.h"

#include <algorithm>
#include <vector>

#include "data/Errors.h"
#include "data/ado/ProviderConnection.h"
#include "data/ado/ProviderFactory.h"

namespace quorvane::ado {

struct AdoConnection::Impl {
    std::string connectionString;
    bool keepConnection = true;
    std::unique_ptr<ProviderConnection> provider;
    bool inTransaction = false;
    int openDatasets = 0;
    std::vector<Client*> clients;

    // Ends the connection without throwing: clients first, then an open transaction is rolled
    // back and the provider connection closed.
    void Release() noexcept {
        if (!provider) {
            return;
        }
        // Walks a copy, so that a client which adds or removes itself during the call does not
        // invalidate the loop.
        for (Client* client : std::vector<Client*>(clients)) {
            client->ConnectionClosing();
        }
        if (inTransaction) {
            inTransaction = false;
            try {
                provider->Rollback();
            } catch (...) {
                // The provider connection closes next, which ends the transaction anyway.
            }
        }
        provider.reset();
        openDatasets = 0;
    }
};

AdoConnection::AdoConnection() : impl_(std::make_unique<Impl>()) {}

AdoConnection::~AdoConnection() {
    impl_->Release();
    // Queries may outlive the connection; this call lets them forget their pointer to it, so they
    // do not call RemoveClient() on a destroyed object.
    for (Client* client : std::vector<Client*>(impl_->clients)) {
        client->ConnectionDestroyed();
    }
}

void AdoConnection::SetConnectionString(std::string connectionString) {
    if (Connected()) {
        throw EDatabaseError("Cannot change the connection string of an open connection");
    }
    impl_->connectionString = std::move(connectionString);
}

const std::string& AdoConnection::ConnectionString() const {
    return impl_->connectionString;
}

void AdoConnection::SetKeepConnection(bool keep) {
    impl_->keepConnection = keep;
}

bool AdoConnection::KeepConnection() const {
    return impl_->keepConnection;
}

void AdoConnection::Open() {
    if (!impl_->provider) {
        impl_->provider = OpenProvider(impl_->connectionString);
    }
}

void AdoConnection::Close() {
    impl_->Release();
}

bool AdoConnection::Connected() const {
    return impl_->provider != nullptr;
}

void AdoConnection::BeginTrans(TransactionSpan span) {
    if (impl_->inTransaction) {
        throw EOleException("A transaction is already open on this connection");
    }
    Provider().BeginTransaction(span);
    // Set only once the provider has begun, so a begin that throws leaves no transaction recorded.
    impl_->inTransaction = true;
}

void AdoConnection::CommitTrans() {
    if (!impl_->inTransaction) {
        throw EOleException("No transaction is open on this connection");
    }
    // Cleared before the call: if the commit throws, the transaction still counts as ended and
    // Release() will not try to roll it back.
    impl_->inTransaction = false;
    impl_->provider->Commit();
}

void AdoConnection::RollbackTrans() {
    if (!impl_->inTransaction) {
        throw EOleException("No transaction is open on this connection");
    }
    impl_->inTransaction = false;
    impl_->provider->Rollback();
}

bool AdoConnection::InTransaction() const {
    return impl_->inTransaction;
}

ProviderConnection& AdoConnection::Provider() {
    Open();
    return *impl_->provider;
}

void AdoConnection::DatasetOpened() {
    ++impl_->openDatasets;
}

void AdoConnection::DatasetClosed() {
    // Release() sets the count to zero, so a close reported after it must not make the count
    // negative.
    impl_->openDatasets = std::max(impl_->openDatasets - 1, 0);
    // Closing would roll back an open transaction: the connection stays open until it ends.
    if (impl_->openDatasets == 0 && !impl_->keepConnection && !impl_->inTransaction) {
        Close();
    }
}

void AdoConnection::AddClient(Client* client) {
    impl_->clients.push_back(client);
}

void AdoConnection::RemoveClient(Client* client) {
    std::erase(impl_->clients, client);
}

}  // namespace quorvane::ado
