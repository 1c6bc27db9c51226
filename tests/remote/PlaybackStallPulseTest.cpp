// The receiving program stalls (its event loop blocked, as on a busy
// machine) while a steady stream plays into a sink of a private PulseAudio.
// What the sink played is recorded from its monitor: the stream is one
// loud level, so a hole is a stretch of silence inside it.
#include "remote/RAAudio.h"
#include "tests/support/Pcm8Playback.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using testsupport::PrivatePulse;

namespace {

constexpr int kRate = 8000; // the recording's, samples a second

struct Hole {
    int atMs;
    double lengthMs;
};

// Stretches of at least 2 ms below a tenth of full scale between the
// first and the last loud sample of a 16-bit mono recording.
std::vector<Hole> HolesIn(const QByteArray& raw)
{
    std::vector<int> x;
    for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
        x.push_back(int16_t(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8)));
    constexpr int quiet = 3277;
    size_t first = 0, last = x.size();
    while (first < x.size() && std::abs(x[first]) <= quiet)
        ++first;
    while (last > first && std::abs(x[last - 1]) <= quiet)
        --last;
    std::vector<Hole> holes;
    for (size_t i = first; i < last;) {
        if (std::abs(x[i]) > quiet) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < last && std::abs(x[j]) <= quiet)
            ++j;
        if (j - i >= size_t(kRate / 500))
            holes.push_back({int((i - first) * 1000 / kRate), double(j - i) * 1000.0 / kRate});
        i = j;
    }
    return holes;
}

std::string Describe(const std::vector<Hole>& holes)
{
    std::string s;
    for (const Hole& h : holes)
        s += std::to_string(h.lengthMs) + " ms at " + std::to_string(h.atMs) + " ms; ";
    return s;
}

void RunFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Outcome {
    std::vector<Hole> holes;
    int64_t dropped = 0;
    int64_t taken = 0;
    platform::TDryRuns dry; // as the device reported them
    QString log;
};

// PCM8 mono in 10 ms blocks, sent by a clock: after a stall the blocks held
// back come at once, as off a link. Stalls of StallMs at 1.5 s, 2.5 s and
// 3.5 s into the stream.
Outcome PlayWithStalls(PrivatePulse& Pulse, uint16_t LimitOverrun, int StallMs, int Stalls)
{
    Outcome r;
    TRAAudio audio;
    testsupport::PreparePcm8Playback(audio, LimitOverrun);
    QProcess* recorder = Pulse.Start("parecord", {"--raw", "--format=s16le", "--rate=8000", "--channels=1",
                                                  "--device=out.monitor", "--latency-msec=10"});
    if (recorder->state() != QProcess::Running)
        return r;
    QByteArray raw;
    QObject::connect(recorder, &QProcess::readyReadStandardOutput, recorder,
                     [&] { raw += recorder->readAllStandardOutput(); });
    audio.Open();
    QCoreApplication::processEvents();
    if (!audio.WaveOut()->Active())
        return r;

    const QByteArray block(80, char(0xE0));
    QElapsedTimer clock;
    clock.start();
    int sent = 0, stalled = 0;
    QTimer sender;
    sender.setInterval(1);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        for (; sent < clock.elapsed() / 10; ++sent)
            audio.Play(reinterpret_cast<const uint8_t*>(block.constData()), uint32_t(block.size()));
        if (stalled < Stalls && clock.elapsed() >= 1500 + 1000 * stalled) {
            ++stalled;
            std::this_thread::sleep_for(std::chrono::milliseconds(StallMs));
        }
    });
    sender.start();
    RunFor(1500 + 1000 * Stalls + 500);
    r.dry = audio.WaveOut()->Handle()->DryRuns();
    sender.stop();
    r.taken = audio.WaveOut()->Tally().Taken;
    r.dropped = audio.WaveOut()->Tally().Dropped;
    testsupport::WaitUntil([&] { return audio.BufferCount() == 0; }, 2000);
    RunFor(100);
    audio.Close();
    ::kill(pid_t(recorder->processId()), SIGINT);
    recorder->waitForFinished(5000);
    raw += recorder->readAllStandardOutput();
    r.holes = HolesIn(raw);
    r.log = Pulse.Log().right(2000);
    return r;
}

struct StallCase {
    uint16_t limit;
    int stallMs;
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << "limit " << c.limit << ", stall " << c.stallMs << " ms"; }

class PulsePlaybackStall : public ::testing::TestWithParam<StallCase> {};

// Stalls within what the setting rides out on a quiet machine (with 0
// 100 ms, with 8 40 ms; 50 ms with 8 left a 10 ms hole once in 30 stalls).
TEST_P(PulsePlaybackStall, LeavesNoHoleAndDropsNothing)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const StallCase c = GetParam();
    const Outcome r = PlayWithStalls(pulse, c.limit, c.stallMs, 3);
    ASSERT_GT(r.taken, 350) << r.log.toStdString();
    EXPECT_TRUE(r.holes.empty()) << Describe(r.holes);
    EXPECT_EQ(r.dropped, 0);
    EXPECT_EQ(r.dry.Count, 0);
}

INSTANTIATE_TEST_SUITE_P(LimitOverrun, PulsePlaybackStall,
                         ::testing::Values(StallCase{0, 100}, StallCase{8, 40}),
                         [](const auto& info) {
                             return "LimitOverrun" + std::to_string(info.param.limit) + "_" +
                                    std::to_string(info.param.stallMs) + "ms";
                         });

// A stall well past what 8 rides out: the device says it ran dry, once,
// for about as long as the sink played silence.
TEST(PulsePlaybackDryRun, TheDeviceReportsTheHoleTheSinkPlayed)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const Outcome r = PlayWithStalls(pulse, 8, 250, 1);
    ASSERT_GT(r.taken, 150) << r.log.toStdString();
    ASSERT_EQ(r.holes.size(), 1u) << Describe(r.holes);
    EXPECT_GT(r.holes[0].lengthMs, 100);
    EXPECT_EQ(r.dry.Count, 1);
    EXPECT_NEAR(double(r.dry.Milliseconds), r.holes[0].lengthMs, 30);
}

} // namespace
