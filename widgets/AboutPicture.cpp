/*
 * Paints the picture in code with QPainter, from back to front, so later shapes cover earlier
 * ones: antenna and waves, radio body, display, keys and knobs. The coordinates are fixed pixels
 * for a 364 x 230 pixmap, so a change of size does not scale the drawing.
 */
#include "widgets/AboutPicture.h"

#include "widgets/Colors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace widgets {

QPixmap AboutPicture()
{
    QPixmap picture(kAboutPictureWidth, kAboutPictureHeight);
    // A new pixmap has undefined content, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // Antenna and its waves.
    const QPointF tip(182, 28);
    p.setPen(QPen(QColor(200, 200, 200), 3, Qt::SolidLine, Qt::RoundCap));
    // The mast ends at y 112, the top edge of the body, which is drawn later and covers its foot.
    p.drawLine(QPointF(182, 112), tip);
    p.setBrush(QColor(255, 170, 60));
    p.setPen(Qt::NoPen);
    p.drawEllipse(tip, 5, 5);
    p.setBrush(Qt::NoBrush);
    // The radii are 14, 28 and 42 and the opacity falls to 0.75, 0.5 and 0.25, so the waves fade
    // outwards.
    for (int i = 1; i <= 3; ++i) {
        const qreal r = 14.0 * i;
        QColor wave(255, 170, 60);
        wave.setAlphaF(1.0 - 0.25 * i);
        p.setPen(QPen(wave, 3, Qt::SolidLine, Qt::RoundCap));
        const QRectF ring(tip.x() - r, tip.y() - r, 2 * r, 2 * r);
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock: this arc
        // runs from -40 to 40 degrees, the next from 140 to 220.
        p.drawArc(ring, -40 * 16, 80 * 16);   // right
        p.drawArc(ring, 140 * 16, 80 * 16);   // left
    }

    // The radio's body.
    const QRectF body(18, 112, 328, 104);
    QLinearGradient metal(body.topLeft(), body.bottomLeft());
    metal.setColorAt(0, QColor(92, 92, 98));
    metal.setColorAt(0.5, QColor(48, 48, 54));
    metal.setColorAt(1, QColor(28, 28, 32));
    p.setPen(QPen(QColor(140, 140, 150), 1.5));
    p.setBrush(metal);
    p.drawRoundedRect(body, 10, 10);

    // Display with a frequency.
    const QRectF display(34, 126, 170, 46);
    p.setPen(QPen(QColor(10, 10, 10), 2));
    p.setBrush(QColor(8, 20, 40));
    p.drawRoundedRect(display, 4, 4);
    QFont digits = MapFontPixels(QStringLiteral("Tahoma"), 24);
    digits.setBold(true);
    p.setFont(digits);
    p.setPen(FromBGR(0xFFC080));
    p.drawText(display.adjusted(0, 0, -8, 0), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("14.025.00"));
    QFont small = MapFontPixels(QStringLiteral("Tahoma"), 10);
    p.setFont(small);
    p.setPen(QColor(120, 220, 120));
    p.drawText(display.adjusted(6, 3, 0, 0), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("VFO-A  CW"));

    // A row of keys under the display.
    for (int i = 0; i < 6; ++i) {
        // The keys start every 29 pixels from 34; the last covers 179 to 203 and so ends just
        // inside the display's right edge at 204.
        const QRectF key(34 + i * 29, 182, 24, 10);
        p.setPen(QPen(QColor(20, 20, 20), 1));
        p.setBrush(i == 2 ? QColor(230, 120, 40) : QColor(160, 160, 168));
        p.drawRoundedRect(key, 2, 2);
    }

    // Main tuning knob.
    const QPointF knob(276, 164);
    // The gradient's centre sits up and left of the knob's, which makes the light seem to fall
    // from there.
    QRadialGradient face(knob - QPointF(10, 10), 44);
    face.setColorAt(0, QColor(150, 150, 158));
    face.setColorAt(1, QColor(30, 30, 34));
    p.setPen(QPen(QColor(10, 10, 10), 2));
    p.setBrush(face);
    p.drawEllipse(knob, 38, 38);
    p.setBrush(QColor(20, 20, 24));
    p.drawEllipse(knob + QPointF(14, -16), 7, 7);
    // Two small knobs.
    p.setBrush(QColor(70, 70, 76));
    p.drawEllipse(QPointF(220, 140), 9, 9);
    p.drawEllipse(QPointF(220, 188), 9, 9);
    return picture;
}

} // namespace widgets
