#include "batch/TfmExe.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTreeWidget>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

#include "batch/ImageList.h"
#include "config/IniFile.h"
#include "i18n/MessageTable.h"
#include "log/Log.h"
#include "session/Session.h"
#include "support/TempDir.h"
#include "uisupport/QtTestApp.h"

namespace quorvane {
namespace {

// The picture a state image stands for, to compare a row's icon with.
QImage StatePicture(StateImage image) {
    static const char* const kFiles[] = {":/images/state-failed.png", ":/images/state-running.png",
                                         ":/images/state-idle.png", ":/images/state-computer.png"};
    return QImage(kFiles[static_cast<int>(image)]).convertToFormat(QImage::Format_ARGB32);
}

QImage RowPicture(QTreeWidgetItem* row) {
    return row->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Fills the session's SectionList with sections of these names, read from an INI file of their
// own.
void FillSectionList(Session& session, const std::vector<std::string>& names) {
    test::TempDir temp;
    std::string text;
    for (const std::string& name : names) {
        text += "[" + name + "]\r\nSourceType=Text\r\n";
    }
    test::WriteFile(temp.Path() / "Quorvane.ini", text);
    const config::IniFile ini((temp.Path() / "Quorvane.ini").string());
    session.SectionList.clear();
    for (const std::string& name : names) {
        session.SectionList.push_back(std::make_shared<TSection>(ini, name));
    }
}

class TfmExeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }

    TfmExeTest() : window_(std::make_unique<TfmExe>(session_, nullptr)) {
        window_->SetEchoCaptions(false);
    }
    void LoadSectionList(const std::vector<std::string>& names) {
        FillSectionList(session_, names);
    }

    QTreeWidget* List() const { return window_->findChild<QTreeWidget*>("ListViewSection"); }
    QTreeWidgetItem* Row(int index) const { return List()->topLevelItem(index); }
    void Deliver() { QCoreApplication::sendPostedEvents(window_.get()); }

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

struct StateCase {
    const char* name;
    ProgressMessage message;
    long long lParam;
    const char16_t* caption;
    StateImage image;
};

class ProgressStateTest : public TfmExeTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ProgressStateTest, SetsCaptionAndStateImageOfTheSectionsRow) {
    const StateCase& c = GetParam();
    LoadSectionList({"First", "S2"});
    window_->AddRow("First: Ожидание", StateImage::Idle);
    window_->AddRow("S2: Ожидание", StateImage::Idle);
    window_->Post(c.message, 1, c.lParam);
    Deliver();
    EXPECT_EQ(Row(1)->text(0), QString::fromUtf16(c.caption));
    EXPECT_EQ(RowPicture(Row(1)), StatePicture(c.image));
    EXPECT_EQ(Row(0)->text(0), QStringLiteral("First: Ожидание"));
    // The runner, not the rows, decides the exit status.
    EXPECT_EQ(window_->ExitStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ProgressStateTest,
    ::testing::Values(StateCase{"Started", ProgressMessage::SectionStarted, 0,
                                u"S2:  Конвертация началась ...", StateImage::Running},
                      StateCase{"Stopped", ProgressMessage::SectionStopped, 0, u"S2:  Stop",
                                StateImage::Idle},
                      StateCase{"Failed", ProgressMessage::SectionFailed, 0, u"S2:  Error ...",
                                StateImage::Failed},
                      StateCase{"FailedCount", ProgressMessage::SectionFailedCount, 42,
                                u"S2:  Error !!! Обработано  42", StateImage::Failed},
                      StateCase{"DoneCount", ProgressMessage::SectionDoneCount, 1234567890123LL,
                                u"S2:  Ok!!! Обработано  1234567890123", StateImage::Idle}),
    [](const ::testing::TestParamInfo<StateCase>& param) { return std::string(param.param.name); });

TEST_F(TfmExeTest, FinalStateReplacesTheCountAndUnknownRowsAreIgnored) {
    LoadSectionList({"S1", "S2"});
    window_->AddRow("S1", StateImage::Idle);
    window_->Post(ProgressMessage::SectionStarted, 0, 0);
    window_->Post(ProgressMessage::SectionDoneCount, 0, 10);
    window_->Post(ProgressMessage::SectionFailed, 0, 0);
    window_->Post(ProgressMessage::SectionStarted, 1, 0);
    window_->Post(ProgressMessage::SectionStarted, -1, 0);
    Deliver();
    ASSERT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0)->text(0), "S1:  Error ...");
    EXPECT_EQ(RowPicture(Row(0)), StatePicture(StateImage::Failed));
}

TEST_F(TfmExeTest, RunnerThreadHandsRowsOverAndWaits) {
    window_->show();
    window_->AddRow("old", StateImage::Idle);
    std::atomic<bool> done{false};
    std::vector<int> indexes;
    std::thread runner([&] {
        window_->HideWindow();
        window_->ClearRows();
        for (const char* name : {"A", "B", "C"}) {
            indexes.push_back(window_->AddRow(std::string(name) + ": Ожидание", StateImage::Idle));
        }
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    runner.join();
    EXPECT_TRUE(window_->isHidden());
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    EXPECT_EQ(Row(2)->text(0), QStringLiteral("C: Ожидание"));
}

TEST_F(TfmExeTest, ClosingOnlyHidesTheWindow) {
    window_->show();
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isHidden());
    window_->Open1Click();
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(TfmExeTest, EchoesEveryCaptionChange) {
    LoadSectionList({"S1"});
    window_->SetEchoCaptions(true);
    testing::internal::CaptureStdout();
    window_->AddRow("S1", StateImage::Idle);
    window_->Post(ProgressMessage::SectionStarted, 0, 0);
    window_->Post(ProgressMessage::SectionDoneCount, 0, 3);
    Deliver();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\x1b[KS1\n\x1b[KS1:  Конвертация началась ...\n\x1b[KS1:  Ok!!! Обработано  3\n");
}

TEST_F(TfmExeTest, CloseStopsEverySectionAndRetiresTheMenu) {
    LoadSectionList({"A", "B"});
    EXPECT_FALSE(session_.Runs.StopRequested());
    window_->Close1Click();
    EXPECT_TRUE(session_.Runs.StopRequested());
    for (const char* name : {"Open1", "N1", "Close1"}) {
        EXPECT_FALSE(window_->findChild<QAction*>(name)->isVisible()) << name;
    }
    EXPECT_EQ(window_->findChild<QAction*>("Open1")->text(), "Closing...");
    EXPECT_EQ(window_->findChild<QAction*>("Close1")->text(), "Closing...");
}

TEST_F(TfmExeTest, ASignalStopsEverySectionAndTheFirstOneGivesTheExitStatus) {
    LoadSectionList({"A"});
    window_->AddRow("A", StateImage::Idle);
    window_->Post(ProgressMessage::SectionFailed, 0, 0);
    Deliver();
    window_->StopOnSignal(SIGTERM);
    window_->StopOnSignal(SIGINT);
    EXPECT_TRUE(session_.Runs.StopRequested());
    EXPECT_EQ(window_->findChild<QAction*>("Close1")->text(), "Closing...");
    EXPECT_EQ(window_->ExitStatus(), 128 + SIGTERM);
}

// A runner that reports from a thread of its own, as the batch runner does.
class ScriptedRunner : public BatchRunner {
  public:
    ScriptedRunner(BatchWindow& window, Session& session, std::vector<ProgressMessage> script,
                   bool noSections, int exitStatus, std::atomic<bool>& destroyed)
        : window_(window),
          session_(session),
          exitStatus_(exitStatus),
          destroyed_(destroyed),
          thread_([&window, &session, script, noSections] {
              window.HideWindow();
              window.ClearRows();
              if (!noSections) {
                  FillSectionList(session, {"S1"});
                  window.AddRow("S1", StateImage::Idle);
              }
              for (ProgressMessage message : script) {
                  window.Post(message, 0, 7);
              }
              window.Post(ProgressMessage::RunnerFinished, 0, 0);
          }) {}
    ~ScriptedRunner() override {
        thread_.join();
        session_.SectionList.clear();
        destroyed_ = true;
        window_.Post(ProgressMessage::RunnerDestroyed, 0, 0);
    }
    int ExitStatus() const override { return exitStatus_; }

  private:
    BatchWindow& window_;
    Session& session_;
    int exitStatus_;
    std::atomic<bool>& destroyed_;
    std::thread thread_;
};

struct BatchCase {
    const char* name;
    long long startParam;
    std::vector<ProgressMessage> script;
    bool noSections;
    bool parallel;
    int exitStatus;  // the runner's, which the window ends with
};

class BatchEndTest : public ::testing::TestWithParam<BatchCase> {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }
};

TEST_P(BatchEndTest, FreesTheRunnerLogsTheEndAndQuitsWithTheStatus) {
    const BatchCase& c = GetParam();
    test::TempDir home;
    qputenv("QUORVANE_HOME", home.Path().string().c_str());
    CreateGlobalLog();
    MessageTable[7] = "Batch over";
    std::atomic<bool> destroyed{false};
    bool parallel = false;
    Session session;
    TfmExe window(session, [&](BatchWindow& w, Session& s) {
        parallel = w.Parallel();
        return std::make_unique<ScriptedRunner>(w, s, c.script, c.noSections, c.exitStatus,
                                                destroyed);
    });
    window.SetEchoCaptions(false);
    window.Post(ProgressMessage::StartBatch, c.startParam, 0);
    const int status = QCoreApplication::exec();
    FreeGlobalLog();
    ResetMessageTable();
    qunsetenv("QUORVANE_HOME");

    EXPECT_EQ(status, c.exitStatus);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parallel, c.parallel);
    std::string log;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path())) {
        if (entry.is_regular_file()) {
            log += test::ReadFile(entry.path());
        }
    }
    ASSERT_GE(log.size(), 9u);
    EXPECT_EQ(log.substr(8), " Batch over\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BatchEndTest,
    ::testing::Values(BatchCase{"AllWell",
                                0,
                                {ProgressMessage::SectionStarted, ProgressMessage::SectionDoneCount,
                                 ProgressMessage::SectionStopped},
                                false,
                                false,
                                0},
                      BatchCase{
                          "SectionFailed",
                          1,
                          {ProgressMessage::SectionStarted, ProgressMessage::SectionFailedCount,
                           ProgressMessage::SectionFailed},
                          false,
                          true,
                          1},
                      BatchCase{"NoConfiguration", 1, {}, true, true, 2},
                      BatchCase{"UnnamedSectionLeftOut",
                                0,
                                {ProgressMessage::SectionStarted, ProgressMessage::SectionDoneCount,
                                 ProgressMessage::SectionStopped},
                                false,
                                false,
                                1}),
    [](const ::testing::TestParamInfo<BatchCase>& param) { return std::string(param.param.name); });

TEST_F(TfmExeTest, RunnerThatCannotStartEndsTheBatchAsFailed) {
    Session session;
    TfmExe window(session, [](BatchWindow&, Session&) -> std::unique_ptr<BatchRunner> {
        throw std::runtime_error("no thread");
    });
    window.Post(ProgressMessage::StartBatch, 0, 0);
    EXPECT_EQ(QCoreApplication::exec(), 1);
}

}  // namespace
}  // namespace quorvane
