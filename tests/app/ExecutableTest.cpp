// The built program, run as people and scripts run it: without a display, in a folder of its
// own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace quorvane {
namespace {

struct Outcome {
    int status;
    std::string output;  // standard output and standard error
};

// Runs the program with the arguments in `home` (also its QUORVANE_HOME), without a display.
// In the sanitizer build the program's leaks are checked too, except those of the font library.
Outcome RunProgram(const std::filesystem::path& home, const std::string& arguments) {
    const std::filesystem::path suppressions = home / "lsan.supp";
    test::WriteFile(suppressions, "leak:libfontconfig\n");
    const std::string command = "cd '" + home.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY" +
                                " -u QT_QPA_PLATFORM QUORVANE_HOME='" + home.string() +
                                "' QUORVANE_REGISTRY='" + (home / "registry.reg").string() +
                                "' LSAN_OPTIONS='suppressions=" + suppressions.string() +
                                "' timeout 60 '" QUORVANE_EXECUTABLE "' " + arguments + " 2>&1";
    Outcome outcome{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return outcome;
    }
    std::array<char, 4096> buffer{};
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        outcome.output.append(buffer.data(), n);
    }
    const int wait = pclose(pipe);
    outcome.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    return outcome;
}

std::string ReadLogs(const std::filesystem::path& home) {
    std::string log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home / "Logs")) {
        if (entry.is_regular_file()) {
            log += test::ReadFile(entry.path());
        }
    }
    return log;
}

class ExecutableTest : public ::testing::Test {
  protected:
    test::TempDir home_;
};

TEST_F(ExecutableTest, HelpAndVersionPrintAndEnd) {
    const Outcome help = RunProgram(home_.Path(), "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("/P"), std::string::npos);
    const Outcome version = RunProgram(home_.Path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "quorvane " QUORVANE_VERSION "\n");
    EXPECT_FALSE(std::filesystem::exists(home_.Path() / "Logs"));
}

TEST_F(ExecutableTest, EditorWithoutDisplayExplainsAndEndsWithStatus2) {
    const Outcome outcome = RunProgram(home_.Path(), "/i");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("needs a display"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home_.Path() / "Quorvane.ini"));
}

TEST_F(ExecutableTest, BatchWithoutIniFileWritesTheTemplateAndEndsWithStatus2) {
    test::WriteFile(home_.Path() / "Quorvane_Rus.lng", "[Messages]\n0004=no load\n0007=the end\n");
    const Outcome outcome = RunProgram(home_.Path(), "/P");
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_TRUE(std::filesystem::exists(home_.Path() / "Quorvane.ini"));
    const std::string log = ReadLogs(home_.Path());
    EXPECT_NE(log.find(" !!! Error: no load\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" the end\r\n\r\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace quorvane
