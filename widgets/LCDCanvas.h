// A pixel canvas over a QImage with the raster rules the LCD artwork was
// laid out for: a line or polyline leaves out its last pixel, FillRect covers
// [Left, Right) x [Top, Bottom), no antialiasing. QPainter's caps draw one
// pixel too many or too few at the ends of these one-pixel strokes, so the
// LCD, its font and its bar graphs write pixels through this instead.
// Colours are 0x00BBGGRR values as the layouts give them.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <initializer_list>

namespace widgets {

// Offset of step i of n along a line of length d: nearest integer of
// i * d / n, halves away from zero. Exact for straight and diagonal strokes.
constexpr int LineStep(int i, int d, int n)
{
    const int num = i * d;
    return num >= 0 ? (2 * num + n) / (2 * n) : -((-2 * num + n) / (2 * n));
}

class TPixelCanvas {
public:
    // The image is turned into 32-bit RGB first when it is in another format.
    explicit TPixelCanvas(QImage& image);

    // Pen: solid, one pixel wide, this colour.
    void SetPenColor(uint32_t bgr);
    uint32_t PenColor() const { return FPenColor; }
    void SetBrushColor(uint32_t bgr);
    uint32_t BrushColor() const { return FBrushColor; }

    void MoveTo(int x, int y) { FPenPos = QPoint(x, y); }
    // From the pen position to (x, y), the end pixel left out.
    void LineTo(int x, int y);
    QPoint PenPos() const { return FPenPos; }
    // Segment by segment, each without its end pixel; one point draws nothing.
    void Polyline(const QPoint* points, int count);
    void Polyline(std::initializer_list<QPoint> points)
    {
        Polyline(points.begin(), static_cast<int>(points.size()));
    }
    // [left, right) x [top, bottom) in the brush colour.
    void FillRect(int left, int top, int right, int bottom);

    // Union of every pixel written so far (clipped to the image).
    QRect Dirty() const { return FDirty; }

private:
    void Plot(int x, int y);

    QImage& FImage;
    uint32_t FPenColor = 0;
    uint32_t FBrushColor = 0;
    QRgb FPenRgb = 0xFF000000;
    QRgb FBrushRgb = 0xFF000000;
    QPoint FPenPos;
    QRect FDirty;
};

} // namespace widgets
