// One typed call character in the logging panel on a 100,000-QSO logbook:
// call resolution by the spot engine, the logbook's look-up of the QSOs of
// the typed call and the grid rows handed to a counting listener. Goal: at
// most 2 ms per key, the first after opening the log included. Reference,
// measured in every iteration of the same run: the linear search (every
// line of the log read for the call) that the look-up replaced.
#include "countrydata/DXDataFiles.h"
#include "dxcluster/DXSpots.h"
#include "logforms/LogPanel.h"
#include "logforms/LogbookPanel.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/LogbookSample.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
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

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// Typed text, rows listed, and the mean times of the keystroke and of the
// linear search for the same text, timed in every iteration.
struct Keystrokes {
    QString typed, prefix;
    double keyMs = 0, linearMs = 0;
    int rows = 0;

    Keystrokes(Station& s, int chars) : typed(chars > 0 ? s.call.left(chars) : s.call), prefix(typed.chopped(1)) {}
    // The key that completes the typed text; the reference after it,
    // outside the row's time.
    void Type(benchmark::State& state, Station& s)
    {
        s.rows = 0;
        const auto start = std::chrono::steady_clock::now();
        s.panel->CallEdit->setText(typed);
        keyMs += Milliseconds(start);
        rows += s.rows;
        state.PauseTiming();
        const auto linear = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(LinearSearch(s.log, typed));
        linearMs += Milliseconds(linear);
        state.ResumeTiming();
    }
    void Report(benchmark::State& state) const
    {
        const double n = double(state.iterations());
        state.counters["grid_rows"] = benchmark::Counter(double(rows) / n);
        state.counters["key_ms_mean"] = benchmark::Counter(keyMs / n);
        state.counters["linear_search_ms_mean"] = benchmark::Counter(linearMs / n);
        state.counters["share_of_linear_mean"] = benchmark::Counter(keyMs / linearMs);
        state.SetLabel(typed.toStdString());
    }
};

// Argument: how many characters of the call are typed once the key is
// down (0: all of it). A short start of a call lists many QSOs, each read
// for the grid. The index stands: it was built after the open.
void KeystrokeIndexReady(benchmark::State& state)
{
    Station& s = Sample();
    Keystrokes keys(s, int(state.range(0)));
    while (!s.log.CallIndexReady())
        QThread::msleep(1);
    for (auto _ : state) {
        state.PauseTiming();
        s.panel->CallEdit->setText(keys.prefix);
        state.ResumeTiming();
        keys.Type(state, s);
    }
    keys.Report(state);
}
BENCHMARK(KeystrokeIndexReady)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The first search after the log was opened: the field was empty, the
// text comes in one key, and the index is being built on another thread
// (or has just been). `index_ready_ms_mean` runs from the end of the open
// until the index answers, waited for after the key, outside the row's
// time; `ready_at_key` is the share of keys that found it built.
void KeystrokeRightAfterOpen(benchmark::State& state)
{
    Station& s = Sample();
    Keystrokes keys(s, int(state.range(0)));
    double readyMs = 0, openMs = 0;
    int readyAtKey = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.panel->CallEdit->clear();
        auto start = std::chrono::steady_clock::now();
        s.panel->Open();
        openMs += Milliseconds(start);
        start = std::chrono::steady_clock::now();
        readyAtKey += s.log.CallIndexReady();
        state.ResumeTiming();
        keys.Type(state, s);
        state.PauseTiming();
        while (!s.log.CallIndexReady())
            QThread::usleep(100);
        readyMs += Milliseconds(start);
        state.ResumeTiming();
    }
    keys.Report(state);
    const double n = double(state.iterations());
    state.counters["open_ms_mean"] = benchmark::Counter(openMs / n);
    state.counters["index_ready_ms_mean"] = benchmark::Counter(readyMs / n);
    state.counters["ready_at_key"] = benchmark::Counter(readyAtKey / n);
}
BENCHMARK(KeystrokeRightAfterOpen)->Arg(0)->Arg(3)->Iterations(20)->Unit(benchmark::kMillisecond);

// The key as the station program has it: the Log Book grid is bound to
// the logbook and takes the rows. `key_ms_mean` is the key's own handling,
// which includes sizing the columns for the rows on screen; the rest of the
// rows are measured in later turns of the event loop, each of which delays
// a waiting key no more than `longest_turn_ms_max`; `sizing_ms_mean` is
// the key and those turns together. The argument as above.
void KeystrokeWithGrid(benchmark::State& state)
{
    Station& s = Sample();
    Keystrokes keys(s, int(state.range(0)));
    while (!s.log.CallIndexReady())
        QThread::msleep(1);
    TLogbookPanel grid;
    grid.resize(1000, 400);
    grid.SetLogInterface(&s.log);
    int rows = 0;
    double sizingMs = 0, longestTurnMs = 0;
    auto drain = [&grid, &longestTurnMs] {
        while (!grid.AutoSizeDone()) {
            const auto turn = std::chrono::steady_clock::now();
            QCoreApplication::processEvents();
            longestTurnMs = std::max(longestTurnMs, Milliseconds(turn));
        }
    };
    for (auto _ : state) {
        state.PauseTiming();
        s.panel->CallEdit->setText(keys.prefix);
        drain();
        longestTurnMs = 0;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        s.panel->CallEdit->setText(keys.typed);
        keys.keyMs += Milliseconds(start);
        state.PauseTiming();
        drain();
        sizingMs += Milliseconds(start);
        rows += grid.Model->rowCount();
        state.ResumeTiming();
    }
    grid.SetLogInterface(nullptr);
    s.log.OnLogbookAdd = [&s](int, int) { ++s.rows; };
    const double n = double(state.iterations());
    state.counters["grid_rows"] = benchmark::Counter(double(rows) / n);
    state.counters["key_ms_mean"] = benchmark::Counter(keys.keyMs / n);
    state.counters["sizing_ms_mean"] = benchmark::Counter(sizingMs / n);
    state.counters["longest_turn_ms_max"] = benchmark::Counter(longestTurnMs);
    state.SetLabel(keys.typed.toStdString());
}
BENCHMARK(KeystrokeWithGrid)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond);

// The logbook's look-up alone, as the panel asks for it; the argument as
// above.
void FindQSOs(benchmark::State& state)
{
    Station& s = Sample();
    s.log.LogFilter.CallToFind = state.range(0) > 0 ? s.call.left(int(state.range(0))) : s.call;
    s.log.LogFilter.BandToFind = QStringLiteral("20m");
    s.log.LogFilter.ModeToFind = QStringLiteral("CW");
    for (auto _ : state)
        s.log.FindQSOs();
}
BENCHMARK(FindQSOs)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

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
