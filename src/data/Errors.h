// The error kinds of the data layer. The transfer engine tells three apart: provider errors
// of an ADO side (EOleException), data-layer errors (EDatabaseError, with Firebird's errors
// beneath it) and any other Exception, their common base.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Exception.h"

namespace quorvane {

// An error of the data layer: a missing field, a dataset in the wrong state, a database error.
class EDatabaseError : public Exception {
  public:
    using Exception::Exception;
};

// An error reported by the Firebird client library: the formatted status text, SQLCODE and
// the first GDS error code of the status vector.
class EIBError : public EDatabaseError {
  public:
    EIBError(const std::string& message, int sqlCode, std::int64_t gdsCode)
        : EDatabaseError(message), sqlCode_(sqlCode), gdsCode_(gdsCode) {}
    int SqlCode() const { return sqlCode_; }
    std::int64_t GdsCode() const { return gdsCode_; }

  private:
    int sqlCode_;
    std::int64_t gdsCode_;
};

// An error of a provider on an ADO side (ODBC, SQLite, the file-database provider). For ODBC
// it carries the SQLSTATE and the driver's native error code.
class EOleException : public Exception {
  public:
    explicit EOleException(const std::string& message, std::string sqlState = {},
                           std::int64_t nativeError = 0)
        : Exception(message), sqlState_(std::move(sqlState)), nativeError_(nativeError) {}
    const std::string& SqlState() const { return sqlState_; }
    std::int64_t NativeError() const { return nativeError_; }

  private:
    std::string sqlState_;
    std::int64_t nativeError_;
};

}  // namespace quorvane
