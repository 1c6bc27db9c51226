// The track bar's model, geometry and input: value <-> pixel mapping,
// keys, wheel, clicks on the track, dragging, and the UpdatingPosition
// protocol that keeps radio reports from echoing or fighting the operator.
#include "widgets/RCTrackBar.h"
#include "widgets/RCTrackBarHint.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Sends one mouse event straight to the widget and returns once it is handled, so state can be
// checked right after the call. A move with Qt::NoButton is a hover; a move with a button is a
// drag.
void Mouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    Qt::MouseButtons held = Qt::NoButton;
    // Qt's held set includes the button of a press but no longer that of a release, so a release
    // leaves it empty.
    if (type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && button != Qt::NoButton))
        held = button;
    // Move events name no button of their own; a button held during a drag appears only in the
    // held set.
    const Qt::MouseButton which = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), which, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// Sends a key press without a release. It goes directly to the widget, so the bar needs no focus
// for it.
void Key(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(&w, &e);
}

// The delta is the vertical angle, in which one notch of an ordinary wheel is 120.
void Wheel(QWidget& w, int delta)
{
    const QPointF pos(10, 40);
    QWheelEvent e(pos, QPointF(w.mapToGlobal(pos.toPoint())), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &e);
}

// A bar with a change counter that records the position each event saw.
struct Bar {
    TRCTrackBar bar;
    std::vector<int32_t> changes;
    Bar()
    {
        // Reading Position inside the handler shows that the new value is already in place when
        // the event is raised.
        bar.OnChange = [this] { changes.push_back(bar.Position()); };
    }
    // Puts the bar at a value the way an owner shows a radio report.
    void Report(int32_t value)
    {
        bar.SetUpdatingPosition(true);
        bar.SetPosition(value);
    }
    // At 100 the rectangle is {4, 48, 18, 57}, so this gives (11, 52). Call it again after the
    // position changes, because the point moves with the thumb.
    QPoint ThumbCentre() const
    {
        // ThumbRect is not a const method, hence the cast.
        const TBarRect t = const_cast<TRCTrackBar&>(bar).ThumbRect();
        return {(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
    }
};

} // namespace

TEST(RCTrackBar, ConstructionValues)
{
    TRCTrackBar b;
    EXPECT_EQ(b.size(), QSize(21, 89));
    EXPECT_EQ(b.Min(), 0);
    EXPECT_EQ(b.Max(), 255);
    EXPECT_EQ(b.PageSize(), 5);
    EXPECT_EQ(b.Position(), 0);
    EXPECT_EQ(b.ColorStyle(), TColorStyle::scsGray);
    EXPECT_EQ(b.Slider().ColorStyle(), TColorStyle::scsRed) << "a gray thumb over a red track";
    EXPECT_FALSE(b.TrackHint());
    EXPECT_TRUE(b.ShowFocus());
    EXPECT_EQ(b.focusPolicy(), Qt::StrongFocus);
    // Width is the thumb's extent along its travel and Size its extent across, so on this upright
    // bar the thumb is 9 high and 14 wide.
    EXPECT_EQ(b.Thumb().Width(), 9);
    EXPECT_EQ(b.Thumb().Size(), 14);
}

TEST(RCTrackBar, GeometryWithConstructionValues)
{
    TRCTrackBar b;
    // Right and Bottom are exclusive: a border of 3 inside 21 by 89 ends at 18 and 86.
    EXPECT_EQ(b.ClientArea(), (TBarRect{3, 3, 18, 86}));
    EXPECT_EQ(b.SliderArea(), (TBarRect{3, 3, 18, 86}));
    EXPECT_EQ(b.LeftTickRect(), (TBarRect{3, 7, 7, 82}));
    EXPECT_EQ(b.SliderRect(), (TBarRect{8, 3, 14, 86}));
    EXPECT_EQ(b.RightTickRect(), (TBarRect{15, 7, 19, 82}));
    EXPECT_EQ(b.ThumbRect(), (TBarRect{4, 77, 18, 86})) << "Min at the bottom";
    b.SetPosition(255);
    EXPECT_EQ(b.ThumbRect(), (TBarRect{4, 3, 18, 12})) << "Max at the top";
    b.SetPosition(100);
    // The thumb's bottom is 86 - 29 = 57 and its top 9 rows higher. The travel of 74 is the area's
    // 83 rows less the thumb's 9.
    EXPECT_EQ(b.ThumbRect(), (TBarRect{4, 48, 18, 57})) << "86 - 74*100 div 255";
}

TEST(RCTrackBar, ThumbColumnFollowsSliderAndTicks)
{
    struct Case {
        const char* name;
        int sliderSize;
        TTickStyle style;
        TTickMark marks;
        int thumbLeft;
    };
    // With a slider the thumb is centred on it: left edge + 3 - 7, where 7 is half the thumb's
    // size. Without left ticks the slider moves to 3, which gives -1, so a negative left edge is
    // an expected result.
    const Case cases[] = {
        {"slider shown", 6, TTickStyle::tsAuto, TTickMark::tmBoth, 4},
        {"no slider, no ticks", 0, TTickStyle::tsNone, TTickMark::tmBoth, 3},
        {"no slider, right ticks", 0, TTickStyle::tsAuto, TTickMark::tmBottomRight, 3},
        {"no slider, left ticks", 0, TTickStyle::tsAuto, TTickMark::tmTopLeft, 3 + 1 - 7},
        {"slider, left ticks only", 6, TTickStyle::tsAuto, TTickMark::tmTopLeft, 8 + 3 - 7},
        {"slider, right ticks only", 6, TTickStyle::tsAuto, TTickMark::tmBottomRight, 3 + 3 - 7},
    };
    for (const Case& c : cases) {
        TRCTrackBar b;
        b.Slider().SetSize(c.sliderSize);
        b.TickMark().SetStyle(c.style);
        b.TickMark().SetPosition(c.marks);
        EXPECT_EQ(b.ThumbRect().Left, c.thumbLeft) << c.name;
        EXPECT_EQ(b.ThumbRect().Width(), 14) << c.name;
    }
    // Right ticks beside left ticks when the slider is hidden.
    TRCTrackBar b;
    b.Slider().SetVisible(false);
    EXPECT_TRUE(b.SliderRect().Absent());
    // Left ticks end at 7. The gaps of one pixel on both sides of the slider remain when it is
    // hidden, which makes the 2.
    EXPECT_EQ(b.RightTickRect().Left, 7 + 2);
}

TEST(RCTrackBar, DragRowToValueAtTheEnds)
{
    TRCTrackBar b;
    struct Case {
        int y, value;
    };
    // The values fit (82 - y) * 255 / 79, rounded: row 43 gives 39 * 255 / 79 = 125.9, so 126.
    // Rows beyond the ends clamp. This scale spans 79 rows while the thumb is drawn over 74, so
    // the two mappings are not exact inverses.
    for (const Case& c : {Case{3, 255}, Case{4, 252}, Case{-50, 255}, Case{82, 0}, Case{81, 3}, Case{500, 0}, Case{43, 126}})
        EXPECT_EQ(b.ValueAtY(c.y), c.value) << "y " << c.y;
    b.SetMin(-1000);
    b.SetMax(1000);
    EXPECT_EQ(b.ValueAtY(3), 1000);
    EXPECT_EQ(b.ValueAtY(82), -1000);
}

TEST(RCTrackBar, SetPositionClampsAndReportsTheDelta)
{
    Bar t;
    // The delta is new minus old after clamping: 300 is stored as 255, so the step from 0 is 255
    // and not 300.
    t.bar.SetPosition(300);
    EXPECT_EQ(t.bar.Position(), 255);
    EXPECT_EQ(t.bar.PositionDelta(), 255);
    t.bar.SetPosition(-4);
    EXPECT_EQ(t.bar.Position(), 0);
    EXPECT_EQ(t.bar.PositionDelta(), -255);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{255, 0}));
    t.bar.SetPosition(0);
    t.bar.SetPosition(-10); // clamps onto the current value: no change to report
    EXPECT_EQ(t.changes.size(), 2u);
}

TEST(RCTrackBar, MarkedUpdateRaisesNothingAndTheMarkCoversOneCall)
{
    Bar t;
    t.Report(120);
    EXPECT_EQ(t.bar.Position(), 120);
    EXPECT_TRUE(t.changes.empty());
    EXPECT_FALSE(t.bar.UpdatingPosition());

    // A marked call that changes nothing still uses up the mark.
    t.Report(120);
    EXPECT_FALSE(t.bar.UpdatingPosition());
    // If the repeated report had left its mark set, this operator change would go unreported.
    t.bar.SetPosition(121);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{121}));

    // The exponential write takes the mark the same way.
    t.bar.SetUpdatingPosition(true);
    t.bar.SetPositionExp(128);
    EXPECT_EQ(t.bar.Position(), 42);
    EXPECT_EQ(t.changes.size(), 1u);
}

TEST(RCTrackBar, RangeChangesPullThePositionIn)
{
    // Narrowing the range moves the position through the same rules as SetPosition: it raises an
    // event unless marked, and a marked call uses up the mark.
    Bar t;
    t.Report(200);
    t.bar.SetMax(150);
    EXPECT_EQ(t.bar.Position(), 150);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{150}));

    t.bar.SetUpdatingPosition(true);
    t.bar.SetMax(100);
    EXPECT_EQ(t.bar.Position(), 100);
    EXPECT_EQ(t.changes.size(), 1u) << "marked: no event";
    EXPECT_FALSE(t.bar.UpdatingPosition());

    // Widening the range leaves the position at 100 and raises nothing, so the next event comes
    // from SetMin alone.
    t.bar.SetMax(120);
    t.bar.SetMin(110); // above the position: pulled up
    EXPECT_EQ(t.bar.Position(), 110);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{150, 110}));
    t.bar.SetMin(110);
    EXPECT_EQ(t.changes.size(), 2u);
}

TEST(RCTrackBar, PositionExpTables)
{
    struct W {
        int32_t value, position;
    };
    // Writes fit Max - k * ln(Max + 1 - value), rounded, with k close to 44: for 128, ln 128 is
    // about 4.85, and 255 - 213 gives 42. Zero is a case of its own, since the formula would give
    // 11.
    for (const W& w : {W{1, 11}, W{10, 13}, W{50, 21}, W{100, 33}, W{128, 42}, W{200, 78}, W{240, 133}, W{250, 176},
                       W{254, 225}, W{255, 255}, W{0, 0}}) {
        TRCTrackBar b;
        // Starting at 7, which is none of the expected results, makes each row a real move,
        // including the write of 0.
        b.SetPosition(7);
        b.SetPositionExp(w.value);
        EXPECT_EQ(b.Position(), w.position) << "write " << w.value;
    }
    struct R {
        int32_t position, value;
    };
    // Reads run the curve backwards: Max + 1 - exp((Max - position) / k). Both directions round,
    // so a round trip need not be exact: writing 128 gives position 42, which reads as 129.
    // Position 0 would come out negative and is held at Min.
    for (const R& r : {R{0, 0}, R{11, 0}, R{12, 5}, R{50, 150}, R{100, 222}, R{128, 238}, R{200, 253}, R{254, 255},
                       R{255, 255}, R{42, 129}}) {
        TRCTrackBar b;
        b.SetPosition(r.position);
        EXPECT_EQ(b.PositionExp(), r.value) << "read at " << r.position;
    }
    // Writing 0 goes to Min; reads never fall below Min; a write with no
    // logarithm (Max + 1 and beyond) leaves the position alone.
    TRCTrackBar b;
    b.SetMin(5);
    b.SetPosition(90);
    b.SetPositionExp(0);
    EXPECT_EQ(b.Position(), 5);
    EXPECT_EQ(b.PositionExp(), 5) << "256 - 295 would be below Min";
    b.SetPosition(90);
    for (int32_t bad : {256, 300}) {
        // The mark is used up even when the write is rejected; left set, it would silence the next
        // change.
        b.SetUpdatingPosition(true);
        b.SetPositionExp(bad);
        EXPECT_EQ(b.Position(), 90);
        EXPECT_FALSE(b.UpdatingPosition());
    }
}

TEST(RCTrackBar, Keys)
{
    struct Case {
        int32_t start;
        int key;
        Qt::KeyboardModifiers mods;
        int32_t expected;
    };
    // Page keys move by PageSize, 5 here, and clamp, so 253 goes to 255. Home leads to Max and End
    // to Min, as Max is at the top. With Shift held, the tested keys do nothing.
    const Case cases[] = {
        {253, Qt::Key_PageUp, {}, 255},     {255, Qt::Key_PageUp, {}, 255},  {2, Qt::Key_PageDown, {}, 0},
        {100, Qt::Key_PageDown, {}, 95},    {100, Qt::Key_Home, {}, 255},    {100, Qt::Key_End, {}, 0},
        {100, Qt::Key_Up, {}, 101},         {100, Qt::Key_Right, {}, 101},   {100, Qt::Key_Left, {}, 99},
        {100, Qt::Key_Down, {}, 99},        {255, Qt::Key_Up, {}, 255},      {0, Qt::Key_Down, {}, 0},
        {100, Qt::Key_Up, Qt::ShiftModifier, 100}, {100, Qt::Key_Home, Qt::ShiftModifier, 100},
        {100, Qt::Key_A, {}, 100},
    };
    for (const Case& c : cases) {
        Bar t;
        t.Report(c.start);
        Key(t.bar, c.key, c.mods);
        EXPECT_EQ(t.bar.Position(), c.expected) << c.start << " key " << c.key;
        // A key that cannot move the value, such as Up at 255, raises no event.
        EXPECT_EQ(t.changes.size(), c.expected != c.start ? 1u : 0u) << c.start << " key " << c.key;
        EXPECT_FALSE(t.bar.Sliding());
    }
}

TEST(RCTrackBar, WheelMovesOneStepPerEvent)
{
    struct Case {
        int32_t start;
        int delta;
        int32_t expected;
    };
    // Only the sign of the delta counts: 1, 120 and 1200 each move one step up, and 0 moves
    // nothing.
    for (const Case& c : {Case{100, 120, 101}, Case{100, 1200, 101}, Case{100, -120, 99}, Case{100, -2400, 99},
                          Case{100, 1, 101}, Case{255, 120, 255}, Case{0, -120, 0}, Case{100, 0, 100}}) {
        Bar t;
        t.Report(c.start);
        Wheel(t.bar, c.delta);
        EXPECT_EQ(t.bar.Position(), c.expected) << c.start << " delta " << c.delta;
    }
}

TEST(RCTrackBar, ClickOnTheTrackPagesTowardsTheClick)
{
    Bar t;
    t.bar.SetPageSize(5);
    t.Report(100); // thumb rows 48..56, line at 86 - 29 = 57
    // Row 47 is just above the thumb and also above the line, so this pages up by 5. Row 57 below
    // is the first row under the thumb.
    Mouse(t.bar, QEvent::MouseButtonPress, {10, 47});
    Mouse(t.bar, QEvent::MouseButtonRelease, {10, 47});
    EXPECT_EQ(t.bar.Position(), 105);

    t.Report(100);
    Mouse(t.bar, QEvent::MouseButtonPress, {10, 57});
    Mouse(t.bar, QEvent::MouseButtonRelease, {10, 57});
    EXPECT_EQ(t.bar.Position(), 95) << "a click exactly on the line pages down";

    t.Report(100);
    Mouse(t.bar, QEvent::MouseButtonPress, {10, 80});
    EXPECT_EQ(t.bar.Position(), 95);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{105, 95, 95}));

    // The press before this one was not released, yet the report takes effect: a press on the
    // track, unlike one on the thumb, starts no drag that would hold it back.
    t.Report(100);
    Mouse(t.bar, QEvent::MouseButtonPress, {10, 20}, Qt::RightButton);
    Mouse(t.bar, QEvent::MouseButtonPress, {1, 20}); // outside the slider area
    EXPECT_EQ(t.bar.Position(), 100);

    t.Report(253);
    Mouse(t.bar, QEvent::MouseButtonPress, {10, 3});
    EXPECT_EQ(t.bar.Position(), 255) << "clamped";
}

TEST(RCTrackBar, DragMovesThumbAndRaisesEachStep)
{
    Bar t;
    t.Report(100);
    // Pressing inside the thumb starts a drag instead of paging, and the value stays put until a
    // move arrives.
    Mouse(t.bar, QEvent::MouseButtonPress, t.ThumbCentre());
    EXPECT_TRUE(t.bar.Sliding());
    EXPECT_TRUE(t.bar.ThumbDown());
    EXPECT_EQ(t.bar.Position(), 100) << "grabbing the thumb does not move it";
    Mouse(t.bar, QEvent::MouseMove, {10, 3}, Qt::LeftButton);
    // The repeated move maps to the same value and raises nothing. The next one, far below the
    // bar, clamps to 0, so three moves give two events.
    Mouse(t.bar, QEvent::MouseMove, {10, 3}, Qt::LeftButton);
    Mouse(t.bar, QEvent::MouseMove, {10, 200}, Qt::LeftButton);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{255, 0}));
    Mouse(t.bar, QEvent::MouseButtonRelease, {10, 200});
    EXPECT_FALSE(t.bar.Sliding());
    EXPECT_FALSE(t.bar.ThumbDown());
    // The pointer is released at row 200, well away from the thumb, so no highlight remains.
    EXPECT_FALSE(t.bar.ThumbHot());
    EXPECT_EQ(t.changes.size(), 2u);
}

TEST(RCTrackBar, ReportDuringDragWaitsForTheRelease)
{
    Bar t;
    t.Report(100);
    const TBarRect before = t.bar.ThumbRect();
    Mouse(t.bar, QEvent::MouseButtonPress, t.ThumbCentre());
    t.Report(200);
    EXPECT_EQ(t.bar.Position(), 100) << "the thumb stays under the hand";
    EXPECT_EQ(t.bar.ThumbRect(), before);
    EXPECT_TRUE(t.changes.empty());
    // The held value raises OnChange when it is applied, unlike a report that arrives outside a
    // drag, although both were marked.
    Mouse(t.bar, QEvent::MouseButtonRelease, t.ThumbCentre());
    EXPECT_EQ(t.bar.Position(), 200);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{200})) << "applied at the release, with an event";

    // A later drag step that moves the thumb overrides the report.
    t.changes.clear();
    Mouse(t.bar, QEvent::MouseButtonPress, t.ThumbCentre());
    t.Report(30);
    // Row 43 maps to 126. This step discards the held 30, so the release has nothing left to apply
    // and adds no second event.
    Mouse(t.bar, QEvent::MouseMove, {10, 43}, Qt::LeftButton);
    Mouse(t.bar, QEvent::MouseButtonRelease, {10, 43});
    EXPECT_EQ(t.bar.Position(), 126);
    EXPECT_EQ(t.changes, (std::vector<int32_t>{126}));
}

TEST(RCTrackBar, HoverMarksTheThumbHot)
{
    TRCTrackBar b;
    b.SetPosition(100);
    // At 100 the thumb covers rows 48..56, so row 52 is inside it and row 20 is not.
    Mouse(b, QEvent::MouseMove, {10, 52}, Qt::NoButton);
    EXPECT_TRUE(b.ThumbHot());
    Mouse(b, QEvent::MouseMove, {10, 20}, Qt::NoButton);
    EXPECT_FALSE(b.ThumbHot());
    Mouse(b, QEvent::MouseMove, {10, 52}, Qt::NoButton);
    // Once the pointer has left the widget no further move reports it, so the leave event itself
    // has to clear the highlight.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &leave);
    EXPECT_FALSE(b.ThumbHot());
}

TEST(RCTrackBar, EqualMinAndMaxNeitherDividesByZeroNorMoves)
{
    Bar t;
    t.Report(40);
    // The position is already 40, so closing the range from both sides moves nothing and raises
    // nothing. From here on Max - Min is 0.
    t.bar.SetMax(40);
    t.bar.SetMin(40);
    EXPECT_EQ(t.bar.ValueAtY(10), 40);
    Mouse(t.bar, QEvent::MouseButtonPress, {10, 30});
    Mouse(t.bar, QEvent::MouseMove, {10, 5}, Qt::LeftButton);
    Mouse(t.bar, QEvent::MouseButtonRelease, {10, 5});
    Key(t.bar, Qt::Key_PageUp);
    EXPECT_EQ(t.bar.Position(), 40);
    EXPECT_TRUE(t.changes.empty());
    // Painting also places the thumb and ticks by value, so it has to cope with the empty range
    // too.
    EXPECT_FALSE(t.bar.grab().isNull());
}

TEST(RCTrackBar, AppearanceChangesRaiseNoValueEvent)
{
    Bar t;
    t.bar.SetColorStyle(TColorStyle::scsGreen);
    t.bar.SetColorStyle(TColorStyle::scsRed);
    t.bar.TickMark().SetShowImageAtSteps(10);
    EXPECT_TRUE(t.changes.empty());
}

TEST(RCTrackBar, TrackHintFollowsTheDrag)
{
    Bar t;
    t.bar.SetTrackHint(true);
    // The handler replaces the hint's text and gets the position after the drag step, hence 126
    // for row 43.
    t.bar.OnGetTrackHint = [](int32_t position, QString& text) { text = QString("%1 dB").arg(position); };
    t.Report(100);
    Mouse(t.bar, QEvent::MouseButtonPress, t.ThumbCentre());
    Mouse(t.bar, QEvent::MouseMove, {10, 43}, Qt::LeftButton);
    // This must stop the test on failure, because the lines below use the hint window through its
    // pointer.
    ASSERT_TRUE(t.bar.TrackHintShowing());
    EXPECT_TRUE(t.bar.TrackHintWindow()->isVisible());
    EXPECT_EQ(t.bar.TrackHintWindow()->Text(), "126 dB");
    EXPECT_EQ(t.bar.TrackHintWindow()->Color(), FromBGR(clInfoBk));
    EXPECT_EQ(t.bar.TrackHintWindow()->CalcHintRect(0, "126 dB").size(), t.bar.TrackHintWindow()->size());
    Mouse(t.bar, QEvent::MouseButtonRelease, {10, 43});
    EXPECT_FALSE(t.bar.TrackHintShowing());
    // The window is hidden at the release but not destroyed, so its pointer can still be used
    // here.
    EXPECT_FALSE(t.bar.TrackHintWindow()->isVisible());

    TRCTrackBar quiet;
    quiet.SetPosition(100);
    // The same grab and move as above, with the hint left at its default of off.
    Mouse(quiet, QEvent::MouseButtonPress, {10, 52});
    Mouse(quiet, QEvent::MouseMove, {10, 43}, Qt::LeftButton);
    EXPECT_FALSE(quiet.TrackHintShowing()) << "TrackHint off";
}

TEST(RCTrackHintWindow, PlacementKeepsTheHintOnScreen)
{
    const QSize screen(800, 600), text(30, 14);
    // The hint is 16 wider and 4 higher than its text: 30 by 14 becomes 46 by 18. The screen size
    // is passed in, so the result does not depend on the real display.
    EXPECT_EQ(TRCTrackHintWindow::Placement({100, 100}, text, screen), QRect(100, 100, 46, 18));
    const QRect right = TRCTrackHintWindow::Placement({790, 100}, text, screen);
    // 790 + 46 = 836 overruns 800, so the left edge moves back to 752. Left plus width is used
    // because QRect::right() is one less than that sum.
    EXPECT_EQ(right.left() + right.width(), 798) << "ends 2 pixels inside the screen";
    EXPECT_EQ(right.top(), 100);
    const QRect bottom = TRCTrackHintWindow::Placement({100, 590}, text, screen);
    // 590 + 18 = 608 overruns 600, so the top becomes 600 - 2 - 18 = 580.
    EXPECT_EQ(bottom.top(), 580);
    EXPECT_EQ(bottom.top() + bottom.height(), 598);
    // 754 + 46 = 800 and 582 + 18 = 600 touch the edges without crossing them. The 2 pixel inset
    // applies only to a hint that would overrun.
    EXPECT_EQ(TRCTrackHintWindow::Placement({754, 582}, text, screen), QRect(754, 582, 46, 18))
        << "exactly fitting stays";
}
