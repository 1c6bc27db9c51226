// The connection monitor's plot: one draw step with the repaint of a
// 214 x 121 control, against a full clear of the 3000 x 1000 plot. A step
// must stay well under a quarter of a clear (the ring of columns never
// moves the picture); step_share_of_clear reports the ratio.
#include "remote/Scope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

void Prepare(TScope& scope)
{
    scope.resize(214, 121);
    scope.show();
    scope.SetPosition(250);
    scope.SetAverage(120);
    scope.repaint();
}

void BM_DrawStepWithRepaint(benchmark::State& state)
{
    TScope scope;
    Prepare(scope);
    for (auto _ : state) {
        scope.SetPosition(200 + static_cast<int>(state.iterations() % 100));
        scope.DrawStep();
        scope.repaint();
    }
}
BENCHMARK(BM_DrawStepWithRepaint)->Unit(benchmark::kMicrosecond);

void BM_Clear(benchmark::State& state)
{
    TScope scope;
    Prepare(scope);
    for (auto _ : state) {
        state.PauseTiming();
        scope.DrawStep(); // a clear only works on a plot drawn on since the last
        state.ResumeTiming();
        scope.Clear();
    }
}
BENCHMARK(BM_Clear)->Unit(benchmark::kMicrosecond);

// Both in one run, so the ratio compares like with like on this machine.
void BM_StepShareOfClear(benchmark::State& state)
{
    TScope scope;
    Prepare(scope);
    constexpr int Rounds = 200;
    double share = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < Rounds; ++i) {
            scope.DrawStep();
            scope.repaint();
        }
        const double step = double(t.nsecsElapsed()) / Rounds;
        qint64 clearNs = 0;
        for (int i = 0; i < Rounds; ++i) {
            scope.DrawStep();
            t.restart();
            scope.Clear();
            clearNs += t.nsecsElapsed();
        }
        share = step / (double(clearNs) / Rounds);
    }
    state.counters["step_share_of_clear"] = share;
}
BENCHMARK(BM_StepShareOfClear)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
