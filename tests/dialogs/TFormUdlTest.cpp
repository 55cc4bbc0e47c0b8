// The connection string dialog: the mode it opens in for a caller's text, what OK and Cancel
// hand back, and "Build..." and "Browse" answered by the test.
#include "dialogs/TFormUdl.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QRadioButton>

#include "dialogs/ConnectionBuilder.h"
#include "uisupport/QtTestApp.h"

namespace quorvane {
namespace {

// The caller's sequence: set the text, pick the mode as the editor does, press OK.
struct OpenCase {
    // Ends the name of the generated test, so it must be unique and without spaces or punctuation.
    const char* name;
    const char* text;
    // Decides which half of the dialog is enabled and which of the two edits OK hands back.
    bool fileMode;
    const char* file;    // edFile after opening
    const char* string;  // edString after opening
};

class TFormUdlOpenTest : public ::testing::TestWithParam<OpenCase> {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }
};

TEST_P(TFormUdlOpenTest, ModeEditsAndResult) {
    const OpenCase& c = GetParam();
    TFormUdl dialog;
    // The text has to be set before the mode is picked, because picking a mode fills the edits
    // from it.
    dialog.ConnectionText = QString::fromUtf8(c.text);
    // The search respects letter case, so "SALES.UDL" takes the string branch and not the file
    // branch.
    if (dialog.ConnectionText.contains(".udl")) {
        dialog.RBUDLFileClick();
    } else {
        dialog.RBUDLStringClick();
    }
    EXPECT_EQ(dialog.findChild<QRadioButton*>("RBUDLFile")->isChecked(), c.fileMode);
    auto* file = dialog.findChild<QLineEdit*>("edFile");
    auto* string = dialog.findChild<QLineEdit*>("edString");
    // Each mode enables its own edit and button and disables the other pair, so a user cannot type
    // into the edit that OK ignores.
    EXPECT_EQ(file->isEnabled(), c.fileMode);
    EXPECT_EQ(string->isEnabled(), !c.fileMode);
    EXPECT_EQ(dialog.findChild<QWidget*>("btBrowse")->isEnabled(), c.fileMode);
    EXPECT_EQ(dialog.findChild<QWidget*>("btBuild")->isEnabled(), !c.fileMode);
    EXPECT_EQ(file->text(), c.file);
    EXPECT_EQ(string->text(), c.string);
    dialog.findChild<QAbstractButton*>("btOk")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK returns the edit of the active mode, even when it is empty. For "Data Source=a.db" the
    // string edit stays empty, so the caller's text is replaced by an empty one.
    EXPECT_EQ(dialog.ConnectionText, c.fileMode ? c.file : c.string);
}

// The last two rows are the texts neither mode takes up: one is a string without "Provider", the
// other a path whose ending is in capitals. Both open in string mode with empty edits.
INSTANTIATE_TEST_SUITE_P(
    Texts, TFormUdlOpenTest,
    ::testing::Values(OpenCase{"DataLinkFile", "C:\\Links\\sales.udl", true, "C:\\Links\\sales.udl",
                               ""},
                      OpenCase{"ConnectionString", "Provider=SQLite;Data Source=a.db", false, "",
                               "Provider=SQLite;Data Source=a.db"},
                      OpenCase{"StringWithoutProvider", "Data Source=a.db", false, "", ""},
                      OpenCase{"UpperCaseUdlIsNoFile", "C:\\Links\\SALES.UDL", false, "", ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

class TFormUdlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }
};

// No text is set and no mode picked, so this is the state the constructor leaves.
TEST_F(TFormUdlTest, DesignModeIsTheConnectionString) {
    TFormUdl dialog;
    EXPECT_EQ(dialog.objectName(), "FormUdl");
    EXPECT_EQ(dialog.windowTitle(), "Connection String");
    EXPECT_TRUE(dialog.findChild<QRadioButton*>("RBUDLString")->isChecked());
    EXPECT_FALSE(dialog.findChild<QWidget*>("edFile")->isEnabled());
}

// Picking a mode reads ConnectionText again and drops what was typed. The text is not a .udl path,
// so the file edit comes up empty, and returning to string mode shows the original instead of
// "typed".
TEST_F(TFormUdlTest, SwitchingModesRefillsFromTheCallersText) {
    TFormUdl dialog;
    dialog.ConnectionText = "Provider=SQLite;Data Source=a.db";
    dialog.RBUDLStringClick();
    auto* string = dialog.findChild<QLineEdit*>("edString");
    string->setText("typed");
    // click() acts as the user's press and runs the connected slot; setting the checked state by
    // code would not emit clicked.
    dialog.findChild<QRadioButton*>("RBUDLFile")->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edFile")->text(), "");
    dialog.findChild<QRadioButton*>("RBUDLString")->click();
    EXPECT_EQ(string->text(), "Provider=SQLite;Data Source=a.db");
    dialog.findChild<QAbstractButton*>("btOk")->click();
    EXPECT_EQ(dialog.ConnectionText, "Provider=SQLite;Data Source=a.db");
}

TEST_F(TFormUdlTest, BuildStartsFromTheStringAndReplacesItOnOk) {
    TFormUdl dialog;
    dialog.ConnectionText = "Provider=SQLite;Data Source=/old.db";
    dialog.RBUDLStringClick();
    std::string seen;
    // Stands in for showing the builder: it works on the builder the dialog has prepared, and its
    // return value counts as the dialog code, so Accepted means OK was pressed.
    dialog.SetBuilderRunner([&](ConnectionBuilder& builder) {
        seen = builder.ConnectionString();
        builder.findChild<QLineEdit*>("edDataSource")->setText("/new.db");
        return int(QDialog::Accepted);
    });
    dialog.findChild<QAbstractButton*>("btBuild")->click();
    // The builder was loaded from the string edit and composed it anew, which adds the final
    // semicolon.
    EXPECT_EQ(seen, "Provider=SQLite;Data Source=/old.db;");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edString")->text(),
              "Provider=SQLite;Data Source=/new.db;");
}

// Both helpers end in acceptance here, so the edits do change, but ConnectionText is written by OK
// alone and must come through Cancel untouched.
TEST_F(TFormUdlTest, CancelReturnsNothingAfterBuildAndBrowse) {
    TFormUdl dialog;
    dialog.ConnectionText = "Provider=SQLite;Data Source=/old.db";
    dialog.RBUDLStringClick();
    dialog.SetBuilderRunner([](ConnectionBuilder&) { return int(QDialog::Accepted); });
    dialog.findChild<QAbstractButton*>("btBuild")->click();
    dialog.RBUDLFileClick();
    QStringList filters;
    // Returns a path that need not exist; only its way into the file edit is checked.
    dialog.SetFileChooser([&](QFileDialog& chooser) {
        filters = chooser.nameFilters();
        return QString("/links/x.udl");
    });
    dialog.findChild<QAbstractButton*>("btBrowse")->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edFile")->text(), "/links/x.udl");
    EXPECT_EQ(filters.size(), 2);
    dialog.findChild<QAbstractButton*>("btCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.ConnectionText, "Provider=SQLite;Data Source=/old.db");
}

// The caller's string is no .udl path, so the file edit is empty. OK must hand back that empty
// text and not fall back to the original string.
TEST_F(TFormUdlTest, OkInFileModeWithAnEmptyFileReturnsEmpty) {
    TFormUdl dialog;
    dialog.ConnectionText = "Provider=SQLite;Data Source=a.db";
    dialog.RBUDLFileClick();
    dialog.findChild<QAbstractButton*>("btOk")->click();
    EXPECT_EQ(dialog.ConnectionText, "");
}

}  // namespace
}  // namespace quorvane
