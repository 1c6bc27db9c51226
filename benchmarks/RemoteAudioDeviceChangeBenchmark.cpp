// A playing stream moved to another sound output, as a settings OK with a
// new device does, on a sound server of its own with two null sinks.
//
// BM_DeviceChange: from SetDevice until the sound server announces the
// stream on the new sink (pactl subscribe's "new" event; which sink it is on
// is checked after, untimed). The stream moves back and forth, a 10 ms block
// (PCM 8 kHz) fed every 10 ms throughout. The move closes the stream and
// opens one on the new sink.
#include "remote/RAAudio.h"
#include "tests/support/Pcm8Playback.h"
#include "benchmarks/PulseBenchmarkMain.h"
#include "tests/support/Pty.h"

#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using testsupport::PrivatePulse;
using testsupport::WaitUntil;
using Clock = std::chrono::steady_clock;

void BM_DeviceChange(benchmark::State& state)
{
    const QStringList sinks{"first", "second"};
    if (PrivatePulse::OutputNumber(sinks[0]) < 0 || PrivatePulse::OutputNumber(sinks[1]) < 0) {
        state.SkipWithError("the null sinks are not among the outputs");
        return;
    }
    TRAAudio audio;
    testsupport::PreparePcm8Playback(audio, 0);
    audio.Codec().SetDevice(sinks[0]);
    audio.Open();
    const QByteArray block(80, '\x80');
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        audio.Play(reinterpret_cast<const uint8_t*>(block.constData()), uint32_t(block.size()));
    });
    sender.start(10);
    if (!audio.WaveOut()->Active() || !WaitUntil([&] { return BenchmarkPulse().SinksPlayedOn() == QStringList{sinks[0]}; })) {
        state.SkipWithError("the stream did not start");
        return;
    }
    QProcess* events = BenchmarkPulse().Start("pactl", {"subscribe"});
    QByteArray heard;
    Clock::time_point announced;
    bool newStream = false;
    QObject::connect(events, &QProcess::readyReadStandardOutput, [&] {
        heard += events->readAllStandardOutput();
        for (qsizetype end; (end = heard.indexOf('\n')) >= 0; heard.remove(0, end + 1))
            if (!newStream && heard.left(end).contains("'new' on sink-input")) {
                newStream = true;
                announced = Clock::now();
            }
    });
    WaitUntil([] { return false; }, 200); // subscribed
    int at = 0;
    for (auto _ : state) {
        at = 1 - at;
        newStream = false;
        const auto start = Clock::now();
        audio.SetDevice(sinks[at]);
        if (!WaitUntil([&] { return newStream; })
            || !WaitUntil([&] { return BenchmarkPulse().SinksPlayedOn() == QStringList{sinks[at]}; })) {
            state.SkipWithError("the stream did not move");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(announced - start).count());
        // Played there for a while before it moves again.
        WaitUntil([] { return false; }, 200);
    }
    events->disconnect();
    events->kill();
    events->waitForFinished(2000);
    sender.stop();
    audio.Close();
}

BENCHMARK(BM_DeviceChange)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace

QStringList BenchmarkSinks() { return {"first", "second"}; }
