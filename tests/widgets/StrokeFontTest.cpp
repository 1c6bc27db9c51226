/*
 * Draws single characters and short texts of the stroke font into small black images and compares
 * the exact set of pixels that lit up, along with the advance each character returns. The helpers
 * build the image, wrap a pixel canvas around it, draw, and read the image back, so glyph table,
 * drawing routine and canvas are tested together. The last tests exercise the canvas alone,
 * because the glyph shapes depend on its rules for line ends, rectangle edges and clipping.
 */
#include "widgets/FTxFont.h"

#include <QImage>
#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace widgets;

namespace {

using PixelSet = std::set<std::pair<int, int>>;

QImage Blank(int w = 40, int h = 20)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Collects positions only: the colour of a lit pixel is ignored, and a pixel drawn twice counts
// once. Black compares equal because both qRgb() and pixel() on an RGB32 image give alpha 255.
PixelSet LitPixels(const QImage& image)
{
    PixelSet lit;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                lit.insert({x, y});
    return lit;
}

// Each call draws on a fresh 40 x 20 image, so results never mix; whatever falls outside that size
// is missing from the set.
PixelSet DrawChar(QChar c, int x, int y, uint8_t* advance = nullptr)
{
    QImage image = Blank();
    TPixelCanvas canvas(image);
    canvas.SetPenColor(0xFFFFFF);
    const uint8_t a = DrawFontChar(canvas, c, x, y);
    if (advance)
        *advance = a;
    return LitPixels(image);
}

TEST(StrokeFont, OneDrawsItsStemAndFlagButNotTheEndPoint)
{
    uint8_t advance = 0;
    const PixelSet lit = DrawChar('1', 10, 10, &advance);
    // With the origin at (10, 10) the stem runs up from (11, 14) to (11, 10) and the flag adds
    // (10, 11). The stroke ends at (9, 12), which stays dark because a line leaves out its last
    // pixel.
    EXPECT_EQ(lit, (PixelSet{{11, 14}, {11, 13}, {11, 12}, {11, 11}, {11, 10}, {10, 11}}));
    EXPECT_EQ(lit.count({9, 12}), 0u);
    EXPECT_EQ(advance, 3);
}

TEST(StrokeFont, GlyphPixelsToThePixel)
{
    struct Case {
        QChar c;
        PixelSet pixels;
    };
    // Drawn at the origin (0, 0), so the pixels are the glyph's own coordinates. The order is
    // free, and the crossing point (2, 2) listed twice for X folds into one entry of the set.
    const Case cases[] = {
        {'L', {{3, 4}, {2, 4}, {1, 4}, {0, 4}, {0, 3}, {0, 2}, {0, 1}, {0, 0}}},
        // The descender of the µ sign reaches row 5.
        {'u', {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 4}, {2, 4}, {2, 3}, {2, 2}, {2, 1}}},
        {'-', {{1, 2}, {0, 2}}},
        {'.', {{0, 4}}},
        {'X', {{4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}, {3, 1}, {4, 0}, {2, 2}, {1, 3}, {0, 4}}},
        {'4', {{3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {2, 4}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrawChar(c.c, 0, 0), c.pixels) << "glyph " << c.c.toLatin1();
}

TEST(StrokeFont, SpaceAdvancesFourAndDrawsNothingInTheControl)
{
    uint8_t advance = 0;
    EXPECT_TRUE(DrawChar(' ', 0, 0, &advance).empty());
    EXPECT_EQ(advance, 4);
}

TEST(StrokeFont, CharacterWithoutGlyphDrawsNothingAndAdvancesSix)
{
    // The µ shape is stored under 'u', so the real micro sign U+00B5 counts as a character without
    // a glyph.
    for (QChar c : {QChar('a'), QChar('m'), QChar('#'), QChar(0x00B5)}) {
        uint8_t advance = 0;
        EXPECT_TRUE(DrawChar(c, 5, 5, &advance).empty()) << int(c.unicode());
        EXPECT_EQ(advance, 6) << int(c.unicode());
    }
    // 'A' advances 6 as well, so the advance alone does not tell a missing glyph from a present
    // one; only the pixels do.
    uint8_t advance = 0;
    EXPECT_FALSE(DrawChar('A', 5, 5, &advance).empty());
    EXPECT_EQ(advance, 6);
}

TEST(StrokeFont, HasExactlyTheFortyFourCharacters)
{
    const QString present = " +-.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZdkuz";
    // 4 signs including the space, 10 digits, 26 capitals and 4 small letters make 44; the check
    // guards the list itself against a slip.
    ASSERT_EQ(present.size(), 44);
    for (QChar c : present)
        EXPECT_NE(FindGlyph(c), nullptr) << c.toLatin1();
    for (QChar c : QString("abcefghijlmnopqrstvwxy,/"))
        EXPECT_EQ(FindGlyph(c), nullptr) << c.toLatin1();
}

TEST(StrokeFont, AdvancesOfTheTable)
{
    const std::pair<char, int> cases[] = {{' ', 4}, {'+', 4}, {'-', 3}, {'.', 2}, {'0', 5}, {'1', 3},
                                          {'A', 6}, {'B', 5}, {'I', 4}, {'L', 5}, {'P', 5}, {'S', 4},
                                          {'Z', 4}, {'d', 4}, {'k', 4}, {'u', 4}, {'z', 5}};
    for (auto [c, advance] : cases) {
        const TGlyph* g = FindGlyph(QChar(c));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(GlyphAdvance(*g), advance) << c;
    }
}

TEST(StrokeFont, TextWidthIsTheSumOfAdvances)
{
    QImage image = Blank(60, 10);
    TPixelCanvas canvas(image);
    // The running width serves as the next character's origin too, the same way a text is laid
    // out.
    auto width = [&](const QString& text) {
        int w = 0;
        for (QChar c : text)
            w += DrawFontChar(canvas, c, w, 0);
        return w;
    };
    EXPECT_EQ(width("AUTO"), 24);
    // 3 + 5 + 4 + 5: '-', 'd' and 'B' have the advances listed in the test above, which leaves 5
    // for '6'.
    EXPECT_EQ(width("-6dB"), 17);
    EXPECT_EQ(width(""), 0);
}

TEST(StrokeFont, DrawFontTextPlacesEachCharacterAtTheRunningOrigin)
{
    QImage text = Blank(560, 10);
    TPixelCanvas textCanvas(text);
    // The colour stands between x and y in the argument list; both are integers, so a swap would
    // still compile.
    DrawFontText(textCanvas, "+20", 488, 0x0033CC, 1);

    QImage chars = Blank(560, 10);
    TPixelCanvas charCanvas(chars);
    charCanvas.SetPenColor(0x0033CC);
    DrawFontChar(charCanvas, '+', 488, 1);
    // '+' advances 4, so '2' starts at 488 + 4 = 492, and '2' advances 5, so '0' starts at 497.
    DrawFontChar(charCanvas, '2', 492, 1);
    DrawFontChar(charCanvas, '0', 497, 1);

    EXPECT_EQ(LitPixels(text), LitPixels(chars));
    EXPECT_FALSE(LitPixels(text).empty());
    // The pen colour is the text's: red in the layouts' blue-green-red order.
    EXPECT_EQ(text.pixel(489, 2), qRgb(0xCC, 0x33, 0x00));
}

TEST(StrokeFont, DrawFontCharUsesTheCallersPen)
{
    QImage image = Blank();
    TPixelCanvas canvas(image);
    canvas.SetPenColor(0x33CC99);
    DrawFontChar(canvas, '1', 0, 0);
    // The low byte is red, so 0x33CC99 becomes red 0x99, green 0xCC, blue 0x33. Three different
    // bytes make any mix-up of the order visible.
    EXPECT_EQ(image.pixel(1, 4), qRgb(0x99, 0xCC, 0x33));
}

TEST(StrokeFont, OffsetGlyphPointsShiftsEveryPoint)
{
    const TGlyph* g = FindGlyph('Q');
    ASSERT_NE(g, nullptr);
    // The caller supplies the room, sized for the largest glyph; the return value tells how many
    // entries were filled.
    QPoint out[MaxGlyphPoints];
    ASSERT_EQ(OffsetGlyphPoints(*g, out, 100, -3), 12);
    // The first point of 'Q' is (4, 4) in the glyph, so the offset (100, -3) gives (104, 1).
    EXPECT_EQ(out[0], QPoint(104, 1));
    EXPECT_EQ(out[11], QPoint(103, 0));
}

} // namespace

namespace {

TEST(PixelCanvas, LinesLeaveOutTheirEndPixelAndRectsAreHalfOpen)
{
    QImage image = Blank(10, 10);
    TPixelCanvas canvas(image);
    canvas.SetPenColor(0xFFFFFF);
    canvas.MoveTo(1, 1);
    canvas.LineTo(4, 1);
    // The pen moves to the end point although that pixel stays dark, so a following line begins
    // there and lights it.
    EXPECT_EQ(canvas.PenPos(), QPoint(4, 1));
    canvas.LineTo(4, 1); // zero length: nothing
    EXPECT_EQ(LitPixels(image), (PixelSet{{1, 1}, {2, 1}, {3, 1}}));

    QImage rect = Blank(10, 10);
    TPixelCanvas rectCanvas(rect);
    rectCanvas.SetBrushColor(0xFFFFFF);
    rectCanvas.FillRect(2, 3, 4, 5);
    EXPECT_EQ(LitPixels(rect), (PixelSet{{2, 3}, {3, 3}, {2, 4}, {3, 4}}));
    // FillRect takes two corners with right and bottom excluded, while QRect takes width and
    // height: 2 to 4 and 3 to 5 become a 2 x 2 area.
    EXPECT_EQ(rectCanvas.Dirty(), QRect(2, 3, 2, 2));
}

TEST(PixelCanvas, DrawingOutsideTheImageIsClipped)
{
    QImage image = Blank(5, 5);
    TPixelCanvas canvas(image);
    canvas.SetPenColor(0xFFFFFF);
    canvas.SetBrushColor(0xFFFFFF);
    canvas.MoveTo(-3, 2);
    canvas.LineTo(9, 2);
    canvas.FillRect(4, 4, 40, 40);
    canvas.FillRect(7, 7, 9, 9);
    EXPECT_EQ(LitPixels(image),
              (PixelSet{{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {4, 4}}));
    // The dirty area is the union of what was drawn inside the image: row 2 across all five
    // columns and the pixel (4, 4) give rows 2 to 4. The rectangle wholly outside adds nothing.
    EXPECT_EQ(canvas.Dirty(), QRect(0, 2, 5, 3));
}

} // namespace
