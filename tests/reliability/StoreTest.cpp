#include "StoreTest.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "i18n/MessageTable.h"

namespace quorvane::test {

void StoreTest::SetUp() {
    prefix_ = name_ + "_" + std::to_string(getpid()) + "_";
    if (const std::string missing = MissingServers(); !missing.empty()) {
        if (Env("CI") == "true") {
            FAIL() << missing;
        }
        GTEST_SKIP() << missing;
    }
    for (int n = 1; n <= kMessageCount; ++n) {
        MessageTable[static_cast<size_t>(n)] = "M" + std::to_string(n);
    }
    server_ = ServerFirebird(prefix_ + "server.fdb");
}

void StoreTest::TearDown() {
    ResetMessageTable();
    for (const std::string& table : postgresTables_) {
        try {
            PostgresExec("DROP TABLE IF EXISTS " + table);
        } catch (const std::exception&) {
            // A table the test could not make leaves nothing to drop.
        }
    }
    std::error_code ignored;
    std::filesystem::remove(Env("QUORVANE_TEST_FB_DIR") + "/" + prefix_ + "server.fdb", ignored);
}

std::string StoreTest::Folder(const std::string& name) {
    const auto folder = home_.Dir().Path() / name;
    std::filesystem::create_directories(folder);
    return folder.string();
}

}  // namespace quorvane::test
