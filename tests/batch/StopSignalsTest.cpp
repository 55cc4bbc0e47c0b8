#include "batch/StopSignals.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <future>

namespace quorvane {
namespace {

// Each case runs in a child process of its own, started afresh (the "threadsafe" style: other
// tests of the program may have left threads running), where the test's thread blocks the
// signals before StopSignals starts its thread, as main does.
class StopSignalsTest : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(StopSignalsTest, FirstSignalReachesTheHandlerOnItsThreadWithItsNumber) {
    const int signalNumber = GetParam();
    EXPECT_EXIT(
        {
            BlockStopSignals();
            std::promise<int> taken;
            const StopSignals stopSignals([&](int number) { taken.set_value(number); });
            kill(getpid(), signalNumber);
            _exit(taken.get_future().get());
        },
        ::testing::ExitedWithCode(signalNumber), "");
}

TEST_P(StopSignalsTest, SecondSignalEndsTheProcessAtOnce) {
    const int signalNumber = GetParam();
    EXPECT_EXIT(
        {
            BlockStopSignals();
            std::promise<void> first;
            const StopSignals stopSignals([&](int) { first.set_value(); });
            kill(getpid(), signalNumber);
            first.get_future().wait();
            kill(getpid(), signalNumber);
            pause();  // the second signal is blocked here too: StopSignals ends the process
            _exit(0);
        },
        ::testing::ExitedWithCode(128 + signalNumber), "");
}

TEST(StopSignalsEndTest, EndsItsThreadWhenDestroyedWithoutASignal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BlockStopSignals();
            {
                const StopSignals stopSignals([](int) { _exit(1); });
            }
            _exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalsTest, ::testing::Values(SIGINT, SIGTERM));

}  // namespace
}  // namespace quorvane
