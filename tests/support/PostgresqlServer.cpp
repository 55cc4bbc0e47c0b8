#include "support/PostgresqlServer.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "data/ado/ConnectionString.h"

namespace quorvane::test {

std::optional<std::string> PostgresqlConnectionString() {
    if (const char* native = std::getenv("QUORVANE_TEST_PG"); native != nullptr && *native != 0) {
        return std::string(native);
    }
    const char* odbc = std::getenv("QUORVANE_TEST_PG_ODBC");
    if (odbc == nullptr || *odbc == '\0') {
        return std::nullopt;
    }
    const ado::ConnectionString properties = ado::ConnectionString::Parse(odbc);
    constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kKeys = {
        {{"Server", "Host"},
         {"Port", "Port"},
         {"Database", "Database"},
         {"Uid", "User ID"},
         {"Pwd", "Password"}}};
    std::string result = "Provider=PostgreSQL";
    for (const auto& [odbcKey, key] : kKeys) {
        if (const std::string* value = properties.Find(odbcKey)) {
            result += ";" + std::string(key) + "=" + ado::QuoteConnectionValue(*value);
        }
    }
    return result;
}

}  // namespace quorvane::test
