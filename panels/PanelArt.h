// Drawing routines the model panels' painted pictures share: legends in the
// panels' typeface, shrunk until they fit the box they are printed in.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace panels::art {

// Bold unless said otherwise; never below five pixels.
QFont LegendFont(int pixels, bool bold = true);

// The largest size up to `pixels` at which the text fits the width.
QFont FittingFont(const QString& text, qreal width, int pixels, bool bold = true);

void DrawText(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, int pixels,
              Qt::Alignment align = Qt::AlignCenter, bool bold = true);

} // namespace panels::art
