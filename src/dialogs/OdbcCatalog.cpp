/*
 * Enumerates what the ODBC driver manager knows. Both public functions hand their enumeration call
 * to one shared loop, which opens an environment, asks for entry after entry until a call fails,
 * and returns the names in the order received.
 */
#include "dialogs/OdbcCatalog.h"

#include <sql.h>
#include <sqlext.h>

#include <array>

#include "data/Errors.h"
#include "data/ado/odbc/OdbcHandle.h"

namespace quorvane {
namespace {

using ado::odbc::OdbcHandle;

// Walks SQLDrivers or SQLDataSources and keeps the first column (the name).
template <typename Next>
std::vector<std::string> ListNames(Next next) {
    std::vector<std::string> names;
    try {
        const OdbcHandle environment(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
        // The driver manager expects the ODBC version before other use of the environment; without
        // it, enumeration ends in a function sequence error.
        SQLSetEnvAttr(environment.Get(), SQL_ATTR_ODBC_VERSION,
                      reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        std::array<SQLCHAR, 512> name{};
        std::array<SQLCHAR, 1024> description{};
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        while (true) {
            SQLSMALLINT nameLength = 0;
            SQLSMALLINT descriptionLength = 0;
            const SQLRETURN rc =
                next(environment.Get(), direction, name.data(),
                     static_cast<SQLSMALLINT>(name.size()), &nameLength, description.data(),
                     static_cast<SQLSMALLINT>(description.size()), &descriptionLength);
            // SQL_NO_DATA ends the list here; another error ends it too, keeping the names read so
            // far.
            if (!SQL_SUCCEEDED(rc)) {
                break;
            }
            names.emplace_back(reinterpret_cast<const char*>(name.data()));
            direction = SQL_FETCH_NEXT;
        }
    } catch (const Exception&) {
        // An exception discards a partial list.
        names.clear();
    }
    return names;
}

}  // namespace

std::vector<std::string> InstalledOdbcDrivers() {
    return ListNames(SQLDrivers);
}

std::vector<std::string> OdbcDataSourceNames() {
    return ListNames(SQLDataSources);
}

}  // namespace quorvane
