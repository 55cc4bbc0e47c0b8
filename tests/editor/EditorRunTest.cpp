// Running a section from the editor: a Text (CSV) folder copied into a SQLite file, with the
// status bar (live rows and rows per second, elapsed time, the details of a failure), the
// application icon following the run; stopping a run while the window goes on answering;
// editing, saving and renaming a running section; and closing the window while runs are in
// progress.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCloseEvent>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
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

// The elapsed time of a run: hours, minutes, seconds and milliseconds.
const QRegularExpression kElapsedForm(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$"));

class EditorRunTest : public EditorFixture {
  protected:
    EditorRunTest() {
        std::filesystem::create_directories(csvFolder_);
        for (const auto& target : {target_, secondTarget_}) {
            Exec(target, "CREATE TABLE people (id INTEGER, name TEXT)");
        }
    }

    void WriteCsv(int rows) {
        std::string csv = "id,name\n";
        for (int i = 1; i <= rows; ++i) {
            csv += std::to_string(i) + ",name" + std::to_string(i) + "\n";
        }
        WriteFile(csvFolder_ / "people.csv", csv);
    }

    std::string SectionText(const std::string& name, const std::string& select,
                            const std::filesystem::path& target) const {
        return "[" + name + "]\r\nSourceType=Text\r\nSource Data Path=" + csvFolder_.string() +
               "\r\nPasswordSource=\r\nSourceSQL1=" + select +
               "\r\nTargetType=UDL\r\nTargetUdl=Provider=SQLite;Data Source=" + target.string() +
               "\r\nPasswordTarget=\r\nTargetSQL1=INSERT INTO people (id, name) VALUES (:id, "
               ":name)\r\n";
    }
    void WriteSection(const std::string& name, const std::string& select) {
        WriteIni(SectionText(name, select, target_));
    }

    static void Exec(const std::filesystem::path& target, const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(target.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    int TargetRows() const { return RowsOf(target_); }
    // A run commits every row, holding the file's write lock for each commit: the count waits
    // for the lock as long as the run holds it (a run starved of the processor may hold it a
    // long time), rather than reading a busy file as empty or giving up after a while.
    static int RowsOf(const std::filesystem::path& target) {
        sqlite3* db = nullptr;
        sqlite3_open(target.c_str(), &db);
        sqlite3_busy_handler(
            db,
            [](void*, int) {
                std::this_thread::sleep_for(1ms);
                return 1;
            },
            nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM people", -1, &statement, nullptr);
        if (sqlite3_step(statement) != SQLITE_ROW) {
            ADD_FAILURE() << "counting the rows of " << target << ": " << sqlite3_errmsg(db);
        }
        const int rows = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    // Runs the event loop until the section's run has ended, then joins the session's run
    // threads (every report of a joined thread is queued) and delivers the reports. However
    // long a run takes, no wait gives up early.
    void WaitForRunEnd(const TSection& section) {
        WaitUntil([&] { return !session_.Runs.IsRunning(section); });
        session_.Runs.JoinAll();
        Settle();
    }

    // Runs the event loop until the target holds a row: the run is in its transfer loop.
    static void WaitForFirstRow(const std::filesystem::path& target) {
        WaitUntil([&] { return RowsOf(target) > 0; });
    }

    // Opens the window on section "Big" of many rows and starts it; returns once the run is in
    // its transfer loop.
    std::shared_ptr<TSection> StartLongRun() {
        WriteCsv(kManyRows);
        WriteSection("Big", "SELECT id, name FROM [people.csv]");
        const std::shared_ptr<TSection> section = Open().CurrentRunSection();
        Click("btnStart");
        WaitForFirstRow(target_);
        EXPECT_TRUE(session_.Runs.IsRunning(*section));
        return section;
    }

    void ClickStop() { Click("btnStop"); }

    // Runs the event loop until the condition holds (the test's own time limit ends a hang).
    template <typename Condition>
    static void WaitUntil(Condition condition) {
        while (!condition()) {
            Settle();
            std::this_thread::sleep_for(1ms);
        }
    }

    std::filesystem::path csvFolder_ = home_.Dir().Path() / "csv";
    std::filesystem::path target_ = home_.Dir().Path() / "target.db";
    std::filesystem::path secondTarget_ = home_.Dir().Path() / "second.db";
};

TEST_F(EditorRunTest, StartCopiesTheRowsAndReportsInTheStatusBar) {
    WriteCsv(3);
    WriteSection("People", "SELECT id, name FROM [people.csv]");
    TfmMain& window = Open();
    Click("btnStart");
    WaitForRunEnd(*window.CurrentRunSection());
    EXPECT_EQ(TargetRows(), 3);
    EXPECT_EQ(window.StatusText(), "done: 3");
    EXPECT_EQ(window.property("iconName").toString(), "STOP");
    EXPECT_TRUE(kElapsedForm.match(window.ElapsedText()).hasMatch())
        << window.ElapsedText().toStdString();
    EXPECT_NE(window.ElapsedText(), "00:00:00.000");
    const std::vector<std::string> log = home_.LogTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), std::string(65, '-')), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "run starts"), log.end());
}

// The status bar belongs to the section shown: another section shows its own run's text, or
// none, and the first one's comes back with it.
TEST_F(EditorRunTest, TheStatusBarShowsTheRunOfTheSelectedSection) {
    WriteCsv(3);
    const std::string select = "SELECT id, name FROM [people.csv]";
    WriteIni(SectionText("First", select, target_) + SectionText("Second", select, secondTarget_));
    TfmMain& window = Open();
    Click("btnStart");
    WaitForRunEnd(*window.CurrentRunSection());
    EXPECT_EQ(window.StatusText(), "done: 3");
    SelectRow(2);
    EXPECT_EQ(window.StatusText(), "");
    SelectRow(1);
    EXPECT_EQ(window.StatusText(), "done: 3");
}

TEST_F(EditorRunTest, AFailingRunShowsTheErrorIcon) {
    WriteCsv(1);
    WriteSection("Broken", "SELECT nothing FROM [missing.csv]");
    TfmMain& window = Open();
    Click("btnStart");
    WaitForRunEnd(*window.CurrentRunSection());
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
    const std::shared_ptr<TSection> section = window.CurrentRunSection();
    Click("btnStart");
    ASSERT_TRUE(session_.Runs.IsRunning(*section));
    Click("btnStart");
    EXPECT_EQ(window.StatusText(), "!!! Error: already running");
    const std::vector<std::string> log = home_.LogTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "!!! Error: already running"), log.end());
    ReleaseKey(Qt::Key_Delete);
    EXPECT_EQ(window.StatusText(), "Секция \"Big\" выполняется: удалить её нельзя");
    EXPECT_EQ(session_.SectionList.size(), 1u);
    // Closing asks first; No leaves the window open and the run going.
    answer_ = false;
    EXPECT_FALSE(window.close());
    EXPECT_EQ(questions_, std::vector<std::string>{"Stop the running section and close?"});
    EXPECT_TRUE(session_.Runs.IsRunning(*section));
    answer_ = true;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(session_.Runs.IsRunning(*section));
    EXPECT_LT(TargetRows(), kManyRows);
    // The run's own last report arrived while the window waited: it says the run was stopped.
    EXPECT_EQ(
        window.StatusText(),
        QString::fromStdString("stopped: " + std::to_string(TargetRows()) + " rows committed"));
}

TEST_F(EditorRunTest, ClosingWithTwoRunsStopsBothAndWaitsForTheirThreads) {
    WriteCsv(kManyRows);
    const std::string select = "SELECT id, name FROM [people.csv]";
    WriteIni(SectionText("First", select, target_) + SectionText("Second", select, secondTarget_));
    TfmMain& window = Open();
    const std::shared_ptr<TSection> first = window.CurrentRunSection();
    Click("btnStart");
    SelectRow(2);
    const std::shared_ptr<TSection> second = window.CurrentRunSection();
    ASSERT_NE(first, second);
    Click("btnStart");
    WaitForFirstRow(target_);
    WaitForFirstRow(secondTarget_);
    ASSERT_TRUE(session_.Runs.IsRunning(*first));
    ASSERT_TRUE(session_.Runs.IsRunning(*second));

    EXPECT_TRUE(window.close());

    EXPECT_FALSE(session_.Runs.AnyRunning());
    const int firstRows = RowsOf(target_);
    const int secondRows = RowsOf(secondTarget_);
    EXPECT_GT(firstRows, 0);
    EXPECT_GT(secondRows, 0);
    EXPECT_LT(firstRows, kManyRows);
    EXPECT_LT(secondRows, kManyRows);
    window_.reset();
    // Nothing writes any more: what was committed stays as it was.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(RowsOf(target_), firstRows);
    EXPECT_EQ(RowsOf(secondTarget_), secondRows);
}

TEST_F(EditorRunTest, SavingAndRenamingARunningSectionLeavesTheRunWithItsOwnSettings) {
    WriteFile(home_.RegistryPath(),
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n\"Protocol\"=\"1\"\r\n");
    const std::shared_ptr<TSection> section = StartLongRun();

    Find<QPlainTextEdit>("MemoSource")->setPlainText("SELECT name FROM [people.csv]");
    Find<QLineEdit>("edPathInt")->setText("/elsewhere");
    Click("btnSave");
    Click("btModify");
    Find<QLineEdit>("edSection")->setText("Renamed");
    Click("btnSave");
    ASSERT_TRUE(session_.Runs.IsRunning(*section));
    EXPECT_EQ(IniSections(Ini()), std::vector<std::string>{"Renamed"});
    EXPECT_NE(Ini().find("Source Data Path=/elsewhere"), std::string::npos);

    ClickStop();

    EXPECT_FALSE(session_.Runs.IsRunning(*section));
    const int rows = TargetRows();
    EXPECT_LT(rows, kManyRows);
    const std::vector<std::string> log = home_.LogTexts();
    EXPECT_NE(std::find(log.begin(), log.end(), "[Big] Обработано " + std::to_string(rows)),
              log.end());
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Renamed"), std::string::npos) << line;
        EXPECT_EQ(line.find("/elsewhere"), std::string::npos) << line;
    }
}

// Counts the paint events of a widget that arrive while a flag is set.
class PaintWatch : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && waiting) {
            ++paintsWhileWaiting;
        }
        return QObject::eventFilter(watched, event);
    }
    bool waiting = false;
    int paintsWhileWaiting = 0;
};

TEST_F(EditorRunTest, StopWaitsForTheRunWhileTheWindowGoesOnPainting) {
    const std::shared_ptr<TSection> section = StartLongRun();
    TfmMain& window = *window_;
    PaintWatch watch;
    window.installEventFilter(&watch);
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        widget->installEventFilter(&watch);
    }

    watch.waiting = true;
    window.update();
    ClickStop();
    watch.waiting = false;

    EXPECT_FALSE(session_.Runs.IsRunning(*section));
    EXPECT_GT(watch.paintsWhileWaiting, 0);
    EXPECT_LT(TargetRows(), kManyRows);
    EXPECT_TRUE(window.StatusText().startsWith("stopped: ")) << window.StatusText().toStdString();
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
    ASSERT_EQ(window.CurrentRunSection()->Name, "Fresh");
    WaitForRunEnd(*window.CurrentRunSection());
    EXPECT_EQ(TargetRows(), 3);
    EXPECT_EQ(window.StatusText(), "done: 3");
}

// Stop is there while the current section runs, and only then: shown and enabled from Start
// to the run's end, hidden for a section that does not run.
TEST_F(EditorRunTest, StopIsShownWhileTheCurrentSectionRuns) {
    const std::shared_ptr<TSection> section = StartLongRun();
    QAbstractButton* stop = Find<QAbstractButton>("btnStop");
    EXPECT_FALSE(stop->isHidden());
    EXPECT_TRUE(stop->isEnabled());
    ClickStop();
    WaitForRunEnd(*section);
    EXPECT_TRUE(stop->isHidden());
    EXPECT_FALSE(stop->isEnabled());
}

TEST_F(EditorRunTest, EscapeStopsTheRunningSectionOnly) {
    WriteCsv(kManyRows);
    WriteSection("Big", "SELECT id, name FROM [people.csv]");
    TfmMain& window = Open();
    const std::shared_ptr<TSection> section = window.CurrentRunSection();
    QPlainTextEdit* memo = Find<QPlainTextEdit>("MemoSource");
    window.SetStatusPanel("idle");
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_EQ(window.StatusText(), "idle");
    Click("btnStart");
    ASSERT_TRUE(session_.Runs.IsRunning(*section));
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(session_.Runs.IsRunning(*section));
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

// While a section runs the status bar shows its rows and rows per second, read from the run as
// it goes on; at the end the run's own end text stands and the live count goes.
TEST_F(EditorRunTest, StatusBarShowsTheLiveRowsAndRateOfARun) {
    const std::shared_ptr<TSection> section = StartLongRun();
    TfmMain& window = *window_;
    const QRegularExpression progress(QStringLiteral("^Записей: (\\d+), (\\d+) в секунду$"));
    const auto rows = [&] {
        const auto match = progress.match(window.ProgressText());
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    };
    WaitUntil([&] { return rows() > 0 || !session_.Runs.IsRunning(*section); });
    const long long first = rows();
    ASSERT_GT(first, 0) << window.ProgressText().toStdString();
    EXPECT_GT(progress.match(window.ProgressText()).captured(2).toLongLong(), 0);
    // The count grows while the run goes on, without a log line or an event of the run.
    WaitUntil([&] { return rows() > first || !session_.Runs.IsRunning(*section); });
    EXPECT_GT(rows(), first);
    EXPECT_TRUE(kElapsedForm.match(window.ElapsedText()).hasMatch())
        << window.ElapsedText().toStdString();

    ClickStop();
    WaitForRunEnd(*section);
    EXPECT_EQ(window.ProgressText(), "");
    EXPECT_EQ(
        window.StatusText(),
        QString::fromStdString("stopped: " + std::to_string(TargetRows()) + " rows committed"));
    EXPECT_TRUE(kElapsedForm.match(window.ElapsedText()).hasMatch())
        << window.ElapsedText().toStdString();
}

// What a failed run leaves in the status bar: the end text with its count, and its details as
// the log holds them, passwords masked, with a button that opens the log file.
struct FailureCase {
    const char* name;
    const char* source;      // the source's path, or empty for the CSV folder
    const char* targetSql;   // the target statement
    const char* statusText;  // the end text of the run
    const char* side;        // how the details begin: the side that failed, as logged
    const char* message;     // a part of the database's own message, as the details show it
    const char* moreLine;    // another line of the failure
};

class EditorFailureTest : public EditorRunTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(EditorFailureTest, DetailsShowTheErrorAsLoggedAndOpenTheLog) {
    const FailureCase& tested = GetParam();
    MessageTable[100] = "cannot open";
    const std::string password = "Secr3tPw";
    WriteCsv(2);
    std::string ini = SectionText("Broken", "SELECT id, name FROM [people.csv]", target_);
    const auto replace = [&](const std::string& from, const std::string& to) {
        ini.replace(ini.find(from), from.size(), to);
    };
    replace("PasswordTarget=", "PasswordTarget=" + password);
    replace("INSERT INTO people (id, name) VALUES (:id, :name)", tested.targetSql);
    if (*tested.source != '\0') {
        replace(csvFolder_.string(), tested.source);
    }
    WriteIni(ini);
    TfmMain& window = Open();
    std::vector<QUrl> opened;
    window.SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    Click("btnStart");
    WaitForRunEnd(*window.CurrentRunSection());
    EXPECT_EQ(window.StatusText(), QString::fromUtf8(tested.statusText));
    ASSERT_TRUE(Shown("btnDetails"));

    QString details;
    window.SetDialogRunner([&](QDialog& dialog) {
        details = dialog.findChild<QPlainTextEdit*>("memoFailure")->toPlainText();
        dialog.findChild<QPushButton*>("btnOpenLog")->click();
        return int(QDialog::Rejected);
    });
    Click("btnDetails");

    EXPECT_TRUE(details.startsWith(QString::fromUtf8(tested.side))) << details.toStdString();
    EXPECT_TRUE(details.contains(QString::fromUtf8(tested.message))) << details.toStdString();
    EXPECT_TRUE(details.split(u'\n').contains(QString::fromUtf8(tested.moreLine)))
        << details.toStdString();
    EXPECT_FALSE(details.contains(QString::fromStdString(password))) << details.toStdString();
    // The lines stand in the log one after another as they are shown, but for the password.
    QString log;
    for (const std::string& text : home_.LogTexts()) {
        log += QString::fromStdString(text) + u'\n';
    }
    log.replace(QString::fromStdString(password), QStringLiteral("***"));
    EXPECT_TRUE(log.contains(details + u'\n')) << details.toStdString();
    // The open button hands the log file that holds the error to the desktop.
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].isLocalFile());
    EXPECT_NE(ReadFile(opened[0].toLocalFile().toStdString()).find(tested.side), std::string::npos);

    // Another status text takes the details away.
    window.SetStatusPanel("saved");
    EXPECT_FALSE(Shown("btnDetails"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, EditorFailureTest,
    ::testing::Values(
        // The target's database names the password in its own message.
        FailureCase{"TargetWrite", "", "INSERT INTO people (id, Secr3tPw) VALUES (:id, :name)",
                    "failed: 0", "[Broken] Exception: ADO Target SQL->",
                    "table people has no column named ***",
                    "[Broken] ADO SQL: INSERT INTO people (id, ***) VALUES (:id, :name)"},
        FailureCase{"SourceOpen", "/nonexistent/folder",
                    "INSERT INTO people (id, name) VALUES (:id, :name)", "cannot open",
                    "[Broken] Exception: ADOConnectSource.Open ->", "/nonexistent/folder",
                    "[Broken] cannot open"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Start on a section that runs already reports the shipped file's message 8, not an empty text.
TEST_F(EditorRunTest, StartOnARunningSectionReportsMessage8OfTheLanguageFile) {
    SetLanguageFile(QUORVANE_SHIPPED_LANGUAGE_FILE);
    ASSERT_FALSE(MessageTable[8].empty());
    const std::shared_ptr<TSection> section = StartLongRun();
    Click("btnStart");
    EXPECT_EQ(window_->StatusText(),
              "!!! Error: Эта секция ещё выполняется: дождитесь её окончания или остановите её");
    ClickStop();
}

}  // namespace
}  // namespace quorvane::test
