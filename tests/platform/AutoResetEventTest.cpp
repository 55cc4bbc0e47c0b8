#include "platform/AutoResetEvent.h"

#include <gtest/gtest.h>

#include <thread>

namespace quorvane::platform {
namespace {

TEST(AutoResetEventTest, OneSetReleasesExactlyOneWait) {
    AutoResetEvent event;
    EXPECT_FALSE(event.WaitFor(std::chrono::milliseconds(1)));
    event.Set();
    EXPECT_TRUE(event.WaitFor(std::chrono::milliseconds(1)));
    EXPECT_FALSE(event.WaitFor(std::chrono::milliseconds(1)));
}

TEST(AutoResetEventTest, WakesAWaiterOnAnotherThread) {
    AutoResetEvent event;
    std::thread setter([&] { event.Set(); });
    event.Wait();
    setter.join();
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.WaitFor(std::chrono::milliseconds(1)));
}

}  // namespace
}  // namespace quorvane::platform
