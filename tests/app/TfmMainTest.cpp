#include "editor/TfmMain.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <filesystem>

#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"
#include "session/Session.h"
#include "support/TempDir.h"
#include "uisupport/QtTestApp.h"
#include "uisupport/WorkingDirectory.h"

namespace quorvane {
namespace {

// The editor window's start-up in a home folder of its own, with messages 4 and 5 set.
class TfmMainTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }

    TfmMainTest() : cwd_(home_.Path()) {
        qputenv("QUORVANE_HOME", home_.Path().string().c_str());
        qputenv("QUORVANE_REGISTRY", (home_.Path() / "registry.reg").string().c_str());
        CreateGlobalLog();
        MessageTable[4] = "cannot load";
        MessageTable[5] = "no sections";
    }
    ~TfmMainTest() override {
        FreeGlobalLog();
        FreeLanguageFile();
        ResetMessageTable();
        qunsetenv("QUORVANE_HOME");
        qunsetenv("QUORVANE_REGISTRY");
    }

    std::filesystem::path IniPath() const { return home_.Path() / "Quorvane.ini"; }
    static bool Shown(const QWidget* widget) { return !widget->isHidden(); }

    test::TempDir home_;
    test::WorkingDirectory cwd_;
    Session session_;
};

TEST_F(TfmMainTest, MissingIniFileWritesTheTemplateAndReportsMessage4) {
    TfmMain window(session_);
    EXPECT_TRUE(std::filesystem::exists(IniPath()));
    EXPECT_EQ(window.StatusText(), "!!! Error: cannot load");
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST_F(TfmMainTest, IniFileWithoutSectionsReportsMessage5) {
    TfmMain first(session_);
    TfmMain window(session_);
    EXPECT_EQ(window.StatusText(), "!!! Error: no sections");
    EXPECT_FALSE(Shown(window.findChild<QComboBox*>("CBSection")));
    EXPECT_TRUE(Shown(window.findChild<QLineEdit*>("edSection")));
}

TEST_F(TfmMainTest, ListsTheSectionsInFileOrder) {
    test::WriteFile(IniPath(), "[Orders]\r\nSourceType=Text\r\n[Clients]\r\n");
    TfmMain window(session_);
    auto* sections = window.findChild<QComboBox*>("CBSection");
    ASSERT_EQ(sections->count(), 2);
    EXPECT_EQ(sections->itemText(1), "Clients");
    EXPECT_EQ(sections->currentText(), "Orders");
    EXPECT_EQ(window.findChild<QLineEdit*>("edSection")->text(), "Orders");
    EXPECT_TRUE(Shown(sections));
    EXPECT_EQ(window.StatusText(), "");
}

TEST_F(TfmMainTest, LanguageFileTranslatesTheEditorAndItsStatusPanels) {
    test::WriteFile(home_.Path() / kLanguageFileName,
                    "[fmMain]\nCaption=Converter\nStatusBar.SBPANELS=Ready \"0 s\" extra\n"
                    "btnStart.Caption=Go\ntsSource.Caption=Source\n");
    SetLanguageFile(kLanguageFileName);
    test::WriteFile(IniPath(), "[Orders]\r\n");
    TfmMain window(session_);
    EXPECT_EQ(window.windowTitle(), "Converter");
    const auto* bar = window.findChild<QStatusBar*>("StatusBar");
    EXPECT_EQ(bar->findChild<QLabel*>("lbStatus")->text(), "Ready");
    EXPECT_EQ(bar->findChild<QLabel*>("lbElapsed")->text(), "0 s");
    EXPECT_EQ(window.findChild<QAbstractButton*>("btnStart")->text(), "Go");
}

}  // namespace
}  // namespace quorvane
