// The first line a failing section logs begins with a text that users' scripts search the logs
// for, so each is kept byte for byte. Every one is made here by the real failure that writes
// it, on real databases (embedded Firebird, Text, dBase and SQLite files), and compared byte
// for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"

namespace quorvane::test {
namespace {

// One section set up to fail at a chosen step, with the text its log must then show. The lines
// hold placeholders instead of paths, since the databases are made only when the test runs.
struct LegacyTextCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    // The section's lines; @FB@ is a Firebird database with PEOPLE's rows, @FB0@ one with an
    // empty PEOPLE, @FBC@ one whose commits fail, @CSV@ a Text folder with people.csv, @DBF@ a
    // dBase folder with an empty people.dbf, @DB3@ a SQLite file with people's rows.
    std::vector<std::string> lines;
    std::string text;  // the beginning of the first failure line, after "[S] "
};

// Takes its parameter through WithParamInterface because the test base class already comes with
// EngineFixture; TestWithParam would bring in a second one. Expand is protected since the test
// body is compiled as a derived class, while the makers are reached only through Expand's table.
class LegacyLogTextTest : public EngineFixture,
                          public ::testing::WithParamInterface<LegacyTextCase> {
  protected:
    std::string Expand(std::string line) {
        // Holds pointers to the makers, not their results, so a database is built only when its
        // placeholder occurs in the line. No placeholder is found inside another: the closing @
        // keeps @FB@ from matching @FB0@ or @FBC@.
        const std::pair<const char*, std::string (LegacyLogTextTest::*)()> sources[] = {
            {"@FB@", &LegacyLogTextTest::Firebird},  {"@FB0@", &LegacyLogTextTest::EmptyFirebird},
            {"@FBC@", &LegacyLogTextTest::Refusing}, {"@CSV@", &LegacyLogTextTest::Text},
            {"@DBF@", &LegacyLogTextTest::Dbase},    {"@DB3@", &LegacyLogTextTest::Sqlite}};
        for (const auto& [placeholder, make] : sources) {
            // Replaces the first occurrence of a placeholder in a line. A case that names @FB@ in
            // both its source and its target line calls the maker twice, once for each line.
            if (const auto at = line.find(placeholder); at != std::string::npos) {
                line.replace(at, std::string(placeholder).size(), (this->*make)());
            }
        }
        return line;
    }

  private:
    std::string Firebird() { return FirebirdPeople(true); }
    std::string EmptyFirebird() { return FirebirdPeople(false); }
    // A database whose every commit that finds a row in PEOPLE fails.
    std::string Refusing() {
        // Starts with an empty PEOPLE so that the trigger's condition is false at first: commits
        // go through until a section has inserted a row.
        const std::string path = FirebirdPeople(false);
        // The exception has to exist before the trigger that names it. Both statements go to the
        // last entry of firebird_, which is taken to be the database made just above, so no other
        // may be made in between.
        firebird_.back()->Exec("CREATE EXCEPTION REFUSED 'commits are refused'");
        // Fires at the commit, not at the insert. The rows are therefore accepted first, and the
        // failure comes from the commit step, which is the text this database is for.
        firebird_.back()->Exec(
            "CREATE TRIGGER REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN "
            "IF (EXISTS (SELECT * FROM PEOPLE)) THEN EXCEPTION REFUSED; END");
        return path;
    }
    std::string Text() { return TextPeople(true); }
    std::string Dbase() { return DbasePeople(); }
    // Fills a SourceUdl= line, so it gives a whole connection string with its provider and not
    // just a path.
    std::string Sqlite() { return "Provider=SQLite;Data Source=" + SqlitePeople(true); }
};

// Expands the case's lines, which also creates its databases, then runs the section and looks for
// the failure in the log. Run's outcome is not looked at; the log alone decides.
TEST_P(LegacyLogTextTest, TheFirstFailureLineBeginsWithItsTextByteForByte) {
    std::vector<std::string> lines;
    for (const std::string& line : GetParam().lines) {
        lines.push_back(Expand(line));
    }
    const auto section = MakeSection(lines);

    section->Run(observer_);

    const auto log = Log();
    // Takes the first line that holds "Exception" anywhere, not only at its start, so that a wrong
    // prefix shows up as a mismatch below. Later failure lines are not compared.
    const auto failure = std::find_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("Exception") != std::string::npos;
    });
    // Must be an ASSERT, since the iterator is dereferenced below. The message prints the whole
    // log, which shows how far the section got.
    ASSERT_NE(failure, log.end()) << ::testing::PrintToString(log);
    const std::string expected = "[S] " + GetParam().text;
    // Compares bytes, which matters for the Cyrillic text, whose size is not its number of
    // letters. A line shorter than the expected text is no special case: substr returns what there
    // is and the comparison fails.
    EXPECT_EQ(failure->substr(0, expected.size()), expected);
    EXPECT_GT(failure->size(), expected.size()) << "the error's own message follows the text";
}

// The ORDER BY settles which row comes first, and so whether a failure belongs to the opening of
// the source or to a later step.
const std::string kPeople = "SourceSQL1=SELECT ID, NAME FROM PEOPLE ORDER BY ID";
// The parameters bear the names of the source's fields. The cases with :MISSING differ from this
// in just that name, which no source field has, and fail while parameters are set.
const std::string kIntoFirebird = "TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :NAME)";
const std::string kIntoDbase = "TargetSQL1=INSERT INTO people (ID, NAME) VALUES (:ID, :NAME)";
// SQLite's abs() of the smallest integer fails: at the first row, or at the second.
const std::string kSqliteFailsAtRow1 =
    "SourceSQL1=SELECT ID, NAME, CASE WHEN ID = 1 THEN abs(ID - 9223372036854775807 - 2) END "
    "AS X FROM people ORDER BY ID";
// For ID 2 the sum is 2 - 9223372036854775807 - 3 = -9223372036854775808, whose absolute value
// does not fit 64 bits. For ID 1 the CASE gives NULL, so the first row is read and the error waits
// for the step to the second.
const std::string kSqliteFailsAtRow2 =
    "SourceSQL1=SELECT ID, NAME, CASE WHEN ID = 2 THEN abs(ID - 9223372036854775807 - 3) END "
    "AS X FROM people ORDER BY ID";

// The texts differ in small ways that count: a failing ADO fetch logs "ADO Source" with a dBase
// target but "ADO_Source" with a Firebird one, so they must not be made uniform. The Firebird pair
// works by division: 1 / (ID - 1) fails on ID 1, at the opening, while 1 / (ID - 2) gives -1 for
// ID 1 and fails on ID 2, at the next fetch. Without a SourceType or TargetType line that side is
// Firebird.
INSTANTIATE_TEST_SUITE_P(
    Texts, LegacyLogTextTest,
    ::testing::Values(
        LegacyTextCase{"UnknownKind",
                       {"SourceType=Oracle 9i", "Source Data Path=@CSV@", kPeople,
                        "Target Data Path=@FB0@", kIntoFirebird},
                       "Exception: при создании DB компонент: \""},
        LegacyTextCase{"AdoSourceDoesNotConnect",
                       {"SourceType=Text", "Source Data Path=/nonexistent/folder",
                        "SourceSQL1=SELECT ID, NAME FROM [people.csv]", "Target Data Path=@FB0@",
                        kIntoFirebird},
                       "Exception: ADOConnectSource.Open ->"},
        LegacyTextCase{"FirebirdSourceDoesNotConnect",
                       {"Source Data Path=/nonexistent/source.fdb", kPeople,
                        "Target Data Path=@FB0@", kIntoFirebird},
                       "Exception: IBDatabaseInt.Open->"},
        LegacyTextCase{"AdoTargetDoesNotConnect",
                       {"Source Data Path=@FB@", kPeople, "TargetType=Text",
                        "Target Data Path=/nonexistent/folder",
                        "TargetSQL1=INSERT INTO [people.csv] (ID) VALUES (:ID)"},
                       "Exception: ADOConnectTarget.Open ->"},
        LegacyTextCase{"FirebirdTargetDoesNotConnect",
                       {"Source Data Path=@FB@", kPeople,
                        "Target Data Path=/nonexistent/target.fdb", kIntoFirebird},
                       "Exception: IBDatabaseTarget.Open->"},
        LegacyTextCase{"FirebirdSourceFailsAtOpen",
                       {"Source Data Path=@FB@",
                        "SourceSQL1=SELECT ID, NAME, 1 / (ID - 1) AS X FROM PEOPLE ORDER BY ID",
                        "Target Data Path=@FB0@", kIntoFirebird},
                       "Exception: IBQuerySource.Open->"},
        LegacyTextCase{"FirebirdSourceFailsAtNext",
                       {"Source Data Path=@FB@",
                        "SourceSQL1=SELECT ID, NAME, 1 / (ID - 2) AS X FROM PEOPLE ORDER BY ID",
                        "TargetType=dBase 5.0", "Target Data Path=@DBF@", kIntoDbase},
                       "Exception: IBQuery Source.Next->"},
        LegacyTextCase{"AdoSourceFailsAtOpen",
                       {"SourceType=UDL", "SourceUdl=@DB3@", kSqliteFailsAtRow1,
                        "TargetType=dBase 5.0", "Target Data Path=@DBF@", kIntoDbase},
                       "Exception: ADO Source RecordSet Open->"},
        LegacyTextCase{"AdoSourceFailsAtNextIntoAdo",
                       {"SourceType=UDL", "SourceUdl=@DB3@", kSqliteFailsAtRow2,
                        "TargetType=dBase 5.0", "Target Data Path=@DBF@", kIntoDbase},
                       "Exception: ADO Source RecordSet Next->"},
        LegacyTextCase{"AdoSourceFailsAtNextIntoFirebird",
                       {"SourceType=UDL", "SourceUdl=@DB3@", kSqliteFailsAtRow2,
                        "Target Data Path=@FB0@", kIntoFirebird},
                       "Exception: ADO_Source RecordSet Next->"},
        LegacyTextCase{
            "AdoParameterWithoutFieldFromFirebird",
            {"Source Data Path=@FB@", kPeople, "TargetType=dBase 5.0", "Target Data Path=@DBF@",
             "TargetSQL1=INSERT INTO people (ID, NAME) VALUES (:ID, :MISSING)"},
            "Exception: ADOSetParam.EDatabaseError->"},
        LegacyTextCase{"AdoParameterWithoutFieldFromAdo",
                       {"SourceType=Text", "Source Data Path=@CSV@",
                        "SourceSQL1=SELECT ID, NAME FROM [people.csv]", "TargetType=dBase 5.0",
                        "Target Data Path=@DBF@",
                        "TargetSQL1=INSERT INTO people (ID, NAME) VALUES (:ID, :MISSING)"},
                       "Exception: ADOSetParam.EDatabaseError->"},
        LegacyTextCase{"FirebirdParameterWithoutField",
                       {"SourceType=Text", "Source Data Path=@CSV@",
                        "SourceSQL1=SELECT ID, NAME FROM [people.csv]", "Target Data Path=@FB0@",
                        "TargetSQL1=INSERT INTO PEOPLE (ID, NAME) VALUES (:ID, :MISSING)"},
                       "Exception: IBSetParam.EDatabaseError->"},
        LegacyTextCase{
            "AdoTargetRefusesARow",
            {"Source Data Path=@FB@", kPeople, "TargetType=dBase 5.0", "Target Data Path=@DBF@",
             "TargetSQL1=INSERT INTO people (ID, NAME) VALUES (:ID, :NAME || :NAME || "
             ":NAME || :NAME || :NAME || :NAME || :NAME || :NAME || :NAME)"},
            "Exception: ADO Target SQL->"},
        LegacyTextCase{"FirebirdTargetRefusesARowFromAdo",
                       {"SourceType=Text", "Source Data Path=@CSV@",
                        "SourceSQL1=SELECT ID, NAME FROM [people.csv]", "Target Data Path=@FB@",
                        kIntoFirebird},
                       "Exception: IB_Target Execute SQL->"},
        LegacyTextCase{"FirebirdTargetSkipsARowFromFirebird",
                       {"Source Data Path=@FB@", kPeople, "Target Data Path=@FB@", kIntoFirebird},
                       "Exception: IB_Target Execute SQL->"},
        LegacyTextCase{"FirebirdTargetRefusesTheCommit",
                       {"Source Data Path=@FB@", kPeople, "Target Data Path=@FBC@", kIntoFirebird},
                       "Exception: IBTransactionExt.Commit ->"}),
    [](const ::testing::TestParamInfo<LegacyTextCase>& param) {
        // Names a test by its case, such as
        // Texts/LegacyLogTextTest.TheFirstFailureLineBeginsWithItsTextByteForByte/UnknownKind. By
        // default the ending would be the case's index, which shifts when a case is inserted.
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace quorvane::test
