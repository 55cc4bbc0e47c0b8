// The command line's options, run in the built program: --check on sections with one fault
// each (the targets left as they were), --section choosing sections, --config naming the INI
// file, the summary as a table and as JSON (read back with python3), on a terminal and off it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/RunCommand.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// Two rows under a header. Targets start as kEmptyOut, the same header alone, so after a good copy
// out.csv must equal kPeople byte for byte.
constexpr const char* kPeople = "ID,NAME\r\n1,a\r\n2,b\r\n";
constexpr const char* kEmptyOut = "ID,NAME\r\n";

// The program's own settings for `home`; the Qt start-up warning about XDG_RUNTIME_DIR would
// appear without it.
std::string Settings(const fs::path& home) {
    // The -u option stands before the assignments, the order env expects; callers put further -u
    // options in front of this text and further assignments behind it.
    return "-u XDG_RUNTIME_DIR QUORVANE_HOME='" + home.string() + "' QUORVANE_REGISTRY='" +
           (home / "registry.reg").string() + "'";
}

test::ProgramOutcome RunQuorvane(const fs::path& home, const std::string& arguments) {
    return test::RunProgramWith(QUORVANE_EXECUTABLE, home, Settings(home), arguments);
}

// A section reading people.csv of `source` with `target`'s lines (CR LF after each).
std::string TextSourceSection(const std::string& name, const fs::path& source,
                              const std::string& target) {
    // The target's lines come last and end with CR LF themselves, so results can be joined into
    // one INI file without anything between them.
    return "[" + name + "]\r\nSourceType=Text\r\nSource Data Path=" + source.string() +
           "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n" + target;
}

std::string TextTarget(const fs::path& folder, const std::string& statement) {
    return "TargetType=Text\r\nTarget Data Path=" + folder.string() +
           "\r\nTargetSQL1=" + statement + "\r\n";
}

// The password is a distinctive word that CheckTest searches the program's output for, to prove
// that it is not printed.
std::string FirebirdTarget(const std::string& path, const std::string& statement) {
    return "TargetType=InterBase\r\nTarget Data Path=" + path +
           "\r\nuser_name_Target=SYSDBA\r\nPasswordTarget=s3cretpw\r\nlc_ctype_Target=UTF8\r\n"
           "TargetSQL1=" +
           statement + "\r\n";
}

// Standard error is joined to the result, so an empty text means that the script ran without
// complaint.
std::string Isql(const fs::path& folder, const std::string& script) {
    test::WriteFile(folder / "script.sql", script);
    return test::RunCommand("isql-fb -q -i '" + (folder / "script.sql").string() + "' 2>&1");
}

struct CheckCase {
    const char* name;
    std::string target;  // the target's lines; FOLDER and FDB stand for the test's files
    int status;
    std::string expected;  // what the output holds
};

// The cases are built before any test has its temporary folder, so they carry the marks and each
// test fills in its own paths.
std::string Filled(std::string text, const fs::path& folder, const std::string& fdb) {
    for (const auto& [mark, value] :
         {std::pair<std::string, std::string>{"FOLDER", folder.string()}, {"FDB", fdb}}) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
            text.replace(at, mark.size(), value);
            // Searching goes on behind the inserted value; a value that holds its own mark would
            // otherwise be replaced without end.
            at += value.size();
        }
    }
    return text;
}

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

// Each case puts its target into section "Case" beside a sound section "Other", then checks "Case"
// alone, naming it in lower case. The assertions cover the exit status, the message, the log and,
// at the end, that neither target nor the INI file has changed.
TEST_P(CheckTest, NamesTheFaultAndLeavesTheTargetsAsTheyWere) {
    test::TempDir home;
    const fs::path folder = home.Path() / "data";
    fs::create_directories(folder);
    test::WriteFile(folder / "people.csv", kPeople);
    test::WriteFile(folder / "out.csv", kEmptyOut);
    const std::string fdb = (home.Path() / "target.fdb").string();
    // The Firebird cases need a real table P to prepare their statements against. The test stops
    // here if isql prints anything, since later failures would then only mislead.
    ASSERT_EQ(Isql(home.Path(), "CREATE DATABASE '" + fdb +
                                    "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n"
                                    "CREATE TABLE P (ID INTEGER, NAME VARCHAR(20));\nCOMMIT;\n"),
              "");
    const std::string ini =
        TextSourceSection("Case", folder, Filled(GetParam().target, folder, fdb)) +
        TextSourceSection("Other", folder,
                          TextTarget(folder, "INSERT INTO [out.csv] VALUES (:ID, :NAME)"));
    test::WriteFile(home.Path() / "Quorvane.ini", ini);

    const test::ProgramOutcome outcome = RunQuorvane(home.Path(), "--check --section case");
    EXPECT_EQ(outcome.status, GetParam().status) << outcome.output;
    // rfind from position 0 tests for a prefix, so text after the expected part, such as the rest
    // of a driver's message, is not compared.
    EXPECT_EQ(outcome.output.rfind(GetParam().expected, 0), 0u) << outcome.output;
    EXPECT_EQ(outcome.output.find("Other"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("s3cretpw"), std::string::npos) << outcome.output;
    // Only the first line is looked for in the log. Without a line break find gives npos, and
    // substr then takes the whole text.
    const std::string firstLine = GetParam().expected.substr(0, GetParam().expected.find('\n'));
    EXPECT_NE(test::ReadLogs(home.Path()).find(firstLine), std::string::npos);

    // The good cases matter most here: their statements would add rows if --check executed them.
    EXPECT_EQ(test::ReadFile(folder / "out.csv"), kEmptyOut);
    EXPECT_EQ(test::ReadFile(home.Path() / "Quorvane.ini"), ini);
    // The word in front of the count makes the search exact: "rows 0" cannot be found in a count
    // such as 10.
    const std::string rows = Isql(home.Path(), "CONNECT '" + fdb +
                                                   "' USER 'SYSDBA';\nSET HEADING OFF;\n"
                                                   "SELECT 'rows ' || COUNT(*) FROM P;\n");
    EXPECT_NE(rows.find("rows 0"), std::string::npos) << rows;
}

// Good and GoodText hold no fault. In ValueThatCannotConvert the parameters are swapped, so the
// integer column ID is offered 'a' from the first row; that is a warning and the status stays 0.
// MissingParameter and MissingMacroField differ from good statements by one added letter in the
// field name. The last three messages end without a line break, as only their beginning is
// compared. UnreachableDatabase names port 1 of the local machine, so the connection fails without
// leaving it.
INSTANTIATE_TEST_SUITE_P(
    Sections, CheckTest,
    ::testing::Values(
        CheckCase{"Good", FirebirdTarget("FDB", "INSERT INTO P (ID, NAME) VALUES (:ID, '%NAME%')"),
                  0, "Case: ok\n"},
        CheckCase{"ValueThatCannotConvert",
                  FirebirdTarget("FDB", "INSERT INTO P (ID, NAME) VALUES (:NAME, :ID)"), 0,
                  "Case: ok\n  warning: target parameter :NAME takes an integer, which the first "
                  "row's value of source field NAME cannot convert to: 'a' is not a valid "
                  "integer\n"},
        CheckCase{"GoodText", TextTarget("FOLDER", "INSERT INTO [out.csv] VALUES (:ID, :NAME)"), 0,
                  "Case: ok\n"},
        CheckCase{"MissingParameter",
                  TextTarget("FOLDER", "INSERT INTO [out.csv] VALUES (:ID, :NAMEX)"), 1,
                  "Case: FAILED: target parameter :NAMEX has no source field of that name\n"},
        CheckCase{"MissingMacroField",
                  FirebirdTarget("FDB", "INSERT INTO P (ID, NAME) VALUES (:ID, '%NAMEX%')"), 1,
                  "Case: FAILED: target macro %NAMEX% has no source field of that name\n"},
        CheckCase{"BrokenTargetStatement",
                  FirebirdTarget("FDB", "INSERT INTO NOPE (ID) VALUES (:ID)"), 1,
                  "Case: FAILED: target statement: Dynamic SQL Error -SQL error code = -204 "
                  "-Table unknown -NOPE"},
        CheckCase{"BrokenTextTarget",
                  TextTarget("FOLDER", "INSERT INTO [out.csv] (ID, NOPE) VALUES (:ID, :NAME)"), 1,
                  "Case: FAILED: target statement: SQLite: table out.csv has no column named NOPE"},
        CheckCase{"UnreachableDatabase",
                  FirebirdTarget("127.0.0.1/1:/nowhere.fdb", "INSERT INTO P (ID) VALUES (:ID)"), 1,
                  "Case: FAILED: Exception: IBDatabaseTarget.Open->Unable to complete network "
                  "request to host \"127.0.0.1\"."}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return std::string(param.param.name); });

// AMOUNT holds a number that needs 17 significant digits and AT a time with six decimals, both
// more than the warnings say the driver keeps. The source is sound otherwise, so the status is 0.
TEST(CheckWarningTest, WarnsForColumnsSqlitesOdbcDriverCannotKeep) {
    test::TempDir home;
    const fs::path db = home.Path() / "values.db";
    // The INSERT contains single quotes, so Python needs double ones around it, escaped once for
    // the shell and once for C++.
    test::RunCommand("python3 -c \"import sqlite3; c = sqlite3.connect('" + db.string() +
                     "'); c.execute('CREATE TABLE V (ID INTEGER, AMOUNT REAL, AT TIMESTAMP)'); "
                     "c.execute(\\\"INSERT INTO V VALUES (1, 0.30000000000000004, "
                     "'2024-01-02 10:11:12.345678')\\\"); c.commit()\"");
    const fs::path folder = home.Path() / "data";
    fs::create_directories(folder);
    test::WriteFile(folder / "out.csv", "ID,AMOUNT,AT\r\n");
    test::WriteFile(home.Path() / "Quorvane.ini",
                    "[Values]\r\nSourceType=UDL\r\nSourceUdl=Driver=SQLite3;Database=" +
                        db.string() + "\r\nSourceSQL1=SELECT ID, AMOUNT, AT FROM V\r\n" +
                        TextTarget(folder, "INSERT INTO [out.csv] VALUES (:ID, :AMOUNT, :AT)"));
    const test::ProgramOutcome outcome = RunQuorvane(home.Path(), "--check");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(outcome.output,
              "Values: ok\n"
              "  warning: source column AMOUNT: SQLite's ODBC driver keeps only 15 significant "
              "digits of its numbers\n"
              "  warning: source column AT: SQLite's ODBC driver keeps its fractions of a second "
              "only to milliseconds\n");
    EXPECT_EQ(test::ReadFile(folder / "out.csv"), "ID,AMOUNT,AT\r\n");
}

// A dBase table of one C(10) field NAME holding names, with the header counting `counted` of
// them and no end mark: a tail a torn write leaves.
std::string TornDbf(const std::vector<std::string>& names, std::uint32_t counted) {
    std::string bytes(32, '\0');
    bytes[0] = 0x03;
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: a count of 2 is stored as 2, 0, 0, 0.
        bytes[4 + i] = static_cast<char>(counted >> (8 * i));
    }
    bytes[8] = 65;   // the header: 32 bytes, one field descriptor, the terminator
    bytes[10] = 11;  // the record: the deleted flag and the field
    std::string field(32, '\0');
    // Overwrites four of the zeros, so the descriptor stays 32 bytes long and the name is closed
    // by a zero.
    field.replace(0, 4, "NAME");
    field[11] = 'C';
    field[16] = 10;
    bytes += field + "\r";
    for (const std::string& name : names) {
        // The leading space marks the record as not deleted. A name must have at most 10
        // characters; a longer one would wrap the unsigned subtraction.
        bytes += " " + name + std::string(10 - name.size(), ' ');
    }
    return bytes;
}

// Sources a torn write left (a dBase table with a record its header does not count and no end
// mark, a CSV file whose last record is cut short) are read as far as they are whole, and
// neither --check nor a run changes their bytes or modification time.
TEST(SourceFilesTest, CheckAndARunLeaveTornSourcesAsTheyWere) {
    test::TempDir home;
    const fs::path data = home.Path() / "data";
    const fs::path out = home.Path() / "out";
    fs::create_directories(data);
    fs::create_directories(out);
    // Three records are stored but the header counts 2, so "torn" is the one that must not be
    // copied.
    test::WriteFile(data / "people.dbf", TornDbf({"a", "b", "torn"}, 2));
    // The last record stops after its ID, with neither the NAME field nor a line end.
    test::WriteFile(data / "people.csv", "ID,NAME\r\n1,a\r\n2");
    test::WriteFile(out / "dbf.csv", "NAME\r\n");
    test::WriteFile(out / "csv.csv", kEmptyOut);
    test::WriteFile(
        home.Path() / "Quorvane.ini",
        "[Dbf]\r\nSourceType=dBase 5.0\r\nSource Data Path=" + data.string() +
            "\r\nSourceSQL1=SELECT NAME FROM people\r\n" +
            TextTarget(out, "INSERT INTO [dbf.csv] VALUES (:NAME)") +
            TextSourceSection("Csv", data,
                              TextTarget(out, "INSERT INTO [csv.csv] VALUES (:ID, :NAME)")));
    for (const char* name : {"people.dbf", "people.csv"}) {
        const fs::path path = data / name;
        // With the time set a day back, even a rewrite with the same bytes would show, because it
        // would give the file the present time.
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(24));
    }
    const auto state = [&] {
        std::vector<std::pair<std::string, fs::file_time_type>> files;
        for (const char* name : {"people.dbf", "people.csv"}) {
            files.emplace_back(test::ReadFile(data / name), fs::last_write_time(data / name));
        }
        return files;
    };
    const auto original = state();
    const test::ProgramOutcome check = RunQuorvane(home.Path(), "--check");
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(state(), original);
    const test::ProgramOutcome run = RunQuorvane(home.Path(), "--section Dbf --section Csv");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(state(), original);
    // The run ends with status 0, yet the torn records are left out: two of three dBase records
    // and one of two CSV records arrive.
    EXPECT_EQ(test::ReadFile(out / "dbf.csv"), "NAME\r\na\r\nb\r\n");
    EXPECT_EQ(test::ReadFile(out / "csv.csv"), "ID,NAME\r\n1,a\r\n");
}

// Three Text sections, S1 to S3, each copying people.csv into out.csv of its own folder.
class BatchOptionsTest : public ::testing::Test {
  protected:
    // Each section has its own folder, so a test can break one section by removing its folder and
    // leave the others working.
    void SetUp() override {
        std::string ini;
        for (const std::string name : {"S1", "S2", "S3"}) {
            const fs::path folder = home_.Path() / name;
            fs::create_directories(folder);
            test::WriteFile(folder / "people.csv", kPeople);
            test::WriteFile(folder / "out.csv", kEmptyOut);
            ini += TextSourceSection(
                name, folder, TextTarget(folder, "INSERT INTO [out.csv] VALUES (:ID, :NAME)"));
        }
        test::WriteFile(home_.Path() / "Quorvane.ini", ini);
    }

    std::string Copied(const std::string& name) const {
        return test::ReadFile(home_.Path() / name / "out.csv");
    }

    test::TempDir home_;
};

struct SectionCase {
    const char* name;
    std::string arguments;
    int status;
    std::vector<bool> copied;  // S1, S2, S3
    std::string output;
};

class SectionOptionTest : public BatchOptionsTest,
                          public ::testing::WithParamInterface<SectionCase> {};

TEST_P(SectionOptionTest, RunsOnlyTheNamedSections) {
    const test::ProgramOutcome outcome = RunQuorvane(home_.Path(), GetParam().arguments);
    EXPECT_EQ(outcome.status, GetParam().status) << outcome.output;
    std::string expected = GetParam().output;
    // The path is known only once the fixture has its folder; 12 is the length of the mark.
    if (const size_t at = expected.find("QUORVANE_INI"); at != std::string::npos) {
        expected.replace(at, 12, (home_.Path() / "Quorvane.ini").string());
    }
    EXPECT_EQ(outcome.output, expected);
    const char* names[] = {"S1", "S2", "S3"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Copied(names[i]), GetParam().copied[i] ? kPeople : kEmptyOut) << names[i];
    }
}

// One writes the name in lower case. TwoInAnyOrder mixes both spellings of the option and names S3
// before S1. Unknown also names the existing S1, which must not be copied either: the names are
// checked before anything runs. An empty output means that a good batch prints nothing off a
// terminal.
INSTANTIATE_TEST_SUITE_P(
    Names, SectionOptionTest,
    ::testing::Values(
        SectionCase{"One", "--section s2", 0, {false, true, false}, ""},
        SectionCase{"TwoInAnyOrder", "/P --section S3 --section=S1", 0, {true, false, true}, ""},
        SectionCase{"Unknown",
                    "--section S1 --section S4",
                    2,
                    {false, false, false},
                    "quorvane: no section named S4 in QUORVANE_INI; its sections are: S1, S2, "
                    "S3\n"}),
    [](const ::testing::TestParamInfo<SectionCase>& param) {
        return std::string(param.param.name);
    });

class HelpWordTest : public BatchOptionsTest, public ::testing::WithParamInterface<const char*> {};

// An argument without "--" would otherwise choose a batch, so the unchanged targets show that the
// word was recognised before anything ran, and the missing Logs folder that nothing was logged.
TEST_P(HelpWordTest, PrintsTheUsageAndCopiesNothing) {
    const test::ProgramOutcome outcome = RunQuorvane(home_.Path(), GetParam());
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output.rfind("Usage: quorvane", 0), 0u) << outcome.output;
    for (const char* name : {"S1", "S2", "S3"}) {
        EXPECT_EQ(Copied(name), kEmptyOut) << name;
    }
    EXPECT_FALSE(fs::exists(home_.Path() / "Logs"));
}

INSTANTIATE_TEST_SUITE_P(Words, HelpWordTest,
                         ::testing::Values("-h", "-?", "/?", "/h", "-help", "/help", "-H", "/HELP",
                                           "-Help"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the index stands in for words such as "/?".
                             return "Case" + std::to_string(param.index);
                         });

// Run as cron runs it: an empty environment, no terminal; only what failed is printed, on
// standard error, one line each.
struct SchedulerCase {
    const char* name;
    const char* arguments;
    bool removeS2;
    bool removeIni;
    int status;
    const char* output;  // how the output begins; empty: nothing printed
    int lines;           // lines printed
};

class SchedulerTest : public BatchOptionsTest,
                      public ::testing::WithParamInterface<SchedulerCase> {};

TEST_P(SchedulerTest, OffATerminalAFailedBatchSaysWhyOnStandardError) {
    const SchedulerCase& c = GetParam();
    if (c.removeS2) {
        fs::remove_all(home_.Path() / "S2");
    }
    if (c.removeIni) {
        fs::remove(home_.Path() / "Quorvane.ini");
    }
    // env itself is the program here, so that -i can empty the environment; what the run still
    // needs is then given again, including the leak suppressions for a build with the sanitizer.
    // Standard input comes from /dev/null.
    const std::string arguments =
        "-i QUORVANE_HOME='" + home_.Path().string() + "' QUORVANE_REGISTRY='" +
        (home_.Path() / "registry.reg").string() +
        "' LSAN_OPTIONS='suppressions=" + test::WriteLeakSuppressions(home_.Path()).string() +
        "' '" + QUORVANE_EXECUTABLE + "' " + c.arguments + " </dev/null";
    const test::ProgramOutcome outcome =
        test::RunProgramWith("/usr/bin/env", home_.Path(), "", arguments);
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    std::string expected = c.output;
    if (const size_t at = expected.find("QUORVANE_INI"); at != std::string::npos) {
        expected.replace(at, 12, (home_.Path() / "Quorvane.ini").string());
    }
    // With nothing expected this compares two empty texts and always holds; the line count below
    // is what proves the silence.
    EXPECT_EQ(outcome.output.substr(0, expected.size()), expected) << outcome.output;
    EXPECT_EQ(std::count(outcome.output.begin(), outcome.output.end(), '\n'), c.lines)
        << outcome.output;
}

// GoodBatchIsSilent expects no output at all. FailedSection gives only the beginning of its line,
// as the rest of the reason is not compared. NoIniFile leaves nothing to run: a template is
// written, and the status is 2 although no section failed.
INSTANTIATE_TEST_SUITE_P(
    Runs, SchedulerTest,
    ::testing::Values(SchedulerCase{"GoodBatchIsSilent", "", false, false, 0, "", 0},
                      SchedulerCase{"FailedSection", "/P", true, false, 1,
                                    "quorvane: [S2] failed: Exception: ADO", 1},
                      SchedulerCase{
                          "NoIniFile", "", false, true, 2,
                          "quorvane: Quorvane.ini was not found: a template was written; fill it "
                          "with sections (QUORVANE_INI)\n",
                          1}),
    [](const ::testing::TestParamInfo<SchedulerCase>& param) {
        return std::string(param.param.name);
    });

// A language file named on the command line or in QUORVANE_LANGUAGE gives the log its texts;
// one that does not exist ends the program before anything runs.
struct LanguageOptionCase {
    const char* name;
    const char* settings;   // more environment, "FILE" standing for the file's path
    const char* arguments;  // "FILE" likewise
    bool writeFile;
    int status;
    const char* logged;  // in the log; empty: no log at all
};

class LanguageOptionTest : public BatchOptionsTest,
                           public ::testing::WithParamInterface<LanguageOptionCase> {};

TEST_P(LanguageOptionTest, NamesTheFileToRead) {
    const LanguageOptionCase& c = GetParam();
    const fs::path file = home_.Path() / "texts" / "mine.lng";
    if (c.writeFile) {
        fs::create_directories(file.parent_path());
        // Gives two messages texts of the test's own, so finding either in the log proves that
        // this file was read.
        test::WriteFile(file, "[Messages]\n0006=my start\n0007=my end\n");
    }
    const auto withFile = [&](std::string text) {
        if (const size_t at = text.find("FILE"); at != std::string::npos) {
            text.replace(at, 4, file.string());
        }
        return text;
    };
    const test::ProgramOutcome outcome = test::RunProgramWith(
        QUORVANE_EXECUTABLE, home_.Path(), Settings(home_.Path()) + " " + withFile(c.settings),
        withFile(c.arguments) + " --section S1");
    EXPECT_EQ(outcome.status, c.status) << outcome.output;
    // An empty logged marks the case whose file does not exist: the complaint is the whole output
    // and S1 stays uncopied.
    if (*c.logged == '\0') {
        EXPECT_EQ(outcome.output,
                  "quorvane: the language file " + file.string() + " does not exist\n");
        EXPECT_EQ(Copied("S1"), kEmptyOut);
    } else {
        EXPECT_NE(test::ReadLogs(home_.Path()).find(c.logged), std::string::npos);
        EXPECT_EQ(Copied("S1"), kPeople);
    }
}

// Option and Environment name the same file in the two ways. In OptionBeforeEnvironment the
// variable points to a file that is not there, so the good status shows that the option wins and
// the variable's file is not demanded.
INSTANTIATE_TEST_SUITE_P(
    Files, LanguageOptionTest,
    ::testing::Values(LanguageOptionCase{"Option", "", "--language FILE", true, 0, " my start\r\n"},
                      LanguageOptionCase{"Environment", "QUORVANE_LANGUAGE='FILE'", "", true, 0,
                                         " my end\r\n\r\n"},
                      LanguageOptionCase{"OptionBeforeEnvironment", "QUORVANE_LANGUAGE=/none.lng",
                                         "--language=FILE", true, 0, " my end\r\n"},
                      LanguageOptionCase{"Missing", "", "--language FILE", false, 2, ""}),
    [](const ::testing::TestParamInfo<LanguageOptionCase>& param) {
        return std::string(param.param.name);
    });

// A misspelt option must not fall back to a batch: the error comes first, then an empty line and
// the usage, and S1 is not copied.
TEST_F(BatchOptionsTest, UnknownOptionShowsTheUsageAndRunsNothing) {
    const test::ProgramOutcome outcome = RunQuorvane(home_.Path(), "--hlep");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.output.rfind("quorvane: unknown option --hlep\n\nUsage: quorvane", 0), 0u)
        << outcome.output;
    EXPECT_EQ(Copied("S1"), kEmptyOut);
    EXPECT_FALSE(fs::exists(home_.Path() / "Logs"));
}

TEST_F(BatchOptionsTest, ConfigNamesTheIniFileAndTheLogStaysInItsFolder) {
    const fs::path elsewhere = home_.Path() / "elsewhere";
    fs::create_directories(elsewhere);
    // Moving the file away leaves the usual place empty, so a program that fell back to it would
    // write a template there, which the checks below would find.
    fs::rename(home_.Path() / "Quorvane.ini", elsewhere / "job.ini");

    const test::ProgramOutcome missing = RunQuorvane(home_.Path(), "--config elsewhere/nope.ini");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.output,
              "quorvane: the INI file elsewhere/nope.ini given with --config does not exist\n");
    // Neither the named file nor the usual one may be created; the template is not for a path the
    // user gave.
    EXPECT_FALSE(fs::exists(elsewhere / "nope.ini"));
    EXPECT_FALSE(fs::exists(home_.Path() / "Quorvane.ini"));

    const test::ProgramOutcome named =
        RunQuorvane(home_.Path(), "--section S1 --config elsewhere/job.ini");
    EXPECT_EQ(named.status, 0) << named.output;
    EXPECT_EQ(Copied("S1"), kPeople);
    EXPECT_FALSE(fs::exists(home_.Path() / "Quorvane.ini"));
    EXPECT_FALSE(fs::exists(elsewhere / "Logs"));
    EXPECT_NE(test::ReadLogs(home_.Path()).find("[S1]"), std::string::npos);
}

TEST_F(BatchOptionsTest, OffATerminalABatchPrintsNothingUnlessAsked) {
    fs::remove_all(home_.Path() / "S2");  // S2 fails: its folder is gone
    const test::ProgramOutcome quiet = RunQuorvane(home_.Path(), "--section S1");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.output, "");

    // A summary that cannot be written fails a good batch, and a failed one stays failed.
    for (const auto& [sections, status] :
         {std::pair{"--section S1 ", 1}, std::pair{"--section S1 --section S2 ", 1}}) {
        // The folder out does not exist yet, so the file cannot be created. S1 alone would end
        // with 0; the unwritten summary makes it 1, and with S2 failing it is 1 already.
        const test::ProgramOutcome unwritten =
            RunQuorvane(home_.Path(), std::string(sections) + "--summary-json out/summary.json");
        EXPECT_EQ(unwritten.status, status) << sections;
        EXPECT_NE(unwritten.output.find("quorvane: The summary could not be written to "
                                        "out/summary.json"),
                  std::string::npos)
            << unwritten.output;
    }
    fs::create_directories(home_.Path() / "out");
    const test::ProgramOutcome written =
        RunQuorvane(home_.Path(), "--summary --summary-json out/summary.json");
    EXPECT_EQ(written.status, 1);
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> split;
        for (size_t start = 0, end; (end = written.output.find('\n', start)) != std::string::npos;
             start = end + 1) {
            split.push_back(written.output.substr(start, end - start));
        }
        return split;
    }();
    // The table on standard output, then, off a terminal, the failure on standard error.
    ASSERT_EQ(lines.size(), 6u) << written.output;
    // Six lines: the heading, three sections, the total and the failure. The assertion above stops
    // the test before an index runs past a shorter list.
    EXPECT_EQ(lines[0].rfind("Section  State", 0), 0u) << written.output;
    EXPECT_EQ(lines[1].rfind("S1       ok                2", 0), 0u) << written.output;
    EXPECT_EQ(lines[2].rfind("S2       failed            0", 0), 0u) << written.output;
    EXPECT_NE(lines[2].find("Exception: ADO"), std::string::npos) << written.output;
    EXPECT_EQ(lines[3].rfind("S3       ok                2", 0), 0u) << written.output;
    // 2 + 0 + 2 rows; one failed section makes the total failed.
    EXPECT_EQ(lines[4].rfind("Total    failed            4", 0), 0u) << written.output;
    EXPECT_EQ(lines[5].rfind("quorvane: [S2] failed: Exception: ADO", 0), 0u) << written.output;

    // Python prints one line for the batch and one per section. Times vary, so they are only
    // tested for not being negative, and error is expected to be null where the section is ok.
    const std::string json = test::RunCommand(
        "python3 -c \"import json; d = json.load(open('" +
        (home_.Path() / "out" / "summary.json").string() +
        "')); print(d['exit_status'], d['state'], d['rows'], len(d['sections'])); "
        "[print(s['name'], s['state'], s['rows'], s['seconds'] >= 0, "
        "s['rows_per_second'] >= 0, s['error'] is None) for s in d['sections']]\"");
    EXPECT_EQ(json,
              "1 failed 4 3\nS1 ok 2 True True True\nS2 failed 0 True True False\n"
              "S3 ok 2 True True True\n");
    // Only summary.json may be left; a temporary file from writing it would be counted here.
    EXPECT_EQ(std::distance(fs::directory_iterator(home_.Path() / "out"), fs::directory_iterator()),
              1);
}

TEST_F(BatchOptionsTest, OnATerminalTheSummaryIsPrinted) {
    // script runs the program on a terminal of its own: -e passes on the program's exit status, -c
    // gives the command and /dev/null discards the recording. LC_ALL and LC_MESSAGES are removed
    // because they would take precedence over LANG.
    const test::ProgramOutcome outcome = test::RunProgramWith(
        "/usr/bin/script", home_.Path(),
        "-u LC_ALL -u LC_MESSAGES " + Settings(home_.Path()) + " LANG=C.UTF-8",
        std::string("-qec '") + QUORVANE_EXECUTABLE + " --section S2' /dev/null");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("Section  State"), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("S2       ok                2"), std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("Total    ok                2"), std::string::npos)
        << outcome.output;
    // The row's captions, as scripts read them, in the English of a locale that is not Russian.
    EXPECT_NE(outcome.output.find("S2: Ожидание\r\n"), std::string::npos) << outcome.output;
    // The terminal driver turns a line feed into CR LF, hence the line ends in these texts. The
    // count 2 is the number of rows in kPeople.
    EXPECT_NE(outcome.output.find("S2:  Ok!!! Обработано  2\r\n"), std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("S2:  Stop\r\n"), std::string::npos) << outcome.output;
    // Unlike the captions, the log's texts follow the locale, here English.
    EXPECT_NE(test::ReadLogs(home_.Path()).find(" Run finished\r\n"), std::string::npos);
    EXPECT_EQ(Copied("S2"), kPeople);
}

}  // namespace
}  // namespace quorvane
