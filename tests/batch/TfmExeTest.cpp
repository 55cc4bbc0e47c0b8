#include "batch/TfmExe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QRegularExpression>
#include <QTreeWidget>
#include <vector>

#include "batch/ImageList.h"
#include "i18n/LanguageFile.h"
#include "i18n/MessageTable.h"
#include "session/Session.h"
#include "support/TestHome.h"
#include "uisupport/QtTestApp.h"

namespace quorvane {
namespace {

using ::testing::ElementsAre;

// The picture a state image stands for, to compare a row's icon with.
QImage StatePicture(StateImage image) {
    static const char* const kFiles[] = {":/images/state-failed.png", ":/images/state-running.png",
                                         ":/images/state-idle.png", ":/images/state-computer.png"};
    return QImage(kFiles[static_cast<int>(image)]).convertToFormat(QImage::Format_ARGB32);
}

QImage RowPicture(QTreeWidgetItem* row) {
    return row->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

class TfmExeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }

    TfmExeTest() : window_(std::make_unique<TfmExe>(session_)) {}
    ~TfmExeTest() override {
        window_.reset();
        FreeLanguageFile();
        ResetMessageTable();
    }

    QTreeWidget* List() const { return window_->findChild<QTreeWidget*>("ListViewSection"); }
    QTreeWidgetItem* Row(int index) const { return List()->topLevelItem(index); }
    QString Text(int row) const { return Row(row)->text(0); }

    Session session_;
    std::unique_ptr<TfmExe> window_;
};

TEST_F(TfmExeTest, IsBuiltAsDefined) {
    EXPECT_EQ(window_->objectName(), "fmExe");
    EXPECT_EQ(window_->size(), QSize(461, 304));
    EXPECT_EQ(List()->columnCount(), 1);
    auto* images = window_->findChild<ImageList*>("ImageList1");
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->Count(), 4);
    for (const char* name : {"Open1", "N1", "Close1"}) {
        EXPECT_NE(window_->findChild<QAction*>(name), nullptr) << name;
    }
    EXPECT_TRUE(window_->findChild<QAction*>("N1")->isSeparator());
}

// What a row shows after one event, with each language file: the fixed texts, byte for byte.
struct StateCase {
    const char* name;
    void (*event)(BatchView& view);
    const char* caption;
    StateImage image;
};

const StateCase kStates[] = {
    {"Started", [](BatchView& v) { v.SectionStarted(1); }, "S2:  Конвертация началась ...",
     StateImage::Running},
    {"Stopped", [](BatchView& v) { v.StateChanged(1, RunState::TransferEnded); }, "S2:  Stop",
     StateImage::Idle},
    {"StepFailed", [](BatchView& v) { v.StateChanged(1, RunState::StepFailed); }, "S2:  Error ...",
     StateImage::Failed},
    {"TransferFailed", [](BatchView& v) { v.StateChanged(1, RunState::TransferFailed); },
     "S2:  Error ...", StateImage::Failed},
    {"FailedCount", [](BatchView& v) { v.RowCount(1, 42, true); }, "S2:  Error !!! Обработано  42",
     StateImage::Failed},
    {"DoneCount", [](BatchView& v) { v.RowCount(1, 1234567890123LL, false); },
     "S2:  Ok!!! Обработано  1234567890123", StateImage::Idle},
};

struct LanguageCase {
    const char* name;
    const char* file;  // empty: none
};

const LanguageCase kLanguages[] = {
    {"NoFile", ""},
    {"Russian", QUORVANE_SOURCE_DIR "/src/i18n/Quorvane_Rus.lng"},
    {"English", QUORVANE_SOURCE_DIR "/src/i18n/Quorvane_Eng.lng"},
};

class RowCaptionTest : public TfmExeTest,
                       public ::testing::WithParamInterface<std::tuple<LanguageCase, StateCase>> {};

TEST_P(RowCaptionTest, ShowsTheFixedCaptionAndStateImageWhateverTheLanguage) {
    const auto& [language, state] = GetParam();
    SetLanguageFile(language.file);
    window_ = std::make_unique<TfmExe>(session_);
    window_->RowsListed({{"First", "First: Ожидание"}, {"S2", "S2: Ожидание"}});
    state.event(*window_);
    EXPECT_EQ(Text(1).toStdString(), state.caption);
    EXPECT_EQ(RowPicture(Row(1)), StatePicture(state.image));
    EXPECT_EQ(Text(0), QStringLiteral("First: Ожидание"));
    EXPECT_EQ(RowPicture(Row(0)), StatePicture(StateImage::Idle));
}

INSTANTIATE_TEST_SUITE_P(Events, RowCaptionTest,
                         ::testing::Combine(::testing::ValuesIn(kLanguages),
                                            ::testing::ValuesIn(kStates)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    std::get<1>(param.param).name;
                         });

TEST_F(TfmExeTest, FinalStateReplacesTheCountAndUnknownRowsAreIgnored) {
    window_->RowsListed({{"S1", "S1"}});
    window_->SectionStarted(0);
    window_->RowCount(0, 10, false);
    window_->StateChanged(0, RunState::TransferFailed);
    window_->SectionStarted(1);
    window_->SectionStarted(-1);
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(Text(0), "S1:  Error ...");
    EXPECT_EQ(RowPicture(Row(0)), StatePicture(StateImage::Failed));
}

TEST_F(TfmExeTest, ClosingOnlyHidesTheWindowAndIsLogged) {
    test::TestHome home;
    window_->show();
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isHidden());
    window_->Open1Click();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_THAT(home.LogTexts(),
                ElementsAre("The progress window was closed: it is hidden and the batch runs on"));
}

TEST_F(TfmExeTest, CloseStopsEverySectionRetiresTheMenuAndIsLogged) {
    test::TestHome home;
    EXPECT_FALSE(session_.Runs.StopRequested());
    window_->Close1Click();
    EXPECT_THAT(home.LogTexts(),
                ElementsAre("Close: every section is asked to stop at its next record"));
    EXPECT_TRUE(session_.Runs.StopRequested());
    for (const char* name : {"Open1", "N1", "Close1"}) {
        EXPECT_FALSE(window_->findChild<QAction*>(name)->isVisible()) << name;
    }
    EXPECT_EQ(window_->findChild<QAction*>("Open1")->text(), "Closing...");
    EXPECT_EQ(window_->findChild<QAction*>("Close1")->text(), "Closing...");
}

// With each shipped language file every text of the window a user reads is of that language:
// the title, the group, the column, the menu, and the menu once "Close" retired it. Only the
// rows keep their fixed captions.
struct WindowLanguageCase {
    const char* name;
    const char* file;
    const char* script;  // the letters every text is written in
    const char* foreign;
};

class WindowLanguageTest : public TfmExeTest,
                           public ::testing::WithParamInterface<WindowLanguageCase> {};

TEST_P(WindowLanguageTest, EveryTextReadsInTheLanguageOfTheFile) {
    const WindowLanguageCase& c = GetParam();
    SetLanguageFile(c.file);
    window_ = std::make_unique<TfmExe>(session_);
    std::vector<QString> texts = {window_->windowTitle(),
                                  window_->findChild<QGroupBox*>("GroupBox1")->title(),
                                  List()->headerItem()->text(0)};
    for (const char* action : {"Open1", "Close1"}) {
        texts.push_back(window_->findChild<QAction*>(action)->text());
    }
    window_->RetireMenu();
    texts.push_back(window_->findChild<QAction*>("Close1")->text());
    const QRegularExpression script(QString::fromUtf8(c.script));
    const QRegularExpression foreign(QString::fromUtf8(c.foreign));
    for (const QString& text : texts) {
        // The program's name is written in Latin letters in every language.
        const QString words = QString(text).remove(QStringLiteral("Quorvane"));
        EXPECT_TRUE(words.contains(script)) << text.toStdString();
        EXPECT_FALSE(words.contains(foreign)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, WindowLanguageTest,
                         ::testing::Values(WindowLanguageCase{"Russian", kLanguages[1].file,
                                                              "\\p{Cyrillic}", "[A-Za-z]{2,}"},
                                           WindowLanguageCase{"English", kLanguages[2].file,
                                                              "[A-Za-z]{2,}", "\\p{Cyrillic}"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quorvane
