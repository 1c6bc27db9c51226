/*
 * Picks the legend typeface and shrinks it pixel by pixel until a text fits its box, then draws it
 * there.
 */
#include "panels/PanelArt.h"

#include <QFontMetricsF>
#include <algorithm>

namespace panels::art {

QFont LegendFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(std::max(5, pixels));
    f.setBold(bold);
    f.setStretch(QFont::SemiCondensed);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QFont FittingFont(const QString& text, qreal width, int pixels, bool bold)
{
    // Measures sizes from the wanted one down to six; five is returned unmeasured, so a very long
    // text can still be wider than its box.
    for (int size = pixels; size > 5; --size) {
        const QFont f = LegendFont(size, bold);
        if (QFontMetricsF(f).horizontalAdvance(text) <= width)
            return f;
    }
    return LegendFont(5, bold);
}

void DrawText(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, int pixels,
              Qt::Alignment align, bool bold)
{
    p.setFont(FittingFont(text, box.width(), pixels, bold));
    p.setPen(colour);
    p.drawText(box, int(align), text);
}

} // namespace panels::art
