#include "widgets/FTxFont.h"

namespace widgets {

namespace {

constexpr int Abs(int v) { return v < 0 ? -v : v; }

// Table invariants, checked at compile time: the point count fits the work
// array; every pixel drawn (with the canvas's own line stepping) lies in the
// cell, columns 0 .. advance - 2 and rows 0 .. 4, row 5 only for the
// descender of "u"; the space is the one glyph drawn outside on purpose.
constexpr bool GlyphIsSound(const TGlyph& g)
{
    if (g.Count < 2 || g.Count > MaxGlyphPoints)
        return false;
    const int lastColumn = GlyphAdvance(g) - 2;
    const int lastRow = g.Char == u'u' ? 5 : 4;
    for (int i = 1; i < g.Count; ++i) {
        const int x0 = g.Points[i - 1].X, y0 = g.Points[i - 1].Y;
        const int dx = g.Points[i].X - x0, dy = g.Points[i].Y - y0;
        if (g.Char == u' ')
            continue;
        const int steps = Abs(dx) > Abs(dy) ? Abs(dx) : Abs(dy);
        for (int s = 0; s < steps; ++s) {
            const int x = x0 + LineStep(s, dx, steps);
            const int y = y0 + LineStep(s, dy, steps);
            if (x < 0 || x > lastColumn || y < 0 || y > lastRow)
                return false;
        }
    }
    return true;
}

constexpr bool TableIsSound()
{
    for (size_t i = 0; i < FontGlyphs.size(); ++i) {
        if (!GlyphIsSound(FontGlyphs[i]))
            return false;
        for (size_t j = i + 1; j < FontGlyphs.size(); ++j)
            if (FontGlyphs[i].Char == FontGlyphs[j].Char)
                return false;
    }
    return true;
}

static_assert(TableIsSound(), "stroke font glyph table");

} // namespace

const TGlyph* FindGlyph(QChar character)
{
    for (const TGlyph& g : FontGlyphs)
        if (g.Char == character.unicode())
            return &g;
    return nullptr;
}

int OffsetGlyphPoints(const TGlyph& glyph, QPoint* output, int X, int Y)
{
    for (int i = 0; i < glyph.Count; ++i)
        output[i] = QPoint(glyph.Points[i].X + X, glyph.Points[i].Y + Y);
    return glyph.Count;
}

uint8_t DrawFontChar(TPixelCanvas& canvas, QChar character, int X, int Y)
{
    const TGlyph* glyph = FindGlyph(character);
    if (!glyph)
        return MissingGlyphAdvance;
    QPoint work[MaxGlyphPoints];
    for (QPoint& p : work)
        p = QPoint(-1, -1);
    const int count = OffsetGlyphPoints(*glyph, work, X, Y);
    canvas.Polyline(work, count);
    return GlyphAdvance(*glyph);
}

void DrawFontText(TPixelCanvas& canvas, const QString& text, int X, uint32_t colour, int Y)
{
    canvas.SetPenColor(colour);
    for (QChar c : text)
        X += DrawFontChar(canvas, c, X, Y);
}

} // namespace widgets
