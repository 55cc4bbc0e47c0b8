// The editor's form as a user meets it: unsaved changes marked and never dropped without a
// question, the character set kept on save, an empty form for a new section, the delete
// question, tooltips and shortcuts, the path buttons of each database kind, the layout kept
// between runs, one language per window with the shipped language file and the window's own
// texts without one.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "editor/EditorFixture.h"
#include "engine/Section.h"
#include "i18n/LanguageFile.h"

namespace quorvane::test {
namespace {

using Answer = TfmMain::UnsavedAnswer;

// Runs the real editor window over an INI file that the test writes first, drives it through named
// widgets and key events, and checks the grid, the fields, the title and the text on disk. Except
// where the question box itself is tested, questions go to the fixture's callbacks, which note the
// text and return the answer set beforehand, so the answer has to be set before the command that
// asks. Many tests share these two sections: Orders goes from Text to InterBase with its fields
// filled, Clients the other way round.
const char* const kSections =
    "[Orders]\r\n"
    "Source Data Path=/data/in\r\nSourceType=Text\r\nPasswordSource=sp\r\n"
    "SourceSQL1=SELECT id\r\nSourceSQL2=FROM [orders.csv]\r\n"
    "TargetType=InterBase\r\nTarget Data Path=/db/out.fdb\r\nuser_name_Target=boss\r\n"
    "PasswordTarget=tp\r\nTarget_AutoCommit=1\r\nTarget_AutoCommitRecs=50\r\n"
    "TargetSQL1=INSERT INTO t (id) VALUES (:id)\r\n"
    "[Clients]\r\nSourceType=InterBase\r\nSource Data Path=/db/clients.fdb\r\n"
    "TargetType=Text\r\nTarget Data Path=/data/clients\r\n";

// SourceSQL1 and SourceSQL2 of Orders as the memo shows them: one line for each numbered key,
// joined by a line feed.
const char* const kOrdersSql = "SELECT id\nFROM [orders.csv]";

QString Title(const TfmMain& window) {
    return window.windowTitle();
}

// ---- Unsaved changes ----

// The commands that would leave the section on screen.
enum class Leave { SwitchRow, Refresh, ExitButton, CtrlQ, CloseWindow };

struct LeaveCase {
    const char* name;
    Leave leave;
};

// Runs the same edit against each pair of command and answer, so a way of leaving the section that
// skips the question or treats an answer differently shows up under its own name.
class EditorUnsavedTest : public EditorFixture,
                          public ::testing::WithParamInterface<std::tuple<LeaveCase, Answer>> {
  protected:
    // Gives the command by the route a user would take, then lets queued events run so that their
    // effects are in place before the checks.
    void LeaveSection(TfmMain& window) {
        switch (std::get<0>(GetParam()).leave) {
            case Leave::SwitchRow:
                SelectRow(2);
                break;
            case Leave::Refresh:
                Click("SpeedButton1");
                break;
            case Leave::ExitButton:
                Click("btnExit");
                break;
            case Leave::CtrlQ:
                // The key is sent to the SQL memo and not to the window, so the shortcut has to
                // work while a text field takes the keys.
                QTest::keyClick(Find<QPlainTextEdit>("MemoSource"), Qt::Key_Q, Qt::ControlModifier);
                break;
            case Leave::CloseWindow:
                window.close();
                break;
        }
        Settle();
    }
};

// After the question there are two ways on: Cancel has to leave the window as it was and ends the
// test early, while Save and Discard let the command go ahead and differ in the file and in the
// text that comes back.
TEST_P(EditorUnsavedTest, AskedBeforeTheEditIsLost) {
    const Leave leave = std::get<0>(GetParam()).leave;
    const Answer answer = std::get<1>(GetParam());
    WriteIni(kSections);
    TfmMain& window = Open();
    const QString title = Title(window);
    // Filling the form from the file sets the same widgets a user edits, and that must not count
    // as a change.
    EXPECT_FALSE(title.endsWith(u'*'));
    Find<QPlainTextEdit>("MemoSource")->setPlainText("SELECT changed");
    EXPECT_TRUE(window.HasUnsavedChanges());
    EXPECT_EQ(Title(window), title + " *");

    unsavedAnswer_ = answer;
    LeaveSection(window);
    // The whole list is compared, so a command that asks twice fails just like one that does not
    // ask.
    EXPECT_EQ(unsavedQuestions_,
              std::vector<std::string>{"The section \"Orders\" has unsaved changes. Save them?"});
    // The reload's own question is not asked on top of this one.
    EXPECT_TRUE(questions_.empty());
    // Both sides are booleans: the new text has to be in the file after Save and must be missing
    // after Discard and Cancel.
    EXPECT_EQ(Ini().find("SourceSQL1=SELECT changed\r\n") != std::string::npos,
              answer == Answer::Save);

    if (answer == Answer::Cancel) {
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.CurrentSection()->Name, "Orders");
        // For SwitchRow the grid had already been told to go to Clients, so Cancel has to bring it
        // back to row 0, or the marked row would not match the section on screen.
        EXPECT_EQ(Grid()->currentRow(), 0);
        EXPECT_EQ(Find<QPlainTextEdit>("MemoSource")->toPlainText(), "SELECT changed");
        EXPECT_EQ(Title(window), title + " *");
        return;
    }
    // These three commands close the window; after SwitchRow and Refresh it stays open and its
    // fields can be checked further.
    const bool leavesWindow =
        leave == Leave::ExitButton || leave == Leave::CtrlQ || leave == Leave::CloseWindow;
    EXPECT_EQ(window.isVisible(), !leavesWindow);
    if (leave == Leave::SwitchRow) {
        EXPECT_EQ(window.CurrentSection()->Name, "Clients");
        EXPECT_EQ(Text("edPathInt"), "/db/clients.fdb");
        // Goes back to Orders so that the checks below look at the same section for both commands.
        // No question is due here, as the edit has been settled by now.
        SelectRow(1);
    }
    if (!leavesWindow) {
        EXPECT_EQ(Find<QPlainTextEdit>("MemoSource")->toPlainText(),
                  answer == Answer::Save ? "SELECT changed" : kOrdersSql);
        EXPECT_FALSE(window.HasUnsavedChanges());
        EXPECT_EQ(Title(window), title);
    }
}

// Five commands times three answers make 15 tests, with names such as SwitchRowSave and
// CloseWindowCancel.
INSTANTIATE_TEST_SUITE_P(
    Commands, EditorUnsavedTest,
    ::testing::Combine(::testing::Values(LeaveCase{"SwitchRow", Leave::SwitchRow},
                                         LeaveCase{"Refresh", Leave::Refresh},
                                         LeaveCase{"ExitButton", Leave::ExitButton},
                                         LeaveCase{"CtrlQ", Leave::CtrlQ},
                                         LeaveCase{"CloseWindow", Leave::CloseWindow}),
                       ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel)),
    [](const auto& tested) {
        const Answer answer = std::get<1>(tested.param);
        return std::string(std::get<0>(tested.param).name) + (answer == Answer::Save ? "Save"
                                                              : answer == Answer::Discard
                                                                  ? "Discard"
                                                                  : "Cancel");
    });

// A list command not saved yet is an unsaved change too: closing asks, Discard leaves the file
// as it was, Save writes the list as the grid shows it.
enum class ListEdit { Delete, BoxDelete, Move, Rename, Add };

struct ListEditCase {
    const char* name;
    ListEdit edit;
    std::vector<std::string> saved;  // the file's sections after Save
};

class EditorListEditTest : public EditorFixture,
                           public ::testing::WithParamInterface<std::tuple<ListEditCase, Answer>> {
  protected:
    // Works on the first row, Orders, which is current after opening. That is why the delete
    // commands leave Clients and why moving down gives Clients, Orders. The delete question gets a
    // yes, the fixture's default answer.
    void Edit(ListEdit edit) {
        switch (edit) {
            case ListEdit::Delete:
                // Sending the release alone is enough, as the grid deletes when the key comes up.
                QTest::keyRelease(Grid(), Qt::Key_Delete);
                break;
            case ListEdit::BoxDelete:
                Click("btDelete");
                break;
            case ListEdit::Move:
                QTest::keyClick(Grid(), Qt::Key_Down, Qt::ControlModifier);
                break;
            case ListEdit::Rename:
                // Enter opens the name editor on the current row. TypeName needs it open and
                // confirms the new name with an Enter of its own.
                QTest::keyClick(Grid(), Qt::Key_Return);
                TypeName("Sales");
                break;
            case ListEdit::Add:
                // The button opens a name editor as well, but on a new row at the end of the grid.
                Click("btnAddSection");
                TypeName("Fresh");
                break;
        }
    }
};

TEST_P(EditorListEditTest, ClosingAsksAndTheAnswerDecidesTheFile) {
    const auto& [c, answer] = GetParam();
    WriteIni(kSections);
    TfmMain& window = Open();
    Edit(c.edit);
    EXPECT_TRUE(window.HasUnsavedChanges());
    EXPECT_TRUE(Title(window).endsWith(u'*'));
    unsavedAnswer_ = answer;
    // Neither Save nor Discard holds the window back, so close has to succeed for both; Cancel is
    // not among the answers here.
    EXPECT_TRUE(window.close());
    EXPECT_EQ(unsavedQuestions_.size(), 1u);
    if (answer == Answer::Discard) {
        // The whole text is compared, so a list command that writes to the file before the save is
        // noticed.
        EXPECT_EQ(Ini(), kSections);
    } else {
        // This compares the names of the sections and their order, not what the sections hold.
        EXPECT_EQ(IniSections(Ini()), c.saved);
    }
}

// The expected lists follow from Orders being current: Rename changes the first name in place,
// giving Sales, Clients, while Add puts Fresh after Clients and not after the current row.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditorListEditTest,
    ::testing::Combine(
        ::testing::Values(ListEditCase{"Delete", ListEdit::Delete, {"Clients"}},
                          ListEditCase{"BoxDelete", ListEdit::BoxDelete, {"Clients"}},
                          ListEditCase{"Move", ListEdit::Move, {"Clients", "Orders"}},
                          ListEditCase{"Rename", ListEdit::Rename, {"Sales", "Clients"}},
                          ListEditCase{"Add", ListEdit::Add, {"Orders", "Clients", "Fresh"}}),
        ::testing::Values(Answer::Save, Answer::Discard)),
    [](const auto& tested) {
        return std::string(std::get<0>(tested.param).name) +
               (std::get<1>(tested.param) == Answer::Save ? "Save" : "Discard");
    });

using EditorSaveTest = EditorFixture;

// A hand-written file keeps its bytes: an edit undone saves nothing, and a real one changes only
// its own line (no character set, user or password key added, comments and LF line ends kept).
TEST_F(EditorSaveTest, SaveOfAHandWrittenFileChangesOnlyWhatWasEdited) {
    const std::string text =
        "; nightly copies\n[Fb]\n; the shop\nSourceType=InterBase\nSource Data Path=/db/a.fdb\n"
        "SourceSQL1=select name from t\nTargetType=InterBase\nTarget Data Path=/db/b.fdb\n"
        "TargetSQL1=insert into t (name) values (:name)\n\n[Other]\nSourceType=Text\n";
    WriteIni(text);
    TfmMain& window = Open();
    // Two edits that cancel out: a change is judged by comparing values, not by whether a field
    // was touched, so putting the old path back leaves nothing to save.
    Find<QLineEdit>("edPathExt")->setText("/db/c.fdb");
    Find<QLineEdit>("edPathExt")->setText("/db/b.fdb");
    EXPECT_FALSE(window.HasUnsavedChanges());
    Click("btnSave");
    EXPECT_EQ(Ini(), text);
    Find<QLineEdit>("edPathExt")->setText("/db/c.fdb");
    Click("btnSave");
    std::string expected = text;
    // The 9 is the length of "/db/b.fdb", which occurs once in the text, as the target path; the
    // rest of the expected file stays the text that was written.
    expected.replace(expected.find("/db/b.fdb"), 9, "/db/c.fdb");
    EXPECT_EQ(Ini(), expected);
}

using EditorFormTest = EditorFixture;

// The window's own question, answered by pressing one of its buttons: they read in the
// language of the window, or as the toolkit writes them without a language file.
class EditorQuestionBoxTest : public EditorFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(EditorQuestionBoxTest, OffersSaveDiscardCancelInTheWindowsLanguage) {
    const bool shipped = GetParam();
    if (shipped) {
        // The language is chosen before the window is made, so its texts are in that language from
        // the start; the fixture's destructor takes the file out again.
        SetLanguageFile(QUORVANE_SHIPPED_LANGUAGE_FILE);
    }
    QStringList expected;
    if (shipped) {
        // These stand in sorted order because the captions read from the box are sorted before the
        // comparison: the order of the buttons depends on the platform's style.
        expected = {"Не сохранять", "Отмена", "Сохранить"};
    } else {
        // A plain message box with the same three buttons supplies the expected captions, so the
        // test does not depend on how the installed Qt words them.
        const QMessageBox toolkit(QMessageBox::Question, "", "",
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        for (const QAbstractButton* button : toolkit.buttons()) {
            expected << button->text();
        }
        expected.sort();
    }
    WriteIni(kSections);
    // Open is not used here because it puts in callbacks that answer without showing a box. As a
    // local variable this window is gone before the fixture's session_ is.
    TfmMain window(session_);
    window.show();
    window.findChild<QPlainTextEdit*>("MemoSource")->setPlainText("SELECT changed");
    QStringList captions;
    // close() below does not return while the box waits for a button, so reading and pressing have
    // to be queued beforehand; the timer fires once the box's event loop is running.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* button : box->buttons()) {
            captions << button->text();
        }
        box->button(QMessageBox::Discard)->click();
    });
    EXPECT_TRUE(window.close());
    captions.sort();
    EXPECT_EQ(captions, expected);
    // Pressing Discard lets the window close without the edited text reaching the file.
    EXPECT_EQ(Ini().find("SELECT changed"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Files, EditorQuestionBoxTest, ::testing::Values(false, true),
                         [](const auto& tested) {
                             return std::string(tested.param ? "ShippedRussian" : "BuiltIn");
                         });

TEST_F(EditorFormTest, EveryFieldCountsAsAChangeAndUndoingItClearsTheMark) {
    WriteIni(kSections);
    TfmMain& window = Open();
    const QString title = Title(window);
    // Each entry changes one field when called with true and puts back the value from Orders when
    // called with false, so the values have to match kSections exactly. The check box works the
    // other way round, with setChecked(!on), because Orders loads with it ticked.
    const std::vector<std::function<void(bool)>> edits = {
        [&](bool on) { Find<QLineEdit>("edPathInt")->setText(on ? "/other" : "/data/in"); },
        [&](bool on) { Find<QLineEdit>("edPathExt")->setText(on ? "/x.fdb" : "/db/out.fdb"); },
        [&](bool on) { Find<QComboBox>("CBInternalType")->setEditText(on ? "dBase 5.0" : "Text"); },
        [&](bool on) { Find<QComboBox>("cbExtType")->setEditText(on ? "UDL" : "InterBase"); },
        [&](bool on) {
            Find<QPlainTextEdit>("MemoTarget")
                ->setPlainText(on ? "" : "INSERT INTO t (id) VALUES (:id)");
        },
        [&](bool on) { Find<QAbstractButton>("cbAutoCommit")->setChecked(!on); },
        [&](bool on) { Find<QLineEdit>("edAutoCommitRecs")->setText(on ? "7" : "50"); },
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        edits[i](true);
        // Comparing the whole title also shows that repeated changes do not pile up stars.
        EXPECT_EQ(Title(window), title + " *") << "edit " << i;
        edits[i](false);
        EXPECT_EQ(Title(window), title) << "edit " << i;
    }
    // Credentials typed into the InterBase box count too.
    emit Find<QComboBox>("cbExtType")->textActivated("InterBase");
    // The signal above is emitted by hand because setting the combo's text does not send it. It
    // opens the credentials box for the target side, which is why the password ends up in
    // PasswordTarget.
    Find<QLineEdit>("edPasswordIB")->setText("new");
    Click("btIBOk");
    EXPECT_TRUE(window.HasUnsavedChanges());
    // Saving is not leaving: Ctrl+S clears the mark without asking, as the empty list of questions
    // confirms at the end.
    QTest::keyClick(Find<QPlainTextEdit>("MemoSource"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window.HasUnsavedChanges());
    EXPECT_NE(Ini().find("PasswordTarget=new\r\n"), std::string::npos);
    EXPECT_TRUE(unsavedQuestions_.empty());
}

// ---- Save keeps the character set ----

struct CharSetCase {
    const char* name;
    const char* lines;  // the lc_ctype lines of the section in the file
    const char* saved;  // the value both sides have after the save
};

class EditorCharSetTest : public EditorFixture,
                          public ::testing::WithParamInterface<CharSetCase> {};

TEST_P(EditorCharSetTest, SaveLeavesTheCharacterSetAsTheFileHasIt) {
    // The character set lines come last in the file, so the expected text differs from this one in
    // a single letter of the target path.
    WriteIni(std::string("[Fb]\r\nSourceType=InterBase\r\nSource Data Path=/db/a.fdb\r\n"
                         "TargetType=InterBase\r\nTarget Data Path=/db/b.fdb\r\n") +
             GetParam().lines);
    Open();
    Find<QLineEdit>("edPathExt")->setText("/db/c.fdb");
    Click("btnSave");
    EXPECT_EQ(Ini(), std::string("[Fb]\r\nSourceType=InterBase\r\nSource Data Path=/db/a.fdb\r\n"
                                 "TargetType=InterBase\r\nTarget Data Path=/db/c.fdb\r\n") +
                         GetParam().lines);
    // The value is read from the session after the save, so the list that runs work from has to
    // agree with the file.
    EXPECT_EQ(session_.SectionList[0]->Source.LcCtype, GetParam().saved);
}

// Empty and Missing both load as an empty string, yet the file keeps them apart: the first keeps
// its two empty lines and the second gains none.
INSTANTIATE_TEST_SUITE_P(
    Values, EditorCharSetTest,
    ::testing::Values(
        CharSetCase{"Utf8", "lc_ctype_Source=UTF8\r\nlc_ctype_Target=UTF8\r\n", "UTF8"},
        CharSetCase{"Win1252", "lc_ctype_Source=WIN1252\r\nlc_ctype_Target=WIN1252\r\n", "WIN1252"},
        CharSetCase{"Empty", "lc_ctype_Source=\r\nlc_ctype_Target=\r\n", ""},
        CharSetCase{"Missing", "", ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- The incremental load's keys ----

TEST_F(EditorFormTest, TheIncrementalTabShowsItsKeysAndSaveWritesOnlyWhatChanged) {
    // This part has to come through the save unchanged; the two keys the test edits are added
    // after it, so the expected file can be put together from the same text.
    const std::string head =
        "[Inc]\r\nSourceType=Text\r\nSource Data Path=/data\r\nTargetType=InterBase\r\n"
        "Target Data Path=/db/b.fdb\r\nTarget_WatermarkSQL1=SELECT MAX(ID)\r\n"
        "Target_WatermarkSQL2=FROM T\r\n";
    WriteIni(head + "Target_RejectFile=rejects.csv\r\nTarget_MaxErrors=5\r\n");
    Open();
    // The numbered keys are the lines of one statement, so the memo joins them with a line feed.
    EXPECT_EQ(Find<QPlainTextEdit>("MemoWatermark")->toPlainText(), "SELECT MAX(ID)\nFROM T");
    EXPECT_EQ(Find<QLineEdit>("edRejectFile")->text(), "rejects.csv");
    EXPECT_EQ(Find<QLineEdit>("edMaxErrors")->text(), "5");
    // An emptied field takes its key out of the file: the text expected below has no
    // Target_RejectFile line at all, not one with an empty value.
    Find<QLineEdit>("edRejectFile")->clear();
    Find<QLineEdit>("edMaxErrors")->setText("12");
    EXPECT_TRUE(window_->HasUnsavedChanges());
    Click("btnSave");
    EXPECT_EQ(Ini(), head + "Target_MaxErrors=12\r\n");
    // The save brings the session up to date along with the file, with the typed text "12" turned
    // into a number.
    EXPECT_EQ(session_.SectionList[0]->MaxErrors, 12);
    EXPECT_EQ(session_.SectionList[0]->WatermarkSql,
              (std::vector<std::string>{"SELECT MAX(ID)", "FROM T"}));
}

// ---- A new section starts from an empty form ----

TEST_F(EditorFormTest, PlusClearsEveryFieldBeforeTheNameIsTyped) {
    WriteIni(kSections);
    TfmMain& window = Open();
    // This is typed without pressing the box's own button, so the text is in the field but not
    // confirmed; it has to be cleared like the loaded values.
    Find<QLineEdit>("edPasswordADO")->setText("left over");
    Click("btnAddSection");
    for (const char* field :
         {"edPathInt", "edPathExt", "edUserIB", "edPasswordIB", "edPasswordADO"}) {
        EXPECT_EQ(Text(field), "") << field;
    }
    EXPECT_EQ(Find<QComboBox>("CBInternalType")->currentText(), "");
    EXPECT_EQ(Find<QComboBox>("cbExtType")->currentText(), "");
    EXPECT_EQ(Find<QPlainTextEdit>("MemoSource")->toPlainText(), "");
    EXPECT_EQ(Find<QPlainTextEdit>("MemoTarget")->toPlainText(), "");
    EXPECT_FALSE(Find<QAbstractButton>("cbAutoCommit")->isChecked());
    // The number of records goes back to 1000, neither to an empty field nor to the 50 that Orders
    // had loaded.
    EXPECT_EQ(Text("edAutoCommitRecs"), "1000");
    // The credentials are also held apart from the visible fields, so the user and password of
    // Orders have to be cleared there too, or the new section could take them over.
    EXPECT_EQ(window.EditedCredentials(), SectionSettings{});
    // Between the click and the typed name there is no current section, so code that asks for it
    // has to expect null in this state.
    EXPECT_EQ(window.CurrentSection(), nullptr);

    TypeName("Fresh");
    // ASSERT ends the test here on failure, because the next line goes through the pointer.
    ASSERT_NE(window.CurrentSection(), nullptr);
    EXPECT_EQ(window.CurrentSection()->Name, "Fresh");
    // The form shows the new section: the kinds of the section it was made from, no paths; it
    // is not in the file before the save.
    EXPECT_EQ(Find<QComboBox>("CBInternalType")->currentText(), "Text");
    EXPECT_EQ(Find<QComboBox>("cbExtType")->currentText(), "InterBase");
    EXPECT_EQ(Text("edPathInt"), "");
    EXPECT_TRUE(window.HasUnsavedChanges());
}

TEST_F(EditorFormTest, EscapeOnTheNewNameShowsTheCurrentSectionAgain) {
    WriteIni(kSections);
    Open();
    // Clients is chosen first so that coming back to the current section can be told from falling
    // back to the first one.
    SelectRow(2);
    Click("btnAddSection");
    // The form is already empty while the name editor is open, so the path seen at the end must
    // have been filled in again by Escape.
    EXPECT_EQ(Text("edPathInt"), "");
    // The editor has no name to look for. It is found as the visible line edit inside the grid's
    // viewport, where Qt puts the editors of cells.
    for (QLineEdit* editor : Grid()->viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible()) {
            QTest::keyClick(editor, Qt::Key_Escape);
        }
    }
    Settle();
    EXPECT_EQ(GridNames(), (std::vector<std::string>{"Orders", "Clients"}));
    EXPECT_EQ(Text("edPathInt"), "/db/clients.fdb");
}

TEST_F(EditorFormTest, BoxInsertWithTypedFieldsAsksBeforeTheyAreLost) {
    WriteIni(kSections);
    Open();
    // This way of adding takes the name from edSection instead of an editor in the grid, so the
    // other fields can be filled before the section is in the list.
    Click("btInsert");
    Find<QLineEdit>("edSection")->setText("Boxed");
    Find<QLineEdit>("edPathInt")->setText("/typed");
    unsavedAnswer_ = Answer::Cancel;
    SelectRow(2);
    EXPECT_EQ(unsavedQuestions_,
              std::vector<std::string>{"The section \"Boxed\" has unsaved changes. Save them?"});
    // Cancel keeps the half-made section on screen with what was typed, so a second attempt can
    // still save it.
    EXPECT_EQ(Text("edPathInt"), "/typed");
    unsavedAnswer_ = Answer::Save;
    // Choosing row 2 again has an effect only because Cancel put the grid back: setting the
    // current cell to where it already is changes nothing.
    SelectRow(2);
    EXPECT_EQ(IniSections(Ini()), (std::vector<std::string>{"Orders", "Clients", "Boxed"}));
    EXPECT_NE(Ini().find("Source Data Path=/typed\r\n"), std::string::npos);
}

// ---- Delete asks, naming the section ----

struct DeleteCase {
    const char* name;
    bool key;  // the Delete key, else the delete button
    bool yes;
};

class EditorDeleteTest : public EditorFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(EditorDeleteTest, AsksNamingTheSection) {
    WriteIni(kSections);
    Open();
    // With the second row chosen, the name in the question shows that it follows the selection and
    // is not just the first section.
    SelectRow(2);
    answer_ = GetParam().yes;
    if (GetParam().key) {
        ReleaseKey(Qt::Key_Delete);
    } else {
        Click("btnDeleteSection");
    }
    // The text is the window's own, since no language file is loaded, and the whole list is
    // compared, so exactly one question is asked.
    EXPECT_EQ(questions_, std::vector<std::string>{"Вы точно хотите удалить Clients секцию?"});
    const std::vector<std::string> expected = GetParam().yes
                                                  ? std::vector<std::string>{"Orders"}
                                                  : std::vector<std::string>{"Orders", "Clients"};
    // The grid shows the result at once, while the file keeps both sections until a save.
    EXPECT_EQ(GridNames(), expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, EditorDeleteTest,
                         ::testing::Values(DeleteCase{"KeyYes", true, true},
                                           DeleteCase{"KeyNo", true, false},
                                           DeleteCase{"ButtonYes", false, true},
                                           DeleteCase{"ButtonNo", false, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// ---- Tooltips and shortcuts ----

TEST_F(EditorFormTest, EveryButtonHasATooltipNamingItsShortcut) {
    WriteIni(kSections);
    Open();
    // Goes through the buttons the window has instead of a list of names, so a button added later
    // without a tooltip fails here.
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
        // The scroll arrows of the SQL tabs are the tab bar's own.
        const bool own = qobject_cast<QTabBar*>(button->parentWidget()) == nullptr;
        // Tool buttons and push buttons are the ones checked; a check box is an abstract button
        // too, but is left out.
        if (own && (qobject_cast<QToolButton*>(button) != nullptr ||
                    qobject_cast<QPushButton*>(button) != nullptr)) {
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        }
    }
    // A changed shortcut has to be changed in the tooltip and in this table together. The keys are
    // looked for inside the tooltip, so its other wording is free.
    const std::pair<const char*, const char*> shortcuts[] = {{"btnStart", "F5"},
                                                             {"btnSave", "Ctrl+S"},
                                                             {"btnStop", "Esc"},
                                                             {"btnExit", "Ctrl+Q"},
                                                             {"btnAddSection", "Ins"},
                                                             {"btnDeleteSection", "Del"},
                                                             {"SpeedButton1", "Ctrl+R"},
                                                             {"btnMoveUpSection", "Ctrl+Up"},
                                                             {"btnMoveDownSection", "Ctrl+Down"}};
    for (const auto& [button, keys] : shortcuts) {
        EXPECT_TRUE(Find<QWidget>(button)->toolTip().contains(QLatin1String(keys))) << button;
    }
    EXPECT_FALSE(Find<QWidget>("btnAddSection")->toolTip().contains("Ctrl+A"));
    // Ctrl+A in the grid selects; it adds no section.
    ReleaseKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(GridNames().size(), 2u);
}

// ---- The path buttons follow the database kind ----

struct KindCase {
    const char* name;
    const char* kind;
    const char* file;  // the current path: this file in the test folder, or the folder itself
    bool folder;       // a folder chooser
    // The first filter the dialog must offer; it is not compared for a folder chooser, so those
    // rows leave it empty.
    const char* filter;
};

class EditorPathButtonTest : public EditorFixture,
                             public ::testing::WithParamInterface<KindCase> {};

TEST_P(EditorPathButtonTest, DialogForTheKindStartsAtTheCurrentPath) {
    const KindCase& c = GetParam();
    const std::filesystem::path folder = home_.Dir().Path() / "data";
    std::filesystem::create_directories(folder);
    // The empty name is handled apart because joining it to the folder would leave a separator at
    // the end of the path.
    const std::filesystem::path current = *c.file != '\0' ? folder / c.file : folder;
    if (*c.file != '\0') {
        // The file is really written, as a path alone does not tell whether it means a file or a
        // folder.
        WriteFile(current, "x");
    }
    WriteIni(kSections);
    TfmMain& window = Open();
    // Setting the text does not send textActivated, so no credentials box opens; the browse button
    // has to go by what the combo holds when it is clicked.
    Find<QComboBox>("cbExtType")->setEditText(c.kind);
    Find<QLineEdit>("edPathExt")->setText(QString::fromStdString(current.string()));
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QStringList filters;
    QString directory;
    QStringList selected;
    // The dialog is handed over set up but not run. What is needed is copied out here, inside the
    // call, and the returned path plays the user's choice.
    window.SetFileChooser([&](QFileDialog& dialog) {
        mode = dialog.fileMode();
        filters = dialog.nameFilters();
        directory = dialog.directory().absolutePath();
        selected = dialog.selectedFiles();
        return QString::fromStdString((folder / "chosen").string());
    });
    Click("BtBrowse2");
    EXPECT_EQ(mode, c.folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    // Holds for both forms of the current path: with people.csv filled in, the dialog starts in
    // "data", the folder of the file, just as when the path is the folder itself.
    EXPECT_EQ(directory.toStdString(), folder.string());
    if (c.folder) {
        // Nothing named "chosen" is on disk, so the field has to take the returned path as it is.
        EXPECT_EQ(Text("edPathExt").toStdString(), (folder / "chosen").string());
    } else {
        ASSERT_FALSE(filters.isEmpty());
        // The filter of the kind comes first, so it is the one the dialog starts with, and the one
        // that lets other files through comes last.
        EXPECT_EQ(filters.front(), c.filter);
        EXPECT_EQ(filters.back(), "All Files *.* (*)");
        EXPECT_EQ(selected.value(0).toStdString(), current.string());
    }
}

// A folder kind gets a folder chooser even when its path names a file, as in TextWithAFile and
// Dbase. With no kind at all the dBase filter comes first, and base.gdb is still the selected file
// although that filter does not match it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EditorPathButtonTest,
    ::testing::Values(KindCase{"Text", "Text", "", true, ""},
                      KindCase{"TextWithAFile", "Text", "people.csv", true, ""},
                      KindCase{"Dbase", "dBase 5.0", "CLIENTS.DBF", true, ""},
                      KindCase{"Paradox", "Paradox 7.x", "", true, ""},
                      KindCase{"Excel", "Excel 8.0", "book.xls", false, "Excel 8.0 *.xls (*.xls)"},
                      KindCase{"Access", "Access 2000", "base.accdb", false,
                               "Access *.mdb *.accdb (*.mdb *.accdb)"},
                      KindCase{"InterBase", "InterBase", "db.gdb", false,
                               "InterBase *.fdb *.gdb (*.fdb *.gdb)"},
                      KindCase{"Udl", "UDL", "link.udl", false, "Data link *.udl (*.udl)"},
                      KindCase{"NoKind", "", "base.gdb", false, "dBase 5.0 *.dbf (*.dbf)"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- The layout is kept between runs ----

TEST_F(EditorFormTest, SizePositionAndSplitterComeBack) {
    WriteIni(kSections);
    TfmMain& first = Open();
    first.setGeometry(60, 70, 930, 640);
    auto* splitter = Find<QSplitter>("Splitter1");
    splitter->setSizes({260, 600});
    Settle();
    // The sizes are read back instead of expecting 260 and 600, because a splitter fits the sizes
    // it is given to the room it has.
    const QList<int> sizes = splitter->sizes();
    const QRect geometry = first.geometry();
    EXPECT_TRUE(first.close());
    // The first window is destroyed before the second is made, so the layout can come back only by
    // way of what was stored; the fixture keeps those settings in the test's own folder.
    window_.reset();

    TfmMain& second = Open();
    EXPECT_EQ(second.geometry(), geometry);
    EXPECT_EQ(Find<QSplitter>("Splitter1")->sizes(), sizes);
}

// ---- One language per window ----

// Every caption, title, tab, header and tooltip of the window; the texts of the boxes and
// lists, which hold data, are left out.
std::vector<QString> Captions(const QWidget& window) {
    std::vector<QString> texts = {window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // Labels placed directly on the status bar are skipped; a label nested deeper in it would
        // still be taken.
        if (label->parent() != window.findChild<QWidget*>("StatusBar")) {
            texts.push_back(label->text());
        }
    }
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // These two buttons are excused for their text alone; their tooltips are taken like those
        // of the others.
        if (button->objectName() != "btnDecreaseFont" &&
            button->objectName() != "btnIncreaseFont") {
            texts.push_back(button->text());
        }
        texts.push_back(button->toolTip());
    }
    for (const QGroupBox* box : window.findChildren<QGroupBox*>()) {
        texts.push_back(box->title());
    }
    for (const QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            texts.push_back(tabs->tabText(i));
        }
    }
    for (const QTableWidget* table : window.findChildren<QTableWidget*>()) {
        // Each table in the window has to have a header item in column 0, and that is the one
        // column read.
        texts.push_back(table->horizontalHeaderItem(0)->text());
    }
    for (const QAction* action : window.findChildren<QAction*>()) {
        texts.push_back(action->text());
    }
    return texts;
}

class EditorLanguageTest : public EditorFixture {
  protected:
    // Shows each kind of label the editor sets itself: a UDL side, a path side, and the
    // InterBase and password boxes of both sides.
    std::vector<QString> CaptionsOfEveryState() {
        std::vector<QString> texts;
        // Adds the captions as they are at this moment. A text that stays on screen through
        // several states is in the list several times, which does not matter to a caller that
        // checks them one by one.
        const auto take = [&] {
            const std::vector<QString> now = Captions(*window_);
            texts.insert(texts.end(), now.begin(), now.end());
        };
        // The first section has the UDL on the source side and a path on the target side, the
        // second the reverse, so going through the two rows shows both kinds of label on both
        // sides.
        WriteIni(
            "[Udl]\r\nSourceType=UDL\r\nSourceUdl=Provider=SQLite;Data Source=a.db\r\n"
            "TargetType=Text\r\nTarget Data Path=/out\r\n"
            "[Fb]\r\nSourceType=Text\r\nTargetType=UDL\r\nTargetUdl=x.udl\r\n");
        TfmMain& window = Open();
        // Choosing UDL may run a dialog that waits for a user; this runner turns it down at once.
        window.SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
        take();
        SelectRow(2);
        take();
        emit Find<QComboBox>("CBInternalType")->textActivated("InterBase");
        take();
        // Puts the InterBase box away before the next kind opens the password box, so the two
        // states are taken separately.
        Click("btIBOk");
        emit Find<QComboBox>("cbExtType")->textActivated("Access 2000");
        take();
        Click("btOkADO");
        emit Find<QComboBox>("cbExtType")->textActivated("UDL");
        take();
        // An empty file shows the grid's header and the name field alone.
        WriteIni("");
        // The old window has to go first: Open builds the new one before it replaces the pointer,
        // and for that time two windows would share session_.
        window_.reset();
        Open();
        take();
        return texts;
    }
};

TEST_F(EditorLanguageTest, WithTheShippedFileEveryCaptionReadsInRussian) {
    SetLanguageFile(QUORVANE_SHIPPED_LANGUAGE_FILE);
    const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
    // Two Latin letters in a row count as a word, so an "n" or a "+" alone passes. "Target Path:"
    // would fail, while the same words beside a Russian one would pass.
    const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& text : CaptionsOfEveryState()) {
        // Names of kinds and keys may stand in Latin letters beside Russian words.
        EXPECT_TRUE(text.isEmpty() || text.contains(cyrillic) || !text.contains(word))
            << text.toStdString();
    }
}

// The boxes of the database kinds and credentials show each label whole, in Russian too.
TEST_F(EditorLanguageTest, WithTheShippedFileNoLabelOfTheKindBoxesIsCut) {
    SetLanguageFile(QUORVANE_SHIPPED_LANGUAGE_FILE);
    WriteIni(kSections);
    TfmMain& window = Open();
    // A fixed size gives the labels the same room in each run, without which the widths below
    // would depend on the size the window opens with.
    window.resize(714, 589);
    // The empty kind chooses nothing, so the last round measures the boxes left on screen after
    // the credentials boxes were put away.
    for (const char* kind : {"InterBase", "Access 2000", ""}) {
        if (*kind != '\0') {
            emit Find<QComboBox>("CBInternalType")->textActivated(kind);
        }
        // The widths are right only after the layout has run for the newly shown box.
        Settle();
        for (const char* box : {"GrBoxIB", "GrBoxADO", "GrBTypeDB"}) {
            if (!Find<QWidget>(box)->isVisible()) {
                continue;
            }
            for (const QLabel* label : Find<QWidget>(box)->findChildren<QLabel*>()) {
                // Compares the room inside the label with the width its text takes in the label's
                // own font; a smaller value would mean that letters are cut off.
                EXPECT_GE(label->contentsRect().width(),
                          label->fontMetrics().horizontalAdvance(label->text()))
                    << box << ": " << label->text().toStdString();
            }
        }
        // Ends the round with the button of the box on show, so the next kind starts without it;
        // when the InterBase box is hidden it is btOkADO that gets the click.
        Click(Shown("GrBoxIB") ? "btIBOk" : "btOkADO");
    }
}

// Without a language file the window shows its own texts byte for byte, step by step through
// one session: the captions of the form, the labels and box titles it sets, its status texts
// and its delete question.
TEST_F(EditorFormTest, WithoutALanguageFileTheBuiltInTextsStandAsTheyAre) {
    WriteIni(
        "[Udl]\r\nSourceType=UDL\r\nSourceUdl=Provider=SQLite;Data Source=a.db\r\n"
        "TargetType=Text\r\nTarget Data Path=/out\r\n"
        "[Fb]\r\nSourceType=Text\r\nTargetType=UDL\r\nTargetUdl=x.udl\r\n");
    Open().SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    const auto title = [&] { return window_->windowTitle(); };
    // Like the helpers below, this gives back a function and not a text: the table of steps is
    // built before the first step runs, so the label has to be read later. The name is captured by
    // value because the function outlives the call that made it.
    const auto label = [&](const char* name) { return [this, name] { return Label(name); }; };
    const auto box = [&](const char* name) {
        return [this, name] { return Find<QGroupBox>(name)->title(); };
    };
    const auto button = [&](const char* name) {
        return [this, name] { return Find<QAbstractButton>(name)->text(); };
    };
    const auto status = [&] { return window_->StatusText(); };
    // The new window does not get the dialog runner again, so the steps after a reopen must not
    // choose a type that opens a dialog.
    const auto reopen = [&] {
        window_.reset();
        Open();
    };
    // Can be read only after a step that has asked something, as back() needs a list that is not
    // empty.
    const auto question = [&] { return QString::fromStdString(questions_.back()); };
    const auto chooseType = [&](const char* combo, const char* kind) {
        return [this, combo, kind] { emit Find<QComboBox>(combo)->textActivated(kind); };
    };
    // One action and the text to read after it. A step without an action reads what the steps
    // before it left on screen.
    struct Step {
        const char* name;
        std::function<void()> act;  // may be empty
        std::function<QString()> read;
        std::string expected;
    };
    // The order is part of the test: TargetUdl reads the row that SourcePath selected, and Deleted
    // reads the status left by DeleteQuestion. Spaces and letter case count, so " Удалить " keeps
    // both its blanks, and the target label differs between a loaded section ("Target UDL:") and a
    // chosen type ("Target UDl:").
    const Step steps[] = {
        {"Title", {}, title, "Конвертор"},
        {"PathsBox", {}, box("GrBPatchDB"), "Пути к базам"},
        {"TypesBox", {}, box("GrBTypeDB"), "Типы БД "},
        {"NameBox", {}, box("GroupBox1"), "Имя секции"},
        {"AutoCommit",
         {},
         button("cbAutoCommit"),
         " Производить Commit Target через каждые n записей: "},
        {"Start", {}, button("btnStart"), "Старт"},
        {"Save", {}, button("btnSave"), "Сохранить"},
        {"Stop", {}, button("btnStop"), "Стоп"},
        {"Exit", {}, button("btnExit"), "Выход"},
        {"Rename", {}, button("btModify"), "Изменить"},
        {"Insert", {}, button("btInsert"), "Добавить"},
        {"Delete", {}, button("btDelete"), " Удалить "},
        {"IbOk", {}, button("btIBOk"), "ОК"},
        {"Header", {}, [&] { return Grid()->horizontalHeaderItem(0)->text(); }, "Sections"},
        {"SourceUdl", {}, label("lbSourcePath"), "Source UDL:"},
        {"TargetPath", {}, label("lbTargetPath"), "Target Path:"},
        {"SourcePath", [&] { SelectRow(2); }, label("lbSourcePath"), "Source Path:"},
        {"TargetUdl", {}, label("lbTargetPath"), "Target UDL:"},
        {"TargetUdlChosen", chooseType("cbExtType", "UDL"), label("lbTargetPath"), "Target UDl:"},
        {"SourceUdlChosen", chooseType("CBInternalType", "UDL"), label("lbSourcePath"),
         "Source UDL:"},
        {"InterBaseBox", chooseType("CBInternalType", "InterBase"), box("GrBoxIB"),
         "Source InterBase"},
        {"PasswordBox", {}, box("GrBoxADO"), " Source ADO "},
        {"DeleteQuestion", [&] { Click("btDelete"); }, question,
         "Вы точно хотите удалить Fb секцию?"},
        {"Deleted", {}, status, "Секция \"Fb\" была удалена"},
        {"InsertHint",
         [&] {
             reopen();
             Click("btInsert");
         },
         status, "Производим добавление новой секции и нажимаем кнопку \"Сохранить\""},
        {"NoNameToSave", [&] { Click("btnSave"); }, status,
         "Error: Нельзя сохранить секцию без имени"},
        {"RenameHint",
         [&] {
             reopen();
             Click("btModify");
         },
         status, "Производим изменение названия секции и нажимаем кнопку \"Сохранить\""},
        {"NoNameToDelete",
         [&] {
             // The file is emptied before the window is made again, so there is no section left to
             // delete and the status shows the error instead of a question.
             WriteIni("");
             reopen();
             Click("btDelete");
         },
         status, "Error: Нельзя удалять пустую секцию"},
    };
    for (const Step& step : steps) {
        if (step.act) {
            step.act();
            Settle();
        }
        // A mismatch does not stop the loop, so one run reports each text that differs, under the
        // name of its step.
        EXPECT_EQ(step.read().toStdString(), step.expected) << step.name;
    }
}

TEST_F(EditorFormTest, TheSideOfABoxIsTheOneWhoseTypeWasChosen) {
    // Both sides have the same type, so neither the labels nor the loaded values hint at which
    // side the box belongs to.
    WriteIni("[S]\r\nSourceType=Text\r\nTargetType=Text\r\n");
    // The two templates differ in their first word, and %1 takes the kind chosen: InterBase on the
    // target side has to read "Куда InterBase".
    WriteFile(home_.Dir().Path() / kLanguageFileName,
              "[fmMain.Texts]\nSourceBox=Откуда %1\nTargetBox=Куда %1\n");
    // The bare file name is enough because the fixture works inside the test's home folder, where
    // the file was just written.
    SetLanguageFile(kLanguageFileName);
    TfmMain& window = Open();
    emit Find<QComboBox>("cbExtType")->textActivated("InterBase");
    EXPECT_EQ(Find<QGroupBox>("GrBoxIB")->title(), "Куда InterBase");
    Find<QLineEdit>("edUserIB")->setText("boss");
    Click("btIBOk");
    // One box serves both sides, so it has to remember which combo opened it: the user typed here
    // belongs to the target and must not reach the source.
    EXPECT_EQ(window.EditedCredentials().Target.User, "boss");
    EXPECT_NE(window.EditedCredentials().Source.User, "boss");
}

}  // namespace
}  // namespace quorvane::test
