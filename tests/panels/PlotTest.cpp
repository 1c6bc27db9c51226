// The plot component: coordinate mapping, axis arithmetic (grids, labels,
// auto-scale) and what the plot shows on screen.
#include "panels/PlotPanel.h"
#include "widgets/Colors.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace panels;

namespace {

uint32_t BGRAt(const QImage& img, int x, int y) { return widgets::ToBGR(img.pixelColor(x, y)); }
uint32_t ScreenAt(TPlotPanel& plot, int x, int y) { return BGRAt(plot.grab().toImage(), x, y); }

constexpr uint32_t Red = 0x0000FF;
constexpr uint32_t White = 0xFFFFFF;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The plot of the TX audio window: 764 x 377, log 40..5000 Hz, -23..23 dB.
void MakeAudioPlot(TPlotPanel& plot)
{
    plot.resize(764, 377);
    plot.SetColor(widgets::clBlack);
    plot.SetBackColor(widgets::clBlack);
    plot.SetBevelOuter(widgets::TBevelCut::bvNone);
    plot.SetGridColor(0x004000);
    plot.SetMargin(18);
    plot.SetXScaleLog(true);
    plot.SetXMin(40);
    plot.SetXMax(5000);
    plot.SetXMarks(true);
    plot.SetYMin(-23);
    plot.SetYMax(23);
    plot.SetYInterval(5);
    plot.SetYMarks(true);
    plot.SetYTitle(QStringLiteral(" dB"));
}

} // namespace

TEST(CoordMapping, LinearAndLogarithmicBothWays)
{
    TCoordMapping m;
    m.ScreenRect = {100, 50, 700, 350};
    m.XValueMin = 0;
    m.XValueMax = 1200;
    m.YValueMin = -10;
    m.YValueMax = 20;
    EXPECT_DOUBLE_EQ(m.ScreenXToValueX(100), 0);
    EXPECT_DOUBLE_EQ(m.ScreenXToValueX(400), 600);
    EXPECT_DOUBLE_EQ(m.ScreenYToValueY(50), 20);  // screen top is the maximum
    EXPECT_DOUBLE_EQ(m.ScreenYToValueY(350), -10);
    EXPECT_EQ(m.ValueXToScreenX(600), 400);
    EXPECT_EQ(m.ValueYToScreenY(0), 250);
    // Rounding ties go to the even neighbour: 1 and 3 are half-pixels here.
    EXPECT_EQ(m.ValueXToScreenX(1), 100);
    EXPECT_EQ(m.ValueXToScreenX(3), 102);

    m.XScalingType = TScalingType::stLogarithmic;
    m.YScalingType = TScalingType::stLogarithmic;
    m.ScreenRect = {0, 0, 746, 359};
    m.XValueMin = 40;
    m.XValueMax = 5000;
    m.YValueMin = 1;
    m.YValueMax = 100;
    EXPECT_DOUBLE_EQ(m.ScreenXToValueX(0), 40);
    EXPECT_NEAR(m.ScreenXToValueX(746), 5000, 1e-9);
    EXPECT_NEAR(m.ScreenXToValueX(373), std::sqrt(40.0 * 5000.0), 1e-9); // the geometric middle
    EXPECT_EQ(m.ValueXToScreenX(std::sqrt(40.0 * 5000.0)), 373);
    EXPECT_EQ(m.ValueXToScreenX(400), int(std::lrint(std::log(10.0) / std::log(125.0) * 746)));
    EXPECT_NEAR(m.ScreenYToValueY(0), 100, 1e-9);
    EXPECT_NEAR(m.ScreenYToValueY(359), 1, 1e-9);
    EXPECT_EQ(m.ValueYToScreenY(10), 180); // 359 - 179.5, tie to even
}

TEST(CoordMapping, ScaleWithoutExtentMapsToItsStart)
{
    TCoordMapping m; // all four limits 1.0
    EXPECT_EQ(m.ValueXToScreenX(5), 0);
    EXPECT_EQ(m.ValueYToScreenY(5), 600);
    m.XScalingType = TScalingType::stLogarithmic;
    m.XValueMin = 0; // a logarithmic scale cannot start at 0
    m.XValueMax = 100;
    EXPECT_EQ(m.ValueXToScreenX(10), 0);
    EXPECT_DOUBLE_EQ(m.ScreenXToValueX(300), 0);
    m.ScreenRect = {10, 10, 10, 10};
    m.XScalingType = TScalingType::stLinear;
    EXPECT_DOUBLE_EQ(m.ScreenXToValueX(500), 0);
}

TEST(PlotAxes, LimitSettersKeepMinimumBelowMaximum)
{
    TPlotPanel plot;
    plot.SetXMin(10); // XMax is 10
    EXPECT_DOUBLE_EQ(plot.XMax(), 11);
    plot.SetXMax(3);
    EXPECT_DOUBLE_EQ(plot.XMin(), 2);
    plot.SetYMax(-5); // YMin is -1
    EXPECT_DOUBLE_EQ(plot.YMin(), -6);
    plot.SetYMin(NaN);
    plot.SetYMax(Inf);
    EXPECT_DOUBLE_EQ(plot.YMin(), -6);
    EXPECT_DOUBLE_EQ(plot.YMax(), -5);
    plot.SetXInterval(0);
    EXPECT_DOUBLE_EQ(plot.XInterval(), 1.0);
}

TEST(PlotAxes, LogarithmicGridOfTheAudioRange)
{
    const std::vector<double> expected{40,  50,  60,  70,  80,   90,   100,  100,  200,  300,  400, 500,
                                       600, 700, 800, 900, 1000, 1000, 2000, 3000, 4000, 5000};
    const auto lines = LogGridValues(40, 5000);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NEAR(lines[i], expected[i], 1e-9) << i;

    // A wide axis draws only m, 2m, 4m, 6m, 8m per decade.
    const auto wide = LogGridValues(1, 1e5);
    EXPECT_EQ(wide.front(), 1);
    EXPECT_NEAR(wide[1], 2, 1e-12);
    EXPECT_NEAR(wide[2], 4, 1e-12);
    EXPECT_EQ(std::count_if(wide.begin(), wide.end(), [](double v) { return std::fabs(v - 3) < 1e-9; }), 0);
    // A narrow one steps by tenths of the decade.
    const auto narrow = LogGridValues(100, 150); // span 0.176
    EXPECT_NEAR(narrow[1], 110, 1e-9);
    EXPECT_NEAR(narrow.back(), 150, 1e-9);
    // Limits not above zero are taken as 0.1 .. 1; nothing runs away.
    const auto fixed = LogGridValues(-3, 0);
    EXPECT_NEAR(fixed.front(), 0.1, 1e-12);
    EXPECT_NEAR(fixed.back(), 1.0, 1e-12);
    EXPECT_TRUE(LogGridValues(1, Inf).empty());
}

TEST(PlotAxes, LogarithmicLabelsDependOnSpacing)
{
    const double qnt = 709 / std::log10(125.0);
    auto values = [](const std::vector<TAxisLabel>& labels) {
        std::vector<double> v;
        for (const auto& l : labels)
            v.push_back(std::nearbyint(l.Value));
        return v;
    };
    // With room for every label: the even steps past the first, and the
    // decade bases 100 and 1000 (which are also steps, so they appear twice).
    const auto narrowText = LogAxisLabels(40, 5000, qnt, true, QString(), [](const QString&) { return 1; });
    EXPECT_EQ(values(narrowText),
              (std::vector<double>{60, 80, 100, 100, 200, 400, 600, 800, 1000, 1000, 2000, 4000}));
    EXPECT_EQ(narrowText.back().Text, QStringLiteral("4000 Hz"));
    EXPECT_EQ(narrowText.front().Position, int(std::lrint(std::log10(60.0 / 40.0) * qnt)));

    // Labels too wide for any step: only the decade bases remain.
    const auto wideText = LogAxisLabels(40, 5000, qnt, true, QString(), [](const QString&) { return 500; });
    EXPECT_EQ(values(wideText), (std::vector<double>{100, 1000}));

    // Medium: a step must lie 2.6 label widths past the previous step label.
    const auto medium = LogAxisLabels(40, 5000, qnt, true, QStringLiteral("Hz"), [](const QString&) { return 20; });
    int last = 0;
    for (const auto& l : medium) {
        if (l.Value == 100 || l.Value == 1000)
            continue;
        EXPECT_GT(l.Position - last, 52) << l.Value;
        last = l.Position;
    }
    EXPECT_EQ(medium.front().Text, QStringLiteral("60Hz"));

    // The y axis uses the text height and scientific text from 1000 up.
    const auto y = LogAxisLabels(1, 1e4, 100, false, QString(), [](const QString&) { return 1; });
    ASSERT_FALSE(y.empty());
    EXPECT_EQ(y.back().Text, QStringLiteral("8e3"));
}

TEST(PlotAxes, LinearGridValuesAndDensity)
{
    double interval = 5, start = 0;
    const auto lines = LinearGridValues(-23, 23, 326, interval, start);
    EXPECT_EQ(lines, (std::vector<double>{-20, -15, -10, -5, 0, 5, 10, 15, 20}));
    EXPECT_DOUBLE_EQ(start, -20);
    EXPECT_DOUBLE_EQ(interval, 5);

    // At most one line per 8 pixels: the interval itself is widened.
    interval = 1;
    const auto dense = LinearGridValues(0, 1000, 80, interval, start);
    EXPECT_DOUBLE_EQ(interval, 100);
    EXPECT_EQ(dense.size(), 11u);

    // A line that sits on a negative maximum is kept.
    interval = 1;
    EXPECT_EQ(LinearGridValues(-3, -1, 100, interval, start), (std::vector<double>{-3, -2, -1}));

    // Nothing to draw and nothing endless for empty, invalid or unsized axes.
    for (auto [min, max, pixels] : std::vector<std::tuple<double, double, int>>{
             {1, 1, 100}, {2, 1, 100}, {NaN, 1, 100}, {0, Inf, 100}, {0, 10, 0}, {1e20, 1e20 + 1, 100}}) {
        interval = 0;
        EXPECT_TRUE(LinearGridValues(min, max, pixels, interval, start).empty()) << min << " " << max;
        EXPECT_GT(interval, 0);
    }
}

TEST(PlotAxes, TextFormats)
{
    EXPECT_EQ(FormatPlain(100), QStringLiteral("100"));
    EXPECT_EQ(FormatPlain(2.5), QStringLiteral("2.5"));
    EXPECT_EQ(FormatPlain(-20), QStringLiteral("-20"));
    EXPECT_EQ(FormatPlain(3.14159), QStringLiteral("3.14"));
    EXPECT_EQ(FormatPlain(-0.001), QStringLiteral("0"));
    EXPECT_EQ(FormatScientific(2500, 2), QStringLiteral("2.5e03"));
    EXPECT_EQ(FormatScientific(1000, 1), QStringLiteral("1e3"));
    EXPECT_EQ(FormatScientific(0.00012, 2), QStringLiteral("1.2e-04"));
    EXPECT_EQ(BandwidthText(300, 2700), QStringLiteral("  Bandwidth 2400 Hz  "));
    EXPECT_EQ(BandwidthText(40, 3040), QStringLiteral("  Bandwidth 3000 Hz  "));
    EXPECT_EQ(BandwidthText(50, 3000), QStringLiteral("  Bandwidth 2950 Hz  "));
    EXPECT_EQ(BandwidthText(300, 2708.7), QStringLiteral("  Bandwidth 2400 Hz  "));
}

TEST(PlotAxes, AutoScaleIntervalRule)
{
    EXPECT_DOUBLE_EQ(*AutoScaleInterval(2), 0.2);
    EXPECT_DOUBLE_EQ(*AutoScaleInterval(20), 2);
    EXPECT_DOUBLE_EQ(*AutoScaleInterval(150), 20);
    EXPECT_DOUBLE_EQ(*AutoScaleInterval(900), 90);
    for (double bad : {0.0, -1.0, NaN, Inf, -Inf})
        EXPECT_FALSE(AutoScaleInterval(bad).has_value()) << bad;
    // The smallest spans end in a finite number of steps with a usable answer or none.
    const auto tiny = AutoScaleInterval(std::numeric_limits<double>::denorm_min());
    EXPECT_TRUE(!tiny || (*tiny > 0 && std::isfinite(*tiny)));
}

TEST(PlotAutoScale, FitsTheLayerAndSurvivesDegenerateData)
{
    TPlotPanel plot;
    plot.AddXY(1, 10, Red, 2);
    plot.AddXY(3, 30, Red, 2);
    plot.AddXY(2, 20, Red, 2);
    plot.AutoScale(2);
    EXPECT_DOUBLE_EQ(plot.XMin(), 1);
    EXPECT_DOUBLE_EQ(plot.XMax(), 3);
    EXPECT_DOUBLE_EQ(plot.YMin(), 10);
    EXPECT_DOUBLE_EQ(plot.YMax(), 30);
    EXPECT_DOUBLE_EQ(plot.YInterval(), 2);

    // All on one value at or below zero: no span, yet no endless loop; the
    // axis covers the value to one above it and keeps its interval.
    for (double value : {0.0, -5.0}) {
        TPlotPanel flat;
        flat.SetYInterval(0.5);
        for (int i = 0; i < 4; ++i)
            flat.AddXY(i, value, Red, 0);
        flat.AutoScale(0);
        EXPECT_DOUBLE_EQ(flat.YMin(), value);
        EXPECT_DOUBLE_EQ(flat.YMax(), value + 1);
        EXPECT_DOUBLE_EQ(flat.YInterval(), 0.5);
        EXPECT_DOUBLE_EQ(flat.XMax(), 3);
    }

    // Points that are no number are passed over.
    TPlotPanel odd;
    odd.AddXY(NaN, Inf, Red, 1);
    odd.AddXY(4, 1, Red, 1);
    odd.AddXY(8, 3, Red, 1);
    odd.AutoScale(1);
    EXPECT_DOUBLE_EQ(odd.XMin(), 4);
    EXPECT_DOUBLE_EQ(odd.XMax(), 8);
    EXPECT_DOUBLE_EQ(odd.YMax(), 3);

    // One point, an empty layer or a layer number out of range change nothing.
    TPlotPanel single;
    single.AddXY(5, 5, Red, 0);
    for (int layer : {0, 1, 8, -1})
        single.AutoScale(layer);
    EXPECT_DOUBLE_EQ(single.XMin(), 0);
    EXPECT_DOUBLE_EQ(single.XMax(), 10);

    // A logarithmic axis fits the values, not their logarithms.
    TPlotPanel log;
    log.SetXScaleLog(true);
    log.AddXY(100, 0, Red, 0);
    log.AddXY(1000, 1, Red, 0);
    log.AutoScale(0);
    EXPECT_NEAR(log.XMin(), 100, 1e-9);
    EXPECT_NEAR(log.XMax(), 1000, 1e-9);
    EXPECT_NEAR(log.XInterval(), 90, 1e-9);
}

TEST(PlotData, StorageInAxisUnitsLayersAndHiding)
{
    TPlotPanel plot;
    plot.SetXScaleLog(true);
    plot.AddXY(0, 1, Red, 9); // layer 9 is layer 1
    ASSERT_EQ(plot.LayerPoints(1).size(), 1u);
    EXPECT_DOUBLE_EQ(plot.LayerPoints(1)[0].x, -50);
    EXPECT_DOUBLE_EQ(plot.LayerPoints(1)[0].y, 1);
    plot.AddXY(100, 2, Red, 1);
    EXPECT_DOUBLE_EQ(plot.LayerPoints(1)[1].x, 2);
    EXPECT_EQ(plot.DataLength(1), 3);

    plot.HideLayer(1);
    EXPECT_EQ(plot.DataLength(1), 1);
    plot.UnHideLayer(1);
    EXPECT_EQ(plot.DataLength(1), 3);
    plot.ClearData();
    EXPECT_EQ(plot.DataLength(1), 1);
    EXPECT_TRUE(plot.LayerPoints(1).empty());
}

TEST(PlotData, ConvertScreenToValues)
{
    TPlotPanel plot; // 300 x 200, margins 15: plot area 15..285 x 15..185, x 0..10, y -1..1
    double wx = 0, wy = 0;
    EXPECT_TRUE(plot.ConvertS2W(150, 100, wx, wy));
    EXPECT_DOUBLE_EQ(wx, 5);
    EXPECT_DOUBLE_EQ(wy, 0);
    EXPECT_FALSE(plot.ConvertS2W(10, 100, wx, wy)); // left of the plot area
    EXPECT_FALSE(plot.ConvertS2W(150, 190, wx, wy)); // below it

    plot.SetXScaleLog(true);
    plot.SetXMin(10);
    plot.SetXMax(1000);
    EXPECT_TRUE(plot.ConvertS2W(150, 100, wx, wy));
    EXPECT_NEAR(wx, 100, 1e-9);
}

TEST(PlotDrawing, FreshPlotFrameAndDefaults)
{
    TPlotPanel plot;
    EXPECT_EQ(plot.size(), QSize(300, 200));
    EXPECT_EQ(plot.MarginLeft(), 15);
    EXPECT_EQ(plot.MarginBottom(), 15);
    const QImage img = plot.grab().toImage();
    EXPECT_EQ(BGRAt(img, 15, 60), widgets::clBlack);        // frame
    EXPECT_EQ(BGRAt(img, 150, 60), widgets::clBlack);       // grid line at x = 5
    EXPECT_EQ(BGRAt(img, 60, 60), White);                   // plot background
    EXPECT_EQ(BGRAt(img, 8, 60), widgets::clBtnFace);       // the control around it

    // Marks make room: the x labels below, the y labels on the left.
    plot.SetXMarks(true);
    plot.SetYMarks(true);
    EXPECT_EQ(plot.MarginLeft(), 37);
    EXPECT_EQ(plot.MarginBottom(), 15 + 11 + 4);
    EXPECT_EQ(plot.MarginRight(), 15);
}

TEST(PlotDrawing, DotsLinesAndBars)
{
    TPlotPanel plot;
    plot.SetPlotMode(TPlotMode::pmDot);
    plot.SetPlotPen({Red, 3});
    // (5.5, 0.5) lands at (163.5, 57.5): pixel (164, 58), away from grid lines.
    plot.AddXY(5.5, 0.5);
    EXPECT_EQ(ScreenAt(plot, 164, 58), Red);
    EXPECT_EQ(ScreenAt(plot, 163, 57), Red); // a 3 x 3 square
    EXPECT_EQ(ScreenAt(plot, 168, 58), White);

    plot.HideLayer(0);
    EXPECT_EQ(ScreenAt(plot, 164, 58), White);
    plot.UnHideLayer(0);
    EXPECT_EQ(ScreenAt(plot, 164, 58), Red);

    TPlotPanel lines;
    lines.AddXY(0.5, 0.5, Red, 0);  // (28.5, 57.5)
    lines.AddXY(4.5, 0.5, Red, 0);  // (136.5, 57.5)
    EXPECT_EQ(ScreenAt(lines, 80, 58), Red);
    lines.AddXY(4.5, -0.5, 0xFF0000, 3); // a new layer starts a new line
    EXPECT_EQ(ScreenAt(lines, 80, 100 + 42), White);

    TPlotPanel bars;
    bars.SetPlotMode(TPlotMode::pmBar);
    bars.AddXY(5.5, 0.5, Red, 0); // from the zero line (y 100) up to y 58
    EXPECT_EQ(ScreenAt(bars, 164, 80), Red);
    EXPECT_EQ(ScreenAt(bars, 164, 120), White);
}

TEST(PlotDrawing, LayerStylesAndFreeze)
{
    TPlotPanel plot;
    plot.LayerOptions(2, TPlotMode::pmDot, 5);
    plot.AddXY(5.5, 0.5, Red, 2);
    EXPECT_EQ(ScreenAt(plot, 166, 60), Red); // 5 x 5 square around (164, 58)
    EXPECT_EQ(plot.PlotMode(), TPlotMode::pmDot);

    TPlotPanel frozen;
    frozen.SetPlotMode(TPlotMode::pmDot);
    frozen.Freeze(true);
    frozen.AddXY(5.5, 0.5, Red, 0);
    frozen.SetBackColor(0xEEEEEE); // a redraw while frozen does not show either
    EXPECT_EQ(ScreenAt(frozen, 164, 58), White);
    EXPECT_EQ(ScreenAt(frozen, 100, 30), White);
    frozen.Freeze(false);
    EXPECT_EQ(ScreenAt(frozen, 164, 58), Red);
    EXPECT_EQ(ScreenAt(frozen, 100, 30), 0xEEEEEEu);
}

TEST(PlotDrawing, AudioPlotGridLabelsAndBandwidth)
{
    TPlotPanel plot;
    MakeAudioPlot(plot);
    plot.SetBandwidthLow(300);
    plot.SetBandwidthHigh(2700);
    plot.Redraw();

    // Linear y labels -20 dB .. 20 dB every 5.
    ASSERT_EQ(plot.YLabels().size(), 9u);
    EXPECT_EQ(plot.YLabels().front().Text, QStringLiteral("-20 dB"));
    EXPECT_EQ(plot.YLabels().back().Text, QStringLiteral("20 dB"));
    EXPECT_DOUBLE_EQ(plot.YStart(), -20);

    // The decade labels are always there; steps only at their allowed values.
    bool has100 = false, has1000 = false;
    for (const auto& l : plot.XLabels()) {
        has100 |= l.Value == 100;
        has1000 |= std::fabs(l.Value - 1000) < 1e-9;
        const double v = std::nearbyint(l.Value);
        EXPECT_TRUE(v == 60 || v == 80 || v == 100 || v == 200 || v == 400 || v == 600 || v == 800
                    || v == 1000 || v == 2000 || v == 4000)
            << v;
    }
    EXPECT_TRUE(has100 && has1000);

    // Band edges on the logarithmic scale of the plot area.
    const TRect r = plot.PlotRect();
    const int x1 = int(std::lrint(std::log(300.0 / 40) / std::log(125.0) * r.Width() + r.Left));
    const int x2 = int(std::lrint(std::log(2700.0 / 40) / std::log(125.0) * r.Width() + r.Left));
    EXPECT_EQ(plot.BandwidthX1(), x1);
    EXPECT_EQ(plot.BandwidthX2(), x2);
    const QImage img = plot.grab().toImage();
    // Halfway between two y grid lines, away from the label at the bottom.
    const int y = r.Bottom - int(std::lrint((12.5 + 23) * plot.Yqnt()));
    EXPECT_EQ(BGRAt(img, x1, y), widgets::clGreen);
    EXPECT_EQ(BGRAt(img, x2, y), widgets::clGreen);
    EXPECT_EQ(BGRAt(img, x1 + 4, y), 0x002000u);
    EXPECT_EQ(BGRAt(img, x1 - 6, y), widgets::clBlack);

    // No band without both edges.
    plot.SetBandwidthLow(0);
    plot.Redraw();
    EXPECT_EQ(plot.BandwidthX1(), 0);
    EXPECT_EQ(BGRAt(plot.grab().toImage(), x1 + 4, y), widgets::clBlack);
}
