/*
 * Turns a digit value into seven filled polygons and paints them with a QPainter. One table says
 * which segments a value lights, another holds the designed shapes of each digit set.
 * DrawSevenSegmentDigit asks SegmentLit for the colour and FittedSegmentPolygon for the shape,
 * which is either the designed one or, for a narrower digit, one computed from the set's extent.
 * Nothing here keeps state between calls; both tables are constant.
 */
#include "widgets/SevenSegment.h"

#include <QColor>
#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace widgets {
namespace {

// Lit segments 0..6 per value, from -3 (C) up to 9.
constexpr std::array<std::array<bool, 7>, 13> kSegmentTable{{
    {1, 0, 0, 1, 1, 1, 0}, // -3 C
    {0, 0, 0, 0, 0, 0, 1}, // -2 bar
    {0, 0, 0, 0, 0, 0, 0}, // -1 blank
    {1, 1, 1, 1, 1, 1, 0}, // 0
    {0, 1, 1, 0, 0, 0, 0}, // 1
    {1, 1, 0, 1, 1, 0, 1}, // 2
    {1, 1, 1, 1, 0, 0, 1}, // 3
    {0, 1, 1, 0, 0, 1, 1}, // 4
    {1, 0, 1, 1, 0, 1, 1}, // 5
    {1, 0, 1, 1, 1, 1, 1}, // 6
    {1, 1, 1, 0, 0, 0, 0}, // 7: with a hook on its upper left it reads as a broken 0
    {1, 1, 1, 1, 1, 1, 1}, // 8
    {1, 1, 1, 1, 0, 1, 1}, // 9
}};

using TSegmentShapes = std::array<TSegmentPolygon, 7>;

// Each segment is a six-point polygon; the shapes of one set tile a digit
// cell, touching at their pointed ends.
const std::array<TSegmentShapes, 5> kShapes{{
    // ssLarge
    {{
        {QPoint(14, 1), QPoint(13, 0), QPoint(1, 0), QPoint(0, 1), QPoint(4, 5), QPoint(10, 5)},
        {QPoint(15, 1), QPoint(11, 5), QPoint(11, 12), QPoint(14, 15), QPoint(16, 13), QPoint(16, 2)},
        {QPoint(14, 15), QPoint(11, 18), QPoint(11, 25), QPoint(16, 30), QPoint(16, 17), QPoint(15, 16)},
        {QPoint(15, 29), QPoint(11, 25), QPoint(5, 25), QPoint(1, 29), QPoint(2, 30), QPoint(14, 30)},
        {QPoint(1, 29), QPoint(5, 25), QPoint(5, 18), QPoint(2, 15), QPoint(0, 17), QPoint(0, 28)},
        {QPoint(0, 1), QPoint(0, 13), QPoint(2, 15), QPoint(5, 12), QPoint(5, 5), QPoint(1, 1)},
        {QPoint(2, 15), QPoint(5, 18), QPoint(11, 18), QPoint(14, 15), QPoint(11, 12), QPoint(5, 12)},
    }},
    // ssMedium
    {{
        {QPoint(1, 1), QPoint(3, 3), QPoint(10, 3), QPoint(12, 1), QPoint(11, 0), QPoint(2, 0)},
        {QPoint(12, 1), QPoint(10, 3), QPoint(10, 10), QPoint(11, 11), QPoint(13, 9), QPoint(13, 2)},
        {QPoint(11, 11), QPoint(10, 12), QPoint(10, 19), QPoint(13, 22), QPoint(13, 13), QPoint(12, 12)},
        {QPoint(1, 21), QPoint(3, 19), QPoint(10, 19), QPoint(12, 21), QPoint(11, 22), QPoint(2, 22)},
        {QPoint(1, 21), QPoint(3, 19), QPoint(3, 12), QPoint(2, 11), QPoint(0, 13), QPoint(0, 20)},
        {QPoint(1, 1), QPoint(0, 2), QPoint(0, 9), QPoint(2, 11), QPoint(3, 10), QPoint(3, 3)},
        {QPoint(2, 11), QPoint(4, 13), QPoint(9, 13), QPoint(11, 11), QPoint(10, 10), QPoint(3, 10)},
    }},
    // ssSmall
    {{
        {QPoint(1, 1), QPoint(3, 3), QPoint(7, 3), QPoint(9, 1), QPoint(9, 0), QPoint(2, 0)},
        {QPoint(9, 1), QPoint(7, 3), QPoint(7, 7), QPoint(8, 8), QPoint(10, 6), QPoint(10, 2)},
        {QPoint(8, 8), QPoint(10, 10), QPoint(10, 15), QPoint(9, 15), QPoint(7, 13), QPoint(7, 9)},
        {QPoint(1, 15), QPoint(2, 16), QPoint(9, 16), QPoint(9, 15), QPoint(7, 13), QPoint(3, 13)},
        {QPoint(1, 15), QPoint(3, 13), QPoint(3, 9), QPoint(2, 8), QPoint(0, 10), QPoint(0, 15)},
        {QPoint(1, 1), QPoint(0, 2), QPoint(0, 6), QPoint(2, 8), QPoint(3, 7), QPoint(3, 3)},
        {QPoint(2, 8), QPoint(4, 10), QPoint(6, 10), QPoint(8, 8), QPoint(7, 7), QPoint(3, 7)},
    }},
    // ssClarifier2K
    {{
        {QPoint(2, 2), QPoint(3, 3), QPoint(7, 3), QPoint(8, 2), QPoint(7, 1), QPoint(3, 1)},
        {QPoint(8, 2), QPoint(7, 3), QPoint(7, 7), QPoint(8, 8), QPoint(9, 7), QPoint(9, 3)},
        {QPoint(8, 8), QPoint(7, 9), QPoint(7, 13), QPoint(8, 14), QPoint(9, 13), QPoint(9, 9)},
        {QPoint(2, 14), QPoint(3, 15), QPoint(7, 15), QPoint(8, 14), QPoint(7, 13), QPoint(3, 13)},
        {QPoint(2, 14), QPoint(3, 13), QPoint(3, 9), QPoint(2, 8), QPoint(1, 9), QPoint(1, 13)},
        {QPoint(2, 8), QPoint(3, 7), QPoint(3, 3), QPoint(2, 2), QPoint(1, 3), QPoint(1, 7)},
        {QPoint(2, 8), QPoint(3, 9), QPoint(7, 9), QPoint(8, 8), QPoint(7, 7), QPoint(3, 7)},
    }},
    // ssClarifier5K
    {{
        {QPoint(1, 0), QPoint(2, -1), QPoint(6, -1), QPoint(7, 0), QPoint(6, 1), QPoint(2, 1)},
        {QPoint(7, 0), QPoint(8, 1), QPoint(8, 4), QPoint(7, 5), QPoint(6, 4), QPoint(6, 1)},
        {QPoint(7, 5), QPoint(8, 6), QPoint(8, 9), QPoint(7, 10), QPoint(6, 9), QPoint(6, 6)},
        {QPoint(1, 10), QPoint(2, 9), QPoint(6, 9), QPoint(7, 10), QPoint(6, 11), QPoint(2, 11)},
        {QPoint(1, 5), QPoint(2, 6), QPoint(2, 9), QPoint(1, 10), QPoint(0, 9), QPoint(0, 6)},
        {QPoint(1, 0), QPoint(2, 1), QPoint(2, 4), QPoint(1, 5), QPoint(0, 4), QPoint(0, 1)},
        {QPoint(1, 5), QPoint(2, 4), QPoint(6, 4), QPoint(7, 5), QPoint(6, 6), QPoint(2, 6)},
    }},
}};

} // namespace

// The table's first row belongs to kDigitC, so the row is value + 3: C (-3) reads row 0, blank
// (-1) row 2 and 9 row 12.
bool SegmentLit(int32_t value, int segment)
{
    // This test has to come before the conversion to size_t below, where a negative row or segment
    // would become a huge index.
    if (value < kDigitC || value > 9 || segment < 0 || segment > 6)
        return false;
    return kSegmentTable[size_t(value - kDigitC)][size_t(segment)];
}

// A segment outside 0..6 is clamped to the nearest one, while the set is used as an index
// unchecked and must be one of the enum's values. The reference points into the constant table, so
// it stays valid while the program runs.
const TSegmentPolygon& SegmentPolygon(TSegmentSet set, int segment)
{
    return kShapes[size_t(set)][size_t(std::clamp(segment, 0, 6))];
}

TSegmentExtent DigitExtent(TSegmentSet set)
{
    // Starts inside out, with the minima far above and the maxima far below any coordinate in the
    // tables, so the first point replaces all four.
    TSegmentExtent e{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (const TSegmentPolygon& polygon : kShapes[size_t(set)])
        for (const QPoint& p : polygon) {
            e.Left = std::min(e.Left, p.x());
            e.Top = std::min(e.Top, p.y());
            e.Right = std::max(e.Right, p.x());
            e.Bottom = std::max(e.Bottom, p.y());
        }
    // Edges need not start at zero: ssClarifier2K gives Left 1 and Right 9, and ssClarifier5K has
    // Top -1.
    return e;
}

int DigitWidth(TSegmentSet set)
{
    const TSegmentExtent e = DigitExtent(set);
    // Both edges are inclusive, hence the + 1: ssLarge runs from x 0 to 16 and is 17 pixels wide.
    return e.Right - e.Left + 1;
}

TSegmentPolygon FittedSegmentPolygon(TSegmentSet set, int segment, int width)
{
    const TSegmentExtent e = DigitExtent(set);
    const int natural = e.Right - e.Left + 1;
    // A width of 1 or less counts as not set. A width at or above the designed one also returns
    // the design, so digits are narrowed but not stretched.
    if (width <= 1 || width >= natural)
        return SegmentPolygon(set, segment);
    // The designed shapes do not survive narrowing (their one- and two-pixel
    // strokes break up), so a narrower digit is built afresh: strokes of a
    // quarter of its width, verticals meeting the bars at the corners.
    const int W = std::max(width, 4), H = e.Bottom - e.Top + 1;
    // For ssLarge at width 12, W is 12 and H is 31, so t = 14 / 4 = 3, m0 = 28 / 2 = 14 and m1 =
    // 16: three-pixel strokes with the middle bar on rows 14 to 16. Widths 2 and 3 are built as 4,
    // where t is 1. The height stays as designed.
    const int t = std::max(1, (W + 2) / 4);
    const int m0 = (H - t) / 2, m1 = m0 + t - 1; // rows of the middle bar
    // Shapes are computed from (0, 0) and shifted by the extent's corner, so a narrowed digit
    // keeps the left and top edges of the designed one.
    auto at = [&e](int x, int y) { return QPoint(e.Left + x, e.Top + y); };
    // TSegmentPolygon always holds six points, but these shapes have only four corners. The spare
    // places repeat a corner, which leaves the outline unchanged. In the width 12 example the top
    // bar runs from x 1 to 10 on row 0 and narrows to x 3 to 8 on row 2.
    switch (std::clamp(segment, 0, 6)) {
    case 0: return {at(1, 0), at(W - 2, 0), at(W - 1 - t, t - 1), at(W - 1 - t, t - 1), at(t, t - 1), at(1, 0)};
    case 1: return {at(W - 1, 1), at(W - 1, m0), at(W - t, m0 - 1), at(W - t, m0 - 1), at(W - t, t), at(W - 1, 1)};
    case 2: return {at(W - 1, m1), at(W - 1, H - 2), at(W - t, H - 1 - t), at(W - t, H - 1 - t), at(W - t, m1 + 1),
                    at(W - 1, m1)};
    case 3: return {at(1, H - 1), at(W - 2, H - 1), at(W - 1 - t, H - t), at(W - 1 - t, H - t), at(t, H - t),
                    at(1, H - 1)};
    case 4: return {at(0, m1), at(0, H - 2), at(t - 1, H - 1 - t), at(t - 1, H - 1 - t), at(t - 1, m1 + 1), at(0, m1)};
    case 5: return {at(0, 1), at(0, m0), at(t - 1, m0 - 1), at(t - 1, m0 - 1), at(t - 1, t), at(0, 1)};
    default: return {at(1, m0), at(W - 2, m0), at(W - 2, m1), at(W - 2, m1), at(1, m1), at(1, m0)};
    }
}

void DrawSevenSegmentDigit(QPainter& painter, TSegmentSet set, QPoint origin, int32_t value,
                           const QColor& lit, const QColor& dim, int width)
{
    // Unlit segments first: where a narrowed segment meets a lit one, the
    // lit one wins the shared pixels.
    for (const bool litPass : {false, true})
        for (int segment = 0; segment < 7; ++segment) {
            // Each segment is drawn in exactly one of the two passes. For value 1 the first pass
            // paints segments 0, 3, 4, 5 and 6 dim and the second paints 1 and 2 lit; a blank
            // paints all seven dim.
            if (SegmentLit(value, segment) != litPass)
                continue;
            const QColor& colour = litPass ? lit : dim;
            // A pen of width 0 is cosmetic, one pixel wide under any painter scaling. Drawing the
            // outline in the fill colour covers the boundary pixels, which the inclusive extents
            // count as part of the digit. The painter is left with the last pen and brush set
            // here.
            painter.setPen(QPen(colour, 0));
            painter.setBrush(colour);
            QPolygon polygon;
            for (const QPoint& p : FittedSegmentPolygon(set, segment, width))
                polygon << p + origin;
            painter.drawPolygon(polygon);
        }
}

} // namespace widgets
