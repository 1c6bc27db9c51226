/*
 * Supplies the "QRZ" bitmap as a paint routine instead of image data: registration gives the
 * catalogue a name, a size and the painter, which derives its layout from the size it receives.
 */
#include "widgets/LookupPicture.h"

#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QPainter>
#include <QPainterPath>

namespace widgets {

namespace {

// A pale card with a head-and-shoulders outline and the letters "QRZ":
// plainly a stand-in, not a station's photo.
void PaintPlaceholder(QPainter& p, QSize s)
{
    const QRectF r(0, 0, s.width(), s.height());
    p.fillRect(r, QColor(0xF2, 0xF2, 0xF2));
    p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    // The half-pixel inset keeps the one-pixel border wholly inside the card.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));

    const QColor figure(0xD0, 0xD6, 0xD0);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    const double cx = s.width() * 0.30, h = s.height();
    p.drawEllipse(QPointF(cx, h * 0.38), h * 0.14, h * 0.16);
    QPainterPath shoulders;
    shoulders.moveTo(cx - h * 0.32, h);
    // The curve starts and ends on the bottom edge, so the shoulders run off the card.
    shoulders.cubicTo(cx - h * 0.30, h * 0.62, cx + h * 0.30, h * 0.62, cx + h * 0.32, h);
    shoulders.closeSubpath();
    p.drawPath(shoulders);

    QFont font = MapFontPixels(QStringLiteral("Arial"), int(h * 0.26));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0, 128, 0));
    p.drawText(QRectF(s.width() * 0.50, 0, s.width() * 0.48, h), Qt::AlignCenter, QStringLiteral("QRZ"));
}

} // namespace

void RegisterLookupBitmaps()
{
    // The first registration under this name stays in force on later calls.
    if (!TBitmapCatalogue::Contains(QStringLiteral("QRZ")))
        TBitmapCatalogue::Register(QStringLiteral("QRZ"), kLookupPictureSize, PaintPlaceholder);
}

} // namespace widgets
