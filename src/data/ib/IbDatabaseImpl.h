// The inside of IbDatabase, shared with IbTransaction and IbQuery: the attachment, the code
// page of its text and the transactions and queries that use it.
#pragma once

#include <string>
#include <vector>

#include <firebird/Interface.h>

#include "data/ib/ConnectionParams.h"
#include "data/ib/DatabaseClient.h"
#include "data/ib/FbRef.h"
#include "data/ib/IbDatabase.h"

namespace quorvane::ib {

struct IbDatabase::Impl {
    std::string name;
    ConnectionParams params;
    FbRef<Firebird::IAttachment> attachment;
    std::string codePage;  // iconv name of lc_ctype; empty when bytes pass unchanged
    std::vector<DatabaseClient*> clients;  // queries before transactions, see Close

    Firebird::IAttachment* Attachment() const;  // EDatabaseError when not connected
    void AddClient(DatabaseClient* client);
    void RemoveClient(DatabaseClient* client);
};

}  // namespace quorvane::ib
