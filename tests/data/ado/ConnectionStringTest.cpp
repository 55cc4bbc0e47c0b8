/*
 * Checks how a connection string is split into key and value pairs, how malformed strings are
 * reported, and how values are looked up afterwards. Parse does the splitting and unquoting and
 * raises EOleException for text it cannot split; Find and Value then search the pairs it kept. One
 * table holds strings that parse, another holds broken ones with a piece of the message each must
 * give.
 */
#include "data/ado/ConnectionString.h"

#include <gtest/gtest.h>

#include "data/Errors.h"

namespace quorvane::ado {
namespace {

// The pairs are a list and not a map, so their order and the spelling of the keys are compared as
// well.
struct ParseCase {
    const char* text;
    std::vector<std::pair<std::string, std::string>> pairs;
};

class ConnectionStringParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ConnectionStringParse, SplitsPairsAndUnquotesValues) {
    const ConnectionString parsed = ConnectionString::Parse(GetParam().text);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const ConnectionProperty& p : parsed.Properties()) {
        pairs.emplace_back(p.Key, p.Value);
    }
    EXPECT_EQ(pairs, GetParam().pairs);
}

// Blank pieces between semicolons are skipped. A pair is split at its first equals sign, so
// "Extended Properties=DSN=x" keeps "DSN=x" as its value. Quotes and braces count only at the
// start of a value: x'y is taken as it stands. Inside them, semicolons and blanks belong to the
// value, and a doubled closing mark stands for one: {a;b}}c} gives a;b}c.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionStringParse,
    ::testing::Values(
        ParseCase{"", {}}, ParseCase{" ; ;", {}},
        ParseCase{"Provider=SQLite;Data Source=/tmp/a.db",
                  {{"Provider", "SQLite"}, {"Data Source", "/tmp/a.db"}}},
        ParseCase{"  Data Source =  C:\\my data\\in.xls  ; ",
                  {{"Data Source", "C:\\my data\\in.xls"}}},
        ParseCase{"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=;Data "
                  "Source=C:\\data\\in.xls;Mode=Share Deny None|ReadWrite;Extended "
                  "Properties=Excel 8.0; ",
                  {{"Provider", "Microsoft.Jet.OLEDB.4.0"},
                   {"Jet OLEDB:Database Password", ""},
                   {"Data Source", "C:\\data\\in.xls"},
                   {"Mode", "Share Deny None|ReadWrite"},
                   {"Extended Properties", "Excel 8.0"}}},
        ParseCase{"Extended Properties=\"Text;HDR=Yes;FMT=Delimited\";Data Source=/d",
                  {{"Extended Properties", "Text;HDR=Yes;FMT=Delimited"}, {"Data Source", "/d"}}},
        ParseCase{"Password=' a;b '", {{"Password", " a;b "}}},
        ParseCase{"Password='it''s'", {{"Password", "it's"}}},
        ParseCase{"Password=\"say \"\"hi\"\"\" ; User ID=me",
                  {{"Password", "say \"hi\""}, {"User ID", "me"}}},
        ParseCase{"Password='a\"b'", {{"Password", "a\"b"}}},
        ParseCase{"Extended Properties=DSN=x", {{"Extended Properties", "DSN=x"}}},
        ParseCase{"Value=x'y", {{"Value", "x'y"}}},
        ParseCase{"Driver={SQLite3};PWD={a;b}}c} ;UID=u",
                  {{"Driver", "SQLite3"}, {"PWD", "a;b}c"}, {"UID", "u"}}}));

// The first text is the string to parse, the second a piece that the error message must contain.
class ConnectionStringError : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
};

TEST_P(ConnectionStringError, SaysWhatIsWrong) {
    try {
        ConnectionString::Parse(GetParam().first);
        FAIL() << "no error for " << GetParam().first;
    } catch (const EOleException& e) {
        EXPECT_NE(e.Message().find(GetParam().second), std::string::npos) << e.Message();
    }
}

// In "Password='open;User ID=x" the open quote takes in the semicolon and all that follows, so the
// error names Password and not the later pair. A bare path to a .udl file has no equals sign and
// is refused like any other stray text.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionStringError,
    ::testing::Values(std::pair{"Provider=SQLite;garbage", "'garbage' is no key=value pair"},
                      std::pair{"C:\\links\\sales.udl", "is no key=value pair"},
                      std::pair{"=value", "a value without a key"},
                      std::pair{"Password='open;User ID=x", "'Password' has no closing '"},
                      std::pair{"Password=\"open", "has no closing \""},
                      std::pair{"PWD={open", "has no closing }"},
                      std::pair{"Password='a'b;x=y",
                                "text after the closing quote of 'Password'"}));

TEST(ConnectionString, FindsKeysIgnoringCaseAndTheLastPairWins) {
    const ConnectionString parsed =
        ConnectionString::Parse("DATA SOURCE=first;provider=SQLite;data source=second");
    ASSERT_NE(parsed.Find("Data Source"), nullptr);
    // The first and third keys differ only in case and count as the same key, so the later value
    // is the one found.
    EXPECT_EQ(*parsed.Find("Data Source"), "second");
    EXPECT_EQ(parsed.Value("PROVIDER"), "SQLite");
    // Find returns a null pointer for a missing key, while Value returns an empty text. Where a
    // missing key must be told from one with an empty value, Find is the one to ask.
    EXPECT_EQ(parsed.Find("Mode"), nullptr);
    EXPECT_EQ(parsed.Value("Mode"), "");
}

}  // namespace
}  // namespace quorvane::ado
