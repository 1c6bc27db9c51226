// Sidetone rendering speed: audio seconds rendered per wall second
// ("realtime" counter) for a contest call at 25 WPM, against a reference
// renderer that calls std::sin for every sample. Goal: at least 1000x real
// time, and faster than the reference.
#include "accessories/SidetoneSynthesis.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <cmath>
#include <numbers>

namespace {

const QString kText = QStringLiteral("CQ CQ DE XX1AA TEST");

void SetRate(benchmark::State& state, size_t samples)
{
    state.counters["realtime"] =
        benchmark::Counter(double(samples) / sidetone::kSampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SidetoneRender(benchmark::State& state)
{
    const sidetone::TSineTable table = sidetone::MakeSineTable(2);
    sidetone::TRenderParams p;
    p.DotLength = p.DitLength = sidetone::DotLength(25);
    p.Increment = sidetone::PhaseIncrement(700);
    p.Table = &table;
    std::vector<int16_t> out;
    for (auto _ : state) {
        out.clear();
        for (QChar c : kText)
            sidetone::AppendCharacter(out, c, p);
        benchmark::DoNotOptimize(out.data());
    }
    SetRate(state, out.size());
}
BENCHMARK(BM_SidetoneRender);

// The same tones and gaps, each sample from std::sin.
void ReferenceTone(std::vector<int16_t>& out, int n, double hz)
{
    for (int i = 1; i <= n; ++i) {
        int s = int(std::nearbyint(std::sin(2 * std::numbers::pi * hz * (i - 1) / 8000.0) * 2 / 8.0 * 32767.0));
        int steps = (i <= 31 ? 33 - i : 0) + (i > n - 32 ? i - n + 33 : 0);
        for (int k = 0; k < steps; ++k)
            s = s * 8 / 9;
        out.push_back(int16_t(s));
    }
}

void BM_SidetoneReferenceSin(benchmark::State& state)
{
    const int dot = 9600 / 25;
    std::vector<int16_t> out;
    for (auto _ : state) {
        out.clear();
        for (QChar c : kText) {
            for (const char* s = sidetone::MorseCode(c); *s; ++s) {
                ReferenceTone(out, (*s == '-' ? 3 : 1) * dot, 700);
                out.insert(out.end(), dot, 0);
            }
            out.insert(out.end(), 2 * dot, 0);
        }
        benchmark::DoNotOptimize(out.data());
    }
    SetRate(state, out.size());
}
BENCHMARK(BM_SidetoneReferenceSin);

} // namespace

BENCHMARK_MAIN();
