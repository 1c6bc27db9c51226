/*
 * Paints one of six figures, fitted to the widget's size, from stored shape, brush and pen
 * settings. The setters store a changed value and ask for a repaint, and do nothing for an equal
 * one; all geometry is worked out afresh in paintEvent, so a resize needs no extra handling.
 */
#include "widgets/Shape.h"

#include <QPainter>
#include <algorithm>

namespace widgets {

TShape::TShape(QWidget* parent) : QWidget(parent)
{
    // Whatever lies outside the figure shows the parent.
    setAttribute(Qt::WA_TranslucentBackground);
    resize(65, 65);
}

void TShape::SetShape(TShapeType Value)
{
    if (FShape == Value)
        return;
    FShape = Value;
    update();
}

void TShape::SetBrushColor(const QColor& Value)
{
    if (FBrushColor == Value)
        return;
    FBrushColor = Value;
    update();
}

void TShape::SetBrushStyle(TBrushStyle Value)
{
    if (FBrushStyle == Value)
        return;
    FBrushStyle = Value;
    update();
}

void TShape::SetPenColor(const QColor& Value)
{
    if (FPenColor == Value)
        return;
    FPenColor = Value;
    update();
}

void TShape::SetPenWidth(int Value)
{
    // Clamped before the comparison, so a negative width on a figure without an outline counts as
    // no change.
    Value = std::max(0, Value);
    if (FPenWidth == Value)
        return;
    FPenWidth = Value;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool round = FShape == TShapeType::stRoundRect || FShape == TShapeType::stRoundSquare
        || FShape == TShapeType::stEllipse || FShape == TShapeType::stCircle;
    painter.setRenderHint(QPainter::Antialiasing, round);

    // The outline lies inside the control: half the pen on each side of
    // the figure's edge.
    const int pen = FPenWidth;
    QRectF r(rect());
    if (FShape == TShapeType::stSquare || FShape == TShapeType::stRoundSquare || FShape == TShapeType::stCircle) {
        const qreal side = std::min(r.width(), r.height());
        // A circle in a 65 by 40 control gets side 40 and left 12.5; with a pen of 3 the next step
        // insets it by 1.5 all round, to 37 by 37.
        r = QRectF(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
    }
    r.adjust(pen / 2.0, pen / 2.0, -pen / 2.0, -pen / 2.0);
    // A pen as thick as the shorter side leaves no figure, so neither outline nor fill is drawn.
    if (r.width() <= 0 || r.height() <= 0)
        return;

    // Zero needs Qt::NoPen, because a QPen of width 0 still draws a one-pixel line.
    painter.setPen(pen > 0 ? QPen(FPenColor, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin) : QPen(Qt::NoPen));
    painter.setBrush(FBrushStyle == TBrushStyle::bsSolid ? QBrush(FBrushColor) : QBrush(Qt::NoBrush));
    switch (FShape) {
    case TShapeType::stRectangle:
    case TShapeType::stSquare:
        painter.drawRect(r);
        break;
    case TShapeType::stRoundRect:
    case TShapeType::stRoundSquare: {
        // Corners a quarter of the shorter side across.
        const qreal radius = std::min(r.width(), r.height()) / 8;
        // Both radii are half the corner's extent: a shorter side of 40 gives radius 5 and corners
        // 10 across.
        painter.drawRoundedRect(r, radius, radius);
        break;
    }
    case TShapeType::stEllipse:
    case TShapeType::stCircle:
        painter.drawEllipse(r);
        break;
    }
}

} // namespace widgets
