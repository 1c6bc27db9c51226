// What the two rulers of the tuning panel share: the mapping between pixels
// and values (Hz or clarifier offset), the ticks of the scale and the
// drawing of scale lines and markers into the ruler's picture. Values are
// 64-bit here so that a frequency far outside the window cannot overflow
// its pixel.
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace widgets {

namespace ruler {

// The window's low value stands this many pixels from the left edge, its
// high value as many from the right.
constexpr int kMargin = 30;
// Pixels within this distance of either edge scroll the window.
constexpr int kEdge = 10;
// A scroll moves the window by this many pixels' worth.
constexpr int kScrollPixels = 20;
constexpr int kHeight = 44;
constexpr int kMinWidth = 356;
constexpr int kScrollInterval = 250;
constexpr int kUserIsTuningInterval = 1000;

constexpr uint32_t kBright = 0xFCDB83;
constexpr int kUpperLine = 21;
constexpr int kLowerLine = 31;
constexpr int kCaptionTop = 32;

// Marker colours from the outside in: x +- 3, x +- 2, x +- 1, x.
using TMarkerColors = std::array<uint32_t, 4>;
constexpr TMarkerColors kGreenMarker{0x004000, 0x008000, 0x00BF00, 0x60FF60};
constexpr TMarkerColors kRedMarker{0x001144, 0x002288, 0x0033CC, 0x0033CC};
constexpr uint32_t kGreenCaption = 0x60FF60;
constexpr uint32_t kRedCaption = 0x0033CC;

// x(v) = round((v - lo) / res) + 30, halves to even.
int64_t XOf(int64_t value, int64_t lo, int32_t res);
// v(x) = (x - 30) * res + lo.
int64_t ValueAt(int x, int64_t lo, int32_t res);
// The window's high value for a client width.
int64_t HighOf(int64_t lo, int32_t res, int clientWidth);
// lo rounded to the nearest multiple of res, a tie going up.
int64_t ScaleStart(int64_t lo, int32_t res);

struct TTick {
    int X;
    int64_t Value;
    bool Labelled; // a multiple of 100 x res: long tick and label
};
struct TScale {
    // In drawing order: down from below the start while x > 0, then up from
    // the start while x < client width. Values that are no multiple of 10 x res get no tick
    // and are left out.
    std::vector<TTick> Ticks;
    // x of the first labelled tick on the way up.
    std::optional<int> FirstLabelUp;
};
TScale ScaleTicks(int64_t lo, int32_t res, int clientWidth);

// A pixel as an int for drawing; far outside values are pinned well
// outside the picture.
int ClipX(int64_t x);

// Fills, lines, ticks and markers on the ruler's picture with the raster
// rules the layout was made for (no antialiasing, a line without its end).
void FillBlack(QImage& image, int left, int top, int right, int bottom);
void DrawLines(QImage& image);
void DrawTicks(QImage& image, const TScale& scale);
// Centred labels at y 0, one per labelled tick, text from labelText.
template <typename F>
void DrawLabels(QImage& image, const TScale& scale, F labelText);
void DrawLabel(QImage& image, int x, const QString& text);
void DrawMarker(QImage& image, int x, const TMarkerColors& colors);
void FillBar(QImage& image, int left, int top, int right, int bottom, uint32_t bgr);
// Text left edge at x, top at y.
void DrawCaption(QImage& image, int x, int y, const QString& text, uint32_t bgr);
int TextWidth(const QString& text);
int TextHeight();

template <typename F>
void DrawLabels(QImage& image, const TScale& scale, F labelText)
{
    for (const TTick& t : scale.Ticks)
        if (t.Labelled)
            DrawLabel(image, t.X, labelText(t.Value));
}

} // namespace ruler

// "7.001.0" at res < 100, "7.001" at res >= 100: Hz grouped by threes with
// dots, two or four characters cut off.
QString SliderLabelText(int64_t frequency, int32_t resolution);
// Offset in kHz with three decimals and a sign: "+0.500", "-1.000", "0.000".
QString ClarifierLabelText(int64_t offset);

} // namespace widgets
