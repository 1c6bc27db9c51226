/*
 * Draws three small custom keys and turns a left press and release into OnClick. The setters store
 * a value and ask for a repaint, and paintEvent works out the picture from the stored values
 * alone. Mouse events end in the shared base control, where one click tracker sees first the press
 * and then the release. The split key adds hover and pressed looks around those handlers and still
 * passes both events on, because the base raises the click.
 */
#include "widgets/BandmapButtons.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace widgets {

TBandmapControl::TBandmapControl(QWidget* parent) : QWidget(parent)
{
    // Clicking a key leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TBandmapControl::mousePressEvent(QMouseEvent* event) { FClick.Press(*event); }

void TBandmapControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (FClick.Release(*event, rect()))
        Raise(OnClick);
}

// --- TArrowButton ---

TArrowButton::TArrowButton(QWidget* parent) : TBandmapControl(parent)
{
    // Triangle() gives fixed pixel positions made for this size; they do not scale when the
    // control is resized.
    resize(13, 13);
}

void TArrowButton::SetArrowType(TArrowType value)
{
    if (value == FArrowType)
        return;
    FArrowType = value;
    // repaint() draws before the setter returns, so the new value has to be stored first.
    repaint();
}

void TArrowButton::SetIsFocused(bool value)
{
    if (value == FIsFocused)
        return;
    FIsFocused = value;
    repaint();
}

// The tip comes first, then the two base corners, within pixels 2 to 10 of the 13-pixel square.
// The tip lies on the middle row or column, 6: atUp has its tip at (6, 2) and its base from (2,
// 10) to (10, 10). atDown leaves the switch and takes the last return.
std::array<QPoint, 3> TArrowButton::Triangle(TArrowType type)
{
    switch (type) {
    case TArrowType::atLeft: return {QPoint(2, 6), QPoint(10, 2), QPoint(10, 10)};
    case TArrowType::atUp: return {QPoint(6, 2), QPoint(2, 10), QPoint(10, 10)};
    case TArrowType::atRight: return {QPoint(10, 6), QPoint(2, 2), QPoint(2, 10)};
    case TArrowType::atDown: break;
    }
    return {QPoint(6, 10), QPoint(2, 2), QPoint(10, 2)};
}

void TArrowButton::enterEvent(QEnterEvent*)
{
    FMouseIsOver = true;
    update();
}

void TArrowButton::leaveEvent(QEvent*)
{
    FMouseIsOver = false;
    update();
}

void TArrowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QColor bright = FromBGR(BandmapBright);
    if (FMouseIsOver) {
        p.setPen(bright);
        p.setBrush(Qt::black);
        // A one-pixel outline covers one pixel more than the size given, so 12 by 12 reaches the
        // last row and column of a 13-pixel key.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    const QColor c = FromBGR(FIsFocused ? BandmapBright : BandmapDim);
    p.setPen(c);
    p.setBrush(c);
    const auto t = Triangle(FArrowType);
    p.drawPolygon(t.data(), static_cast<int>(t.size()));
}

// --- TBandmapLabel ---

TBandmapLabel::TBandmapLabel(QWidget* parent) : TBandmapControl(parent)
{
    resize(50, 16);
    setFont(MapFont("Tahoma", 9));
}

void TBandmapLabel::SetAlignment(TAlignment value)
{
    if (value == FAlignment)
        return;
    FAlignment = value;
    update();
}

void TBandmapLabel::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

void TBandmapLabel::SetFont(const QFont& value)
{
    setFont(value);
    update();
}

void TBandmapLabel::SetFontColor(const QColor& value)
{
    FFontColor = value;
    update();
}

int32_t TBandmapLabel::TextLeft() const
{
    // Measured with the font that paintEvent uses, or the alignment would be off. A 60-pixel
    // caption on a 50-pixel label starts at -10 when right-aligned and at -5 when centred.
    const int w = QFontMetrics(font()).horizontalAdvance(FCaption);
    switch (FAlignment) {
    case TAlignment::taRightJustify: return width() - w;
    case TAlignment::taCenter: return (width() - w) / 2;
    case TAlignment::taLeftJustify: break;
    }
    return 0;
}

void TBandmapLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setFont(font());
    p.setPen(FFontColor);
    // drawText takes the baseline, so the ascent puts the top of the text line at the label's
    // upper edge.
    p.drawText(TextLeft(), QFontMetrics(font()).ascent(), FCaption);
}

// --- TSplitButton ---

TSplitButton::TSplitButton(QWidget* parent) : TBandmapControl(parent)
{
    resize(18, 18);
    setFont(MapFont("Tahoma", 9));
}

void TSplitButton::SetDown(bool value)
{
    FDown = value;
    update();
}

void TSplitButton::SetBlur(bool value)
{
    if (value == FBlur)
        return;
    FBlur = value;
    update();
}

void TSplitButton::SetTransparent(bool value)
{
    if (value == FTransparent)
        return;
    FTransparent = value;
    update();
}

void TSplitButton::SetCaption(const QString& value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    update();
}

QColor TSplitButton::KeyColor() const
{
    const bool bright = FDown || (FMouseIsOver && FBlur);
    return FromBGR(bright ? BandmapBright : BandmapDim);
}

// Hover and press show only on a key that does something when clicked.
void TSplitButton::enterEvent(QEnterEvent*)
{
    if (!OnClick)
        return;
    FMouseIsOver = true;
    update();
}

void TSplitButton::leaveEvent(QEvent*)
{
    if (!OnClick)
        return;
    FMouseIsOver = false;
    update();
}

void TSplitButton::mousePressEvent(QMouseEvent* event)
{
    if (OnClick && event->button() == Qt::LeftButton) {
        FMouseIsDown = true;
        update();
    }
    // Passed on in all cases, since the base needs the press to recognise the click at release.
    TBandmapControl::mousePressEvent(event);
}

void TSplitButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnClick && FMouseIsDown) {
        // Cleared before the base raises OnClick, so a handler already finds the key up.
        FMouseIsDown = false;
        update();
    }
    TBandmapControl::mouseReleaseEvent(event);
}

void TSplitButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // This affects just the area outside the outline; the rounded key itself is filled black
    // either way.
    if (!FTransparent)
        p.fillRect(rect(), Qt::black);
    const QColor c = KeyColor();
    p.setPen(c);
    p.setBrush(Qt::black);
    // The pressed look moves the upper and left edges in by one pixel; the lower and right edges
    // and the caption stay.
    const int off = FMouseIsDown ? 1 : 0;
    // The rounded outline covers off..Width-1, off..Height-1.
    p.drawRoundedRect(QRectF(off, off, width() - 1 - off, height() - 1 - off), 1, 1);

    QFont f = font();
    f.setPixelSize(PointsToPixels(9));
    p.setFont(f);
    const QFontMetrics fm(f);
    const int x = (width() - fm.horizontalAdvance(FCaption)) / 2;
    const int y = (height() - fm.height()) / 2;
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::black);
    p.drawText(x, y + fm.ascent(), FCaption);
}

} // namespace widgets
