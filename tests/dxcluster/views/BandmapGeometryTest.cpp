#include "dxcluster/views/BandmapGeometry.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TBandmapGeometry Scale(int resolution, int64_t base = 14000000, int height = 800)
{
    TBandmapGeometry g;
    g.Height = height;
    g.Resolution = resolution;
    g.BaseFrequency = base;
    return g;
}

} // namespace

TEST(BandmapGeometry, RowsAndFrequenciesAtSeveralResolutions)
{
    struct Row {
        int resolution;
        int64_t top; // frequency of row 10
    } rows[] = {{10, 14000750}, {50, 14003750}, {200, 14015000}, {1000, 14075000}, {10000, 14750000}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.resolution);
        const TBandmapGeometry g = Scale(r.resolution);
        EXPECT_EQ(g.FrequencyOf(760), 14000000) << "bottom of the scale";
        EXPECT_EQ(g.RowOf(14000000), 760);
        EXPECT_EQ(g.FrequencyOf(10), r.top) << "top of the scale";
        EXPECT_EQ(g.RowOf(r.top), 10);
        EXPECT_EQ(g.DisplayBandwidth(), r.top - 14000000);
        for (int y : {10, 11, 399, 759, 760})
            EXPECT_EQ(g.RowOf(g.FrequencyOf(y)), y) << y;
        // One step above a row is the row above it.
        EXPECT_EQ(g.RowOf(g.FrequencyOf(400) + g.StepHzPerY()), 399);
    }
    EXPECT_FALSE(Scale(200).OnScale(9));
    EXPECT_FALSE(Scale(200).OnScale(761));
    EXPECT_EQ(Scale(200).BandwidthText(), "[ BW 15 kHz ]");
    EXPECT_EQ(Scale(10).BandwidthText(), "[ BW 750 Hz ]");
}

TEST(BandmapGeometry, RoundingToTheStepGridTiesGoUp)
{
    const TBandmapGeometry g20 = Scale(200); // 20 Hz a row
    EXPECT_EQ(g20.RoundToStep(14000009), 14000000);
    EXPECT_EQ(g20.RoundToStep(14000010), 14000020);
    EXPECT_EQ(g20.RoundToStep(14000031), 14000040);
    EXPECT_EQ(g20.RoundDownToStep(14000039), 14000020);
    const TBandmapGeometry g5 = Scale(50); // 5 Hz a row
    EXPECT_EQ(g5.RoundToStep(14000012), 14000010);
    EXPECT_EQ(g5.RoundToStep(14000013), 14000015);
}

TEST(BandmapGeometry, TicksAndLabels)
{
    auto tickAt = [](const TBandmapGeometry& g, int64_t f) -> const TBandmapTick* {
        static std::vector<TBandmapTick> ticks;
        ticks = g.Ticks();
        for (const TBandmapTick& t : ticks)
            if (t.Row == g.RowOf(f))
                return &t;
        return nullptr;
    };
    // 200 Hz per 10 px: a labelled long tick every kHz, a short one every 100 Hz.
    const TBandmapGeometry g200 = Scale(200, 14020000);
    const TBandmapTick* t = tickAt(g200, 14025000);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Long);
    EXPECT_EQ(t->Label, " 14,025 ");
    t = tickAt(g200, 14025100);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Long);
    EXPECT_EQ(tickAt(g200, 14025020), nullptr);
    int labels = 0;
    for (const TBandmapTick& tick : g200.Ticks())
        labels += tick.Long;
    EXPECT_EQ(labels, 16) << "14,020 .. 14,035";

    // 10 Hz per 10 px: a label every 100 Hz with the tenths digit, short ticks every 10 Hz.
    const TBandmapGeometry g10 = Scale(10, 14025000);
    t = tickAt(g10, 14025300);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Long);
    EXPECT_EQ(t->Label, " 14,025,3 ");
    t = tickAt(g10, 14025310);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->Long);

    // The groups are ours, whatever the locale says.
    EXPECT_EQ(TBandmapGeometry::Thousands(14025300), "14,025,300");
    EXPECT_EQ(TBandmapGeometry::Thousands(999), "999");
    EXPECT_EQ(TBandmapGeometry::Thousands(1000), "1,000");
    EXPECT_EQ(TBandmapGeometry::Readout(14025300), "14,025,30");
    EXPECT_EQ(TBandmapGeometry::BoxFrequency(14025300), "14025.3");
    EXPECT_EQ(TBandmapGeometry::TickInterval(5000), 50000);
    EXPECT_EQ(TBandmapGeometry::TickInterval(7000), 10000);
    EXPECT_EQ(TBandmapGeometry::TickInterval(900), 1000);
}

TEST(BandmapGeometry, LabelsStackInBins)
{
    const TBandmapGeometry g = Scale(200, 14020000); // 20 Hz a row, 5 rows a bin
    const int h = 12, pitch = h + 2;
    const int64_t vfo = 14025000;
    const int vfoRow = g.RowOf(vfo);

    // Five spots in the VFO's bin stand side by side, 6 px apart, newest first.
    std::vector<TBandmapLabelInput> five(5, TBandmapLabelInput{14025040, 30});
    five[2].TextWidth = 50;
    auto places = g.Stack(five, vfo, h);
    const int xs[] = {146, 182, 218, 274, 310};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(places[size_t(i)].X, xs[i]) << i;
        EXPECT_EQ(places[size_t(i)].ToY, vfoRow) << i;
        EXPECT_EQ(places[size_t(i)].Y, vfoRow) << "the bin's row is the row of bin x 100 Hz";
        EXPECT_TRUE(places[size_t(i)].VFOBin);
    }

    // Neighbouring bins are pushed apart: upward above the VFO, downward below.
    const std::vector<TBandmapLabelInput> around = {
        {14025100, 40}, // one bin up: 5 rows, pushed up one pitch
        {14025200, 40}, // two up: pushed on from there
        {14024900, 40}, // one down: pushed down from the VFO's text row
        {14025000, 40}, // the VFO's bin
        {14027000, 40}, // far up: stays on its row
    };
    places = g.Stack(around, vfo, h);
    EXPECT_EQ(places[3].ToY, vfoRow);
    EXPECT_EQ(places[0].ToY, vfoRow - pitch);
    EXPECT_EQ(places[1].ToY, vfoRow - 2 * pitch);
    EXPECT_EQ(places[2].ToY, vfoRow + pitch);
    EXPECT_EQ(places[2].Y, vfoRow + 5);
    EXPECT_EQ(places[4].ToY, g.RowOf(14027000));
    for (const auto& p : places)
        EXPECT_EQ(p.X, 146);

    // Without a label in the VFO's bin, the downward chain starts at the
    // first label drawn (above the VFO), the upward one is free.
    places = g.Stack({{14025100, 40}, {14024900, 40}}, vfo + 20, h);
    EXPECT_EQ(places[0].ToY, g.RowOf(14025100));
    EXPECT_EQ(places[1].ToY, g.RowOf(14025100) + pitch);
}

TEST(BandmapGeometry, LatestSpotsBox)
{
    TBandmapGeometry g = Scale(200);
    g.Width = 400;
    EXPECT_EQ(g.LatestBox(), QRect(QPoint(272, 437), QPoint(396, 760)));
    EXPECT_EQ(g.BoxEntryRect(0, 12), QRect(276, 441 + 14, 396 - 276, 14));
    EXPECT_EQ(g.BoxEntryRect(2, 12).top(), 441 + 3 * 14);
    const struct {
        int count;
        const char* heading;
    } rows[] = {{0, ""}, {1, "Last spot"}, {2, "Last 2 spots"}, {19, "Last 19 spots"}, {20, "Last 20 spots of 20"},
                {25, "Last 20 spots of 25"}};
    for (const auto& r : rows)
        EXPECT_EQ(TBandmapGeometry::BoxHeading(r.count), QString::fromLatin1(r.heading)) << r.count;
}
