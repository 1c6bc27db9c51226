/*
 * Holds the position of every LCD element for three panel layouts and draws the labels at those
 * positions. ElementRect is the single way into the two tables: hit testing and the three label
 * functions ask it by layout and id, and the label functions draw nothing where a layout lacks the
 * element. ElementAt searches the first table only, so elements of the second are drawn but never
 * reported as hit. The tables' bounds are checked at compile time, not when drawing.
 */
#include "widgets/LCDElements.h"

#include "widgets/FTxFont.h"

namespace widgets {

namespace {

using TRow = std::array<TElementRect, 3>; // FT-2000, FT-950, FT DX 5000

// A full rectangle, with right and bottom just outside it as FillRect expects. The casts are
// needed because braces refuse to narrow an int to int16_t.
constexpr TElementRect R(int l, int t, int r, int b)
{
    return {int16_t(l), int16_t(t), int16_t(r), int16_t(b)};
}
// A text position: only left and top count, and the -1 values mark that there is no rectangle to
// fill or frame.
constexpr TElementRect T(int l, int t) { return {int16_t(l), int16_t(t), -1, -1}; }
// Stands for an element the layout does not have. The checks below and the drawing functions skip
// it through Exists().
constexpr TElementRect N{-1, -1, -1, -1};

// clang-format off
constexpr std::array<TRow, HitTestElementCount> FirstTable{{
    /*  0 PROC      */ {R(223, 2, 247, 9),   R(4, 1, 29, 8),      R(381, 3, 407, 10)},
    /*  1 MONI      */ {R(248, 2, 271, 9),   R(32, 1, 55, 8),     R(297, 3, 322, 10)},
    /*  2 KEYER     */ {R(272, 2, 303, 9),   R(58, 1, 89, 8),     R(323, 3, 354, 10)},
    /*  3 BK-IN     */ {R(304, 2, 329, 9),   R(92, 1, 119, 8),    R(355, 3, 380, 10)},
    /*  4 NAR main  */ {R(203, 2, 222, 9),   R(137, 1, 156, 8),   R(235, 12, 254, 19)},
    /*  5 NAR sub   */ {R(528, 69, 552, 76), N,                   R(235, 64, 254, 71)},
    /*  6 NB main   */ {R(186, 2, 202, 9),   R(122, 1, 135, 8),   R(207, 30, 219, 37)},
    /*  7 NB sub    */ {R(501, 69, 524, 76), N,                   R(207, 82, 219, 89)},
    /*  8 FAST main */ {R(186, 68, 210, 75), R(353, 30, 378, 37), R(181, 21, 205, 28)},
    /*  9 FAST sub  */ {R(402, 69, 426, 76), N,                   R(181, 73, 205, 80)},
    /* 10 LOCK main */ {R(186, 57, 210, 64), R(353, 45, 378, 52), R(181, 30, 205, 37)},
    /* 11 LOCK sub  */ {N,                   N,                   R(181, 82, 205, 89)},
    /* 12 ANT 1 A   */ {R(5, 11, 20, 18),    R(168, 18, 183, 25), T(22, 13)},
    /* 13 ANT 2 A   */ {R(5, 25, 20, 32),    R(168, 33, 183, 40), T(22, 21)},
    /* 14 ANT 3 A   */ {N,                   N,                   T(22, 29)},
    /* 15 ANT 4 A   */ {N,                   N,                   T(22, 37)},
    /* 16 RX 2000   */ {R(5, 38, 20, 45),    N,                   N},
    /* 17 ANT 1 B   */ {N,                   N,                   T(22, 62)},
    /* 18 ANT 2 B   */ {N,                   N,                   T(22, 70)},
    /* 19 ANT 3 B   */ {N,                   N,                   T(22, 78)},
    /* 20 ANT 4 B   */ {N,                   N,                   T(22, 86)},
    /* 21 RX 5000   */ {N,                   N,                   T(4, 86)},
    /* 22 OFF A     */ {R(28, 11, 51, 18),   R(191, 11, 214, 18), T(36, 13)},
    /* 23 -6dB A    */ {R(28, 20, 51, 27),   R(191, 20, 214, 27), T(36, 21)},
    /* 24 -12dB A   */ {R(28, 29, 51, 36),   R(191, 29, 214, 36), T(36, 29)},
    /* 25 -18dB A   */ {R(28, 38, 51, 45),   R(191, 38, 214, 45), T(36, 37)},
    /* 26 OFF B     */ {N,                   N,                   T(36, 62)},
    /* 27 -6dB B    */ {N,                   N,                   T(36, 70)},
    /* 28 -12dB B   */ {N,                   N,                   T(36, 78)},
    /* 29 -18dB B   */ {N,                   N,                   T(36, 86)},
    /* 30 VRF A     */ {R(59, 11, 84, 18),   N,                   T(65, 13)},
    /* 31 u-TUNE A  */ {R(59, 25, 84, 32),   R(222, 18, 247, 25), T(65, 26)},
    /* 32 THRU A    */ {R(59, 38, 84, 45),   R(222, 32, 247, 39), T(65, 37)},
    /* 33 VRF B     */ {N,                   N,                   T(65, 66)},
    /* 34 THRU B    */ {N,                   N,                   T(65, 79)},
    /* 35 AMP1 A    */ {R(92, 11, 115, 18),  R(255, 11, 278, 18), T(99, 13)},
    /* 36 AMP2 A    */ {R(92, 25, 115, 32),  R(255, 25, 278, 32), T(98, 21)},
    /* 37 ON/IPO1 A */ {R(92, 38, 115, 45),  R(255, 38, 278, 45), T(99, 29)},
    /* 38 IPO2 A    */ {N,                   N,                   T(99, 37)},
    /* 39 AMP1 B    */ {N,                   N,                   T(99, 62)},
    /* 40 AMP2 B    */ {N,                   N,                   T(99, 70)},
    /* 41 IPO1 B    */ {N,                   N,                   T(99, 78)},
    /* 42 R.FLT AUTO*/ {R(123, 11, 148, 18), R(286, 11, 311, 18), N},
    /* 43 300 A     */ {N,                   N,                   T(130, 13)},
    /* 44 600 A     */ {N,                   N,                   T(130, 19)},
    /* 45 3k A      */ {R(123, 20, 148, 27), R(286, 20, 311, 27), T(130, 25)},
    /* 46 6k A      */ {R(123, 29, 148, 36), R(286, 29, 311, 36), T(130, 31)},
    /* 47 15k A     */ {R(123, 38, 148, 45), R(286, 38, 311, 45), T(130, 37)},
    /* 48 3k B      */ {N,                   N,                   T(130, 62)},
    /* 49 6k B      */ {N,                   N,                   T(130, 74)},
    /* 50 15k B     */ {N,                   N,                   T(130, 86)},
    /* 51 AGC AUTO A*/ {R(156, 11, 181, 18), R(319, 11, 344, 18), T(155, 13)},
    /* 52 AGC FAST A*/ {R(156, 20, 181, 27), R(319, 20, 344, 27), T(155, 21)},
    /* 53 AGC MID A */ {R(156, 29, 181, 36), R(319, 29, 344, 36), T(155, 29)},
    /* 54 AGC SLOW A*/ {R(156, 38, 181, 45), R(319, 38, 344, 45), T(155, 37)},
    /* 55 AGC auto B*/ {R(453, 68, 462, 77), N,                   T(155, 62)},
    /* 56 AGC fast B*/ {R(464, 68, 473, 77), N,                   T(155, 70)},
    /* 57 AGC mid B */ {R(475, 68, 484, 77), N,                   T(155, 78)},
    /* 58 AGC slow B*/ {R(486, 68, 495, 77), N,                   T(155, 86)},
    /* 59 LSB A     */ {N,                   R(386, 1, 405, 8),   R(207, 3, 222, 10)},
    /* 60 USB A     */ {N,                   R(411, 1, 430, 8),   R(223, 3, 239, 10)},
    /* 61 CW A      */ {N,                   R(436, 1, 455, 8),   R(240, 3, 253, 10)},
    /* 62 AM A      */ {N,                   R(461, 1, 480, 8),   R(207, 12, 220, 19)},
    /* 63 FM A      */ {N,                   R(486, 1, 505, 8),   R(221, 12, 234, 19)},
    /* 64 RTTY A    */ {N,                   R(511, 1, 536, 8),   R(207, 21, 232, 28)},
    /* 65 PKT A     */ {N,                   R(542, 1, 561, 8),   R(233, 21, 251, 28)},
    /* 66 LSB B     */ {R(402, 59, 420, 66), N,                   R(207, 55, 222, 62)},
    /* 67 USB B     */ {R(423, 59, 440, 66), N,                   R(223, 55, 239, 62)},
    /* 68 CW B      */ {R(444, 59, 461, 66), N,                   R(240, 55, 253, 62)},
    /* 69 AM B      */ {R(465, 59, 482, 66), N,                   R(207, 64, 220, 71)},
    /* 70 FM B      */ {R(486, 59, 503, 66), N,                   R(221, 64, 234, 71)},
    /* 71 RTTY B    */ {R(507, 59, 532, 66), N,                   R(207, 73, 232, 80)},
    /* 72 PKT B     */ {R(534, 59, 552, 66), N,                   R(233, 73, 251, 80)},
    /* 73 DNF       */ {R(4, 75, 25, 82),    R(167, 75, 188, 82), N},
    /* 74 DNR       */ {R(4, 65, 25, 72),    R(167, 65, 188, 72), N},
    /* 75 W main    */ {N,                   N,                   R(220, 30, 227, 37)},
    /* 76 W sub     */ {N,                   N,                   R(220, 82, 227, 89)},
}};

// A row is found by its position, id minus SecondElementBase, so the numbers in the row comments
// are only a reading aid. Inserting or moving a row shifts the ids after it, and the compile-time
// check does not notice that. The same goes for the first table, where the position is the id
// itself.
constexpr std::array<TRow, SecondElementCount> SecondTable{{
    /* 200 TX main  */ {R(186, 30, 210, 37), R(353, 1, 378, 8),   R(181, 3, 205, 10)},
    /* 201 TX sub   */ {R(399, 30, 423, 37), N,                   R(181, 55, 205, 62)},
    /* 202 BUSY main*/ {R(186, 40, 210, 47), R(353, 15, 378, 22), R(181, 12, 205, 19)},
    /* 203 BUSY sub */ {R(399, 40, 423, 47), N,                   R(181, 64, 205, 71)},
    /* 204 TUNER    */ {R(330, 2, 361, 9),   R(4, 79, 35, 86),    R(408, 3, 439, 10)},
    /* 205 CLASS-A  */ {R(221, 78, 262, 85), N,                   R(289, 82, 324, 89)},
    /* 206 HI-SWR   */ {R(362, 2, 392, 9),   R(38, 79, 71, 86),   R(440, 3, 470, 10)},
    /* 207 MIC EQ   */ {R(186, 78, 219, 85), R(74, 79, 109, 86),  R(257, 82, 288, 89)},
    /* 208 PLAY     */ {R(288, 78, 313, 85), R(134, 79, 159, 86), R(289, 74, 320, 81)},
    /* 209 REC      */ {R(264, 78, 287, 85), R(110, 79, 131, 86), R(257, 74, 288, 81)},
    /* 210 CLAR     */ {R(321, 78, 346, 85), R(454, 68, 479, 75), R(414, 69, 439, 76)},
    /* 211 MR       */ {R(347, 78, 368, 85), R(449, 77, 466, 84), R(440, 69, 453, 76)},
    /* 212 MT       */ {R(369, 78, 390, 85), R(467, 77, 484, 84), R(454, 69, 467, 76)},
    /* 213 AGC sub  */ {R(432, 69, 451, 76), N,                   N},
    /* 214 CONTOUR  */ {R(30, 51, 75, 58),   R(193, 51, 238, 58), N},
    /* 215 NOTCH    */ {R(30, 60, 75, 67),   R(193, 60, 238, 67), N},
    /* 216 WIDTH    */ {R(30, 69, 75, 76),   R(193, 69, 238, 76), N},
    /* 217 SHIFT    */ {R(30, 78, 75, 85),   R(193, 78, 238, 85), N},
    /* 218 VFO A    */ {N,                   N,                   R(7, 21, 14, 28)},
    /* 219 VFO B    */ {N,                   N,                   R(7, 70, 13, 77)},
}};
// clang-format on

constexpr int Widths[3] = {558, 565, 472};
// Widths and Heights, like the columns of a table row, are indexed by the layout cast to int, so
// all must keep the order of TLCDLayout's values.
constexpr int Heights[3] = {87, 87, 95};

// Every element lies inside its layout: a rectangle is not empty and ends
// within the control, a text position leaves room for a 5-pixel line.
constexpr bool RowsAreSound(const TRow* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        for (int l = 0; l < 3; ++l) {
            const TElementRect r = rows[i][l];
            if (!r.Exists())
                continue;
            // Applies to both kinds of entry. A text at top 86 on the 95-row layout passes, since
            // 86 + 5 = 91.
            if (r.Left < 0 || r.Top < 0 || r.Left >= Widths[l] || r.Top + 5 > Heights[l])
                return false;
            // Right and bottom are exclusive, so they may equal the layout's size.
            if (!r.IsText() && (r.Right <= r.Left || r.Bottom <= r.Top || r.Right > Widths[l] ||
                                r.Bottom > Heights[l]))
                return false;
        }
    return true;
}
// A table edit that puts an element outside its layout stops the build here.
static_assert(RowsAreSound(FirstTable.data(), FirstTable.size()), "LCD element table");
static_assert(RowsAreSound(SecondTable.data(), SecondTable.size()), "LCD element table");

// The µ-tune pictogram, relative to the text origin of its label.
void DrawUTunePictogram(TPixelCanvas& canvas, int x0, int y0)
{
    // Shifts a point of the drawing to the label's origin; the strokes below are given in small
    // local coordinates.
    auto P = [&](int x, int y) { return QPoint(x0 + x, y0 + y); };
    // Each stroke leaves out its end pixel, so the paths double back or run one point further
    // where that pixel matters. Here (0, 6) is drawn only because the path turns there and goes
    // back to (0, 5), while the last point, (2, 1), stays blank and the right stem ends at row 2.
    canvas.Polyline({P(0, 2), P(0, 6), P(0, 5), P(2, 5), P(2, 1)});
    // Two pixels wide, columns 4 and 5, as the end point is left out.
    canvas.Polyline({P(4, 3), P(6, 3)});
    canvas.Polyline({P(6, 1), P(8, 1), P(7, 2), P(7, 6)});
    canvas.Polyline({P(10, 1), P(10, 4), P(11, 5), P(12, 5), P(13, 4), P(13, 0)});
    // Drawn from the right stem: the diagonal runs from (18, 5) up to (15, 2), the path goes on to
    // the top of the left stem at (15, 1), then down it to row 5.
    canvas.Polyline({P(18, 1), P(18, 5), P(15, 2), P(15, 1), P(15, 6)});
    // The detour to (21, 3) and back makes the middle bar two pixels long.
    canvas.Polyline({P(22, 1), P(20, 1), P(20, 3), P(21, 3), P(20, 3), P(20, 5), P(23, 5)});
}

// Each character's returned advance moves x on to the next one. No colour is set here, so the
// caller has to set the pen first.
void DrawChars(TPixelCanvas& canvas, const QString& text, int x, int y)
{
    for (QChar c : text)
        x += DrawFontChar(canvas, c, x, y);
}

} // namespace

TLCDLayout LayoutOf(TTransceiver transceiver)
{
    switch (transceiver) {
    case TTransceiver::FT950: return TLCDLayout::FT950;
    case TTransceiver::FTDX5000: return TLCDLayout::FTDX5000;
    case TTransceiver::FT2000:
    // The FT-2000D shares the FT-2000's layout, which is also the result for a value outside the
    // listed models.
    case TTransceiver::FT2000D: break;
    }
    return TLCDLayout::FT2000;
}

QSize LCDSize(TLCDLayout layout)
{
    // The index is not range-checked here as it is in ElementRect, so the layout has to be one of
    // the three.
    const int l = static_cast<int>(layout);
    return QSize(Widths[l], Heights[l]);
}

// Maps an id to its table row and the layout to its column. For example, 204 TUNER is row 4 of the
// second table and on the FT-950 gives (4, 79, 35, 86).
TElementRect ElementRect(TLCDLayout layout, int id)
{
    const int l = static_cast<int>(layout);
    if (l < 0 || l > 2)
        return N;
    if (id >= 0 && id < HitTestElementCount)
        return FirstTable[id][l];
    if (id >= SecondElementBase && id < SecondElementBase + SecondElementCount)
        return SecondTable[id - SecondElementBase][l];
    // Reached by negative ids, by those in the gap between the two tables and by those past the
    // second. Callers see them as elements the layout lacks.
    return N;
}

// Tries the ids in ascending order, so where two elements overlap the lower id wins. Returns -1
// when the point is on none of them.
int ElementAt(TLCDLayout layout, QPoint point)
{
    for (int id = 0; id < HitTestElementCount; ++id)
        if (ElementRect(layout, id).Contains(point.x(), point.y()))
            return id;
    return -1;
}

// Black text on a filled box; only the box changes between its colour and the dim one. It needs an
// element with a full rectangle: for a text position FillRect gets -1 as right and bottom and
// fills nothing.
void DrawFilledLabel(TPixelCanvas& canvas, TLCDLayout layout, int id, uint32_t colour, bool lit,
                     int offset, const QString& text)
{
    const TElementRect r = ElementRect(layout, id);
    if (!r.Exists())
        return;
    canvas.SetBrushColor(lit ? colour : lcdcolor::Dim);
    canvas.FillRect(r.Left, r.Top, r.Right, r.Bottom);
    canvas.SetPenColor(lcdcolor::Black);
    // The pictogram is chosen by the label text, not by the id, so changing that text brings back
    // ordinary characters. It starts at Top rather than Top + 1 because its own points already
    // leave row 0 blank; its pixels lie in rows 1 to 6 of the seven-row box.
    if (text == QLatin1String("u-TUNE"))
        DrawUTunePictogram(canvas, r.Left + offset, r.Top);
    else
        DrawChars(canvas, text, r.Left + offset, r.Top + 1);
}

// Outline and text share one colour, and the inside is left as it was, so old characters are not
// erased by drawing new ones.
void DrawFramedLabel(TPixelCanvas& canvas, TLCDLayout layout, int id, uint32_t colour, bool lit,
                     int offset, const QString& text)
{
    const TElementRect r = ElementRect(layout, id);
    if (!r.Exists())
        return;
    canvas.SetPenColor(lit ? colour : lcdcolor::Dim);
    // Each line omits its end pixel but the next one starts on it, so the closed path draws all
    // four corners. The outline includes the right column and bottom row that FillRect would leave
    // out: (30, 51, 75, 58) covers columns 30 to 75 and rows 51 to 58. The text therefore starts
    // at Top + 2, one row below its place in a filled label.
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    canvas.LineTo(r.Right, r.Bottom);
    canvas.LineTo(r.Left, r.Bottom);
    canvas.LineTo(r.Left, r.Top);
    DrawChars(canvas, text, r.Left + offset, r.Top + 2);
}

// Uses only left and top, so it works for text positions and full rectangles alike. An unlit label
// is still drawn, in the dim colour, which covers the lit characters at the same place.
void DrawTextLabel(TPixelCanvas& canvas, TLCDLayout layout, int id, uint32_t colour, bool lit,
                   int offset, const QString& text)
{
    const TElementRect r = ElementRect(layout, id);
    if (!r.Exists())
        return;
    canvas.SetPenColor(lit ? colour : lcdcolor::Dim);
    DrawChars(canvas, text, r.Left + offset, r.Top);
}

// Takes its coordinates directly, not from the tables. The parameters R and T hide the table
// helpers of the same names inside this function.
void DrawRoundFrame(TPixelCanvas& canvas, int L, int T, int R, int B, const QString& text,
                    uint32_t colour, int offset)
{
    canvas.SetPenColor(colour);
    // The right column and bottom row belong to the frame. The path cuts each corner diagonally
    // and returns to its start: for (0, 0, 10, 6) it draws (0, 1) and (1, 0) but leaves (0, 0)
    // blank. Ending on the first point is what gets the last corner pixel, (1, 0), drawn.
    canvas.Polyline({{L, T + 1}, {L, B - 1}, {L + 1, B}, {R - 1, B}, {R, B - 1}, {R, T + 1},
                     {R - 1, T}, {L + 1, T}, {L, T + 1}});
    // An empty text gives the frame alone. The colour is passed between x and y here, unlike in
    // DrawChars, which relies on the pen.
    if (!text.isEmpty())
        DrawFontText(canvas, text, L + offset, colour, T + 2);
}

// The bars start 6 pixels right of the CONTOUR, NOTCH, WIDTH and SHIFT labels, which end at 75 on
// the FT-2000 and 238 on the FT-950. The FT DX 5000 has none of these labels, so callers must
// treat -1 as no bar row.
int DSPRowX(TLCDLayout layout)
{
    switch (layout) {
    case TLCDLayout::FT2000: return 81;
    case TLCDLayout::FT950: return 244;
    case TLCDLayout::FTDX5000: break;
    }
    return -1;
}

// Paints each segment as two strokes, at Y and Y + 2, and leaves the row between them untouched.
void DimBarRow(TPixelCanvas& canvas, int X, int Y)
{
    canvas.SetPenColor(lcdcolor::Dim);
    for (int i = 0; i < DSPSegments; ++i) {
        const int x = X + DSPSegmentPitch * i;
        canvas.MoveTo(x, Y);
        // Covers the eight columns x to x + 7, since the end pixel is left out.
        canvas.LineTo(x + 8, Y);
        canvas.MoveTo(x, Y + 2);
        canvas.LineTo(x + 8, Y + 2);
    }
    // The pen is left black whatever it was before, so a caller drawing on in another colour has
    // to set it again.
    canvas.SetPenColor(lcdcolor::Black);
}

} // namespace widgets
