#include "platform/core/Clock.h"
#include "tests/support/ManualClock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(ClockTest, AManualClockIsReadAsUTCAndGoesWithItsFixture)
{
    {
        testsupport::ManualClock clock(QDateTime(QDate(2023, 3, 26), QTime(0, 59, 59), Qt::UTC));
        EXPECT_EQ(platform::CurrentUTC(), QDateTime(QDate(2023, 3, 26), QTime(0, 59, 59), Qt::UTC));
        EXPECT_EQ(platform::CurrentUTC().timeSpec(), Qt::UTC);
        clock.Advance(1000);
        EXPECT_EQ(platform::CurrentUTC().time(), QTime(1, 0));
        // Local time is the same instant.
        EXPECT_EQ(platform::CurrentLocal().toMSecsSinceEpoch(), platform::CurrentUTC().toMSecsSinceEpoch());
        // A time given with an offset is the same instant in UTC.
        clock.Set(QDateTime(QDate(2023, 1, 1), QTime(2, 0), QTimeZone(7200)));
        EXPECT_EQ(platform::CurrentUTC(), QDateTime(QDate(2023, 1, 1), QTime(0, 0), Qt::UTC));
    }
    EXPECT_LT(std::llabs(platform::CurrentUTC().msecsTo(QDateTime::currentDateTimeUtc())), 5000);
}

} // namespace
