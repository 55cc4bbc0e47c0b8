#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvane {
namespace {

struct ModeCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    StartMode mode;
};

class StartModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(StartModeTest, OnlyTheFirstArgumentCounts) {
    std::vector<const char*> argv = {"quorvane"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    EXPECT_EQ(StartModeOf(static_cast<int>(argv.size()), argv.data()), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, StartModeTest,
    ::testing::Values(ModeCase{"None", {}, StartMode::SequentialBatch},
                      ModeCase{"Editor", {"/I"}, StartMode::Editor},
                      ModeCase{"EditorLowerCase", {"/i"}, StartMode::Editor},
                      ModeCase{"Parallel", {"/P"}, StartMode::ParallelBatch},
                      ModeCase{"ParallelLowerCase", {"/p"}, StartMode::ParallelBatch},
                      ModeCase{"EditorThenParallel", {"/I", "/P"}, StartMode::Editor},
                      ModeCase{"ParallelThenEditor", {"/P", "/I"}, StartMode::ParallelBatch},
                      ModeCase{"LongerWord", {"/IX"}, StartMode::SequentialBatch},
                      ModeCase{"DashI", {"-I"}, StartMode::SequentialBatch},
                      ModeCase{"Empty", {""}, StartMode::SequentialBatch},
                      ModeCase{"Help", {"--help"}, StartMode::Help},
                      ModeCase{"Version", {"--version", "/I"}, StartMode::Version},
                      ModeCase{"HelpUpperCase", {"--HELP"}, StartMode::SequentialBatch},
                      ModeCase{"HelpSecond", {"/P", "--help"}, StartMode::ParallelBatch}),
    [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quorvane
