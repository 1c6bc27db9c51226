// How much of the remote audio is played when both stations run on one
// machine: an audio server and an audio client in this process, linked on
// 127.0.0.1, each with its sound devices on a sound server of its own
// (null sinks). The client listens and transmits at the same time, so both
// directions run at once: the station's capture is played by the client
// (receive), the client's microphone by the station (transmit). PCM 8 kHz
// 8 bit mono in 10 ms blocks, as the settings start out.
//
// Rows, one per LimitOverrun (both ends), load and stall:
//   limit:N/loaded:0/stall_ms:0/procs:0   nothing else to do
//   limit:N/loaded:1/stall_ms:0/procs:0   busy threads in this process,
//                                         twice the cores, for the run
//   limit:N/loaded:0/stall_ms:0/procs:P   P busy processes beside it, as
//                                         other programs (a build) would be
//   limit:N/loaded:0/stall_ms:S/procs:0   every 2 s the program stalls for
//                                         S ms (its event loop blocked, as
//                                         on a busy machine): neither end
//                                         takes audio off the link or feeds
//                                         its device meanwhile
//   limit:N/.../procs:P/gui_ms:G/apart:1  the station on a thread of its
//                                         own, as the other program; the
//                                         client's event loop computes for
//                                         G ms every 100 ms, as a program's
//                                         window that repaints (a busy
//                                         machine stretches that)
//   .../apart:1/srv_ms:G                  the station's event loop
//                                         computes G ms every 100 ms, as
//                                         the server program's window
// Counters (the sent stream is the reference: the blocks the receiving end
// got off the link, which loses nothing on loopback):
//   rx_played, tx_played     share of the blocks received that were
//                            played to the end
//   rx_dropped, tx_dropped   share dropped on arrival (too much waiting)
//   rx_holes, tx_holes       times the sound device ran dry while playing
//   rx_hole_ms, tx_hole_ms   the milliseconds it stood dry in all
//   rx_heard, tx_heard       share of the run's time the device did not
//                            stand dry
//   rx_sent, tx_sent         blocks sent over the run's length at 100 a
//                            second (below 1: the sending capture lost some)
//   rx_delay_ms              median of the client's delay, sampled
//                            every 10 ms: the audio the server sent and
//                            the client has not played yet (on the link,
//                            waiting, in the sound server's buffer)
//   busy_threads, busy_procs, stalls
//                            the load
//   load_start, load_end     the machine's 1-minute load average before
//                            the load is started and at the end
// The run lasts 60 s; MAVROTEL_CONTINUITY_SECONDS sets another length.
// Goal: rx_played and tx_played at least 0.99 idle, and loaded as near
// that as the machine allows; no hole and no drop for a stall up to what
// the setting rides out (three blocks short of what may wait: 60 ms with
// 8, 120 ms with 0); with 8 busy processes rx_heard and tx_heard at least
// 0.999 in every procs:8 row, rx_delay_ms below 200.
#include "remote/RAAudio.h"
#include "remote/RAClient.h"
#include "remote/RAServer.h"
#include "benchmarks/PulseBenchmarkMain.h"
#include "tests/support/Pty.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using testsupport::WaitUntil;
using Clock = std::chrono::steady_clock;

void Pcm8(TRACodec& Codec)
{
    Codec.SetCodec(TCodec::PCM8);
    Codec.SetBitsPerSample(8);
    Codec.SetChannels(1);
    Codec.SetBufferLength(10);
}

// The station's half: its capture, playback and audio server, and what it
// sent, counted as it goes to the link.
struct Station {
    explicit Station(uint16_t LimitOverrun)
    {
        in.AudioComponent = TAudioComponentType::actWaveIn;
        out.AudioComponent = TAudioComponentType::actWaveOut;
        // As the programs make them.
        in.PrepareOnOwnThread();
        out.Prepare();
        for (TRAAudio* a : {&in, &out})
            Pcm8(a->Codec());
        out.SetLimitOverrun(LimitOverrun);
        server.SetAudioInput(&in);
        server.SetAudioOutput(&out);
        server.Authentication().Users = QStringList{"DL1ABC"};
        server.Authentication().Password = "secret";
        server.ServerSocket().ListenAddress = QHostAddress::LocalHost;
        server.ServerSocket().ListenOnFreePort = true;
        server.SetActive(true);
        const TAudioDataEvent send = in.OnAudioData;
        in.OnAudioData = [this, send](const uint8_t* d, uint32_t n) {
            ++sent;
            send(d, n);
        };
    }
    ~Station() { server.SetActive(false); }

    TRAAudio in, out;
    TRAServer server;
    std::atomic<int64_t> sent{0};
};

// With Apart the station runs on a thread of its own, as another program
// would: what the client's event loop does does not hold it up.
class StationHome {
public:
    StationHome(uint16_t LimitOverrun, bool Apart)
    {
        if (!Apart) {
            station_ = std::make_unique<Station>(LimitOverrun);
            return;
        }
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_, [&] { station_ = std::make_unique<Station>(LimitOverrun); }, Qt::BlockingQueuedConnection);
    }
    ~StationHome()
    {
        if (!thread_.isRunning())
            return;
        QMetaObject::invokeMethod(&context_, [&] {
            window_.reset();
            station_.reset();
        }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    Station& operator*() { return *station_; }

    // The station's event loop computes BusyMs of every 100 ms, as a
    // window on the server program's main thread; apart only.
    void KeepBusy(int BusyMs)
    {
        if (!thread_.isRunning() || BusyMs <= 0)
            return;
        QMetaObject::invokeMethod(&context_, [this, BusyMs] {
            window_ = std::make_unique<QTimer>();
            window_->setInterval(100);
            QObject::connect(window_.get(), &QTimer::timeout, [BusyMs] {
                QElapsedTimer busyFor;
                busyFor.start();
                volatile uint64_t x = 0;
                while (busyFor.elapsed() < BusyMs)
                    x = x + 1;
            });
            window_->start();
        }, Qt::BlockingQueuedConnection);
    }
    void StopBusy()
    {
        if (thread_.isRunning())
            QMetaObject::invokeMethod(&context_, [this] { window_.reset(); }, Qt::BlockingQueuedConnection);
    }

private:
    QThread thread_;
    QObject context_;
    std::unique_ptr<Station> station_;
    std::unique_ptr<QTimer> window_;
};

struct Stations {
    Stations(uint16_t LimitOverrun, bool Apart)
        : home(LimitOverrun, Apart), serverIn((*home).in), serverOut((*home).out), server((*home).server),
          sent((*home).sent)
    {
        clientIn.AudioComponent = TAudioComponentType::actWaveIn;
        clientOut.AudioComponent = TAudioComponentType::actWaveOut;
        clientIn.PrepareOnOwnThread();
        clientOut.Prepare();
        for (TRAAudio* a : {&clientIn, &clientOut})
            Pcm8(a->Codec());
        clientOut.SetLimitOverrun(LimitOverrun);
        client.SetAudioInput(&clientIn);
        client.SetAudioOutput(&clientOut);
        client.User = "DL1ABC";
        client.Password = "secret";
        client.SetHost("127.0.0.1");
        client.SetAudioPort(server.ServerSocket().ListeningPort());
        client.OnDSPAudioData = [this](const uint8_t*, uint32_t) { ++received; };
    }
    ~Stations() { client.Disconnect(); }

    StationHome home;
    TRAAudio& serverIn;
    TRAAudio& serverOut;
    TRAServer& server;
    std::atomic<int64_t>& sent;
    TRAAudio clientIn, clientOut;
    TRAClient client;
    int64_t received = 0;
};

// The client's delay in milliseconds now: blocks of 10 ms sent and not yet
// taken (or dropped) by its playback, and what waits there.
int DelayMs(Stations& s)
{
    const TRAWaveOut& out = *s.clientOut.WaveOut();
    const TRAWaveOut::TTally t = out.Tally();
    const int64_t onLink = s.sent.load() - t.Taken - t.Dropped;
    return int(std::max<int64_t>(0, onLink) * 10) + out.QueuedMilliseconds();
}

// Samples DelayMs every 10 ms on a thread of its own while alive.
class DelaySampler {
public:
    explicit DelaySampler(Stations& s)
        : thread_([this, &s] {
              while (!stop_) {
                  samples_.push_back(DelayMs(s));
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          })
    {
    }
    ~DelaySampler() { Stop(); }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    double Median()
    {
        Stop();
        if (samples_.empty())
            return 0;
        std::nth_element(samples_.begin(), samples_.begin() + samples_.size() / 2, samples_.end());
        return samples_[samples_.size() / 2];
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<int> samples_;
    std::thread thread_;
};

double LoadAverage()
{
    QFile f("/proc/loadavg");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

class Load {
public:
    explicit Load(int Threads)
    {
        for (int i = 0; i < Threads; ++i)
            threads_.emplace_back([this] {
                volatile uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    }
    ~Load()
    {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// Programs of their own that only spin, killed by their process id.
class BusyProcesses {
public:
    explicit BusyProcesses(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start("sh", {"-c", "while :; do :; done"});
            p->waitForStarted(5000);
            processes_.push_back(std::move(p));
        }
    }
    ~BusyProcesses()
    {
        for (auto& p : processes_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> processes_;
};

int Seconds()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("MAVROTEL_CONTINUITY_SECONDS", &ok);
    return ok && s > 0 ? s : 60;
}

void BM_Continuity(benchmark::State& state)
{
    const auto limit = uint16_t(state.range(0));
    const bool loaded = state.range(1) != 0;
    const auto stallMs = int(state.range(2));
    const auto procs = int(state.range(3));
    const auto guiMs = int(state.range(4));
    const bool apart = state.range(5) != 0;
    const auto serverGuiMs = int(state.range(6));
    const int busy = loaded ? 2 * int(std::max(1u, std::thread::hardware_concurrency())) : 0;
    const int seconds = Seconds();
    for (auto _ : state) {
        Stations s(limit, apart);
        s.client.Connect();
        if (!WaitUntil([&] { return s.received > 20; }, 5000)) {
            state.SkipWithError("no receive audio");
            return;
        }
        s.client.SetTransmit(true);
        if (!s.client.Transmit() || !WaitUntil([&] { return s.serverOut.WaveOut()->Tally().Taken > 20; }, 5000)) {
            state.SkipWithError("no transmit audio");
            return;
        }
        // Counted from here, with both streams running.
        const TRAWaveOut::TTally rx0 = s.clientOut.WaveOut()->Tally();
        const TRAWaveOut::TTally tx0 = s.serverOut.WaveOut()->Tally();
        const int64_t received0 = s.received;
        const platform::TDryRuns rxDry0 = s.clientOut.WaveOut()->Handle()->DryRuns();
        const platform::TDryRuns txDry0 = s.serverOut.WaveOut()->Handle()->DryRuns();
        int64_t rxArrived = 0, txArrived = 0;
        int stalls = 0;
        QTimer staller;
        staller.setInterval(2000);
        QObject::connect(&staller, &QTimer::timeout, [&] {
            ++stalls;
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
        });
        if (stallMs > 0)
            staller.start();
        QTimer gui;
        gui.setInterval(100);
        QObject::connect(&gui, &QTimer::timeout, [&] {
            QElapsedTimer busyFor;
            busyFor.start();
            volatile uint64_t x = 0;
            while (busyFor.elapsed() < guiMs)
                x = x + 1;
        });
        if (guiMs > 0)
            gui.start();
        s.home.KeepBusy(serverGuiMs);
        state.counters["load_start"] = LoadAverage();
        DelaySampler delay(s);
        {
            std::unique_ptr<Load> load = busy ? std::make_unique<Load>(busy) : nullptr;
            BusyProcesses others(procs);
            WaitUntil([] { return false; }, seconds * 1000);
        }
        staller.stop();
        gui.stop();
        s.home.StopBusy();
        state.counters["load_end"] = LoadAverage();
        state.counters["rx_delay_ms"] = delay.Median();
        const platform::TDryRuns rxDry1 = s.clientOut.WaveOut()->Handle()->DryRuns();
        const platform::TDryRuns txDry1 = s.serverOut.WaveOut()->Handle()->DryRuns();
        rxArrived = s.received - received0;
        const TRAWaveOut::TTally rx1 = s.clientOut.WaveOut()->Tally();
        const TRAWaveOut::TTally tx1 = s.serverOut.WaveOut()->Tally();
        txArrived = (tx1.Taken - tx0.Taken) + (tx1.Dropped - tx0.Dropped);
        const auto share = [](int64_t part, int64_t whole) { return whole > 0 ? double(part) / double(whole) : 0.0; };
        // What was taken at the end may still be playing: counted as played
        // once the device has had its time.
        const int64_t rxPending = s.clientOut.WaveOut()->BufferCount();
        const int64_t txPending = s.serverOut.WaveOut()->BufferCount();
        state.counters["rx_played"] = share(rx1.Played - rx0.Played + rxPending, rxArrived);
        state.counters["rx_dropped"] = share(rx1.Dropped - rx0.Dropped, rxArrived);
        state.counters["tx_played"] = share(tx1.Played - tx0.Played + txPending, txArrived);
        state.counters["tx_dropped"] = share(tx1.Dropped - tx0.Dropped, txArrived);
        state.counters["rx_sent"] = share(rxArrived, int64_t(seconds) * 100);
        state.counters["tx_sent"] = share(txArrived, int64_t(seconds) * 100);
        const auto heard = [&](int64_t dryMs) { return 1.0 - double(dryMs) / (seconds * 1000.0); };
        state.counters["rx_heard"] = heard(rxDry1.Milliseconds - rxDry0.Milliseconds);
        state.counters["tx_heard"] = heard(txDry1.Milliseconds - txDry0.Milliseconds);
        state.counters["rx_holes"] = double(rxDry1.Count - rxDry0.Count);
        state.counters["rx_hole_ms"] = double(rxDry1.Milliseconds - rxDry0.Milliseconds);
        state.counters["tx_holes"] = double(txDry1.Count - txDry0.Count);
        state.counters["tx_hole_ms"] = double(txDry1.Milliseconds - txDry0.Milliseconds);
        state.counters["busy_threads"] = busy;
        state.counters["busy_procs"] = procs;
        state.counters["client_loop_ms"] = guiMs;
        state.counters["server_loop_ms"] = serverGuiMs;
        state.counters["stalls"] = stalls;
        s.client.SetTransmit(false);
    }
}

BENCHMARK(BM_Continuity)
    ->ArgNames({"limit", "loaded", "stall_ms", "procs", "gui_ms", "apart", "srv_ms"})
    ->Args({0, 0, 0, 0, 0, 0, 0})
    ->Args({0, 1, 0, 0, 0, 0, 0})
    ->Args({0, 0, 0, 8, 0, 0, 0})
    ->Args({0, 0, 100, 0, 0, 0, 0})
    ->Args({0, 0, 120, 0, 0, 0, 0})
    ->Args({0, 0, 150, 0, 0, 0, 0})
    ->Args({8, 0, 0, 0, 0, 0, 0})
    ->Args({8, 1, 0, 0, 0, 0, 0})
    ->Args({8, 0, 0, 8, 0, 0, 0})
    ->Args({8, 0, 0, 8, 0, 1, 0})
    ->Args({8, 0, 0, 8, 20, 1, 0})
    ->Args({8, 0, 0, 8, 0, 1, 20})
    ->Args({8, 0, 0, 8, 20, 1, 20})
    ->Args({0, 0, 0, 8, 20, 1, 20})
    ->Args({8, 0, 40, 0, 0, 0, 0})
    ->Args({8, 0, 50, 0, 0, 0, 0})
    ->Args({8, 0, 60, 0, 0, 0, 0})
    ->Args({8, 0, 90, 0, 0, 0, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

QStringList BenchmarkSinks() { return {"speakers"}; }
