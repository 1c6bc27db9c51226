// How soon a remote-audio client hears the station after it logs in, on a
// sound server of its own whose only device is a null sink, so capture
// falls back to that sink's monitor. The audio server runs on 127.0.0.1
// with a raw client.
//
// Rows (each reports median_ms and p90_ms):
//   BlockDuration         the reference, measured in the same run: the time
//                         between two blocks of a running capture
//   LoginToFirstAudio     login block sent until its first audio block
//                         arrives (capture opened for the first user, the
//                         source idle for 3.5 s before); x_reference is its
//                         median over the block's
//   CodecChangeToAudio    a codec request of the only user until the first
//                         block in the new codec
//   ReceiveDelay/N        the delay the receiving end adds (max and mean)
//                         with LimitOverrun N
// Goals: LoginToFirstAudio at most 300 ms; ReceiveDelay under 200 ms.
#include "remote/RAAudio.h"
#include "tests/support/Pcm8Playback.h"
#include "remote/RAServer.h"
#include "remote/RAWire.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include "benchmarks/LatencyReport.h"

#include <QApplication>
#include <QProcess>
#include <QTcpSocket>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

using testsupport::WaitUntil;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

using benchsupport::ReportLatency;

// The audio server with its capture on the sound server's default source.
struct Station {
    Station()
    {
        capture.AudioComponent = TAudioComponentType::actWaveIn;
        capture.Prepare();
        capture.Codec().SetCodec(TCodec::PCM8);
        capture.Codec().SetBitsPerSample(8);
        capture.Codec().SetChannels(1);
        capture.Codec().SetBufferLength(20);
        server.SetAudioInput(&capture);
        server.Authentication().Users = QStringList{"DL1ABC"};
        server.Authentication().Password = "secret";
        TRAServerNetwork& net = server.ServerSocket();
        net.ListenAddress = QHostAddress::LocalHost;
        net.ListenOnFreePort = true;
        server.SetActive(true);
    }
    quint16 Port() { return server.ServerSocket().ListeningPort(); }
    int Users() { return server.ServerSocket().ConnectedUsersCount(); }

    TRAAudio capture;
    TRAServer server;
};

class Listener {
public:
    explicit Listener(quint16 port)
    {
        reader.OnMessage = [this](const QByteArray& m) {
            if (m.size() == ra::ControlBlockBytes)
                ++blocks;
            else {
                arrivals.push_back(Clock::now());
                if (playback)
                    playback->Play(reinterpret_cast<const uint8_t*>(m.constData()), uint32_t(m.size()));
            }
        };
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { reader.Feed(socket.readAll()); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    void Control(const QString& text) { socket.write(ra::FrameControlBlock(ra::Prefix + text)); }

    QTcpSocket socket;
    ra::TFrameReader reader;
    std::vector<Clock::time_point> arrivals;
    int blocks = 0;
    // Where received audio is played, as the client plays it.
    TRAAudio* playback = nullptr;
};

// Made after the sound server and freed before it and the application.
Station* g_station = nullptr;

Station& TheStation() { return *g_station; }

bool LoggedOut(Station& s, std::unique_ptr<Listener>& l)
{
    l.reset();
    return WaitUntil([&] { return s.Users() == 0; });
}

void BM_BlockDuration(benchmark::State& state)
{
    Station& s = TheStation();
    std::vector<double> samples;
    for (auto _ : state) {
        auto l = std::make_unique<Listener>(s.Port());
        l->Control("U:DL1ABC||P:secret||C:PCM8||M:1||B:8||");
        if (!WaitUntil([&] { return l->arrivals.size() >= 12; })) {
            state.SkipWithError("no audio");
            return;
        }
        // From the tenth block on the capture runs steadily.
        samples.push_back(Ms(l->arrivals[11] - l->arrivals[10]));
        if (!LoggedOut(s, l)) {
            state.SkipWithError("the user stayed");
            return;
        }
    }
    ReportLatency(state, samples, true);
}

void BM_LoginToFirstAudio(benchmark::State& state)
{
    Station& s = TheStation();
    std::vector<double> samples;
    for (auto _ : state) {
        auto l = std::make_unique<Listener>(s.Port());
        const auto sent = Clock::now();
        l->Control("U:DL1ABC||P:secret||C:PCM8||M:1||B:8||");
        if (!WaitUntil([&] { return !l->arrivals.empty(); })) {
            state.SkipWithError("no audio");
            return;
        }
        samples.push_back(Ms(l->arrivals.front() - sent));
        if (!LoggedOut(s, l)) {
            state.SkipWithError("the user stayed");
            return;
        }
        // Each login finds the source idle: nothing of the last capture is
        // left listening.
        WaitUntil([] { return false; }, 3500);
    }
    ReportLatency(state, samples);
}

void BM_CodecChangeToAudio(benchmark::State& state)
{
    Station& s = TheStation();
    std::vector<double> samples;
    auto l = std::make_unique<Listener>(s.Port());
    l->Control("U:DL1ABC||P:secret||C:PCM8||M:1||B:8||");
    if (!WaitUntil([&] { return !l->arrivals.empty(); })) {
        state.SkipWithError("no audio");
        return;
    }
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        const int answers = l->blocks;
        l->Control(wide ? "C:PCM11||M:1||B:16||" : "C:PCM8||M:1||B:8||");
        // Audio of the old codec may still be on its way: count from the answer.
        if (!WaitUntil([&] { return l->blocks > answers; })) {
            state.SkipWithError("no codec answer");
            return;
        }
        const auto sent = Clock::now();
        const size_t before = l->arrivals.size();
        if (!WaitUntil([&] { return l->arrivals.size() > before; })) {
            state.SkipWithError("no audio");
            return;
        }
        samples.push_back(Ms(l->arrivals[before] - sent));
    }
    LoggedOut(s, l);
    ReportLatency(state, samples);
}

// The receiving end on the sound server: 20 s of the station's audio
// played as the client plays it, with LimitOverrun as the argument; the
// delay it adds (audio taken and not yet played) is sampled every 10 ms
// after the first 3 s. Goal: max_delay_ms under 200.
void BM_ReceiveDelay(benchmark::State& state)
{
    Station& s = TheStation();
    TRAAudio out;
    testsupport::PreparePcm8Playback(out, uint16_t(state.range(0)));
    out.Open();
    if (!WaitUntil([&] { return out.WaveOut()->Active(); })) {
        state.SkipWithError("no playback device");
        return;
    }
    std::vector<double> delays;
    for (auto _ : state) {
        auto l = std::make_unique<Listener>(s.Port());
        l->playback = &out;
        l->Control("U:DL1ABC||P:secret||C:PCM8||M:1||B:8||");
        const auto start = Clock::now();
        WaitUntil([&] {
            if (Clock::now() - start > std::chrono::seconds(3))
                delays.push_back(out.WaveOut()->QueuedMilliseconds());
            return Clock::now() - start > std::chrono::seconds(20);
        }, 25000);
        l->playback = nullptr;
        LoggedOut(s, l);
    }
    out.Close();
    if (delays.empty()) {
        state.SkipWithError("no samples");
        return;
    }
    std::sort(delays.begin(), delays.end());
    double sum = 0;
    for (double d : delays)
        sum += d;
    state.counters["max_delay_ms"] = delays.back();
    state.counters["mean_delay_ms"] = sum / double(delays.size());
}

BENCHMARK(BM_BlockDuration)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginToFirstAudio)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodecChangeToAudio)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReceiveDelay)->Arg(0)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only a null sink, added by hand as on a bare box (no listener keeps
    // it prompt): the default source is its monitor.
    testsupport::PrivatePulse pulse({}, {});
    QProcess* load = pulse.Ready() ? pulse.Start("pactl", {"load-module", "module-null-sink", "sink_name=out"}) : nullptr;
    if (!load || !load->waitForFinished(10000) || load->exitCode() != 0) {
        std::fprintf(stderr, "no sound server with a null sink: %s\n", qPrintable(pulse.Error()));
        return 1;
    }
    auto station = std::make_unique<Station>();
    g_station = station.get();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_station = nullptr;
    station.reset();
    return 0;
}
