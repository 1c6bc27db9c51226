// The filled figure: where pen and brush land for each kind, and that
// what lies outside the figure shows the parent.
#include "widgets/Colors.h"
#include "widgets/Shape.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace widgets;

namespace {

// The three colours differ by more than 40 in at least one channel, so the tolerance in Near
// cannot take one for another.
const QColor kParent(0, 128, 0);
const QColor kPen(255, 0, 0);
const QColor kBrush(0, 0, 255);

// The shape on a green parent of its own size, as painted.
struct Stage {
    QWidget parent;
    TShape* shape;
    Stage(int w, int h, TShapeType type)
    {
        // Parent and shape share size and origin, so a pixel of the grabbed image has the shape's
        // own coordinates.
        parent.resize(w, h);
        parent.setAutoFillBackground(true);
        QPalette p = parent.palette();
        p.setColor(QPalette::Window, kParent);
        parent.setPalette(p);
        shape = new TShape(&parent);
        shape->setGeometry(0, 0, w, h);
        shape->SetShape(type);
        shape->SetPenColor(kPen);
        shape->SetBrushColor(kBrush);
    }
    // grab() renders the widget with its children without showing the window, and paints afresh on
    // each call, so a test can change the shape and take a second picture.
    QImage Image() { return parent.grab().toImage(); }
};

// Each channel may be off by at most 39, which admits the blended pixels of a curved edge: red 220
// passes for the pen's 255, red 215 does not.
bool Near(const QColor& a, const QColor& b) { return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40; }

} // namespace

TEST(Shape, RectangleHasItsOutlineOnTheEdgeAndItsBrushInside)
{
    Stage s(20, 10, TShapeType::stRectangle);
    const QImage img = s.Image();
    for (QPoint edge : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 9), QPoint(19, 9), QPoint(10, 0), QPoint(10, 9)})
        EXPECT_EQ(img.pixelColor(edge), kPen) << edge.x() << "," << edge.y();
    EXPECT_EQ(img.pixelColor(10, 5), kBrush);
    // One pixel in from the corner is already brush, so the outline is one pixel wide unless
    // SetPenWidth says otherwise.
    EXPECT_EQ(img.pixelColor(1, 1), kBrush);
}

TEST(Shape, CircleAndSquareTakeTheShorterSideCentredAndLeaveTheRestToTheParent)
{
    {
        Stage s(40, 20, TShapeType::stCircle);
        const QImage img = s.Image();
        EXPECT_EQ(img.pixelColor(20, 10), kBrush);
        // The circle's side is 20, so it starts at (40 - 20) / 2 = 10 and covers x 10 to 29.
        EXPECT_EQ(img.pixelColor(5, 10), kParent) << "left of the centred circle";
        // This pixel is inside the bounding square but about 12.7 pixels from the centre (20, 10),
        // beyond the radius of 10.
        EXPECT_EQ(img.pixelColor(11, 1), kParent) << "outside the circle's curve";
        EXPECT_TRUE(Near(img.pixelColor(10, 10), kPen)) << "the circle's left edge";
    }
    {
        Stage s(40, 20, TShapeType::stSquare);
        const QImage img = s.Image();
        EXPECT_EQ(img.pixelColor(5, 10), kParent);
        EXPECT_EQ(img.pixelColor(10, 0), kPen);
        EXPECT_EQ(img.pixelColor(29, 19), kPen);
        EXPECT_EQ(img.pixelColor(30, 10), kParent);
        EXPECT_EQ(img.pixelColor(20, 10), kBrush);
    }
    {
        Stage s(40, 40, TShapeType::stRoundRect);
        const QImage img = s.Image();
        EXPECT_EQ(img.pixelColor(0, 0), kParent) << "a rounded corner";
        EXPECT_TRUE(Near(img.pixelColor(20, 0), kPen));
        EXPECT_EQ(img.pixelColor(20, 20), kBrush);
    }
}

TEST(Shape, ClearBrushAndNoPenAndAColourChangeRepaint)
{
    Stage s(20, 10, TShapeType::stRectangle);
    s.shape->SetBrushStyle(TBrushStyle::bsClear);
    QImage img = s.Image();
    EXPECT_EQ(img.pixelColor(10, 5), kParent);
    EXPECT_EQ(img.pixelColor(0, 0), kPen);

    s.shape->SetBrushStyle(TBrushStyle::bsSolid);
    // With no outline left, the brush has to reach the corner pixel that the pen held before.
    s.shape->SetPenWidth(0);
    s.shape->SetBrushColor(FromBGR(0xAAFFAA));
    img = s.Image();
    EXPECT_EQ(img.pixelColor(0, 0), FromBGR(0xAAFFAA));
    EXPECT_EQ(img.pixelColor(10, 5), FromBGR(0xAAFFAA));
    EXPECT_EQ(ToBGR(s.shape->BrushColor()), 0xAAFFAAu);
}
