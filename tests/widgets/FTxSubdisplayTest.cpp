/*
 * Checks a small fixed-size display that shows either the value of one receiver function or a
 * short passing text. The tests write radio reports into an engine's receiver record. A display
 * bound to that engine reads its switch and value from there on Update or on a mode change, then
 * redraws the picture in which the tests count pixels. Time moves only when a test advances the
 * manual timers, so the five second text timeout is checked to the millisecond.
 */
#include "widgets/FTxSubdisplay.h"

#include "core/FTCATInterface.h"
#include "tests/support/ManualTimers.h"
#include "widgets/Colors.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace widgets;

namespace {

// Pixels of one colour in columns [left, right) of the display's picture.
int CountColour(const QImage& image, uint32_t bgr, int left = 0, int right = 113)
{
    // Only exact matches count, so a pixel blended between two colours is left out. The default
    // range is the full 113 pixel width of the display.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            n += ToBGR(image.pixelColor(x, y)) == bgr ? 1 : 0;
    return n;
}

// Anything but pure black counts here, so a result of 0 proves the columns are empty whatever
// colour might have been drawn.
int CountLit(const QImage& image, int left = 0, int right = 113)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = left; x < right; ++x)
            n += ToBGR(image.pixelColor(x, y)) != 0 ? 1 : 0;
    return n;
}

// Members are destroyed in reverse order: the display goes first, then the engine it may point to,
// and the timers last.
struct SubdisplayFixture : ::testing::Test {
    testsupport::ManualTimers timers;
    TFTCATInterface engine;
    TFTxSubdisplay display;

    // Radio reports for one receiver, as the answer decoder stores them.
    void Report(const std::function<void(TRX&)>& set)
    {
        // Settings add up over several reports: a later test sends ten of them and reads all the
        // values back.
        engine.PrepareRX();
        set(engine.RX());
    }
};

} // namespace

TEST(SubdisplayTexts, FunctionNamesAndValues)
{
    struct Case {
        TDisplayMode mode;
        int32_t value;
        const char* name;
        const char* text;
    };
    // SHIFT and APF put a plus before positive values, but zero stays bare. DNR pads to two digits
    // after the sign, so -3 gives "-03". dpmNone has neither name nor text, whatever the value.
    const std::vector<Case> cases{
        {TDisplayMode::dpmShift, 0, "SHIFT", "0 Hz"},     {TDisplayMode::dpmShift, 300, "SHIFT", "+300 Hz"},
        {TDisplayMode::dpmShift, -300, "SHIFT", "-300 Hz"}, {TDisplayMode::dpmAPF, 1, "APF", "+1 Hz"},
        {TDisplayMode::dpmAPF, -250, "APF", "-250 Hz"},   {TDisplayMode::dpmContour, 1500, "CONT", "1500 Hz"},
        {TDisplayMode::dpmNotch, 2000, "NOTCH", "2000 Hz"}, {TDisplayMode::dpmWidth, 2400, "WIDTH", "2400 Hz"},
        {TDisplayMode::dpmDNR, 5, "DNR", "05"},           {TDisplayMode::dpmDNR, 12, "DNR", "12"},
        {TDisplayMode::dpmDNR, -3, "DNR", "-03"},         {TDisplayMode::dpmVRF, 128, "VRF", "128"},
        {TDisplayMode::dpmNone, 7, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubdisplayFunctionName(c.mode), QString::fromLatin1(c.name));
        EXPECT_EQ(SubdisplayValueText(c.mode, c.value), QString::fromLatin1(c.text)) << c.name << " " << c.value;
    }
}

TEST_F(SubdisplayFixture, FreshDisplay)
{
    EXPECT_EQ(display.size(), QSize(113, 27));
    EXPECT_EQ(display.DisplayMode(), TDisplayMode::dpmWidth);
    EXPECT_EQ(display.VFO(), TVFO::vfoA);
    EXPECT_EQ(display.DisplayTimer().Interval(), 5000);
    EXPECT_FALSE(display.DisplayTimer().Enabled());
    // The size is fixed, so a request for 300 by 100 changes nothing. The column ranges used in
    // the pixel counts depend on that.
    display.resize(300, 100);
    EXPECT_EQ(display.size(), QSize(113, 27));
}

TEST_F(SubdisplayFixture, EachFunctionReadsItsReceiversValues)
{
    // Sub receiver settings that differ from the main receiver's.
    Report([](TRX& rx) { rx.VRF().SetStateB(TVRFState::vrfStateOn); });
    Report([](TRX& rx) { rx.VRF().SetPositionB(120); });
    // Index 1 is the sub receiver, index 0 the main one.
    Report([](TRX& rx) { rx.SetIFShift(1, -300); });
    // Levels are stored in steps and shown in Hz: contour level 12 is expected as 1200 in the
    // table below, and notch level 200 as 2000.
    Report([](TRX& rx) { rx.SetContourLevel(1, 12); });
    Report([](TRX& rx) { rx.SetAPFOffset(1, 30); });
    Report([](TRX& rx) { rx.SetNotch(1, true); });
    Report([](TRX& rx) { rx.SetNotchLevel(1, 200); });
    Report([](TRX& rx) { rx.SetNoiseReduction(1, true); });
    Report([](TRX& rx) { rx.SetNoiseReductionLevel(1, 5); });
    Report([](TRX& rx) { rx.SetFilterWidth(1, 4); });
    // If both receivers had the same width, the dpmWidth row could not show that each display
    // reads its own receiver, so the test stops here.
    ASSERT_NE(engine.RX().FilterWidthFrequencyB(), engine.RX().FilterWidthFrequencyA());

    struct Case {
        TDisplayMode mode;
        bool onA;
        int32_t valueA;
        bool onB;
        int32_t valueB;
    };
    // Switch and value are independent: contour is off on both receivers yet still reports 1500
    // and 1200. Shift and width count as on without any switch being set.
    const std::vector<Case> cases{
        {TDisplayMode::dpmVRF, false, 0, true, 120},
        {TDisplayMode::dpmShift, true, 0, true, -300},
        {TDisplayMode::dpmContour, false, 1500, false, 1200},
        {TDisplayMode::dpmAPF, false, 0, false, 50},
        {TDisplayMode::dpmNotch, false, 1500, true, 2000},
        {TDisplayMode::dpmWidth, true, engine.RX().FilterWidthFrequencyA(), true, engine.RX().FilterWidthFrequencyB()},
        {TDisplayMode::dpmDNR, false, 1, true, 5},
    };
    // Both displays share one engine, so the VFO setting alone decides which receiver's values
    // each one reads.
    TFTxSubdisplay displayB;
    displayB.SetVFO(TVFO::vfoB);
    display.SetFTCATInterface(&engine);
    displayB.SetFTCATInterface(&engine);
    for (const Case& c : cases) {
        display.SetDisplayMode(c.mode);
        displayB.SetDisplayMode(c.mode);
        display.Update();
        displayB.Update();
        const QString name = SubdisplayFunctionName(c.mode);
        EXPECT_EQ(display.On(), c.onA) << name.toStdString();
        EXPECT_EQ(display.Position(), c.valueA) << name.toStdString();
        EXPECT_EQ(displayB.On(), c.onB) << name.toStdString();
        EXPECT_EQ(displayB.Position(), c.valueB) << name.toStdString();
    }
}

TEST_F(SubdisplayFixture, ContourAndAPFShareOneSwitch)
{
    display.SetFTCATInterface(&engine);
    display.SetDisplayMode(TDisplayMode::dpmContour);
    EXPECT_FALSE(display.On());
    // A function that is off is still drawn, but in the dim colour. The two colours exclude each
    // other, so checking both also catches a picture that was not cleared before redrawing.
    EXPECT_GT(CountColour(display.Bitmap(), TFTxSubdisplay::kDim), 0);
    EXPECT_EQ(CountColour(display.Bitmap(), TFTxSubdisplay::kBright), 0);

    Report([](TRX& rx) { rx.SetContour(0, TContour::conOn); });
    display.Update();
    EXPECT_TRUE(display.On());
    EXPECT_GT(CountColour(display.Bitmap(), TFTxSubdisplay::kBright), 0);
    EXPECT_EQ(CountColour(display.Bitmap(), TFTxSubdisplay::kDim), 0);

    // One field holds off, contour or APF, so choosing APF replaces conOn and switches contour
    // off.
    Report([](TRX& rx) { rx.SetContour(0, TContour::conAPF); });
    display.Update();
    EXPECT_FALSE(display.On()); // CONT darkens
    // No Update follows: changing the mode reads the engine again by itself.
    display.SetDisplayMode(TDisplayMode::dpmAPF);
    EXPECT_TRUE(display.On()); // APF lights
    EXPECT_EQ(CountColour(display.Bitmap(), TFTxSubdisplay::kDim), 0);
}

TEST_F(SubdisplayFixture, WithoutAnEngineUpdateKeepsTheLastValues)
{
    display.SetDisplayMode(TDisplayMode::dpmShift);
    EXPECT_EQ(display.Position(), 0);
    EXPECT_FALSE(display.On());
    // Update must be harmless with no engine set, and leaves the starting value 0 alone.
    display.Update();
    EXPECT_EQ(display.Position(), 0);

    display.SetFTCATInterface(&engine);
    Report([](TRX& rx) { rx.SetIFShift(0, 250); });
    display.Update();
    EXPECT_EQ(display.Position(), 250);
    // dpmNone reads nothing and shows only black.
    display.SetDisplayMode(TDisplayMode::dpmNone);
    Report([](TRX& rx) { rx.SetIFShift(0, 500); });
    display.Update();
    // The engine now holds 500, but the display keeps the 250 it read last.
    EXPECT_EQ(display.Position(), 250);
    EXPECT_EQ(CountLit(display.Bitmap()), 0);
}

TEST_F(SubdisplayFixture, ASecondEngineIsIgnored)
{
    TFTCATInterface other;
    other.PrepareRX();
    other.RX().SetIFShift(0, 900);
    Report([](TRX& rx) { rx.SetIFShift(0, 100); });
    display.SetFTCATInterface(&engine);
    display.SetFTCATInterface(&other);
    // The first engine stays bound. Had the second replaced it, the position below would be 900
    // instead of 100.
    EXPECT_EQ(display.FTCATInterface(), &engine);
    display.SetDisplayMode(TDisplayMode::dpmShift);
    EXPECT_EQ(display.Position(), 100);
}

TEST_F(SubdisplayFixture, TextShowsForFiveSecondsFromTheFirstOfABurst)
{
    display.SetFTCATInterface(&engine);
    display.SetDisplayMode(TDisplayMode::dpmShift);
    display.SetDisplayText(QStringLiteral("1"));
    EXPECT_TRUE(display.ShowsText());
    timers.Advance(3000);
    // A new text replaces the old one but does not restart the timer. The first text came at 0 ms
    // and this one at 3000, so 4999 ms still shows text and 5000 ms ends it.
    display.SetDisplayText(QStringLiteral("2"));
    EXPECT_EQ(display.DisplayText(), QStringLiteral("2"));
    timers.Advance(1999);
    EXPECT_TRUE(display.ShowsText());
    timers.Advance(1);
    EXPECT_FALSE(display.ShowsText());
    EXPECT_FALSE(display.DisplayTimer().Enabled());
    // Back to the function, which is always on for SHIFT.
    EXPECT_GT(CountColour(display.Bitmap(), TFTxSubdisplay::kBright), 0);
    // Two more intervals pass without effect, because the timer stopped when it fired.
    timers.Advance(10000);
    EXPECT_FALSE(display.ShowsText());
}

TEST_F(SubdisplayFixture, TextStandsLeftOnVFOAAndRightOnVFOB)
{
    // With dpmNone the function draws nothing, so each lit pixel belongs to the text.
    display.SetDisplayMode(TDisplayMode::dpmNone);
    display.SetDisplayText(QStringLiteral("12"));
    EXPECT_GT(CountColour(display.Bitmap(), TFTxSubdisplay::kBright, 0, 40), 0);
    EXPECT_EQ(CountLit(display.Bitmap(), 60, 113), 0);
    // Six columns stay dark at the edge where the text stands: 0 to 5 on VFO A and, mirrored, 107
    // to 112 on VFO B.
    EXPECT_EQ(CountLit(display.Bitmap(), 0, 6), 0);

    TFTxSubdisplay right;
    right.SetVFO(TVFO::vfoB);
    right.SetDisplayMode(TDisplayMode::dpmNone);
    right.SetDisplayText(QStringLiteral("12"));
    EXPECT_GT(CountColour(right.Bitmap(), TFTxSubdisplay::kBright, 73, 107), 0);
    EXPECT_EQ(CountLit(right.Bitmap(), 0, 60), 0);
    EXPECT_EQ(CountLit(right.Bitmap(), 107, 113), 0);

    // The control shows its picture.
    right.show();
    // Column 100 lies in the range where the right-hand text is drawn and row 13 is the middle of
    // the 27 rows.
    EXPECT_EQ(right.grab().toImage().pixelColor(100, 13), right.Bitmap().pixelColor(100, 13));
}
