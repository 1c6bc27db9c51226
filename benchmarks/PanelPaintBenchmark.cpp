// A full repaint of each model's front panel at its design size, offscreen,
// with a radio state that lights most of its display: what the window pays
// when the panel is uncovered or first shown. Goal: well inside one frame
// at 60 Hz; `share_of_60Hz_frame` is the time of one repaint divided by the
// 16.7 ms of such a frame, and the FT DX 5000 panel, the largest, should
// stay under 4 ms median. Reference measured in the same run: a plain
// widget of the same size that only fills its background, rendered the
// same way, in every iteration (`x_plain_fill_mean` is the panel's mean
// time over the plain fill's).
#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "tests/support/LitRadioState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr double kFrame60Hz = 1.0 / 60.0;

void RenderInto(QWidget& widget, QImage& target)
{
    QPainter painter(&target);
    widget.render(&painter);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every iteration renders the panel (the row's own time) and then the
// plain widget (outside it), so both see the same load; `x_plain_fill_mean`
// is the mean panel repaint over the mean plain fill.
void BM_PanelRepaint(benchmark::State& state)
{
    const auto model = static_cast<TTransceiver>(state.range(0));
    TFTCATInterface engine;
    panels::TFTTransceiverPanel host;
    host.SetFTCATInterface(&engine);
    engine.SetTransceiver(model);
    host.SetTransceiver(model);
    testsupport::ReportLitState(engine);
    host.show();
    QWidget plain;
    plain.setAutoFillBackground(true);
    plain.resize(host.size());
    plain.show();
    QCoreApplication::processEvents();
    // The format of an opaque window's backing store.
    QImage target(host.size(), QImage::Format_RGB32);
    QImage plainTarget(host.size(), QImage::Format_RGB32);
    state.SetLabel(QStringLiteral("%1x%2").arg(host.width()).arg(host.height()).toStdString());
    double panel = 0, fill = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        RenderInto(host, target);
        panel += Seconds(start);
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        RenderInto(plain, plainTarget);
        fill += Seconds(start);
        state.ResumeTiming();
    }
    state.counters["x_plain_fill_mean"] = panel / fill;
    state.counters["share_of_60Hz_frame"] =
        benchmark::Counter(double(state.iterations()) * kFrame60Hz, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PanelRepaint)
    ->ArgName("model")
    ->Arg(int(TTransceiver::FT2000))
    ->Arg(int(TTransceiver::FT950))
    ->Arg(int(TTransceiver::FTDX5000))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace
