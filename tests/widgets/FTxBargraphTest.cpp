/*
 * Checks the bar graph widget in two steps: static functions turn a meter value or a text into
 * bars or coloured segments, and grabbed images then show that the widget paints them. The type
 * chosen with SetBargraphType decides the scale, the fixed size and the colour above S9. Meter
 * types take a number through SetMeterValue, while the bargraph type takes a three digit text
 * through SetBargraph. Colours are held as BGR numbers and converted before they are compared with
 * pixels.
 */
#include "widgets/FTxBargraph.h"

#include "widgets/Colors.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

using namespace widgets;

namespace {

constexpr uint32_t Dim = 0x212121;
// In BGR order, so this is red 0x99, green 0xCC and blue 0x33.
constexpr uint32_t Green = 0x33CC99;

// The result has full alpha, as a pixel of the grabbed opaque widget has, so the two compare
// directly.
QRgb Rgb(uint32_t bgr) { return FromBGR(bgr).rgb(); }

// The pairs sit on either side of a step. The plain meter is value * 30 / 255 rounded down: 128
// gives 15.06, so 15, and 254 gives 29.9, so 29; just 255 reaches 30. The S-meter scales are
// uneven: type A lights its first bar at 5, type B at 1, its second at 3 and its third at 10. The
// bargraph type has no bars for a meter value.
TEST(FTxBargraph, BarCountsAtTheEndsOfEachRange)
{
    struct Case {
        TBargraphType type;
        uint8_t value;
        uint8_t bars;
    };
    const Case cases[] = {
        {TBargraphType::btSMeterA, 0, 0},     {TBargraphType::btSMeterA, 4, 0},
        {TBargraphType::btSMeterA, 5, 1},     {TBargraphType::btSMeterA, 58, 8},
        {TBargraphType::btSMeterA, 59, 9},    {TBargraphType::btSMeterA, 134, 18},
        {TBargraphType::btSMeterA, 135, 19},  {TBargraphType::btSMeterA, 243, 29},
        {TBargraphType::btSMeterA, 244, 30},  {TBargraphType::btSMeterA, 255, 30},
        {TBargraphType::btSMeterB, 0, 0},     {TBargraphType::btSMeterB, 1, 1},
        {TBargraphType::btSMeterB, 2, 1},     {TBargraphType::btSMeterB, 3, 2},
        {TBargraphType::btSMeterB, 9, 2},     {TBargraphType::btSMeterB, 10, 3},
        {TBargraphType::btSMeterB, 17, 3},    {TBargraphType::btSMeterB, 18, 4},
        {TBargraphType::btSMeterB, 137, 18},  {TBargraphType::btSMeterB, 138, 19},
        {TBargraphType::btSMeterB, 233, 30},  {TBargraphType::btSMeterB, 234, 30},
        {TBargraphType::btSMeterB, 255, 30},  {TBargraphType::btSMeterB5K, 138, 19},
        {TBargraphType::btSMeterB5K, 255, 30}, {TBargraphType::btMeter, 128, 15},
        {TBargraphType::btMeter, 254, 29},    {TBargraphType::btMeter, 255, 30},
        {TBargraphType::btBargraph, 200, 0},
    };
    // The casts to int matter for the messages, since a uint8_t would be streamed as a character.
    for (const Case& c : cases)
        EXPECT_EQ(TFTxBargraph::BarsFor(c.type, c.value), c.bars)
            << "type " << int(c.type) << " value " << int(c.value);
}

TEST(FTxBargraph, MeterRaisesOnBarsExceptAtFullScale)
{
    TFTxBargraph bar;
    bar.SetBargraphType(TBargraphType::btMeter);
    std::vector<int> raised;
    bar.OnBars = [&](uint8_t bars) { raised.push_back(bars); };
    bar.SetMeterValue(128);
    EXPECT_EQ(bar.Bars(), 15);
    bar.SetMeterValue(128); // unchanged: no second event
    bar.SetMeterValue(255);
    EXPECT_EQ(bar.Bars(), 30);
    // Full scale lights 30 bars but adds no event, so a listener cannot learn of 255 through
    // OnBars.
    EXPECT_EQ(raised, std::vector<int>{15});

    // The S-meter types never raise it.
    TFTxBargraph smeter;
    // The added 100 would tell an event of this widget from one of the first, as both write to the
    // same list.
    smeter.OnBars = [&](uint8_t bars) { raised.push_back(100 + bars); };
    smeter.SetMeterValue(200);
    EXPECT_EQ(raised.size(), 1u);
}

TEST(FTxBargraph, SizeAndS9ColourFollowTheType)
{
    struct Case {
        TBargraphType type;
        QSize size;
        uint32_t s9;
    };
    // One widget goes through the types, so a colour or size left over from the previous type
    // shows up. After the grey bargraph, the last case needs red again.
    TFTxBargraph bar;
    const Case cases[] = {
        {TBargraphType::btSMeterB, {118, 4}, clRed},  {TBargraphType::btSMeterB5K, {131, 3}, clRed},
        {TBargraphType::btMeter, {118, 7}, 0xD1D1D1}, {TBargraphType::btBargraph, {82, 6}, 0xD1D1D1},
        {TBargraphType::btSMeterA, {118, 7}, clRed},
    };
    for (const Case& c : cases) {
        bar.SetBargraphType(c.type);
        EXPECT_EQ(bar.size(), c.size) << int(c.type);
        EXPECT_EQ(bar.ColorS9Plus(), c.s9) << int(c.type);
    }
}

// The size belongs to the type, so neither resize nor setGeometry may change it. 82 is 21 segments
// at a pitch of 4, less the last gap: 4 * 20 + 2.
TEST(FTxBargraph, CannotBeGivenAnotherSize)
{
    TFTxBargraph bar;
    bar.SetBargraphType(TBargraphType::btBargraph);
    bar.resize(200, 6);
    EXPECT_EQ(bar.width(), 82);
    bar.setGeometry(10, 10, 300, 40);
    EXPECT_EQ(bar.size(), QSize(82, 6));
}

TEST(FTxBargraph, SMeterBarsAboveS9TakeTheSecondColour)
{
    TFTxBargraph bar;
    bar.SetBargraphType(TBargraphType::btSMeterA);
    bar.SetMeterValue(155); // 21 bars
    const QImage image = bar.grab().toImage();
    // Bars count from 1 and start every 4 pixels, so bar 19 begins at x = 72.
    auto barColour = [&](int i) { return image.pixel(4 * (i - 1), 0); };
    EXPECT_EQ(barColour(1), Rgb(0xD1D1D1));
    EXPECT_EQ(barColour(18), Rgb(0xD1D1D1));
    EXPECT_EQ(barColour(19), Rgb(clRed));
    EXPECT_EQ(barColour(21), Rgb(clRed));
    EXPECT_EQ(barColour(22), Rgb(Dim));
    EXPECT_EQ(barColour(30), Rgb(Dim));
    // Bars are one pixel shorter than the control; the gaps stay black.
    EXPECT_EQ(image.pixel(0, 5), Rgb(0xD1D1D1));
    // The control is 7 rows high, so row 5 is the last lit one. Bars are two columns wide, which
    // makes column 2 the first of a gap.
    EXPECT_EQ(image.pixel(0, 6), Rgb(clBlack));
    EXPECT_EQ(image.pixel(2, 0), Rgb(clBlack));
}

// The width of 131 holds 33 bars three columns wide (4 * 32 + 3), but the scale ends at 30. The
// last three bars therefore stay dim even at 255.
TEST(FTxBargraph, WideSubMeterLightsAtMostThirtyOfItsBars)
{
    TFTxBargraph bar;
    bar.SetBargraphType(TBargraphType::btSMeterB5K);
    bar.SetMeterValue(255);
    const QImage image = bar.grab().toImage();
    ASSERT_EQ(image.size(), QSize(131, 3));
    EXPECT_EQ(image.pixel(4 * 29 + 2, 1), Rgb(clRed)); // bar 30, third column
    EXPECT_EQ(image.pixel(4 * 30, 0), Rgb(Dim));       // bar 31
    EXPECT_EQ(image.pixel(4 * 32 + 2, 1), Rgb(Dim));   // bar 33
    EXPECT_EQ(image.pixel(0, 2), Rgb(clBlack));
}

// The first digit selects the kind and the next two the position. Kind 1 lights the one segment
// numbered by the position, so "105" is segment 5. Kind 2 lights a group: "206" gives the red
// middle segment 11 with 10 and 12 beside it, while "201" at the end of the row gives 1 and 2.
TEST(FTxBargraph, BargraphTextLightsSegments)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int, uint32_t>> lit; // segment 1..21, colour
    };
    const Case cases[] = {
        {"111", {{11, clRed}}},
        {"105", {{5, Green}}},
        {"121", {{21, Green}}},
        {"201", {{1, Green}, {2, Green}}},
        {"205", {{9, Green}, {10, Green}, {11, clRed}}},
        {"206", {{10, Green}, {11, clRed}, {12, Green}}},
        {"207", {{11, clRed}, {12, Green}, {13, Green}}},
        {"211", {{20, Green}, {21, Green}}},
        // Reset, positions and kinds outside the tables, and text that is not
        // digits all leave every segment dim.
        {"200", {}},
        {"100", {}},
        {"122", {}},
        {"212", {}},
        {"305", {}},
        {"", {}},
        {"1", {}},
        {"A05", {}},
        {"1x5", {}},
        {"1-5", {}},
    };
    for (const Case& c : cases) {
        const auto s = TFTxBargraph::BargraphSegments(c.text, Dim);
        for (int k = 1; k <= 21; ++k) {
            // Segments not listed for a case must come back in the dim colour passed in, so a
            // stray lit segment fails too.
            uint32_t expected = Dim;
            for (auto [segment, colour] : c.lit)
                if (segment == k)
                    expected = colour;
            EXPECT_EQ(s.Color[k - 1], expected) << '"' << c.text << "\" segment " << k;
        }
    }
}

TEST(FTxBargraph, BargraphPaintsItsSegments)
{
    TFTxBargraph bar;
    bar.SetBargraphType(TBargraphType::btBargraph);
    bar.SetBargraph("206");
    QImage image = bar.grab().toImage();
    // Reads the second of a segment's two columns; the column after it is the gap.
    auto segment = [&](int k, int y) { return image.pixel(4 * (k - 1) + 1, y); };
    EXPECT_EQ(segment(10, 0), Rgb(Green));
    EXPECT_EQ(segment(11, 5), Rgb(clRed)); // full height
    EXPECT_EQ(segment(12, 3), Rgb(Green));
    EXPECT_EQ(segment(9, 0), Rgb(Dim));
    EXPECT_EQ(image.pixel(4 * 10 + 2, 0), Rgb(clBlack)); // gap after segment 11

    // Position 00 clears what the text before had lit.
    bar.SetBargraph("200");
    image = bar.grab().toImage();
    EXPECT_EQ(segment(11, 0), Rgb(Dim));
    EXPECT_EQ(segment(10, 0), Rgb(Dim));
}

} // namespace
