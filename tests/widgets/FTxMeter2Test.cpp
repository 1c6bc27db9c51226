// The multi-meter: reading -> bar counts, the bar rows' pixels and colours,
// transmit resets and scale swaps per model, the click that switches the
// display, and the analog needle's geometry.
#include "widgets/FTxMeter2.h"

#include "tests/support/WidgetProbe.h"
#include "widgets/BitmapCatalogue.h"
#include "widgets/Colors.h"

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace widgets;

namespace {

// Compared with the result of ToBGR. Both are greys with three equal bytes, so they would read the
// same in either channel order; clRed would not.
constexpr uint32_t kUnlit = 0x00212121;
constexpr uint32_t kLit = 0x00D1D1D1;

// Segments count from 1. The sample is one column and two rows in, the centre of a 3 x 5 segment,
// so an error of one pixel in the drawing does not change the answer.
uint32_t Segment(const QImage& img, int offset, int segment, int rowTop)
{
    return ToBGR(img.pixelColor(MeterSegmentLeft(offset, segment) + 1, rowTop + 2));
}

void Click(QWidget& w)
{
    // A button release reports the buttons still held after it, hence NoButton there and
    // LeftButton for the press.
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        probe::SendMouse(w, t, QPoint(20, 20), Qt::LeftButton,
                         t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton);
}

using PaintCounter = probe::TPaintCounter;

double Degrees(float radians) { return radians * 180.0 / std::numbers::pi; }

} // namespace

TEST(MeterBars, SMeterReadingSteps)
{
    // Pairs mostly sit on both sides of a step: 4 still gives no bar and 5 gives the first, 144
    // gives 19 and 145 gives 20.
    const std::pair<int, int> cases[] = {
        {0, 0},    {4, 0},    {5, 1},    {12, 2},   {13, 3},   {20, 3},   {21, 4},   {58, 8},
        {59, 9},   {62, 9},   {63, 10},  {107, 15}, {108, 16}, {144, 19}, {145, 20}, {203, 25},
        {204, 26}, {243, 29}, {244, 30}, {252, 30}, {253, 31}, {255, 31},
    };
    for (auto [reading, bars] : cases)
        EXPECT_EQ(SMeterBars(uint8_t(reading)), bars) << reading;
    // The counter is an int because a uint8_t would wrap at 255 and the loop would never end. It
    // starts at 1 since each reading is compared with the one before it.
    for (int r = 1; r < 256; ++r)
        EXPECT_GE(SMeterBars(uint8_t(r)), SMeterBars(uint8_t(r - 1))) << "never falls, at " << r;
}

TEST(MeterBars, TransmitReadingScales)
{
    EXPECT_EQ(TransmitMeterBars(0, TMeterSwitch::mtPO), 0);
    // The scale is 31 bars over 256 steps: 128 * 31 / 256 = 15.5, and 255 * 31 / 256 = 30.88.
    EXPECT_EQ(TransmitMeterBars(128, TMeterSwitch::mtALC), 16) << "15.5 rounds to even";
    EXPECT_EQ(TransmitMeterBars(255, TMeterSwitch::mtSWR), 31) << "Round(30.88)";
    // VDD climbs more steeply than the other switches, so its count can pass the 31 segments of
    // the row. The drawing has to cope with that, not this function.
    EXPECT_EQ(TransmitMeterBars(255, TMeterSwitch::mtVDD), 38);
    EXPECT_EQ(TransmitMeterBars(128, TMeterSwitch::mtVDD), 19);
}

TEST(MeterScales, ChosenBySwitchAndModel)
{
    struct Case {
        TMeterSwitch sw;
        TTransceiver model;
        const char* scale;
        const char* legend;
    };
    // PO and ID are the switches tried on more than one model. FT2000D shares its PO picture with
    // FTDX5000, while its ID scale differs from FT950's but uses the same legend.
    const Case cases[] = {
        {TMeterSwitch::mtCOMP, TTransceiver::FT2000, "FT950_METER_3_COMP", "FT950_METER_3_COMP_2"},
        {TMeterSwitch::mtALC, TTransceiver::FT950, "FT950_METER_4_ALC", ""},
        {TMeterSwitch::mtPO, TTransceiver::FT2000, "FT950_METER_5_PO_FT2000", ""},
        {TMeterSwitch::mtPO, TTransceiver::FT2000D, "FTDX5000_METER_PO", ""},
        {TMeterSwitch::mtPO, TTransceiver::FTDX5000, "FTDX5000_METER_PO", ""},
        {TMeterSwitch::mtPO, TTransceiver::FT950, "", ""},
        {TMeterSwitch::mtSWR, TTransceiver::FTDX5000, "FT950_METER_6_SWR", "FT950_METER_6_SWR_2"},
        {TMeterSwitch::mtID, TTransceiver::FT950, "FT950_METER_7_ID", "FT950_METER_7_ID_2"},
        {TMeterSwitch::mtID, TTransceiver::FT2000D, "FT950_METER_7_ID_FT2000", "FT950_METER_7_ID_2"},
        {TMeterSwitch::mtVDD, TTransceiver::FT2000, "FT950_METER_8_VDD", ""},
    };
    for (const Case& c : cases) {
        const TMeterScales s = MeterSwitchScales(c.sw, c.model);
        // The enum values are cast to int so that a failure message can print them.
        EXPECT_EQ(s.Scale, QString::fromLatin1(c.scale)) << int(c.sw) << " on " << int(c.model);
        EXPECT_EQ(s.Legend, QString::fromLatin1(c.legend)) << int(c.sw) << " on " << int(c.model);
    }
}

TEST(MeterScales, PicturesAtTheirSizes)
{
    // No meter is built in this test, so the pictures are registered here before they are looked
    // up by name.
    RegisterMeterBitmaps();
    const std::pair<const char*, QSize> cases[] = {
        {"FT950_METER_1_SMETER", {155, 16}},   {"FT950_METER_3_COMP", {155, 9}},
        {"FT950_METER_4_ALC", {155, 9}},       {"FT950_METER_5_PO", {155, 9}},
        {"FT950_METER_5_PO_FT2000", {155, 9}}, {"FT950_METER_6_SWR", {155, 9}},
        {"FT950_METER_7_ID", {155, 9}},        {"FT950_METER_7_ID_FT2000", {155, 9}},
        {"FT950_METER_8_VDD", {155, 9}},       {"FTDX5000_METER_PO", {155, 9}},
        {"FT950_METER_3_COMP_2", {17, 6}},     {"FT950_METER_6_SWR_2", {17, 6}},
        {"FT950_METER_7_ID_2", {17, 6}},       {"FT2000_METER", {155, 85}},
        {"FTDX5000_METER", {180, 68}},
    };
    for (auto [name, size] : cases) {
        // The size the catalogue reports and the size of the picture it hands out are checked
        // separately, so the two cannot drift apart.
        EXPECT_EQ(TBitmapCatalogue::SizeOf(name), size) << name;
        EXPECT_EQ(TBitmapCatalogue::Get(name).size(), size) << name;
    }
}

TEST(Meter, ConstructionDefaults)
{
    TFTxMeter2 m;
    EXPECT_EQ(m.size(), QSize(155, 85));
    EXPECT_TRUE(m.DigitalMeter());
    EXPECT_TRUE(m.ShowMeter());
    EXPECT_EQ(m.MeterSwitch(), TMeterSwitch::mtSWR);
    EXPECT_EQ(m.Transceiver(), TTransceiver::FT2000);
    EXPECT_EQ(m.UpperScaleName(), "FT950_METER_1_SMETER");
    EXPECT_EQ(m.LowerScaleName(), "FT950_METER_6_SWR");
    EXPECT_EQ(m.LegendName(), "FT950_METER_6_SWR_2");
    EXPECT_EQ(m.AnalogPictureName(), "FT2000_METER");
    const QImage img = m.grab().toImage();
    // With no reading the first and last segments are still painted, in the unlit grey rather than
    // black.
    EXPECT_EQ(Segment(img, 0, 1, MeterUpperRowTop), kUnlit);
    EXPECT_EQ(Segment(img, 0, 31, MeterLowerRowTop), kUnlit);
}

TEST(Meter, SMeterBarsAreRedOverS9OnlyWhileReceiving)
{
    TFTxMeter2 m;
    std::vector<int> events;
    // The callback receives the bar count, not the reading: 145 arrives as 20.
    m.OnBars1 = [&](uint8_t v) { events.push_back(v); };
    m.SetSMeterValue(145);
    EXPECT_EQ(m.Bars1(), 20);
    EXPECT_EQ(events, std::vector<int>{20});
    QImage img = m.grab().toImage();
    EXPECT_EQ(Segment(img, 0, 1, MeterUpperRowTop), kLit);
    EXPECT_EQ(Segment(img, 0, 19, MeterUpperRowTop), kLit);
    // With 20 bars lit, segment 19 is still grey and 20 is the first red one; 21 lies past the
    // reading and stays unlit.
    EXPECT_EQ(Segment(img, 0, 20, MeterUpperRowTop), clRed);
    EXPECT_EQ(Segment(img, 0, 21, MeterUpperRowTop), kUnlit);
    // A segment is 3 x 5 pixels: the gap after it and the row below stay black.
    EXPECT_EQ(ToBGR(img.pixelColor(MeterSegmentLeft(0, 1) + 3, MeterUpperRowTop + 2)), 0u);
    EXPECT_EQ(ToBGR(img.pixelColor(MeterSegmentLeft(0, 1), MeterUpperRowTop + 5)), 0u);

    m.SetTransmitting(true); // clears the S-meter
    EXPECT_EQ(m.Bars1(), 0);
    // The same reading is given again because the switch to transmit emptied the row; segment 20
    // must light up anew for its colour to be tested.
    m.SetSMeterValue(145);
    img = m.grab().toImage();
    EXPECT_EQ(Segment(img, 0, 20, MeterUpperRowTop), kLit) << "grey while transmitting";
}

TEST(Meter, SameReadingDoesNotRedraw)
{
    TFTxMeter2 m;
    int events = 0;
    m.OnBars1 = [&](uint8_t) { ++events; };
    // Set before the meter is shown and the counter installed, so it accounts for the one event
    // expected below and for no counted paint.
    m.SetSMeterValue(100);
    m.show();
    PaintCounter counter;
    m.installEventFilter(&counter);
    // Lets the paints caused by show() run first; the count taken next is the baseline for the
    // checks that follow.
    QApplication::processEvents();
    const int before = counter.paints;
    m.SetSMeterValue(100);
    EXPECT_EQ(counter.paints, before);
    EXPECT_EQ(events, 1);
    m.SetSMeterValue(101); // same bar count: no row to redraw
    EXPECT_EQ(events, 1);
    EXPECT_EQ(counter.paints, before);
    m.SetSMeterValue(200);
    EXPECT_EQ(events, 2);
    // No events are processed between the call and this check, so a paint merely queued for later
    // would fail it.
    EXPECT_EQ(counter.paints, before + 1) << "the row is drawn at once";
    m.removeEventFilter(&counter);
}

TEST(Meter, TransmitRowAndVDDOverflow)
{
    TFTxMeter2 m;
    std::vector<int> events;
    m.OnBars2 = [&](uint8_t v) { events.push_back(v); };
    m.SetMeterValue(255);
    EXPECT_EQ(m.Bars2(), 31);
    m.SetMeterSwitch(TMeterSwitch::mtVDD);
    // Brings the held reading down from 255, so that the next 255 is a change and is counted on
    // the VDD scale. The switch itself sends no event, which is why the list reads 31, 0, 38.
    m.SetMeterValue(0);
    m.SetMeterValue(255);
    EXPECT_EQ(m.Bars2(), 38);
    EXPECT_EQ(events, (std::vector<int>{31, 0, 38}));
    const QImage img = m.grab().toImage();
    EXPECT_EQ(Segment(img, 0, 31, MeterLowerRowTop), kLit);
    EXPECT_EQ(ToBGR(img.pixelColor(MeterSegmentLeft(0, 32) + 1, MeterLowerRowTop + 2)), 0u) << "only 31 drawn";

    // VDD keeps its reading when the radio goes to transmit; the others clear.
    m.SetTransmitting(true);
    EXPECT_EQ(m.MeterValue(), 255);
    EXPECT_EQ(m.Bars2(), 38);
    // Back to receiving, so that the next SetTransmitting(true) is a real change of state and its
    // reset can be seen with ALC.
    m.SetTransmitting(false);
    m.SetMeterSwitch(TMeterSwitch::mtALC);
    m.SetMeterValue(100);
    m.SetTransmitting(true);
    EXPECT_EQ(m.MeterValue(), 0);
    EXPECT_EQ(m.Bars2(), 0);
}

TEST(Meter, FT950SwapsTheUpperScaleWhileTransmitting)
{
    TFTxMeter2 m;
    m.SetTransceiver(TTransceiver::FT950);
    EXPECT_EQ(m.size(), QSize(155, 69));
    EXPECT_TRUE(m.DigitalMeter());
    m.SetDigitalMeter(false);
    EXPECT_TRUE(m.DigitalMeter()) << "no analog meter on this radio";

    m.SetSMeterValue(200);
    m.SetMeterValue(200);
    // Stops the test here if the rows are empty, since the checks for 0 after the reset would then
    // prove nothing.
    ASSERT_GT(m.Bars1(), 0);
    ASSERT_GT(m.Bars2(), 0);
    std::vector<int> bars1, bars2;
    // Hooked up after the readings are set, so the lists hold only what the reset sends: a single
    // 0 for each row.
    m.OnBars1 = [&](uint8_t v) { bars1.push_back(v); };
    m.OnBars2 = [&](uint8_t v) { bars2.push_back(v); };
    m.SetTransmitting(true);
    EXPECT_EQ(m.UpperScaleName(), "FT950_METER_5_PO");
    EXPECT_EQ(m.Bars1(), 0);
    EXPECT_EQ(m.Bars2(), 0);
    EXPECT_EQ(bars1, std::vector<int>{0});
    EXPECT_EQ(bars2, std::vector<int>{0});
    // The PO scale sits under the upper row, at y 23.
    const QImage img = m.grab().toImage();
    const QImage po = TBitmapCatalogue::Get("FT950_METER_5_PO").toImage();
    bool same = true;
    // All 155 x 9 pixels are folded into one flag, giving one failure instead of up to 1395.
    for (int x = 0; x < 155; ++x)
        for (int y = 0; y < 9; ++y)
            same &= img.pixel(x, 23 + y) == po.pixel(x, y);
    EXPECT_TRUE(same);
    m.SetTransmitting(false);
    EXPECT_EQ(m.UpperScaleName(), "FT950_METER_1_SMETER");

    // PO on this radio keeps the lower scale and draws none.
    m.SetMeterSwitch(TMeterSwitch::mtPO);
    // Still the SWR scale from construction; the ID switch below shows that the name does change
    // when the radio has a scale for the switch.
    EXPECT_EQ(m.LowerScaleName(), "FT950_METER_6_SWR");
    m.SetMeterSwitch(TMeterSwitch::mtID);
    EXPECT_EQ(m.LowerScaleName(), "FT950_METER_7_ID");
}

TEST(Meter, ModelChangeClearsReadingsWithoutEvents)
{
    TFTxMeter2 m;
    m.SetSMeterValue(150);
    m.SetMeterValue(150);
    int events = 0;
    // Unlike going to transmit, which reports the cleared rows, a model change is silent. Code
    // that mirrors the bar counts has to read them again afterwards.
    m.OnBars1 = [&](uint8_t) { ++events; };
    m.OnBars2 = [&](uint8_t) { ++events; };
    m.SetTransceiver(TTransceiver::FTDX5000);
    EXPECT_EQ(m.size(), QSize(180, 68));
    EXPECT_EQ(m.SMeterValue(), 0);
    EXPECT_EQ(m.MeterValue(), 0);
    EXPECT_EQ(m.Bars1(), 0);
    EXPECT_EQ(m.Bars2(), 0);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(m.AnalogPictureName(), "FTDX5000_METER");
}

TEST(Meter, FTDX5000ShiftsTheDigitalDrawing)
{
    TFTxMeter2 m;
    m.SetTransceiver(TTransceiver::FTDX5000);
    EXPECT_EQ(m.Offset(), 12);
    // 5 is the lowest reading that lights a bar, so segment 1 is lit and segment 2 is not.
    m.SetSMeterValue(5); // one bar
    const QImage img = m.grab().toImage();
    EXPECT_EQ(Segment(img, 12, 1, MeterUpperRowTop), kLit);
    EXPECT_EQ(MeterSegmentLeft(12, 1), 29);
    EXPECT_EQ(Segment(img, 12, 2, MeterUpperRowTop), kUnlit);
    // Without the shift segment 1 would start at 29 - 12 = 17, and 18 is its sample column.
    EXPECT_EQ(ToBGR(img.pixelColor(18, MeterUpperRowTop + 2)), 0u) << "nothing at the unshifted place";

    m.SetDigitalMeter(false);
    // The shift belongs to the digital drawing alone: it goes to 0 in analog mode and comes back
    // with the digital one.
    EXPECT_EQ(m.Offset(), 0);
    m.SetDigitalMeter(true);
    EXPECT_EQ(m.Offset(), 12);
}

TEST(Meter, ClickSwitchesTheDisplay)
{
    TFTxMeter2 m;
    std::vector<bool> shown;
    m.OnShow = [&](bool v) { shown.push_back(v); };
    // Counts the pixels that are not black in a strip which is blank while the meter is shown. Any
    // count above 0 therefore means the message is there, whatever font drew it.
    auto textPixels = [&] {
        const QImage img = m.grab().toImage();
        int n = 0;
        for (int y = 26; y < 38; ++y)
            for (int x = 28; x < 120; ++x)
                n += ToBGR(img.pixelColor(x, y)) != 0;
        return n;
    };
    EXPECT_EQ(textPixels(), 0);
    Click(m);
    EXPECT_FALSE(m.ShowMeter());
    EXPECT_GT(textPixels(), 0) << "\"Meter is off\" over the scales";
    Click(m);
    EXPECT_TRUE(m.ShowMeter());
    // The callback gets the new state on each click, so the first click reports false.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(textPixels(), 0);
}

TEST(MeterNeedle, SweepsFromLeftToRight)
{
    // Angles run counter-clockwise from the right: 122 degrees leans left, 90 is upright and 53.7
    // leans right. The sweep is even: 122 - 120 * 68.3 / 255 is about 89.9.
    EXPECT_NEAR(Degrees(MeterNeedleAngle(0)), 122.0, 0.1);
    EXPECT_NEAR(Degrees(MeterNeedleAngle(255)), 53.7, 0.1);
    EXPECT_NEAR(Degrees(MeterNeedleAngle(120)), 90.0, 0.5);
    // The pivot lies a quarter of the height below the control.
    EXPECT_EQ(MeterUnitToPixel(0, 0, 155, 85), QPoint(78, 85 + 21));
    // Units count upwards from the pivot, 100 of them spanning the height plus a quarter, 106.25
    // pixels. So 20 units are 21.25 pixels, which reaches the bottom edge; across, 100 units span
    // the width.
    EXPECT_EQ(MeterUnitToPixel(0, 20, 155, 85), QPoint(78, 85));
    EXPECT_EQ(MeterUnitToPixel(-50, 100, 155, 85), QPoint(0, 0));

    const auto left = MeterNeedleLine(0, 155, 85);
    const auto right = MeterNeedleLine(255, 155, 85);
    EXPECT_LT(left.second.x(), left.first.x());
    EXPECT_GT(right.second.x(), right.first.x());
    // Pixel rows grow downwards, so the smaller y is the higher point.
    EXPECT_LT(left.second.y(), left.first.y()) << "the tip is above the base";
}

TEST(MeterNeedle, AnalogModeDrawsTheLastReading)
{
    TFTxMeter2 m;
    m.SetDigitalMeter(false);
    m.SetSMeterValue(255);
    EXPECT_EQ(m.NeedleValue(), 255);
    auto [from, to] = MeterNeedleLine(255, 155, 85);
    QImage img = m.grab().toImage();
    EXPECT_EQ(ToBGR(img.pixelColor(from)), clRed);
    EXPECT_NE(ToBGR(img.pixelColor(to)), clRed) << "the tip pixel is left out";
    EXPECT_EQ(m.Bars1(), 0) << "no bars in analog mode";

    m.SetMeterValue(10); // the needle follows readings of either kind
    EXPECT_EQ(m.NeedleValue(), 10);
    img = m.grab().toImage();
    // The old base pixel must lose its red, which shows that the former needle is wiped and not
    // drawn over.
    EXPECT_NE(ToBGR(img.pixelColor(from)), clRed);
    EXPECT_EQ(ToBGR(img.pixelColor(MeterNeedleLine(10, 155, 85).first)), clRed);

    TFTxMeter2 ftdx;
    ftdx.SetTransceiver(TTransceiver::FTDX5000);
    ftdx.SetDigitalMeter(false);
    // VDD is the switch that keeps its reading on transmit, so this case shows that the needle has
    // a value of its own: it falls to 0 while the reading stays at 200.
    ftdx.SetMeterSwitch(TMeterSwitch::mtVDD);
    ftdx.SetMeterValue(200);
    ftdx.SetTransmitting(true);
    EXPECT_EQ(ftdx.NeedleValue(), 0) << "going to transmit drops the needle";
    EXPECT_EQ(ftdx.MeterValue(), 200);
}
