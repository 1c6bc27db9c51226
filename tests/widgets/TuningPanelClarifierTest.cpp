/*
 * Drives the clarifier ruler with synthetic mouse and key events and checks the steps it reports,
 * the window of offsets it shows and the pixels it paints. A step is the difference to the last
 * offset the operator set, except that 0 stands for an absolute clear, so the tests watch both
 * single values and their sum. Reports from the radio enter through SetClarifierOffset and may
 * shift the display without producing steps. Timers run on simulated time, which lets the tests
 * cross the scroll interval and the one-second wait after a release exactly.
 */
#include "widgets/TuningPanelClarifier.h"

#include "tests/support/ManualTimers.h"
#include "widgets/Colors.h"
#include "widgets/TuningPanelRuler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <numeric>
#include <vector>

using namespace widgets;

namespace {

void SendMouse(QWidget& w, QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Only x matters to these tests, so y is fixed at 20, inside the 44 px high control.
    const QPoint p(x, 20);
    QMouseEvent event(type, QPointF(p), QPointF(w.mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}
void Press(QWidget& w, int x) { SendMouse(w, QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton); }
// As in real Qt events, a move names no button as its cause but lists the left one as held; a
// release does the opposite.
void Drag(QWidget& w, int x) { SendMouse(w, QEvent::MouseMove, x, Qt::NoButton, Qt::LeftButton); }
void Release(QWidget& w, int x) { SendMouse(w, QEvent::MouseButtonRelease, x, Qt::LeftButton, Qt::NoButton); }
void Click(QWidget& w, int x)
{
    Press(w, x);
    Release(w, x);
}
void Key(QWidget& w, int key, const QString& text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &up);
}

// Converted so that pixels can be compared with the blue-green-red constants that the widgets use.
uint32_t PixelAt(const QImage& image, int x, int y) { return ToBGR(image.pixelColor(x, y)); }

struct ClarifierFixture : ::testing::Test {
    // Declared before the control, so it is in place when the control is built and is destroyed
    // after it.
    testsupport::ManualTimers timers;
    TTuningPanelClarifier clar;
    std::vector<int32_t> changes;
    int clicks = 0;
    int requests = 0;
    void SetUp() override
    {
        clar.OnClarifierChange = [this](int32_t v) { changes.push_back(v); };
        clar.OnSliderClick = [this] { ++clicks; };
        clar.OnFrequencyRequest = [this] { ++requests; };
    }
    // As long as no clear was sent and no report came in between, the steps add up to the current
    // offset.
    int32_t Sum() const { return std::accumulate(changes.begin(), changes.end(), 0); }
};

} // namespace

TEST(ClarifierLabels, KilohertzWithThreeDecimalsAndASign)
{
    // Offsets are in hertz: -50 is -0.050 kHz. Zero carries no sign, and the kilohertz part may
    // grow to two digits.
    const std::vector<std::pair<int64_t, const char*>> cases{
        {0, "0.000"},     {1200, "+1.200"},   {-50, "-0.050"},  {500, "+0.500"},
        {-1000, "-1.000"}, {9999, "+9.999"}, {12000, "+12.000"}, {-10019, "-10.019"},
    };
    for (const auto& [offset, text] : cases)
        EXPECT_EQ(ClarifierLabelText(offset), QString::fromLatin1(text)) << offset;
}

TEST_F(ClarifierFixture, FreshRulerShowsOffsetZeroUnderItsPosition)
{
    EXPECT_EQ(clar.size(), QSize(356, 44));
    EXPECT_EQ(clar.PositionX(), 178);
    // The window starts at -148 with its low end 30 px from the left, so offset 0 lies at 30 + 148
    // = 178, the middle of 356 px.
    EXPECT_EQ(clar.XOf(0), 178);
    EXPECT_EQ(clar.Resolution(), 1);
    // The first key step is one hertz, not a jump to wherever pixel 179 was.
    Key(clar, Qt::Key_Right);
    EXPECT_EQ(changes, (std::vector<int32_t>{1}));
}

TEST_F(ClarifierFixture, ReportBeyondTheWindowMovesIt)
{
    // 250 is past the window's high end of 148, so the window moves until 250 stands 30 px from
    // the right edge, at 356 - 30 = 326.
    clar.SetClarifierOffset(250);
    EXPECT_EQ(clar.PositionX(), 326);
    EXPECT_EQ(clar.XOf(250), 326);
    EXPECT_EQ(clar.FrequencyHi(), 250);
    clar.SetClarifierOffset(-400);
    EXPECT_EQ(clar.PositionX(), 30);
    EXPECT_EQ(clar.FrequencyLo(), -400);
    // -300 lies inside the window that now starts at -400, so only the position moves: 30 + 100 =
    // 130.
    clar.SetClarifierOffset(-300);
    EXPECT_EQ(clar.PositionX(), 130);
    EXPECT_TRUE(changes.empty()); // reports never come back as steps
}

TEST_F(ClarifierFixture, DragReportsEachStepAsTheDifferenceToTheLast)
{
    Press(clar, 178);
    for (int x : {200, 190, 250, 298})
        Drag(clar, x);
    Release(clar, 298);
    // The pixels mean 22, 12, 72 and 120, and the list holds their differences. The press at 178
    // is already on the offset and sends nothing, since a 0 would mean a clear.
    EXPECT_EQ(changes, (std::vector<int32_t>{22, -10, 60, 48}));
    EXPECT_EQ(Sum(), 120);
    EXPECT_EQ(clar.ClarifierOffset(), 120);
    EXPECT_EQ(clicks, 4);
}

TEST_F(ClarifierFixture, ReportsAreTakenWhileDraggingButDoNotMoveTheBase)
{
    Press(clar, 278); // +100
    clar.SetClarifierOffset(40); // a report lagging behind the drag
    EXPECT_EQ(clar.PositionX(), 218);
    // 288 means +110. Measured from the operator's +100 that is 10; measured from the lagging
    // report it would be 70.
    Drag(clar, 288); // the operator goes on from where the operator was
    EXPECT_EQ(changes, (std::vector<int32_t>{100, 10}));
}

TEST_F(ClarifierFixture, ARunOfStepsStartsFromTheRadiosOffset)
{
    Click(clar, static_cast<int>(clar.XOf(100)));
    ASSERT_EQ(changes.back(), 100);
    // A report within the run may lag behind the operator, so the next step
    // is still measured from the operator's own +100.
    clar.SetClarifierOffset(0);
    Click(clar, static_cast<int>(clar.XOf(-50)));
    // From the operator's own +100 to -50 is -150; the reported 0 would have given -50.
    EXPECT_EQ(changes.back(), -150);
    // A second after the last release the run ends; a clear from elsewhere
    // is then where the next step starts.
    timers.Advance(1000);
    EXPECT_EQ(requests, 1);
    clar.SetClarifierOffset(0);
    Click(clar, static_cast<int>(clar.XOf(50)));
    EXPECT_EQ(changes.back(), 50);
}

TEST_F(ClarifierFixture, ZeroKeyClearsAndShowsZero)
{
    Click(clar, 278); // +100
    changes.clear();
    Key(clar, Qt::Key_0, QStringLiteral("0"));
    // The clear is sent as a plain 0, not as the difference of -100.
    EXPECT_EQ(changes, (std::vector<int32_t>{0}));
    EXPECT_EQ(clar.ClarifierOffset(), 0);
    EXPECT_EQ(clar.PositionX(), clar.XOf(0));
    EXPECT_EQ(PixelAt(clar.Bitmap(), static_cast<int>(clar.XOf(0)), 23), 0x60FF60u);
    // The clear is absolute: the next step starts from 0.
    Click(clar, static_cast<int>(clar.XOf(30)));
    EXPECT_EQ(changes.back(), 30);
}

TEST_F(ClarifierFixture, EveryKeyClicksAndNavigationStepsOnePixelOrTen)
{
    struct Case {
        int key;
        int32_t change;
    };
    const std::vector<Case> cases{
        {Qt::Key_PageUp, 10}, {Qt::Key_PageDown, -10}, {Qt::Key_Right, 1}, {Qt::Key_Up, 1},
        {Qt::Key_Left, -1},   {Qt::Key_Down, -1},      {Qt::Key_Home, -148}, {Qt::Key_End, 148},
    };
    for (const Case& c : cases) {
        // A new control for each key, so every step starts at offset 0 and pixel 178. Home and End
        // go to pixels 30 and 326, which are -148 and 148.
        TTuningPanelClarifier r;
        std::vector<int32_t> steps;
        int k = 0;
        r.OnClarifierChange = [&](int32_t v) { steps.push_back(v); };
        r.OnSliderClick = [&] { ++k; };
        Key(r, c.key);
        EXPECT_EQ(steps, (std::vector<int32_t>{c.change})) << c.key;
        EXPECT_EQ(k, 2) << c.key; // the key, then the step
        EXPECT_TRUE(r.UserIsTuningTimer().Enabled());
    }
    Key(clar, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ClarifierFixture, HoldingAtAnEdgeScrollsUntilTheWindowLimit)
{
    Press(clar, 346);
    // Pixel 346, 10 px from the right edge, means -148 + (346 - 30) = 168.
    EXPECT_EQ(changes.back(), 168);
    timers.Advance(250);
    EXPECT_EQ(changes.back(), 20);
    // One scroll step moves the window by 20, from -148 to -128, while the position stays at its
    // pixel.
    EXPECT_EQ(clar.FrequencyLo(), -128);
    Release(clar, 346);
    Press(clar, 10);
    const size_t before = changes.size();
    timers.Advance(250);
    EXPECT_EQ(changes.back(), -20);
    // Far on, the window stops at -9999 and holding sends nothing more,
    // least of all a 0 that would clear the clarifier.
    timers.Advance(250 * 600);
    EXPECT_EQ(clar.FrequencyLo(), -9999);
    const int32_t offset = clar.ClarifierOffset();
    const size_t atLimit = changes.size();
    timers.Advance(1000);
    EXPECT_EQ(changes.size(), atLimit);
    EXPECT_EQ(clar.ClarifierOffset(), offset);
    EXPECT_GT(atLimit, before);
    for (int32_t v : changes)
        EXPECT_NE(v, 0);
    EXPECT_EQ(Sum(), offset);
}

TEST_F(ClarifierFixture, FocusLossEndsTheRunAtOnce)
{
    Click(clar, 200);
    EXPECT_TRUE(clar.IsFocused());
    // The click's release has started the wait; losing the focus ends it at once and sends the
    // request without any time passing.
    clar.SetIsFocused(false);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(clar.UserIsTuningTimer().Enabled());
}

TEST_F(ClarifierFixture, MarkerAndCaptionPosition)
{
    clar.SetClarifierOffset(-100); // x 78
    const QImage& img = clar.Bitmap();
    EXPECT_EQ(PixelAt(img, 78, 26), 0x60FF60u);
    EXPECT_EQ(PixelAt(img, 75, 26), 0x004000u);
    EXPECT_EQ(PixelAt(img, 81, 26), 0x004000u);
    // The marker's former place at offset 0 is black again, so the move redrew the whole marker
    // row.
    EXPECT_EQ(PixelAt(img, 178, 26), 0u);
    EXPECT_EQ(PixelAt(img, 0, 21), ruler::kBright);
    // A labelled tick at every 100 Hz: -100 at x 78.
    EXPECT_EQ(PixelAt(img, 78, 14), ruler::kBright);
    EXPECT_EQ(PixelAt(img, 88, 18), ruler::kBright);
    // The tick for -90 is a short one: it reaches up to y 18 and leaves 17 dark, while a labelled
    // tick still covers y 14.
    EXPECT_EQ(PixelAt(img, 88, 17), 0u);
}
