/*
 * Draws the static line art of the three LCD layouts at literal pixel coordinates. PaintLegend
 * selects the layout's painter, which goes through the setting groups from left to right, giving
 * each a framed label and brackets, and an arrow on all but the last, then adds the larger blocks
 * and scales. Filled labels take their rectangle from the element table, so the literals around
 * them must move together with that table. The canvas pen and brush are the only shared state; the
 * line helpers set the pen themselves and leave it in the last colour used.
 */
#include "widgets/LCDLegends.h"

#include "widgets/FTxFont.h"

#include <initializer_list>
#include <vector>

namespace widgets {

namespace {

using namespace lcdcolor;

enum class TSide { Left, Right };

// A mark on a bracket's column: a tick out and back on the same row, or a
// notch stepping out one row lower and back.
struct TMark {
    // Counted in canvas rows, not from the bracket's top. A row outside y0 to y1 would stretch the
    // column beyond its ends.
    int Row;
    bool Notch;
};

std::vector<TMark> Ticks(std::initializer_list<int> rows)
{
    std::vector<TMark> marks;
    for (int r : rows)
        marks.push_back({r, false});
    return marks;
}

std::vector<TMark> Notch(int row) { return {{row, true}}; }

// A bracket down column x from y0 to y1, opening towards the group: a left
// bracket's head and foot point right, a right bracket's left.
void Bracket(TPixelCanvas& c, TSide side, int x, int y0, int y1, const std::vector<TMark>& marks)
{
    const int out = side == TSide::Left ? 1 : -1;
    // The whole bracket is one continuous stroke, so each mark goes out and returns to the column
    // before the path continues down. A left bracket at x = 3 from 14 to 41 with a notch at 28
    // runs (4,14), (3,14), (3,28), (4,29), (3,28), (3,41), (5,41); on the right side the steps
    // from x change sign. Without marks only head, column and foot remain.
    std::vector<QPoint> points{{x + out, y0}, {x, y0}};
    for (const TMark& m : marks) {
        points.push_back({x, m.Row});
        points.push_back({x + out, m.Notch ? m.Row + 1 : m.Row});
        points.push_back({x, m.Row});
    }
    points.push_back({x, y1});
    points.push_back({x + 2 * out, y1});
    c.SetPenColor(Legend);
    c.Polyline(points.data(), static_cast<int>(points.size()));
}

// A tiny triangle pointing right, after a group, centred on row c.
void Arrow(TPixelCanvas& canvas, int x, int c)
{
    canvas.SetPenColor(Legend);
    // The path returns to its first point because Polyline gets an open list of points; the last
    // one closes the triangle.
    canvas.Polyline({{x, c - 1}, {x, c + 1}, {x + 1, c}, {x, c - 1}});
}

void Line(TPixelCanvas& c, uint32_t colour, int x0, int y0, int x1, int y1)
{
    c.SetPenColor(colour);
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

void Poly(TPixelCanvas& c, uint32_t colour, std::initializer_list<QPoint> points)
{
    c.SetPenColor(colour);
    c.Polyline(points);
}

// Corners of a label's frame and the start of its text, counted from L: the FT-2000's "ANT" has L
// = 1 and Offset = 3, so its text begins at column 4.
struct TGroup {
    int L, T, R, B;
    const char* Text;
    int Offset;
};

void GroupLabel(TPixelCanvas& c, const TGroup& g)
{
    DrawRoundFrame(c, g.L, g.T, g.R, g.B, QString::fromLatin1(g.Text), Legend, g.Offset);
}

// Left and right bracket of a group with the same marks.
void Brackets(TPixelCanvas& c, int left, int right, int y0, int y1, const std::vector<TMark>& marks)
{
    Bracket(c, TSide::Left, left, y0, y1, marks);
    Bracket(c, TSide::Right, right, y0, y1, marks);
}

// The DSP block of the FT-2000 and FT-950 layouts, dx pixels right of the
// FT-2000's; the right row lines start at rightStart.
void DSPBlock(TPixelCanvas& c, TLCDLayout layout, int dx, int rightStart)
{
    // Only the literal coordinates move with dx. The four filled labels find their place through
    // the layout, so dx has to match the distance between the two layouts in the element table.
    DrawRoundFrame(c, 4 + dx, 51, 24 + dx, 59, "DSP", Legend, 4);
    DrawFilledLabel(c, layout, elContourLabel, Legend, true, 2, "CONTOUR");
    DrawFilledLabel(c, layout, elNotchLabel, Legend, true, 8, "NOTCH");
    DrawFilledLabel(c, layout, elWidthLabel, Legend, true, 9, "WIDTH");
    DrawFilledLabel(c, layout, elShiftLabel, Legend, true, 10, "SHIFT");
    Line(c, Legend, 27 + dx, 64, 27 + dx, 83);
    // One pass per DSP row, nine pixels apart. Each draws a line left of the centre that turns
    // down at its outer end, a red wedge narrowing downwards as the centre mark, and the mirrored
    // line on the right.
    for (int y : {51, 60, 69, 78}) {
        Poly(c, Legend, {{125 + dx, y}, {77 + dx, y}, {77 + dx, y + 7}});
        Poly(c, Red, {{128 + dx, y}, {132 + dx, y}, {131 + dx, y + 1}, {129 + dx, y + 1}, {128 + dx, y}});
        // The inner end is a parameter because it does not follow dx exactly: the FT-2000 uses
        // 135, while the FT-950 with dx = 163 uses 297, not 298.
        Poly(c, Legend, {{rightStart, y}, {182 + dx, y}, {182 + dx, y + 7}});
    }
}

// The scale under the bar graph: a frame, a rule out from the centre each
// way with end stops, five ticks per side and a red centre sign.
struct TBarScale {
    int FrameL, FrameT, FrameR, FrameB;
    // The centre sign is placed from CentreL alone, so CentreR has to stay five pixels to its
    // right, as in all three layouts, for the sign to sit in the middle of the gap.
    int LeftEnd, CentreL, CentreR, RightEnd; // x of the rule's ends and centre gap
    int Y;                                   // y of the rule
    int Pitch;
};

void BarScale(TPixelCanvas& c, const TBarScale& s)
{
    DrawRoundFrame(c, s.FrameL, s.FrameT, s.FrameR, s.FrameB, {}, Legend, 0);
    const int y = s.Y;
    // From the gap out to the end, then up two rows and back down through the rule, which makes
    // the end stop without lifting the pen.
    Poly(c, Legend, {{s.CentreL, y}, {s.LeftEnd, y}, {s.LeftEnd, y - 2}, {s.LeftEnd, y + 3}});
    Poly(c, Legend, {{s.CentreR, y}, {s.RightEnd, y}, {s.RightEnd, y - 2}, {s.RightEnd, y + 3}});
    // Ticks are counted inwards from both ends, so the two halves mirror each other. With ends 225
    // and 304 and a pitch of 7 they stand at 225, 232, 239, 246, 253 and at 304, 297, 290, 283,
    // 276.
    for (int i = 0; i < 5; ++i) {
        Line(c, Legend, s.LeftEnd + s.Pitch * i, y + 3, s.LeftEnd + s.Pitch * i, y + 5);
        Line(c, Legend, s.RightEnd - s.Pitch * i, y + 3, s.RightEnd - s.Pitch * i, y + 5);
    }
    // The sign is a flat bar above the rule with a stem going down through the gap, both traced as
    // closed outlines.
    const int x = s.CentreL + 1;
    Poly(c, Red, {{x, y - 2}, {x + 3, y - 2}, {x + 3, y - 1}, {x, y - 1}, {x, y - 2}});
    Poly(c, Red, {{x + 1, y}, {x + 2, y}, {x + 2, y + 4}, {x + 1, y + 4}, {x + 1, y}});
}

// A 3 x 2 dash of the FT DX 5000's sub S-meter scale.
void Dash(TPixelCanvas& c, int x) { c.FillRect(x, 54, x + 3, 56); }

// The FT DX 5000's "+" sign of the sub S-meter scale with its stem at x.
void Plus(TPixelCanvas& c, int x)
{
    Line(c, Red, x, 53, x, 56);
    Line(c, Red, x - 1, 54, x + 2, 54);
}

void Zero(TPixelCanvas& c, int dx)
{
    // Coordinates are those of the zero in "+20"; dx = 20 and 40 repeat it for "+40" and "+60".
    Poly(c, Red, {{107 + dx, 52}, {106 + dx, 53}, {106 + dx, 55}, {107 + dx, 56}, {108 + dx, 56},
                  {108 + dx, 53}, {107 + dx, 52}});
}

void SubSScale5000(TPixelCanvas& c)
{
    c.SetPenColor(Grey);
    c.SetBrushColor(Grey);
    // The characters are drawn by hand as polylines in rows 52 to 56, starting with the "S". The
    // digits 1, 3, 5, 7 and 9 have their right edges at 24, 40, 56, 72 and 88, sixteen columns
    // apart, with three dashes filling each space between them.
    Poly(c, Grey, {{16, 52}, {14, 52}, {13, 53}, {14, 54}, {15, 54}, {16, 55}, {15, 56}, {12, 56}});
    Dash(c, 18);
    Poly(c, Grey, {{24, 56}, {24, 52}, {22, 54}});
    for (int x : {26, 30, 34})
        Dash(c, x);
    Poly(c, Grey, {{38, 52}, {40, 52}, {40, 54}, {38, 54}, {40, 54}, {40, 56}, {37, 56}});
    for (int x : {42, 46, 50})
        Dash(c, x);
    Poly(c, Grey, {{56, 52}, {54, 52}, {54, 54}, {56, 54}, {56, 56}, {53, 56}});
    for (int x : {58, 62, 66})
        Dash(c, x);
    Poly(c, Grey, {{70, 52}, {72, 52}, {72, 57}});
    for (int x : {74, 78, 82})
        Dash(c, x);
    Poly(c, Grey, {{87, 54}, {86, 54}, {86, 52}, {88, 52}, {88, 56}, {85, 56}});

    // S9 and above in red.
    c.SetPenColor(Red);
    // Dash names no colour of its own, so the brush has to change before the first red dash. Plus,
    // Zero and Poly set the pen themselves.
    c.SetBrushColor(Red);
    Dash(c, 90);
    Dash(c, 94);
    // From here the marks repeat every 20 columns: plus signs at 99, 119 and 139, each followed by
    // its digit and a zero, with two dashes before each sign.
    Plus(c, 99);
    Poly(c, Red, {{102, 52}, {104, 52}, {104, 54}, {102, 54}, {102, 56}, {105, 56}});
    Zero(c, 0);
    Dash(c, 110);
    Dash(c, 114);
    Plus(c, 119);
    Poly(c, Red, {{124, 56}, {124, 52}, {123, 52}, {122, 53}, {122, 55}, {124, 55}});
    Zero(c, 20);
    Dash(c, 130);
    Dash(c, 134);
    Plus(c, 139);
    Poly(c, Red, {{144, 52}, {142, 52}, {142, 56}, {144, 56}, {144, 54}, {142, 54}});
    Zero(c, 40);
    // The last two figures are the "d" and "B" after "+60".
    Poly(c, Red, {{152, 53}, {152, 56}, {150, 56}, {150, 54}, {152, 54}});
    Poly(c, Red, {{156, 53}, {155, 52}, {154, 52}, {154, 56}, {155, 56}, {156, 55}, {154, 53}});
}

// The hand-drawn "VFO" above a VFO box, dy pixels below the A box's.
void VFOLetters(TPixelCanvas& c, uint32_t colour, int dy)
{
    // Three strokes, one per letter, in the order V, F, O.
    Poly(c, colour, {{4, 13 + dy}, {4, 15 + dy}, {5, 16 + dy}, {6, 15 + dy}, {6, 12 + dy}});
    Poly(c, colour, {{10, 13 + dy}, {8, 13 + dy}, {8, 15 + dy}, {9, 15 + dy}, {8, 15 + dy}, {8, 17 + dy}});
    Poly(c, colour, {{14, 13 + dy}, {13, 13 + dy}, {12, 14 + dy}, {12, 15 + dy}, {13, 16 + dy},
                     {14, 16 + dy}, {15, 15 + dy}, {15, 14 + dy}, {14, 13 + dy}});
}

} // namespace

void PaintLegend(TPixelCanvas& canvas, TLCDLayout layout)
{
    // There is no default case: a value outside the enumeration draws nothing.
    switch (layout) {
    case TLCDLayout::FT2000: PaintLegendFT2000(canvas); break;
    case TLCDLayout::FT950: PaintLegendFT950(canvas); break;
    case TLCDLayout::FTDX5000: PaintLegendFTDX5000(canvas); break;
    }
}

void PaintLegendFT2000(TPixelCanvas& c)
{
    GroupLabel(c, {1, 1, 23, 9, "ANT", 3});
    Brackets(c, 3, 21, 14, 41, Notch(28));
    Arrow(c, 23, 28);
    GroupLabel(c, {27, 1, 51, 9, "ATT", 4});
    // Ticks at 23 and 32 divide the 27 rows from 14 to 41 into three equal steps of nine, one per
    // indicator row. A group with a notch at 28 is marked at its middle instead.
    Brackets(c, 26, 52, 14, 41, Ticks({23, 32}));
    Arrow(c, 54, 28);
    GroupLabel(c, {58, 1, 84, 9, "FLT", 5});
    Brackets(c, 57, 85, 14, 41, Notch(28));
    Arrow(c, 87, 28);
    GroupLabel(c, {91, 1, 115, 9, "IPO", 5});
    Brackets(c, 90, 116, 14, 41, Notch(28));
    Arrow(c, 118, 28);
    GroupLabel(c, {122, 1, 148, 9, "R.FLT", 2});
    Brackets(c, 121, 149, 14, 41, Ticks({23, 32}));
    Arrow(c, 151, 28);
    GroupLabel(c, {155, 1, 181, 9, "AGC", 5});
    Brackets(c, 154, 182, 14, 41, Ticks({23, 32}));

    // The block's literals are the FT-2000's own, hence no shift here.
    DSPBlock(c, TLCDLayout::FT2000, 0, 135);
    BarScale(c, {216, 56, 313, 75, 225, 262, 267, 304, 61, 7});
    DrawRoundFrame(c, 318, 56, 392, 75, {}, Legend, 0);
    DrawRoundFrame(c, 399, 56, 555, 79, {}, Grey, 0);
    PaintSScale(c);
}

void PaintSScale(TPixelCanvas& c)
{
    // Tall ticks at 413, 429 and so on up to 525. The fifth, at 477, belongs to the "9" and is the
    // last grey one. The short lines of the next loop are four pixels apart from 409, so each
    // fourth one falls on a tick's column, and their colour also changes after 477.
    for (int k = 0; k <= 7; ++k) {
        const int x = 413 + 16 * k;
        const uint32_t colour = k <= 4 ? Grey : Red;
        Line(c, colour, x, 9, x + 2, 9);
        Line(c, colour, x, 10, x + 2, 10);
    }
    // Under bars 19 to 30 of the sub S-meter: the S9+ part.
    for (int k = 0; k <= 29; ++k)
        Line(c, k <= 17 ? Grey : Red, 409 + 4 * k, 11, 411 + 4 * k, 11);
    // The outline of the "S" to the left of the scale, drawn as a single path.
    Poly(c, Grey, {{407, 4}, {406, 4}, {406, 3}, {404, 3}, {404, 4}, {403, 4}, {403, 6}, {405, 6},
                   {404, 7}, {406, 7}, {406, 8}, {407, 8}, {407, 10}, {406, 10}, {406, 11},
                   {404, 11}, {404, 10}, {402, 10}});
    DrawFontText(c, "1", 413, Grey, 2);
    DrawFontText(c, "3", 428, Grey, 2);
    DrawFontText(c, "5", 444, Grey, 1);
    DrawFontText(c, "7", 460, Grey, 1);
    DrawFontText(c, "9", 476, Grey, 1);
    DrawFontText(c, "+20", 488, Red, 1);
    DrawFontText(c, "+40", 504, Red, 1);
    DrawFontText(c, "+60dB", 520, Red, 1);
}

void PaintLegendFT950(TPixelCanvas& c)
{
    GroupLabel(c, {164, 1, 186, 9, "ANT", 3});
    // A shorter bracket pair without marks, seven rows lower at the top and five higher at the
    // foot than the marked groups beside it.
    Brackets(c, 166, 184, 21, 36, {});
    Arrow(c, 186, 28);
    GroupLabel(c, {190, 1, 214, 9, "ATT", 4});
    Brackets(c, 189, 215, 14, 41, Ticks({23, 32}));
    Arrow(c, 217, 32);
    GroupLabel(c, {221, 1, 247, 9, "FLT", 5});
    Brackets(c, 220, 248, 21, 36, {});
    Arrow(c, 250, 28);
    GroupLabel(c, {254, 1, 278, 9, "IPO", 5});
    Brackets(c, 253, 279, 14, 41, Notch(28));
    Arrow(c, 281, 28);
    GroupLabel(c, {285, 1, 311, 9, "R.FLT", 2});
    Brackets(c, 284, 312, 14, 41, Ticks({23, 32}));
    Arrow(c, 314, 28);
    GroupLabel(c, {318, 1, 344, 9, "AGC", 5});
    Brackets(c, 317, 345, 14, 41, Ticks({23, 32}));

    // 163 moves the frame's left edge from 4 to 167.
    DSPBlock(c, TLCDLayout::FT950, 163, 297);
    BarScale(c, {349, 66, 446, 85, 358, 395, 400, 437, 71, 7});
    DrawRoundFrame(c, 486, 66, 560, 85, {}, Legend, 0);
}

void PaintLegendFTDX5000(TPixelCanvas& c)
{
    // Main receiver's brackets from row 15 to 39, the sub receiver's from 64
    // to 88, all in the legend colour.
    GroupLabel(c, {10, 2, 30, 10, "ANT", 2});
    // ANT, the first group, has only a right bracket, and AGC, the last, only a left one. The
    // groups between them have both, once for each receiver.
    Bracket(c, TSide::Right, 28, 15, 39, Ticks({23, 31}));
    Arrow(c, 30, 28);
    Bracket(c, TSide::Right, 28, 64, 88, Ticks({72, 80}));
    Arrow(c, 30, 75);

    GroupLabel(c, {35, 2, 56, 10, "ATT", 3});
    Brackets(c, 33, 57, 15, 39, Ticks({23, 31}));
    Arrow(c, 59, 28);
    Brackets(c, 33, 57, 64, 88, Ticks({72, 80}));
    Arrow(c, 59, 75);

    GroupLabel(c, {64, 2, 87, 10, "FLT", 4});
    Brackets(c, 62, 90, 15, 39, Ticks({28}));
    Arrow(c, 92, 28);
    Brackets(c, 62, 90, 68, 81, {});
    Arrow(c, 92, 75);

    GroupLabel(c, {97, 2, 119, 10, "IPO", 4});
    Brackets(c, 95, 121, 15, 39, Ticks({23, 31}));
    Arrow(c, 123, 28);
    Brackets(c, 95, 121, 64, 88, Ticks({72, 80}));
    Arrow(c, 123, 75);

    GroupLabel(c, {124, 2, 150, 10, "R.FLT", 2});
    // The main side is split into four steps of six rows, the sub side below into two of twelve,
    // so the marks of the two cannot be shared.
    Brackets(c, 126, 147, 15, 39, Ticks({21, 27, 33}));
    Arrow(c, 149, 26);
    Brackets(c, 126, 147, 64, 88, Ticks({76}));
    Arrow(c, 149, 75);

    GroupLabel(c, {154, 2, 176, 10, "AGC", 3});
    Bracket(c, TSide::Left, 152, 15, 39, Ticks({23, 31}));
    Bracket(c, TSide::Left, 152, 64, 88, Ticks({72, 80}));

    BarScale(c, {325, 66, 471, 92, 330, 367, 372, 410, 71, 8});
    // Closes the row of groups on the right, in the legend colour for the main receiver and in
    // grey for the sub receiver.
    Line(c, Legend, 179, 3, 179, 37);
    Line(c, Grey, 179, 55, 179, 89);
    // This frame surrounds the sub receiver's brackets in rows 64 to 88 as well as its S-meter
    // scale in rows 52 to 57.
    DrawRoundFrame(c, 2, 50, 255, 92, {}, Grey, 0);

    DrawFilledLabel(c, TLCDLayout::FTDX5000, elVFOBoxA, Legend, true, 1, "A");
    // The outline is literal while the letter's box comes from the element table; both have to be
    // moved together.
    Poly(c, Legend, {{5, 19}, {15, 19}, {15, 29}, {5, 29}, {5, 19}});
    VFOLetters(c, Legend, 0);
    DrawFilledLabel(c, TLCDLayout::FTDX5000, elVFOBoxB, Grey, true, 1, "B");
    Poly(c, Grey, {{5, 68}, {14, 68}, {14, 78}, {5, 78}, {5, 68}});
    // 49 is also the distance between the tops of the two box outlines, 19 and 68.
    VFOLetters(c, Grey, 49);

    SubSScale5000(c);
}

} // namespace widgets
