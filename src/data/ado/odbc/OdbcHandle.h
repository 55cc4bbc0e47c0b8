// Owners of ODBC handles, and the one place where the result of every ODBC call is checked:
// a failure becomes EOleException with the driver's messages, the SQLSTATE and the native code.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>

namespace quorvane::ado::odbc {

class OdbcHandle {
  public:
    OdbcHandle() = default;
    // Allocates a handle of the type under parent (SQL_NULL_HANDLE for an environment).
    OdbcHandle(SQLSMALLINT type, SQLHANDLE parent);
    ~OdbcHandle();
    OdbcHandle(OdbcHandle&& other) noexcept;
    OdbcHandle& operator=(OdbcHandle&& other) noexcept;
    OdbcHandle(const OdbcHandle&) = delete;
    OdbcHandle& operator=(const OdbcHandle&) = delete;

    SQLHANDLE Get() const { return handle_; }
    SQLSMALLINT Type() const { return type_; }

  private:
    SQLSMALLINT type_ = 0;
    SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Returns rc when the call succeeded (SQL_NO_DATA included, which callers look at) and raises
// EOleException otherwise, naming the call.
SQLRETURN Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, std::string_view call);
inline SQLRETURN Check(SQLRETURN rc, const OdbcHandle& handle, std::string_view call) {
    return Check(rc, handle.Type(), handle.Get(), call);
}

// Text in the wide form the ODBC calls take, and back.
std::u16string ToOdbcText(std::string_view utf8);
std::string FromOdbcText(const SQLWCHAR* text, size_t length);
inline SQLWCHAR* OdbcChars(std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

}  // namespace quorvane::ado::odbc
