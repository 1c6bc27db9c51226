// The band-map keys: triangle directions and colours, label placement,
// the split key's hover and press (only with a click handler) and clicks.
#include "widgets/BandmapButtons.h"

#include "tests/support/WidgetProbe.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// Renders the widget anew on each call, so the pixel shows its present state. Blue is in the high
// byte, which lets the result be compared directly with constants such as BandmapBright.
uint32_t BGRAt(QWidget& w, int x, int y) { return ToBGR(w.grab().toImage().pixelColor(x, y)); }

void Mouse(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Only a press reports its button as held. On a release the button is already up, so the held
    // set is empty.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    probe::SendMouse(w, type, pos, button, held);
}

void Enter(QWidget& w) { probe::SendEnter(w, QPoint(2, 2)); }

void Leave(QWidget& w) { probe::SendLeave(w); }

using PaintCounter = probe::TPaintCounter;

} // namespace

TEST(ArrowButton, TrianglePointsTheWayOfItsType)
{
    struct Case {
        TArrowType type;
        QPoint inside, outside;
    };
    // The points lie to either side of the centre (6, 6) of a 13 x 13 key, towards the base and
    // the tip. For atLeft the broad end is at the right, so (9, 3) is covered and (3, 3) is not;
    // atRight swaps the two.
    const Case cases[] = {
        {TArrowType::atLeft, {9, 3}, {3, 3}},
        {TArrowType::atUp, {3, 9}, {3, 3}},
        {TArrowType::atRight, {3, 3}, {9, 3}},
        {TArrowType::atDown, {3, 3}, {3, 9}},
    };
    TArrowButton b;
    EXPECT_EQ(b.size(), QSize(13, 13));
    EXPECT_EQ(b.ArrowType(), TArrowType::atUp);
    // Focus selects the bright colour; without it the inside points would be BandmapDim.
    b.SetIsFocused(true);
    for (const Case& c : cases) {
        b.SetArrowType(c.type);
        const QImage img = b.grab().toImage();
        EXPECT_EQ(ToBGR(img.pixelColor(c.inside)), BandmapBright) << int(c.type);
        EXPECT_EQ(ToBGR(img.pixelColor(c.outside)), 0u) << int(c.type);
    }
}

TEST(ArrowButton, DimUnlessFocusedAndFramedWhileHovered)
{
    TArrowButton b;
    b.SetArrowType(TArrowType::atDown);
    EXPECT_EQ(BGRAt(b, 6, 4), BandmapDim);
    EXPECT_EQ(BGRAt(b, 0, 0), 0u);

    b.SetIsFocused(true);
    Enter(b);
    EXPECT_TRUE(b.MouseIsOver());
    QImage img = b.grab().toImage();
    EXPECT_EQ(ToBGR(img.pixelColor(6, 4)), BandmapBright);
    // The last row and column are 12, so these are the four corners and the middle of the bottom
    // edge.
    for (QPoint p : {QPoint(0, 0), QPoint(12, 0), QPoint(0, 12), QPoint(12, 12), QPoint(6, 12)})
        EXPECT_EQ(ToBGR(img.pixelColor(p)), BandmapBright) << p.x() << "," << p.y();
    EXPECT_EQ(ToBGR(img.pixelColor(1, 11)), 0u) << "black inside the frame";

    Leave(b);
    EXPECT_EQ(BGRAt(b, 0, 0), 0u);
}

TEST(BandmapLabel, CaptionPlacementFollowsAlignment)
{
    TBandmapLabel l;
    EXPECT_EQ(l.size(), QSize(50, 16));
    EXPECT_TRUE(l.AutoSize());
    l.SetCaption("Wide caption that overflows");
    // Measured with the label's own font, so the expected positions hold whatever font the machine
    // supplies.
    const int w = QFontMetrics(l.Font()).horizontalAdvance(l.Caption());
    ASSERT_GT(w, 50);
    EXPECT_EQ(l.TextLeft(), 0);
    l.SetAlignment(TAlignment::taRightJustify);
    EXPECT_EQ(l.TextLeft(), 50 - w);
    EXPECT_LT(l.TextLeft(), 0) << "a wide right-aligned text starts left of the control";
    l.SetAlignment(TAlignment::taCenter);
    // Integer division drops the fraction towards zero: a text 101 wide gives -51 / 2 = -25, not
    // -26.
    EXPECT_EQ(l.TextLeft(), (50 - w) / 2);
}

TEST(BandmapLabel, DrawsBrightTextOnBlack)
{
    TBandmapLabel l;
    QFont f = l.Font();
    f.setPixelSize(14);
    f.setBold(true);
    l.SetFont(f);
    l.SetCaption("MMMMM");
    const QImage img = l.grab().toImage();
    bool bright = false;
    // Glyph positions depend on the font and smoothed edges blend with the ground, so the scan
    // asks only for one pixel of the exact colour. Large bold letters make such a pixel likely.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            bright |= ToBGR(img.pixelColor(x, y)) == BandmapBright;
    EXPECT_TRUE(bright);
    EXPECT_EQ(ToBGR(img.pixelColor(49, 15)), 0u);
}

TEST(BandmapControls, ClickIsALeftPressAndReleaseInside)
{
    TArrowButton a;
    TBandmapLabel l;
    TSplitButton s;
    // The list type is spelled out because the three pointers have different types, from which a
    // bare braced list could not be deduced.
    for (TBandmapControl* c : std::initializer_list<TBandmapControl*>{&a, &l, &s}) {
        int clicks = 0;
        c->OnClick = [&] { ++clicks; };
        Mouse(*c, QEvent::MouseButtonPress, {3, 3});
        Mouse(*c, QEvent::MouseButtonRelease, {4, 4});
        EXPECT_EQ(clicks, 1);
        Mouse(*c, QEvent::MouseButtonPress, {3, 3});
        // (40, 40) is outside all three controls. The label is 50 wide, so there it is the y of 40
        // against a height of 16 that puts the point outside.
        Mouse(*c, QEvent::MouseButtonRelease, {40, 40});
        EXPECT_EQ(clicks, 1) << "released outside";
        Mouse(*c, QEvent::MouseButtonPress, {3, 3}, Qt::RightButton);
        Mouse(*c, QEvent::MouseButtonRelease, {3, 3}, Qt::RightButton);
        EXPECT_EQ(clicks, 1) << "right button";
        // Also shows that the completed right-button pair left no press pending.
        Mouse(*c, QEvent::MouseButtonRelease, {3, 3});
        EXPECT_EQ(clicks, 1) << "release without a press";
    }
}

TEST(SplitButton, WithoutClickHandlerNeverLightsOrShifts)
{
    TSplitButton s;
    EXPECT_EQ(s.size(), QSize(18, 18));
    EXPECT_TRUE(s.Blur());
    // The middle of the left edge is sampled because a one-pixel shift to the right would uncover
    // it.
    const uint32_t before = BGRAt(s, 0, 9);
    EXPECT_EQ(before, BandmapDim);
    Enter(s);
    // Without OnClick both the hover and the press are ignored, so neither flag is set and the
    // colour stays dim.
    Mouse(s, QEvent::MouseButtonPress, {5, 5});
    EXPECT_FALSE(s.MouseIsOver());
    EXPECT_FALSE(s.MouseIsDown());
    EXPECT_EQ(s.KeyColor(), FromBGR(BandmapDim));
    EXPECT_EQ(BGRAt(s, 0, 9), BandmapDim) << "no shift";
}

TEST(SplitButton, HoverLightsWithBlurAndPressShiftsByOnePixel)
{
    TSplitButton s;
    s.OnClick = [] {};
    Enter(s);
    EXPECT_EQ(BGRAt(s, 0, 9), BandmapBright);
    // The pointer is still over the key; switching Blur off alone takes the light away.
    s.SetBlur(false);
    EXPECT_EQ(BGRAt(s, 0, 9), BandmapDim);

    Mouse(s, QEvent::MouseButtonPress, {5, 5});
    EXPECT_TRUE(s.MouseIsDown());
    QImage img = s.grab().toImage();
    // Column 0 is now uncovered and black, and the key's left edge has moved to column 1.
    EXPECT_EQ(ToBGR(img.pixelColor(0, 9)), 0u);
    EXPECT_EQ(ToBGR(img.pixelColor(1, 9)), BandmapDim);
    EXPECT_EQ(ToBGR(img.pixelColor(17, 9)), BandmapDim);

    Mouse(s, QEvent::MouseButtonRelease, {5, 5}, Qt::RightButton);
    EXPECT_FALSE(s.MouseIsDown()) << "any button's release clears the press";
    Leave(s);
    EXPECT_FALSE(s.MouseIsOver());
}

TEST(SplitButton, DownIsBrightAndTransparentLeavesTheBackground)
{
    QWidget parent;
    parent.resize(30, 30);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    // In BGR order 0x00FFFF is yellow, which cannot be mistaken for the black of a filled key.
    pal.setColor(QPalette::Window, FromBGR(0x00FFFF));
    parent.setPalette(pal);
    // The parent owns the key and deletes it when it goes out of scope.
    auto* s = new TSplitButton(&parent);
    s->move(5, 5);
    s->SetDown(true);
    s->OnClick = [] {};
    QImage img = parent.grab().toImage();
    // Parent coordinates: with the key at (5, 5), the point (5, 14) is the key's own (0, 9).
    EXPECT_EQ(ToBGR(img.pixelColor(5, 14)), BandmapBright);

    // A pressed key leaves its left column uncovered: black, or the parent
    // when transparent.
    Mouse(*s, QEvent::MouseButtonPress, {5, 5});
    img = parent.grab().toImage();
    EXPECT_EQ(ToBGR(img.pixelColor(5, 14)), 0u);
    EXPECT_EQ(ToBGR(img.pixelColor(6, 14)), BandmapBright);
    s->SetTransparent(true);
    img = parent.grab().toImage();
    EXPECT_EQ(ToBGR(img.pixelColor(5, 14)), 0x00FFFFu);
    EXPECT_EQ(ToBGR(img.pixelColor(8, 8)), 0u) << "the key itself is still filled black";
}

TEST(SplitButton, SetDownRepaintsEvenWhenUnchanged)
{
    TSplitButton s;
    s.show();
    PaintCounter counter;
    s.installEventFilter(&counter);
    QApplication::processEvents();
    // Showing the key causes paints of its own. They are let through first, so that only later
    // ones count as the answer to SetDown.
    const int settled = counter.paints;
    s.SetDown(false);
    // A requested repaint may wait in the event queue, so the queue is run before counting.
    QApplication::processEvents();
    EXPECT_GT(counter.paints, settled);
    // The counter was declared after the key and is destroyed first, so it is detached while both
    // still exist.
    s.removeEventFilter(&counter);
}
