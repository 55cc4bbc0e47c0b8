#include "i18n/TranslateForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "batch/ImageList.h"
#include "batch/TfmExe.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "session/Session.h"
#include "support/TempDir.h"
#include "uisupport/QtTestApp.h"
#include "uisupport/WorkingDirectory.h"

namespace quorvane {
namespace {

// A language file in a temporary working directory, opened as start-up opens it.
class TranslateFormTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }

    TranslateFormTest() : cwd_(temp_.Path()) {}
    ~TranslateFormTest() override {
        FreeLanguageFile();
        ResetMessageTable();
    }

    void WriteLanguageFile(const std::string& text) {
        test::WriteFile(temp_.Path() / kLanguageFileName, text);
    }
    void Open(const std::string& text) {
        WriteLanguageFile(text);
        SetLanguageFile(kLanguageFileName);
    }

    // The progress window never runs a batch in these tests.
    std::unique_ptr<TfmExe> ProgressWindow() { return std::make_unique<TfmExe>(session_); }

    test::TempDir temp_;
    test::WorkingDirectory cwd_;
    Session session_;
};

TEST_F(TranslateFormTest, WithoutLanguageFileNothingChanges) {
    SetLanguageFile(kLanguageFileName);
    auto window = ProgressWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Выполнение конвертации"));
    EXPECT_EQ(window->findChild<QGroupBox*>("GroupBox1")->title(),
              QStringLiteral("Состояние секций"));
    EXPECT_FALSE(window->property("charSet").isValid());
}

TEST_F(TranslateFormTest, TranslatesTheProgressWindow) {
    Open(
        "[fmExe]\r\n"
        "Caption=Conversion\r\n"
        "ListViewSection.LVCOLUMNS=Section Second Third\r\n"
        "ListViewSection.Hint=never shown\r\n"
        "groupbox1.caption=\"  Sections  \"\r\n"
        "OPEN1.Caption=Show\\tnow\r\n"
        "NoSuchComponent.Caption=x\r\n"
        "Close1.Caption.Extra=x\r\n"
        "Close1=no property\r\n"
        "Close1.Caption=Stop\r\n");
    auto window = ProgressWindow();
    auto* list = window->findChild<QTreeWidget*>("ListViewSection");
    EXPECT_EQ(window->windowTitle(), "Conversion");
    EXPECT_EQ(list->columnCount(), 1);
    EXPECT_EQ(list->headerItem()->text(0), "Section");
    EXPECT_EQ(list->toolTip(), "");
    EXPECT_EQ(window->findChild<QGroupBox*>("GroupBox1")->title(), "  Sections  ");
    EXPECT_EQ(window->findChild<QAction*>("Open1")->text(), "Show\tnow");
    EXPECT_EQ(window->findChild<QAction*>("Close1")->text(), "Stop");
}

TEST_F(TranslateFormTest, CaptionAloneChangesOnlyTheWindowTitle) {
    Open("[fmExe]\nCaption=Only the title\n[fmMain]\nGroupBox1.Caption=other window\n");
    auto window = ProgressWindow();
    EXPECT_EQ(window->windowTitle(), "Only the title");
    EXPECT_EQ(window->findChild<QGroupBox*>("GroupBox1")->title(),
              QStringLiteral("Состояние секций"));
}

TEST_F(TranslateFormTest, NamedSectionAndComboItemsKeepingTheIndex) {
    Open("[Other]\ncbTypes.Items=InterBase,\"Access 2000\",UDL\ncbTypes.Items=ignored\n");
    QWidget window;
    window.setObjectName("fmTest");
    auto* combo = new QComboBox(&window);
    combo->setObjectName("CBTYPES");
    combo->addItems({"a", "b", "c", "d"});
    combo->setCurrentIndex(2);
    TranslateForm(&window, "other");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), "Access 2000");
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->currentText(), "UDL");
}

TEST_F(TranslateFormTest, WindowWithoutNameIsLeftAlone) {
    Open("[]\nCaption=x\n");
    QWidget window;
    window.setWindowTitle("kept");
    TranslateForm(&window, QString());
    TranslateForm(nullptr, "fmExe");
    EXPECT_EQ(window.windowTitle(), "kept");
}

TEST_F(TranslateFormTest, LanguageFileThatAppearsLaterIsOpenedWithItsMessages) {
    SetLanguageFile(kLanguageFileName);
    WriteLanguageFile("[Messages]\n0007=Done\n[fmExe]\nCaption=Late\n");
    auto window = ProgressWindow();
    EXPECT_EQ(window->windowTitle(), "Late");
    EXPECT_EQ(MessageTable[7], "Done");
}

struct CharSetCase {
    const char* name;
    const char* common;  // the "Common" section's lines
    int charSet;
};

class CharSetTest : public TranslateFormTest, public ::testing::WithParamInterface<CharSetCase> {};

TEST_P(CharSetTest, KeepsTheLowEightBitsOnTheWindow) {
    Open(std::string("[Common]\n") + GetParam().common + "\n[fmTest]\n");
    QWidget window;
    window.setObjectName("fmTest");
    TranslateForm(&window, QString());
    EXPECT_EQ(window.property("charSet").toInt(), GetParam().charSet);
}

INSTANTIATE_TEST_SUITE_P(Values, CharSetTest,
                         ::testing::Values(CharSetCase{"Missing", "", 1},
                                           CharSetCase{"Decimal", "CharSet=204", 204},
                                           CharSetCase{"HexWithZeroX", "CharSet=0xCC", 204},
                                           CharSetCase{"HexWithUpperX", "CharSet=0XcC", 204},
                                           CharSetCase{"HexWithDollar", "CharSet=$A2", 162},
                                           CharSetCase{"NotANumber", "CharSet=Cyrillic", 1},
                                           CharSetCase{"Empty", "CharSet=", 1},
                                           CharSetCase{"LowEightBits", "CharSet=0x1CC", 204}),
                         [](const ::testing::TestParamInfo<CharSetCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace quorvane
