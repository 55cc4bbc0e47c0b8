// A home folder for one test: QUORVANE_HOME and QUORVANE_REGISTRY point into a temporary
// folder, the global log writes under it, and the texts of the log lines can be read back.
#pragma once

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace quorvane::test {

class TestHome {
  public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const TempDir& Dir() const { return dir_; }
    std::string IniPath() const { return dir_.File("Quorvane.ini"); }
    std::string RegistryPath() const { return dir_.File("registry.reg"); }

    // The text of every log line written so far (without the time prefix), oldest first.
    std::vector<std::string> LogTexts() const;

  private:
    TempDir dir_;
};

}  // namespace quorvane::test
