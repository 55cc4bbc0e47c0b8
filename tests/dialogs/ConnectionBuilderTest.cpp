// The connection builder against real databases: a SQLite file, a Text folder, an ODBC driver
// from the installed list, and a failing test that keeps the password hidden.
#include "dialogs/ConnectionBuilder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <filesystem>

#include "dialogs/OdbcCatalog.h"
#include "support/PostgresqlServer.h"
#include "support/TempDir.h"
#include "uisupport/QtTestApp.h"

namespace quorvane {
namespace {

// Drives one ConnectionBuilder through its named child controls and reads the outcome from the
// lbTestResult label and from ConnectionString(). Each test starts with a fresh temporary folder
// that holds a real SQLite file with one table and a people.csv, both written by the constructor.
// A test fills the fields from a string or one by one, calls TestConnection, then compares the
// label and the string. Tests that need a PostgreSQL server or an ODBC driver skip themselves
// where the machine has none.
class ConnectionBuilderTest : public ::testing::Test {
  protected:
    // A Qt widget needs the application object to exist, and builder_ is constructed with each
    // test, so this runs before the first test object is made.
    static void SetUpTestSuite() { test::EnsureQtApp(); }

    ConnectionBuilderTest() {
        sqlite3* db = nullptr;
        sqlite3_open(database_.c_str(), &db);
        // SQLite puts off writing a new database until something is stored in it, so the table is
        // what gives data.db its contents.
        sqlite3_exec(db, "CREATE TABLE t (a INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        test::WriteFile(dir_.Path() / "people.csv", "id,name\n1,a\n");
    }

    // Controls are found by object name, so a name in the form and the same name in these tests
    // have to change together.
    QString Result() const { return builder_.findChild<QLabel*>("lbTestResult")->text(); }
    void Field(const char* name, const QString& text) {
        builder_.findChild<QLineEdit*>(name)->setText(text);
    }

    // dir_ has to stay ahead of database_: members are built in the order they are declared, and
    // database_ takes its path from the folder.
    test::TempDir dir_;
    std::string database_ = (dir_.Path() / "data.db").string();
    ConnectionBuilder builder_;
};

TEST_F(ConnectionBuilderTest, TestsASqliteFile) {
    builder_.SetConnectionString("Provider=SQLite;Data Source=" + database_);
    // The builder is never shown here, so isVisible would be false for each field; isVisibleTo
    // tells whether the field would show together with the builder.
    EXPECT_FALSE(builder_.findChild<QLineEdit*>("edServer")->isVisibleTo(&builder_));
    builder_.TestConnection();
    EXPECT_EQ(Result(), "Test connection succeeded.");
}

TEST_F(ConnectionBuilderTest, TestsAPostgresqlServerThroughTheNativeProvider) {
    const auto server = test::PostgresqlConnectionString();
    if (!server) {
        GTEST_SKIP() << test::kNoPostgresqlServer;
    }
    builder_.SetConnectionString(*server);
    EXPECT_TRUE(builder_.findChild<QLineEdit*>("edPort")->isVisibleTo(&builder_));
    // "Provider=PostgreSQL;" is 20 characters long, so the check stops before the host, user and
    // password, which depend on the server at hand.
    EXPECT_EQ(builder_.ConnectionString().substr(0, 20), "Provider=PostgreSQL;");
    builder_.TestConnection();
    EXPECT_EQ(Result(), "Test connection succeeded.");
    // The other fields keep the values that have just worked, so the password alone makes the
    // difference; the server has to be one that checks it.
    Field("edPassword", "not-the-password");
    builder_.TestConnection();
    EXPECT_TRUE(Result().startsWith("Test connection failed: PostgreSQL: cannot connect"))
        << Result().toStdString();
    EXPECT_FALSE(Result().contains("not-the-password"));
}

// The storage lists show for a SQLite file only, take a string's values in any letter case and
// give them back in the provider's spelling; the empty entry leaves the key out.
TEST_F(ConnectionBuilderTest, OffersSqliteStorageChoices) {
    auto* synchronous = builder_.findChild<QComboBox*>("cbSynchronous");
    auto* journalMode = builder_.findChild<QComboBox*>("cbJournalMode");
    EXPECT_FALSE(synchronous->isVisibleTo(&builder_));
    builder_.SetConnectionString("Provider=SQLite;Data Source=" + database_ +
                                 ";synchronous=normal;journal mode=wal");
    EXPECT_TRUE(synchronous->isVisibleTo(&builder_));
    EXPECT_TRUE(journalMode->isVisibleTo(&builder_));
    EXPECT_EQ(builder_.ConnectionString(),
              "Provider=SQLite;Data Source=" + database_ + ";Synchronous=Normal;Journal Mode=WAL;");
    builder_.TestConnection();
    EXPECT_EQ(Result(), "Test connection succeeded.");
    // Index 0 is the empty entry, so Synchronous drops out of the string while Journal Mode stays.
    synchronous->setCurrentIndex(0);
    journalMode->setCurrentText("Off");
    EXPECT_EQ(builder_.ConnectionString(),
              "Provider=SQLite;Data Source=" + database_ + ";Journal Mode=Off;");
}

TEST_F(ConnectionBuilderTest, BrowsesToATextFolderAndTestsIt) {
    // Index 4 has to be the entry for Text folders, as the string checked below carries Extended
    // Properties=Text; a provider put in ahead of it shifts the number.
    builder_.findChild<QComboBox*>("cbProvider")->setCurrentIndex(4);
    Field("edDataSource", QString::fromStdString((dir_.Path() / "people.csv").string()));
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString start;
    // The chooser replaces the modal dialog: it notes how the dialog was set up and returns the
    // folder as the choice, so the click below does not wait for a user.
    builder_.SetFileChooser([&](QFileDialog& dialog) {
        mode = dialog.fileMode();
        start = dialog.directory().absolutePath();
        return QString::fromStdString(dir_.Path().string());
    });
    builder_.findChild<QToolButton*>("btBrowseDataSource")->click();
    EXPECT_EQ(mode, QFileDialog::Directory);
    // The field held the file people.csv, yet the dialog starts in the folder around it.
    EXPECT_EQ(start.toStdString(), dir_.Path().string());
    EXPECT_EQ(builder_.ConnectionString(), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" +
                                               dir_.Path().string() + ";Extended Properties=Text;");
    builder_.TestConnection();
    EXPECT_EQ(Result(), "Test connection succeeded.");
}

// A file picked inside a folder database's folder is tested as that folder; the string keeps
// what was typed.
TEST_F(ConnectionBuilderTest, TestsTheFolderOfAFileOfAFolderKind) {
    builder_.findChild<QComboBox*>("cbProvider")->setCurrentIndex(4);
    const std::string file = (dir_.Path() / "people.csv").string();
    Field("edDataSource", QString::fromStdString(file));
    builder_.TestConnection();
    EXPECT_EQ(Result(), "Test connection succeeded.");
    // The folder around "missing" does exist, so this fails as it should only if a name that leads
    // nowhere is not swapped for its parent folder.
    Field("edDataSource", QString::fromStdString((dir_.Path() / "missing").string()));
    builder_.TestConnection();
    EXPECT_TRUE(Result().startsWith("Test connection failed: ")) << Result().toStdString();
}

TEST_F(ConnectionBuilderTest, OdbcDriverFromTheInstalledList) {
    const std::vector<std::string> drivers = InstalledOdbcDrivers();
    if (std::find(drivers.begin(), drivers.end(), "SQLite3") == drivers.end()) {
        GTEST_SKIP() << "the SQLite3 ODBC driver (libsqliteodbc) is not installed";
    }
    auto* list = builder_.findChild<QComboBox*>("cbDriver");
    // findText gives -1 for an entry that is not there, so 0 or more means the box offers the
    // installed driver.
    EXPECT_GE(list->findText("SQLite3"), 0);
    auto* provider = builder_.findChild<QComboBox*>("cbProvider");
    provider->setCurrentIndex(provider->findText("ODBC driver"));
    list->setCurrentText("SQLite3");
    Field("edDatabase", QString::fromStdString(database_));
    builder_.TestConnection();
    EXPECT_EQ(Result(), "Test connection succeeded.");
    EXPECT_EQ(builder_.ConnectionString(),
              "Provider=MSDASQL.1;DRIVER={SQLite3};DATABASE=" + database_ + ";");
}

TEST_F(ConnectionBuilderTest, AFailedTestShowsTheProviderMessageWithoutThePassword) {
    // The Extra key repeats the password, so masking the PWD value by its key would not be enough:
    // the value has to be gone from the message wherever it stood.
    builder_.SetConnectionString(
        "Provider=MSDASQL.1;DRIVER={No Such Driver};UID=me;PWD=hunter2;Extra=hunter2");
    EXPECT_EQ(builder_.findChild<QLineEdit*>("edPassword")->echoMode(), QLineEdit::Password);
    builder_.TestConnection();
    EXPECT_TRUE(Result().startsWith("Test connection failed: ")) << Result().toStdString();
    EXPECT_FALSE(Result().contains("hunter2"));
    // Hiding concerns the message alone; the string handed back still has the password.
    EXPECT_NE(builder_.ConnectionString().find("PWD=hunter2;"), std::string::npos);
}

}  // namespace
}  // namespace quorvane
