// The logbook grid after every logged QSO: LogShowMostRecent on a
// 100,000-QSO logbook with the grid bound (1000 rows, auto size), against
// the same walk with no listener. Goal: at most 50 ms on one core.
#include "logbook/LogInterface.h"
#include "logforms/LogbookPanel.h"
#include "tests/support/LogbookSample.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct SampleLog {
    QTemporaryDir dir;
    TLogInterface log;
    SampleLog()
    {
        QFile f(dir.filePath("bench.log"));
        f.open(QIODevice::WriteOnly);
        f.write(testsupport::SampleLogbookFile(testsupport::SampleQSOLines(100000)));
        f.close();
        log.SetMyCall("XX1AA");
        log.LogFolder = dir.path();
        log.LogFileName = "bench.log";
        log.Open();
    }
};

SampleLog& Sample()
{
    static SampleLog sample;
    return sample;
}

void ShowMostRecentWithGrid(benchmark::State& state)
{
    TLogInterface& log = Sample().log;
    TLogbookPanel panel;
    panel.resize(900, 500);
    panel.SetLogInterface(&log);
    for (auto _ : state) {
        log.LogShowMostRecent();
        benchmark::DoNotOptimize(panel.Model->rowCount());
    }
    state.counters["rows"] = panel.Model->rowCount();
    panel.SetLogInterface(nullptr);
}
BENCHMARK(ShowMostRecentWithGrid)->Unit(benchmark::kMillisecond);

void ShowMostRecentNoListenerReference(benchmark::State& state)
{
    TLogInterface& log = Sample().log;
    for (auto _ : state)
        log.LogShowMostRecent();
}
BENCHMARK(ShowMostRecentNoListenerReference)->Unit(benchmark::kMillisecond);

} // namespace
