// The LCD's own stroke font: 5-pixel glyphs, each one polyline drawn 1:1 with
// the canvas's pen, so the labels look like the radio's LCD segments at any
// screen setting. Used by the LCD control and its legends.
#pragma once

#include "widgets/LCDCanvas.h"

#include <QChar>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>

namespace widgets {

struct TGlyphPoint {
    int16_t X;
    int16_t Y;
};

inline constexpr int MaxGlyphPoints = 12;

// Points relative to the cell's top left corner, y growing downwards (0 top,
// 4 baseline). A polyline leaves out its last pixel, so each glyph's last
// point lies one pixel beyond the last pixel drawn.
struct TGlyph {
    char16_t Char;
    uint8_t Count;
    TGlyphPoint Points[MaxGlyphPoints];
};

// clang-format off
inline constexpr std::array<TGlyph, 44> FontGlyphs{{
    // The space draws far below any control of the program.
    {u' ', 2, {{2, 300}, {2, 301}}},
    {u'+', 5, {{1, 3}, {1, 1}, {1, 2}, {2, 2}, {-1, 2}}},
    {u'-', 2, {{1, 2}, {-1, 2}}},
    {u'.', 2, {{0, 4}, {-1, 4}}},
    {u'0', 9, {{3, 3}, {3, 1}, {2, 0}, {1, 0}, {0, 1}, {0, 3}, {1, 4}, {2, 4}, {3, 3}}},
    {u'1', 3, {{1, 4}, {1, 0}, {-1, 2}}},
    {u'2', 8, {{3, 4}, {0, 4}, {0, 3}, {1, 2}, {2, 2}, {3, 1}, {2, 0}, {-1, 0}}},
    {u'3', 9, {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {1, 2}, {2, 2}, {3, 3}, {2, 4}, {-1, 4}}},
    {u'4', 5, {{3, 3}, {0, 3}, {0, 2}, {2, 0}, {2, 5}}},
    {u'5', 7, {{2, 0}, {0, 0}, {0, 2}, {2, 2}, {3, 3}, {2, 4}, {-1, 4}}},
    {u'6', 9, {{2, 0}, {0, 1}, {0, 2}, {2, 2}, {3, 3}, {2, 4}, {1, 4}, {0, 3}, {0, 2}}},
    {u'7', 5, {{1, 4}, {1, 3}, {3, 1}, {3, 0}, {-1, 0}}},
    {u'8', 11, {{2, 4}, {3, 3}, {2, 2}, {3, 1}, {2, 0}, {1, 0}, {0, 1}, {1, 2}, {0, 3}, {1, 4}, {2, 4}}},
    {u'9', 9, {{3, 2}, {0, 2}, {0, 1}, {1, 0}, {2, 0}, {3, 1}, {3, 3}, {2, 4}, {0, 4}}},
    {u'A', 8, {{2, 0}, {0, 2}, {0, 4}, {0, 3}, {4, 3}, {4, 4}, {4, 2}, {2, 0}}},
    {u'B', 10, {{2, 0}, {0, 0}, {0, 4}, {2, 4}, {3, 3}, {2, 2}, {1, 2}, {2, 2}, {3, 1}, {2, 0}}},
    {u'C', 7, {{4, 0}, {1, 0}, {0, 1}, {0, 3}, {1, 4}, {4, 4}, {4, 3}}},
    {u'D', 7, {{0, 0}, {0, 4}, {3, 4}, {4, 3}, {4, 1}, {3, 0}, {0, 0}}},
    {u'E', 8, {{4, 0}, {0, 0}, {0, 2}, {3, 2}, {0, 2}, {0, 4}, {4, 4}, {4, 5}}},
    {u'F', 6, {{4, 0}, {0, 0}, {0, 2}, {3, 2}, {0, 2}, {0, 5}}},
    {u'G', 9, {{4, 0}, {1, 0}, {0, 1}, {0, 3}, {1, 4}, {3, 4}, {4, 3}, {4, 2}, {1, 2}}},
    {u'H', 6, {{4, 4}, {4, 0}, {4, 2}, {0, 2}, {0, 0}, {0, 5}}},
    {u'I', 6, {{2, 4}, {0, 4}, {1, 4}, {1, 0}, {2, 0}, {-1, 0}}},
    {u'J', 5, {{1, 3}, {2, 4}, {3, 3}, {3, 0}, {-1, 0}}},
    {u'K', 7, {{4, 0}, {2, 2}, {4, 4}, {2, 2}, {0, 2}, {0, 0}, {0, 5}}},
    {u'L', 3, {{3, 4}, {0, 4}, {0, -1}}},
    {u'M', 5, {{0, 4}, {0, 0}, {2, 2}, {4, 0}, {4, 5}}},
    {u'N', 4, {{0, 4}, {0, 0}, {4, 4}, {4, -1}}},
    {u'O', 9, {{3, 4}, {4, 3}, {4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 3}, {1, 4}, {3, 4}}},
    {u'P', 6, {{1, 2}, {2, 2}, {3, 1}, {2, 0}, {0, 0}, {0, 5}}},
    {u'Q', 12, {{4, 4}, {2, 2}, {3, 3}, {4, 2}, {4, 1}, {3, 0}, {1, 0}, {0, 1}, {0, 3}, {1, 4}, {2, 4}, {3, 3}}},
    {u'R', 9, {{0, 4}, {0, 0}, {3, 0}, {4, 1}, {3, 2}, {1, 2}, {3, 2}, {4, 3}, {4, 5}}},
    {u'S', 6, {{2, 0}, {1, 0}, {0, 1}, {2, 3}, {1, 4}, {-1, 4}}},
    {u'T', 4, {{4, 0}, {0, 0}, {2, 0}, {2, 5}}},
    {u'U', 6, {{0, 0}, {0, 3}, {1, 4}, {3, 4}, {4, 3}, {4, -1}}},
    {u'V', 5, {{0, 0}, {0, 2}, {2, 4}, {4, 2}, {4, -1}}},
    {u'W', 5, {{4, 0}, {4, 4}, {2, 2}, {0, 4}, {0, -1}}},
    {u'X', 5, {{4, 4}, {0, 0}, {2, 2}, {4, 0}, {-1, 5}}},
    {u'Y', 5, {{4, 0}, {2, 2}, {2, 4}, {2, 2}, {-1, -1}}},
    {u'Z', 6, {{2, 4}, {0, 4}, {0, 3}, {2, 1}, {2, 0}, {-1, 0}}},
    {u'd', 5, {{2, 0}, {2, 4}, {0, 4}, {0, 2}, {2, 2}}},
    {u'k', 5, {{2, 4}, {1, 3}, {2, 2}, {0, 4}, {0, -1}}},
    // Descender on the left stem: also the µ of the µ-tune indicator.
    {u'u', 5, {{0, 1}, {0, 5}, {0, 4}, {2, 4}, {2, 0}}},
    {u'z', 4, {{3, 4}, {0, 4}, {3, 1}, {-1, 1}}},
}};
// clang-format on

// Advance of a character without a glyph.
inline constexpr uint8_t MissingGlyphAdvance = 6;

// Distance to the next character's origin: the largest x among the points + 2.
constexpr uint8_t GlyphAdvance(const TGlyph& glyph)
{
    int maxX = glyph.Points[0].X;
    for (int i = 1; i < glyph.Count; ++i)
        maxX = glyph.Points[i].X > maxX ? glyph.Points[i].X : maxX;
    return static_cast<uint8_t>(maxX + 2);
}

// The glyph of a character, or nullptr (case matters: only d, k, u and z
// exist in lower case).
const TGlyph* FindGlyph(QChar character);

// Copies the glyph's points shifted by (X, Y) into output (room for
// MaxGlyphPoints); returns the number of points.
int OffsetGlyphPoints(const TGlyph& glyph, QPoint* output, int X, int Y);

// Draws the character with its origin at (X, Y) in the canvas's current pen;
// returns its advance. A character without a glyph draws nothing.
uint8_t DrawFontChar(TPixelCanvas& canvas, QChar character, int X, int Y);

// Sets the pen to the colour and draws the text on one line from (X, Y); no
// clipping, wrapping or alignment.
void DrawFontText(TPixelCanvas& canvas, const QString& text, int X, uint32_t colour, int Y);

} // namespace widgets
