#include "batch/BatchSummary.h"

#include <gtest/gtest.h>

#include "batch/StatusLine.h"

namespace quorvane {
namespace {

TEST(BatchSummaryTest, TheTableLinesUpNamesByCharactersAndEndsWithTheTotal) {
    const BatchOutcome batch{{{"Клиенты", SectionOutcome::Ok, 1200, 2.0, "", {}},
                              {"S2", SectionOutcome::Failed, 3, 0.5, "Exception: no table", {}},
                              {"S3", SectionOutcome::Stopped, 0, 0, "", {}}},
                             4.0,
                             1,
                             ""};
    EXPECT_EQ(SummaryTable(batch),
              "Section  State          Rows   Seconds      Rows/s  Error\n"
              "Клиенты  ok             1200      2.00       600.0\n"
              "S2       failed            3      0.50         6.0  Exception: no table\n"
              "S3       stopped           0      0.00         0.0\n"
              "Total    failed         1203      4.00       300.8\n");
}

TEST(BatchSummaryTest, TheJsonEscapesNamesAndErrors) {
    const BatchOutcome batch{
        {{"a\"b\\c", SectionOutcome::Failed, 0, 0, "line\tone\x01", {}}}, 0.25, 1, ""};
    EXPECT_EQ(SummaryJson(batch),
              "{\n  \"exit_status\": 1,\n  \"state\": \"failed\",\n  \"rows\": 0,\n"
              "  \"seconds\": 0.250,\n  \"rows_per_second\": 0.0,\n  \"sections\": [\n"
              "    {\"name\": \"a\\\"b\\\\c\", \"state\": \"failed\", \"rows\": 0, \"seconds\": "
              "0.000, \"rows_per_second\": 0.0, \"error\": \"line\\tone\\u0001\", \"rejected\": 0, "
              "\"reject_file\": null, \"watermark\": null}\n  ]\n}\n");
    EXPECT_EQ(SummaryJson({{}, 0, 2, ""}),
              "{\n  \"exit_status\": 2,\n  \"state\": \"failed\",\n  \"rows\": 0,\n"
              "  \"seconds\": 0.000,\n  \"rows_per_second\": 0.0,\n  \"sections\": []\n}\n");
}

TEST(BatchSummaryTest, AnIncrementalSectionShowsItsRejectsAndWatermark) {
    const BatchOutcome batch{
        {{"Orders", SectionOutcome::Ok, 9995, 2.0, "", {"1042", 5, "/var/tmp/rejects.csv"}},
         {"Plain", SectionOutcome::Ok, 10, 1.0, "", {}}},
        3.0,
        0,
        ""};
    EXPECT_EQ(SummaryTable(batch),
              "Section  State          Rows   Seconds      Rows/s  Rejected  Watermark  Error\n"
              "Orders   ok             9995      2.00      4997.5         5  1042\n"
              "Plain    ok               10      1.00        10.0         0\n"
              "Total    ok            10005      3.00      3335.0         5\n");
    const std::string json = SummaryJson(batch);
    EXPECT_NE(json.find("\"rejected\": 5, \"reject_file\": \"/var/tmp/rejects.csv\", "
                        "\"watermark\": \"1042\"}"),
              std::string::npos)
        << json;
}

struct StatusCase {
    const char* description;
    std::vector<RunningSection> running;
    std::size_t width;
    const char* expected;
};

class StatusLineTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLineTest, ShowsEachRunningSectionWithinTheWidth) {
    EXPECT_EQ(StatusLineText(GetParam().running, GetParam().width), GetParam().expected)
        << GetParam().description;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StatusLineTest,
    ::testing::Values(
        StatusCase{"none running", {}, 80, ""},
        StatusCase{
            "two sections", {{"A", 100, 2}, {"B", 7, 0}}, 80, "A: 100 rows, 50/s | B: 7 rows, 0/s"},
        StatusCase{"cut with dots", {{"A", 100, 2}, {"B", 7, 0}}, 16, "A: 100 rows, ..."},
        StatusCase{"cut between characters", {{"Имя", 1, 1}}, 8, "Имя: ..."},
        StatusCase{"exactly the width", {{"A", 1, 1}}, 14, "A: 1 rows, 1/s"}));

}  // namespace
}  // namespace quorvane
