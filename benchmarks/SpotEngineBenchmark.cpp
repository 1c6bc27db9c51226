// How fast the spot engine takes a contest-peak flood of cluster lines:
// 1,000,000 lines of about 20,000 calls on every band with realistic
// comments, WWV reports and talk mixed in, each parsed, resolved on the
// fixture country data, classified, checked against a 10,000-QSO worked-
// before index and a 50-line wanted list, and filed. Goal: 250,000 spots a
// second on one core. References: the telnet filter and line splitter alone
// on the same bytes, and a busy cluster's peak of about 50 spots a second.
// The list sizes and the resident memory after 100,000 and 1,000,000 lines
// show that nothing grows once the caps are reached.
#include "benchmarks/SpotFlood.h"
#include "countrydata/DXDataFiles.h"
#include "dxcluster/DXSpots.h"
#include "dxcluster/TelnetFilter.h"
#include "logbook/LogInterface.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/TempFolders.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr double kBusyClusterPeak = 50.0; // spots a second

// CPU time of this thread: the goal is per core, and the machine may be
// shared with other work.
double ThreadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double ResidentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

struct Flood {
    QStringList Lines;
    QByteArray Bytes;
};

const Flood& TheFlood()
{
    static const Flood flood = [] {
        Flood f;
        f.Lines = spotflood::FloodLines(kLines, 1200);
        for (const QString& l : f.Lines)
            f.Bytes += l.toLatin1() + "\r\n";
        return f;
    }();
    return flood;
}

struct Station {
    Station()
    {
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        testsupport::CopyCountryFixture(CommonDataFolder());
        log.SetMyCall("F5ABC");
        log.LogFolder = folders.Root();
        log.LogFileName = "bench.log";
        log.Open();
        const QStringList calls = spotflood::MakeCalls(20000);
        static const TBand bands[] = {TBand::bd80, TBand::bd40, TBand::bd20, TBand::bd15, TBand::bd10};
        for (int i = 0; i < 10000; ++i) {
            log.LogRecord = TLogRecord();
            log.LogRecord.SetCall(calls[i * 2]);
            log.LogRecord.SetBand(bands[i % 5]);
            log.LogRecord.SetMode(i % 3 ? TQSOMode::qmCW : TQSOMode::qmSSB);
            log.LogRecord.SetQSODate(QDate(2026, 1, 1).addDays(i % 300));
            log.LogRecord.SetTimeOn((i * 37) % 86400);
            log.AddQSO();
        }
        log.BuildCallBook();
        QFile wanted(folders.Root() + "/wanted.dat");
        wanted.open(QIODevice::WriteOnly);
        for (int i = 0; i < 50; ++i)
            wanted.write(calls[i * 7].left(3).toLatin1() + ";160;80;60;40;30;20;17;15;12;10;6;\n");
        wanted.close();
        spots.Open();
        spots.SetMyCall("F5ABC");
        spots.SetMyLocator("JN18eu");
        spots.SetLogInterface(&log);
        spots.OnMessage = [this](const TDXSpot&) { ++wantedSpots; };
        spots.LoadWantedList(folders.Root() + "/wanted.dat");
    }
    testsupport::TempFolders folders;
    testsupport::ManualTimers timers;
    testsupport::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 30), Qt::UTC)};
    TLogInterface log;
    TDXSpots spots;
    int64_t wantedSpots = 0;
};

// The reference: only the telnet filter and the line splitter on the
// flood's bytes, one TCP segment at a time. Lines split.
int64_t SplitFlood(const QByteArray& bytes)
{
    constexpr qsizetype kChunk = 1460;
    TTelnetFilter filter;
    TLineSplitter splitter;
    QByteArray replies;
    QStringList out;
    int64_t lines = 0;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        out.clear();
        splitter.Feed(filter.Feed(bytes.mid(at, kChunk), replies), out);
        lines += out.size();
    }
    return lines;
}

// `lines_per_second` on the thread's CPU time. Each iteration also splits
// the same bytes with the reference just before the flood (outside the
// row's time, on the same thread's CPU time): `rate_share_of_splitter` is
// the engine's rate over the splitter's, the goal's own terms.
void BM_SpotEngineFlood(benchmark::State& state)
{
    const Flood& flood = TheFlood();
    for (auto _ : state) {
        state.PauseTiming();
        auto station = std::make_unique<Station>();
        const double s0 = ThreadSeconds();
        const int64_t split = SplitFlood(flood.Bytes);
        const double splitSeconds = ThreadSeconds() - s0;
        state.ResumeTiming();
        const double t0 = ThreadSeconds();
        for (int i = 0; i < kLines; ++i) {
            station->spots.Add(flood.Lines[i]);
            if (i == 99999) {
                state.counters["dx_list_at_100k"] = double(station->spots.SpotList.Count());
                state.counters["bandmap_at_100k"] = double(station->spots.BandmapSpotList.Count());
                state.counters["rss_mib_at_100k"] = ResidentMiB();
            }
        }
        const double seconds = ThreadSeconds() - t0;
        state.counters["dx_list_at_1m"] = double(station->spots.SpotList.Count());
        state.counters["bandmap_at_1m"] = double(station->spots.BandmapSpotList.Count());
        state.counters["rss_mib_at_1m"] = ResidentMiB();
        state.counters["lines_per_second"] = kLines / seconds;
        state.counters["peak_cluster_ratio"] = kLines / seconds / kBusyClusterPeak;
        state.counters["splitter_lines_per_second"] = double(split) / splitSeconds;
        state.counters["rate_share_of_splitter"] = (kLines / seconds) / (double(split) / splitSeconds);
        state.counters["logged_share"] = [&] {
            int logged = 0;
            for (const auto& s : station->spots.SpotList)
                logged += s->IsLogged;
            return double(logged) / double(std::max<qsizetype>(1, station->spots.SpotList.Count()));
        }();
        state.counters["wanted_spots"] = double(station->wantedSpots);
        state.PauseTiming();
        station.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SpotEngineFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

// The reference as a row of its own.
void BM_TelnetFilterAndSplitter(benchmark::State& state)
{
    const QByteArray& bytes = TheFlood().Bytes;
    int64_t lines = 0;
    for (auto _ : state)
        lines += SplitFlood(bytes);
    state.SetItemsProcessed(lines);
    state.counters["lines_per_second"] = benchmark::Counter(double(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TelnetFilterAndSplitter)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
