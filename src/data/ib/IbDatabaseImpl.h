// The inside of IbDatabase, shared with IbTransaction and IbQuery: the attachment, the code
// page of its text and the transactions and queries that use it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <firebird/Interface.h>

#include "data/Errors.h"
#include "data/ib/ConnectionParams.h"
#include "data/ib/DatabaseClient.h"
#include "data/ib/FbCall.h"
#include "data/ib/FbCharset.h"
#include "data/ib/FbRef.h"
#include "data/ib/IbDatabase.h"

namespace quorvane::ib {

struct IbDatabase::Impl {
    std::string name;
    ConnectionParams params;
    FbRef<Firebird::IAttachment> attachment;
    ConnectionCharset charset;             // what lc_ctype means for the text of the statements
    std::vector<DatabaseClient*> clients;  // queries before transactions, see Close

    Firebird::IAttachment* Attachment() const;  // EDatabaseError when not connected
    // Closes the client side of the connection when Firebird said the attachment is gone
    // ("connection shutdown", a broken network): a server that ended an attachment may leave
    // its connection open without ever answering on it, and a rollback or detach would then
    // wait forever. Afterwards every call on the attachment fails at once.
    void ConnectionLost() noexcept;
    void AddClient(DatabaseClient* client);
    void RemoveClient(DatabaseClient* client);
};

// FbCall for calls on `database`'s attachment, with ConnectionLost when Firebird says it is gone.
template <typename F>
decltype(auto) FbCallOn(IbDatabase* database, F&& calls) {
    try {
        return FbCall(std::forward<F>(calls));
    } catch (const EIBError& error) {
        if (database != nullptr && IsConnectionLost(error.GdsCode())) {
            database->impl().ConnectionLost();
        }
        throw;
    }
}

}  // namespace quorvane::ib
