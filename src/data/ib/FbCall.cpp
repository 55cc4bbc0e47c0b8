#include "data/ib/FbCall.h"

#include <array>
#include <string>

#include "data/Errors.h"
#include "data/ib/ClientLibrary.h"

namespace quorvane::ib {

Firebird::IMaster* Master() {
    static Firebird::IMaster* const master = [] {
        StartClientLibrary();
        return Firebird::fb_get_master_interface();
    }();
    return master;
}

Firebird::IUtil* Util() {
    return Master()->getUtilInterface();
}

Firebird::IProvider* Provider() {
    // The dispatcher lives as long as the process; it is never released.
    static Firebird::IProvider* const provider = Master()->getDispatcher();
    return provider;
}

FbStatus::FbStatus() : wrapper_(Master()->getStatus()) {}

FbStatus::~FbStatus() {
    wrapper_.dispose();
}

void ThrowIbError(Firebird::IStatus* status) {
    std::array<char, 4096> buffer{};
    Util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()), status);
    std::string message = buffer.data();
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    const ISC_STATUS* errors = status->getErrors();
    const std::int64_t gdsCode = errors[0] == isc_arg_gds ? errors[1] : 0;
    const int sqlCode = static_cast<int>(isc_sqlcode(errors));
    throw EIBError(message, sqlCode, gdsCode);
}

bool IsConnectionLost(std::int64_t gdsCode) {
    switch (gdsCode) {
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
            return true;
        default:
            return false;
    }
}

}  // namespace quorvane::ib
