#include "data/ib/IbDatabase.h"

#include <algorithm>

#include "data/Errors.h"
#include "data/ib/FbCall.h"
#include "data/ib/FbCharset.h"
#include "data/ib/FirstAttach.h"
#include "data/ib/IbDatabaseImpl.h"

namespace quorvane::ib {

Firebird::IAttachment* IbDatabase::Impl::Attachment() const {
    if (!attachment) {
        throw EDatabaseError("Database '" + name + "' is not connected");
    }
    return attachment.Get();
}

void IbDatabase::Impl::ConnectionLost() noexcept {
    if (!attachment) {
        return;
    }
    try {
        FbStatus status;
        FbCall([&] { attachment->cancelOperation(&status, fb_cancel_abort); });
    } catch (const EIBError&) {
        // Already closed: the later calls fail at once all the same.
    }
}

void IbDatabase::Impl::AddClient(DatabaseClient* client) {
    if (std::ranges::find(clients, client) == clients.end()) {
        clients.push_back(client);
    }
}

void IbDatabase::Impl::RemoveClient(DatabaseClient* client) {
    std::erase(clients, client);
}

IbDatabase::IbDatabase() : impl_(std::make_unique<Impl>()) {}

IbDatabase::~IbDatabase() {
    try {
        Close();
    } catch (const Exception&) {
        // The attachment has been released; a failed detach has nothing left to undo.
    }
    for (DatabaseClient* client : std::vector(impl_->clients)) {
        client->DatabaseDestroyed();
    }
}

void IbDatabase::SetDatabaseName(std::string name) {
    impl_->name = std::move(name);
}

const std::string& IbDatabase::DatabaseName() const {
    return impl_->name;
}

void IbDatabase::SetParam(const std::string& name, const std::string& value) {
    impl_->params.Set(name, value);
}

const std::vector<std::string>& IbDatabase::Params() const {
    return impl_->params.Lines();
}

IbDatabase::Impl& IbDatabase::impl() {
    return *impl_;
}

void IbDatabase::Open() {
    if (Connected()) {
        return;
    }
    impl_->charset = CharsetOfConnection(impl_->params.Get("lc_ctype"));
    const FbRef<Firebird::IXpbBuilder> dpb = impl_->params.BuildDpb();
    FbStatus status;
    AttachFirstAlone(impl_->name, [&] {
        FbCall([&] {
            impl_->attachment.Reset(Provider()->attachDatabase(&status, impl_->name.c_str(),
                                                               dpb->getBufferLength(&status),
                                                               dpb->getBuffer(&status)));
        });
    });
}

void IbDatabase::Create() {
    if (Connected()) {
        throw EDatabaseError("Database '" + impl_->name + "' is already connected");
    }
    impl_->charset = CharsetOfConnection(impl_->params.Get("lc_ctype"));
    const FbRef<Firebird::IXpbBuilder> dpb = impl_->params.BuildDpb();
    FbStatus status;
    FbCall([&] {
        impl_->attachment.Reset(Provider()->createDatabase(
            &status, impl_->name.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    });
}

void IbDatabase::Close() {
    for (DatabaseClient* client : std::vector(impl_->clients)) {
        client->DatabaseClosing();
    }
    if (!impl_->attachment) {
        return;
    }
    FbStatus status;
    try {
        FbCall([&] {
            impl_->attachment->detach(&status);
            impl_->attachment.Forget();
        });
    } catch (const EIBError&) {
        impl_->attachment.Reset();  // a lost connection cannot detach; the handle still goes
        throw;
    }
}

bool IbDatabase::Connected() const {
    return static_cast<bool>(impl_->attachment);
}

}  // namespace quorvane::ib
