/*
 * Writes lines and filled rectangles straight into the image's scan lines, clipping each to the
 * image and growing the dirty area by what was written. Colours are converted once, when set, and
 * the pen position carries over from one LineTo to the next.
 */
#include "widgets/LCDCanvas.h"

#include "widgets/Colors.h"

#include <algorithm>
#include <cstdlib>

namespace widgets {

TPixelCanvas::TPixelCanvas(QImage& image) : FImage(image)
{
    // Plot and FillRect treat a scan line as an array of QRgb, which needs 32 bits per pixel.
    if (FImage.format() != QImage::Format_RGB32 && FImage.format() != QImage::Format_ARGB32)
        FImage.convertTo(QImage::Format_RGB32);
}

void TPixelCanvas::SetPenColor(uint32_t bgr)
{
    FPenColor = bgr;
    FPenRgb = FromBGR(bgr).rgb();
}

void TPixelCanvas::SetBrushColor(uint32_t bgr)
{
    FBrushColor = bgr;
    FBrushRgb = FromBGR(bgr).rgb();
}

void TPixelCanvas::Plot(int x, int y)
{
    if (x < 0 || y < 0 || x >= FImage.width() || y >= FImage.height())
        return;
    reinterpret_cast<QRgb*>(FImage.scanLine(y))[x] = FPenRgb;
    FDirty |= QRect(x, y, 1, 1);
}

void TPixelCanvas::LineTo(int x, int y)
{
    const int dx = x - FPenPos.x();
    const int dy = y - FPenPos.y();
    const int steps = std::max(std::abs(dx), std::abs(dy));
    // From (0, 0) to (4, 2) this plots (0, 0), (1, 1), (2, 1), (3, 2). A zero-length line has no
    // steps, so LineStep never divides by zero.
    for (int i = 0; i < steps; ++i)
        Plot(FPenPos.x() + LineStep(i, dx, steps), FPenPos.y() + LineStep(i, dy, steps));
    FPenPos = QPoint(x, y);
}

void TPixelCanvas::Polyline(const QPoint* points, int count)
{
    if (count < 2)
        return;
    MoveTo(points[0].x(), points[0].y());
    for (int i = 1; i < count; ++i)
        LineTo(points[i].x(), points[i].y());
}

void TPixelCanvas::FillRect(int left, int top, int right, int bottom)
{
    const QRect r = QRect(left, top, right - left, bottom - top) & FImage.rect();
    if (r.isEmpty())
        return;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(FImage.scanLine(y));
        // QRect's right edge is inclusive, hence the + 1.
        std::fill(line + r.left(), line + r.right() + 1, FBrushRgb);
    }
    FDirty |= r;
}

} // namespace widgets
