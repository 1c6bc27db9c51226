// The glyph speed button: group toggling with and without "all up", Down
// from code, the click rules, the double-click order, the glyph strip's
// pictures per state and the glyph placement.
#include "widgets/RCSpeedButton.h"

#include "widgets/Colors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

using namespace widgets;

namespace {

void Send(QWidget& w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // Moves count the button as held, which makes them drags, while a release reports none. The
    // event's own button is NoButton for a move, as Qt does it.
    const Qt::MouseButtons held =
        (type == QEvent::MouseButtonRelease) ? Qt::MouseButtons(Qt::NoButton) : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

void Click(QWidget& w, QPoint pos = {3, 3})
{
    Send(w, QEvent::MouseButtonPress, pos);
    Send(w, QEvent::MouseButtonRelease, pos);
}

// Qt sends the second press of a double click as a MouseButtonDblClick event in place of a press,
// so the sequence has one press but two releases.
void DoubleClick(QWidget& w, QPoint pos = {3, 3})
{
    Send(w, QEvent::MouseButtonPress, pos);
    Send(w, QEvent::MouseButtonRelease, pos);
    Send(w, QEvent::MouseButtonDblClick, pos);
    Send(w, QEvent::MouseButtonRelease, pos);
}

// Three buttons of one group on one parent, and a log of their clicks.
struct Group {
    // The buttons are children of this widget, which deletes them. Buttons find their group
    // through the shared parent, so they must not be made without one here.
    QWidget parent;
    TRCSpeedButton* b[3];
    QStringList log;
    Group(int32_t group, bool allowAllUp)
    {
        for (int i = 0; i < 3; ++i) {
            b[i] = new TRCSpeedButton(&parent);
            b[i]->setGeometry(30 * i, 0, 25, 20);
            b[i]->SetGroupIndex(group);
            b[i]->SetAllowAllUp(allowAllUp);
            // The callback keeps the address of this Group and writes to its log, so the Group has
            // to outlive any click.
            b[i]->OnClick = [this, i] { log << QString::number(i); };
        }
    }
    // Gives one digit per button in index order, so "010" means only the middle one is down.
    QString Downs() const
    {
        QString s;
        for (auto* x : b)
            s += x->Down() ? '1' : '0';
        return s;
    }
};

// A strip of four 10 x 8 pictures, each one flat colour.
const uint32_t kStrip[4] = {0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF};
// Picture i fills columns 10 * i to 10 * i + 9. The count may be at most 4, the number of colours
// in kStrip.
QPixmap StripPixmap(int count)
{
    QPixmap pm(10 * count, 8);
    QPainter p(&pm);
    for (int i = 0; i < count; ++i)
        p.fillRect(10 * i, 0, 10, 8, FromBGR(kStrip[i]));
    return pm;
}

// Paints the button afresh on each call, so it sees the state of that moment.
uint32_t At(QWidget& w, QPoint p) { return ToBGR(w.grab().toImage().pixelColor(p)); }

} // namespace

TEST(SpeedButtonGroup, ToggleWithAllUpAllowed)
{
    Group g(300, true);
    struct Step {
        int click;
        const char* downs;
    };
    // Clicking another button moves the down state to it, as 0 then 1 gives "010". Clicking the
    // button that is down releases it and leaves "000", which only a group that allows all up may
    // reach.
    const Step steps[] = {{0, "100"}, {1, "010"}, {1, "000"}, {2, "001"}, {0, "100"}, {0, "000"}};
    for (const Step& s : steps) {
        Click(*g.b[s.click]);
        EXPECT_EQ(g.Downs(), QString::fromLatin1(s.downs)) << "after clicking " << s.click;
    }
    EXPECT_EQ(g.log.join(""), "011200") << "every click reported";
}

TEST(SpeedButtonGroup, WithoutAllUpOneStaysDown)
{
    Group g(711, false);
    Click(*g.b[0]);
    EXPECT_EQ(g.Downs(), "100");
    Click(*g.b[0]);
    EXPECT_EQ(g.Downs(), "100") << "a down button cannot be clicked up";
    EXPECT_EQ(g.log.size(), 2) << "but the click is still reported";
    g.b[0]->SetDown(false);
    EXPECT_TRUE(g.b[0]->Down()) << "nor set up from code";
    // Down set from code releases the rest of the group just as a click does, but calls no
    // OnClick.
    g.b[2]->SetDown(true);
    EXPECT_EQ(g.Downs(), "001") << "another one going down releases it";
    EXPECT_EQ(g.log.size(), 2) << "Down from code is no click";
}

TEST(SpeedButtonGroup, AllowAllUpIsSharedByTheGroup)
{
    Group g(5, false);
    auto* other = new TRCSpeedButton(&g.parent);
    other->SetGroupIndex(6);
    // The flag is set on one button and carried over to the others with the same parent and group
    // number.
    g.b[1]->SetAllowAllUp(true);
    EXPECT_TRUE(g.b[0]->AllowAllUp());
    EXPECT_TRUE(g.b[2]->AllowAllUp());
    EXPECT_FALSE(other->AllowAllUp()) << "another group keeps its own";
    // Both buttons end up down although they share a parent, because their group numbers 5 and 6
    // differ.
    other->SetDown(true);
    g.b[0]->SetDown(true);
    EXPECT_TRUE(other->Down()) << "groups do not interfere";
}

TEST(SpeedButtonGroup, GroupsAreKeptPerParent)
{
    // The same group number under two parents makes two groups. If the number alone counted, the
    // second click would release the button in the first one.
    Group a(9, true), b(9, true);
    Click(*a.b[0]);
    Click(*b.b[1]);
    EXPECT_EQ(a.Downs(), "100");
    EXPECT_EQ(b.Downs(), "010");
}

TEST(SpeedButton, PlainPushKeyIsNeverDown)
{
    TRCSpeedButton b;
    b.resize(20, 20);
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    Click(b);
    EXPECT_FALSE(b.Down());
    EXPECT_EQ(clicks, 1);
    // Group 0 means no group, and such a button ignores SetDown.
    b.SetDown(true);
    EXPECT_FALSE(b.Down());

    // Leaving a group while down releases the button.
    b.SetGroupIndex(4);
    b.SetDown(true);
    ASSERT_TRUE(b.Down());
    // Outside a group nothing could release the button any more, so going back to group 0 has to
    // clear Down as well.
    b.SetGroupIndex(0);
    EXPECT_FALSE(b.Down());
}

TEST(SpeedButton, ClickIsALeftReleaseInsideAfterOnMouseUp)
{
    TRCSpeedButton b;
    b.resize(20, 20);
    b.SetGroupIndex(1);
    b.SetAllowAllUp(true);
    QStringList log;
    b.OnClick = [&] { log << "click"; };
    b.OnMouseDown = [&](TMouseButton btn, Qt::KeyboardModifiers, int32_t x, int32_t y) {
        log << QStringLiteral("down %1 %2,%3").arg(int(btn)).arg(x).arg(y);
    };
    b.OnMouseUp = [&](TMouseButton btn, Qt::KeyboardModifiers, int32_t x, int32_t y) {
        log << QStringLiteral("up %1 %2,%3").arg(int(btn)).arg(x).arg(y);
    };
    Click(b, {4, 5});
    // The log shows button 0 for left and 1 for right. OnMouseUp comes before OnClick, so its
    // handler runs before the click is reported.
    EXPECT_EQ(log, QStringList({"down 0 4,5", "up 0 4,5", "click"}));
    EXPECT_TRUE(b.Down());

    log.clear();
    Send(b, QEvent::MouseButtonPress, {4, 5});
    // The button is 20 pixels wide, so x = 40 is outside. The release there is still reported to
    // OnMouseUp, with its position as it is and not clipped to the button.
    Send(b, QEvent::MouseMove, {40, 5});
    EXPECT_EQ(b.State(), TButtonState::bsExclusive) << "a down button keeps its look while dragged off";
    Send(b, QEvent::MouseButtonRelease, {40, 5});
    EXPECT_EQ(log, QStringList({"down 0 4,5", "up 0 40,5"})) << "released outside: no click";
    // The group toggles as part of a click, so a release outside leaves the button as it was.
    EXPECT_TRUE(b.Down());

    log.clear();
    Send(b, QEvent::MouseButtonPress, {4, 5}, Qt::RightButton);
    Send(b, QEvent::MouseButtonRelease, {4, 5}, Qt::RightButton);
    EXPECT_EQ(log, QStringList({"down 1 4,5", "up 1 4,5"})) << "right button: no click";
    EXPECT_TRUE(b.Down());

    log.clear();
    b.setEnabled(false);
    Click(b);
    EXPECT_TRUE(log.isEmpty()) << "a disabled button ignores the mouse";
}

TEST(SpeedButton, PressLooksClickedUntilReleasedOrDraggedOff)
{
    TRCSpeedButton b;
    b.resize(20, 20);
    Send(b, QEvent::MouseButtonPress, {4, 4});
    EXPECT_EQ(b.State(), TButtonState::bsDown);
    // While the mouse button is held, the look follows the pointer: up outside, down again on
    // coming back in. The release ends it in bsUp because a button without a group does not latch.
    Send(b, QEvent::MouseMove, {30, 4});
    EXPECT_EQ(b.State(), TButtonState::bsUp);
    Send(b, QEvent::MouseMove, {5, 4});
    EXPECT_EQ(b.State(), TButtonState::bsDown);
    Send(b, QEvent::MouseButtonRelease, {5, 4});
    EXPECT_EQ(b.State(), TButtonState::bsUp);
}

TEST(SpeedButton, DoubleClickOrder)
{
    struct Case {
        int32_t group;
        bool startDown;
        const char* log;
        bool endDown;
    };
    // The double click is reported only while the button is down, which a
    // group button is between the two clicks when it started up.
    const Case cases[] = {
        {300, false, "click dbl click", false},
        {300, true, "click click", true},
        {0, false, "click click", false},
    };
    for (const Case& c : cases) {
        QWidget parent;
        auto* b = new TRCSpeedButton(&parent);
        b->resize(28, 16);
        b->SetGroupIndex(c.group);
        // Without this the last click of the first row could not release the button, and it would
        // end down.
        b->SetAllowAllUp(true);
        b->SetDown(c.startDown);
        QStringList log;
        b->OnClick = [&] { log << "click"; };
        b->OnDblClick = [&] { log << "dbl"; };
        DoubleClick(*b);
        EXPECT_EQ(log.join(' '), QString::fromLatin1(c.log)) << "group " << c.group << " down " << c.startDown;
        EXPECT_EQ(b->Down(), c.endDown);
    }
}

TEST(SpeedButton, PopupMenuOpensOnRightClick)
{
    TRCSpeedButton b;
    b.resize(20, 20);
    QMenu menu;
    menu.addAction("AGC off");
    b.SetPopupMenu(&menu);
    // The menu hangs on the context menu event, not on a mouse press, so the test sends that event
    // itself.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(3, 3), b.mapToGlobal(QPoint(3, 3)));
    QCoreApplication::sendEvent(&b, &e);
    // This line is reached only if the button opens the menu without waiting. A blocking exec
    // would hold sendEvent until someone closed the menu.
    EXPECT_TRUE(menu.isVisible());
    // An open popup takes mouse and keyboard input, so it is closed before the test ends.
    menu.hide();
}

TEST(SpeedButtonGlyph, StripIndexPerState)
{
    struct Case {
        TButtonState state;
        int32_t numGlyphs, index;
    };
    // The pictures stand in the order up, disabled, down, exclusive. A state whose index the strip
    // does not reach uses picture 0, so bsExclusive needs four pictures and gets 0 with three,
    // while bsDisabled needs just two.
    const Case cases[] = {
        {TButtonState::bsUp, 4, 0},       {TButtonState::bsDisabled, 4, 1}, {TButtonState::bsDown, 4, 2},
        {TButtonState::bsExclusive, 4, 3}, {TButtonState::bsExclusive, 2, 0}, {TButtonState::bsDisabled, 2, 1},
        {TButtonState::bsDown, 2, 0},     {TButtonState::bsExclusive, 3, 0}, {TButtonState::bsDisabled, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GlyphIndex(c.state, c.numGlyphs), c.index) << int(c.state) << " of " << c.numGlyphs;
}

TEST(SpeedButtonGlyph, ShowsThePictureOfItsState)
{
    TRCSpeedButton b;
    b.resize(20, 12);
    // A flat button draws no raised frame, so the glyph is centred in the full 20 by 12.
    b.SetFlat(true);
    b.SetGroupIndex(500);
    b.SetAllowAllUp(true);
    b.SetNumGlyphs(4);
    b.SetGlyph(StripPixmap(4));
    // Centred: ((20 - 10 + 1) div 2, (12 - 8 + 1) div 2).
    EXPECT_EQ(b.GlyphPosition(), QPoint(5, 2));
    // The glyph starts at (5, 2), so (6, 3) lies one pixel inside it.
    EXPECT_EQ(At(b, {6, 3}), kStrip[0]);

    Send(b, QEvent::MouseButtonPress, {4, 4});
    EXPECT_EQ(b.GlyphPosition(), QPoint(6, 3)) << "pressed glyphs shift by a pixel";
    EXPECT_EQ(At(b, {7, 4}), kStrip[2]);
    // The old corner is uncovered once the glyph has moved, which shows that it was really drawn
    // one pixel further on.
    EXPECT_NE(At(b, {5, 2}), kStrip[2]);
    Send(b, QEvent::MouseButtonRelease, {4, 4});
    ASSERT_TRUE(b.Down());
    // After the release the button is latched, so picture 3 for bsExclusive replaces the pressed
    // picture 2.
    EXPECT_EQ(At(b, {7, 4}), kStrip[3]);

    b.setEnabled(false);
    // Disabled wins over down: the button was latched, yet it shows picture 1 and not 3.
    EXPECT_EQ(b.CurrentGlyphIndex(), 1);
    EXPECT_EQ(At(b, {6, 3}), kStrip[1]);
}

TEST(SpeedButtonGlyph, ShortStripsFallBackToTheUpPicture)
{
    TRCSpeedButton b;
    b.resize(20, 12);
    b.SetFlat(true);
    b.SetGroupIndex(3);
    b.SetNumGlyphs(2);
    b.SetGlyph(StripPixmap(2));
    b.SetDown(true);
    // A latched button asks for picture 3, which a strip of two does not have, so the up picture
    // stands in.
    EXPECT_EQ(At(b, {7, 4}), kStrip[0]);

    TRCSpeedButton one;
    one.resize(20, 12);
    one.SetFlat(true);
    one.SetGlyph(StripPixmap(1));
    EXPECT_EQ(At(one, {6, 3}), kStrip[0]);
    one.setEnabled(false);
    const uint32_t grey = At(one, {6, 3});
    EXPECT_NE(grey, kStrip[0]) << "a one-picture glyph is greyed when disabled";
    const QColor c = FromBGR(grey);
    // The up picture is pure red, so equal channels show that the colour was taken out, without
    // tying the test to one shade of grey.
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.green(), c.blue());
}

TEST(SpeedButtonGlyph, FlatShowsTheParentRaisedPaintsAFace)
{
    QWidget parent;
    parent.resize(40, 20);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, FromBGR(0x00414141));
    parent.setPalette(pal);
    // Both buttons have the same size and lie side by side, the flat one in columns 0 to 19 and
    // the raised one from 20. One picture of the parent shows both: (10, 6) is inside the flat
    // button, (30, 6) inside the raised one, and (20, 0) is the raised one's top left corner.
    auto* b = new TRCSpeedButton(&parent);
    b->setGeometry(0, 0, 20, 12);
    b->SetFlat(true);
    auto* raised = new TRCSpeedButton(&parent);
    raised->setGeometry(20, 0, 20, 12);
    const QImage img = parent.grab().toImage();
    EXPECT_EQ(ToBGR(img.pixelColor(10, 6)), 0x00414141u);
    EXPECT_EQ(ToBGR(img.pixelColor(30, 6)), clBtnFace);
    EXPECT_EQ(ToBGR(img.pixelColor(20, 0)), clBtnHighlight) << "raised edge";
}

TEST(SpeedButtonLayout, GlyphAndCaptionPlacement)
{
    // A margin of -1 asks for glyph and caption to be centred as a pair, while any other margin in
    // the table is the glyph's distance from its edge.
    struct Case {
        QRect client;
        QSize glyph, text;
        TButtonLayout layout;
        int32_t margin, spacing;
        QPoint glyphPos, textPos;
    };
    // In the third row 10 + 4 + 30 = 44, and (60 - 44 + 1) / 2 puts the glyph at x 8 and the text
    // at 8 + 10 + 4 = 22. In the last row the margin counts from the right: 60 - 2 - 10 = 48, then
    // 48 - 4 - 30 = 14 for the text. Division cuts toward zero, so the first row's (11 - 37 + 1) /
    // 2 is -12; rounding down would give -13.
    const Case cases[] = {
        // A strip picture wider than the button hangs over both sides.
        {{0, 0, 11, 11}, {37, 17}, {0, 0}, TButtonLayout::blGlyphLeft, -1, 0, {-12, -2}, {25, 6}},
        // Glyph at the bottom without a caption, inside a raised frame.
        {{1, 1, 31, 17}, {20, 10}, {0, 0}, TButtonLayout::blGlyphBottom, -1, 0, {7, 4}, {16, -5}},
        // Glyph left of a caption, the pair centred.
        {{0, 0, 60, 20}, {10, 10}, {30, 12}, TButtonLayout::blGlyphLeft, -1, 4, {8, 5}, {22, 4}},
        {{0, 0, 60, 20}, {10, 10}, {30, 12}, TButtonLayout::blGlyphRight, 2, 4, {48, 5}, {14, 4}},
    };
    for (const Case& c : cases) {
        const auto r = CalcButtonLayout(c.client, c.glyph, c.text, c.layout, c.margin, c.spacing);
        EXPECT_EQ(r.GlyphPos, c.glyphPos) << int(c.layout) << " glyph " << c.glyph.width();
        // With no caption the text position has no visible effect, so the text positions in the
        // first two rows are not compared.
        if (!c.text.isEmpty()) {
            EXPECT_EQ(r.TextPos, c.textPos) << int(c.layout);
        }
    }
}
