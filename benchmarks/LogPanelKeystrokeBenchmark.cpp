// One typed call character in the logging panel on a 100,000-QSO logbook:
// call resolution by the spot engine, the logbook search and the grid rows
// handed to a counting listener. Goal: within one frame (16 ms) per key.
// Reference: the logbook search alone for the same call.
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

Station& Sample()
{
    static Station station;
    return station;
}

void OneKeystroke(benchmark::State& state)
{
    Station& s = Sample();
    const QString prefix = s.call.chopped(1);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.panel->CallEdit->setText(prefix);
        s.rows = 0;
        state.ResumeTiming();
        s.panel->CallEdit->setText(s.call);
        rows += s.rows;
    }
    state.counters["grid_rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
    state.SetLabel(s.call.toStdString());
}
BENCHMARK(OneKeystroke)->Unit(benchmark::kMillisecond);

void FindQSOsReference(benchmark::State& state)
{
    Station& s = Sample();
    s.log.LogFilter.CallToFind = s.call;
    s.log.LogFilter.BandToFind = QStringLiteral("20m");
    s.log.LogFilter.ModeToFind = QStringLiteral("CW");
    for (auto _ : state)
        s.log.FindQSOs();
}
BENCHMARK(FindQSOsReference)->Unit(benchmark::kMillisecond);

} // namespace
