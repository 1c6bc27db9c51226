// The delay the receiving end adds, over a simulated minute: a sender whose
// clock runs a little fast, a network that stalls now and then and
// delivers the held blocks in a burst, and a device that, like the sound
// server, starts once its start level waits, stops when it runs dry and
// starts again at that level.
// Whatever LimitOverrun says, the audio waiting to be played stays short
// and the stream keeps playing.
#include "remote/RAAudio.h"
#include "tests/support/Pcm8Playback.h"
#include "tests/support/FakeWaveDevices.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Figures {
    int worstMs = 0;      // after the first seconds
    int lastMs = 0;       // at the end
    double playedShare = 0; // of the simulated time that had audio
};

// The receiving end: PCM8 mono at 8000 bytes a second in 10 ms blocks, the
// device played a millisecond's worth at a time.
class ReceivingEnd {
public:
    static constexpr int kBytesPerMs = 8;
    static constexpr int kBlockBytes = 80;

    explicit ReceivingEnd(uint16_t LimitOverrun)
    {
        testsupport::PreparePcm8Playback(audio, LimitOverrun);
        audio.Open();
        QCoreApplication::processEvents();
        device = devices.Outs.at(0);
    }
    // One block off the link.
    void Receive() { audio.Play(reinterpret_cast<const uint8_t*>(block.constData()), kBlockBytes); }
    // One millisecond of the device; false while it stands silent.
    bool Tick() { return device->Run(kBytesPerMs); }

    testsupport::FakeWaveDevices devices;
    TRAAudio audio;
    testsupport::FakeWaveOut* device = nullptr;

private:
    const QByteArray block = QByteArray(kBlockBytes, '\x80');
};

Figures SimulateAMinute(uint16_t LimitOverrun)
{
    constexpr int kMinute = 60000;
    constexpr int kWarmUp = 5000;
    constexpr double kSenderFast = 1.01;  // the sender's clock
    constexpr int kStallEvery = 2000, kStall = 80;

    ReceivingEnd end(LimitOverrun);
    const TRAWaveOut& wave = *end.audio.WaveOut();

    Figures f;
    int sent = 0;
    for (int ms = 0; ms < kMinute; ++ms) {
        // Blocks made by now; a stall holds them back and lets them go at once.
        const bool stalled = ms % kStallEvery >= kStallEvery - kStall;
        const int made = int(ms * kSenderFast / 10);
        for (; !stalled && sent < made; ++sent)
            end.Receive();
        end.Tick();
        if (ms >= kWarmUp)
            f.worstMs = std::max(f.worstMs, wave.QueuedMilliseconds());
    }
    f.lastMs = wave.QueuedMilliseconds();
    f.playedShare = double(end.device->Played.size()) / (kMinute * ReceivingEnd::kBytesPerMs);
    return f;
}

class ReceiveDelay : public ::testing::TestWithParam<int> {};

TEST_P(ReceiveDelay, StaysBoundedForAMinuteOfAFastSenderWithStalls)
{
    const Figures f = SimulateAMinute(uint16_t(GetParam()));
    EXPECT_LT(f.worstMs, 200);
    EXPECT_LT(f.lastMs, 200);
    // Bounded by playing, not by throwing the stream away.
    EXPECT_GT(f.playedShare, 0.95);
}

INSTANTIATE_TEST_SUITE_P(LimitOverrun, ReceiveDelay, ::testing::Values(0, 8),
                         [](const auto& info) { return "LimitOverrun" + std::to_string(info.param); });

// The receiving program itself stalls (a busy machine): for Stall ms now
// and then it neither takes blocks off the link nor feeds the device, which
// plays on from what it holds; then the held blocks come at once. A steady
// sender of 10 ms blocks. Counts the blocks dropped and the milliseconds
// the device stood dry after the first seconds.
struct StallFigures {
    int64_t dropped = 0;
    int64_t taken = 0;
    int dryMs = 0;
};

StallFigures SimulateStalls(uint16_t LimitOverrun, int StallEvery, int Stall)
{
    constexpr int kRun = 30000;
    constexpr int kWarmUp = 3000;

    ReceivingEnd end(LimitOverrun);
    testsupport::FakeWaveOut& device = *end.device;
    const std::function<void()> feed = device.OnBytesFree;

    StallFigures f;
    int sent = 0;
    for (int ms = 0; ms < kRun; ++ms) {
        const bool stalled = ms % StallEvery >= StallEvery - Stall;
        // A stalled program leaves the device to itself.
        device.OnBytesFree = stalled ? nullptr : feed;
        for (const int made = ms / 10; !stalled && sent < made; ++sent)
            end.Receive();
        if (!end.Tick() && ms >= kWarmUp)
            ++f.dryMs;
    }
    device.OnBytesFree = feed;
    f.dropped = end.audio.WaveOut()->Tally().Dropped;
    f.taken = end.audio.WaveOut()->Tally().Taken;
    return f;
}

struct StallCase {
    uint16_t limit;
    int stallMs; // what the setting rides out: three blocks short of what may wait
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << "limit " << c.limit << ", stall " << c.stallMs << " ms"; }

class ProgramStall : public ::testing::TestWithParam<StallCase> {};

// A stall every second as long as the setting promises to ride out: the
// device plays through it on what it holds, and what piled up meanwhile
// all fits once the program runs again.
TEST_P(ProgramStall, PlaybackRidesOutWhatTheBufferSettingsPromise)
{
    const StallCase c = GetParam();
    const StallFigures f = SimulateStalls(c.limit, 1000, c.stallMs);
    EXPECT_GT(f.taken, 2900);
    EXPECT_EQ(f.dropped, 0);
    EXPECT_EQ(f.dryMs, 0);
}

INSTANTIATE_TEST_SUITE_P(LimitOverrun, ProgramStall,
                         ::testing::Values(StallCase{0, 120}, StallCase{8, 60}, StallCase{12, 100},
                                           StallCase{20, 180}),
                         [](const auto& info) { return "LimitOverrun" + std::to_string(info.param.limit); });

} // namespace
