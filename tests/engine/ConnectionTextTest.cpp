/*
 * Compares, character by character, the text that free functions build for connections: Jet and
 * data link strings, comma-joined lines, and masked copies with *** where a password stood. Larger
 * groups are tables, in which each row is a struct handed to one TEST_P body through GetParam, so
 * a new case is a new row. Small groups are plain TESTs with literal input. One test goes further
 * and feeds a built string to ado::ConnectionString::Parse, so building and parsing must agree on
 * quoting. The tests share no state and can run in any order.
 */
#include "engine/ConnectionText.h"

#include <gtest/gtest.h>

#include "data/ado/ConnectionString.h"

namespace quorvane {
namespace {

struct JetCase {
    ConnectionSide side;
    // Matched with its case: "Text" gets its own Mode and Extended Properties, while "text" is
    // treated like the unlisted "Access 2000" and leaves Extended Properties without a value.
    const char* kind;
    const char* expected;
};

class JetConnectionStringTest : public ::testing::TestWithParam<JetCase> {};

TEST_P(JetConnectionStringTest, BuildsTheStringOfTheKind) {
    const JetCase& c = GetParam();
    // Password and path are the same for all rows, so the expected strings differ just in Mode,
    // Extended Properties and the ending.
    EXPECT_EQ(JetConnectionString(c.side, c.kind, "pw", "/data/x"), c.expected);
}

// The side shows in two places. Source strings end in "; " with a blank, Target strings in ";"
// alone, and Paradox 7.x changes its Mode from Share Deny None|ReadWrite as source to Share Deny
// None|Read|Write as target. Excel keeps one Mode on both sides.
INSTANTIATE_TEST_SUITE_P(
    Table, JetConnectionStringTest,
    ::testing::Values(
        JetCase{ConnectionSide::Source, "Excel 8.0",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=Share Deny None|ReadWrite;Extended Properties=Excel 8.0; "},
        JetCase{ConnectionSide::Target, "Excel 8.0",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=Share Deny None|ReadWrite;Extended Properties=Excel 8.0;"},
        JetCase{
            ConnectionSide::Target, "Excel 12.0 Xml",
            "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
            "Source=/data/x;Mode=Share Deny None|ReadWrite;Extended Properties=Excel 12.0 Xml;"},
        JetCase{ConnectionSide::Source, "Paradox 7.x",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=Share Deny None|ReadWrite;Extended Properties=Paradox 7.x; "},
        JetCase{ConnectionSide::Target, "Paradox 7.x",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=Share Deny None|Read|Write;Extended Properties=Paradox 7.x;"},
        JetCase{ConnectionSide::Source, "dBase 5.0",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=Share Deny None;Extended Properties=dBase 5.0; "},
        JetCase{ConnectionSide::Source, "Text",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=ReadWrite;Extended Properties=Text; "},
        JetCase{ConnectionSide::Target, "Access 2000",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=Share Deny None;Extended Properties=;"},
        JetCase{ConnectionSide::Target, "text",
                "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data "
                "Source=/data/x;Mode=Share Deny None;Extended Properties=;"}));

// A plain TEST may share the name of the parameterized fixture because the instantiated suite runs
// as Table/JetConnectionStringTest; within one suite GoogleTest refuses mixed fixture classes.
TEST(JetConnectionStringTest, QuotesAValueThatWouldAddKeys) {
    // Without the quotes the semicolon would end the password, and /etc would become a second Data
    // Source ahead of the real one.
    EXPECT_EQ(JetConnectionString(ConnectionSide::Target, "Text", "a;Data Source=/etc", "/d"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=\"a;Data "
              "Source=/etc\";Data Source=/d;Mode=ReadWrite;Extended Properties=Text;");
    // Quotes inside the value are doubled and the whole is wrapped in another pair, so "q" and a
    // blank become """q"" ". The wrapping also keeps the trailing blank.
    EXPECT_EQ(JetConnectionString(ConnectionSide::Target, "Text", "\"q\" ", "/d"),
              "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=\"\"\"q\"\" \";Data "
              "Source=/d;Mode=ReadWrite;Extended Properties=Text;");
}

TEST(JetConnectionStringTest, APasswordReadsBackWholeAndAddsNoKey) {
    for (const std::string password :
         {"x;Provider=MSDASQL", "'q", "{braced", " blank ", "a=b\"c", "plain", ""}) {
        // The path holds a semicolon too, so Data Source needs the same quoting as the password.
        const auto parsed = ado::ConnectionString::Parse(
            JetConnectionString(ConnectionSide::Source, "dBase 5.0", password, "/data/a;b"));
        EXPECT_EQ(parsed.Value("Provider"), "Microsoft.Jet.OLEDB.4.0") << password;
        EXPECT_EQ(parsed.Value("Jet OLEDB:Database Password"), password);
        EXPECT_EQ(parsed.Value("Data Source"), "/data/a;b");
        // Provider, password, Data Source, Mode and Extended Properties make five. The count
        // catches an added key, and the Provider check above catches a repeated one that replaces
        // the first.
        EXPECT_EQ(parsed.Properties().size(), 5u);
    }
}

TEST(UdlConnectionStringTest, NamesADataLinkFileOnlyForLowerCaseUdl) {
    EXPECT_EQ(UdlConnectionString("D:\\links\\sales.udl"), "FILE NAME=D:\\links\\sales.udl");
    // The extension is compared with its case, so this path comes back without the FILE NAME=
    // prefix, just as a full connection string does.
    EXPECT_EQ(UdlConnectionString("D:\\links\\SALES.UDL"), "D:\\links\\SALES.UDL");
    EXPECT_EQ(UdlConnectionString("Provider=SQLite;Data Source=a.db"),
              "Provider=SQLite;Data Source=a.db");
    EXPECT_EQ(UdlConnectionString(""), "");
}

struct CommaCase {
    std::vector<std::string> lines;
    const char* expected;
};

class CommaTextTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(CommaTextTest, QuotesWhatNeedsIt) {
    EXPECT_EQ(CommaText(GetParam().lines), GetParam().expected);
}

// A blank, a comma, a quote or a tab makes a line quoted, and inner quotes are doubled: say "hi"
// becomes "say ""hi""". The tab itself stays a tab.
INSTANTIATE_TEST_SUITE_P(
    Table, CommaTextTest,
    ::testing::Values(CommaCase{{}, ""}, CommaCase{{""}, "\"\""}, CommaCase{{"a", "b"}, "a,b"},
                      CommaCase{{"SELECT *", "FROM t"}, "\"SELECT *\",\"FROM t\""},
                      CommaCase{{"x,y"}, "\"x,y\""},
                      CommaCase{{"say \"hi\""}, "\"say \"\"hi\"\"\""},
                      CommaCase{{"tab\there"}, "\"tab\there\""}));

struct MaskCase {
    const char* input;
    const char* expected;
};

class MaskConnectionStringTest : public ::testing::TestWithParam<MaskCase> {};

// Key names match in any case shown (password, PWD, Pwd), also at the end of a longer key such as
// Jet OLEDB:Database Password.
TEST_P(MaskConnectionStringTest, HidesEveryPassword) {
    EXPECT_EQ(MaskConnectionString(GetParam().input), GetParam().expected);
}

// A quoted or braced password is replaced together with its delimiters, and a semicolon inside
// does not end it: {se;cret} becomes ***. Passwords nested in another key's quoted value are
// masked while the outer quotes stay. An opening quote or brace that is not closed must not shield
// what follows: Driver={x;PWD=abc}};y=1 still loses abc}}, since a doubled brace does not close
// the value, and y=1 remains. An unclosed password is masked to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskConnectionStringTest,
    ::testing::Values(
        MaskCase{"Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=s3cret;Data "
                 "Source=x; ",
                 "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=***;Data "
                 "Source=x; "},
        MaskCase{"Driver=PostgreSQL;Uid=u;PWD=abc;Server=h",
                 "Driver=PostgreSQL;Uid=u;PWD=***;Server=h"},
        MaskCase{"password='a;b''c';User ID=x", "password=***;User ID=x"},
        MaskCase{"Pwd={se;cret};x=1", "Pwd=***;x=1"},
        MaskCase{"Provider=MSDASQL;Extended Properties=\"DSN=d;PWD=p\"",
                 "Provider=MSDASQL;Extended Properties=\"DSN=d;PWD=***\""},
        MaskCase{"FILE NAME=/x/y.udl", "FILE NAME=/x/y.udl"},
        MaskCase{"no pairs at all", "no pairs at all"}, MaskCase{"Password=", "Password=***"},
        MaskCase{"Driver={x;PWD=SuperSecretPassword123", "Driver={x;PWD=***"},
        MaskCase{"Driver=\"x;PWD=SuperSecretPassword123", "Driver=\"x;PWD=***"},
        MaskCase{"Driver={x;PWD=abc}};y=1", "Driver={x;PWD=***;y=1"},
        MaskCase{"Extended Properties='DSN=d;Pwd={p;q", "Extended Properties='DSN=d;Pwd=***"},
        MaskCase{"Driver={", "Driver={"}, MaskCase{"PWD = {se;cret", "PWD =***"}));

struct PasswordCase {
    const char* text;
    std::vector<std::string> passwords;
    const char* expected;
};

class MaskPasswordsTest : public ::testing::TestWithParam<PasswordCase> {};

TEST_P(MaskPasswordsTest, HidesPasswordsStandingAsWords) {
    EXPECT_EQ(MaskPasswords(GetParam().text, GetParam().passwords), GetParam().expected);
}

// A match needs a boundary on both sides, such as a quote, = or ;, so xs3cret and s3cretx stay
// whole. The passwords 1 and 12 do stand as words in "row 1 of 12" but are too short to be masked,
// which keeps ordinary numbers readable.
INSTANTIATE_TEST_SUITE_P(
    Table, MaskPasswordsTest,
    ::testing::Values(
        PasswordCase{
            "login 's3cret' refused; PWD=s3cret;", {"s3cret"}, "login '***' refused; PWD=***;"},
        PasswordCase{"s3cret", {"", "s3cret"}, "***"},
        PasswordCase{"ab3cret1 xs3cret s3cretx", {"s3cret"}, "ab3cret1 xs3cret s3cretx"},
        PasswordCase{"row 1 of 12", {"1", "12"}, "row 1 of 12"},
        PasswordCase{"key masterkey, user pw", {"masterkey", "pw12"}, "key ***, user pw"}));

TEST(MaskParameterLinesTest, HidesThePasswordLineOnly) {
    // The parentheses around the expected vector keep the macro from splitting it at the commas
    // between its braces. Comparing whole vectors also fixes the number and order of the lines.
    EXPECT_EQ(MaskParameterLines({"user_name=SYSDBA", "password=masterkey", "lc_ctype=WIN1251"}),
              (std::vector<std::string>{"user_name=SYSDBA", "password=***", "lc_ctype=WIN1251"}));
}

}  // namespace
}  // namespace quorvane
