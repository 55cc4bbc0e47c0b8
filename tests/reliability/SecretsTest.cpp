// No password reaches the log or a reported text. A parallel batch with the detailed protocol on
// runs sections that use every kind of password, on both sides: Firebird parameter lines, Jet
// database passwords, ODBC PWD= and Password=, OLE DB connection strings, data link files and
// the default password of the registry file. Some log in, some fail (a wrong password, a server
// that cannot be reached, a missing folder) so that their error texts are logged as well. Then
// every section runs once more in editor mode, whose status texts carry the error messages.
// Each password is a marker of its own; none may appear anywhere, whole or in part.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "RecordingObserver.h"
#include "StoreTest.h"
#include "Stores.h"
#include "batch/RunBatch.h"
#include "config/IniFile.h"
#include "data/ado/ConnectionString.h"
#include "engine/Section.h"
#include "i18n/MessageTable.h"
#include "platform/AsciiText.h"
#include "support/RecordingBatch.h"
#include "support/TestHome.h"

namespace quorvane::test {
namespace {

using ::testing::ElementsAre;

constexpr int kRows = 3;

// The passwords of the sections; each is used in one place only.
constexpr const char* kDefaultPassword = "qvpw-registry-default-91a";
constexpr const char* kJetTarget = "qvpw-jet-target-66f";
constexpr const char* kJetSource = "qvpw-jet-source-77a";
constexpr const char* kJetWithSemicolon = "qvpw-jet;semicolon-88b";
constexpr const char* kJetMissingFolder = "qvpw-jet-missing-folder-12c";
constexpr const char* kIbEmbedded = "qvpw-ib-embedded-44d";
constexpr const char* kIbWrongSource = "qvpw-ib-wrong-source-22b";
constexpr const char* kIbWrongTarget = "qvpw-ib-wrong-target-33c";
constexpr const char* kIbUnreachable = "qvpw-ib-unreachable-55e";
constexpr const char* kOdbcPwd = "qvpw-odbc-pwd-99c";
constexpr const char* kOdbcPassword = "qvpw-odbc-password-10d";
constexpr const char* kOdbcBraced = "qvpw-odbc-braced;part-11e";
constexpr const char* kUdlSqlite = "qvpw-udl-sqlite-12f";
constexpr const char* kUdlMsdasql = "qvpw-udl-msdasql-13a";
constexpr const char* kUdlFileOk = "qvpw-udl-file-ok-14b";
constexpr const char* kUdlFileBad = "qvpw-udl-file-bad-15c";

struct SectionCase {
    std::string name;
    std::vector<std::string> lines;
    bool copies;  // logs in on both sides and copies its rows; otherwise it fails
};

class SecretsTest : public StoreTest {
  protected:
    SecretsTest() : StoreTest("secrets") {}

    void SetUp() override {
        StoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        postgresTables_ = {prefix_ + "src", prefix_ + "t"};
        WriteFile(home_.RegistryPath(),
                  "Windows Registry Editor Version 5.00\r\n\r\n"
                  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Ostvik\\Quorvane]\r\n"
                  "\"Protocol\"=\"1\"\r\n\"DefaultPassword\"=\"" +
                      std::string(kDefaultPassword) + "\"\r\n");
    }

    // A Text folder with rows.csv: kRows rows, or only the header line.
    std::string TextFolder(const std::string& name, bool withRows) {
        const std::string folder = Folder(name);
        WriteTextTable(folder, "rows.csv", withRows ? kRows : 0);
        return folder;
    }

    std::string SqliteSource() {
        const std::string path = Folder("sqlite") + "/rows.db";
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE rows (ID INTEGER, NAME TEXT, AMOUNT NUMERIC);"
                     "INSERT INTO rows VALUES (1, 'name 1', 0.01), (2, 'name 2', 0.02), "
                     "(3, 'name 3', 0.03);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return path;
    }

    // The sections, and the databases they read and write.
    std::vector<SectionCase> MakeSections() {
        const FirebirdLogin embeddedSource{Folder("firebird") + "/source.fdb", "SYSDBA", ""};
        CreateFirebird(embeddedSource);
        FirebirdExec(embeddedSource, FirebirdCreateTable("SRC"));
        FirebirdExec(embeddedSource, FirebirdFillTable("SRC", kRows));
        const FirebirdLogin embeddedTarget{Folder("firebird") + "/target.fdb", "SYSDBA", ""};
        CreateFirebird(embeddedTarget);
        FirebirdExec(embeddedTarget, FirebirdCreateTable("T"));
        CreateFirebird(server_);
        FirebirdExec(server_, FirebirdCreateTable("SRC"));
        FirebirdExec(server_, FirebirdFillTable("SRC", kRows));
        PostgresCreateTable(prefix_ + "src", kRows);
        PostgresCreateTable(prefix_ + "t", 0);

        // The PostgreSQL connection string of the test server without its credentials.
        const auto odbc = ado::ConnectionString::Parse(Env("QUORVANE_TEST_PG_ODBC"));
        std::string pgPlace;
        for (const auto& property : odbc.Properties()) {
            if (!platform::EqualsIgnoringCase(property.Key, "Pwd") &&
                !platform::EqualsIgnoringCase(property.Key, "Uid")) {
                pgPlace += property.Key + "=" + property.Value + ";";
            }
        }
        const std::string pgUser = odbc.Value("Uid");
        pgPassword_ = odbc.Value("Pwd");
        const std::string pgOdbc = pgPlace + "Uid=" + pgUser + ";";
        const std::string msdasql =
            "Provider=MSDASQL;Extended Properties=\"" + pgPlace + "\";User ID=" + pgUser + ";";

        const std::string sqlite = SqliteSource();
        const std::string okUdl = Folder("links") + "/ok.udl";
        WriteFile(okUdl,
                  "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                  "Provider=SQLite;Data Source=" +
                      sqlite + ";Password=" + kUdlFileOk + "\r\n");
        const std::string badUdl = Folder("links") + "/bad.udl";
        WriteFile(badUdl, "[oledb]\r\nProvider=MSDASQL.1;Password=" + std::string(kUdlFileBad) +
                              ";" + msdasql.substr(std::string("Provider=MSDASQL;").size()) +
                              "\r\n");

        const std::string pgSource = "SourceSQL1=SELECT id, name, amount FROM " + prefix_ + "src";
        const std::string csvSource = "SourceSQL1=SELECT ID, NAME, AMOUNT FROM [rows.csv]";
        const std::string ibSource = "SourceSQL1=SELECT ID, NAME, AMOUNT FROM SRC";
        const std::string rowsSource = "SourceSQL1=SELECT ID, NAME, AMOUNT FROM rows";
        const auto insertInto = [](const std::string& table) {
            return "TargetSQL1=INSERT INTO " + table +
                   " (ID, NAME, AMOUNT) VALUES (:ID, :NAME, :AMOUNT)";
        };
        const auto textTarget = [&](const std::string& name, const char* password) {
            std::vector<std::string> lines = {"TargetType=Text",
                                              "Target Data Path=" + TextFolder(name, false),
                                              insertInto("[rows.csv]")};
            if (password != nullptr) {
                lines.push_back("PasswordTarget=" + std::string(password));
            }
            return lines;
        };
        const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        const std::string serverSource = "Source Data Path=" + server_.name;
        const std::string serverUser = "user_name_Source=" + server_.user;

        return {
            {"IbServerToDbase",
             {serverSource, serverUser, "PasswordSource=" + server_.password, ibSource,
              "TargetType=dBase 5.0", "Target Data Path=" + DbaseFolder("dbase1"),
              "PasswordTarget=" + std::string(kJetTarget), insertInto("rows")},
             true},
            {"TextToIbEmbedded",
             {"SourceType=Text", "Source Data Path=" + TextFolder("text2", true),
              "PasswordSource=" + std::string(kJetSource), csvSource,
              "Target Data Path=" + embeddedTarget.name,
              "PasswordTarget=" + std::string(kIbEmbedded), insertInto("T")},
             true},
            {"DefaultPasswords",
             join({"Source Data Path=" + embeddedSource.name, ibSource},
                  textTarget("text3", nullptr)),
             true},
            {"IbServerWrongPassword",
             join({serverSource, serverUser, "PasswordSource=" + std::string(kIbWrongSource),
                   ibSource},
                  textTarget("text4", "")),
             false},
            {"IbServerWrongTargetPassword",
             {"SourceType=Text", "Source Data Path=" + TextFolder("text5", true), csvSource,
              "Target Data Path=" + server_.name, "user_name_Target=" + server_.user,
              "PasswordTarget=" + std::string(kIbWrongTarget), insertInto("SRC")},
             false},
            {"IbServerUnreachable",
             join({"Source Data Path=127.0.0.1/1:/nonexistent/rows.fdb",
                   "PasswordSource=" + std::string(kIbUnreachable), ibSource},
                  textTarget("text6", "")),
             false},
            {"OdbcWrongPwd",
             {"SourceType=Text", "Source Data Path=" + TextFolder("text7", true), csvSource,
              "TargetType=UDL", "TargetUdl=" + pgOdbc + "PWD=" + kOdbcPwd,
              insertInto(prefix_ + "t")},
             false},
            {"OdbcWrongPassword",
             join({"SourceType=UDL", "SourceUdl=" + pgOdbc + "Password=" + kOdbcPassword, pgSource},
                  textTarget("text8", "")),
             false},
            {"OdbcUnreachable",
             join({"SourceType=UDL",
                   "SourceUdl=Driver=PostgreSQL Unicode;Server=127.0.0.1;Port=1;Database=x;"
                   "Uid=quorvane;PWD={" +
                       std::string(kOdbcBraced) + "}",
                   pgSource},
                  textTarget("text9", "")),
             false},
            {"OdbcToText",
             join({"SourceType=UDL", "SourceUdl=" + Env("QUORVANE_TEST_PG_ODBC"), pgSource},
                  textTarget("text10", kJetWithSemicolon)),
             true},
            {"UdlStringsBothSides",
             {"SourceType=UDL",
              "SourceUdl=Provider=SQLite;Data Source=" + sqlite + ";Password=" + kUdlSqlite,
              rowsSource, "TargetType=UDL", "TargetUdl=" + msdasql + "Password=" + pgPassword_,
              insertInto(prefix_ + "t")},
             true},
            {"UdlStringWrongPassword",
             {"SourceType=Text", "Source Data Path=" + TextFolder("text12", true), csvSource,
              "TargetType=UDL", "TargetUdl=" + msdasql + "Password=" + kUdlMsdasql,
              insertInto(prefix_ + "t")},
             false},
            {"UdlFileToDbase",
             {"SourceType=UDL", "SourceUdl=" + okUdl, rowsSource, "TargetType=dBase 5.0",
              "Target Data Path=" + DbaseFolder("dbase13"), "PasswordTarget=", insertInto("rows")},
             true},
            {"UdlFileWrongPassword",
             {"SourceType=Text", "Source Data Path=" + TextFolder("text14", true), csvSource,
              "TargetType=UDL", "TargetUdl=" + badUdl, insertInto(prefix_ + "t")},
             false},
            {"JetMissingFolder",
             {"SourceType=Text", "Source Data Path=" + Folder("text15") + "/missing",
              "PasswordSource=" + std::string(kJetMissingFolder), csvSource, "TargetType=dBase 5.0",
              "Target Data Path=" + DbaseFolder("dbase15"), "PasswordTarget=", insertInto("rows")},
             false},
        };
    }

    std::string DbaseFolder(const std::string& name) {
        const std::string folder = Folder(name);
        WriteDbaseTable(folder, "rows", 0);
        return folder;
    }

    void WriteIni(const std::vector<SectionCase>& sections) {
        std::string ini;
        for (const SectionCase& section : sections) {
            ini += "[" + section.name + "]\r\n";
            for (const std::string& line : section.lines) {
                ini += line + "\r\n";
            }
        }
        WriteFile(home_.IniPath(), ini);
    }

    // Every password, and each part of one that holds a ';' (a value cut there must not
    // leave its tail behind).
    std::vector<std::string> Markers() const {
        std::vector<std::string> markers;
        for (const std::string& password :
             {std::string(kDefaultPassword), std::string(kJetTarget), std::string(kJetSource),
              std::string(kJetWithSemicolon), std::string(kJetMissingFolder),
              std::string(kIbEmbedded), std::string(kIbWrongSource), std::string(kIbWrongTarget),
              std::string(kIbUnreachable), std::string(kOdbcPwd), std::string(kOdbcPassword),
              std::string(kOdbcBraced), std::string(kUdlSqlite), std::string(kUdlMsdasql),
              std::string(kUdlFileOk), std::string(kUdlFileBad), server_.password, pgPassword_}) {
            markers.push_back(password);
            if (const size_t semicolon = password.find(';'); semicolon != std::string::npos) {
                markers.push_back(password.substr(0, semicolon));
                markers.push_back(password.substr(semicolon + 1));
            }
        }
        return markers;
    }

    // Each place a marker appears in the text, with the text around it.
    std::vector<std::string> Leaks(const std::string& where, const std::string& text) const {
        std::vector<std::string> leaks;
        for (const std::string& marker : Markers()) {
            for (size_t at = text.find(marker); at != std::string::npos;
                 at = text.find(marker, at + 1)) {
                const size_t from = at < 120 ? 0 : at - 120;
                leaks.push_back(where + ": " + marker + " in ..." + text.substr(from, 240));
            }
        }
        return leaks;
    }

    std::string LogBytes() const {
        std::string bytes;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(home_.Dir().Path() / "Logs")) {
            if (entry.is_regular_file()) {
                bytes += ReadFile(entry.path());
            }
        }
        return bytes;
    }

    std::string pgPassword_;
};

TEST_F(SecretsTest, NoPasswordReachesTheLogOrAReportedText) {
    const std::vector<SectionCase> sections = MakeSections();
    WriteIni(sections);

    RecordingBatch window;
    RunBatch(session_, true, window);
    ASSERT_TRUE(session_.ProtocolEnabled);
    for (size_t i = 0; i < sections.size(); ++i) {
        SCOPED_TRACE(sections[i].name);
        if (sections[i].copies) {
            EXPECT_THAT(window.RowMessages(static_cast<int>(i)),
                        ElementsAre("Started", "DoneCount " + std::to_string(kRows), "Stopped"));
        } else {
            EXPECT_THAT(window.RowMessages(static_cast<int>(i)), ElementsAre("Started", "Failed"));
        }
    }

    RecordingObserver editorObserver;
    const config::IniFile ini(home_.IniPath());
    for (const SectionCase& section : sections) {
        TSection run(ini, section.name);
        run.ProtocolEnabled = true;
        run.Run(editorObserver);
    }

    const std::string log = LogBytes();
    EXPECT_NE(log.find("Password=***"), std::string::npos) << log;
    std::vector<std::string> leaks = Leaks("log", log);
    std::string reported;
    for (const std::string& row : window.Rows()) {
        reported += row + "\n";
    }
    for (const std::string& text : editorObserver.FailureTexts()) {
        reported += text + "\n";
    }
    const auto reportedLeaks = Leaks("reported", reported);
    leaks.insert(leaks.end(), reportedLeaks.begin(), reportedLeaks.end());
    EXPECT_THAT(leaks, ::testing::IsEmpty());
}

}  // namespace
}  // namespace quorvane::test
