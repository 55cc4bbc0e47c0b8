/*
 * Checks how ParseCommandLine turns an argument list into a CommandLine, through two tables of
 * cases. A case holds just the arguments a user would type; Argv puts the program's name in front,
 * and the test body passes the result on as a count and a pointer. StartModeTest looks at the
 * chosen mode and the error, while OptionsTest compares several fields with an expected
 * CommandLine, which the rows build through Expected. A new case is a new row, with no new test
 * body.
 */
#include "startup/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// The result copies the pointers, not the text, so the strings must outlive it; the literals in
// the case tables do. No null pointer is appended, so the count handed over with data() is the
// only mark of the end.
std::vector<const char*> Argv(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv = {"quorvane"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

struct ModeCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    StartMode mode;
};

class StartModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(StartModeTest, TheFirstArgumentThatIsNoOptionChoosesTheMode) {
    const std::vector<const char*> argv = Argv(GetParam().arguments);
    const CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(parsed.Error, "");
    EXPECT_EQ(parsed.Mode, GetParam().mode);
}

// Position matters for help: "-h" after "/P" leaves ParallelBatch, while "--help" in second place
// still gives Help. An option that takes a value swallows the next argument, so in {"--config",
// "/P"} the "/P" is a path and the mode stays SequentialBatch. "/IX" and "-I" show that a mode
// needs the slash and the exact word.
INSTANTIATE_TEST_SUITE_P(
    Arguments, StartModeTest,
    ::testing::Values(
        ModeCase{"None", {}, StartMode::SequentialBatch},
        ModeCase{"Editor", {"/I"}, StartMode::Editor},
        ModeCase{"EditorLowerCase", {"/i"}, StartMode::Editor},
        ModeCase{"Parallel", {"/P"}, StartMode::ParallelBatch},
        ModeCase{"ParallelLowerCase", {"/p"}, StartMode::ParallelBatch},
        ModeCase{"EditorThenParallel", {"/I", "/P"}, StartMode::Editor},
        ModeCase{"ParallelThenEditor", {"/P", "/I"}, StartMode::ParallelBatch},
        ModeCase{"LongerWord", {"/IX"}, StartMode::SequentialBatch},
        ModeCase{"DashI", {"-I"}, StartMode::SequentialBatch},
        ModeCase{"Empty", {""}, StartMode::SequentialBatch},
        ModeCase{"Help", {"--help"}, StartMode::Help}, ModeCase{"DashH", {"-h"}, StartMode::Help},
        ModeCase{"DashQuestionMark", {"-?"}, StartMode::Help},
        ModeCase{"SlashQuestionMark", {"/?"}, StartMode::Help},
        ModeCase{"SlashH", {"/H"}, StartMode::Help},
        ModeCase{"DashHelpMixedCase", {"-HeLp"}, StartMode::Help},
        ModeCase{"SlashHelp", {"/help"}, StartMode::Help},
        ModeCase{"HelpWordBesideAWrongOption", {"/?", "--hlep"}, StartMode::Help},
        ModeCase{"HelpWordSecondIsNoMode", {"/P", "-h"}, StartMode::ParallelBatch},
        ModeCase{"CheckWordIsABatch", {"check"}, StartMode::SequentialBatch},
        ModeCase{"Version", {"--version", "/I"}, StartMode::Version},
        ModeCase{"HelpSecond", {"/P", "--help"}, StartMode::Help},
        ModeCase{"HelpBesideAWrongOption", {"--hlep", "--help"}, StartMode::Help},
        ModeCase{"OptionBeforeTheMode", {"--summary", "/P"}, StartMode::ParallelBatch},
        ModeCase{"OptionValueIsNoMode", {"--config", "/P"}, StartMode::SequentialBatch},
        ModeCase{"ConfigBeforeEditor", {"--config=/x.ini", "/i"}, StartMode::Editor}),
    [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;
    // For a faulty line this holds the error text and also what was read beside it: {"/I",
    // "--check"} expects Editor and a true Check together with the error.
    CommandLine expected;
};

class OptionsTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsTest, OptionsStandAnywhereAndKeepTheirValues) {
    const std::vector<const char*> argv = Argv(GetParam().arguments);
    const CommandLine parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    const CommandLine& expected = GetParam().expected;
    EXPECT_EQ(parsed.Error, expected.Error);
    EXPECT_EQ(parsed.Mode, expected.Mode);
    EXPECT_EQ(parsed.ConfigPath, expected.ConfigPath);
    // Sections keep the order given: "--section", "B" before "--section=A" yields {"B", "A"}, with
    // both ways of writing a value mixed.
    EXPECT_EQ(parsed.Sections, expected.Sections);
    EXPECT_EQ(parsed.Check, expected.Check);
    EXPECT_EQ(parsed.Summary, expected.Summary);
    EXPECT_EQ(parsed.SummaryJsonPath, expected.SummaryJsonPath);
    EXPECT_EQ(parsed.LanguagePath, expected.LanguagePath);
}

// LanguagePath has no parameter here and keeps CommandLine's default; a row that needs it sets it
// afterwards.
CommandLine Expected(StartMode mode, std::string config, std::vector<std::string> sections,
                     bool check, bool summary, std::string json, std::string error = "") {
    CommandLine line;
    line.Mode = mode;
    line.ConfigPath = std::move(config);
    line.Sections = std::move(sections);
    line.Check = check;
    line.Summary = summary;
    line.SummaryJsonPath = std::move(json);
    line.Error = std::move(error);
    return line;
}

constexpr StartMode kSequential = StartMode::SequentialBatch;

// An error does not undo the mode: {"/P", "--HELP"} expects ParallelBatch beside its error. A
// value starts after the first equals sign, so "--config=dir/x=y.ini" gives "dir/x=y.ini".
INSTANTIATE_TEST_SUITE_P(
    Arguments, OptionsTest,
    ::testing::Values(
        OptionCase{"Everything",
                   {"--section", "B", "/P", "--config", "a.ini", "--section=A", "--check",
                    "--summary", "--summary-json", "out.json"},
                   Expected(StartMode::ParallelBatch, "a.ini", {"B", "A"}, true, true, "out.json")},
        OptionCase{"Language",
                   {"/i", "--language", "texts/en.lng"},
                   [] {
                       // The lambda is called on the spot, because a row needs a single expression
                       // and Expected alone cannot set LanguagePath.
                       CommandLine line = Expected(StartMode::Editor, "", {}, false, false, "");
                       line.LanguagePath = "texts/en.lng";
                       return line;
                   }()},
        OptionCase{"ValueWithEquals",
                   {"--config=dir/x=y.ini"},
                   Expected(kSequential, "dir/x=y.ini", {}, false, false, "")},
        OptionCase{"Unknown",
                   {"--hlep"},
                   Expected(kSequential, "", {}, false, false, "", "unknown option --hlep")},
        OptionCase{
            "UpperCaseIsUnknown",
            {"/P", "--HELP"},
            Expected(StartMode::ParallelBatch, "", {}, false, false, "", "unknown option --HELP")},
        OptionCase{
            "MissingValue",
            {"--section"},
            Expected(kSequential, "", {}, false, false, "", "option --section needs a value")},
        OptionCase{
            "EmptyValue",
            {"--config="},
            Expected(kSequential, "", {}, false, false, "", "option --config needs a value")},
        OptionCase{
            "FlagWithValue",
            {"--check=yes"},
            Expected(kSequential, "", {}, false, false, "", "option --check takes no value")},
        OptionCase{"BatchOptionInTheEditor",
                   {"/I", "--check"},
                   Expected(StartMode::Editor, "", {}, true, false, "",
                            "--check, --section, --summary, --summary-json and --wait are for a "
                            "batch, not /I")},
        OptionCase{"WaitInTheEditor",
                   {"/I", "--wait"},
                   Expected(StartMode::Editor, "", {}, false, false, "",
                            "--check, --section, --summary, --summary-json and --wait are for a "
                            "batch, not /I")}),
    [](const ::testing::TestParamInfo<OptionCase>& param) {
        // GoogleTest makes this string part of the test's name, so it must be unique within the
        // suite and free of spaces and dashes.
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace quorvane
