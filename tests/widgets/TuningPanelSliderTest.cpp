/*
 * Tests the frequency ruler in three layers: the pure mapping between pixels and frequencies, the
 * control's reaction to mouse, keys, timers and radio reports, and the picture it paints. User
 * input passes through the control to its callbacks, where a recorder notes frequency changes,
 * clicks and requests. While the user is tuning, reports for the tuned VFO are dropped; a second
 * after the last release the control asks for the frequency and follows the radio again. Simulated
 * timers make these waits exact, so the tests can check the millisecond before and the one on
 * which something happens.
 */
#include "widgets/TuningPanelSlider.h"

#include "tests/support/ManualTimers.h"
#include "widgets/Colors.h"
#include "widgets/TuningPanelRuler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace widgets;

namespace {

// sendEvent delivers at once, so the control has finished reacting, callbacks included, when this
// returns.
void SendMouse(QWidget& w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(p), QPointF(w.mapToGlobal(p)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}
void Press(QWidget& w, int x) { SendMouse(w, QEvent::MouseButtonPress, QPoint(x, 20), Qt::LeftButton, Qt::LeftButton); }
void Drag(QWidget& w, int x) { SendMouse(w, QEvent::MouseMove, QPoint(x, 20), Qt::NoButton, Qt::LeftButton); }
void Release(QWidget& w, int x) { SendMouse(w, QEvent::MouseButtonRelease, QPoint(x, 20), Qt::LeftButton, Qt::NoButton); }

// Press and release are separate because tuning begins with the first and the wait for the request
// begins with the second.
void KeyDown(QWidget& w, int key, const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &event);
}
void KeyUp(QWidget& w, int key, const QString& text = QString())
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&w, &event);
}
void Key(QWidget& w, int key, const QString& text = QString())
{
    KeyDown(w, key, text);
    KeyUp(w, key, text);
}

uint32_t PixelAt(const QImage& image, int x, int y) { return ToBGR(image.pixelColor(x, y)); }

// Everything the ruler tells its owner, in order.
struct Recorder {
    std::vector<std::pair<TVFO, int32_t>> changes;
    // The order of changes and clicks relative to each other, which the separate counters cannot
    // show.
    std::vector<std::string> order;
    int requests = 0;
    int clicks = 0;
    int scans = 0;
    // The callbacks keep a pointer to this recorder, so it must stay where it is for as long as
    // the slider may report.
    void Attach(TTuningPanelSlider& s)
    {
        s.OnFrequencyChange = [this](TVFO vfo, int32_t f) {
            changes.emplace_back(vfo, f);
            order.push_back("change");
        };
        s.OnSliderClick = [this] {
            ++clicks;
            order.push_back("click");
        };
        s.OnFrequencyRequest = [this] { ++requests; };
        s.OnScanContinue = [this] { ++scans; };
    }
};

// A fresh 356-pixel ruler tuning VFO B at 10 Hz per pixel, window from 7 MHz.
struct SliderFixture : ::testing::Test {
    // First member, so the simulated timers are in place before the slider is built and outlast
    // it.
    testsupport::ManualTimers timers;
    TTuningPanelSlider slider;
    Recorder rec;
    void SetUp() override { rec.Attach(slider); }
};

} // namespace

// --- mapping, without a screen ---

TEST(RulerMapping, PixelsAndValuesAtTheMarginsAndZoomLevels)
{
    struct Case {
        int64_t lo;
        int32_t res;
        int x;
        int64_t value;
    };
    // In each row value = lo + (x - 30) * res. For x 326 at 10 Hz that is 7000000 + 296 * 10 =
    // 7002960; left of the 30 px margin the value falls below lo, so x 0 gives 6999700.
    const std::vector<Case> cases{
        {7000000, 10, 30, 7000000},   {7000000, 10, 130, 7001000}, {7000000, 10, 326, 7002960},
        {7000000, 10, 0, 6999700},    {7000000, 1, 326, 7000296},  {7000000, 1000, 326, 7296000},
        {-1000, 1, 326, -704},        {-148, 1, 178, 0},           {14000000, 500, 31, 14000500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruler::ValueAt(c.x, c.lo, c.res), c.value) << c.lo << " res " << c.res << " x " << c.x;
        // The way back is exact here because each value lies right on a pixel.
        EXPECT_EQ(ruler::XOf(c.value, c.lo, c.res), c.x);
    }
    // Between pixels the value rounds, halves to the even pixel.
    EXPECT_EQ(ruler::XOf(7000004, 7000000, 10), 30);
    EXPECT_EQ(ruler::XOf(7000006, 7000000, 10), 31);
    EXPECT_EQ(ruler::XOf(7000005, 7000000, 10), 30);
    // 7000015 lies at 31.5 and goes up to 32, while 7000005 at 30.5 goes down to 30: both halves
    // end on the even pixel.
    EXPECT_EQ(ruler::XOf(7000015, 7000000, 10), 32);
    // The high end stands 30 px from the right edge, so the window spans width - 60 pixels: 296 *
    // 10 = 2960 Hz for 356 px, 340 * 1000 Hz for 400 px.
    EXPECT_EQ(ruler::HighOf(7000000, 10, 356), 7002960);
    EXPECT_EQ(ruler::HighOf(7000000, 1000, 400), 7340000);
}

TEST(RulerMapping, ScaleStartsAtTheNearestStepATieGoingUp)
{
    EXPECT_EQ(ruler::ScaleStart(7000000, 10), 7000000);
    EXPECT_EQ(ruler::ScaleStart(7000004, 10), 7000000);
    EXPECT_EQ(ruler::ScaleStart(7000005, 10), 7000010);
    // Going up means towards larger values, not away from zero: -15 is halfway and becomes -10,
    // while -16 is nearer to -20.
    EXPECT_EQ(ruler::ScaleStart(-15, 10), -10);
    EXPECT_EQ(ruler::ScaleStart(-16, 10), -20);
}

TEST(RulerMapping, TicksEveryTenStepsAndLabelsEveryHundred)
{
    const ruler::TScale scale = ruler::ScaleTicks(7000000, 10, 356);
    std::vector<int> labels, shortTicks;
    for (const ruler::TTick& t : scale.Ticks)
        (t.Labelled ? labels : shortTicks).push_back(t.X);
    EXPECT_EQ(labels, (std::vector<int>{30, 130, 230, 330}));
    // front() below needs at least one element, so the test stops here if there is none.
    ASSERT_FALSE(shortTicks.empty());
    for (int x : shortTicks) {
        EXPECT_GT(x, 0);
        EXPECT_LT(x, 356);
        EXPECT_EQ((x - 30) % 10, 0) << x;
    }
    // Down first (20, 10), then up (40 .. 350 without the labelled ones).
    EXPECT_EQ(shortTicks.front(), 20);
    // 20 and 10 below the start are 2 ticks; 40 to 350 in tens are 32, of which 130, 230 and 330
    // are labelled.
    EXPECT_EQ(shortTicks.size(), 2u + 32u - 3u);
    EXPECT_EQ(scale.FirstLabelUp, 30);

    // At 1 kHz per pixel a label stands every 100 kHz.
    const ruler::TScale wide = ruler::ScaleTicks(7050000, 1000, 356);
    std::vector<int64_t> labelled;
    for (const ruler::TTick& t : wide.Ticks)
        if (t.Labelled)
            labelled.push_back(t.Value);
    EXPECT_EQ(labelled, (std::vector<int64_t>{7100000, 7200000, 7300000}));
    // 7100000 is 50 steps of 1000 Hz above the low end, so it stands at 30 + 50 = 80.
    EXPECT_EQ(wide.FirstLabelUp, 80);
    // A step of zero has to give an empty scale; there is no spacing to divide by.
    EXPECT_TRUE(ruler::ScaleTicks(0, 0, 356).Ticks.empty());
}

TEST(RulerMapping, FrequencyLabels)
{
    // At 10 Hz per pixel the label ends with the hundreds of hertz; at 100 Hz and more it stops at
    // the kilohertz.
    EXPECT_EQ(SliderLabelText(7000000, 10), QStringLiteral("7.000.0"));
    EXPECT_EQ(SliderLabelText(7001000, 10), QStringLiteral("7.001.0"));
    EXPECT_EQ(SliderLabelText(7010000, 100), QStringLiteral("7.010"));
    EXPECT_EQ(SliderLabelText(14100000, 1000), QStringLiteral("14.100"));
    EXPECT_EQ(SliderLabelText(50100, 1), QStringLiteral("50.1"));
    // 100 Hz holds no whole kilohertz, so nothing is left to show at this step.
    EXPECT_EQ(SliderLabelText(100, 100), QString());
}

// --- the control ---

TEST_F(SliderFixture, FreshRulerWindow)
{
    EXPECT_EQ(slider.size(), QSize(356, 44));
    EXPECT_EQ(slider.FrequencyLo(), 7000000);
    EXPECT_EQ(slider.FrequencyHi(), 7002960);
    EXPECT_EQ(slider.PositionX(), 30);
    EXPECT_EQ(slider.VFO(), TVFO::vfoB);
    EXPECT_EQ(slider.MouseDownTimer().Interval(), 250);
    EXPECT_EQ(slider.UserIsTuningTimer().Interval(), 1000);
    // Qt delivers a resize event only to a visible widget, so the ruler has to be shown before the
    // new width can reach it.
    slider.show();
    slider.resize(500, 80);
    EXPECT_EQ(slider.height(), 44);
    // The height is held at 44 but the width is taken over: 7000000 + (500 - 60) * 10 = 7004400.
    EXPECT_EQ(slider.FrequencyHi(), 7004400);
}

TEST_F(SliderFixture, ClickTunesTheSelectedVFOThenReportsTheClick)
{
    Press(slider, 130);
    EXPECT_EQ(rec.changes, (std::vector<std::pair<TVFO, int32_t>>{{TVFO::vfoB, 7001000}}));
    // The new frequency is reported before the click, so an owner handling the click already knows
    // it.
    EXPECT_EQ(rec.order, (std::vector<std::string>{"change", "click"}));
    EXPECT_EQ(slider.FrequencyB(), 7001000);
    EXPECT_TRUE(slider.UserIsTuning());
    EXPECT_TRUE(slider.Selected());
    // The same pixel again is no step.
    Drag(slider, 130);
    EXPECT_EQ(rec.changes.size(), 1u);

    slider.SetVFO(TVFO::vfoA);
    EXPECT_EQ(slider.FrequencyLo(), 7000000); // A's frequency
    // The button is still down from the first press, so the drag goes on, now for VFO A: 7000000 +
    // (50 - 30) * 10 = 7000200.
    Drag(slider, 50);
    EXPECT_EQ(rec.changes.back(), std::make_pair(TVFO::vfoA, 7000200));
}

TEST_F(SliderFixture, DraggingPastAnEdgeMovesTheWindow)
{
    Press(slider, 100);
    Drag(slider, 5);
    // The position is held at x 10, which is 20 px below the margin, and the window moves down by
    // those 20 px, or 200 Hz. The frequency is then read in the moved window: 6999800 - 200 =
    // 6999600.
    EXPECT_EQ(slider.FrequencyLo(), 6999800);
    EXPECT_EQ(slider.PositionX(), 10);
    EXPECT_EQ(slider.FrequencyB(), 6999600); // the frequency at x = 10
    EXPECT_EQ(rec.changes.back().second, 6999600);

    Drag(slider, 350);
    EXPECT_EQ(slider.FrequencyLo(), 7000000);
    // The right side mirrors this: 350 is held at 346 and the window moves 200 Hz up, which gives
    // 7000000 + 316 * 10 = 7003160.
    EXPECT_EQ(slider.PositionX(), 346);
    EXPECT_EQ(slider.FrequencyB(), 7003160);
}

TEST_F(SliderFixture, HoldingAtAnEdgeScrollsEveryQuarterSecond)
{
    Press(slider, 346);
    // The press alone does not move the window; only a drag or the timer does.
    ASSERT_EQ(slider.FrequencyB(), 7003160);
    EXPECT_TRUE(slider.MouseDownTimer().Enabled());
    timers.Advance(249);
    EXPECT_EQ(rec.changes.size(), 1u);
    timers.Advance(1);
    EXPECT_EQ(slider.FrequencyB(), 7003360);
    EXPECT_EQ(slider.FrequencyLo(), 7000200);
    timers.Advance(750);
    EXPECT_EQ(slider.FrequencyB(), 7003960);
    // One change from the press, one from the first interval and three from the 750 ms that
    // follow.
    EXPECT_EQ(rec.changes.size(), 5u);
    EXPECT_EQ(slider.PositionX(), 346);

    Release(slider, 346);
    EXPECT_FALSE(slider.MouseDownTimer().Enabled());
    const size_t before = rec.changes.size();
    // Long enough for two more scroll steps if the release had not stopped the timer.
    timers.Advance(500);
    EXPECT_EQ(rec.changes.size(), before);

    // The left edge the same way down.
    Press(slider, 10);
    // Read after the press, because the window has moved during the scrolling and the frequency at
    // x 10 with it.
    const int32_t atTen = slider.FrequencyB();
    timers.Advance(250);
    EXPECT_EQ(slider.FrequencyB(), atTen - 200);
    // Away from the edges the timer does nothing.
    Drag(slider, 200);
    const size_t inside = rec.changes.size();
    timers.Advance(1000);
    EXPECT_EQ(rec.changes.size(), inside);
}

TEST_F(SliderFixture, ReportsOfTheTunedVFOWaitUntilASecondAfterTheRelease)
{
    Press(slider, 130);
    Drag(slider, 140);
    slider.SetFrequencyB(14000000);
    EXPECT_EQ(slider.FrequencyB(), 7001100); // dropped, not stored
    Release(slider, 140);
    EXPECT_TRUE(slider.UserIsTuningTimer().Enabled());
    timers.Advance(999);
    EXPECT_EQ(rec.requests, 0);
    // The wait after the release still counts as tuning, so a late report must not pull the ruler
    // back.
    slider.SetFrequencyB(14000000);
    EXPECT_EQ(slider.FrequencyB(), 7001100);
    timers.Advance(1);
    EXPECT_EQ(rec.requests, 1);
    EXPECT_FALSE(slider.UserIsTuning());
    EXPECT_FALSE(slider.UserIsTuningTimer().Enabled());
    // From now on the radio is followed again.
    slider.SetFrequencyB(14000000);
    EXPECT_EQ(slider.FrequencyB(), 14000000);
    // The request is sent once for each run of tuning and does not repeat.
    timers.Advance(5000);
    EXPECT_EQ(rec.requests, 1);
}

TEST_F(SliderFixture, TheRequestCountsFromTheLastRelease)
{
    Press(slider, 130);
    Release(slider, 130);
    timers.Advance(600);
    Press(slider, 150); // a new grip while the first release's second runs
    // 1200 ms after the first release, so a wait left running by the new press would have fired by
    // now.
    timers.Advance(600);
    EXPECT_EQ(rec.requests, 0);
    Release(slider, 150);
    timers.Advance(999);
    EXPECT_EQ(rec.requests, 0);
    timers.Advance(1);
    EXPECT_EQ(rec.requests, 1);
}

TEST_F(SliderFixture, LeavingTheControlEndsTheWaitAtOnce)
{
    Press(slider, 130);
    Release(slider, 130);
    // Giving up the selection sends the request straight away instead of letting the second run
    // out.
    slider.SetSelected(false);
    EXPECT_EQ(rec.requests, 1);
    EXPECT_FALSE(slider.UserIsTuning());
    // Without a running wait there is nothing to end.
    slider.SetSelected(false);
    EXPECT_EQ(rec.requests, 1);
}

TEST_F(SliderFixture, RadioReportsPlaceTheWindow)
{
    // Inside the margins only the position follows.
    slider.SetFrequencyB(7001000);
    EXPECT_EQ(slider.FrequencyLo(), 7000000);
    EXPECT_EQ(slider.PositionX(), 130);
    // Far above: the marker stands 30 pixels from the right edge.
    slider.SetFrequencyB(14000000);
    // The window now starts at 14000000 - 2960 = 13997040, which puts the next report, 13990000,
    // below it.
    EXPECT_EQ(slider.FrequencyHi(), 14000000);
    EXPECT_EQ(slider.PositionX(), 326);
    EXPECT_EQ(slider.XOf(14000000), 326);
    // Below: at the left margin.
    slider.SetFrequencyB(13990000);
    EXPECT_EQ(slider.FrequencyLo(), 13990000);
    EXPECT_EQ(slider.PositionX(), 30);
    // The other VFO is only stored; the window stays.
    slider.SetFrequencyA(3500000);
    // 3500000 is far outside the window, yet it moves nothing because VFO B is the one being
    // tuned.
    EXPECT_EQ(slider.FrequencyA(), 3500000);
    EXPECT_EQ(slider.FrequencyLo(), 13990000);
    EXPECT_TRUE(rec.changes.empty());
}

TEST_F(SliderFixture, NavigationKeys)
{
    struct Case {
        int key;
        int x;       // position afterwards, from 130
        int32_t f;   // VFO B afterwards
    };
    const std::vector<Case> cases{
        {Qt::Key_PageUp, 140, 7001100}, {Qt::Key_PageDown, 120, 7000900}, {Qt::Key_Right, 131, 7001010},
        {Qt::Key_Up, 131, 7001010},     {Qt::Key_Left, 129, 7000990},     {Qt::Key_Down, 129, 7000990},
        {Qt::Key_Home, 30, 7000000},    {Qt::Key_End, 326, 7002960},
    };
    for (const Case& c : cases) {
        TTuningPanelSlider s;
        Recorder r;
        r.Attach(s);
        // A report sets the start, so nothing is recorded before the key and the order below holds
        // only what the key caused.
        s.SetFrequencyB(7001000);
        ASSERT_EQ(s.PositionX(), 130);
        KeyDown(s, c.key);
        EXPECT_EQ(s.PositionX(), c.x) << c.key;
        EXPECT_EQ(s.FrequencyB(), c.f) << c.key;
        // The first click belongs to the key itself; the change and the second click come from the
        // step it makes.
        EXPECT_EQ(r.order, (std::vector<std::string>{"click", "change", "click"})) << c.key;
        EXPECT_TRUE(s.UserIsTuning());
        // As long as the key is down the wait must not begin, however long it is held.
        EXPECT_FALSE(s.UserIsTuningTimer().Enabled());
        KeyUp(s, c.key);
        EXPECT_TRUE(s.UserIsTuningTimer().Enabled());
    }
}

TEST_F(SliderFixture, OtherKeysClickWithoutTuningAndSpaceContinuesTheScan)
{
    Key(slider, Qt::Key_A, QStringLiteral("a"));
    EXPECT_EQ(rec.clicks, 1);
    EXPECT_TRUE(rec.changes.empty());
    Key(slider, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(rec.scans, 1);
    // Space goes to the scan callback instead and adds no click.
    EXPECT_EQ(rec.clicks, 1);
    // A held key repeats its step; only the real release starts the wait.
    KeyDown(slider, Qt::Key_Right);
    KeyDown(slider, Qt::Key_Right);
    // The last argument marks the release as an auto-repeat, the kind Qt sends in pairs with
    // presses while a key is held.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier, QString(), true);
    // Switched off by hand, since the keys before may have left it running; if it is on
    // afterwards, the repeated release did it.
    slider.UserIsTuningTimer().SetEnabled(false);
    QCoreApplication::sendEvent(&slider, &repeatUp);
    EXPECT_FALSE(slider.UserIsTuningTimer().Enabled());
    // Two presses made two steps of one pixel from 30.
    EXPECT_EQ(slider.PositionX(), 32);
}

TEST_F(SliderFixture, ZeroKeyCopiesTheOtherVFO)
{
    slider.SetFrequencyA(7010000);
    Key(slider, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(slider.FrequencyB(), 7010000);
    EXPECT_EQ(rec.changes, (std::vector<std::pair<TVFO, int32_t>>{{TVFO::vfoB, 7010000}}));

    TTuningPanelSlider onA;
    Recorder r;
    r.Attach(onA);
    onA.SetVFO(TVFO::vfoA);
    onA.SetFrequencyB(7020000);
    // A report dropped during tuning does not stop the copy.
    Press(onA, 100);
    Key(onA, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(onA.FrequencyA(), 7020000);
    EXPECT_EQ(r.changes.back(), std::make_pair(TVFO::vfoA, 7020000));
    // The mouse button is still down from the press above; the copy ends the scrolling timer all
    // the same.
    EXPECT_FALSE(onA.MouseDownTimer().Enabled());
}

TEST_F(SliderFixture, LockBlocksMouseAndNavigationButNotTheCopy)
{
    slider.SetLock(true);
    Press(slider, 130);
    Drag(slider, 200);
    Release(slider, 200);
    EXPECT_TRUE(rec.changes.empty());
    EXPECT_FALSE(slider.MouseDownTimer().Enabled());
    EXPECT_FALSE(slider.UserIsTuningTimer().Enabled());

    KeyDown(slider, Qt::Key_PageUp);
    EXPECT_EQ(slider.PositionX(), 30);
    EXPECT_EQ(rec.clicks, 0);
    // A locked ruler ignores the step and the click, but the key still opens a tuning run and its
    // release starts the wait.
    EXPECT_TRUE(slider.UserIsTuning());
    KeyUp(slider, Qt::Key_PageUp);
    EXPECT_TRUE(slider.UserIsTuningTimer().Enabled());

    slider.SetFrequencyA(7005000);
    Key(slider, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(slider.FrequencyB(), 7005000);
    // The copy is the only change in the whole test, so the locked mouse and page key sent
    // nothing.
    EXPECT_EQ(rec.changes.size(), 1u);
}

TEST_F(SliderFixture, ZoomKeepsTheTunedVFOUnderItsPixel)
{
    Press(slider, 200);
    Release(slider, 200);
    ASSERT_EQ(slider.FrequencyB(), 7001700);
    slider.SetResolution(1000);
    EXPECT_EQ(slider.FrequencyLo(), 7000000); // the window's low edge stays
    // At 1000 Hz per pixel 7001700 lies at 31.7 and rounds to 32.
    EXPECT_EQ(slider.PositionX(), slider.XOf(7001700));
    // One key step is one pixel on, not a jump from the old pixel's meaning.
    Key(slider, Qt::Key_Right);
    // From pixel 32 the key goes to 33, which means 7000000 + 3 * 1000. The old pixel 200 would
    // have led to 7171000.
    EXPECT_EQ(slider.FrequencyB(), 7003000);
    // Ends the tuning run, because the report that follows would be dropped otherwise.
    timers.Advance(1000);
    // Zooming in far enough that the VFO would leave the window moves it.
    slider.SetFrequencyB(7200000);
    // 7200000 is 200000 px from the low end at this zoom, so the window moves and puts it at the
    // right margin.
    slider.SetResolution(1);
    EXPECT_EQ(slider.PositionX(), 326);
    EXPECT_EQ(slider.FrequencyHi(), 7200000);
    // No zoom to zero or below.
    slider.SetResolution(0);
    EXPECT_EQ(slider.Resolution(), 1);
}

TEST_F(SliderFixture, OnRulerGivesTheFirstLabelledTickOnTheWayUp)
{
    std::vector<int> rulers;
    slider.OnRuler = [&](int32_t x) { rulers.push_back(x); };
    slider.SetFrequencyB(7001550); // inside: the window stays at 7 MHz
    EXPECT_EQ(rulers.back(), 30);
    slider.SetFrequencyB(7004550); // window from 7001590: first label at 7002000
    // (7002000 - 7001590) / 10 = 41 pixels from the margin of 30.
    EXPECT_EQ(rulers.back(), 71);
}

// --- painting ---

TEST_F(SliderFixture, ScaleLinesAndTicks)
{
    // The picture is kept up to date even while the widget is hidden, so it can be read without
    // showing it.
    const QImage& img = slider.Bitmap();
    const uint32_t bright = ruler::kBright;
    EXPECT_EQ(PixelAt(img, 0, 21), bright);
    EXPECT_EQ(PixelAt(img, 355, 31), bright);
    EXPECT_EQ(PixelAt(img, 100, 22), 0u);
    // A short tick at 7000100 (x 40) covers y 20..18, a labelled one at 7001000 (x 130) y 20..14.
    EXPECT_EQ(PixelAt(img, 40, 20), bright);
    EXPECT_EQ(PixelAt(img, 40, 18), bright);
    EXPECT_EQ(PixelAt(img, 40, 17), 0u);
    EXPECT_EQ(PixelAt(img, 130, 14), bright);
    EXPECT_EQ(PixelAt(img, 45, 19), 0u); // no tick between
    // The ruler shows its picture.
    slider.show();
    const QImage shown = slider.grab().toImage();
    EXPECT_EQ(PixelAt(shown, 130, 16), bright);
}

TEST_F(SliderFixture, MarkerColoursWithAndWithoutSplit)
{
    slider.SetFrequencyB(7001000); // x 130
    slider.SetFrequencyA(7002000); // x 230
    // A row between the two scale lines at y 21 and 31, below the ticks, where only markers put
    // colour.
    const int y = 23;
    {
        const QImage& img = slider.Bitmap();
        // The marker is brightest at its centre and dark green 3 px to either side; further down
        // it has another shade.
        EXPECT_EQ(PixelAt(img, 130, y), 0x60FF60u); // B green
        EXPECT_EQ(PixelAt(img, 127, y), 0x004000u);
        EXPECT_EQ(PixelAt(img, 133, y), 0x004000u);
        EXPECT_EQ(PixelAt(img, 129, 30), 0x00BF00u);
        EXPECT_EQ(PixelAt(img, 230, y), 0x0033CCu); // A red
        EXPECT_EQ(PixelAt(img, 227, y), 0x001144u);
        EXPECT_EQ(PixelAt(img, 180, y), 0u);
    }
    slider.SetSplit(true);
    {
        const QImage& img = slider.Bitmap();
        EXPECT_EQ(PixelAt(img, 130, y), 0x0033CCu); // B red: transmitting
        // Split swaps the two colours without moving either marker.
        EXPECT_EQ(PixelAt(img, 230, y), 0x60FF60u); // A green
    }
    // A's marker hides on another band, and on the ruler's own position.
    slider.SetBandA(TBand::bd20);
    EXPECT_EQ(PixelAt(slider.Bitmap(), 230, y), 0u);
    slider.SetBandA(TBand::bd40);
    TTuningPanelSlider onA;
    onA.SetVFO(TVFO::vfoA);
    onA.SetFrequencyB(7002000);
    EXPECT_EQ(PixelAt(onA.Bitmap(), 30, y), 0u);       // A at the ruler's position
    EXPECT_EQ(PixelAt(onA.Bitmap(), 230, y), 0x60FF60u); // B
}

TEST_F(SliderFixture, BandSegmentBarsInTheirColours)
{
    TBandSegment forty;
    // The ranges are not in rising order: the bars below show the first as CW, the second as phone
    // and the third as digital.
    forty.Mode = {{{7000000, 7001000}, {7002000, 7003000}, {7001000, 7002000}}};
    slider.SetBandSegment(forty);
    slider.SetFrequencyB(7002900); // B's marker out of the way, at x 320
    const QImage& img = slider.Bitmap();
    EXPECT_EQ(PixelAt(img, 50, 26), 0x31C100u);  // CW
    // The bar stops one pixel short of its high end at x 130, so adjoining segments do not
    // overlap.
    EXPECT_EQ(PixelAt(img, 129, 25), 0x31C100u); // up to x(high) - 1
    EXPECT_EQ(PixelAt(img, 130, 27), 0x80FFFFu); // digital begins
    EXPECT_EQ(PixelAt(img, 260, 26), 0x8080FFu); // phone
    // With 25, 26 and 27 coloured above, the dark rows 24 and 28 fix the bar's height at three
    // pixels.
    EXPECT_EQ(PixelAt(img, 50, 24), 0u);
    EXPECT_EQ(PixelAt(img, 50, 28), 0u);
    // A segment outside the window draws nothing.
    TBandSegment twenty;
    twenty.Mode = {{{14000000, 14070000}, {14100000, 14350000}, {14070000, 14100000}}};
    slider.SetBandSegment(twenty);
    EXPECT_EQ(PixelAt(slider.Bitmap(), 50, 26), 0u);
}

TEST_F(SliderFixture, OtherVFOsMarkerFollowsItsReports)
{
    slider.SetFrequencyA(7001000);
    EXPECT_EQ(PixelAt(slider.Bitmap(), 130, 23), 0x0033CCu);
    slider.SetFrequencyA(7002000);
    // The old place has to be cleared when a new report moves the marker, even though the window
    // itself stays.
    EXPECT_EQ(PixelAt(slider.Bitmap(), 130, 23), 0u);
    EXPECT_EQ(PixelAt(slider.Bitmap(), 230, 23), 0x0033CCu);
}
