/*
 * Checks timers made by platform::CreateTimer, first on a clock the test advances by hand, then on
 * the real Qt event loop. On both, enabling a timer that already runs must leave its deadline
 * alone. Handlers record each firing, so the order and times can be compared exactly.
 */
#include "platform/core/Timer.h"
#include "tests/support/ManualTimers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

TEST(ManualTimers, FireInTimeOrderAndEnableKeepsARunningTimer)
{
    testsupport::ManualTimers clock;
    std::vector<std::string> log;
    auto fast = platform::CreateTimer(50, true);
    auto slow = platform::CreateTimer(120, true);
    fast->OnTimer = [&] { log.push_back("f" + std::to_string(clock.Now())); };
    slow->OnTimer = [&] { log.push_back("s" + std::to_string(clock.Now())); };
    clock.Advance(40);
    // A restart at 40 would move the first firing from 50 to 90.
    fast->SetEnabled(true); // already running: must not restart
    clock.Advance(110);
    EXPECT_EQ(log, (std::vector<std::string>{"f50", "f100", "s120", "f150"}));

    // Left running, this one would fire again at 240 and spoil the count of four below.
    slow->SetEnabled(false);
    fast->SetInterval(100); // changing the interval restarts
    clock.Advance(99);
    EXPECT_EQ(log.size(), 4u);
    clock.Advance(1);
    EXPECT_EQ(log.back(), "f250");
}

TEST(ManualTimers, HandlerMayStopItsOwnTimer)
{
    testsupport::ManualTimers clock;
    auto t = platform::CreateTimer(10, true);
    int fired = 0;
    t->OnTimer = [&] {
        ++fired;
        t->SetEnabled(false);
    };
    clock.Advance(100);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t->Enabled());
}

TEST(QtTimer, EnablingARunningTimerDoesNotRestartIt)
{
    auto t = platform::CreateTimer(150, true);
    int fired = 0;
    t->OnTimer = [&] { ++fired; };
    // Bounds the loop, so a timer that never fires fails the test instead of hanging it.
    QElapsedTimer elapsed;
    elapsed.start();
    // Re-enable continuously: a restarting timer would never fire.
    while (fired == 0 && elapsed.elapsed() < 3000) {
        t->SetEnabled(true);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(t->Interval(), 150);
}

} // namespace
