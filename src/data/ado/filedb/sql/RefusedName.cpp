/*
 * Registers a module under the refused name whose connect callback fails with the stored reason.
 * The reason is copied to the heap and travels as the module's client data, which SQLite hands to
 * Refuse and finally to FreeReason.
 */
#include "data/ado/filedb/sql/RefusedName.h"

#include <sqlite3.h>

#include "data/Errors.h"

namespace quorvane::ado::filedb {
namespace {

// SQLite frees the message with sqlite3_free, so it has to come from sqlite3_mprintf.
int Refuse(sqlite3*, void* aux, int, const char* const*, sqlite3_vtab**, char** error) {
    *error = sqlite3_mprintf("%s", static_cast<const std::string*>(aux)->c_str());
    return SQLITE_ERROR;
}

void FreeReason(void* aux) {
    delete static_cast<std::string*>(aux);
}

// Eponymous only (no xCreate), and no table is ever connected: the other callbacks are never
// called.
const sqlite3_module& RefusedModule() {
    static const sqlite3_module module = [] {
        sqlite3_module m{};
        m.xConnect = Refuse;
        return m;
    }();
    return module;
}

}  // namespace

void RegisterRefusedName(sqlite3* db, const std::string& name, const std::string& reason) {
    // SQLite calls FreeReason even when registering fails, so the copy must not be deleted here.
    const int rc = sqlite3_create_module_v2(db, name.c_str(), &RefusedModule(),
                                            new std::string(reason), FreeReason);
    if (rc != SQLITE_OK) {
        throw EOleException(name + ": " + sqlite3_errmsg(db));
    }
}

}  // namespace quorvane::ado::filedb
