// The panel knob: value -> pointer angle, clamping and repaint rules, the
// pointers' pixels, the meter selector's positions and half clicks, and the
// knob pictures' sizes.
#include "widgets/FTPanelKnob.h"

#include "core/RCUtils.h"
#include "tests/support/WidgetProbe.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Sends a bare release with no press before it, so the tests rely on the knob acting on the
// release alone. The released button goes in as the cause and the held buttons as none, which is
// how Qt reports a real release.
void Release(QWidget& w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    probe::SendMouse(w, QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
}

using PaintCounter = probe::TPaintCounter;

// Compares for exact equality, so a blended or antialiased pointer pixel would not count as red.
bool IsRed(const QImage& img, QPoint p) { return ToBGR(img.pixelColor(p)) == clRed; }

} // namespace

// The sweep starts at 210 and runs clockwise through the top. For 0..255, 127 gives 149.4, rounded
// to 149, and 210 + 149 = 359; 128 gives 150.6, rounded to 151, and 361 wraps to 1. An exact 360
// stays 360 and does not become 0, as 0 in -1000..1000 shows. The top of a range is expected at
// 148.
TEST(KnobAngle, ValueMapsOntoA300DegreeSweep)
{
    struct Case {
        int32_t value, min, max;
        TDegree degree;
    };
    const Case cases[] = {
        {0, 0, 255, 210},  {127, 0, 255, 359},    {128, 0, 255, 1},         {255, 0, 255, 148},
        {-1000, -1000, 1000, 210}, {0, -1000, 1000, 360}, {1000, -1000, 1000, 148},
        {4, 4, 60, 210},   {60, 4, 60, 148},      {32, 4, 60, 360},
        // An empty or reversed range has no sweep: the start, no division by zero.
        {5, 5, 5, 210},    {3, 10, 0, 210},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KnobValueToDegree(c.value, c.min, c.max), c.degree) << c.value << " in " << c.min << ".." << c.max;
}

// Positions are 30 degrees apart from 300 on, taken modulo 360: position 2 is 300 + 60 = 360,
// given as 0. The ring knobs differ here, since they report straight up as 360.
TEST(KnobAngle, SelectorPositions)
{
    const TDegree expected[] = {300, 330, 0, 30, 60, 90};
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(SelectorDegree(p), expected[p]) << p;
}

TEST(PanelKnob, ConstructionDefaults)
{
    TFTPanelKnob k;
    EXPECT_EQ(k.size(), QSize(47, 47));
    EXPECT_EQ(k.KnobType(), TKnobType::ktFT2K_Knob1);
    EXPECT_EQ(k.ValueInner(), 128);
    EXPECT_EQ(k.ValueOuter(), 128);
    // Both pointers start straight up at 360, not at the 1 degree that KnobValueToDegree gives for
    // 128 in 0..255. The first degree therefore does not follow from the first value.
    EXPECT_EQ(k.DegreeInner(), 360);
    EXPECT_EQ(k.DegreeOuter(), 360);
    EXPECT_TRUE(k.ValueInnerEnabled());
    EXPECT_EQ(k.ValueInnerMax(), 255);
    EXPECT_EQ(k.ValueOuterMax(), 255);
    EXPECT_EQ(k.Bitmap().size(), QSize(47, 47));
    // The pointers turn about a point one row below the middle row of the 47 pixel picture (47 / 2
    // = 23), so pixel positions must be worked out from Centre() and not from the size.
    EXPECT_EQ(k.Centre(), QPoint(23, 24));
}

// The setters store the clamped value, not the one passed in, and the degree follows from what was
// stored.
TEST(PanelKnob, ValuesOutsideTheRangeStopAtTheEnds)
{
    TFTPanelKnob k;
    k.SetValueInner(-20);
    EXPECT_EQ(k.ValueInner(), 0);
    EXPECT_EQ(k.DegreeInner(), 210);
    k.SetValueInner(300);
    EXPECT_EQ(k.ValueInner(), 255);
    EXPECT_EQ(k.DegreeInner(), 148);
    k.SetValueOuter(1000);
    EXPECT_EQ(k.ValueOuter(), 255);
    EXPECT_EQ(k.DegreeOuter(), 148);
    k.SetValueOuter(-5);
    EXPECT_EQ(k.DegreeOuter(), 210);
}

TEST(PanelKnob, PointersAreRedLinesOnTheirRings)
{
    TFTPanelKnob k;
    k.SetValueInner(0);   // 210 degrees
    k.SetValueOuter(255); // 148 degrees
    const QPoint c = k.Centre();
    // grab() renders the widget without showing it, so no window or event loop is needed.
    QImage img = k.grab().toImage();
    // Each line starts on its inner radius and leaves out its end.
    EXPECT_TRUE(IsRed(img, AngleToPoint(210, c, KnobInnerFrom)));
    EXPECT_FALSE(IsRed(img, AngleToPoint(210, c, KnobInnerTo)));
    // The two rings must not run into each other: the inner pointer at 210 leaves the outer ring's
    // start dark, and the outer pointer at 148 does the same for the inner ring.
    EXPECT_FALSE(IsRed(img, AngleToPoint(210, c, KnobOuterFrom)));
    EXPECT_TRUE(IsRed(img, AngleToPoint(148, c, KnobOuterFrom)));
    EXPECT_FALSE(IsRed(img, AngleToPoint(148, c, KnobOuterTo)));
    EXPECT_FALSE(IsRed(img, AngleToPoint(148, c, KnobInnerFrom)));

    // Hides the inner pointer only; the outer one must still be drawn.
    k.SetValueInnerEnabled(false);
    img = k.grab().toImage();
    EXPECT_FALSE(IsRed(img, AngleToPoint(210, c, KnobInnerFrom))) << "inner pointer hidden";
    EXPECT_TRUE(IsRed(img, AngleToPoint(148, c, KnobOuterFrom)));
}

TEST(PanelKnob, RepaintsOnlyWhenAPointerMoves)
{
    TFTPanelKnob k;
    k.SetValueInnerMax(1000);
    // 100 in 0..1000 is 30 degrees past the start. 101 gives 30.3, which rounds to the same 30, so
    // the value can change while the pointer stays put.
    k.SetValueInner(100); // 240 degrees
    k.show();
    PaintCounter counter;
    k.installEventFilter(&counter);
    // Lets the paints caused by show() run first, so that they are not counted against the
    // setters.
    QApplication::processEvents();
    int before = counter.paints;

    k.SetValueInner(100);
    EXPECT_EQ(counter.paints, before) << "same value";
    k.SetValueInner(101); // still 240 degrees
    EXPECT_EQ(k.ValueInner(), 101);
    EXPECT_EQ(k.DegreeInner(), 240);
    EXPECT_EQ(counter.paints, before) << "same degree";
    k.SetValueInner(200);
    // No events are processed between the setter and this check, so the setter itself has to paint
    // synchronously.
    EXPECT_EQ(counter.paints, before + 1) << "painted at once";

    // The outer ring repaints on any change of value, even to the same degree.
    k.SetValueOuterMax(1000);
    k.SetValueOuter(100);
    // Taken again here because the new maximum and the first outer value may paint too.
    before = counter.paints;
    k.SetValueOuter(101);
    EXPECT_EQ(k.DegreeOuter(), 240);
    EXPECT_EQ(counter.paints, before + 1);
    k.SetValueOuter(101);
    EXPECT_EQ(counter.paints, before + 1);
    k.removeEventFilter(&counter);
}

// Choosing a meter type also replaces the outer range with 0..5. A value is then a switch position
// and its degree comes from the selector's 30 degree steps, not from the 300 degree sweep.
TEST(PanelKnob, MeterSelectorPointsAtTheSwitchPosition)
{
    TFTPanelKnob k;
    k.SetKnobType(TKnobType::ktFT2K_Meter);
    EXPECT_EQ(k.size(), QSize(88, 56));
    EXPECT_EQ(k.ValueOuterMin(), 0);
    EXPECT_EQ(k.ValueOuterMax(), 5);
    EXPECT_EQ(k.Centre(), QPoint(44, 32));

    k.SetValueOuter(2);
    QImage img = k.grab().toImage();
    EXPECT_EQ(k.DegreeOuter(), 0);
    // Degree 0 points up, so the pixel 20 rows above the centre lies on the pointer. At 90 degrees
    // it is the one 20 columns to the right.
    EXPECT_TRUE(IsRed(img, QPoint(44, 32 - 20))) << "straight up";
    EXPECT_FALSE(IsRed(img, AngleToPoint(210, QPoint(44, 32), 15))) << "no inner pointer";

    k.SetValueOuter(9); // clamped to 5
    img = k.grab().toImage();
    EXPECT_EQ(k.ValueOuter(), 5);
    EXPECT_EQ(k.DegreeOuter(), 90);
    EXPECT_TRUE(IsRed(img, QPoint(44 + 20, 32)));
    // The pointer's former place must be clear again after the move.
    EXPECT_FALSE(IsRed(img, QPoint(44, 32 - 20)));

    k.SetKnobType(TKnobType::ktFT5K_Meter);
    k.SetValueOuter(0);
    img = k.grab().toImage();
    EXPECT_EQ(k.size(), QSize(87, 51));
    EXPECT_TRUE(IsRed(img, AngleToPoint(300, QPoint(43, 25), SelectorFrom)));

    // The 0..5 range stays after going back to a ring type.
    k.SetKnobType(TKnobType::ktFT2K_Knob1);
    EXPECT_EQ(k.ValueOuterMax(), 5);
    // 200 is cut to 5, the top of the range left by the meter, so the ring pointer stands at its
    // end of 148. A caller that wants 0..255 back has to set the maximum itself.
    k.SetValueOuter(200);
    EXPECT_EQ(k.ValueOuter(), 5);
    EXPECT_EQ(k.DegreeOuter(), 148);
}

// The halves are split at width / 2 in whole pixels, and the middle column belongs to the forward
// half: 44 for a width of 88, 43 for a width of 87.
TEST(PanelKnob, MeterHalvesStepBackAndForward)
{
    TFTPanelKnob k;
    int forward = 0, back = 0;
    k.OnClick = [&] { ++forward; };
    k.OnClickBack = [&] { ++back; };
    Release(k, {5, 5});
    EXPECT_EQ(forward + back, 0) << "ring knobs ignore clicks";

    k.SetKnobType(TKnobType::ktFT2K_Meter);
    Release(k, {44, 10}); // x = Width div 2
    EXPECT_EQ(forward, 1);
    Release(k, {43, 10});
    EXPECT_EQ(back, 1);
    Release(k, {80, 50}, Qt::RightButton);
    EXPECT_EQ(forward, 2) << "any mouse button";

    k.SetKnobType(TKnobType::ktFT5K_Meter); // 87 wide: the middle is 43
    Release(k, {43, 10});
    EXPECT_EQ(forward, 3);
    Release(k, {42, 10});
    EXPECT_EQ(back, 2);

    int own = 0;
    // Once OnMouseUp is assigned it gets the release alone. At x = 5 the release would otherwise
    // have counted as a step back.
    k.OnMouseUp = [&](TMouseButton, Qt::KeyboardModifiers, int32_t, int32_t) { ++own; };
    Release(k, {5, 5});
    EXPECT_EQ(own, 1);
    EXPECT_EQ(back, 2) << "an owner's OnMouseUp replaces the selector";
}

TEST(PanelKnob, EveryTypeHasItsPictureAtItsSize)
{
    struct Case {
        TKnobType type;
        const char* name;
        QSize size;
        // Whether the picture's top left pixel has alpha 0; the middle pixel must be opaque for
        // each type.
        bool transparent;
    };
    const Case cases[] = {
        {TKnobType::ktFT2K_Knob1, "FT2K_KNOB_1", {47, 47}, false},
        {TKnobType::ktFT2K_Knob2, "FT2K_KNOB_2", {47, 47}, false},
        {TKnobType::ktFT2K_Meter, "FT2K_KNOB_METER", {88, 56}, false},
        {TKnobType::ktFT5K_Knob1, "FT5K_KNOB_1", {50, 50}, false},
        {TKnobType::ktFT5K_Knob2, "FT5K_KNOB_2", {50, 50}, false},
        {TKnobType::ktFT5K_Knob3, "FT5K_KNOB_3", {50, 50}, false},
        {TKnobType::ktFT5K_Knob4, "FT5K_KNOB_4", {50, 50}, false},
        {TKnobType::ktFT5K_Knob5, "FT5K_KNOB_5", {61, 61}, false},
        {TKnobType::ktFT5K_Knob6, "FT5K_KNOB_6", {61, 61}, false},
        {TKnobType::ktFT5K_KNOB_A, "FT5K_KNOB_A", {47, 47}, true},
        {TKnobType::ktFT5K_KNOB_B, "FT5K_KNOB_B", {54, 54}, true},
        {TKnobType::ktFT5K_Meter, "FT5K_KNOB_METER", {87, 51}, false},
        {TKnobType::ktFT950_KNOB_AF, "FT950_KNOB_AF", {72, 72}, false},
    };
    // Must come before the first SizeOf, as the catalogue has no picture sizes to give until a
    // knob has registered them. The same knob then takes on each type in turn, so the switching is
    // tested as well.
    TFTPanelKnob k; // registers the pictures
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TBitmapCatalogue::SizeOf(c.name), c.size);
        k.SetKnobType(c.type);
        EXPECT_EQ(k.size(), c.size);
        // Stops the test here on a wrong size, because the pixel reads below use the expected
        // width and height.
        ASSERT_EQ(k.Bitmap().size(), c.size);
        const QImage img = k.Bitmap().toImage();
        EXPECT_EQ(qAlpha(img.pixel(0, 0)) == 0, c.transparent);
        EXPECT_EQ(qAlpha(img.pixel(c.size.width() / 2, c.size.height() / 2)), 255);
    }
}
