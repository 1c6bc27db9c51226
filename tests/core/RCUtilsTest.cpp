/*
 * Pins the results of the free helper functions for bands, CAT digits, mode characters, display
 * texts, angles and the program's time. Most tests walk a small table or a list of calls and
 * compare exact results, including what comes back for unusable input. The helpers are called
 * without any setup, except that one time test puts a manual clock in place of the system clock.
 */
#include "core/RCTypes.h"
#include "core/RCUtils.h"

#include <QDateTime>
#include "tests/support/ManualClock.h"

#include <QTimeZone>
#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

namespace {

TEST(FrequencyToBand, EdgesAreInclusiveAndGapsGiveAll)
{
    // Both ends of a band belong to it: 1800000 and 2000000 Hz give 160 m, while 1799999 Hz, one
    // below, gives bdAll. Zero and negative frequencies also give bdAll.
    const struct {
        int32_t hz;
        TBand band;
    } rows[] = {
        {1799999, TBand::bdAll}, {1800000, TBand::bd160}, {2000000, TBand::bd160},
        {6999999, TBand::bdAll}, {7000000, TBand::bd40},  {7300000, TBand::bd40},
        {7300001, TBand::bdAll}, {10125000, TBand::bd30}, {18068000, TBand::bd17},
        {29700000, TBand::bd10}, {54000000, TBand::bd6},  {54000001, TBand::bdAll},
        {144000000, TBand::bdAll}, {0, TBand::bdAll},     {-5, TBand::bdAll},
    };
    for (const auto& r : rows)
        EXPECT_EQ(FrequencyToBand(r.hz), r.band) << r.hz;
}

TEST(DigitsToByte, ScreensCharactersAndRange)
{
    // A value of 0 has two meanings, told apart by ok. Foreign characters, empty text and numbers
    // outside a byte, such as 256 or -5, give 0 with ok true; text of digits and signs that forms
    // no number, such as 1-2, gives 0 with ok false.
    const struct {
        const char* text;
        uint8_t value;
        bool ok;
    } rows[] = {
        {"000", 0, true}, {"001", 1, true}, {"255", 255, true}, {"256", 0, true},
        {"12a", 0, true}, {"", 0, true},    {" 12", 0, true},   {"-5", 0, true},
        {"+12", 12, true}, {"1-2", 0, false}, {"+", 0, false},
    };
    for (const auto& r : rows) {
        // Starts as the opposite of the expected flag, so the check fails if the function leaves
        // ok unwritten.
        bool ok = !r.ok;
        EXPECT_EQ(DigitsToByte(QString::fromLatin1(r.text), &ok), r.value) << r.text;
        EXPECT_EQ(ok, r.ok) << r.text;
    }
}

TEST(DigitsToInt, AcceptsSignsRejectsBlanksAndReportsFailures)
{
    // Unlike the byte version, a number out of range reports a failure: 2147483648 gives 0 with ok
    // false, where 256 as a byte gave ok true. Both ends of the 32-bit range are still accepted.
    const struct {
        const char* text;
        int32_t value;
        bool ok;
    } rows[] = {
        {"014250000", 14250000, true}, {"+0150", 150, true}, {"-0150", -150, true},
        {" 100", 0, true}, {"", 0, true}, {"12x", 0, true},
        {"1-2", 0, false}, {"-", 0, false}, {"++1", 0, false},
        {"2147483647", 2147483647, true}, {"-2147483648", INT32_MIN, true},
        {"2147483648", 0, false}, {"99999999999999999999", 0, false},
    };
    for (const auto& r : rows) {
        bool ok = !r.ok;
        EXPECT_EQ(DigitsToInt(QString::fromLatin1(r.text), &ok), r.value) << r.text;
        EXPECT_EQ(ok, r.ok) << r.text;
    }
}

TEST(ModeCharacters, RoundTripAndFallbacks)
{
    const char chars[] = "123456789ABC";
    // The enum order is tied to the CAT characters: value 0 is '1', value 8 is '9' and value 9 is
    // 'A'. Inserting a mode in the middle of the enum would break the protocol.
    for (int i = 0; i < 12; ++i) {
        const auto mode = static_cast<TMode>(i);
        EXPECT_EQ(CATCharToMode(QChar::fromLatin1(chars[i])), mode);
        EXPECT_EQ(ModeToCATChar(mode), QChar::fromLatin1(chars[i]));
    }
    // Lower case is not accepted, so 'a' falls back to CW although 'A' is a valid mode.
    for (char c : {'0', 'D', 'a', ' '})
        EXPECT_EQ(CATCharToMode(QChar::fromLatin1(c)), TMode::mdCW) << c;
    EXPECT_EQ(ModeToCATChar(static_cast<TMode>(42)), QChar(u'3'));
    EXPECT_EQ(ModeToText(TMode::mdPKT_L), "Packet");
    EXPECT_EQ(ModeToText(TMode::mdPKT_U), "Packet");
    EXPECT_EQ(ModeToText(TMode::mdCW_R), "CW reverse");
    EXPECT_EQ(ModeToText(static_cast<TMode>(-1)), "CW");
}

TEST(TextHelpers, BooleansPercentPaddingClamp)
{
    EXPECT_EQ(BoolToCATChar(true), QChar(u'1'));
    EXPECT_EQ(BoolToCATChar(false), QChar(u'0'));
    EXPECT_EQ(BoolToOnOff(true), "on");
    EXPECT_EQ(BoolToOnOff(false), "off");
    // The first character decides: "10" counts as one, "01" does not.
    EXPECT_TRUE(IsOneText("10"));
    EXPECT_FALSE(IsOneText(""));
    EXPECT_FALSE(IsOneText("01"));
    EXPECT_TRUE(IsOneChar(u'1'));
    EXPECT_FALSE(IsOneChar(u'2'));

    EXPECT_EQ(PercentText(255, 255), "100");
    // 128 of 255 is 50.2 percent, shown as 50.
    EXPECT_EQ(PercentText(255, 128), "50");
    EXPECT_EQ(PercentText(255, 0), "0");
    EXPECT_EQ(PercentText(100, -33), "-33");

    EXPECT_EQ(ZeroPad(3, 7), "007");
    // Padding sets a minimum width; longer numbers are not cut.
    EXPECT_EQ(ZeroPad(3, 1234), "1234");
    EXPECT_EQ(ZeroPad(8, 0), "00000000");

    EXPECT_EQ(ClampValue(0, 50, 9999), 50);
    EXPECT_EQ(ClampValue(10000, 50, 9999), 9999);
    EXPECT_EQ(ClampValue(500, 50, 9999), 500);
    EXPECT_EQ(ClampValue(5, 10, 0), 10); // lower bound is tested first
}

TEST(AngleHelpers, AngleToPointCompassPoints)
{
    const QPoint c(100, 100);
    // Angle 0 points up and angles grow clockwise, while y grows downwards on the screen, so up is
    // 90 and not 110.
    EXPECT_EQ(AngleToPoint(0, c, 10), QPoint(100, 90));
    EXPECT_EQ(AngleToPoint(90, c, 10), QPoint(110, 100));
    EXPECT_EQ(AngleToPoint(180, c, 10), QPoint(100, 110));
    EXPECT_EQ(AngleToPoint(270, c, 10), QPoint(90, 100));
    // The offset is 100 * 0.7071 = 70.71 on both axes: 170.71 rounds to 171 and 29.29 to 29.
    EXPECT_EQ(AngleToPoint(45, c, 100), QPoint(171, 29));
}

TEST(AngleHelpers, BearingsFromPoints)
{
    const QPoint c(50, 50);
    EXPECT_EQ(RadiansToAzimuth(PointToAngle(QPoint(60, 50), c)), 90);
    EXPECT_EQ(RadiansToAzimuth(PointToAngle(QPoint(40, 50), c)), 270);
    EXPECT_EQ(RadiansToAzimuth(PointToAngle(QPoint(60, 40), c)), 45);
    EXPECT_EQ(RadiansToAzimuth(PointToAngle(QPoint(40, 60), c)), 225);
    // Here the centre is the first argument, whereas PointToAngle gets it second.
    EXPECT_NEAR(PointToAngleReversed(c, QPoint(60, 50)), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(PointToAngleReversed(c, QPoint(40, 50)), 3 * std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(PointToAngleReversed(c, QPoint(50, 10)), std::numbers::pi, 1e-12);
    EXPECT_NEAR(PointToAngleReversed(c, QPoint(50, 90)), std::numbers::pi, 1e-12);
}

TEST(AngleHelpers, RadiansToAzimuthRoundsHalvesToEven)
{
    const double deg = std::numbers::pi / 180.0;
    // The conversion adds half a turn and wraps at 360: 0 gives 180, and 180 gives 0 rather than
    // 360.
    EXPECT_EQ(RadiansToAzimuth(0.0), 180);
    EXPECT_EQ(RadiansToAzimuth(179.0 * deg), 359);
    EXPECT_EQ(RadiansToAzimuth(180.0 * deg), 0);
    EXPECT_EQ(RadiansToAzimuth(270.0 * deg), 90);
    EXPECT_EQ(RadiansToAzimuth(0.5 * deg), 180);  // 0.5 -> 0
    EXPECT_EQ(RadiansToAzimuth(1.5 * deg), 182);  // 1.5 -> 2
    EXPECT_EQ(RadiansToAzimuth(2.5 * deg), 182);  // 2.5 -> 2
}

TEST(AngleHelpers, AngleDifferenceTakesTheShortWay)
{
    // The plain difference is 0.1 - 6.2 = -6.1, more than half a turn, so a full turn is added:
    // -6.1 + 6.283 = 0.183. The sign follows first minus second.
    EXPECT_NEAR(AngleDifference(0.1, 6.2), 0.1 - 6.2 + 2 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(AngleDifference(0.1, 6.2), 0.183, 1e-3);
    EXPECT_NEAR(AngleDifference(6.2, 0.1), -0.183, 1e-3);
    EXPECT_NEAR(AngleDifference(1.0, 0.5), 0.5, 1e-12);
    EXPECT_NEAR(AngleDifference(0.5, 1.0), -0.5, 1e-12);
    EXPECT_EQ(AngleDifference(2.0, 2.0), 0.0);
}

TEST(UTCNowTest, CountsDaysSince1899OnTheProgramsClock)
{
    // 2020-01-01 00:00 is day 43831 of that count; 18:00 is three quarters on.
    testsupport::ManualClock clock(QDateTime(QDate(2020, 1, 1), QTime(18, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(UTCNow(), 43831.75);
    // A clock given in another zone counts the same instant.
    clock.Set(QDateTime(QDate(2020, 1, 2), QTime(1, 0), QTimeZone(3600)));
    // The zone is one hour ahead of UTC, so 01:00 there is midnight UTC and the count is a whole
    // day.
    EXPECT_DOUBLE_EQ(UTCNow(), 43832.0);
}

TEST(UTCNowTest, FollowsTheSystemClockWithoutAFixture)
{
    const double now = UTCNow();
    const QDateTime back = QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC).addMSecs(qint64(now * 86400000.0));
    // The tolerance of five seconds covers the time that passes between the two clock readings.
    EXPECT_LT(std::llabs(back.msecsTo(QDateTime::currentDateTimeUtc())), 5000);
}

} // namespace
