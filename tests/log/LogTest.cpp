#include "log/Log.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <thread>

#include "support/TempDir.h"
#include "support/TestHome.h"

namespace quorvane {
namespace {

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

// The hourly log with a clock the test sets.
class ClockedLog : public tTimeSeparatedFileLog {
  public:
    explicit ClockedLog(const std::string& home)
        : tTimeSeparatedFileLog(LogNameFormat(home + "Logs/", "copy")) {}
    std::tm Time = At(2017, 6, 2, 14, 5, 0);
    void SetFormat(std::string format) { FNameFormat = std::move(format); }

  protected:
    std::tm Now() const override { return Time; }
};

class LogTest : public testing::Test {
  protected:
    std::string Home() const { return dir_.Path().string() + "/"; }
    std::string Read(const std::string& relative) const {
        return test::ReadFile(dir_.File(relative));
    }

    test::TempDir dir_;
};

TEST_F(LogTest, WritesTimeStampedLinesIntoTheHourFile) {
    ClockedLog log(Home());
    EXPECT_TRUE(log.Write("first"));
    EXPECT_TRUE(log.Write(""));
    EXPECT_TRUE(log.Write("ends with a line end\r\n"));
    EXPECT_EQ(Read("Logs/2017_06_02/14_copy.log"),
              "14:05:00 first\r\n14:05:00 \r\n14:05:00 ends with a line end\r\n\r\n");
}

TEST_F(LogTest, SwitchesFilesWithTheHourAndFoldersWithTheDay) {
    ClockedLog log(Home());
    log.Time = At(2017, 6, 2, 23, 59, 59);
    log.Write("late");
    log.Time = At(2017, 6, 3, 0, 0, 0);
    log.Write("next day");
    log.Time = At(2017, 6, 3, 1, 0, 1);
    log.Write("next hour");
    EXPECT_EQ(Read("Logs/2017_06_02/23_copy.log"), "23:59:59 late\r\n");
    EXPECT_EQ(Read("Logs/2017_06_03/00_copy.log"), "00:00:00 next day\r\n");
    EXPECT_EQ(Read("Logs/2017_06_03/01_copy.log"), "01:00:01 next hour\r\n");
}

struct CutCase {
    std::size_t ComposedLength;
    std::size_t WrittenLength;
    bool KeepsLineEnd;
};

class LogCutTest : public LogTest, public testing::WithParamInterface<CutCase> {};

TEST_P(LogCutTest, CutsAComposedLineTo8191Bytes) {
    ClockedLog log(Home());
    const std::size_t textLength = GetParam().ComposedLength - 9 - 2;
    EXPECT_TRUE(log.Write(std::string(textLength, 'x')));
    const std::string written = Read("Logs/2017_06_02/14_copy.log");
    EXPECT_EQ(written.size(), GetParam().WrittenLength);
    EXPECT_EQ(written.ends_with("\r\n"), GetParam().KeepsLineEnd);
}

INSTANTIATE_TEST_SUITE_P(Lengths, LogCutTest,
                         testing::Values(CutCase{8191, 8191, true}, CutCase{8192, 8191, false},
                                         CutCase{20000, 8191, false}));

TEST_F(LogTest, DropsLinesWhileTheFolderCannotBeMadeAndRetries) {
    test::WriteFile(dir_.File("home"), "a file where the home folder should be");
    ClockedLog log(dir_.File("home") + "/");
    EXPECT_FALSE(log.Write("lost"));
    EXPECT_FALSE(log.Write("lost too"));
    std::filesystem::remove(dir_.File("home"));
    std::filesystem::create_directory(dir_.File("home"));
    EXPECT_TRUE(log.Write("kept"));
    EXPECT_EQ(Read("home/Logs/2017_06_02/14_copy.log"), "14:05:00 kept\r\n");
}

TEST_F(LogTest, ANameDifferingOnlyInLetterCaseIsTheSameFile) {
    ClockedLog log(Home());
    log.SetFormat(Home() + "lower.log");
    log.Write("one");
    log.SetFormat(Home() + "LOWER.log");
    log.Write("two");
    EXPECT_EQ(Read("lower.log"), "14:05:00 one\r\n14:05:00 two\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.File("LOWER.log")));
}

TEST_F(LogTest, LinesOfTwoThreadsNeverInterleave) {
    tFileLog log(dir_.File("shared.log"));
    constexpr int kLines = 300;
    auto writer = [&log](char letter) {
        for (int i = 0; i < kLines; ++i) {
            log.Write(std::string(1, letter) + std::to_string(i) + std::string(200, letter));
        }
    };
    std::thread a(writer, 'a');
    std::thread b(writer, 'b');
    a.join();
    b.join();
    const std::string content = Read("shared.log");
    std::array<int, 2> next = {0, 0};  // each writer's lines arrive in its own order
    std::size_t start = 0;
    for (auto end = content.find("\r\n"); end != std::string::npos;
         end = content.find("\r\n", start)) {
        const std::string text = content.substr(start + 9, end - start - 9);
        const char letter = text.at(0);
        ASSERT_TRUE(letter == 'a' || letter == 'b') << text;
        int& expected = next[letter - 'a'];
        EXPECT_EQ(text,
                  std::string(1, letter) + std::to_string(expected) + std::string(200, letter));
        ++expected;
        start = end + 2;
    }
    EXPECT_EQ(start, content.size());
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST(GlobalLogTest, WriteSectionLogPutsTheSectionInBrackets) {
    test::TestHome home;
    WriteLog("plain");
    WriteSectionLog("S1", "x");
    EXPECT_EQ(home.LogTexts(), (std::vector<std::string>{"plain", "[S1] x"}));
}

TEST(GlobalLogTest, WriteLogWithoutALogDoesNothing) {
    FreeGlobalLog();
    EXPECT_NO_THROW(WriteLog("nowhere"));
    EXPECT_NO_THROW(WriteSectionLog("S", "nowhere"));
}

}  // namespace
}  // namespace quorvane
