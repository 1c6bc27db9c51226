// A full repaint of each model's front panel at its design size, offscreen,
// with a radio state that lights most of its display: what the window pays
// when the panel is uncovered or first shown. Goal: well inside one frame
// at 60 Hz; `share_of_60Hz_frame` is the time of one repaint divided by the
// 16.7 ms of such a frame, and the FT DX 5000 panel, the largest, should
// stay under 4 ms median. Reference measured in the same run: a plain
// widget of the same size that only fills its background, rendered the
// same way (`x_plain_fill` is the panel's time over the plain fill's).
#include "core/FTCATInterface.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "tests/support/LitRadioState.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr double kFrame60Hz = 1.0 / 60.0;

void RenderInto(QWidget& widget, QImage& target)
{
    QPainter painter(&target);
    widget.render(&painter);
    painter.end();
    benchmark::DoNotOptimize(target.constBits());
}

// Seconds one render of a plain widget of this size takes, filling only
// its background; the median of 31.
double PlainFillSeconds(const QSize& size)
{
    QWidget plain;
    plain.setAutoFillBackground(true);
    plain.resize(size);
    plain.show();
    QCoreApplication::processEvents();
    QImage target(size, QImage::Format_RGB32);
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        RenderInto(plain, target);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        RenderInto(host, target);
    const double perRepaint =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["x_plain_fill"] = perRepaint / PlainFillSeconds(host.size());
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
