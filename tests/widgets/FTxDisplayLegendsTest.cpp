/*
 * Checks the fixed artwork of the LCD: brackets, ticks, arrows, frames, scales and signs, for
 * three radio models. A fresh display is set to a model and grabbed, and single pixels are
 * compared with the expected colours. Lit pixels are paired with black neighbours, so a shape that
 * is shifted or drawn one pixel too long fails.
 */
#include "widgets/Colors.h"
#include "widgets/FTxDisplay.h"
#include "widgets/LCDLegends.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace widgets;
using namespace widgets::lcdcolor;

namespace {

struct Probe {
    int x, y;
    uint32_t colour;
    // Goes into the failure message, since bare coordinates would not tell which shape is wrong.
    const char* what;
};

// Builds a new display for each call, so the picture shows the initial state plus the artwork. The
// grab includes the child meters, so a probe must not lie where one of them covers the LCD.
void ExpectProbes(TTransceiver model, std::initializer_list<Probe> probes)
{
    TFTxDisplay lcd;
    lcd.SetTransceiver(model);
    const QImage img = lcd.grab().toImage();
    for (const Probe& p : probes)
        EXPECT_EQ(img.pixel(p.x, p.y), FromBGR(p.colour).rgb())
            << "model " << int(model) << ": " << p.what << " at " << p.x << "," << p.y;
}

// The scale has to line up with the sub S-meter, whose left edge is at x = 409 with bars every 4
// pixels. Bar 18 starts at 409 + 68 = 477, bar 19 at 481 and bar 30 at 525. The dashes turn red at
// bar 19, just where the bars do.
TEST(LCDLegends, FT2000SMeterScaleTurnsRedAboveS9)
{
    ExpectProbes(TTransceiver::FT2000,
                 {{477, 11, Grey, "dash under bar 18"},
                  {478, 11, Grey, "dash under bar 18, second pixel"},
                  {479, 11, Black, "dash end left out"},
                  {481, 11, Red, "dash under bar 19"},
                  {525, 11, Red, "dash under bar 30"},
                  {477, 9, Grey, "major tick 4"},
                  {493, 10, Red, "major tick 5"},
                  {495, 9, Black, "major tick end left out"},
                  {414, 6, Grey, "scale text 1"},
                  {489, 4, Red, "+ of +20"},
                  {407, 4, Grey, "S sign"}});
}

// Lines leave out their end pixel and corners are cut, so these probes settle the exact start and
// end of each stroke. Moving a coordinate by one pixel makes a lit probe or its black neighbour
// fail.
TEST(LCDLegends, BracketsTicksNotchesAndArrows)
{
    ExpectProbes(TTransceiver::FT2000,
                 {{4, 14, Legend, "ANT left bracket head"},
                  {3, 20, Legend, "ANT left bracket column"},
                  {4, 29, Legend, "ANT left bracket notch, one row down"},
                  {4, 28, Black, "beside the notch"},
                  {4, 41, Legend, "ANT left bracket foot"},
                  {20, 14, Legend, "ANT right bracket head"},
                  {20, 29, Legend, "ANT right bracket notch"},
                  {20, 41, Legend, "ANT right bracket foot"},
                  {27, 23, Legend, "ATT left bracket tick"},
                  {27, 24, Black, "below the tick"},
                  {51, 32, Legend, "ATT right bracket tick"},
                  {23, 27, Legend, "arrow top"},
                  {23, 29, Legend, "arrow bottom"},
                  {24, 28, Legend, "arrow point"},
                  {24, 27, Black, "beside the arrow"},
                  {1, 2, Legend, "ANT frame"},
                  {1, 1, Black, "chamfered corner"}});
}

TEST(LCDLegends, FT950DSPBlockIsTheFT2000OneMovedRight)
{
    // Coordinates are those of the FT-2000; the loop adds the shift for the other model.
    struct Pair {
        int x, y;
        uint32_t colour;
    };
    // Points of the FT-2000 block; the FT-950 has them 163 pixels further right.
    const Pair same[] = {{4, 52, Legend},  {4, 51, Black},   {30, 51, Legend}, {27, 70, Legend},
                         {100, 51, Legend}, {77, 57, Legend}, {130, 60, Red},   {132, 78, Red},
                         {182, 84, Legend}, {133, 51, Black}};
    // The first display keeps the model it is created with, which is the FT-2000.
    TFTxDisplay ft2000, ft950;
    ft950.SetTransceiver(TTransceiver::FT950);
    const QImage a = ft2000.grab().toImage();
    const QImage b = ft950.grab().toImage();
    for (const Pair& p : same) {
        EXPECT_EQ(a.pixel(p.x, p.y), FromBGR(p.colour).rgb()) << p.x << "," << p.y;
        EXPECT_EQ(b.pixel(p.x + 163, p.y), FromBGR(p.colour).rgb()) << p.x + 163 << "," << p.y;
    }
    // The right row lines start one pixel further left on the FT-950.
    EXPECT_EQ(a.pixel(135, 51), FromBGR(Legend).rgb());
    // Column 135 is the first lit one here. Shifted by 163 it would be 298, but the FT-950 line
    // already starts at 297, so these columns cannot go into the shared table.
    EXPECT_EQ(a.pixel(134, 51), FromBGR(Black).rgb());
    EXPECT_EQ(b.pixel(297, 51), FromBGR(Legend).rgb());
    EXPECT_EQ(b.pixel(296, 51), FromBGR(Black).rgb());
}

// The bar-graph sign must stand over segment 11 of the child at x = 357: 357 + 4 * 10 = 397. The
// last probe is the point where the FT-2000 has the dash under bar 18; it must be black, as this
// model hides the sub S-meter.
TEST(LCDLegends, FT950GroupsAndScale)
{
    ExpectProbes(TTransceiver::FT950,
                 {{166, 21, Legend, "ANT plain bracket from row 21"},
                  {166, 20, Black, "nothing above it"},
                  {167, 36, Legend, "ANT bracket foot at row 36"},
                  {217, 32, Legend, "ATT arrow at row 32"},
                  {218, 32, Legend, "ATT arrow point"},
                  {254, 29, Legend, "IPO notch"},
                  {397, 72, Red, "bar-graph centre sign"},
                  {358, 75, Legend, "bar-graph tick"},
                  {486, 70, Legend, "clarifier frame"},
                  {477, 11, Black, "no S-meter scale"}});
}

// The main receiver's artwork is in the legend colour and most of the sub receiver's is grey, with
// its ATT and ANT brackets as exceptions. The letter boxes and VFO signs repeat 49 rows lower. The
// sub scale starts at x = 18 with the meter, so bar 19 and the first red dash are at 18 + 72 = 90.
// The centre sign is at 329 + 40 = 369.
TEST(LCDLegends, FTDX5000SubReceiverArtwork)
{
    ExpectProbes(TTransceiver::FTDX5000,
                 {{33, 20, Legend, "ATT main left bracket"},
                  {33, 70, Legend, "ATT sub left bracket, legend colour too"},
                  {28, 72, Legend, "ANT sub right bracket"},
                  {27, 72, Legend, "its tick"},
                  {146, 21, Legend, "R.FLT main right bracket tick"},
                  {27, 88, Legend, "ANT sub right bracket foot"},
                  {26, 88, Black, "foot end left out"},
                  {149, 26, Legend, "R.FLT main arrow at row 26"},
                  {179, 20, Legend, "main divider"},
                  {179, 60, Grey, "sub divider"},
                  {2, 60, Grey, "sub receiver frame"},
                  {7, 21, Legend, "A box"},
                  {7, 70, Grey, "B box"},
                  {5, 19, Legend, "A box outline"},
                  {5, 68, Grey, "B box outline"},
                  {4, 13, Legend, "V of VFO over A"},
                  {4, 62, Grey, "V of VFO over B"},
                  {18, 54, Grey, "first dash of the sub S-meter scale"},
                  {20, 55, Grey, "3 x 2 dash"},
                  {21, 54, Black, "dash ends"},
                  {90, 54, Red, "dash under S9+"},
                  {369, 72, Red, "bar-graph centre sign"},
                  {338, 75, Legend, "bar-graph tick, pitch 8"}});
}

} // namespace
