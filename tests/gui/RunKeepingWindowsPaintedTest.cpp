// Work that runs off the GUI thread while the windows keep handling their events.
#include "gui/work/RunKeepingWindowsPainted.h"

#include <QTimer>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

namespace morvel::test {
namespace {

TEST(RunKeepingWindowsPainted, TheGuiThreadHandlesEventsWhileTheWorkRuns) {
    std::promise<void> handled;
    // Fires only once the GUI thread handles events, and nothing before the call below does that.
    QTimer::singleShot(0, [&handled] { handled.set_value(); });
    bool seenByWork = false;
    RunKeepingWindowsPainted([&] {
        // The work blocks until the timer has fired. If the caller's thread stood still meanwhile,
        // the wait would run out after 10 seconds and the test would fail instead of hanging.
        seenByWork =
            handled.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    EXPECT_TRUE(seenByWork);
}

TEST(RunKeepingWindowsPainted, TheWorksExceptionIsThrownToTheCaller) {
    EXPECT_THROW(RunKeepingWindowsPainted([] { throw std::runtime_error("failed"); }),
                 std::runtime_error);
}

TEST(RunKeepingWindowsPainted, WorkThatEndsAtOnceIsWaitedFor) {
    int result = 0;
    // Repeated because work this short may end before the caller starts waiting, a race that a
    // single run could miss. Each call returns after its work, so the counter needs no lock.
    for (int i = 0; i < 20; ++i)
        RunKeepingWindowsPainted([&result] { ++result; });
    EXPECT_EQ(result, 20);
}

} // namespace
} // namespace morvel::test
