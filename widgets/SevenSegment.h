// Seven-segment digits drawn as polygons, so the frequency readouts need
// neither a font nor digit pictures. Segments are numbered 0 top, 1 upper
// right, 2 lower right, 3 bottom, 4 lower left, 5 upper left, 6 middle.
#pragma once

#include <QPoint>
#include <array>
#include <cstdint>

class QColor;
class QPainter;

namespace widgets {

// The digit shapes of the readouts, from the large VFO A digits down to the
// small clarifier digits.
enum class TSegmentSet { ssLarge, ssMedium, ssSmall, ssClarifier2K, ssClarifier5K };

// Digit values besides 0..9.
constexpr int32_t kDigitBlank = -1;
constexpr int32_t kDigitBar = -2; // only the middle segment
constexpr int32_t kDigitC = -3;

using TSegmentPolygon = std::array<QPoint, 6>;

// Whether a segment lights for a digit value; values outside -3..9 light
// nothing, like a blank.
bool SegmentLit(int32_t value, int segment);

// The polygon of one segment relative to the digit's origin.
const TSegmentPolygon& SegmentPolygon(TSegmentSet set, int segment);

// The smallest rectangle holding every segment of a digit of that set,
// relative to the digit's origin.
struct TSegmentExtent {
    int Left, Top, Right, Bottom; // inclusive
};
TSegmentExtent DigitExtent(TSegmentSet set);

// Width in pixels of a digit of that set as designed.
int DigitWidth(TSegmentSet set);

// The polygon of one segment of a digit drawn narrower, `width` pixels wide
// (a width of 0, or one not below the designed one, keeps the design).
TSegmentPolygon FittedSegmentPolygon(TSegmentSet set, int segment, int width);

// Draws one digit at an origin: each segment filled (outline included) with
// the lit colour when it lights for the value, else with the dim colour;
// narrowed to `width` pixels when that is below the designed width.
void DrawSevenSegmentDigit(QPainter& painter, TSegmentSet set, QPoint origin, int32_t value,
                           const QColor& lit, const QColor& dim, int width = 0);

} // namespace widgets
