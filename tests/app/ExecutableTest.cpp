// The built program, run as people and scripts run it: without a display, in a folder of its
// own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace quorvane {
namespace {

// Runs the program built beside this test with the arguments in `home`.
test::ProgramOutcome RunProgram(const std::filesystem::path& home, const std::string& arguments) {
    // Leaves the last argument of test::RunProgram at its default; the test with 300 sections
    // calls that function directly to pass 600.
    return test::RunProgram(QUORVANE_EXECUTABLE, home, arguments);
}

using test::ReadLogs;

// googletest builds a new fixture object for each test, so every test starts with a folder of its
// own and finds no INI file, log or table left by another.
class ExecutableTest : public ::testing::Test {
  protected:
    test::TempDir home_;
};

TEST_F(ExecutableTest, HelpAndVersionPrintAndEnd) {
    const test::ProgramOutcome help = RunProgram(home_.Path(), "--help");
    EXPECT_EQ(help.status, 0);
    // The help is recognised by the /P switch alone, so its wording can change freely. The version
    // line below is compared whole, including its line end.
    EXPECT_NE(help.output.find("/P"), std::string::npos);
    const test::ProgramOutcome version = RunProgram(home_.Path(), "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "quorvane " QUORVANE_VERSION "\n");
    // Neither option may leave a trace: both have to end before a Logs folder is made in the
    // program's folder.
    EXPECT_FALSE(std::filesystem::exists(home_.Path() / "Logs"));
}

TEST_F(ExecutableTest, EditorWithoutDisplayExplainsAndEndsWithStatus2) {
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), "/i");
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.output.find("needs a display"), std::string::npos);
    // An editor that cannot start must not leave an INI file behind, unlike the batch in the next
    // test, which writes a template.
    EXPECT_FALSE(std::filesystem::exists(home_.Path() / "Quorvane.ini"));
}

TEST_F(ExecutableTest, BatchWithoutIniFileWritesTheTemplateAndLogsMessage2) {
    test::WriteFile(home_.Path() / "Quorvane_Rus.lng",
                    "[Messages]\n0002=template written\n0004=no load\n0007=the end\n");
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), "/P");
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_TRUE(std::filesystem::exists(home_.Path() / "Quorvane.ini"));
    const std::string log = ReadLogs(home_.Path());
    EXPECT_NE(log.find(" template written\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" the end\r\n\r\n"), std::string::npos) << log;
    // No editor is built in a batch: its message for a failed load never appears.
    EXPECT_EQ(log.find("no load"), std::string::npos) << log;
}

TEST_F(ExecutableTest, WithoutALanguageFileEveryFailureKeepsItsReason) {
    test::WriteFile(home_.Path() / "Quorvane.ini",
                    "[NoSql]\r\nSource Data Path=" + (home_.Path() / "a.fdb").string() +
                        "\r\nTarget Data Path=" + (home_.Path() / "b.fdb").string() + "\r\n");
    const test::ProgramOutcome outcome = test::RunProgramWith(
        QUORVANE_EXECUTABLE, home_.Path(),
        "-u LC_ALL -u LC_MESSAGES QUORVANE_HOME='" + home_.Path().string() +
            "' QUORVANE_REGISTRY='" + (home_.Path() / "registry.reg").string() + "' LANG=C.UTF-8",
        "--summary-json s.json");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    const std::string reason = "The InterBase source statement is empty (SourceSQL1 and on)";
    EXPECT_EQ(outcome.output, "quorvane: [NoSql] failed: " + reason + "\n");
    const std::string log = ReadLogs(home_.Path());
    const std::vector<std::string> lines = {
        " Run started\r\n", " [NoSql] " + reason + "\r\n",
        " [NoSql] The connections to the databases could not be prepared\r\n",
        " Run finished\r\n\r\n"};
    for (const std::string& line : lines) {
        EXPECT_NE(log.find(line), std::string::npos) << line << log;
    }
    EXPECT_NE(test::ReadFile(home_.Path() / "s.json").find("\"error\": \"" + reason + "\""),
              std::string::npos);
}

// One Text section that copies people.csv of `folder` into out.csv there.
std::string TextSection(const std::string& name, const std::filesystem::path& folder) {
    return "[" + name +
           "]\r\nSourceType=Text\r\nTargetType=Text\r\nSource Data Path=" + folder.string() +
           "\r\nTarget Data Path=" + folder.string() +
           "\r\nSourceSQL1=SELECT ID, NAME FROM [people.csv]\r\n"
           "TargetSQL1=INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)\r\n";
}

// A batch of Text sections: S1 and S3 copy people.csv into out.csv of their own folder, S2
// names a folder that does not exist.
void WriteBatch(const std::filesystem::path& home) {
    std::string ini;
    // The loop variable is a std::string, not auto: the list holds char pointers, and comparing
    // one of those with "S2" below would compare addresses instead of text.
    for (const std::string name : {"S1", "S2", "S3"}) {
        const auto folder = home / name;
        std::filesystem::create_directories(folder);
        test::WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n");
        test::WriteFile(folder / "out.csv", "ID,NAME\r\n");
        // S2 gets a path that is never created as both source and target. Its own folder with the
        // two CSV files exists, but nothing in the INI file points there.
        ini += TextSection(name, name == "S2" ? home / "missing" : folder);
    }
    test::WriteFile(home / "Quorvane.ini", ini);
    test::WriteFile(
        home / "Quorvane_Rus.lng",
        "[Messages]\n0005=no sections\n0006=run starts\n0007=run ends\n0100=cannot open\n");
}

class ExecutableBatchTest : public ExecutableTest,
                            public ::testing::WithParamInterface<const char*> {};

// The same expectations hold for every mode, so nothing is checked about the order of the sections
// among themselves, only that their lines come between the start and the end of the run.
TEST_P(ExecutableBatchTest, RunsEverySectionLogsInOrderAndEndsWithTheBatchStatus) {
    WriteBatch(home_.Path());
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), GetParam());
    // One failed section makes the whole batch end with 1, although S1 and S3 before and after it
    // are copied in full.
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    for (const std::string name : {"S1", "S3"}) {
        EXPECT_EQ(test::ReadFile(home_.Path() / name / "out.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n");
    }
    const std::string log = ReadLogs(home_.Path());
    const size_t hyphens = log.find(" " + std::string(65, '-') + "\r\n");
    const size_t start = log.find(" run starts\r\n");
    const size_t failed = log.find("[S2] cannot open\r\n");
    const size_t end = log.find(" run ends\r\n\r\n");
    // A text that is missing gives npos, the largest size_t, which is never less than another
    // position. Each comparison therefore also proves that its left text is in the log.
    EXPECT_LT(hyphens, start) << log;
    EXPECT_LT(start, failed) << log;
    EXPECT_LT(failed, end) << log;
    // The end message must be the last thing in the log. This also catches a missing one, which
    // the check above lets through: npos plus the 13 characters wraps round to 12, which is not
    // the size of such a log.
    EXPECT_EQ(end + std::string(" run ends\r\n\r\n").size(), log.size()) << log;
    for (const std::string name : {"S1", "S2", "S3"}) {
        EXPECT_LT(log.find(": " + name + "\r\n"), end) << log;
    }
    for (const std::string name : {"S1", "S3"}) {
        EXPECT_LT(log.find("[" + name + "] START TargetSQL"), end) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ExecutableBatchTest, ::testing::Values("", "/P", "/p"));

// An INI file that exists but names no section ends with 2, like a missing one. Status 1 is kept
// for batches in which a section failed.
TEST_F(ExecutableTest, AnIniWithoutSectionsEndsWithStatus2) {
    test::WriteFile(home_.Path() / "Quorvane.ini", "; only a comment\r\n");
    test::WriteFile(home_.Path() / "Quorvane_Rus.lng", "[Messages]\n0005=no sections\n");
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), "");
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_NE(ReadLogs(home_.Path()).find(" no sections\r\n"), std::string::npos);
}

// The rows of a CSV file after its header line.
long RowsAfterHeader(const std::filesystem::path& file) {
    const std::string written = test::ReadFile(file);
    // Counts line ends, so a last row without one is not counted and an empty file gives -1.
    // "ID,NAME\r\n1,a\r\n" has two line ends and gives 1.
    return static_cast<long>(std::count(written.begin(), written.end(), '\n')) - 1;
}

TEST_F(ExecutableTest, RunsEverySectionOfABatchWhoseSectionNamesAreManyAndLong) {
    const auto folder = home_.Path() / "data";
    std::filesystem::create_directories(folder);
    test::WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n");
    test::WriteFile(folder / "out.csv", "ID,NAME\r\n");
    // 300 names of 60 characters: more than a list of 16384 characters holds.
    std::string ini;
    for (int i = 0; i < 300; ++i) {
        // Starting at 1000 keeps the number at four digits up to 1299, so every name is unique and
        // 56 + 4 = 60 characters long. Together they make 18000 characters even without
        // separators.
        ini += TextSection(std::string(56, 's') + std::to_string(1000 + i), folder);
    }
    test::WriteFile(home_.Path() / "Quorvane.ini", ini);
    // Each section is quick, but 300 of them take a while in the sanitizer build.
    const test::ProgramOutcome outcome =
        test::RunProgram(QUORVANE_EXECUTABLE, home_.Path(), "", 600);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // All sections insert their single source row into the same out.csv, so the number of rows is
    // the number of sections that ran.
    EXPECT_EQ(RowsAfterHeader(folder / "out.csv"), 300);
    // 1299 is the last name written. Finding it whole shows that the list of names was cut neither
    // at its end nor inside a name.
    EXPECT_NE(ReadLogs(home_.Path()).find(": " + std::string(56, 's') + "1299\r\n"),
              std::string::npos);
}

// Under the usual umask 022 every file and folder the program makes for itself is its user's
// alone: the template, the logs and their folders, the JSON summary and the registry file may
// hold passwords and row values. A file that exists keeps its mode.
TEST_F(ExecutableTest, FilesAndFoldersItMakesAreItsUsersAlone) {
    const mode_t oldMask = ::umask(022);
    const auto modeOf = [](const std::filesystem::path& path) {
        return static_cast<int>(std::filesystem::status(path).permissions() &
                                std::filesystem::perms::all);
    };
    const test::ProgramOutcome templateRun = RunProgram(home_.Path(), "");
    EXPECT_EQ(templateRun.status, 2) << templateRun.output;
    EXPECT_EQ(modeOf(home_.Path() / "Quorvane.ini"), 0600);
    const auto folder = home_.Path() / "data";
    std::filesystem::create_directories(folder);
    test::WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n");
    test::WriteFile(folder / "out.csv", "ID,NAME\r\n");
    test::WriteFile(home_.Path() / "Quorvane.ini", TextSection("S", folder));
    std::filesystem::permissions(home_.Path() / "Quorvane.ini", std::filesystem::perms(0640));
    const test::ProgramOutcome batch = RunProgram(home_.Path(), "--summary-json run.json");
    ::umask(oldMask);
    EXPECT_EQ(batch.status, 0) << batch.output;
    EXPECT_EQ(modeOf(home_.Path() / "registry.reg"), 0600);
    EXPECT_EQ(modeOf(home_.Path() / "run.json"), 0600);
    EXPECT_EQ(modeOf(home_.Path() / "Quorvane.ini"), 0640);
    EXPECT_EQ(modeOf(home_.Path() / "Logs"), 0700);
    int logFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.Path() / "Logs")) {
        EXPECT_EQ(modeOf(entry.path()), entry.is_directory() ? 0700 : 0600) << entry.path();
        logFiles += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_GE(logFiles, 1);
}

// One batch at a time per INI file: while another process holds the INI file's lock (on its
// lock file beside it), a batch ends at once with status 75 naming that process, and one with
// --wait runs once it is free.
class BatchLockTest : public ExecutableTest {
  protected:
    void SetUp() override {
        folder_ = home_.Path() / "data";
        std::filesystem::create_directories(folder_);
        test::WriteFile(folder_ / "people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n");
        test::WriteFile(folder_ / "out.csv", "ID,NAME\r\n");
        test::WriteFile(home_.Path() / "Quorvane.ini", TextSection("S", folder_));
        lock_ = ::open((home_.Path() / "Quorvane.ini.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC,
                       0600);
        ASSERT_EQ(::flock(lock_, LOCK_EX), 0);
    }
    void TearDown() override { ::close(lock_); }

    // The process whose request for the INI file's lock waits in /proc/locks beside the lock
    // this test holds ("1: -> FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF"); 0 while none does.
    pid_t WaitingProcess() const {
        struct stat info {};
        ::fstat(lock_, &info);
        const std::string inode = ":" + std::to_string(info.st_ino) + " ";
        std::ifstream locks("/proc/locks");
        for (std::string line; std::getline(locks, line);) {
            std::istringstream fields(line);
            std::string number, arrow, kind, mode, access;
            long pid = 0;
            if (line.find(inode) != std::string::npos &&
                fields >> number >> arrow >> kind >> mode >> access >> pid && arrow == "->" &&
                kind == "FLOCK") {
                return static_cast<pid_t>(pid);
            }
        }
        return 0;
    }

    // Starts a batch with --wait and returns once it waits for the lock this test holds.
    std::future<test::ProgramOutcome> StartWaitingBatch() {
        std::future<test::ProgramOutcome> waiting =
            std::async(std::launch::async, [&] { return RunProgram(home_.Path(), "--wait"); });
        while (WaitingProcess() == 0) {
            if (waiting.wait_for(std::chrono::milliseconds(5)) == std::future_status::ready) {
                ADD_FAILURE() << "the batch ended without waiting: " << waiting.get().output;
                return {};
            }
        }
        return waiting;
    }

    std::filesystem::path folder_;
    int lock_ = -1;
};

TEST_F(BatchLockTest, ABatchOfALockedIniFileEndsAtOnceNamingTheHolder) {
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), "");
    EXPECT_EQ(outcome.status, 75) << outcome.output;
    EXPECT_NE(outcome.output.find("another batch runs the INI file " +
                                  (home_.Path() / "Quorvane.ini").string() + " (process " +
                                  std::to_string(::getpid()) + ")"),
              std::string::npos)
        << outcome.output;
    EXPECT_EQ(test::ReadFile(folder_ / "out.csv"), "ID,NAME\r\n");
}

// A save renames a new INI file over the old one while a batch runs: the next batch still
// finds the lock.
TEST_F(BatchLockTest, ABatchAfterTheIniFileWasReplacedStillFindsTheLock) {
    const auto replacement = home_.Path() / "Quorvane.ini.new";
    test::WriteFile(replacement, TextSection("S", folder_));
    std::filesystem::rename(replacement, home_.Path() / "Quorvane.ini");
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), "");
    EXPECT_EQ(outcome.status, 75) << outcome.output;
    EXPECT_EQ(test::ReadFile(folder_ / "out.csv"), "ID,NAME\r\n");
}

TEST_F(BatchLockTest, WithWaitABatchRunsOnceTheOtherHasEnded) {
    std::future<test::ProgramOutcome> waiting = StartWaitingBatch();
    ASSERT_TRUE(waiting.valid());
    EXPECT_EQ(test::ReadFile(folder_ / "out.csv"), "ID,NAME\r\n");
    ::flock(lock_, LOCK_UN);
    const test::ProgramOutcome outcome = waiting.get();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(test::ReadFile(folder_ / "out.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n");
}

// Ctrl-C or a SIGTERM ends a batch that waits for the INI file's lock at once, with 128 + the
// signal, having copied nothing.
TEST_F(BatchLockTest, ASignalEndsABatchThatWaits) {
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        std::future<test::ProgramOutcome> waiting = StartWaitingBatch();
        ASSERT_TRUE(waiting.valid());
        const pid_t batch = WaitingProcess();
        ASSERT_GT(batch, 0);
        ASSERT_EQ(::kill(batch, signalNumber), 0);
        const test::ProgramOutcome outcome = waiting.get();
        EXPECT_EQ(outcome.status, 128 + signalNumber) << outcome.output;
        EXPECT_EQ(test::ReadFile(folder_ / "out.csv"), "ID,NAME\r\n");
    }
}

// INI files as people come to write them: each must be read as it stands, whatever the length of
// a line or the encoding of each, and the section must copy exactly the rows it says.
struct IniTextCase {
    const char* name;
    std::string head;  // bytes before the section
    std::string targetSql;
    std::string sourceSql;
    std::string expected;  // out.csv afterwards, as UTF-8
};

class IniTextTest : public ExecutableTest, public ::testing::WithParamInterface<IniTextCase> {};

TEST_P(IniTextTest, RunsTheSectionAsWritten) {
    const auto folder = home_.Path() / "data";
    std::filesystem::create_directories(folder);
    test::WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n");
    test::WriteFile(folder / "out.csv", "ID,NAME\r\n");
    test::WriteFile(home_.Path() / "Quorvane.ini",
                    GetParam().head + "[S]\r\nSourceType=Text\r\nTargetType=Text\r\n" +
                        "Source Data Path=" + folder.string() + "\r\nTarget Data Path=" +
                        folder.string() + "\r\nSourceSQL1=" + GetParam().sourceSql +
                        "\r\nTargetSQL1=" + GetParam().targetSql + "\r\n");
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), "");
    EXPECT_EQ(outcome.status, 0) << outcome.output << ReadLogs(home_.Path());
    EXPECT_EQ(test::ReadFile(folder / "out.csv"), GetParam().expected);
}

const std::string kCopy = "INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, :NAME)";

INSTANTIATE_TEST_SUITE_P(
    Files, IniTextTest,
    ::testing::Values(IniTextCase{"StatementLongerThan2047Characters", "", kCopy,
                                  "SELECT ID, NAME FROM [people.csv] WHERE ID > 0" +
                                      std::string(2000, ' ') + "AND ID <> 2",
                                  "ID,NAME\r\n1,a\r\n"},
                      IniTextCase{
                          "Utf8SectionAfterAWindows1251Template",
                          "; \xCF\xF0\xE8\xEC\xE5\xF0 (Windows-1251)\r\n",
                          "INSERT INTO [out.csv] (ID, NAME) VALUES (:ID, 'Привет из ' & :NAME)",
                          "SELECT ID, NAME FROM [people.csv]",
                          "ID,NAME\r\n1,Привет из a\r\n2,Привет из b\r\n"}),
    [](const auto& file) { return std::string(file.param.name); });

struct NamingCase {
    const char* name;
    const char* laterName;  // the name of a second section, after "Copy"
    // Searched for as it stands, with the leading space and the line end, so it has to match the
    // end of a log line exactly.
    const char* logText;
};

class SectionNamingTest : public ExecutableTest,
                          public ::testing::WithParamInterface<NamingCase> {};

TEST_P(SectionNamingTest, ASectionThatCannotBeNamedIsReportedNotRunAndFailsTheBatch) {
    const auto first = home_.Path() / "first";
    // The refused section has a folder of its own. If it ran after all, its rows would show up
    // there and could not be mistaken for those of the first section.
    const auto second = home_.Path() / "second";
    for (const auto& folder : {first, second}) {
        std::filesystem::create_directories(folder);
        test::WriteFile(folder / "people.csv", "ID,NAME\r\n1,a\r\n2,b\r\n");
        test::WriteFile(folder / "out.csv", "ID,NAME\r\n");
    }
    test::WriteFile(home_.Path() / "Quorvane.ini",
                    TextSection("Copy", first) + TextSection(GetParam().laterName, second));
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), "");
    EXPECT_EQ(outcome.status, 1) << outcome.output;
    EXPECT_EQ(test::ReadFile(first / "out.csv"), "ID,NAME\r\n1,a\r\n2,b\r\n");
    EXPECT_EQ(test::ReadFile(second / "out.csv"), "ID,NAME\r\n");
    const std::string log = ReadLogs(home_.Path());
    EXPECT_NE(log.find(GetParam().logText), std::string::npos) << log;
}

// "COPY" differs from "Copy" only in case, so names are compared without regard to case. A name of
// one space counts as no name, and is reported by line number because there is nothing else to
// call it by.
INSTANTIATE_TEST_SUITE_P(
    Sections, SectionNamingTest,
    ::testing::Values(NamingCase{"NamedAgain", "COPY",
                                 " [COPY] Error: an earlier section of the INI file has this name; "
                                 "this one is not run\r\n"},
                      NamingCase{"WithoutAName", " ",
                                 " Error: the section on line 8 of the INI file has no name; it "
                                 "is not run\r\n"}),
    [](const ::testing::TestParamInfo<NamingCase>& param) {
        // googletest appends this to the test's name and accepts only letters, digits and
        // underscores, without duplicates; the name field of each case must keep to that.
        return std::string(param.param.name);
    });

struct SignalCase {
    const char* name;  // as pkill names it
    int number;
};

class StopSignalTest : public ExecutableTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(StopSignalTest, StopsTheRunBetweenRowsAndEndsWith128PlusTheSignal) {
    const auto folder = home_.Path() / "data";
    std::filesystem::create_directories(folder);
    std::string csv = "ID,NAME\r\n";
    for (int id = 1; id <= 300000; ++id) {
        csv += std::to_string(id) + ",n\r\n";
    }
    test::WriteFile(folder / "people.csv", csv);
    test::WriteFile(folder / "out.csv", "ID,NAME\r\n");
    test::WriteFile(home_.Path() / "Quorvane.ini", TextSection("Long", folder));
    // Argument 1 "sequential" is a sequential batch like any other text; the folder's name
    // after it lets the signal reach this program only, not one another test runs meanwhile.
    // The signal goes once the first rows are in out.csv (or after a minute at the most), so
    // that it reaches the running batch, not a program still starting.
    const std::string arguments = "sequential " + home_.Path().filename().string();
    const std::string command = "sh -c 'for i in $(seq 600); do [ $(wc -l < \"" +
                                (folder / "out.csv").string() +
                                "\") -gt 1 ] && break; sleep 0.1; done; pkill -" + GetParam().name +
                                " -f \"^" + QUORVANE_EXECUTABLE + " " + arguments + "\"' &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const test::ProgramOutcome outcome = RunProgram(home_.Path(), arguments);
    EXPECT_EQ(outcome.status, 128 + GetParam().number) << outcome.output;
    const auto rows = RowsAfterHeader(folder / "out.csv");
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 300000);
    EXPECT_TRUE(test::ReadFile(folder / "out.csv").ends_with("\r\n"));
    const std::string log = ReadLogs(home_.Path());
    EXPECT_TRUE(log.ends_with("\r\n\r\n")) << log;
    EXPECT_NE(log.find(" Signal " + std::to_string(GetParam().number) +
                       ": every section is asked to stop at its next record\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[Long] stopped, "), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest,
                         ::testing::Values(SignalCase{"TERM", SIGTERM}, SignalCase{"INT", SIGINT}),
                         [](const ::testing::TestParamInfo<SignalCase>& param) {
                             return std::string(param.param.name);
                         });

// The editor takes SIGTERM as its window's close: it ends by itself with 143. The signal goes
// once the editor has written its template, so that it reaches a started program.
TEST_F(ExecutableTest, TheEditorClosesOnASignalAndEndsWith128PlusIt) {
    const std::string arguments = "/I " + home_.Path().filename().string();
    const std::string command = "sh -c 'for i in $(seq 600); do [ -f \"" +
                                (home_.Path() / "Quorvane.ini").string() +
                                "\" ] && break; sleep 0.1; done; pkill -TERM -f \"^" +
                                QUORVANE_EXECUTABLE + " " + arguments + "\"' &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const test::ProgramOutcome outcome = test::RunProgramWith(
        QUORVANE_EXECUTABLE, home_.Path(),
        "QUORVANE_HOME='" + home_.Path().string() + "' QUORVANE_REGISTRY='" +
            (home_.Path() / "registry.reg").string() + "' QT_QPA_PLATFORM=offscreen",
        arguments);
    EXPECT_EQ(outcome.status, 128 + SIGTERM) << outcome.output;
}

// A copy of the program in an installed layout: <root>/usr/bin/quorvane beside
// <root>/usr/share/quorvane/, run in a working directory of its own with HOME set and no
// QUORVANE_HOME, in a locale. `work` and `data` hold the Russian language file each has, `english`
// the English one of the data folder (empty: none); a language file beside the executable is
// never read. `expected` is message 7's text in the log.
struct InstalledCase {
    const char* name;
    const char* locale;
    const char* work;
    const char* data;
    const char* english;
    const char* expected;
};

class InstalledProgramTest : public ExecutableTest,
                             public ::testing::WithParamInterface<InstalledCase> {};

TEST_P(InstalledProgramTest, KeepsItsFilesInTheUsersFoldersAndFindsTheShippedTexts) {
    const InstalledCase& c = GetParam();
    const std::filesystem::path bin = home_.Path() / "usr/bin";
    const std::filesystem::path data = home_.Path() / "usr/share/quorvane";
    const std::filesystem::path work = home_.Path() / "work";
    const std::filesystem::path user = home_.Path() / "home";
    for (const auto& folder : {bin, data, work, user}) {
        std::filesystem::create_directories(folder);
    }
    std::filesystem::copy_file(QUORVANE_EXECUTABLE, bin / "quorvane");
    const auto writeLanguage = [](const std::filesystem::path& file, const std::string& text) {
        if (!text.empty()) {
            test::WriteFile(file, "[Messages]\n0007=" + text + "\n");
        }
    };
    writeLanguage(work / "Quorvane_Rus.lng", c.work);
    writeLanguage(data / "Quorvane_Rus.lng", c.data);
    writeLanguage(data / "Quorvane_Eng.lng", c.english);
    writeLanguage(bin / "Quorvane_Rus.lng", "beside the executable");

    const std::string settings = "-u LC_ALL -u LC_MESSAGES LANG='" + std::string(c.locale) +
                                 "' HOME='" + user.string() + "' QUORVANE_REGISTRY='" +
                                 (home_.Path() / "registry.reg").string() + "'";
    const test::ProgramOutcome outcome = test::RunProgramWith(bin / "quorvane", work, settings, "");
    EXPECT_EQ(outcome.status, 2) << outcome.output;
    EXPECT_TRUE(std::filesystem::exists(user / ".config/quorvane/Quorvane.ini"));
    const std::string log = test::ReadLogFolder(user / ".local/state/quorvane/Logs");
    EXPECT_NE(log.find(" " + std::string(c.expected) + "\r\n\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("beside the executable"), std::string::npos) << log;
    for (const char* beside : {"Quorvane.ini", "Logs"}) {
        EXPECT_FALSE(std::filesystem::exists(bin / beside)) << beside;
        EXPECT_FALSE(std::filesystem::exists(work / beside)) << beside;
    }
}

INSTANTIATE_TEST_SUITE_P(
    LanguageFiles, InstalledProgramTest,
    ::testing::Values(InstalledCase{"TheDataFoldersWhenTheWorkingDirectoryHasNone", "ru_RU.UTF-8",
                                    "", "from the data folder", "in English",
                                    "from the data folder"},
                      InstalledCase{"TheWorkingDirectorysFirst", "en_US.UTF-8",
                                    "from the working directory", "from the data folder",
                                    "in English", "from the working directory"},
                      InstalledCase{"TheEnglishOneOutsideARussianLocale", "C.UTF-8", "",
                                    "from the data folder", "in English", "in English"},
                      InstalledCase{"TheBuiltInRussianWithoutAny", "ru_RU.UTF-8", "", "", "",
                                    "Конвертация завершена"},
                      InstalledCase{"TheBuiltInEnglishWithoutAny", "", "", "", "", "Run finished"}),
    [](const ::testing::TestParamInfo<InstalledCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace quorvane
