// How the CAT monitor keeps up with a busy radio: lines appended to a shown
// panel, the screen brought up to date after each batch. The log is capped
// at 2000 lines, so the time per line must stay flat however many lines
// arrive (complexity O(N) in the number appended, not O(N^2)). Reference in
// the same run: a bare text widget with the same cap taking the same lines.
#include "core/FTCATInterface.h"
#include "panels/CATMonitorPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

namespace {

// Auto-information of a radio being tuned, with its meter readings shown.
const QString kTraffic[] = {
    QStringLiteral("FA014250000;"), QStringLiteral("SM0123;"),
    QStringLiteral("IF001014250000+000000200000;"), QStringLiteral("RM1100;"),
    QStringLiteral("MD02;"), QStringLiteral("BG0045;"),
};

void BM_AppendLines(benchmark::State& state)
{
    const int64_t count = state.range(0);
    TFTCATInterface engine;
    engine.SetComState(TComState::csOffline);
    for (auto _ : state) {
        state.PauseTiming();
        panels::TCATMonitorPanel panel;
        panel.SetFTCATInterface(&engine);
        panel.CATMonitorCB4->setChecked(true);
        panel.CATMonitorCB5->setChecked(true);
        panel.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int64_t i = 0; i < count; ++i) {
            panel.DoCATCommand(i % 3 == 0, kTraffic[i % std::size(kTraffic)]);
            // The event loop gets its turn as it would between port reads.
            if (i % 50 == 49)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(panel.CATMonitorMemo);
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AppendLines)->RangeMultiplier(4)->Range(500, 32000)->Unit(benchmark::kMillisecond)->Complexity();

// The reference, in the same run: the same lines appended to a bare text
// widget of the same cap, shown, with the same event-loop turns.
void BM_AppendLinesPlainTextReference(benchmark::State& state)
{
    const int64_t count = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        QPlainTextEdit memo;
        memo.setReadOnly(true);
        memo.setMaximumBlockCount(2000);
        memo.resize(600, 400);
        memo.show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (int64_t i = 0; i < count; ++i) {
            memo.appendPlainText(kTraffic[i % std::size(kTraffic)]);
            if (i % 50 == 49)
                QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(memo.blockCount());
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AppendLinesPlainTextReference)
    ->RangeMultiplier(4)
    ->Range(500, 32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
