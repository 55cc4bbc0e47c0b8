#include "data/ado/odbc/OdbcHandle.h"

#include <utility>

#include "data/Errors.h"
#include "platform/Utf8.h"

namespace quorvane::ado::odbc {
namespace {

constexpr SQLSMALLINT kMessageChars = 1024;

}  // namespace

OdbcHandle::OdbcHandle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    const SQLRETURN rc = SQLAllocHandle(type, parent, &handle_);
    if (!SQL_SUCCEEDED(rc)) {
        handle_ = SQL_NULL_HANDLE;
        if (parent == SQL_NULL_HANDLE) {
            throw EOleException("ODBC: cannot allocate an environment handle");
        }
        const SQLSMALLINT parentType = type == SQL_HANDLE_STMT ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
        Check(rc, parentType, parent, "SQLAllocHandle");
        throw EOleException("ODBC: SQLAllocHandle failed");
    }
}

OdbcHandle::~OdbcHandle() {
    if (handle_ != SQL_NULL_HANDLE) {
        SQLFreeHandle(type_, handle_);
    }
}

OdbcHandle::OdbcHandle(OdbcHandle&& other) noexcept
    : type_(other.type_), handle_(std::exchange(other.handle_, nullptr)) {}

OdbcHandle& OdbcHandle::operator=(OdbcHandle&& other) noexcept {
    if (this != &other) {
        if (handle_ != SQL_NULL_HANDLE) {
            SQLFreeHandle(type_, handle_);
        }
        type_ = other.type_;
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SQLRETURN Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, std::string_view call) {
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) {
        return rc;
    }
    if (rc == SQL_INVALID_HANDLE) {
        throw EOleException("ODBC: " + std::string(call) + " was given an invalid handle");
    }
    std::string message;
    std::string firstState;
    SQLINTEGER firstNative = 0;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR text[kMessageChars] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN diag = SQLGetDiagRecW(handleType, handle, record, state, &native, text,
                                              kMessageChars, &length);
        if (!SQL_SUCCEEDED(diag)) {
            break;
        }
        const std::string stateText = FromOdbcText(state, 5);
        if (record == 1) {
            firstState = stateText;
            firstNative = native;
        } else {
            message += "; ";
        }
        const auto chars = static_cast<size_t>(std::min<SQLSMALLINT>(length, kMessageChars - 1));
        message += FromOdbcText(text, chars) + " (SQLSTATE " + stateText + ")";
    }
    if (message.empty()) {
        message = "no diagnostic record";
    }
    throw EOleException("ODBC: " + message + " in " + std::string(call), firstState, firstNative);
}

std::u16string ToOdbcText(std::string_view utf8) {
    try {
        return platform::Utf8ToUtf16(utf8);
    } catch (const Exception& e) {
        throw EOleException("ODBC: " + e.Message());
    }
}

std::string FromOdbcText(const SQLWCHAR* text, size_t length) {
    std::u16string units(length, u'\0');
    for (size_t i = 0; i < length; ++i) {
        units[i] = static_cast<char16_t>(text[i]);
    }
    try {
        return platform::Utf16ToUtf8(units);
    } catch (const Exception& e) {
        throw EOleException("ODBC: the driver returned " + e.Message());
    }
}

}  // namespace quorvane::ado::odbc
