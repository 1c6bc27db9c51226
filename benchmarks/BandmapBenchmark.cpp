// The band map and the spot grid under a busy band: a full band-map redraw
// with 300 labels beside the scale and 20 in the box at 1000 x 800, and a
// spot-grid refill from a full DX list of 5,000 records. Goals: at most
// 4 ms per full redraw and 10 ms per refill on one core. Reference in the
// same run: the indicator-only redraw a frequency report costs.
#include "core/RCTypes.h"
#include "dxcluster/DXSpots.h"
#include "dxcluster/views/Bandmap.h"
#include "dxcluster/views/DXSpotsPanel.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

std::unique_ptr<TSpot> Spot(int i, int64_t hz)
{
    auto s = std::make_unique<TSpot>();
    s->SetCall(QStringLiteral("JA%1XYZ").arg(i));
    s->SetSpotter(QStringLiteral("QX%1AA").arg(i % 10));
    s->SetComment(QStringLiteral("CQ 599 tnx qso %1").arg(i));
    s->SetFrequencyText(QString::number(double(hz) / 1000.0, 'f', 1));
    s->FrequencyA = hz;
    s->Band = FrequencyToBand(int32_t(hz));
    s->BearingSP = int16_t(i % 360);
    s->DistanceSP = uint16_t(1000 + i);
    s->IsWanted = i % 7 == 0;
    s->IsLogged = i % 5 == 0;
    s->ID = uint16_t(i + 1);
    s->TimeStamp = UTCNow();
    return s;
}

// 300 spots of 20 m spread over a 1000 x 800 map's scale (15 kHz at 200 Hz per 10 px).
struct BusyBand {
    BusyBand()
    {
        map.resize(1000, 800);
        map.SetBandA(TBand::bd20);
        map.SetFrequencyA(14025000);
        const int64_t low = map.Geometry().BaseFrequency;
        const int64_t span = map.Geometry().TopFrequency() - low;
        for (int i = 0; i < 300; ++i) {
            auto s = Spot(i, low + span * i / 300);
            spots.BandmapSpotList.InsertNewSpot(s, true);
        }
        map.SetDXSpots(&spots);
        map.Changed();
    }
    TDXSpots spots;
    TBandmap map;
};

void BM_BandmapFullRedraw(benchmark::State& state)
{
    BusyBand band;
    for (auto _ : state) {
        band.map.Changed();
        benchmark::DoNotOptimize(band.map.Bitmap().cacheKey());
    }
    state.counters["labels"] = band.map.BandmapList().Count();
    state.counters["box"] = band.map.BandmapList2().Count();
}
BENCHMARK(BM_BandmapFullRedraw)->Unit(benchmark::kMillisecond);

void BM_BandmapIndicatorRedrawReference(benchmark::State& state)
{
    BusyBand band;
    int32_t hz = 14025000;
    for (auto _ : state) {
        hz = hz == 14025000 ? 14025020 : 14025000;
        band.map.SetFrequencyA(hz);
        benchmark::DoNotOptimize(band.map.Bitmap().cacheKey());
    }
}
BENCHMARK(BM_BandmapIndicatorRedrawReference)->Unit(benchmark::kMillisecond);

void BM_SpotGridRefill5000(benchmark::State& state)
{
    TDXSpots spots;
    for (int i = 0; i < TSpotList::kMaxSpots; ++i) {
        auto s = Spot(i, 7000000 + 100 * (i % 3000) + int64_t(i / 3000) * 7000000);
        spots.SpotList.InsertNewSpot(s, true);
    }
    TDXSpotsPanel panel;
    panel.resize(1000, 480);
    panel.SetDXSpots(&spots);
    for (auto _ : state) {
        panel.Refill();
        benchmark::DoNotOptimize(panel.Model->rowCount());
    }
    state.counters["rows"] = panel.Model->rowCount();
}
BENCHMARK(BM_SpotGridRefill5000)->Unit(benchmark::kMillisecond);

} // namespace
