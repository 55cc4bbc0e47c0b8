#include "batch/StopSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <csignal>
#include <vector>

#include "uisupport/QtTestApp.h"

namespace quorvane {
namespace {

class StopSignalsTest : public ::testing::TestWithParam<int> {
  protected:
    static void SetUpTestSuite() { test::EnsureQtApp(); }
};

TEST_P(StopSignalsTest, FirstSignalAsksToStopOnTheEventLoopWithItsNumber) {
    StopSignals stopSignals;
    std::vector<int> requests;
    QObject::connect(&stopSignals, &StopSignals::StopRequested,
                     [&](int signalNumber) { requests.push_back(signalNumber); });
    std::raise(GetParam());
    EXPECT_TRUE(requests.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, std::vector<int>{GetParam()});
}

TEST_P(StopSignalsTest, SecondSignalEndsTheProcessAtOnce) {
    // The Qt application already runs threads: re-run the program for the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int signalNumber = GetParam();
    EXPECT_EXIT(
        {
            StopSignals stopSignals;
            std::raise(signalNumber);
            std::raise(signalNumber);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + signalNumber), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalsTest, ::testing::Values(SIGINT, SIGTERM));

}  // namespace
}  // namespace quorvane
