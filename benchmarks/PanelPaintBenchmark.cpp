// A full repaint of each model's front panel at its design size, offscreen,
// with a radio state that lights most of its display: what the window pays
// when the panel is uncovered or first shown. Goal: well inside one frame
// at 60 Hz; `share_of_60Hz_frame` is the time of one repaint divided by the
// 16.7 ms of such a frame (the reference, measured in the same run), and the
// FT DX 5000 panel, the largest, should stay under 4 ms median.
#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "tests/support/LitRadioState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr double kFrame60Hz = 1.0 / 60.0;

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
    QCoreApplication::processEvents();
    // The format of an opaque window's backing store.
    QImage target(host.size(), QImage::Format_RGB32);
    state.SetLabel(QStringLiteral("%1x%2").arg(host.width()).arg(host.height()).toStdString());
    for (auto _ : state) {
        QPainter painter(&target);
        host.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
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
