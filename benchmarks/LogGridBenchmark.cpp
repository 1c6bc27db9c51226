// The logbook grid after every logged QSO: LogShowMostRecent on a
// 100,000-QSO logbook with the grid bound (1000 rows, auto size), against
// the same walk with no listener. Goal: at most 50 ms on one core, the
// columns' sizing included.
#include "logbook/LogInterface.h"
#include "logforms/LogbookPanel.h"
#include "tests/support/LogbookSample.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

// The iteration's time is all the work: the refill and the sizing of the
// columns, of which the rows past the screen are measured in later turns of
// the event loop. `refill_ms_mean` is the refill's own handling (what a
// waiting key sits behind), `longest_turn_ms_max` the longest later turn.
void ShowMostRecentWithGrid(benchmark::State& state)
{
    TLogInterface& log = Sample().log;
    TLogbookPanel panel;
    panel.resize(900, 500);
    panel.SetLogInterface(&log);
    double refillMs = 0, longestTurnMs = 0;
    auto since = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    };
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        log.LogShowMostRecent();
        refillMs += since(start);
        while (!panel.AutoSizeDone()) {
            const auto turn = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            longestTurnMs = std::max(longestTurnMs, since(turn));
        }
        benchmark::DoNotOptimize(panel.Model->rowCount());
    }
    state.counters["rows"] = panel.Model->rowCount();
    state.counters["refill_ms_mean"] = refillMs / double(state.iterations());
    state.counters["longest_turn_ms_max"] = longestTurnMs;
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
