/*
 * Prepares what a section test needs and reads the results back. A test calls the makers for its
 * sources and targets, puts the returned paths into INI lines for MakeSection, runs the section,
 * and compares the rows from ReadFirebird or ReadAdo with ExpectedPeople. The databases and
 * folders are owned by fixture members, so the paths stay usable until the fixture is destroyed.
 * SetUp must come before MakeSection, which writes its INI file into the home created there.
 */
#include "EngineFixture.h"

#include <shapefil.h>
#include <sqlite3.h>

#include <algorithm>

#include "config/IniFile.h"
#include "data/ado/AdoConnection.h"
#include "data/ado/AdoQuery.h"
#include "i18n/MessageTable.h"

namespace quorvane::test {
namespace {

// The amount goes through a double, so that stores with different column types give the same text:
// 12.50 reads as 12.5. An empty text counts as null, since a text source may have no other way to
// show a missing amount.
std::string RowText(const Field& id, const Field& name, const Field& amount) {
    const Variant value = amount.AsVariant();
    std::string amountText = "null";
    if (!value.IsNull() && !(value.Kind() == VariantKind::Text && value.AsString().empty())) {
        amountText = Variant(value.AsDouble()).AsString();
    }
    return std::to_string(id.AsVariant().AsInt64()) + "|" + name.AsString() + "|" + amountText;
}

void SqliteExec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases the buffer it comes from.
        const std::string message = error != nullptr ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

}  // namespace

// The amounts and dates are kept as text because they are pasted into SQL and CSV. The names test
// a quote and non-ASCII letters on the way.
const std::vector<PeopleRow>& People() {
    static const std::vector<PeopleRow> rows = {
        {1, "Anna", "12.50", "2001-02-03"},
        {2, "O'Brien", "", ""},
        {3, "Елена", "-0.05", "1999-12-31"},
    };
    return rows;
}

RowTexts ExpectedPeople() {
    return {"1|Anna|12.5", "2|O'Brien|null", "3|Елена|-0.05"};
}

void EngineFixture::SetUp() {
    home_ = std::make_unique<TestHome>();
    // Numbering starts at 1, and entry 0 is left as it is.
    for (int n = 1; n <= kMessageCount; ++n) {
        MessageTable[static_cast<size_t>(n)] = "M" + std::to_string(n);
    }
}

void EngineFixture::TearDown() {
    // The message table is shared beyond this fixture, so the M texts must not remain for later
    // tests.
    ResetMessageTable();
    home_.reset();
}

// The line "a=1" gives the file text "[S]", "a=1", each ended by CRLF.
std::shared_ptr<TSection> EngineFixture::MakeSection(const std::vector<std::string>& lines) {
    std::string text = "[S]\r\n";
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    WriteFile(home_->IniPath(), text);
    const config::IniFile ini(home_->IniPath());
    return std::make_shared<TSection>(ini, "S");
}

std::string EngineFixture::FirebirdPeople(bool withRows) {
    auto& db = firebird_.emplace_back(std::make_unique<ib::test::IbTestDatabase>());
    db->Exec(
        "CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
        "AMOUNT NUMERIC(12, 2), BORN DATE, NOTE VARCHAR(80))");
    if (withRows) {
        for (const PeopleRow& row : People()) {
            // Doubles each quote for an SQL literal: O'Brien becomes 'O''Brien'.
            auto sqlText = [](const std::string& v) {
                std::string quoted = "'";
                for (const char c : v) {
                    quoted += c;
                    if (c == '\'') {
                        quoted += '\'';
                    }
                }
                return quoted + "'";
            };
            // The amount is inserted unquoted, as a number. Row 2 becomes VALUES (2, 'O''Brien',
            // NULL, NULL), and NOTE, which is not listed, stays null in each row.
            db->Exec("INSERT INTO PEOPLE (ID, NAME, AMOUNT, BORN) VALUES (" +
                     std::to_string(row.id) + ", " + sqlText(row.name) + ", " +
                     (row.amount.empty() ? "NULL" : row.amount) + ", " +
                     (row.born.empty() ? "NULL" : sqlText(row.born)) + ")");
        }
    }
    return db->Path();
}

std::string EngineFixture::TextPeople(bool withRows) {
    const auto& dir = folders_.emplace_back(std::make_unique<TempDir>());
    // The header line is written even without rows, so an empty target still names its columns.
    std::string csv = "ID,NAME,AMOUNT,BORN\r\n";
    if (withRows) {
        for (const PeopleRow& row : People()) {
            // Values are joined without quoting, which works while none holds a comma, a double
            // quote or a line break. Row 2 becomes 2,O'Brien,, with two empty fields.
            csv += std::to_string(row.id) + "," + row.name + "," + row.amount + "," + row.born +
                   "\r\n";
        }
    }
    WriteFile(dir->File("people.csv"), csv);
    return dir->Path().string();
}

std::string EngineFixture::DbasePeople(const std::string& codePage) {
    const auto& dir = folders_.emplace_back(std::make_unique<TempDir>());
    DBFHandle dbf = DBFCreateEx(dir->File("people.dbf").c_str(), codePage.c_str());
    DBFAddField(dbf, "ID", FTInteger, 10, 0);
    // The width counts bytes, so in UTF-8 a Cyrillic name fills it after 20 letters.
    DBFAddField(dbf, "NAME", FTString, 40, 0);
    DBFAddField(dbf, "AMOUNT", FTDouble, 12, 2);
    // A dBase date is eight digits, YYYYMMDD, hence the width of 8.
    DBFAddNativeFieldType(dbf, "BORN", 'D', 8, 0);
    // Closing writes the header of the still empty table to disk, so it must come before the path
    // is handed out.
    DBFClose(dbf);
    return dir->Path().string();
}

std::string EngineFixture::SqlitePeople(bool withRows) {
    const auto& dir = folders_.emplace_back(std::make_unique<TempDir>());
    const std::string path = dir->File("people.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    SqliteExec(
        db, "CREATE TABLE people (ID INTEGER PRIMARY KEY, NAME TEXT, AMOUNT NUMERIC, BORN TEXT)");
    if (withRows) {
        // These rows are written out by hand and not taken from People(); a change there must be
        // repeated here.
        SqliteExec(db,
                   "INSERT INTO people VALUES (1, 'Anna', 12.50, '2001-02-03'), "
                   "(2, 'O''Brien', NULL, NULL), (3, 'Елена', -0.05, '1999-12-31')");
    }
    sqlite3_close(db);
    return path;
}

RowTexts EngineFixture::ReadFirebird(const std::string& path, const std::string& table) {
    // The reader has its own connection and transaction, so it sees only rows that were committed.
    ib::IbDatabase database;
    ib::test::Connect(database, path);
    ib::IbTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    ib::IbQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL({"SELECT ID, NAME, AMOUNT FROM " + table + " ORDER BY ID"});
    query.Open();
    RowTexts rows;
    for (; !query.Eof(); query.Next()) {
        // The field numbers follow the SELECT list: 0 is ID, 1 is NAME, 2 is AMOUNT.
        rows.push_back(RowText(query.Fields(0), query.Fields(1), query.Fields(2)));
    }
    // The query is closed before the transaction it reads in ends.
    query.Close();
    transaction.Commit();
    return rows;
}

RowTexts EngineFixture::ReadAdo(const std::string& connectionString, const std::string& table) {
    ado::AdoConnection connection;
    connection.SetConnectionString(connectionString);
    connection.Open();
    ado::AdoQuery query;
    query.SetConnection(&connection);
    // The table name goes into the SQL as given, so a caller must pass it with whatever brackets
    // or quotes its provider needs.
    query.SetSQL({"SELECT ID, NAME, AMOUNT FROM " + table + " ORDER BY ID"});
    query.Open();
    RowTexts rows;
    for (; !query.Eof(); query.Next()) {
        rows.push_back(RowText(query.Fields(0), query.Fields(1), query.Fields(2)));
    }
    query.Close();
    return rows;
}

}  // namespace quorvane::test
