/*
 * Converts between values and pixels, works out which ticks a window shows and paints the pieces a
 * ruler is made of. Nothing is kept between calls: the caller passes the low value, the resolution
 * and the image each time. ScaleTicks builds its list with ScaleStart and XOf, and ticks and
 * labels are then drawn from that one list, so they share their pixels. The two functions at the
 * end only format label text.
 */
#include "widgets/TuningPanelRuler.h"

#include "widgets/Colors.h"
#include "widgets/LCDCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace widgets {

namespace ruler {

namespace {

// C++ division cuts toward zero; this one rounds down, so -24 / 20 gives -2, not -1. ScaleStart
// needs that for windows starting below zero.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Drawing and measuring both take the font from here, so centred text matches its computed width.
QFont RulerFont()
{
    QFont font = MapFont(QStringLiteral("Tahoma"), 8);
    // Small text on black reads as on the radio's display: hard pixels.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

int64_t XOf(int64_t value, int64_t lo, int32_t res)
{
    // With the default rounding mode at res 10, a distance of 5 lands on pixel 30 and one of 15 on
    // pixel 32.
    return static_cast<int64_t>(std::nearbyint(static_cast<double>(value - lo) / res)) + kMargin;
}

int64_t ValueAt(int x, int64_t lo, int32_t res) { return int64_t(x - kMargin) * res + lo; }

int64_t HighOf(int64_t lo, int32_t res, int clientWidth) { return int64_t(clientWidth - 2 * kMargin) * res + lo; }

// Doubling both sides avoids losing half of an odd res. For lo -17 at res 10: (-34 + 10) / 20
// rounds down to -2, giving -20.
int64_t ScaleStart(int64_t lo, int32_t res) { return FloorDiv(2 * lo + res, 2 * int64_t(res)) * res; }

TScale ScaleTicks(int64_t lo, int32_t res, int clientWidth)
{
    TScale scale;
    // Must come before ScaleStart, which would divide by zero at res 0.
    if (res < 1)
        return scale;
    const int64_t start = ScaleStart(lo, res);
    const int64_t label = 100 * int64_t(res);
    const int64_t tick = 10 * int64_t(res);
    auto visit = [&](int64_t v, bool up) {
        const int x = static_cast<int>(XOf(v, lo, res));
        if (v % label == 0) {
            scale.Ticks.push_back({x, v, true});
            if (up && !scale.FirstLabelUp)
                scale.FirstLabelUp = x;
        } else if (v % tick == 0) {
            scale.Ticks.push_back({x, v, false});
        }
    };
    // Start is a multiple of res, so steps of res meet every multiple of 10 x res.
    for (int64_t v = start - res; XOf(v, lo, res) > 0; v -= res)
        visit(v, false);
    for (int64_t v = start; XOf(v, lo, res) < clientWidth; v += res)
        visit(v, true);
    return scale;
}

int ClipX(int64_t x)
{
    // A plain cast to int could wrap a distant pixel back into the picture.
    constexpr int64_t kFar = 1 << 20;
    return static_cast<int>(std::clamp<int64_t>(x, -kFar, kFar));
}

void FillBlack(QImage& image, int left, int top, int right, int bottom)
{
    TPixelCanvas canvas(image);
    canvas.SetBrushColor(0);
    canvas.FillRect(left, top, right, bottom);
}

void FillBar(QImage& image, int left, int top, int right, int bottom, uint32_t bgr)
{
    TPixelCanvas canvas(image);
    canvas.SetBrushColor(bgr);
    canvas.FillRect(left, top, right, bottom);
}

void DrawLines(QImage& image)
{
    TPixelCanvas canvas(image);
    canvas.SetPenColor(kBright);
    for (int y : {kUpperLine, kLowerLine}) {
        canvas.MoveTo(0, y);
        canvas.LineTo(image.width(), y);
    }
}

void DrawTicks(QImage& image, const TScale& scale)
{
    TPixelCanvas canvas(image);
    canvas.SetPenColor(kBright);
    for (const TTick& t : scale.Ticks) {
        canvas.MoveTo(t.X, 20);
        canvas.LineTo(t.X, t.Labelled ? 13 : 17);
    }
}

void DrawLabel(QImage& image, int x, const QString& text)
{
    DrawCaption(image, x - TextWidth(text) / 2, 0, text, kBright);
}

void DrawMarker(QImage& image, int x, const TMarkerColors& colors)
{
    TPixelCanvas canvas(image);
    for (int i = 0; i < 4; ++i) {
        // Works inward in mirrored pairs: at x 178 the first pass fills columns 175 and 181, the
        // last fills 178 twice.
        const int d = 3 - i;
        canvas.SetBrushColor(colors[static_cast<size_t>(i)]);
        canvas.FillRect(x - d, kUpperLine, x - d + 1, kLowerLine + 1);
        canvas.FillRect(x + d, kUpperLine, x + d + 1, kLowerLine + 1);
    }
}

void DrawCaption(QImage& image, int x, int y, const QString& text, uint32_t bgr)
{
    QPainter p(&image);
    const QFont font = RulerFont();
    p.setFont(font);
    p.setPen(FromBGR(bgr));
    // drawText takes the baseline, hence the added ascent to make y the top.
    p.drawText(x, y + QFontMetrics(font).ascent(), text);
}

int TextWidth(const QString& text) { return QFontMetrics(RulerFont()).horizontalAdvance(text); }

int TextHeight() { return QFontMetrics(RulerFont()).height(); }

} // namespace ruler

QString SliderLabelText(int64_t frequency, int32_t resolution)
{
    QString digits = QString::number(frequency < 0 ? -frequency : frequency);
    // Runs from the right so that inserted dots don't shift the positions still to come: 7001000
    // becomes 7001.000, then 7.001.000. The sign is added afterwards, or it would count as a
    // digit.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    if (frequency < 0)
        digits.prepend(QLatin1Char('-'));
    const int cut = resolution >= 100 ? 4 : 2;
    digits.chop(std::min<int>(cut, digits.size()));
    return digits;
}

QString ClarifierLabelText(int64_t offset)
{
    // Padding to four digits guarantees one before the point: 500 becomes 0500, then 0.500.
    QString digits = QString::number(offset < 0 ? -offset : offset).rightJustified(4, QLatin1Char('0'));
    // Hz to kHz: the point stands before the last three digits.
    digits.insert(digits.size() - 3, QLatin1Char('.'));
    if (offset > 0)
        digits.prepend(QLatin1Char('+'));
    else if (offset < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

} // namespace widgets
