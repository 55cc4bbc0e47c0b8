// The tools beside the SQL, driven from the window on a Text (CSV), a UDL (SQLite) and a
// Firebird (embedded) section: Preview shows the source's first 100 rows with each field's kind
// and leaves the target as it was, Check shows the lines of the section's check, Generate INSERT
// writes the target's INSERT from the source's fields and, for a Firebird or SQLite target,
// creates the table only when the user says yes. Esc drops what a cancelled tool found.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <filesystem>
#include <functional>
#include <thread>

#include "editor/EditorFixture.h"
#include "support/RunCommand.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// More than the 100 rows a preview shows, so the row count of 100 checked below proves that the
// source was cut off and not merely read to its end.
constexpr int kRows = 150;

// Runs every statement in the string, creating the file if need be. It returns void because the
// ASSERT macros need that; a failed one leaves this helper alone, and the calling section function
// still goes on to return its text.
void Sqlite(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The columns of a table of an SQLite file, read by SQLite itself.
std::vector<std::string> SqliteColumns(const fs::path& file, const std::string& table) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &statement, nullptr);
    std::vector<std::string> columns;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        columns.push_back(
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))) + " " +
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return columns;
}

// Each call overwrites script.sql in the folder. The redirection puts isql's error messages into
// the same stream as its output, so a failed SHOW TABLE gives its message there.
std::string Isql(const fs::path& folder, const std::string& script) {
    WriteFile(folder / "script.sql", script);
    return RunCommand("isql-fb -q -i '" + (folder / "script.sql").string() + "' 2>&1");
}

// The columns of a table of a Firebird file, read by isql.
std::string FirebirdColumns(const fs::path& folder, const std::string& fdb,
                            const std::string& table) {
    return Isql(folder, "CONNECT '" + fdb + "' USER 'SYSDBA';\nSHOW TABLE " + table + ";\n");
}

// Plain paths, worked out before the files exist; the section function of each case makes the
// files it needs.
struct Home {
    fs::path folder;
    std::string fdb;  // the Firebird file
};

// One row of the parameter table. Files and texts come from functions that take a Home, since the
// table is built at program start, before a test has its temporary folder.
struct ToolCase {
    const char* name;
    // Makes the source and target files and returns the section's text.
    std::function<std::string(const Home&)> section;
    // Each header is the field name, a line break and the kind, as in "id\ninteger". The test also
    // cuts the names for the expected INSERT out of these.
    std::vector<std::string> headers;  // the preview's column headers
    // Decides whether one question or none is expected. When it is false, createdColumns is never
    // called and may stay empty; calling an empty std::function would throw.
    bool offersTable;                  // the target takes a CREATE TABLE
    // The new table's columns as the target's own reader shows them (a part of it).
    std::function<std::string(const Home&)> createdColumns;
};

// Gives a header line and then "1,name1" up to "150,name150". The other two sources hold the same
// values, so one expected first row serves all cases.
std::string Csv() {
    std::string csv = "id,name\n";
    for (int i = 1; i <= kRows; ++i) {
        csv += std::to_string(i) + ",name" + std::to_string(i) + "\n";
    }
    return csv;
}

// Creates the database as a side effect, then returns the source half of the section. The table is
// committed before the block that fills it, and SET TERM changes the terminator to ^ because the
// block's body contains semicolons of its own.
std::string FirebirdSource(const Home& home) {
    Isql(home.folder,
         "CREATE DATABASE '" + home.fdb +
             "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n"
             "CREATE TABLE P (ID INTEGER, NAME VARCHAR(20));\nCOMMIT;\n"
             "SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " +
             std::to_string(kRows) +
             ") DO BEGIN INSERT INTO P VALUES (:I, 'name' || :I); I = I + 1; END "
             "END^\nSET TERM ;^\nCOMMIT;\n");
    // The password gives the later search of the check's lines something to find if it were
    // printed. ORDER BY keeps row 1 first in the preview.
    return "SourceType=InterBase\r\nSource Data Path=" + home.fdb +
           "\r\nuser_name_Source=SYSDBA\r\nPasswordSource=s3cretpw\r\nlc_ctype_Source=UTF8\r\n"
           "SourceSQL1=SELECT ID, NAME FROM P ORDER BY ID\r\n";
}

const ToolCase kCases[] = {
    {"TextToSqlite",
     [](const Home& home) {
         fs::create_directories(home.folder / "csv");
         WriteFile(home.folder / "csv" / "people.csv", Csv());
         // The section's own target is people, while the tool is told to create copied, so the
         // table looked for afterwards cannot come from this setup.
         Sqlite(home.folder / "target.db", "CREATE TABLE people (id INTEGER, name TEXT)");
         return "SourceType=Text\r\nSource Data Path=" + (home.folder / "csv").string() +
                "\r\nSourceSQL1=SELECT id, name FROM [people.csv]\r\nTargetType=UDL\r\n"
                "TargetUdl=Provider=SQLite;Data Source=" +
                (home.folder / "target.db").string() +
                "\r\nTargetSQL1=INSERT INTO people (id, name) VALUES (:id, :name)\r\n";
     },
     {"id\ninteger", "name\ntext"},
     true,
     [](const Home& home) {
         // Joins the entries as name, space, type and semicolon. Without the table the text is
         // empty, so a search for a field name finds nothing.
         const auto columns = SqliteColumns(home.folder / "target.db", "copied");
         std::string text;
         for (const std::string& column : columns) {
             text += column + ";";
         }
         return text;
     }},
    {"UdlToText",
     [](const Home& home) {
         // The recursive query starts at 1 and adds a row while i is below kRows: 149 still yields
         // 150, and 150 yields no more, which makes 150 rows.
         Sqlite(home.folder / "source.db",
                "CREATE TABLE people (id INTEGER, name TEXT);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                    std::to_string(kRows) + ") INSERT INTO people SELECT i, 'name' || i FROM n");
         fs::create_directories(home.folder / "out");
         WriteFile(home.folder / "out" / "out.csv", "id,name\n");
         return "SourceType=UDL\r\nSourceUdl=Provider=SQLite;Data Source=" +
                (home.folder / "source.db").string() +
                "\r\nSourceSQL1=SELECT id, name FROM people ORDER BY id\r\nTargetType=Text\r\n"
                "Target Data Path=" +
                (home.folder / "out").string() +
                "\r\nTargetSQL1=INSERT INTO [out.csv] (id, name) VALUES (:id, :name)\r\n";
     },
     {"id\ninteger", "name\ntext"},
     false,
     {}},
    {"FirebirdToFirebird",
     [](const Home& home) {
         // FirebirdSource runs first and makes the file, which then serves as source and target
         // alike. Firebird folds unquoted names to capitals, so the table answered as "copied" is
         // looked up as COPIED.
         return FirebirdSource(home) + "TargetType=InterBase\r\nTarget Data Path=" + home.fdb +
                "\r\nuser_name_Target=SYSDBA\r\nPasswordTarget=s3cretpw\r\n"
                "TargetSQL1=INSERT INTO P (ID, NAME) VALUES (:ID, :NAME)\r\n";
     },
     {"ID\ninteger", "NAME\ntext"},
     true,
     [](const Home& home) { return FirebirdColumns(home.folder, home.fdb, "COPIED"); }},
};

class EditorToolsTest : public EditorFixture, public ::testing::WithParamInterface<ToolCase> {
  protected:
    Home MakeHome() const {
        return {home_.Dir().Path(), (home_.Dir().Path() / "data.fdb").string()};
    }

    // Clicks the tool's button and runs the event loop until its work is done.
    void UseTool(const char* button) {
        // The click returns while the tool may still be at work, so the events must be run for its
        // result to arrive. The short sleep keeps the wait from spinning, and the last Settle
        // handles what is still queued once the tool is no longer busy.
        Click(button);
        while (window_->ToolBusy()) {
            Settle();
            std::this_thread::sleep_for(1ms);
        }
        Settle();
    }
};

TEST_P(EditorToolsTest, PreviewCheckAndGenerateInsert) {
    const ToolCase& c = GetParam();
    const Home home = MakeHome();
    // The section function makes the files as well as the text, so it must run before the window
    // opens and before the target is read for comparison.
    WriteIni("[Tools]\r\n" + c.section(home));
    TfmMain& window = Open();
    const std::string iniBefore = Ini();
    // Stays empty unless the case made target.db, which only TextToSqlite does; the byte
    // comparison after the preview is skipped for the others.
    const std::string targetBefore =
        fs::exists(home.folder / "target.db") ? ReadFile(home.folder / "target.db") : "";

    std::vector<std::string> dialogs;
    QStringList headers;
    int rows = 0;
    QString firstRow;
    QString checkLines;
    // Stands in for showing a dialog: it reads the widgets while the dialog exists and accepts it,
    // so no one has to click. It serves both Preview and Check, because findChild gives null for a
    // widget the dialog lacks. The headers are appended, not replaced, so a second preview in this
    // test would double them.
    window.SetDialogRunner([&](QDialog& dialog) {
        dialogs.push_back(dialog.objectName().toStdString());
        if (auto* grid = dialog.findChild<QTableWidget*>("grdPreview")) {
            for (int i = 0; i < grid->columnCount(); ++i) {
                headers << grid->horizontalHeaderItem(i)->text();
            }
            rows = grid->rowCount();
            firstRow = grid->item(0, 0)->text() + u'|' + grid->item(0, 1)->text();
        }
        if (auto* lines = dialog.findChild<QPlainTextEdit*>("memoLines")) {
            checkLines = lines->toPlainText();
        }
        return int(QDialog::Accepted);
    });

    UseTool("btnPreview");
    // Comparing the whole list proves that exactly one dialog opened. It is an ASSERT because the
    // checks below need what the runner read from it.
    ASSERT_EQ(dialogs, std::vector<std::string>{"PreviewDialog"})
        << window.StatusText().toStdString();
    QStringList expected;
    for (const std::string& header : c.headers) {
        expected << QString::fromStdString(header);
    }
    EXPECT_EQ(headers, expected);
    EXPECT_EQ(rows, 100);
    EXPECT_EQ(firstRow, "1|name1");
    if (!targetBefore.empty()) {
        EXPECT_EQ(ReadFile(home.folder / "target.db"), targetBefore) << "the target is not touched";
    }

    UseTool("btnCheck");
    EXPECT_EQ(dialogs.back(), "CheckDialog");
    // "Tools: ok" has nine characters and up to ten are taken, so a tenth character, even a line
    // break, would fail the comparison: the check must give this one line and nothing after it.
    EXPECT_EQ(checkLines.toStdString().substr(0, 10), "Tools: ok") << checkLines.toStdString();
    EXPECT_EQ(checkLines.toStdString().find("s3cretpw"), std::string::npos);

    // Generate INSERT: the table name asked, the INSERT written, the table created on Yes only.
    std::vector<std::string> asked;
    window.SetTextQuestion([&](QWidget*, const QString& label, const QString&) {
        asked.push_back(label.toStdString());
        return std::optional<QString>(QStringLiteral("copied"));
    });
    // No comes before Yes, since a table created first would still be there when the No pass looks
    // for it.
    answer_ = false;
    UseTool("btnGenerateInsert");
    EXPECT_EQ(asked.size(), 1u);
    const std::string insert = Find<QPlainTextEdit>("MemoTarget")->toPlainText().toStdString();
    // Cuts the header at its line break: "ID\ninteger" gives "ID", and the Firebird case then
    // expects "INSERT INTO copied (ID, NAME) VALUES (:ID, :NAME)".
    const std::string id = c.headers[0].substr(0, c.headers[0].find('\n'));
    const std::string name = c.headers[1].substr(0, c.headers[1].find('\n'));
    EXPECT_EQ(insert,
              "INSERT INTO copied (" + id + ", " + name + ") VALUES (:" + id + ", :" + name + ")");
    EXPECT_EQ(questions_.size(), c.offersTable ? 1u : 0u);
    if (c.offersTable) {
        EXPECT_EQ(c.createdColumns(home).find(id), std::string::npos) << "No creates nothing";
        answer_ = true;
        UseTool("btnGenerateInsert");
        EXPECT_EQ(window.StatusText(), "The table copied was created");
        const std::string columns = c.createdColumns(home);
        EXPECT_NE(columns.find(id), std::string::npos) << columns;
        EXPECT_NE(columns.find(name), std::string::npos) << columns;
    }
    // Nothing of it was saved.
    EXPECT_EQ(Ini(), iniBefore);
}

// The name function ends each test's name with the case's name, such as TextToSqlite, in place of
// an index. These names must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, EditorToolsTest, ::testing::ValuesIn(kCases),
                         [](const auto& tested) { return std::string(tested.param.name); });

using EditorToolCancelTest = EditorFixture;

TEST_F(EditorToolCancelTest, EscDropsWhatACancelledPreviewFoundAndABrokenSourceSaysWhy) {
    fs::create_directories(home_.Dir().Path() / "csv");
    WriteFile(home_.Dir().Path() / "csv" / "people.csv", Csv());
    WriteIni(
        "[Tools]\r\nSourceType=Text\r\nSource Data Path=" + (home_.Dir().Path() / "csv").string() +
        "\r\nSourceSQL1=SELECT id, name FROM [people.csv]\r\n");
    TfmMain& window = Open();
    int previews = 0;
    window.SetDialogRunner([&](QDialog&) {
        ++previews;
        return int(QDialog::Accepted);
    });
    // A bare Click and not a wait for the end, which would leave nothing to cancel.
    Click("btnPreview");
    ASSERT_TRUE(window.ToolBusy());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.ToolBusy());
    EXPECT_EQ(window.StatusText(), "Cancelled");
    // The next preview waits for the cancelled one's thread: its result arrives first and is
    // dropped, the new one's is shown.
    Click("btnPreview");
    while (window.ToolBusy()) {
        Settle();
    }
    // One dialog for two previews: the cancelled one's result, had it been shown, would have made
    // this 2.
    EXPECT_EQ(previews, 1);

    // The statement is changed in the window without saving, and the preview must use it. The
    // broken source opens no dialog, so the count stays at 1 and the reason goes to the status
    // line.
    Find<QPlainTextEdit>("MemoSource")->setPlainText("SELECT id FROM [missing.csv]");
    Click("btnPreview");
    while (window.ToolBusy()) {
        Settle();
    }
    EXPECT_EQ(previews, 1);
    EXPECT_NE(window.StatusText().indexOf("missing"), -1) << window.StatusText().toStdString();
}

}  // namespace
}  // namespace quorvane::test
