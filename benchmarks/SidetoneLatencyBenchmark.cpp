// The sidetone's delay on a sound server of its own: from Send("E") with the
// output idle until the tone arrives at the sink's monitor, recorded in the
// same process (capture blocks of 20 ms; a block's arrival time less what
// follows its first loud sample). Includes the player's 30 ms lead-in and
// the capture's own delay, which are the same whatever plays the tone.
// Reported as manual time per keyed character; the sidetone's output stays
// open throughout, as in the program.
#include "accessories/CWSidetone.h"
#include "benchmarks/PulseBenchmarkMain.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "tests/support/Pty.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

QStringList BenchmarkSinks() { return {"out"}; }

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::WaitUntil;

void BM_SidetoneKeyToSound(benchmark::State& state)
{
    TCWSidetone tone;
    tone.SetDevice(QStringLiteral("out"));
    tone.SetSpeed(25);
    tone.SetVolume(4);
    tone.Open();
    std::unique_ptr<platform::IWaveIn> monitor = platform::CreateWaveIn();
    std::optional<Clock::time_point> heard;
    monitor->OnData = [&](const QByteArray& Data) {
        if (heard)
            return;
        const auto* s = reinterpret_cast<const int16_t*>(Data.constData());
        const int n = int(Data.size() / 2);
        for (int i = 0; i < n; ++i)
            if (std::abs(int(s[i])) > 1000) {
                heard = Clock::now() - std::chrono::microseconds((n - i) * 125);
                return;
            }
    };
    if (!tone.Active() ||
        monitor->Open(QStringLiteral("out.monitor"), {8000, 1, platform::TSampleType::Int16}) != platform::WaveResult::Ok) {
        state.SkipWithError("the sidetone or the monitor did not open");
        return;
    }
    WaitUntil([] { return false; }, 300);
    double worst = 0;
    for (auto _ : state) {
        heard.reset();
        const Clock::time_point sent = Clock::now();
        tone.Send(QStringLiteral("E"));
        if (!WaitUntil([&] { return heard.has_value(); }, 3000)) {
            state.SkipWithError("the tone was not heard");
            return;
        }
        const double seconds = std::chrono::duration<double>(*heard - sent).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        // Idle again before the next: the key up, then the output run dry.
        WaitUntil([&] { return !tone.KeyDown(); }, 3000);
        WaitUntil([] { return false; }, 300);
    }
    state.counters["worst_ms"] = worst * 1000;
    monitor->Close();
    tone.Close();
}
BENCHMARK(BM_SidetoneKeyToSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3)
    ->ReportAggregatesOnly(false);

} // namespace
