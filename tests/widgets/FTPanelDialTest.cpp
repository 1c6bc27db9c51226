/*
 * Drives the tuning dial as an operator would, with synthetic mouse, hover and wheel events, and
 * collects the steps it reports through OnTuningStep. In wheel mode the angle of a drag becomes a
 * step scaled by the dial step; in up/down mode a timer repeats single steps while a half is held.
 * Tests that depend on time create ManualTimers before the dial and advance the clock by hand, so
 * they never wait. Painting is checked by grabbing the widget and comparing pixels with the
 * catalogue's own pictures.
 */
#include "widgets/FTPanelDial.h"

#include "tests/support/ManualTimers.h"
#include "tests/support/WidgetProbe.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"
#include "widgets/RCLabel.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace widgets;

namespace {

constexpr double kPi = std::numbers::pi;

using probe::SendMouse;
void Press(QWidget& w, QPoint p) { SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
// A move has no button of its own; the held set alone tells a drag from a hover.
void Drag(QWidget& w, QPoint p) { SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
void Hover(QWidget& w, QPoint p) { SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
void Release(QWidget& w, QPoint p) { SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
// Follows Qt's order of events: the second press arrives as a double-click event in place of an
// ordinary press, and each press has its release. The dial therefore also sees a complete single
// click first.
void DoubleClick(QWidget& w, QPoint p)
{
    Press(w, p);
    Release(w, p);
    SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(w, p);
}
void Enter(QWidget& w, QPoint p) { probe::SendEnter(w, p); }
void Leave(QWidget& w) { probe::SendLeave(w); }
void Wheel(QWidget& w, QPoint p, int delta) { probe::SendWheel(w, p, delta); }

struct Steps {
    std::vector<int32_t> values;
    // Records each reported step in order and checks that the dial names itself as sender. The
    // callback refers to both objects, so the dial must send no step once the recorder is gone.
    void Attach(TFTPanelDial& d)
    {
        d.OnTuningStep = [this, &d](TFTPanelDial* sender, int32_t v) {
            EXPECT_EQ(sender, &d);
            values.push_back(v);
        };
    }
};

// Points on the big dial (centre 74,74).
const QPoint kTop(74, 10), kRight(138, 74), kBottom(74, 138), kLeft(10, 74);

uint32_t PixelAt(const QImage& image, QPoint p) { return ToBGR(image.pixelColor(p)); }

} // namespace

// --- turning, without a screen ---

TEST(FTPanelDial, TurnStepTakesTheShortWayAndRoundsToTheDialStep)
{
    // A thousandth of a turn is worth one dial step, so a quarter turn gives 250, or 2500 with the
    // fast step.
    const double thousandth = 2 * kPi / 1000;
    struct Case {
        double angle, previous;
        int32_t dialStep;
        bool fast;
        int32_t step;
    };
    // Differences beyond half a turn wrap: from 2 pi to pi / 2 is -1.5 pi, taken as +pi / 2, hence
    // 250. The 0.2 rad across zero is 0.2 / (2 pi) x 1000 = 31.8, rounded to 32. With a dial step
    // of 10, -1.6 thousandths are worth -16 and round to -20.
    const std::vector<Case> cases{
        {kPi / 2, 0, 1, false, 250},
        {0, kPi / 2, 1, false, -250},
        {kPi / 2, 0, 1, true, 2500},
        {kPi / 2, 2 * kPi, 1, false, 250},           // straight up counts as 2 pi
        {0.1, 2 * kPi - 0.1, 1, false, 32},          // across zero the short way: 0.2 rad
        {2 * kPi - 0.1, 0.1, 1, false, -32},
        {1.4 * thousandth, 0, 10, false, 10},        // worth 14 Hz
        {0.4 * thousandth, 0, 10, false, 0},         // worth 4 Hz
        {-1.6 * thousandth + 2 * kPi, 0, 10, false, -20},
        {1.2 * thousandth, 0, 100, false, 100},      // worth 120 Hz
        {0.4 * thousandth, 0, 100, false, 0},
        {1.4 * thousandth, 0, 100, true, 1400},
    };
    // The fast factor applies before rounding: 1.4 thousandths at step 100 are 140, times ten
    // 1400, already a multiple of 100. Rounding first would give 1000.
    for (const Case& c : cases)
        EXPECT_EQ(DialTurnStep(c.angle, c.previous, c.dialStep, c.fast), c.step)
            << c.angle << " from " << c.previous << " step " << c.dialStep;
}

TEST(FTPanelDial, AnglesOfThePointer)
{
    TFTPanelDial d;
    // Angles run clockwise from the top, and the top itself is 2 pi rather than 0. DialTurnStep
    // has to cope with that jump when a drag starts or ends there.
    EXPECT_DOUBLE_EQ(d.TurningAngle(kTop), 2 * kPi);
    EXPECT_DOUBLE_EQ(d.TurningAngle(kBottom), kPi);
    // The side points go through trigonometry with inexact results, so a tiny tolerance is
    // allowed.
    EXPECT_NEAR(d.TurningAngle(kRight), kPi / 2, 1e-12);
    EXPECT_NEAR(d.TurningAngle(kLeft), 3 * kPi / 2, 1e-12);
    EXPECT_EQ(d.DrawingAngle(kTop), 360);
    EXPECT_EQ(d.DrawingAngle(kBottom), 180);
    EXPECT_EQ(d.DrawingAngle(kRight), 90);
    EXPECT_EQ(d.DrawingAngle(kLeft), 270);
    // 64 right of the centre and 64 above it, hence exactly halfway between top and right.
    EXPECT_EQ(d.DrawingAngle(QPoint(138, 10)), 45);
}

TEST(FTPanelDial, DialTypesSetSizeCentreAndLabelRow)
{
    struct Case {
        TDialType type;
        int size;
        QPoint centre;
        const char* face;
    };
    const std::vector<Case> cases{
        {TDialType::dtFT2K_VFOB, 67, {34, 34}, "FT2K_VFOB"},      {TDialType::dtFT2K_Clar, 67, {34, 34}, "FT2K_CLAR"},
        {TDialType::dtFT2K_VRF, 67, {34, 34}, "FT2K_VRF"},        {TDialType::dtFT950_VFOA, 149, {74, 74}, "FT950_VFO_A"},
        {TDialType::dtFT950_VFOB, 97, {48, 48}, "FT950_VFO_B"},   {TDialType::dtFT5K_VFOA, 148, {74, 74}, "FT5K_VFO_A"},
        {TDialType::dtFT5K_VFOB, 70, {35, 35}, "FT5K_VFO_B"},     {TDialType::dtFT5K_SUBPANEL, 64, {32, 32}, "FT5K_SUBPANEL"},
        {TDialType::dtFT2K_VFOA, 149, {74, 74}, "FT2K_VFOA"},
    };
    // A new dial already has the type of the table's last case, so that case tests the return from
    // another type and not merely the initial state.
    TFTPanelDial d;
    EXPECT_EQ(d.size(), QSize(149, 149));
    EXPECT_EQ(d.DialModeLabel()->pos(), QPoint(2, 135));
    for (const Case& c : cases) {
        d.SetDialType(c.type);
        EXPECT_EQ(d.size(), QSize(c.size, c.size)) << c.face;
        // The centre is not simply half the size: 67 gives 34 although 97 gives 48. It has to come
        // from the geometry of the type.
        EXPECT_EQ(d.CenterPoint(), c.centre) << c.face;
        // The label sits 14 pixels above the bottom edge, for example 149 - 14 = 135 on the big
        // dial.
        EXPECT_EQ(d.DialModeLabel()->y(), c.size - 14) << c.face;
        EXPECT_EQ(d.DialModeLabel()->x(), 2);
        EXPECT_STREQ(DialGeometry(c.type).Face, c.face);
        // An outside resize must not stick, because the centre and the face fit one size only.
        d.resize(200, 200);
        EXPECT_EQ(d.size(), QSize(c.size, c.size));
        // The face fills the control.
        EXPECT_EQ(TBitmapCatalogue::SizeOf(c.face), QSize(c.size, c.size));
    }
}

TEST(FTPanelDial, BitmapsHaveTheirSizesAndTheOverlaysAreTransparent)
{
    // No dial is created in this test, so the pictures are registered explicitly.
    RegisterDialBitmaps();
    struct Case {
        const char* name;
        QSize size;
        bool transparent;
    };
    const std::vector<Case> cases{
        {"FT2K_VFOA", {149, 149}, false},  {"FT2K_VFOB", {67, 67}, false},      {"FT2K_CLAR", {67, 67}, false},
        {"FT2K_VRF", {67, 67}, false},     {"FT950_VFO_A", {149, 149}, false},  {"FT950_VFO_B", {97, 97}, false},
        {"FT5K_VFO_A", {148, 148}, false}, {"FT5K_VFO_B", {70, 70}, false},     {"FT5K_SUBPANEL", {64, 64}, false},
        {"FT2K_DITCH", {46, 46}, true},    {"FT5K_DITCH", {54, 54}, true},      {"FT_DIMPLE_CIRCLE", {18, 18}, true},
        {"DIAL_UP", {64, 33}, true},       {"DIAL_DOWN", {64, 33}, true},
    };
    for (const Case& c : cases) {
        const QImage image = TBitmapCatalogue::Get(c.name).toImage();
        ASSERT_EQ(image.size(), c.size) << c.name;
        // Overlays need a clear corner to let the face show through, while a face covers its whole
        // square.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), c.transparent ? 0 : 255) << c.name;
        // Something is drawn in the middle.
        const QColor middle = image.pixelColor(c.size.width() / 2, c.size.height() / 2);
        // Alpha is checked separately because ToBGR keeps only the colour.
        EXPECT_EQ(middle.alpha(), 255) << c.name;
        EXPECT_NE(ToBGR(middle), 0u) << c.name;
    }
}

// --- wheel mode ---

TEST(FTPanelDial, QuarterTurnsByMouse)
{
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    Press(d, kTop);
    Drag(d, kRight);
    // TuningStep holds the latest step while the button is down; the release at the end sets it
    // back to 0, but Degree keeps the hand's last angle.
    EXPECT_EQ(d.TuningStep(), 250);
    Drag(d, kTop);
    d.SetFastStep(true);
    Drag(d, kRight);
    Release(d, kRight);
    EXPECT_EQ(s.values, (std::vector<int32_t>{250, -250, 2500}));
    EXPECT_EQ(d.Degree(), 90);
    EXPECT_EQ(d.TuningStep(), 0);
}

TEST(FTPanelDial, TurningAcrossTheTopTakesTheShortWay)
{
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    // The points lie 4 pixels either side of the top at a height of 64: 2 x atan(4 / 64) = 0.125
    // rad, or 19.9 thousandths, which rounds to 20.
    Press(d, QPoint(70, 10));
    Drag(d, QPoint(78, 10)); // about 0.125 rad clockwise over the top
    Drag(d, QPoint(70, 10));
    EXPECT_EQ(s.values, (std::vector<int32_t>{20, -20}));
    // A full turn in quarter steps adds up to 1000 x the dial step.
    Drag(d, kTop);
    // Moving back to the exact top reported a step too, which must not count towards the full
    // turn.
    s.values.clear();
    for (QPoint p : {kRight, kBottom, kLeft, kTop})
        Drag(d, p);
    EXPECT_EQ(s.values, (std::vector<int32_t>{250, 250, 250, 250}));
}

TEST(FTPanelDial, ANewDragStartsWhereTheMouseGripsTheDial)
{
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    Press(d, kTop);
    Drag(d, kRight);
    Release(d, kRight);
    // Grip again at the bottom: the first movement tunes only its own small
    // angle, not the quarter turn between the last release and the grip.
    Press(d, kBottom);
    EXPECT_EQ(s.values.size(), 1u);
    // The grip itself sets the starting angle, so the next movement is measured from the bottom.
    EXPECT_DOUBLE_EQ(d.LastAngle(), kPi);
    // Clockwise at the bottom is to the left. Four pixels at a radius of 64 are 0.0624 rad, or 9.9
    // thousandths, which rounds to 10.
    Drag(d, QPoint(70, 138));
    EXPECT_EQ(s.values, (std::vector<int32_t>{250, 10}));
    EXPECT_EQ(d.TuningStep(), 10);
}

TEST(FTPanelDial, SmallMovementsRoundToTheDialStepAndStillReport)
{
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    DoubleClick(d, kRight); // 10 Hz per thousandth
    ASSERT_EQ(d.DialStep(), 10);
    // Far out, one pixel is a very small angle: worth under 5 Hz.
    Press(d, QPoint(1074, 74));
    // At a radius of 1000 one pixel is 0.001 rad, or 0.16 thousandths. At 10 Hz each that is worth
    // 1.6 Hz and rounds to 0, yet the callback still runs with that 0.
    Drag(d, QPoint(1074, 75));
    EXPECT_EQ(s.values, std::vector<int32_t>{0});
    // The same pointer position again is no movement and reports nothing.
    Drag(d, QPoint(1074, 75));
    EXPECT_EQ(s.values.size(), 1u);
}

TEST(FTPanelDial, MovingWithoutTheButtonOnlyNotesThePointer)
{
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    Hover(d, kRight);
    Hover(d, kBottom);
    EXPECT_TRUE(s.values.empty());
    EXPECT_EQ(d.Degree(), 0);
}

TEST(FTPanelDial, DoubleClickCyclesTheDialStepAndShowsItForTwoSeconds)
{
    testsupport::ManualTimers timers;
    TFTPanelDial d;
    EXPECT_EQ(d.DialModeTimer().Interval(), 2000);
    TRCLabel* label = d.DialModeLabel();
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(ToBGR(label->FontColor()), clRed);
    EXPECT_TRUE(label->font().bold());

    DoubleClick(d, kRight);
    EXPECT_EQ(d.DialStep(), 10);
    EXPECT_EQ(label->text(), "10 Hz");
    EXPECT_FALSE(label->isHidden());
    // The first display has used half its two seconds when the second change comes. Unless the
    // timer starts afresh, the label would vanish 1000 ms later instead of 2000.
    timers.Advance(1000);
    DoubleClick(d, kRight);
    EXPECT_EQ(d.DialStep(), 100);
    EXPECT_EQ(label->text(), "100 Hz");
    // The second change shows for its own two seconds.
    timers.Advance(1999);
    EXPECT_FALSE(label->isHidden());
    timers.Advance(1);
    EXPECT_TRUE(label->isHidden());
    // The timer switches itself off after hiding the label, so it fires once per change.
    EXPECT_FALSE(d.DialModeTimer().Enabled());

    // The cycle is 1, 10, 100 and back to 1.
    DoubleClick(d, kRight);
    EXPECT_EQ(d.DialStep(), 1);
    EXPECT_EQ(label->text(), "1 Hz");
}

TEST(FTPanelDial, DoubleClickChangesNothingInUpDownModeOrWhileLocked)
{
    testsupport::ManualTimers timers;
    TFTPanelDial d;
    // The two conditions are tried one at a time: first up/down mode unlocked, then wheel mode
    // locked.
    d.SetDialMode(TDialMode::dmUpDown);
    DoubleClick(d, kTop);
    d.SetDialMode(TDialMode::dmWheel);
    d.SetLock(true);
    DoubleClick(d, kTop);
    EXPECT_EQ(d.DialStep(), 1);
    EXPECT_TRUE(d.DialModeLabel()->isHidden());
    EXPECT_FALSE(d.DialModeTimer().Enabled());
}

TEST(FTPanelDial, LockStopsEveryStepAndShowsTheNoCursor)
{
    testsupport::ManualTimers timers;
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    EXPECT_EQ(d.cursor().shape(), Qt::PointingHandCursor);
    d.SetLock(true);
    EXPECT_EQ(d.cursor().shape(), Qt::ForbiddenCursor);
    Press(d, kTop);
    Drag(d, kRight);
    Release(d, kRight);
    Wheel(d, kRight, 120);
    // Changing the mode must not bring the hand cursor back while the lock is on.
    d.SetDialMode(TDialMode::dmUpDown);
    EXPECT_EQ(d.cursor().shape(), Qt::ForbiddenCursor);
    Press(d, kTop);
    // Long enough for five repeats at 200 ms if the lock did not hold them back.
    timers.Advance(1000);
    Release(d, kTop);
    EXPECT_TRUE(s.values.empty());
    d.SetLock(false);
    EXPECT_EQ(d.cursor().shape(), Qt::PointingHandCursor);
}

TEST(FTPanelDial, WheelTurnsByAHundredthOfATurnPerNotch)
{
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    // A notch is 120 units and worth ten thousandths of a turn, so it gives 10 at the 1 Hz dial
    // step.
    Wheel(d, kRight, 120);
    Wheel(d, kRight, -240);
    d.SetFastStep(true);
    // Half a notch reports nothing yet. It is kept until the second half completes the notch,
    // which then gives one fast step of 100.
    Wheel(d, kRight, 60);
    Wheel(d, kRight, 60);
    EXPECT_EQ(s.values, (std::vector<int32_t>{10, -20, 100}));

    d.SetDialMode(TDialMode::dmUpDown);
    s.values.clear();
    // Two notches arrive as two separate steps of 1. The fast step is still on from above, so it
    // has no effect on the wheel in this mode.
    Wheel(d, kTop, 240);
    Wheel(d, kTop, -120);
    EXPECT_EQ(s.values, (std::vector<int32_t>{1, 1, -1}));
}

// --- up/down mode ---

TEST(FTPanelDial, HeldHalfRepeatsEvery200ms)
{
    testsupport::ManualTimers timers;
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    d.SetDialMode(TDialMode::dmUpDown);
    EXPECT_EQ(d.TuningTimer().Interval(), 200);

    Press(d, QPoint(74, 30));
    EXPECT_TRUE(d.UpperPressed());
    EXPECT_TRUE(s.values.empty()); // nothing on the press itself
    // The repeats fall at 200 and 400 ms; the last 50 ms are too short for a third.
    timers.Advance(450);
    Release(d, QPoint(74, 30));
    EXPECT_EQ(s.values, (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(d.TuningTimer().Enabled());

    s.values.clear();
    Press(d, QPoint(74, 120));
    EXPECT_TRUE(d.LowerPressed());
    // Released before the first interval is over, so a short tap tunes nothing.
    timers.Advance(150);
    Release(d, QPoint(74, 120));
    EXPECT_TRUE(s.values.empty());
    // A timer left running by the release would show up here.
    timers.Advance(1000);
    EXPECT_TRUE(s.values.empty());
}

TEST(FTPanelDial, CrossingTheMiddleWhileHeldReversesTheDirection)
{
    testsupport::ManualTimers timers;
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    d.SetDialMode(TDialMode::dmUpDown);
    // Row 73 is the last one of the upper half, as 149 / 2 is 74.
    Press(d, QPoint(74, 73));
    timers.Advance(200);
    // The direction is taken from the pointer's position when the timer fires, so the same hold
    // now counts down.
    Drag(d, QPoint(74, 74)); // Height / 2 counts as the lower half
    timers.Advance(200);
    Drag(d, QPoint(74, 20));
    timers.Advance(200);
    EXPECT_EQ(s.values, (std::vector<int32_t>{1, -1, 1}));
    // The pressed half drawn stays the one first pressed.
    EXPECT_TRUE(d.UpperPressed());
    // Gives the dial a turned position, so that the reset to 0 on release in up/down mode becomes
    // visible.
    d.SetDegree(45);
    Release(d, QPoint(74, 20));
    EXPECT_EQ(d.Degree(), 0);
}

TEST(FTPanelDial, WheelModeNeverStartsTheRepeat)
{
    testsupport::ManualTimers timers;
    TFTPanelDial d;
    Steps s;
    s.Attach(d);
    Press(d, kTop);
    EXPECT_FALSE(d.TuningTimer().Enabled());
    timers.Advance(1000);
    EXPECT_TRUE(s.values.empty());
}

// --- following the frequency ---

TEST(FTPanelDial, FrequencyTurnsTheDrawnDialOneDegree)
{
    TFTPanelDial d;
    // The dial turns one degree per change of frequency, whatever its size: only the direction
    // counts, and an equal frequency moves nothing.
    d.SetFrequency(7000100);
    EXPECT_EQ(d.Degree(), 1);
    d.SetFrequency(7000100);
    EXPECT_EQ(d.Degree(), 1);
    d.SetFrequency(7000000);
    // One degree down from 0 wraps to 359, and the step up further below wraps back to 0.
    d.SetFrequency(6999000);
    EXPECT_EQ(d.Degree(), 359);
    d.SetDegree(359);
    d.SetFrequency(7000000);
    EXPECT_EQ(d.Degree(), 0);
    // While the operator holds the dial, it follows the hand instead.
    Press(d, QPoint(200, 200));
    // The new frequency is still stored during the hold; only the drawn angle is left alone.
    d.SetFrequency(7100000);
    EXPECT_EQ(d.Degree(), 0);
    EXPECT_EQ(d.Frequency(), 7100000);
}

// --- painting ---

TEST(FTPanelDial, DimpleFollowsTheDegree)
{
    TFTPanelDial d;
    const QPixmap face = TBitmapCatalogue::Get("FT2K_VFOA");
    const QImage dimple = TBitmapCatalogue::Get("FT2K_DITCH").toImage();
    d.SetDegree(90);
    // The dimple's centre lies 36 pixels from the dial's, at 74 + 36 = 110. Its picture is 46
    // wide, so 23 is taken off to reach the top left corner.
    ASSERT_EQ(d.DimplePosition(), QPoint(110 - 23, 74 - 23));
    QImage image = d.grab().toImage();
    EXPECT_EQ(PixelAt(image, QPoint(110, 74)), ToBGR(dimple.pixelColor(23, 23)));
    d.SetDegree(270);
    image = d.grab().toImage();
    // The earlier spot must show the plain face again, so the old dimple may not remain after a
    // turn.
    EXPECT_EQ(PixelAt(image, QPoint(110, 74)), ToBGR(face.toImage().pixelColor(110, 74)));
    EXPECT_EQ(PixelAt(image, QPoint(38, 74)), ToBGR(dimple.pixelColor(23, 23)));
    // If both colours were the same, the pixel checks above would pass with no dimple drawn at
    // all.
    EXPECT_NE(ToBGR(dimple.pixelColor(23, 23)), ToBGR(face.toImage().pixelColor(110, 74)));

    // The big dial of the FT DX 5000 sits further out.
    d.SetDialType(TDialType::dtFT5K_VFOA);
    d.SetDegree(180);
    // Here the radius is 40 (114 - 74), and half of the 54-pixel picture is 27.
    EXPECT_EQ(d.DimplePosition(), QPoint(74 - 27, 114 - 27));
    // The clarifier dial has none.
    d.SetDialType(TDialType::dtFT2K_Clar);
    EXPECT_FALSE(d.DimplePosition().has_value());
}

TEST(FTPanelDial, SmallDialsShowTheDimpleOnlyUnderThePointer)
{
    TFTPanelDial d;
    d.SetDialType(TDialType::dtFT950_VFOB);
    d.SetDegree(90);
    // The degree is set but the pointer is not over the dial, so there is no position at all and
    // the face stays bare.
    EXPECT_FALSE(d.DimplePosition().has_value());
    const QImage face = TBitmapCatalogue::Get("FT950_VFO_B").toImage();
    const QImage dimple = TBitmapCatalogue::Get("FT_DIMPLE_CIRCLE").toImage();
    QImage image = d.grab().toImage();
    EXPECT_EQ(PixelAt(image, QPoint(68, 48)), ToBGR(face.pixelColor(68, 48)));
    Enter(d, QPoint(60, 48));
    // The radius on this dial is 20, and half of the 18-pixel picture is 9.
    EXPECT_EQ(d.DimplePosition(), QPoint(68 - 9, 48 - 9));
    image = d.grab().toImage();
    EXPECT_EQ(PixelAt(image, QPoint(68, 48)), ToBGR(dimple.pixelColor(9, 9)));
    Leave(d);
    EXPECT_FALSE(d.DimplePosition().has_value());
    // No dimple in up/down mode.
    Enter(d, QPoint(60, 48));
    // The pointer stays over the dial, so the change of mode alone hides the dimple.
    d.SetDialMode(TDialMode::dmUpDown);
    EXPECT_FALSE(d.DimplePosition().has_value());
}

TEST(FTPanelDial, UpDownOverlayShowsPressedArrowsAndTheDottedDivider)
{
    testsupport::ManualTimers timers;
    TFTPanelDial d;
    d.SetDialMode(TDialMode::dmUpDown);
    // The big dial shows its arrows only while held, even under the pointer.
    Enter(d, QPoint(74, 30));
    EXPECT_FALSE(d.ArrowsShown());
    Press(d, QPoint(74, 30));
    ASSERT_TRUE(d.ArrowsShown());
    // The arrows are 64 x 33 and centred, so x is 74 - 32 = 42. The upper one normally starts at
    // 74 - 33 = 41; pressed, it moves one pixel towards the middle. The lower one stays at 74.
    EXPECT_EQ(d.UpArrowPosition(), QPoint(42, 74 - 33 + 1));
    EXPECT_EQ(d.DownArrowPosition(), QPoint(42, 74));

    const QImage up = TBitmapCatalogue::Get("DIAL_UP").toImage();
    const QImage down = TBitmapCatalogue::Get("DIAL_DOWN").toImage();
    const QImage image = d.grab().toImage();
    EXPECT_EQ(PixelAt(image, QPoint(42 + 32, 42 + 20)), ToBGR(up.pixelColor(32, 20)));
    EXPECT_EQ(PixelAt(image, QPoint(42 + 32, 74 + 12)), ToBGR(down.pixelColor(32, 12)));
    // Dots of three pixels: orange, then grey gaps, across the arrows' width.
    EXPECT_EQ(PixelAt(image, QPoint(42, 74)), 0x0080FFu);
    EXPECT_EQ(PixelAt(image, QPoint(44, 74)), 0x0080FFu);
    EXPECT_EQ(PixelAt(image, QPoint(45, 74)), 0x656565u);
    EXPECT_EQ(PixelAt(image, QPoint(48, 74)), 0x0080FFu);
    EXPECT_EQ(PixelAt(image, QPoint(105, 74)), 0x656565u);

    Release(d, QPoint(74, 30));
    EXPECT_FALSE(d.ArrowsShown());
    Press(d, QPoint(74, 100));
    EXPECT_EQ(d.UpArrowPosition(), QPoint(42, 41));
    // Now the lower arrow moves up by one, from 74 to 73, and the upper one is back at 41.
    EXPECT_EQ(d.DownArrowPosition(), QPoint(42, 73));
    // Leaving clears the pressed halves but the hold goes on until release.
    Leave(d);
    EXPECT_FALSE(d.LowerPressed());
    // The big dial's arrows depend on the hold and not on the pressed halves, so they remain
    // visible after the pointer has left.
    EXPECT_TRUE(d.ButtonHeld());
    EXPECT_TRUE(d.ArrowsShown());
    Release(d, QPoint(74, 100));

    // The small dials show their arrows under the pointer.
    d.SetDialType(TDialType::dtFT5K_SUBPANEL);
    Enter(d, QPoint(30, 30));
    EXPECT_TRUE(d.ArrowsShown());
    // The arrows are as wide as this 64-pixel dial, so x is 32 - 32 = 0, and the upper one starts
    // a row above the control. No half is pressed, so there is no one-pixel shift.
    EXPECT_EQ(d.UpArrowPosition(), QPoint(0, 32 - 33));
    Leave(d);
    EXPECT_FALSE(d.ArrowsShown());
}
