// A test over the stores of Stores.h: it skips without the test servers (and fails in CI),
// gives the engine known message texts, names its server database and PostgreSQL tables after
// the test and its process so that parallel runs never meet, and removes them at the end.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Stores.h"
#include "session/Session.h"
#include "support/TestHome.h"

namespace quorvane::test {

class StoreTest : public ::testing::Test {
  protected:
    // `name` starts the names of the test's server database and PostgreSQL tables.
    explicit StoreTest(std::string name) : name_(std::move(name)) {}

    void SetUp() override;
    void TearDown() override;

    // A folder of the test home, made when missing.
    std::string Folder(const std::string& name);

    TestHome home_;
    Session session_;
    std::string prefix_;                       // name_ + "_" + process id + "_"
    FirebirdLogin server_;                     // prefix_ + "server.fdb" on the test server
    std::vector<std::string> postgresTables_;  // dropped at the end

  private:
    std::string name_;
};

}  // namespace quorvane::test
