// The editor window driven like a user would: start-up, selecting rows, the database-type
// controls, and the section commands, each checked in the INI file afterwards.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QRadioButton>
#include <QStatusBar>
#include <filesystem>

#include "dialogs/TFormUdl.h"
#include "editor/EditorFixture.h"
#include "engine/Section.h"

namespace quorvane::test {
namespace {

// Shared input for many of the tests. Both sides of Orders hold a path and a connection string at
// once, so a test can tell which of the two the type selects. Clients spells its target type "udl"
// in lower case, with a TargetUdl that must stay unused. Some tests compare the saved file with
// this text byte for byte, so a changed key, order or line end here changes their expected values
// too.
const char* const kTwoSections =
    "[Orders]\r\n"
    "Source Data Path=/data/in\r\nSourceType=Text\r\nSourceUdl=Provider=SQLite;Data Source=a.db\r\n"
    "PasswordSource=sp\r\nuser_name_Source=su\r\n"
    "SourceSQL1=SELECT id\r\nSourceSQL2=FROM [orders.csv]\r\n"
    "Target Data Path=/data/out.mdb\r\nTargetType=UDL\r\n"
    "TargetUdl=Provider=SQLite;Data Source=/data/out.db\r\nPasswordTarget=tp\r\n"
    "Target_AutoCommit=1\r\nTarget_AutoCommitRecs=50\r\n"
    "TargetSQL1=INSERT INTO t (id) VALUES (:id)\r\n"
    "[Clients]\r\nSourceType=InterBase\r\nSource Data Path=/db/clients.fdb\r\n"
    "TargetType=udl\r\nTarget Data Path=/data/clients\r\nTargetUdl=ignored\r\n";

using EditorStartTest = EditorFixture;

// No WriteIni comes before Open, so the editor starts with no INI file. Afterwards the file exists
// but holds no section, and the same message stands last in the log and in the status bar.
TEST_F(EditorStartTest, WithoutAFileTheTemplateIsWrittenAndMessage4Shown) {
    TfmMain& window = Open();
    EXPECT_EQ(home_.LogTexts().back(), "!!! Error: cannot load");
    EXPECT_EQ(window.StatusText(), "!!! Error: cannot load");
    EXPECT_TRUE(std::filesystem::exists(home_.IniPath()));
    EXPECT_TRUE(IniSections(Ini()).empty());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // A grid without sections still has one row with an empty name, so the expected list is one
    // empty string and not an empty list.
    EXPECT_EQ(GridNames(), std::vector<std::string>{""});
    EXPECT_EQ(window.CurrentSection(), nullptr);
}

// The file exists here but holds only a comment, which gives a message of its own: "no sections"
// instead of the "cannot load" of a missing file.
TEST_F(EditorStartTest, WithoutSectionsTheNameFieldReplacesTheList) {
    WriteIni("; nothing here\r\n");
    TfmMain& window = Open();
    EXPECT_EQ(window.StatusText(), "!!! Error: no sections");
    EXPECT_FALSE(Shown("CBSection"));
    EXPECT_TRUE(Shown("edSection"));
    EXPECT_EQ(GridNames(), std::vector<std::string>{""});
    EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), "Sections");
}

TEST_F(EditorStartTest, WithSectionsTheFirstIsShown) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"Orders", "Clients"}));
    ASSERT_NE(window.CurrentSection(), nullptr);
    EXPECT_EQ(window.CurrentSection()->Name, "Orders");
    // The source type is Text, so the field shows the path although SourceUdl is filled as well.
    // The target type is UDL, so its field shows the connection string and /data/out.mdb stays
    // hidden.
    EXPECT_EQ(Text("edPathInt"), "/data/in");
    EXPECT_EQ(Label("lbTargetPath"), "Target UDL:");
    EXPECT_EQ(Text("edPathExt"), "Provider=SQLite;Data Source=/data/out.db");
    // The numbered SQL keys are joined in order with line feeds. The brackets in "FROM
    // [orders.csv]" belong to a value and start no section, as the two grid names above confirm.
    EXPECT_EQ(Find<QPlainTextEdit>("MemoSource")->toPlainText(), "SELECT id\nFROM [orders.csv]");
    EXPECT_TRUE(Find<QAbstractButton>("cbAutoCommit")->isChecked());
    EXPECT_EQ(Text("edAutoCommitRecs"), "50");
    EXPECT_EQ(Find<QComboBox>("CBInternalType")->currentText(), "Text");
    EXPECT_FALSE(Find<QWidget>("btnSave")->isEnabled());
    EXPECT_FALSE(Shown("btnStop"));
    EXPECT_TRUE(Shown("GrBTypeDB"));
    EXPECT_FALSE(Shown("GrBoxIB"));
    EXPECT_FALSE(Shown("GrBoxADO"));
    const TfmMain::ActionStates states = window.UpdateActions();
    EXPECT_TRUE(states.Add);
    EXPECT_TRUE(states.Delete);
    // Row 1 of 2 is selected, so there is a place below it and none above.
    EXPECT_FALSE(states.MoveUp);
    EXPECT_TRUE(states.MoveDown);
}

TEST_F(EditorStartTest, ALanguageFileTranslatesTheEditorAndItsStatusPanels) {
    // The language file has to be written and set before Open, since the captions are checked
    // right after the window is built.
    WriteFile(home_.Dir().Path() / kLanguageFileName,
              "[fmMain]\nCaption=Converter\nStatusBar.SBPANELS=Ready \"0 s\" extra\n"
              "btnStart.Caption=Go\ntsSource.Caption=Source\n");
    SetLanguageFile(kLanguageFileName);
    WriteIni("[Orders]\r\n");
    TfmMain& window = Open();
    EXPECT_EQ(window.windowTitle(), "Converter");
    const auto* bar = Find<QStatusBar>("StatusBar");
    // The panel value is split at blanks, but a quoted part stays whole: Ready "0 s" gives "Ready"
    // for the status panel and "0 s", without its quotes, for the elapsed time.
    EXPECT_EQ(bar->findChild<QLabel*>("lbStatus")->text(), "Ready");
    EXPECT_EQ(bar->findChild<QLabel*>("lbElapsed")->text(), "0 s");
    EXPECT_EQ(Find<QAbstractButton>("btnStart")->text(), "Go");
}

// Selecting a row shows its side as a UDL only when its type is exactly "UDL".
struct RowCase {
    const char* name;
    // Counted from 1, as SelectRow takes it.
    int row;
    const char* sourceLabel;
    const char* sourceText;
    const char* targetLabel;
    const char* targetText;
};

class EditorRowTest : public EditorFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(EditorRowTest, ShowsPathOrUdlByType) {
    WriteIni(kTwoSections);
    Open();
    // The first section is already shown after Open, so row 2 is selected first to make the
    // selection of row 1 a real change that must refill the fields.
    SelectRow(2);
    SelectRow(GetParam().row);
    EXPECT_EQ(Label("lbSourcePath"), GetParam().sourceLabel);
    EXPECT_EQ(Text("edPathInt"), GetParam().sourceText);
    EXPECT_EQ(Label("lbTargetPath"), GetParam().targetLabel);
    EXPECT_EQ(Text("edPathExt"), GetParam().targetText);
}

// Row 1 has the type "UDL" and shows its connection string. Row 2 has "udl", so the path
// /data/clients is shown and the text "ignored" must not appear.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditorRowTest,
    ::testing::Values(RowCase{"UdlTarget", 1, "Source Path:", "/data/in",
                              "Target UDL:", "Provider=SQLite;Data Source=/data/out.db"},
                      RowCase{"LowerCaseUdlIsAPath", 2, "Source Path:", "/db/clients.fdb",
                              "Target Path:", "/data/clients"}),
    [](const auto& tested) { return std::string(tested.param.name); });

using EditorTypeTest = EditorFixture;

// Follows credentials through three places: the line edits, the window's EditedCredentials, and
// the section itself. The OK button of the box moves them to the second, and the save button to
// the third. The first half drops the edits by leaving the row, the second half saves them.
TEST_F(EditorTypeTest, InterBaseCredentialsStayInTheFieldsUntilTheSave) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    // Qt emits textActivated for a choice by the user and not for a change made by code, so the
    // test emits the signal itself.
    emit Find<QComboBox>("cbExtType")->textActivated("InterBase");
    EXPECT_TRUE(Shown("GrBoxIB"));
    EXPECT_FALSE(Shown("GrBTypeDB"));
    EXPECT_EQ(Find<QGroupBox>("GrBoxIB")->title(), "Target InterBase");
    // The box opens with the password already stored for the target, PasswordTarget=tp, even
    // though the kind has just changed.
    EXPECT_EQ(Text("edPasswordIB"), "tp");
    EXPECT_EQ(Label("lbTargetPath"), "Target Path:");
    EXPECT_TRUE(Find<QWidget>("btnSave")->isEnabled());
    Find<QLineEdit>("edUserIB")->setText("boss");
    Find<QLineEdit>("edPasswordIB")->setText("secret");
    Find<QLineEdit>("edLcCtypeIB")->setText("UTF8");
    Click("btIBOk");
    // The section still has its old values after OK. The file has no user_name_Target, so SYSDBA
    // is the user a section has without that key.
    EXPECT_EQ(window.CurrentSection()->Target.User, "SYSDBA");
    EXPECT_EQ(window.CurrentSection()->Target.Password, "tp");
    EXPECT_EQ(window.EditedCredentials().Target.User, "boss");
    EXPECT_EQ(window.EditedCredentials().Target.Password, "secret");
    EXPECT_TRUE(Shown("GrBTypeDB"));
    EXPECT_FALSE(Shown("GrBoxIB"));
    EXPECT_TRUE(window.HasUnsavedChanges());

    // Discarded, they reach neither the file nor a run, nor the save of another section.
    SelectRow(2);
    // Leaving the row with pending edits asks once about them.
    EXPECT_EQ(unsavedQuestions_.size(), 1u);
    // Changing a path in Clients gives the save something to write. The whole file is then
    // searched for the password typed in Orders, so a leak into either section would be found.
    Find<QLineEdit>("edPathInt")->setText("/db/moved.fdb");
    Click("btnSave");
    EXPECT_EQ(Ini().find("secret"), std::string::npos) << Ini();
    EXPECT_EQ(session_.SectionList[0]->Target.Password, "tp");
    SelectRow(1);
    // Coming back to Orders fills the credentials from the section again, so the discarded "boss"
    // is gone.
    EXPECT_EQ(window.EditedCredentials().Target.User, "SYSDBA");

    // Saved, they are the section's.
    emit Find<QComboBox>("cbExtType")->textActivated("InterBase");
    Find<QLineEdit>("edUserIB")->setText("boss");
    Find<QLineEdit>("edLcCtypeIB")->setText("UTF8");
    Click("btIBOk");
    Click("btnSave");
    // SectionList[0] is Orders. The save has to reach both the section in memory and the file,
    // where the user becomes a new key because the section had none.
    EXPECT_EQ(session_.SectionList[0]->Target.User, "boss");
    EXPECT_EQ(session_.SectionList[0]->Target.LcCtype, "UTF8");
    EXPECT_NE(Ini().find("user_name_Target=boss\r\n"), std::string::npos);
    EXPECT_NE(Ini().find("lc_ctype_Target=UTF8\r\n"), std::string::npos);
}

// The same rule as for InterBase, for kinds that ask for a password alone: OK closes the box and
// changes EditedCredentials, while the section keeps "tp" until a save.
TEST_F(EditorTypeTest, AdoPasswordStaysInTheFieldsUntilTheSave) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    emit Find<QComboBox>("cbExtType")->textActivated("Access 2000");
    // The title is built from the side and the chosen kind, so one box can serve both source and
    // target.
    EXPECT_EQ(Find<QGroupBox>("GrBoxADO")->title(), "Target Access 2000");
    EXPECT_TRUE(Shown("GrBoxADO"));
    Find<QLineEdit>("edPasswordADO")->setText("db-pass");
    Click("btOkADO");
    EXPECT_EQ(window.CurrentSection()->Target.Password, "tp");
    EXPECT_EQ(window.EditedCredentials().Target.Password, "db-pass");
    EXPECT_TRUE(Shown("GrBTypeDB"));
}

// A kind typed into the box is taken when it is complete (Enter or leaving the box), completed
// from the list; a text that names no kind leaves the kind the box had.
struct TypedKindCase {
    const char* name;
    const char* typed;
    // True ends the typing with the Return key, false by leaving the box for another field.
    bool enter;
    const char* kind;    // the box afterwards
    bool passwordAsked;  // the password box is shown
};

class EditorTypedKindTest : public EditorFixture,
                            public ::testing::WithParamInterface<TypedKindCase> {};

TEST_P(EditorTypedKindTest, TakesOnlyACompleteKind) {
    const TypedKindCase& c = GetParam();
    WriteIni(kTwoSections);
    Open();
    QLineEdit* line = Find<QComboBox>("CBInternalType")->lineEdit();
    // The box starts with Text, the source type of Orders. It is emptied first so that the typed
    // keys form the whole text, and key events are used because completion reacts to typing.
    line->clear();
    QTest::keyClicks(line, c.typed);
    EXPECT_FALSE(Shown("GrBoxADO")) << "nothing is taken while typing";
    if (c.enter) {
        QTest::keyClick(line, Qt::Key_Return);
    } else {
        // A widget gets its focus events only in an active window, so the signal is also emitted
        // directly and the case does not depend on the window system.
        Find<QLineEdit>("edPathExt")->setFocus();
        emit line->editingFinished();
    }
    Settle();
    EXPECT_EQ(Find<QComboBox>("CBInternalType")->currentText(), c.kind);
    EXPECT_EQ(Shown("GrBoxADO"), c.passwordAsked);
    Click("btnSave");
    // The file must get the spelling of the list and not the typed one: "access 2000" is written
    // as SourceType=Access 2000.
    EXPECT_NE(Ini().find(std::string("SourceType=") + c.kind + "\r\n"), std::string::npos) << Ini();
}

// "T" is completed to Text and "Exc" to Excel 8.0, while "Tx" begins no kind and falls back to the
// Text the box had. The two kinds that need a password also open its box.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorTypedKindTest,
    ::testing::Values(TypedKindCase{"FirstLetterCompletes", "T", true, "Text", false},
                      TypedKindCase{"WholeNameAnyCase", "access 2000", true, "Access 2000", true},
                      TypedKindCase{"LeavingTheBoxTakesIt", "Exc", false, "Excel 8.0", true},
                      TypedKindCase{"NoKindKeepsTheOldOne", "Tx", true, "Text", false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Choosing "UDL" opens the connection string dialog in the mode its text calls for.
struct UdlCase {
    const char* name;
    const char* udl;
    // The mode the dialog must open in: true for a data link file, false for a connection string.
    bool fileMode;
    // False cancels the dialog without touching its fields.
    bool accept;
    const char* expectedPath;  // the source path field afterwards
};

class EditorUdlTest : public EditorFixture, public ::testing::WithParamInterface<UdlCase> {};

TEST_P(EditorUdlTest, DialogModeAndResult) {
    const UdlCase& c = GetParam();
    // The section starts as Text with a path and a UDL of its own, so the later checks can tell
    // which of the two a save has changed.
    WriteIni(std::string("[S]\r\nSourceType=Text\r\nSource Data Path=/in\r\nSourceUdl=") + c.udl +
             "\r\n");
    TfmMain& window = Open();
    bool fileMode = false;
    // The runner takes the place of the dialog's modal loop: it works the controls and returns the
    // result code. It must be set before the kind is chosen, because that choice opens the dialog
    // at once.
    window.SetDialogRunner([&](QDialog& dialog) {
        // Read before the cancel branch, so the mode is checked for a cancelled dialog too.
        fileMode = dialog.findChild<QRadioButton*>("RBUDLFile")->isChecked();
        if (!c.accept) {
            return int(QDialog::Rejected);
        }
        // Each mode has its own edit field. The added X shows that the text really came back from
        // the dialog: "/links/sales.udl" returns as "/links/sales.udlX".
        auto* edit = dialog.findChild<QLineEdit*>(fileMode ? "edFile" : "edString");
        edit->setText(edit->text() + "X");
        dialog.findChild<QAbstractButton*>("btOk")->click();
        return dialog.result();
    });
    emit Find<QComboBox>("CBInternalType")->textActivated("UDL");
    EXPECT_EQ(fileMode, c.fileMode);
    EXPECT_EQ(Text("edPathInt"), c.expectedPath);
    // Cancelling drops only the edit of the text. The kind stays UDL, so the label changes in
    // every case and the field shows the stored UDL.
    EXPECT_EQ(Label("lbSourcePath"), "Source UDL:");
    Click("btnSave");
    // The field holds whichever value the type selects, so with UDL chosen the save writes it to
    // Udl and leaves the path "/in" as it was.
    EXPECT_EQ(window.CurrentSection()->Source.Udl, c.expectedPath);
    EXPECT_EQ(window.CurrentSection()->Source.Path, "/in");
}

// A text that names a .udl file opens the file mode, and one made of Provider and Data Source
// parts opens the string mode.
INSTANTIATE_TEST_SUITE_P(
    Modes, EditorUdlTest,
    ::testing::Values(UdlCase{"DataLinkFile", "/links/sales.udl", true, true, "/links/sales.udlX"},
                      UdlCase{"ConnectionString", "Provider=SQLite;Data Source=a.db", false, true,
                              "Provider=SQLite;Data Source=a.dbX"},
                      UdlCase{"CancelKeepsTheUdl", "/links/sales.udl", true, false,
                              "/links/sales.udl"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Browsing puts a folder for folder databases and the file for the others.
struct BrowseCase {
    const char* name;
    // The path the file chooser returns; an empty one stands for a cancelled choice.
    const char* chosen;
    const char* expected;
};

class EditorBrowseTest : public EditorFixture, public ::testing::WithParamInterface<BrowseCase> {};

TEST_P(EditorBrowseTest, PathFromTheChosenFile) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    QString dialogName;
    // Replaces the file dialog and notes its object name, which tells whether the dialog of the
    // right side was opened. It has to be set before the double click that asks for the file.
    window.SetFileChooser([&](QFileDialog& dialog) {
        dialogName = dialog.objectName();
        return QString::fromUtf8(GetParam().chosen);
    });
    QTest::mouseDClick(Find<QLineEdit>("edPathExt"), Qt::LeftButton);
    EXPECT_EQ(dialogName, "OpenDialogExt");
    EXPECT_EQ(Text("edPathExt"), GetParam().expected);
}

// CLIENTS.DBF and a.txt are cut to their folder /d/data, in upper and lower case alike, while
// base.mdb stays a full file path. After a cancelled choice the field keeps the connection string
// of Orders.
INSTANTIATE_TEST_SUITE_P(
    Files, EditorBrowseTest,
    ::testing::Values(BrowseCase{"Dbase", "/d/data/CLIENTS.DBF", "/d/data"},
                      BrowseCase{"LowerCaseText", "/d/data/a.txt", "/d/data"},
                      BrowseCase{"Access", "/d/data/base.mdb", "/d/data/base.mdb"},
                      BrowseCase{"Cancelled", "", "Provider=SQLite;Data Source=/data/out.db"}),
    [](const auto& tested) { return std::string(tested.param.name); });

using EditorCommandTest = EditorFixture;

TEST_F(EditorCommandTest, AddedSectionTakesTheKindsItWasMadeFromAndIsWrittenOnSave) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    // The new section takes its kinds from the selected one, so Clients is selected to get
    // InterBase and "udl" rather than the kinds of Orders.
    SelectRow(2);
    ReleaseKey(Qt::Key_Insert);
    EXPECT_EQ(GridNames().size(), 3u);
    // While the new row has no name yet, another one cannot be added. The command comes back once
    // the name is entered.
    EXPECT_FALSE(window.UpdateActions().Add);
    TypeName("Fresh");
    // Naming the row puts the section in the edited list, the grid and the box, but not in the
    // file.
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Clients"}));
    EXPECT_EQ(EditedNames(), (std::vector<std::string>{"Orders", "Clients", "Fresh"}));
    EXPECT_EQ(BoxNames(), EditedNames());
    EXPECT_TRUE(window.HasUnsavedChanges());
    ASSERT_NE(window.CurrentSection(), nullptr);
    EXPECT_EQ(window.CurrentSection()->Name, "Fresh");
    EXPECT_EQ(Find<QComboBox>("CBInternalType")->currentText(), "InterBase");
    EXPECT_EQ(Find<QComboBox>("cbExtType")->currentText(), "udl");
    // Only the kinds are taken over; the path of Clients is not.
    EXPECT_EQ(Text("edPathInt"), "");
    EXPECT_TRUE(window.UpdateActions().Add);
    Click("btnSave");
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Clients", "Fresh"}));
    // A new section is written out with its heading line and its empty keys, unlike an existing
    // one, where a save touches only the changed keys.
    EXPECT_NE(Ini().find("[Fresh]\r\n/=////////////////// Source /////////////////////\r\n"
                         "Source Data Path=\r\nSourceType=InterBase\r\nlc_ctype_Source=\r\n"),
              std::string::npos);
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"Orders", "Clients", "Fresh"}));
    EXPECT_FALSE(window.HasUnsavedChanges());
}

TEST_F(EditorCommandTest, AddedRowGoesAwayWhenAnotherRowIsSelected) {
    WriteIni(kTwoSections);
    Open();
    // The row is added but never named, so it is no section yet. Selecting another row gives it
    // up, and the file is not touched.
    ReleaseKey(Qt::Key_Insert);
    EXPECT_EQ(GridNames().size(), 3u);
    SelectRow(1);
    Settle();
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"Orders", "Clients"}));
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Clients"}));
}

TEST_F(EditorCommandTest, FirstSectionOfAnEmptyFile) {
    Open();
    // The signal counts rows from 0, so this is the single empty row of a grid without sections.
    // The double click opens it for a name.
    emit Grid()->cellDoubleClicked(0, 0);
    TypeName("First");
    Click("btnSave");
    EXPECT_EQ(IniSections(Ini()), std::vector<std::string>{"First"});
    // There is no section to take the kinds from, so both sides start as InterBase.
    EXPECT_NE(Ini().find("SourceType=InterBase\r\n"), std::string::npos);
    EXPECT_NE(Ini().find("TargetType=InterBase\r\n"), std::string::npos);
    EXPECT_EQ(SectionNames(), std::vector<std::string>{"First"});
}

TEST_F(EditorCommandTest, RenameReachesTheFileOnSave) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    SelectRow(2);
    // Return on the selected row opens its name for editing, and TypeName then replaces it.
    QTest::keyClick(Grid(), Qt::Key_Return);
    TypeName("Customers");
    // Until the save, the file has the old name while the grid, the box and the edited list share
    // the new one.
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Clients"}));
    EXPECT_EQ(EditedNames(), (std::vector<std::string>{"Orders", "Customers"}));
    EXPECT_EQ(BoxNames(), EditedNames());
    EXPECT_TRUE(window.HasUnsavedChanges());
    Click("btnSave");
    EXPECT_EQ(window.StatusText(), "saved");
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Customers"}));
}

TEST_F(EditorCommandTest, DeleteDropsTheSectionAndTheSaveTheFileEntry) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    ReleaseKey(Qt::Key_Delete);
    EXPECT_EQ(GridNames(), std::vector<std::string>{"Clients"});
    EXPECT_EQ(EditedNames(), std::vector<std::string>{"Clients"});
    EXPECT_EQ(BoxNames(), EditedNames());
    // The saved list and the edited list are separate: SectionNames still has Orders after the
    // deletion, and only the save brings the two together.
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"Orders", "Clients"}));
    EXPECT_TRUE(window.HasUnsavedChanges());
    ASSERT_NE(window.CurrentSection(), nullptr);
    // The section that moves up into the deleted row becomes the current one.
    EXPECT_EQ(window.CurrentSection()->Name, "Clients");
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Clients"}));
    Click("btnSave");
    EXPECT_EQ(IniSections(Ini()), std::vector<std::string>{"Clients"});
    EXPECT_EQ(SectionNames(), std::vector<std::string>{"Clients"});
    // Ctrl+D deletes as the Delete key does. With the last section gone, the grid falls back to
    // its one empty row and there is no current section.
    ReleaseKey(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(GridNames(), std::vector<std::string>{""});
    EXPECT_EQ(window.CurrentSection(), nullptr);
    // The last section deleted and saved: the file holds none.
    Click("btnSave");
    // The save works without a current section because a deletion is still waiting to be written.
    EXPECT_EQ(window.StatusText(), "saved");
    EXPECT_TRUE(IniSections(Ini()).empty());
    ReleaseKey(Qt::Key_Delete);
    EXPECT_EQ(window.StatusText(), "Нет текущей секции: выберите секцию в списке");
    // Nothing is pending any more, so the same button now reports the missing section instead of
    // "saved".
    Click("btnSave");
    EXPECT_EQ(window.StatusText(), "Нет текущей секции: выберите секцию в списке");
}

TEST_F(EditorCommandTest, MovedRowsAreSavedInGridOrder) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    QTest::keyClick(Grid(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"Clients", "Orders"}));
    // currentRow counts from 0, so 1 is the second row: the selection went along with Orders.
    EXPECT_EQ(Grid()->currentRow(), 1);
    EXPECT_TRUE(window.HasUnsavedChanges());
    // With Ctrl held, Insert and Delete must do nothing. Without it they add and delete a section,
    // so the row count would change.
    ReleaseKey(Qt::Key_Insert, Qt::ControlModifier);
    ReleaseKey(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(GridNames().size(), 2u);
    Click("btnSave");
    EXPECT_EQ(window.StatusText(), "saved");
    // Moving alone counts as an unsaved change, and the save rewrites the order of whole sections
    // in the file.
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Clients", "Orders"})) << Ini();
    EXPECT_EQ(SectionNames(), (std::vector<std::string>{"Clients", "Orders"}));
}

// Ctrl+Up and Ctrl+Down move the selected row one place and keep it selected.
struct MoveCase {
    const char* name;
    int selected;  // grid row, from 1
    Qt::Key key;
    std::vector<std::string> order;
    // Counted from 1, like the row selected before the move.
    int selectedAfter;
};

class EditorMoveTest : public EditorFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(EditorMoveTest, MovesTheSelectedRow) {
    const MoveCase& c = GetParam();
    WriteIni(
        "[A]\r\nSource Data Path=/a\r\n[B]\r\nSource Data Path=/b\r\n"
        "[C]\r\nSource Data Path=/c\r\n");
    TfmMain& window = Open();
    SelectRow(c.selected);
    // Taken before the key press, to show afterwards that the same section is still current and
    // not the one that now stands in its old row.
    const std::string name = window.CurrentSection()->Name;
    QTest::keyClick(Grid(), c.key, Qt::ControlModifier);
    EXPECT_EQ(GridNames(), c.order);
    EXPECT_EQ(BoxNames(), c.order);
    EXPECT_EQ(Grid()->currentRow() + 1, c.selectedAfter);
    EXPECT_EQ(window.CurrentSection()->Name, name);
    // Each path is the section's letter in lower case, and adding 32 turns an ASCII capital into
    // it: 'C' is 67, 67 + 32 = 99 is 'c', so the field must show "/c".
    EXPECT_EQ(Text("edPathInt").toStdString(), "/" + std::string(1, name[0] + 32));
}

// A move past either end changes neither the order nor the selection.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditorMoveTest,
    ::testing::Values(MoveCase{"LastUp", 3, Qt::Key_Up, {"A", "C", "B"}, 2},
                      MoveCase{"FirstDown", 1, Qt::Key_Down, {"B", "A", "C"}, 2},
                      MoveCase{"FirstUpStays", 1, Qt::Key_Up, {"A", "B", "C"}, 1},
                      MoveCase{"LastDownStays", 3, Qt::Key_Down, {"A", "B", "C"}, 3}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(EditorCommandTest, ReloadAskedAndAnswered) {
    WriteIni(kTwoSections);
    Open();
    SelectRow(2);
    QTest::keyClick(Grid(), Qt::Key_Return);
    TypeName("Renamed");
    // The unsaved rename asks its own question in place of the reload's.
    unsavedAnswer_ = TfmMain::UnsavedAnswer::Cancel;
    // Cancel stops the reload, so the unsaved name "Renamed" is still in the grid.
    ReleaseKey(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(unsavedQuestions_.size(), 1u);
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"Orders", "Renamed"}));
    unsavedAnswer_ = TfmMain::UnsavedAnswer::Discard;
    Click("SpeedButton1");
    // Discard drops the rename and reads the file again, which brings Clients back.
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"Orders", "Clients"}));
    EXPECT_EQ(EditedNames(), (std::vector<std::string>{"Orders", "Clients"}));
    EXPECT_TRUE(questions_.empty());
    // Nothing is unsaved after the reload, so the next one asks its own question, which is
    // answered with no here.
    answer_ = false;
    Click("SpeedButton1");
    EXPECT_EQ(questions_, std::vector<std::string>{"reload?"});
}

TEST_F(EditorCommandTest, SaveStoresTheFieldArea) {
    WriteIni(kTwoSections);
    Open();
    SelectRow(2);
    Find<QLineEdit>("edPathInt")->setText("/db/other.fdb");
    Find<QPlainTextEdit>("MemoSource")->setPlainText("SELECT a\nFROM b");
    // Set without Enter and without leaving the box, so the save itself has to take the kind from
    // the text.
    Find<QComboBox>("cbExtType")->setEditText("Text");
    Find<QLineEdit>("edPathExt")->setText("/data/csv");
    // "many" is no number, and the expected section below has no Target_AutoCommitRecs key for it.
    Find<QLineEdit>("edAutoCommitRecs")->setText("many");
    Click("btnSave");
    // Only the changed keys are written, in place or after the section's last key; the other
    // section stays as it was.
    const std::string ini = Ini();
    const std::string clients = ini.substr(ini.find("[Clients]"));
    // Changed values replace the old ones in place, and the two memo lines become SourceSQL1 and
    // SourceSQL2 at the end. TargetUdl stays because the field held a path.
    EXPECT_EQ(clients,
              "[Clients]\r\nSourceType=InterBase\r\nSource Data Path=/db/other.fdb\r\n"
              "TargetType=Text\r\nTarget Data Path=/data/csv\r\nTargetUdl=ignored\r\n"
              "SourceSQL1=SELECT a\r\nSourceSQL2=FROM b\r\n");
    EXPECT_EQ(ini.substr(0, ini.find("[Clients]")),
              std::string(kTwoSections).substr(0, std::string(kTwoSections).find("[Clients]")));
}

TEST_F(EditorCommandTest, BoxInsertAddsTheTypedSectionOnSave) {
    WriteIni(kTwoSections);
    Open();
    Click("btInsert");
    // No run can be started while the new section is only being typed in.
    EXPECT_FALSE(Find<QWidget>("btnStart")->isEnabled());
    EXPECT_EQ(Text("edPathInt"), "");
    Find<QLineEdit>("edSection")->setText("Boxed");
    // Here the typed kind decides and not that of the selected section, so the file gets
    // SourceType=Text.
    Find<QComboBox>("CBInternalType")->setEditText("Text");
    Find<QLineEdit>("edPathInt")->setText("/in");
    Click("btnSave");
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Clients", "Boxed"}));
    EXPECT_NE(Ini().find("[Boxed]\r\n/=////////////////// Source /////////////////////\r\n"
                         "Source Data Path=/in\r\nSourceType=Text\r\n"),
              std::string::npos);
    EXPECT_EQ(GridNames().back(), "Boxed");
}

TEST_F(EditorCommandTest, BoxRenameRenamesOnSave) {
    WriteIni(kTwoSections);
    Open();
    Click("btModify");
    EXPECT_EQ(Text("edSection"), "Orders");
    Find<QLineEdit>("edSection")->setText("Sales");
    Click("btnSave");
    // The renamed section keeps its place in front of Clients; it is not removed and added again
    // at the end.
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Sales", "Clients"}));
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"Sales", "Clients"}));
}

TEST_F(EditorCommandTest, BoxDeleteDropsTheSectionFromTheOneListUntilTheSave) {
    WriteIni(kTwoSections);
    TfmMain& window = Open();
    answer_ = false;
    Click("btDelete");
    // Deleting through the box button asks first. The answer no leaves the file with both
    // sections.
    EXPECT_EQ(questions_, std::vector<std::string>{"Вы точно хотите удалить Orders секцию?"});
    EXPECT_EQ(IniSections(Ini()).size(), 2u);
    answer_ = true;
    Click("btDelete");
    // Even after a yes the file keeps both sections; only the edited list, the grid and the box
    // lose one.
    EXPECT_EQ(IniSections(Ini()).size(), 2u);
    EXPECT_EQ(EditedNames(), std::vector<std::string>{"Clients"});
    EXPECT_EQ(GridNames(), EditedNames());
    EXPECT_EQ(BoxNames(), EditedNames());
    EXPECT_EQ(window.CurrentSection()->Name, "Clients");
    // The fields must follow to the section that is now current, or a save would put the values of
    // Orders into Clients.
    EXPECT_EQ(Text("edPathInt"), "/db/clients.fdb");
    EXPECT_TRUE(window.HasUnsavedChanges());
    Click("btnSave");
    EXPECT_EQ(IniSections(Ini()), std::vector<std::string>{"Clients"});
}

TEST_F(EditorCommandTest, FontButtonsStepTheMemosAndTheGridRows) {
    WriteIni(kTwoSections);
    Open();
    auto* memo = Find<QPlainTextEdit>("MemoSource");
    const int start = QFontInfo(memo->font()).pointSize();
    Click("btnIncreaseFont");
    EXPECT_EQ(QFontInfo(memo->font()).pointSize(), start + 2);
    EXPECT_EQ(QFontInfo(Find<QPlainTextEdit>("MemoTarget")->font()).pointSize(), start + 2);
    // The row height is the font size plus 12: a start of 10 points gives 12 after one click and
    // rows of 24.
    EXPECT_EQ(Grid()->verticalHeader()->defaultSectionSize(), start + 2 + 12);
    // Twenty steps of 2 points are far more than the range holds, so the size has to stop at 8
    // instead of going to zero or below.
    for (int i = 0; i < 20; ++i) {
        Click("btnDecreaseFont");
    }
    EXPECT_EQ(QFontInfo(memo->font()).pointSize(), 8);
    // From 8 the limit of 26 is reached after nine clicks, and the other eleven must change
    // nothing.
    for (int i = 0; i < 20; ++i) {
        Click("btnIncreaseFont");
    }
    EXPECT_EQ(QFontInfo(memo->font()).pointSize(), 26);
}

}  // namespace
}  // namespace quorvane::test
