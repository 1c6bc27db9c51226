// A LoTW upload of every QSO of a log, from the export to the marks in
// the file, and a save of one edited QSO, in logs of 25,000 to 100,000
// QSOs: the time per QSO stays flat as the log grows. The stand-in TQSL
// answers at once; its run is part of the time.
#include "logbook/LogInterface.h"
#include "tests/support/LogbookSample.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const char* kTQSL = R"SH(#!/bin/sh
n=$(grep -o -i '<eor>' "$8" | wc -l | tr -d ' ')
echo "Attempting to upload $n QSOs"
echo "$8: Log uploaded successfully with result \"File queued for processing\"!"
echo "Final Status: Success (0)"
)SH";

struct TBench {
    QTemporaryDir dir;
    TLogInterface log;
    QStringList lines;

    explicit TBench(int Count) : lines(testsupport::SampleQSOLines(Count))
    {
        const QString bin = dir.filePath("bin");
        QDir().mkpath(bin);
        QFile script(bin + "/tqsl");
        script.open(QIODevice::WriteOnly);
        script.write(kTQSL);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
        qputenv("TQSLDIR", QFile::encodeName(dir.filePath("tqsl")));
        log.SetMyCall("XX1AA");
        log.LogFolder = dir.path();
        log.LogFileName = "bench.log";
    }
    void Reset()
    {
        QFile f(dir.filePath("bench.log"));
        f.open(QIODevice::WriteOnly);
        f.write(testsupport::SampleLogbookFile(lines));
        f.close();
        log.Open();
    }
};

void UploadAndMark(benchmark::State& state)
{
    TBench b(int(state.range(0)));
    int marked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.Reset();
        b.log.LoTWInterface().SetTQSLPath({});
        b.log.LoTWInterface().StationLocation = QStringLiteral("Home");
        state.ResumeTiming();
        b.log.ADIFExport(b.dir.filePath("upload.adi"), true, QStringLiteral("19000101"));
        while (b.log.LoTWInterface().Running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.PauseTiming();
        marked = int(std::count_if(b.log.LogBook().begin(), b.log.LogBook().end(),
                                   [](const QString& l) { return l.section(u';', 29, 29) == u"Y"; }));
        state.ResumeTiming();
    }
    state.counters["qsos"] = double(b.lines.size());
    state.counters["marked"] = marked;
    state.counters["us_per_qso"] = benchmark::Counter(
        double(b.lines.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(UploadAndMark)->Arg(25000)->Arg(50000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

// One QSO opened and saved with a changed name: the file is written whole.
void SaveOneEdit(benchmark::State& state)
{
    TBench b(int(state.range(0)));
    b.Reset();
    int i = 0;
    for (auto _ : state) {
        b.log.EditQSO(int(b.log.LogBook().size()) / 2);
        b.log.LogRecord.SetName(QStringLiteral("Name%1").arg(i++));
        benchmark::DoNotOptimize(b.log.SaveQSO());
    }
    state.counters["qsos"] = double(b.log.LogBook().size());
}
BENCHMARK(SaveOneEdit)->Arg(25000)->Arg(50000)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
