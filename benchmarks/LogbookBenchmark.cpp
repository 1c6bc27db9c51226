// Logbook speed: opening a 100,000-QSO logbook (read, line checks, sort,
// index) against reading the same file line by line into a list, and the
// worked-before look-up per spot against one hash-set probe of a prebuilt key.
#include "logbook/ADIF.h"
#include "logbook/LogInterface.h"
#include "tests/support/LogbookSample.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The file read line by line into a list: the reference of the open.
qsizetype ReadLines(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QTextStream in(&f);
    QStringList lines;
    while (!in.atEnd())
        lines << in.readLine();
    return lines.size();
}

// Warm: the engine has opened the file once before the timed iterations, and
// so has the reference read; the iteration count is fixed, so the row is the
// mean of warm opens whatever the first took. Every iteration also reads the
// file with the reference (outside the row's time): `x_read_lines_mean` is
// the mean open over the mean read.
void OpenWarm(benchmark::State& state, const QString& folder)
{
    TLogInterface log;
    log.SetMyCall("XX1AA");
    log.LogFolder = folder;
    log.LogFileName = "bench.log";
    const QString path = QDir(folder).filePath("bench.log");
    log.Open();
    ReadLines(path);
    double openMs = 0, readMs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        log.Open();
        openMs += Milliseconds(start);
        benchmark::DoNotOptimize(log.LogBook().size());
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadLines(path));
        readMs += Milliseconds(start);
        state.ResumeTiming();
    }
    state.counters["qsos"] = double(log.LogBook().size());
    state.counters["read_lines_ms_mean"] = readMs / double(state.iterations());
    state.counters["x_read_lines_mean"] = openMs / readMs;
}

void Open100kWarm(benchmark::State& state) { OpenWarm(state, Sample().dir.path()); }
BENCHMARK(Open100kWarm)->Iterations(10)->Unit(benchmark::kMillisecond);

void ReadLines100kReferenceWarm(benchmark::State& state)
{
    ReadLines(Sample().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLines(Sample().path));
}
BENCHMARK(ReadLines100kReferenceWarm)->Iterations(10)->Unit(benchmark::kMillisecond);

// Unsorted, so the sort of Open is measured too.
void Open100kUnsortedWarm(benchmark::State& state)
{
    QTemporaryDir dir;
    QStringList shuffled = Sample().lines;
    std::reverse(shuffled.begin(), shuffled.end());
    QFile f(dir.filePath("bench.log"));
    f.open(QIODevice::WriteOnly);
    f.write(testsupport::SampleLogbookFile(shuffled));
    f.close();
    OpenWarm(state, dir.path());
}
BENCHMARK(Open100kUnsortedWarm)->Iterations(10)->Unit(benchmark::kMillisecond);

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

// The same QSOs with names beyond Windows-1252 in every other one, as the
// program exports them (UTF-8, lengths in bytes): before reading, the
// import decides from the file how its lengths count, a pass that a file
// of ASCII only skips.
struct SampleUtf8ADIF {
    QString path = Sample().dir.filePath("bench-utf8.adi");
    QString text = ADIFExportHeader(TADIFLengths::Utf8Bytes);
    SampleUtf8ADIF()
    {
        TLogRecord r;
        int i = 0;
        for (const QString& l : Sample().lines) {
            r.ExplodeQSOLine(l);
            r.SetName(i++ % 2 ? QStringLiteral("Дмитрий") : QStringLiteral("Jürgen"));
            text += TLogRecord::GetADIFRecord(r.QSOLine(), TADIFLengths::Utf8Bytes) + QStringLiteral("\r\n");
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};

SampleUtf8ADIF& Utf8ADIF()
{
    static SampleUtf8ADIF adif;
    return adif;
}

// The same QSOs in plain ASCII (the names without their accents): no value
// can be read two ways, so nothing beyond the plain walk may cost anything.
struct SampleAsciiADIF {
    QString path = Sample().dir.filePath("bench-ascii.adi");
    SampleAsciiADIF()
    {
        QString text = QStringLiteral("ADIF Export\r\n<EOH>\r\n");
        for (QString l : Sample().lines) {
            l.replace(QStringLiteral("José"), QStringLiteral("Jose")).replace(QStringLiteral("Jürgen"), QStringLiteral("Juergen"));
            text += TLogRecord::GetADIFRecord(l) + QStringLiteral("\r\n");
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};

SampleAsciiADIF& AsciiADIF()
{
    static SampleAsciiADIF adif;
    return adif;
}

// UTF-8 names counted both ways, record by record in turn (as a log that two
// programs wrote into): every such value is weighed both ways.
struct SampleMixedADIF {
    QString path = Sample().dir.filePath("bench-mixed.adi");
    SampleMixedADIF()
    {
        QString text = QStringLiteral("ADIF Export\r\n<EOH>\r\n");
        TLogRecord r;
        int i = 0;
        for (const QString& l : Sample().lines) {
            r.ExplodeQSOLine(l);
            r.SetName(i % 3 == 0 ? QStringLiteral("Дмитрий") : i % 3 == 1 ? QStringLiteral("Jürgen") : QStringLiteral("東京都"));
            text += TLogRecord::GetADIFRecord(r.QSOLine(), i++ % 2 ? TADIFLengths::Utf8Bytes : TADIFLengths::Characters) +
                    QStringLiteral("\r\n");
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};

SampleMixedADIF& MixedADIF()
{
    static SampleMixedADIF adif;
    return adif;
}

// Every record's NAME declares a length past the end of the file (twice
// what is left of it, in a file with a Cyrillic name in each record): each
// record is skipped and the next read again from its own start. A look
// from every value to the end of the file made such a file quadratic.
struct SamplePastTheEndADIF {
    QString path = Sample().dir.filePath("bench-past-end.adi");
    SamplePastTheEndADIF()
    {
        const QString head = QStringLiteral("ADIF Export\r\n<EOH>\r\n");
        QStringList records;
        TLogRecord r;
        for (const QString& l : Sample().lines) {
            r.ExplodeQSOLine(l);
            r.SetName(QString());
            records << TLogRecord::GetADIFRecord(r.QSOLine(), TADIFLengths::Utf8Bytes);
        }
        qsizetype left = 0;
        for (const QString& rec : records)
            left += rec.size() + 30;
        QString text = head;
        for (QString rec : records) {
            const QString name = QStringLiteral("<NAME:%1>Дмитрий ").arg(2 * left);
            left -= rec.size() + 30;
            text += rec.insert(rec.lastIndexOf(QStringLiteral("<EOR>")), name) + QStringLiteral("\r\n");
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};

SamplePastTheEndADIF& PastTheEndADIF()
{
    static SamplePastTheEndADIF adif;
    return adif;
}

// The ASCII sample with one note of 8,000 characters in its middle record:
// a value longer than the reader walks without its counts. Its peak memory
// (run alone: --benchmark_filter=OneLongNote) is held against the ASCII
// sample's (--benchmark_filter=100kAscii). The 50 MB pair: 155,000 QSOs,
// with and without the note (each run alone: 50MBAscii, 50MBOneLongNote).
struct SampleAsciiFile {
    QString path;
    SampleAsciiFile(const QString& Path, const QStringList& Lines, bool LongNote) : path(Path)
    {
        QString text = QStringLiteral("ADIF Export\r\n<EOH>\r\n");
        const QString note = QStringLiteral("<COMMENT:8000>") + QString(8000, u'n') + u' ';
        qsizetype i = 0;
        for (QString l : Lines) {
            l.replace(QStringLiteral("José"), QStringLiteral("Jose")).replace(QStringLiteral("Jürgen"), QStringLiteral("Juergen"));
            QString record = TLogRecord::GetADIFRecord(l);
            if (LongNote && i++ == Lines.size() / 2)
                record.insert(record.lastIndexOf(QStringLiteral("<EOR>")), note);
            text += record + QStringLiteral("\r\n");
        }
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
};

SampleAsciiFile& OneLongNoteADIF()
{
    static SampleAsciiFile adif(Sample().dir.filePath("bench-long-note.adi"), Sample().lines, true);
    return adif;
}

struct Sample50MB {
    QTemporaryDir dir;
    QStringList lines = testsupport::SampleQSOLines(155000);
};

Sample50MB& FiftyMB()
{
    static Sample50MB sample;
    return sample;
}

SampleAsciiFile& Ascii50MB(bool LongNote)
{
    static SampleAsciiFile plain(FiftyMB().dir.filePath("plain.adi"), FiftyMB().lines, false);
    static SampleAsciiFile note(FiftyMB().dir.filePath("long-note.adi"), FiftyMB().lines, true);
    return LongNote ? note : plain;
}

// CPU milliseconds of the whole process (every thread) so far.
double ProcessCpuMilliseconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return (double(ru.ru_utime.tv_sec) + double(ru.ru_stime.tv_sec)) * 1e3 +
           (double(ru.ru_utime.tv_usec) + double(ru.ru_stime.tv_usec)) / 1e3;
}

// Warm, like the reference: one import and one reference open run before
// the timed iterations, whose count is fixed. Every iteration times an
// Open of the logbook file holding the same 100,000 QSOs next to the import
// (so a busy machine slows both alike): `open_ms_mean` and `x_open_mean`,
// the mean import over the mean open. cpu_ms_mean: the import's CPU, all
// threads.
void ImportInto(benchmark::State& state, bool empty, const QString& adi)
{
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
    // One import: the reference open, then the logbook made anew and the
    // ADIF file merged into it.
    auto once = [&](bool timed) {
        if (timed)
            state.PauseTiming();
        auto start = std::chrono::steady_clock::now();
        reference.Open();
        if (timed)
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
        if (timed)
            state.ResumeTiming();
        start = std::chrono::steady_clock::now();
        const double cpu = ProcessCpuMilliseconds();
        engine.ADIFImport(adi);
        if (timed) {
            cpuMs += ProcessCpuMilliseconds() - cpu;
            importMs += Milliseconds(start);
        }
    };
    once(false);
    for (auto _ : state)
        once(true);
    const double n = double(state.iterations());
    state.counters["inserted"] = inserted;
    state.counters["updated"] = updated;
    state.counters["open_ms_mean"] = openMs / n;
    state.counters["cpu_ms_mean"] = cpuMs / n;
    state.counters["x_open_mean"] = importMs / openMs;
    // The process's peak so far: alone in a run, this import's.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_mb"] = double(ru.ru_maxrss) / 1024.0;
    state.counters["file_mb"] = double(QFileInfo(adi).size()) / 1e6;
}

void ADIFImport100kIntoEmptyLogWarm(benchmark::State& state) { ImportInto(state, true, ADIF().path); }
BENCHMARK(ADIFImport100kIntoEmptyLogWarm)->Iterations(5)->Unit(benchmark::kMillisecond);

void ADIFImport100kSelfMergeWarm(benchmark::State& state) { ImportInto(state, false, ADIF().path); }
BENCHMARK(ADIFImport100kSelfMergeWarm)->Iterations(5)->Unit(benchmark::kMillisecond);

void ADIFImport100kUtf8IntoEmptyLogWarm(benchmark::State& state) { ImportInto(state, true, Utf8ADIF().path); }
BENCHMARK(ADIFImport100kUtf8IntoEmptyLogWarm)->Iterations(5)->Unit(benchmark::kMillisecond);

void ADIFImport100kAsciiIntoEmptyLogWarm(benchmark::State& state) { ImportInto(state, true, AsciiADIF().path); }
BENCHMARK(ADIFImport100kAsciiIntoEmptyLogWarm)->Iterations(3)->Unit(benchmark::kMillisecond);

void ADIFImport100kOneLongNoteIntoEmptyLogWarm(benchmark::State& state) { ImportInto(state, true, OneLongNoteADIF().path); }
BENCHMARK(ADIFImport100kOneLongNoteIntoEmptyLogWarm)->Iterations(3)->Unit(benchmark::kMillisecond);

void ADIFImport50MBAsciiIntoEmptyLogWarm(benchmark::State& state) { ImportInto(state, true, Ascii50MB(false).path); }
BENCHMARK(ADIFImport50MBAsciiIntoEmptyLogWarm)->Iterations(2)->Unit(benchmark::kMillisecond);

void ADIFImport50MBOneLongNoteIntoEmptyLogWarm(benchmark::State& state) { ImportInto(state, true, Ascii50MB(true).path); }
BENCHMARK(ADIFImport50MBOneLongNoteIntoEmptyLogWarm)->Iterations(2)->Unit(benchmark::kMillisecond);

void ADIFImport100kMixedCountsIntoEmptyLogWarm(benchmark::State& state) { ImportInto(state, true, MixedADIF().path); }
BENCHMARK(ADIFImport100kMixedCountsIntoEmptyLogWarm)->Iterations(3)->Unit(benchmark::kMillisecond);

void ADIFImport100kLengthsPastTheEndWarm(benchmark::State& state) { ImportInto(state, true, PastTheEndADIF().path); }
BENCHMARK(ADIFImport100kLengthsPastTheEndWarm)->Iterations(3)->Unit(benchmark::kMillisecond);

// 20,000 records whose COMMENTs each declare a length that ends, cleanly,
// where the record Arg records ahead ends (Short short of that end): every
// such value is weighed against the Arg record ends its reading crosses, so
// the checks made there must not walk the records it crosses once per
// reading.
void ReadValuesOverRecords(benchmark::State& state, qsizetype Short)
{
    const int reach = int(state.range(0));
    auto record = [](int i, qsizetype length) {
        return QStringLiteral("<CALL:6>XX%1 <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <COMMENT:%2>note %3 <EOR>\r\n")
            .arg(i % 10000, 4, 10, QChar(u'0'))
            .arg(length, 6, 10, QChar(u'0'))
            .arg(i % 10000, 4, 10, QChar(u'0'));
    };
    const QString first = record(0, 0);
    const qsizetype size = first.size(), rest = size - first.indexOf(QStringLiteral("note"));
    QString text = QStringLiteral("ADIF Export\r\n<EOH>\r\n");
    for (int i = 0; i < 20000; ++i)
        text += record(i, reach * size + rest - Short);
    int read = 0, ok = 0;
    for (auto _ : state) {
        read = ok = 0;
        TADIFAccount account;
        ReadADIFRecords(
            text, true,
            [&](const TADIFRecordResult& r, TLogRecord&) {
                ++read;
                ok += r.Ok;
            },
            false, {}, &account);
    }
    state.counters["results"] = read;
    state.counters["ok"] = ok;
    state.counters["file_mb"] = double(text.size()) / 1e6;
}

void ADIFRead20kValuesOverManyRecords(benchmark::State& state) { ReadValuesOverRecords(state, 0); }
BENCHMARK(ADIFRead20kValuesOverManyRecords)->Arg(2)->Arg(10)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same, each COMMENT ending just before the record end ahead, where the
// COMMENT of that record, read from its record end, holds the end in turn:
// a chain of held ends as long as the file, each one's fit asking the next.
void ADIFRead20kHeldEndsInAChain(benchmark::State& state) { ReadValuesOverRecords(state, 7); }
BENCHMARK(ADIFRead20kHeldEndsInAChain)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The decision alone, on the text of the file above.
void DecideUtf8Count100k(benchmark::State& state)
{
    const QString& text = Utf8ADIF().text;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecideUtf8Count(text));
}
BENCHMARK(DecideUtf8Count100k)->Iterations(5)->Unit(benchmark::kMillisecond);

// The decision where it costs most: a file of ASCII but for its last
// value is scanned to its end.
void DecideUtf8CountOneNameAtTheEnd(benchmark::State& state)
{
    QFile f(ADIF().path);
    f.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(f.readAll());
    for (QChar& c : text)
        if (c.unicode() >= 0x80)
            c = u'u';
    text += QStringLiteral("<CALL:5>XX2BB <QSO_DATE:8>20240101 <NAME:7>Jürgen <EOR>\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(DecideUtf8Count(text));
}
BENCHMARK(DecideUtf8CountOneNameAtTheEnd)->Iterations(5)->Unit(benchmark::kMillisecond);

void ReadADIFLines100kReferenceWarm(benchmark::State& state)
{
    const QString adi = ADIF().path;
    ReadLines(adi);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLines(adi));
}
BENCHMARK(ReadADIFLines100kReferenceWarm)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
