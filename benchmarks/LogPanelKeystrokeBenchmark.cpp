// One typed call character in the logging panel on a 100,000-QSO logbook:
// call resolution by the spot engine, the logbook's look-up of the QSOs of
// the typed call and the grid rows handed to a counting listener. Goal: at
// most 2 ms per key. Reference, measured in the same run: the linear search
// (every line of the log read for the call) that the look-up replaced.
#include "dxcluster/DXDataFiles.h"
#include "dxcluster/DXSpots.h"
#include "logbook/LogPanel.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/LogbookSample.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

struct Station {
    QTemporaryDir dir;
    QStringList lines = testsupport::SampleQSOLines(100000);
    TLogInterface log;
    TDXSpots spots;
    std::unique_ptr<TLogPanel> panel;
    int rows = 0;
    QString call;

    Station()
    {
        qputenv("XDG_DATA_HOME", dir.filePath("data").toUtf8());
        SetInstalledCountryDataFolder(dir.filePath("none"));
        testsupport::CopyCountryFixture(CommonDataFolder());
        spots.Open();
        QFile f(dir.filePath("bench.log"));
        f.open(QIODevice::WriteOnly);
        f.write(testsupport::SampleLogbookFile(lines));
        f.close();
        log.SetMyCall("XX1AA");
        log.LogFolder = dir.path();
        log.LogFileName = "bench.log";
        log.OnLogbookAdd = [this](int, int) { ++rows; };
        panel = std::make_unique<TLogPanel>();
        panel->SetLogInterface(&log);
        panel->SetDXSpots(&spots);
        panel->Open();
        // A call the logbook holds, in the middle of its order.
        const QStringList fields = lines.at(lines.size() / 2).split(u';');
        call = fields.value(3);
    }
};

// The panel's widgets must go while the application still exists: the
// application's destructor runs its post routines first.
std::unique_ptr<Station> gStation;

Station& Sample()
{
    if (!gStation) {
        gStation = std::make_unique<Station>();
        qAddPostRoutine([] { gStation.reset(); });
    }
    return *gStation;
}

// The search the look-up replaced: every line, newest first, read for the
// call at its field (the first occurrence of the text must start there).
int LinearSearch(TLogInterface& log, const QString& call)
{
    const qsizetype at = log.MyCall().size() + 17;
    int found = 0;
    const std::vector<QString>& book = log.LogBook();
    for (auto it = book.rbegin(); it != book.rend(); ++it) {
        if (!it->startsWith(log.MyCall()) || it->indexOf(call) != at)
            continue;
        log.LogRecord.ExplodeQSOLine(*it);
        ++found;
    }
    return found;
}

double MedianLinearSearchMs(Station& s, const QString& typed)
{
    std::vector<double> ms;
    for (int i = 0; i < 7; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LinearSearch(s.log, typed));
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

// Argument: how many characters of the call are typed once the key is
// down (0: all of it). A short start of a call lists many QSOs, each read
// for the grid, with or without the index.
void OneKeystroke(benchmark::State& state)
{
    Station& s = Sample();
    const QString typed = state.range(0) > 0 ? s.call.left(int(state.range(0))) : s.call;
    const QString prefix = typed.chopped(1);
    // The index is built by the first search after the log changed.
    s.panel->CallEdit->setText(typed);
    const double linearMs = MedianLinearSearchMs(s, typed);
    int rows = 0;
    double keyMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.panel->CallEdit->setText(prefix);
        s.rows = 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        s.panel->CallEdit->setText(typed);
        keyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        rows += s.rows;
    }
    const double n = double(state.iterations());
    state.counters["grid_rows"] = benchmark::Counter(double(rows) / n);
    state.counters["linear_search_ms"] = benchmark::Counter(linearMs);
    state.counters["share_of_linear"] = benchmark::Counter(keyMs / n / linearMs);
    state.SetLabel(typed.toStdString());
}
BENCHMARK(OneKeystroke)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The logbook's look-up alone, as the panel asks for it.
void FindQSOs(benchmark::State& state)
{
    Station& s = Sample();
    s.log.LogFilter.CallToFind = s.call;
    s.log.LogFilter.BandToFind = QStringLiteral("20m");
    s.log.LogFilter.ModeToFind = QStringLiteral("CW");
    for (auto _ : state)
        s.log.FindQSOs();
}
BENCHMARK(FindQSOs)->Unit(benchmark::kMicrosecond);

void LinearSearchReference(benchmark::State& state)
{
    Station& s = Sample();
    int found = 0;
    for (auto _ : state)
        found = LinearSearch(s.log, s.call);
    state.counters["qsos"] = benchmark::Counter(found);
}
BENCHMARK(LinearSearchReference)->Unit(benchmark::kMillisecond);

} // namespace
