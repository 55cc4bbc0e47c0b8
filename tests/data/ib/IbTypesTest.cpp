// Every Firebird type travels through a named parameter into a column and back: the value's
// kind, its exact value and its text form.
#include <gtest/gtest.h>

#include <limits>

#include "IbTestDatabase.h"
#include "data/Errors.h"

namespace quorvane::ib::test {
namespace {

// Sends values through a named parameter into a column of a given Firebird type and reads them
// back. A case names the column type, the value put in, the value expected back and its text form;
// input and expected value differ where the column converts, rounds or pads. The parameterised
// test creates the table, inserts, commits and compares. A second test puts null into one column
// per type and expects null and an empty text from each.
struct TypeCase {
    const char* label;
    const char* columnType;
    Variant input;
    Variant expected;
    std::string text;
};

// Prints the label in place of the raw bytes, which for the long text case would tell the reader
// nothing.
void PrintTo(const TypeCase& c, std::ostream* os) {
    *os << c.label;
}

class IbTypeRoundTrip : public ::testing::TestWithParam<TypeCase> {
  protected:
    // GoogleTest builds a new fixture for each case, so each gets an empty database and can create
    // its own table T.
    IbTestDatabase db;
};

TEST_P(IbTypeRoundTrip, KeepsKindValueAndText) {
    db.Exec(std::string("create table T (V ") + GetParam().columnType + ")");
    auto insert = db.Query("insert into T (V) values (:V)");
    insert->ParamByName("v").SetValue(GetParam().input);
    insert->ExecSQL();
    EXPECT_EQ(insert->RowsAffected(), 1);
    // Ends the transaction of the insert, so the select below starts a new one and reads the
    // stored value. The query objects stay usable across the commit.
    db.Transaction().Commit();

    auto select = db.Query("select V from T");
    select->Open();
    ASSERT_FALSE(select->Eof());
    const Variant value = select->FieldByName("v").AsVariant();
    // The kind is compared on its own, so that a value returned as another kind, such as text for
    // a number, is reported as such.
    EXPECT_EQ(value.Kind(), GetParam().expected.Kind());
    EXPECT_EQ(value, GetParam().expected);
    EXPECT_EQ(select->Fields(0).AsString(), GetParam().text);
    // Exactly one row was inserted, so one step must reach the end.
    select->Next();
    EXPECT_TRUE(select->Eof());
}

// Longer than the 40000 characters that IbErrorsTest sees refused for a varchar parameter, so a
// blob parameter has to accept more than a plain one.
const std::string kLongText(100000, 'x');
// The length is given because the bytes begin with a zero, at which a plain C string would end and
// leave the constant empty. Four escaped bytes and the five characters of \" zero\" make 9.
const std::string kBytes("\x00\x01\xff\x7f zero", 9);

// A Decimal holds an unscaled number and its count of decimals: {12345, 2} is 123.45. The column
// sets the scale, so \"-1.5\" in numeric(18,4) returns as {-15000, 4}, or \"-1.5000\".
// Numeric184FromWiderScale arrives with ten decimals, as 10000000005000000000, which exceeds 64
// bits signed; the surplus zeros must go before it fits. In single precision 0.15 widens to about
// 0.150000006, yet 0.15 is expected. A time's fraction of 123400 prints as .1234, 500000 as .500,
// and zero prints nothing.
INSTANTIATE_TEST_SUITE_P(
    Types, IbTypeRoundTrip,
    ::testing::Values(
        TypeCase{"Smallint", "smallint", Variant(-12), Variant(-12), "-12"},
        TypeCase{"Integer", "integer", Variant(2147483647), Variant(2147483647), "2147483647"},
        TypeCase{"IntegerFromText", "integer", Variant("42"), Variant(42), "42"},
        TypeCase{"Bigint", "bigint", Variant(std::numeric_limits<std::int64_t>::min()),
                 Variant(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        TypeCase{"Numeric92", "numeric(9,2)", Variant(Decimal{12345, 2}),
                 Variant(Decimal{12345, 2}), "123.45"},
        TypeCase{"Numeric184FromText", "numeric(18,4)", Variant("-1.5"),
                 Variant(Decimal{-15000, 4}), "-1.5000"},
        TypeCase{"Numeric184Exact", "numeric(18,4)", Variant(Decimal{922337203685477580, 4}),
                 Variant(Decimal{922337203685477580, 4}), "92233720368547.7580"},
        TypeCase{"Decimal41FromDouble", "decimal(4,1)", Variant(-0.5), Variant(Decimal{-5, 1}),
                 "-0.5"},
        TypeCase{"Float", "float", Variant(1.5), Variant(1.5), "1.5"},
        TypeCase{"FloatByItsShortestText", "float", Variant(0.15), Variant(0.15), "0.15"},
        TypeCase{"FloatLargest", "float", Variant("3.4028235e38"), Variant(3.4028235e38),
                 "3.4028235e+38"},
        TypeCase{"Numeric184Smallest", "numeric(18,4)", Variant("-922337203685477.5808"),
                 Variant(Decimal{std::numeric_limits<std::int64_t>::min(), 4}),
                 "-922337203685477.5808"},
        TypeCase{"Numeric184FromWiderScale", "numeric(18,4)", Variant("1000000000.5000000000"),
                 Variant(Decimal{10000000005000, 4}), "1000000000.5000"},
        TypeCase{"Numeric41RoundsHalfAway", "numeric(4,1)", Variant("-999.94"),
                 Variant(Decimal{-9999, 1}), "-999.9"},
        TypeCase{"Double", "double precision", Variant(0.1), Variant(0.1), "0.1"},
        TypeCase{"Date", "date", Variant(Date{2026, 12, 5}), Variant(Date{2026, 12, 5}),
                 "2026-12-05"},
        TypeCase{"DateFromText", "date", Variant("1858-11-17"), Variant(Date{1858, 11, 17}),
                 "1858-11-17"},
        TypeCase{"Time", "time", Variant(Time{9, 5, 7, 123400}), Variant(Time{9, 5, 7, 123400}),
                 "09:05:07.1234"},
        TypeCase{"Timestamp", "timestamp", Variant(Timestamp{{2026, 1, 2}, {23, 59, 58, 500000}}),
                 Variant(Timestamp{{2026, 1, 2}, {23, 59, 58, 500000}}), "2026-01-02 23:59:58.500"},
        TypeCase{"TimestampFromText", "timestamp", Variant("2001-02-03 04:05:06"),
                 Variant(Timestamp{{2001, 2, 3}, {4, 5, 6, 0}}), "2001-02-03 04:05:06"},
        TypeCase{"CharKeepsBlanks", "char(5)", Variant("ab"), Variant("ab   "), "ab   "},
        // A column of NONE read and written without lc_ctype holds Windows-1251.
        TypeCase{"Varchar", "varchar(10)", Variant("h\xd0\x81llo"), Variant("h\xd0\x81llo"),
                 "h\xd0\x81llo"},
        TypeCase{"VarcharFromNumber", "varchar(10)", Variant(Decimal{-5, 2}), Variant("-0.05"),
                 "-0.05"},
        TypeCase{"TextBlob", "blob sub_type text", Variant(kLongText), Variant(kLongText),
                 kLongText},
        TypeCase{"BinaryBlob", "blob sub_type binary", Variant(Binary{kBytes}),
                 Variant(Binary{kBytes}), kBytes},
        TypeCase{"BooleanTrue", "boolean", Variant(true), Variant(true), "True"},
        TypeCase{"BooleanFalse", "boolean", Variant(false), Variant(false), "False"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

// One row with a column per type is enough, because the types do not depend on each other. The
// statement texts are built from the list, so a type added there is tested without further
// changes.
TEST(IbNulls, NullTravelsAsNullInEveryType) {
    IbTestDatabase db;
    const std::vector<std::string> types = {"smallint",
                                            "integer",
                                            "bigint",
                                            "numeric(9,2)",
                                            "numeric(18,4)",
                                            "float",
                                            "double precision",
                                            "date",
                                            "time",
                                            "timestamp",
                                            "char(3)",
                                            "varchar(3)",
                                            "blob sub_type text",
                                            "blob sub_type binary",
                                            "boolean"};
    std::string columns;
    std::string values;
    // Builds both lists in step: \"C0 smallint, C1 integer\" and so on for the table, \":C0, :C1\"
    // for the insert. Position i therefore means the same type in the parameters, the fields and
    // the list.
    for (size_t i = 0; i < types.size(); ++i) {
        columns += (i ? ", C" : "C") + std::to_string(i) + " " + types[i];
        values += (i ? ", :C" : ":C") + std::to_string(i);
    }
    db.Exec("create table T (" + columns + ")");
    auto insert = db.Query("insert into T values (" + values + ")");
    // The names differ by their number, so no two merge into one parameter and the count equals
    // that of the types.
    ASSERT_EQ(insert->ParamCount(), static_cast<int>(types.size()));
    for (int i = 0; i < insert->ParamCount(); ++i) {
        insert->Params(i).SetValue(Variant(1));  // a value first, so that null must clear it
        insert->Params(i).SetValue(Variant());
        // A null parameter reads as empty text and does not raise.
        EXPECT_EQ(insert->Params(i).AsString(), "");
    }
    insert->ExecSQL();

    // Runs in the transaction of the insert, so the row is visible without a commit.
    auto select = db.Query("select * from T");
    select->Open();
    ASSERT_EQ(select->FieldCount(), static_cast<int>(types.size()));
    for (int i = 0; i < select->FieldCount(); ++i) {
        // The type is added to the message because the loop index alone would not tell which
        // column failed. The empty text is checked as well, since a null and an empty string look
        // alike there and only IsNull tells them apart.
        EXPECT_TRUE(select->Fields(i).IsNull()) << types[static_cast<size_t>(i)];
        EXPECT_EQ(select->Fields(i).AsString(), "");
    }
}

}  // namespace
}  // namespace quorvane::ib::test
