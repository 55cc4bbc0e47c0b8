// The statements written for a target from a source's columns, and which targets take a
// CREATE TABLE.
#include "engine/TargetStatements.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

// One column for each kind of value. The numbers after a kind matter to the types chosen: NAME and
// NOTE are both Text and differ only in 12 against 9000.
const std::vector<PreviewColumn> kColumns{
    {"ID", VariantKind::Integer},      {"PRICE", VariantKind::Decimal, 6, 2},
    {"RATE", VariantKind::Double},     {"NAME", VariantKind::Text, 12},
    {"NOTE", VariantKind::Text, 9000}, {"DAY", VariantKind::Date},
    {"AT", VariantKind::Time},         {"STAMP", VariantKind::Timestamp},
    {"OK", VariantKind::Boolean},      {"PIC", VariantKind::Binary},
    {"EMPTY", VariantKind::Null},
};

// Names and parameters come from the same list in the same order, so the value at each position
// belongs to the column there.
TEST(TargetStatementsTest, TheInsertHasAParameterPerColumn) {
    EXPECT_EQ(InsertStatement("T", {{"A"}, {"b c"}}), "INSERT INTO T (A, b c) VALUES (:A, :b c)");
}

TEST(TargetStatementsTest, TheTableFitsTheKindsOfTheValues) {
    // PRICE keeps its scale of 2 but gets precision 18. The short text becomes VARCHAR(255), the
    // long one a text BLOB, and a column of nulls is treated as text.
    EXPECT_EQ(CreateTableStatement("T", kColumns, TableDialect::Firebird),
              "CREATE TABLE T (ID BIGINT, PRICE NUMERIC(18, 2), RATE DOUBLE PRECISION, "
              "NAME VARCHAR(255), NOTE BLOB SUB_TYPE TEXT, DAY DATE, AT TIME, STAMP TIMESTAMP, "
              "OK BOOLEAN, PIC BLOB, EMPTY VARCHAR(255))");
    // Here dates and times become TEXT, booleans INTEGER, and the length of a text makes no
    // difference.
    EXPECT_EQ(CreateTableStatement("T", kColumns, TableDialect::Sqlite),
              "CREATE TABLE T (ID INTEGER, PRICE NUMERIC(18, 2), RATE REAL, NAME TEXT, "
              "NOTE TEXT, DAY TEXT, AT TEXT, STAMP TEXT, OK INTEGER, PIC BLOB, EMPTY TEXT)");
}

SideSettings Side(const char* kind, const char* udl = "") {
    SideSettings side;
    side.Kind = kind;
    side.Udl = udl;
    return side;
}

// An empty dialect means that no CREATE TABLE is offered for the target. The name becomes part of
// the test's name.
struct DialectCase {
    const char* name;
    SideSettings target;
    std::optional<TableDialect> dialect;
};

class CreateTableDialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(CreateTableDialectTest, OnlyFirebirdAndSqliteTakeATable) {
    EXPECT_EQ(CreateTableDialect(GetParam().target), GetParam().dialect);
}

// For UDL the connection string decides, by its provider or its ODBC driver. The kind itself is
// compared with its letter case, so "interbase" is not Firebird.
INSTANTIATE_TEST_SUITE_P(
    Targets, CreateTableDialectTest,
    ::testing::Values(
        DialectCase{"Firebird", Side("InterBase"), TableDialect::Firebird},
        DialectCase{"SqliteProvider", Side("UDL", "Provider=SQLite;Data Source=/x.db"),
                    TableDialect::Sqlite},
        DialectCase{"SqliteOdbc", Side("UDL", "Provider=MSDASQL;DRIVER={SQLite3};DATABASE=/x.db"),
                    TableDialect::Sqlite},
        DialectCase{"Postgresql", Side("UDL", "Provider=MSDASQL;DRIVER={PostgreSQL Unicode}"),
                    std::nullopt},
        DialectCase{"Text", Side("Text"), std::nullopt},
        DialectCase{"LowerCaseFirebirdIsAccess", Side("interbase"), std::nullopt}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace quorvane
