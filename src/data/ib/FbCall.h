// The one place where the Firebird client library is entered and its errors become EIBError:
// the master interface, a status object for the calls, and FbCall, which runs a block of
// calls and turns Firebird's exception into EIBError with the formatted status text, the
// SQLCODE and the first GDS code.
#pragma once

#include <firebird/Interface.h>

#include <cstdint>

namespace quorvane::ib {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
// The dispatcher that sends local paths to the embedded engine and host:path to a server.
Firebird::IProvider* Provider();

// A status object for calls that raise Firebird::FbException on failure.
class FbStatus {
  public:
    FbStatus();
    ~FbStatus();
    FbStatus(const FbStatus&) = delete;
    FbStatus& operator=(const FbStatus&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

  private:
    Firebird::ThrowStatusWrapper wrapper_;
};

[[noreturn]] void ThrowIbError(Firebird::IStatus* status);

// Whether a Firebird error code says that the attachment is gone: ended by the server or
// administrator, or its network connection broken.
bool IsConnectionLost(std::int64_t gdsCode);

template <typename F>
decltype(auto) FbCall(F&& calls) {
    try {
        return calls();
    } catch (const Firebird::FbException& error) {
        ThrowIbError(error.getStatus());
    }
}

}  // namespace quorvane::ib
