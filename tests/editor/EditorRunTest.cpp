// Running a section from the editor: a Text (CSV) folder copied into a SQLite file, with the
// status bar, the application icon and the elapsed time following the run; and closing the
// window while a run is in progress.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCloseEvent>
#include <chrono>
#include <filesystem>
#include <thread>

#include "editor/EditorFixture.h"
#include "engine/Section.h"

namespace quorvane::test {
namespace {

using namespace std::chrono_literals;

// Enough rows that a run is still going when the window closes.
constexpr int kManyRows = 20000;

class EditorRunTest : public EditorFixture {
  protected:
    EditorRunTest() {
        std::filesystem::create_directories(csvFolder_);
        Exec("CREATE TABLE people (id INTEGER, name TEXT)");
    }

    void WriteCsv(int rows) {
        std::string csv = "id,name\n";
        for (int i = 1; i <= rows; ++i) {
            csv += std::to_string(i) + ",name" + std::to_string(i) + "\n";
        }
        WriteFile(csvFolder_ / "people.csv", csv);
    }

    void WriteSection(const std::string& name, const std::string& select) {
        WriteIni("[" + name + "]\r\nSourceType=Text\r\nSource Data Path=" + csvFolder_.string() +
                 "\r\nPasswordSource=\r\nSourceSQL1=" + select +
                 "\r\nTargetType=UDL\r\nTargetUdl=Provider=SQLite;Data Source=" + target_.string() +
                 "\r\nPasswordTarget=\r\nTargetSQL1=INSERT INTO people (id, name) VALUES (:id, "
                 ":name)\r\n");
    }

    void Exec(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(target_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    int TargetRows() const {
        sqlite3* db = nullptr;
        sqlite3_open(target_.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM people", -1, &statement, nullptr);
        sqlite3_step(statement);
        const int rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    // Runs the event loop until the section's run has ended and its reports arrived.
    void WaitForRunEnd(const TSection& section) {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (section.RunningThread.load() != nullptr &&
               std::chrono::steady_clock::now() < deadline) {
            Settle();
            std::this_thread::sleep_for(5ms);
        }
        std::this_thread::sleep_for(20ms);
        Settle();
    }

    std::filesystem::path csvFolder_ = home_.Dir().Path() / "csv";
    std::filesystem::path target_ = home_.Dir().Path() / "target.db";
};

TEST_F(EditorRunTest, StartCopiesTheRowsAndReportsInTheStatusBar) {
    WriteCsv(3);
    WriteSection("People", "SELECT id, name FROM [people.csv]");
    TfmMain& window = Open();
    Click("btnStart");
    WaitForRunEnd(*window.CurrentSection());
    EXPECT_EQ(TargetRows(), 3);
    EXPECT_EQ(window.StatusText(), "done: 3");
    EXPECT_EQ(window.property("iconName").toString(), "STOP");
    EXPECT_NE(window.ElapsedText(), "00:00:00:00");
    const std::vector<std::string> log = home_.LogTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), std::string(65, '-')), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "run starts"), log.end());
}

TEST_F(EditorRunTest, AFailingRunShowsTheErrorIcon) {
    WriteCsv(1);
    WriteSection("Broken", "SELECT nothing FROM [missing.csv]");
    TfmMain& window = Open();
    Click("btnStart");
    WaitForRunEnd(*window.CurrentSection());
    EXPECT_EQ(window.property("iconName").toString(), "ERROR");
    EXPECT_EQ(TargetRows(), 0);
}

TEST_F(EditorRunTest, StartWithoutASectionSaysSo) {
    TfmMain& window = Open();
    Click("btnStart");
    EXPECT_EQ(window.StatusText(), "Нет текущей секции: выберите секцию в списке");
}

TEST_F(EditorRunTest, ClosingDuringARunWaitsForIt) {
    WriteCsv(kManyRows);
    WriteSection("Big", "SELECT id, name FROM [people.csv]");
    TfmMain& window = Open();
    const std::shared_ptr<TSection> section = window.CurrentSection();
    Click("btnStart");
    ASSERT_NE(section->RunningThread.load(), nullptr);
    Click("btnStart");
    EXPECT_EQ(window.StatusText(), "!!! Error: already running");
    ReleaseKey(Qt::Key_Delete);
    EXPECT_EQ(window.StatusText(), "Секция \"Big\" выполняется: удалить её нельзя");
    EXPECT_EQ(SectionList.size(), 1u);
    EXPECT_TRUE(window.close());
    EXPECT_EQ(section->RunningThread.load(), nullptr);
    EXPECT_EQ(window.StatusText(), "Выполняется остановка...");
    EXPECT_LT(TargetRows(), kManyRows);
    // The run's own last report, queued before the window's wait ended, comes after it.
    Settle();
    EXPECT_EQ(window.StatusText().left(6), "done: ");
}

// A section added with "+" runs what the form showed when it was saved, here by the keys.
TEST_F(EditorRunTest, StartAfterInsertRunsTheSavedForm) {
    WriteCsv(3);
    WriteSection("Broken", "SELECT nothing FROM [missing.csv]");
    TfmMain& window = Open();
    Click("btnAddSection");
    TypeName("Fresh");
    Find<QComboBox>("CBInternalType")->setEditText("Text");
    Find<QLineEdit>("edPathInt")->setText(QString::fromStdString(csvFolder_.string()));
    Find<QPlainTextEdit>("MemoSource")->setPlainText("SELECT id, name FROM [people.csv]");
    Find<QComboBox>("cbExtType")->setEditText("UDL");
    Find<QLineEdit>("edPathExt")
        ->setText(QString::fromStdString("Provider=SQLite;Data Source=" + target_.string()));
    Find<QPlainTextEdit>("MemoTarget")
        ->setPlainText("INSERT INTO people (id, name) VALUES (:id, :name)");
    QPlainTextEdit* memo = Find<QPlainTextEdit>("MemoTarget");
    QTest::keyClick(memo, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window.HasUnsavedChanges());
    QTest::keyClick(memo, Qt::Key_F5);
    ASSERT_EQ(window.CurrentSection()->Name, "Fresh");
    WaitForRunEnd(*window.CurrentSection());
    EXPECT_EQ(TargetRows(), 3);
    EXPECT_EQ(window.StatusText(), "done: 3");
}

TEST_F(EditorRunTest, EscapeStopsTheRunningSectionOnly) {
    WriteCsv(kManyRows);
    WriteSection("Big", "SELECT id, name FROM [people.csv]");
    TfmMain& window = Open();
    const std::shared_ptr<TSection> section = window.CurrentSection();
    QPlainTextEdit* memo = Find<QPlainTextEdit>("MemoSource");
    window.SetStatusPanel("idle");
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(window.StatusText(), "idle");
    Click("btnStart");
    ASSERT_NE(section->RunningThread.load(), nullptr);
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(section->RunningThread.load(), nullptr);
    EXPECT_LT(TargetRows(), kManyRows);
    Settle();
}

TEST_F(EditorRunTest, ConfirmStoppedReplacesOnlyTheStopRequest) {
    TfmMain& window = Open();
    window.SetStatusPanel("Выполняется остановка...");
    window.ConfirmStopped();
    EXPECT_EQ(window.StatusText(), "Запрос остановлен!!!");
    window.SetStatusPanel("done: 5");
    window.ConfirmStopped();
    EXPECT_EQ(window.StatusText(), "done: 5");
}

}  // namespace
}  // namespace quorvane::test
