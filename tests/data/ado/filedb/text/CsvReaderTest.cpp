/*
 * Feeds short CSV texts from memory to CsvReader and checks the records, positions and errors that
 * come out. Most tests go through ReadAll, which pulls records until the reader reports the end
 * and lets a FileFormatError pass to the caller. The position test drives the reader itself,
 * because line numbers, consumed bytes and line ends describe the record read last and have to be
 * asked for between two reads. The name t.csv opens no file; it is what the reader puts in front
 * of its messages.
 */
#include "data/ado/filedb/text/CsvReader.h"

#include <gtest/gtest.h>

#include "data/ado/filedb/io/FileFormatError.h"

namespace quorvane::ado::filedb {
namespace {

using Records = std::vector<std::vector<std::string>>;

Records ReadAll(const std::string& bytes, CsvDialect dialect = {},
                std::size_t maxFieldBytes = CsvReader::kMaxFieldBytes) {
    CsvReader reader(std::make_unique<MemoryByteSource>(bytes), "t.csv", dialect, maxFieldBytes);
    Records records;
    std::vector<std::string> fields;
    // ReadRecord returns false only when no record is left; a last record without a line end still
    // counts as one. The same vector is passed each time, and push_back copies it before the next
    // read changes it.
    while (reader.ReadRecord(fields)) {
        records.push_back(fields);
    }
    return records;
}

struct ParseCase {
    const char* Name;
    std::string Input;
    Records Expected;
};

class CsvReaderParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CsvReaderParse, ReadsRecords) {
    EXPECT_EQ(ReadAll(GetParam().Input), GetParam().Expected);
}

// A quote opens quoting only at the start of a field, so ab"c keeps its quote, while text after a
// closing quote is joined on and "ab"cd gives abcd. Three commas always make four fields, even
// when the last is empty. A blank line gives no record, and an empty input gives none rather than
// one empty record.
INSTANTIATE_TEST_SUITE_P(
    Dialects, CsvReaderParse,
    testing::Values(ParseCase{"CrLf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
                    ParseCase{"LfWithoutFinalLineEnd", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
                    ParseCase{"LoneCr", "a\r1\r", {{"a"}, {"1"}}},
                    ParseCase{"EmptyFields", "a,,b,\n", {{"a", "", "b", ""}}},
                    ParseCase{"QuotedDelimiterAndQuote",
                              "\"x,y\",\"say \"\"hi\"\"\"\n",
                              {{"x,y", "say \"hi\""}}},
                    ParseCase{"LineEndsInsideQuotes",
                              "\"one\r\ntwo\nthree\",4\r\n5,6\r\n",
                              {{"one\r\ntwo\nthree", "4"}, {"5", "6"}}},
                    ParseCase{"QuoteInsideUnquotedField", "ab\"c,d\n", {{"ab\"c", "d"}}},
                    ParseCase{"TextAfterClosingQuote", "\"ab\"cd,e\n", {{"abcd", "e"}}},
                    ParseCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFid\n1\n", {{"id"}, {"1"}}},
                    ParseCase{"BlankLinesSkipped", "\n\r\na\n\n\nb\n\n", {{"a"}, {"b"}}},
                    ParseCase{"EmptyQuotedField", "\"\",x\n", {{"", "x"}}},
                    ParseCase{"NothingAtAll", "", {}}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST(CsvReaderDialect, SemicolonsAndNoQuoting) {
    // A NUL as quote character switches quoting off, so the quotes around b stay in the data.
    EXPECT_EQ(ReadAll("a;\"b\";c\n", {';', '\0'}), (Records{{"a", "\"b\"", "c"}}));
    EXPECT_EQ(ReadAll("a\t'b\tc'\n", {'\t', '\''}), (Records{{"a", "b\tc"}}));
}

TEST(CsvReaderBuffer, FieldsAcrossBufferBoundariesAreWhole) {
    // Three buffers and 17 bytes make the field need several refills and keep its end off a buffer
    // boundary.
    const std::string big(CsvReader::kBufferSize * 3 + 17, 'x');
    // The doubled quote shrinks to one, so the field read is one byte shorter than the text
    // written here.
    const std::string quoted = "q\"\"" + std::string(CsvReader::kBufferSize, 'y');
    const auto records = ReadAll("1," + big + "\n\"" + quoted + "\",2\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][1], big);
    EXPECT_EQ(records[1][0], "q\"" + std::string(CsvReader::kBufferSize, 'y'));
    EXPECT_EQ(records[1][1], "2");
}

TEST(CsvReaderPosition, ReportsLinesAndConsumedBytes) {
    const std::string input = "h\r\n\"a\nb\"\nlast";
    CsvReader reader(std::make_unique<MemoryByteSource>(input), "t.csv", {});
    std::vector<std::string> fields;
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(reader.Consumed(), 3u);
    EXPECT_EQ(reader.LastLineEnd(), "\r\n");
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(reader.RecordLine(), 2);
    EXPECT_TRUE(reader.LastRecordEnded());
    EXPECT_EQ(reader.LastLineEnd(), "\n");
    ASSERT_TRUE(reader.ReadRecord(fields));
    EXPECT_EQ(reader.RecordLine(), 4);
    // The record was returned as usual, but the input stopped before a line end. This flag is how
    // a caller tells a possibly cut record from a finished one.
    EXPECT_FALSE(reader.LastRecordEnded());
    EXPECT_EQ(reader.LastLineEnd(), "");
    EXPECT_EQ(reader.Consumed(), input.size());
}

struct ErrorCase {
    const char* Name;
    std::string Input;
    FileErrorKind Kind;
    std::string Message;
    // Last and with a default, so that only the cases about field length have to set it.
    std::size_t MaxFieldBytes = CsvReader::kMaxFieldBytes;
};

class CsvReaderError : public testing::TestWithParam<ErrorCase> {};

TEST_P(CsvReaderError, NamesFileRowAndColumn) {
    try {
        ReadAll(GetParam().Input, {}, GetParam().MaxFieldBytes);
        // Reached only if nothing was thrown; without it a reader that accepts bad input would
        // pass the test.
        FAIL() << "no error";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.Kind(), GetParam().Kind);
        EXPECT_EQ(error.Message(), GetParam().Message);
    }
}

// The first limit is two buffers, 131072 bytes, and its field is three buffers long. The quoted
// field passes its limit by a single byte, 4097 against 4096. A record with too many fields is
// reported without a column. Strings with a NUL inside carry their length, as a plain literal
// would end there.
INSTANTIATE_TEST_SUITE_P(
    Malformed, CsvReaderError,
    testing::Values(
        ErrorCase{"UnterminatedQuote", "a,b\n1,\"open\nstill open",
                  FileErrorKind::UnterminatedQuote,
                  "t.csv: row 2, column 2: quoted field is not closed before the end of the file"},
        ErrorCase{"NulByte", std::string("a\nx\0y\n", 6), FileErrorKind::NulByte,
                  "t.csv: row 2, column 1: NUL byte in the text"},
        ErrorCase{"NulByteInQuotes", std::string("\"x\0\"\n", 5), FileErrorKind::NulByte,
                  "t.csv: row 1, column 1: NUL byte in the text"},
        ErrorCase{"FieldOverTheLimit", "a\n" + std::string(3 * CsvReader::kBufferSize, 'z') + "\n",
                  FileErrorKind::FieldTooLong,
                  "t.csv: row 2, column 1: field is longer than 131072 bytes",
                  2 * CsvReader::kBufferSize},
        ErrorCase{"QuotedFieldOverTheLimit", "a\n\"" + std::string(4097, 'z') + "\"\n",
                  FileErrorKind::FieldTooLong,
                  "t.csv: row 2, column 1: field is longer than 4096 bytes", 4096},
        ErrorCase{"TooManyFields", std::string(CsvReader::kMaxFields + 1, ','),
                  FileErrorKind::TooManyFields, "t.csv: row 1: record has more than 4096 fields"}),
    [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace quorvane::ado::filedb
