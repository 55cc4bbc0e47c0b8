// The read-ahead of a source: every row in the source's order however small the queue, a failed
// fetch raised after the rows before it, a stop that leaves the source to be closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Errors.h"
#include "data/ib/IbTestDatabase.h"
#include "engine/ReadAhead.h"

namespace quorvane {
namespace {

// N = 1 .. rows, with TEXT_N = 'row N' and RATIO = 10 / (failAt - N): a division by zero at
// row failAt, none when failAt is beyond the rows.
std::string Numbers(int rows, int failAt) {
    return "WITH RECURSIVE D (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
           "SELECT N + 1 FROM D WHERE N < 9), "
           "R (N) AS (SELECT A.N + 10 * B.N + 100 * C.N + 1000 * E.N + 1 FROM D A, D B, D C, D E) "
           "SELECT N, 'row ' || N AS TEXT_N, 10 / (" +
           std::to_string(failAt) + " - N) AS RATIO FROM R WHERE N <= " + std::to_string(rows) +
           " ORDER BY N";
}

class ReadAheadTest : public ::testing::Test {
  protected:
    std::unique_ptr<ib::IbQuery> Open(const std::string& sql) {
        auto query = database_.Query(sql);
        query->Open();
        return query;
    }

    ib::test::IbTestDatabase database_;
};

TEST_F(ReadAheadTest, EveryRowArrivesInOrderWhateverTheQueueHolds) {
    struct Case {
        ReadAhead::Limits limits;
        int rows;
    };
    for (const Case& c : {Case{{.rows = 1, .bytes = 1}, 300}, Case{{.rows = 7, .bytes = 64}, 300},
                          Case{{}, 3000}, Case{{}, 0}}) {
        SCOPED_TRACE(c.rows);
        auto query = Open(Numbers(c.rows, -1));
        ReadAhead rows(*query, c.limits);
        ASSERT_EQ(rows.FieldCount(), 3);
        int expected = 1;
        for (; !rows.Eof(); rows.Next(), ++expected) {
            ASSERT_EQ(rows.FieldByName("n").AsVariant().AsInt64(), expected);
            ASSERT_EQ(rows.Fields(1).AsString(), "row " + std::to_string(expected));
        }
        EXPECT_EQ(expected - 1, c.rows);
        rows.Next();  // at the end it stays there
        EXPECT_TRUE(rows.Eof());
    }
}

TEST_F(ReadAheadTest, AFailedFetchIsRaisedAfterTheRowsBeforeIt) {
    auto query = Open(Numbers(100, 5));
    ReadAhead rows(*query, {.rows = 2, .bytes = 1024});
    std::vector<std::string> seen;
    try {
        for (; !rows.Eof(); rows.Next()) {
            seen.push_back(rows.FieldByName("TEXT_N").AsString());
        }
        FAIL() << "no error";
    } catch (const EIBError& e) {
        EXPECT_NE(std::string(e.what()).find("divide"), std::string::npos) << e.what();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"row 1", "row 2", "row 3", "row 4"}));
    EXPECT_TRUE(rows.Eof());
}

TEST_F(ReadAheadTest, AMissingFieldIsTheDatasetsError) {
    auto query = Open(Numbers(3, -1));
    ReadAhead rows(*query);
    EXPECT_THROW(
        {
            try {
                rows.FieldByName("NOPE");
            } catch (const EDatabaseError& e) {
                EXPECT_STREQ(e.what(), "Field 'NOPE' not found");
                throw;
            }
        },
        EDatabaseError);
}

TEST_F(ReadAheadTest, StoppingEarlyEndsTheReaderAndLeavesTheSourceToClose) {
    auto query = Open(Numbers(5000, -1));
    {
        ReadAhead rows(*query, {.rows = 3, .bytes = 1024});
        rows.Next();
        EXPECT_EQ(rows.Fields(0).AsVariant().AsInt64(), 2);
    }
    EXPECT_FALSE(query->Eof());  // the reader stopped with rows left
    query->Close();
    EXPECT_FALSE(query->Active());
}

}  // namespace
}  // namespace quorvane
