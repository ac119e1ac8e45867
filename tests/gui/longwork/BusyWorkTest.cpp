// Long work off the GUI thread: the windows keep handling their events, the user's input waits,
// the cursor comes back on every path, progress reaches the GUI thread and a cancel stops it.
#include "gui/longwork/BusyWork.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <thread>

namespace morvel::test {
namespace {

using namespace std::chrono_literals;

// Runs the work and waits until its end has been handled; returns what it ended with.
struct Outcome {
    // Set by the end callback, so false after a wait means the end never came within the time
    // limit.
    bool ended = false;
    // Null when the work ended without an exception.
    std::exception_ptr failure;
};

// Uses EXPECT rather than ASSERT because a function that returns a value cannot use the ASSERT
// macros. If start refuses, the end never comes and the wait runs its full 10000 ms.
Outcome RunToEnd(BusyWork& busy, BusyWork::Work work) {
    Outcome outcome;
    EXPECT_TRUE(busy.start(std::move(work), [&outcome](std::exception_ptr failure) {
        outcome.ended = true;
        outcome.failure = failure;
    }));
    // qWaitFor keeps processing events while it polls, which lets an end posted to this thread
    // arrive.
    EXPECT_TRUE(QTest::qWaitFor([&outcome] { return outcome.ended; }, 10000));
    return outcome;
}

// overrideCursor() is null when no override is set and otherwise gives the top of an
// application-wide stack, so a cursor left behind by one helper would also show up in later tests.
bool BusyCursorShown() {
    return QApplication::overrideCursor() != nullptr &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

TEST(BusyWork, TheGuiThreadHandlesEventsWhileTheWorkRuns) {
    BusyWork busy;
    std::promise<void> handled;
    // A zero timer fires only when this thread next processes events, which first happens inside
    // RunToEnd's wait. Were the GUI thread blocked by the work, the promise would stay unset and
    // the work's wait would time out with false.
    QTimer::singleShot(0, [&handled] { handled.set_value(); });
    std::atomic<bool> seenByWork = false;
    RunToEnd(busy, [&](WorkProgress&) {
        seenByWork = handled.get_future().wait_for(10s) == std::future_status::ready;
    });
    EXPECT_TRUE(seenByWork);
}

TEST(BusyWork, TheEndRunsOnTheGuiThreadAfterTheWork) {
    BusyWork busy;
    std::thread::id workThread;
    std::thread::id endThread;
    bool ended = false;
    // Each callback records the thread it ran on. The ids are compared only after the end has run,
    // when both are written.
    ASSERT_TRUE(busy.start([&](WorkProgress&) { workThread = std::this_thread::get_id(); },
                           [&](std::exception_ptr) {
                               endThread = std::this_thread::get_id();
                               ended = true;
                           }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(endThread, std::this_thread::get_id());
    EXPECT_FALSE(busy.isRunning());
}

TEST(BusyWork, TheWorksExceptionReachesTheEnd) {
    BusyWork busy;
    const Outcome outcome =
        RunToEnd(busy, [](WorkProgress&) { throw std::runtime_error("failed"); });
    // Must be an ASSERT, because rethrowing a null exception_ptr is undefined behaviour.
    ASSERT_TRUE(outcome.failure);
    EXPECT_THROW(std::rethrow_exception(outcome.failure), std::runtime_error);
}

TEST(BusyWork, TheBusyCursorShowsWhileTheWorkRunsAndGoesOnEveryPath) {
    // One pass returns normally and one throws. Each has its own helper, and the cursor must be
    // gone after both.
    for (const bool fails : {false, true}) {
        BusyWork busy;
        std::atomic<bool> cursorSeen = false;
        RunToEnd(busy, [&](WorkProgress&) {
            cursorSeen = true;
            if (fails) {
                throw std::runtime_error("failed");
            }
        });
        EXPECT_TRUE(cursorSeen);
        EXPECT_FALSE(BusyCursorShown()) << (fails ? "after a failure" : "after a success");
    }
}

TEST(BusyWork, UserInputWaitsForTheEndButMarkedWidgetsTakeIt) {
    QWidget window;
    auto* held = new QPushButton(QStringLiteral("held"), &window);
    auto* usable = new QPushButton(QStringLiteral("usable"), &window);
    // Both buttons start at the window's origin, so this one is moved down to keep them from
    // overlapping.
    usable->move(0, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    BusyWork::markUsableDuringWork(usable);
    QSignalSpy heldClicks(held, &QPushButton::clicked);
    QSignalSpy usableClicks(usable, &QPushButton::clicked);

    BusyWork busy;
    std::promise<void> release;
    // A shared_future can be copied into the lambda, which a plain future cannot. The work stays
    // blocked until release is set, so the clicks below fall while it runs; the 10 s limit ends it
    // in any case.
    std::shared_future<void> released = release.get_future().share();
    bool ended = false;
    ASSERT_TRUE(busy.start([released](WorkProgress&) { released.wait_for(10s); },
                           [&ended](std::exception_ptr) { ended = true; }));
    // No event has been processed since start returned, so the cursor must already be set by start
    // itself.
    EXPECT_TRUE(BusyCursorShown());
    QTest::mouseClick(held, Qt::LeftButton);
    QTest::mouseClick(usable, Qt::LeftButton);
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    EXPECT_EQ(heldClicks.count(), 0);
    EXPECT_EQ(usableClicks.count(), 1);

    // The held button's count is 0 after the end and exactly 1 after this click, so the earlier
    // click was dropped and not queued for later delivery.
    QTest::mouseClick(held, Qt::LeftButton);
    EXPECT_EQ(heldClicks.count(), 1) << "input is taken again once the work has ended";
}

TEST(BusyWork, OneWorkAtATime) {
    BusyWork busy;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool ended = false;
    ASSERT_TRUE(busy.start([released](WorkProgress&) { released.wait_for(10s); },
                           [&ended](std::exception_ptr) { ended = true; }));
    bool secondRan = false;
    // The first work is still blocked on its future, so this start must be refused. The flag is
    // checked after the first work's end, which also rules out that the second was kept and run
    // afterwards.
    EXPECT_FALSE(busy.start([&](WorkProgress&) { secondRan = true; }, {}));
    release.set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    EXPECT_FALSE(secondRan);
}

TEST(BusyWork, ProgressReachesTheGuiThreadAndIdleFollowsTheEnd) {
    BusyWork busy;
    QSignalSpy progress(&busy, &BusyWork::progressed);
    QSignalSpy idle(&busy, &BusyWork::idle);
    RunToEnd(busy, [](WorkProgress& work) {
        for (int done = 1; done <= 3; ++done) {
            work.report(done, 3);
        }
    });
    // The wait allows for reports that are delivered later than the end. Three reports must give
    // three signals, with none merged.
    EXPECT_TRUE(QTest::qWaitFor([&] { return progress.count() == 3; }, 10000));
    // Stops here if a signal is missing, since at(2) below needs three entries. The last one
    // carries the arguments of report(3, 3).
    ASSERT_EQ(progress.count(), 3);
    EXPECT_EQ(progress.at(2).at(0).toInt(), 3);
    EXPECT_EQ(progress.at(2).at(1).toInt(), 3);
    EXPECT_EQ(idle.count(), 1);
}

TEST(BusyWork, ACancelStopsTheWorkQuietly) {
    BusyWork busy;
    std::atomic<int> steps = 0;
    bool ended = false;
    std::exception_ptr failure;
    ASSERT_TRUE(busy.start(
        [&steps](WorkProgress& work) {
            // The loop has no exit of its own, so the work can end only through stopIfCancelled.
            // That way out must reach the end callback with a null exception.
            for (;;) {
                work.stopIfCancelled();
                ++steps;
                std::this_thread::sleep_for(1ms);
            }
        },
        [&](std::exception_ptr ending) {
            ended = true;
            failure = ending;
        }));
    // Waits for at least one step, so the cancel meets a work that is already under way and not
    // one yet to begin.
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps > 0; }, 10000));
    busy.requestCancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    EXPECT_FALSE(failure) << "a cancelled work is no failure";
}

TEST(BusyWork, EscapeInAnyWidgetAsksTheWorkToStopAndReachesNoWidget) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    BusyWork busy;
    EXPECT_FALSE(busy.cancelRequested());
    std::atomic<bool> stopped = false;
    bool ended = false;
    ASSERT_TRUE(busy.start(
        [&stopped](WorkProgress& work) {
            // Polls the flag and returns normally, unlike stopIfCancelled, so the line after the
            // loop runs and shows that the work itself saw the request.
            while (!work.cancelRequested()) {
                std::this_thread::sleep_for(1ms);
            }
            stopped = true;
        },
        [&ended](std::exception_ptr) { ended = true; }));
    QTest::keyClick(box, Qt::Key_A);
    EXPECT_FALSE(busy.cancelRequested()) << "other keys are only held back";
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(busy.cancelRequested()) << "still known once the work has ended";
    EXPECT_TRUE(box->text().isEmpty());

    // The box ends up with "b" and not "ab", so the A typed during the work was discarded and not
    // replayed. This Escape comes after the end and must not block the key that follows.
    QTest::keyClick(box, Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_B);
    EXPECT_EQ(box->text(), QStringLiteral("b")) << "keys reach the widgets again";
}

TEST(BusyWork, TheLastStepSeesAStopAskedForBeforeTheGuiThreadGotToIt) {
    for (const bool stopAsked : {false, true}) {
        BusyWork busy;
        std::atomic<bool> lastStepTaken = false;
        bool ended = false;
        ASSERT_TRUE(busy.start(
            [&lastStepTaken](WorkProgress& work) {
                // The result is predictable only if this call waits for the GUI thread to answer.
                // The test processes no events between start and requestCancel, so the answer then
                // includes the cancel; a check made purely on the work thread could pass before
                // the request was made.
                work.stopIfCancelledSoFar();
                lastStepTaken = true;
            },
            [&ended](std::exception_ptr) { ended = true; }));
        if (stopAsked) {
            busy.requestCancel(); // as a click handled before the work's question
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
        // With stopAsked true the last step must be skipped, and with false it must be taken.
        EXPECT_EQ(lastStepTaken, !stopAsked) << (stopAsked ? "stopped" : "not stopped");
    }
}

TEST(BusyWork, DestroyingTheHelperWaitsForTheWorkAndRestoresTheCursor) {
    // Declared outside the inner scope so that it outlives the helper and can be read after the
    // destructor.
    std::atomic<bool> finished = false;
    {
        BusyWork busy;
        ASSERT_TRUE(busy.start(
            [&finished](WorkProgress& work) {
                // Nothing in the test calls requestCancel, so this loop ends only if the helper's
                // destructor asks for the stop. Finding the flag set afterwards shows that the
                // destructor also waited for the work to return.
                while (!work.cancelRequested()) {
                    std::this_thread::sleep_for(1ms);
                }
                finished = true;
            },
            {}));
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(BusyCursorShown());
}

} // namespace
} // namespace morvel::test
