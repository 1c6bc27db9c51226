// Logbook speed: opening a 100,000-QSO logbook (read, line checks, sort,
// index) against reading the same file line by line into a list, and the
// worked-before look-up per spot against one hash-set probe of a prebuilt key.
#include "logbook/LogInterface.h"
#include "tests/support/LogbookSample.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <vector>
#include <benchmark/benchmark.h>

namespace {

struct SampleLog {
    QTemporaryDir dir;
    QStringList lines = testsupport::SampleQSOLines(100000);
    QString path = dir.filePath("bench.log");
    SampleLog()
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(testsupport::SampleLogbookFile(lines));
    }
};

SampleLog& Sample()
{
    static SampleLog sample;
    return sample;
}

void Open100k(benchmark::State& state)
{
    TLogInterface log;
    log.SetMyCall("XX1AA");
    log.LogFolder = Sample().dir.path();
    log.LogFileName = "bench.log";
    for (auto _ : state) {
        log.Open();
        benchmark::DoNotOptimize(log.LogBook().size());
    }
    state.counters["qsos"] = double(log.LogBook().size());
}
BENCHMARK(Open100k)->Unit(benchmark::kMillisecond);

void ReadLines100kReference(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(Sample().path);
        f.open(QIODevice::ReadOnly);
        QTextStream in(&f);
        QStringList lines;
        while (!in.atEnd())
            lines << in.readLine();
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(ReadLines100kReference)->Unit(benchmark::kMillisecond);

// Unsorted, so the sort of Open is measured too.
void Open100kUnsorted(benchmark::State& state)
{
    QTemporaryDir dir;
    QStringList shuffled = Sample().lines;
    std::reverse(shuffled.begin(), shuffled.end());
    QFile f(dir.filePath("bench.log"));
    f.open(QIODevice::WriteOnly);
    f.write(testsupport::SampleLogbookFile(shuffled));
    f.close();
    TLogInterface log;
    log.SetMyCall("XX1AA");
    log.LogFolder = dir.path();
    log.LogFileName = "bench.log";
    for (auto _ : state) {
        log.Open();
        benchmark::DoNotOptimize(log.LogBook().size());
    }
}
BENCHMARK(Open100kUnsorted)->Unit(benchmark::kMillisecond);

// Half the spots are QSOs of the log (hits), half calls never worked.
std::vector<testsupport::SampleSpot> MixedSpots()
{
    auto spots = testsupport::SampleSpots(4096);
    TLogRecord r;
    for (size_t i = 0; i < spots.size(); i += 2) {
        r.ExplodeQSOLine(Sample().lines[int(i * 24) % Sample().lines.size()]);
        spots[i] = {r.Call(), int(r.Band()), int(r.ModeType())};
    }
    return spots;
}

void SearchLogPerSpot(benchmark::State& state)
{
    TLogInterface log;
    log.SetMyCall("XX1AA");
    log.LogFolder = Sample().dir.path();
    log.LogFileName = "bench.log";
    log.Open();
    const auto spots = MixedSpots();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& s = spots[i++ & 4095];
        hits += log.SearchLog(s.Call, TBand(s.Band), TModeType(s.ModeType));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}
BENCHMARK(SearchLogPerSpot);

void HashSetProbeReference(benchmark::State& state)
{
    QSet<QString> set;
    for (const QString& l : Sample().lines)
        set.insert(l.section(u';', 3, 4));
    QStringList keys;
    for (const auto& s : MixedSpots())
        keys << s.Call + u';' + TLogRecord::BandToQSOBand(TBand(s.Band));
    size_t i = 0, hits = 0;
    for (auto _ : state)
        hits += set.contains(keys[i++ & 4095]);
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(HashSetProbeReference);

} // namespace

// ADIF import of 100,000 records: into an empty logbook and as a merge of a
// logbook's own export into it (every record found and updated). x_open is
// the import's time over an Open of the same QSOs measured in the same run.
struct SampleADIF {
    QString path = Sample().dir.filePath("bench.adi");
    SampleADIF()
    {
        QString text = QStringLiteral("ADIF Export\r\n<EOH>\r\n");
        for (const QString& l : Sample().lines)
            text += TLogRecord::GetADIFRecord(l) + QStringLiteral("\r\n");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};

SampleADIF& ADIF()
{
    static SampleADIF adif;
    return adif;
}

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// CPU milliseconds of the whole process (every thread) so far.
double ProcessCpuMilliseconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (double(ru.ru_utime.tv_sec) + double(ru.ru_stime.tv_sec)) * 1e3 +
           (double(ru.ru_utime.tv_usec) + double(ru.ru_stime.tv_usec)) / 1e3;
}

// x_open: the import's time over an Open of the logbook file holding the
// same 100,000 QSOs, measured in every iteration next to the import (so a
// busy machine slows both alike). cpu_ms: the import's CPU, all threads.
void ImportInto(benchmark::State& state, bool empty)
{
    const QString adi = ADIF().path;
    QTemporaryDir dir;
    const QString log = dir.filePath("bench.log");
    TLogInterface engine;
    engine.SetMyCall("XX1AA");
    engine.LogFolder = dir.path();
    engine.LogFileName = "bench.log";
    TLogInterface reference;
    reference.SetMyCall("XX1AA");
    reference.LogFolder = Sample().dir.path();
    reference.LogFileName = "bench.log";
    int inserted = 0, updated = 0;
    engine.OnLogImport = [&](const QString&, bool, int, int i, int u, qint64) {
        inserted = i;
        updated = u;
    };
    double importMs = 0, openMs = 0, cpuMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        reference.Open();
        openMs += Milliseconds(start);
        QFile::remove(log);
        if (empty) {
            engine.NewLogFile();
        } else {
            QFile f(log);
            f.open(QIODevice::WriteOnly);
            f.write(testsupport::SampleLogbookFile(Sample().lines));
        }
        engine.Open();
        state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMilliseconds();
        engine.ADIFImport(adi);
        cpuMs += ProcessCpuMilliseconds() - cpu;
        importMs += Milliseconds(start);
    }
    const double n = double(state.iterations());
    state.counters["inserted"] = inserted;
    state.counters["updated"] = updated;
    state.counters["open_ms"] = openMs / n;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["x_open"] = importMs / openMs;
}

void ADIFImport100kIntoEmptyLog(benchmark::State& state) { ImportInto(state, true); }
BENCHMARK(ADIFImport100kIntoEmptyLog)->Unit(benchmark::kMillisecond);

void ADIFImport100kSelfMerge(benchmark::State& state) { ImportInto(state, false); }
BENCHMARK(ADIFImport100kSelfMerge)->Unit(benchmark::kMillisecond);

void ReadADIFLines100kReference(benchmark::State& state)
{
    const QString adi = ADIF().path;
    for (auto _ : state) {
        QFile f(adi);
        f.open(QIODevice::ReadOnly);
        QTextStream in(&f);
        QStringList lines;
        while (!in.atEnd())
            lines << in.readLine();
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(ReadADIFLines100kReference)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
