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
#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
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

// One stall of the program as it happened: how long the stream really went
// unfed (the planned stall and whatever a busy machine added), the longest
// gap between feeds around it, what the device held as it began (by the
// stream's own report), and what the device and the playback end counted
// across it.
struct Stall {
    int64_t fedGapMs = 0;
    int64_t worstGapMs = 0; // from 300 ms before the stall to 300 ms after it
    int64_t heldMs = 0;
    int64_t frozenMs = 0; // the longest the stream's reports stood still around it
    int64_t dryRuns = 0;
    int64_t dropped = 0;
};

struct Outcome {
    std::vector<Hole> holes;
    std::vector<Stall> stalls;
    int64_t dropped = 0;
    int64_t taken = 0;
    int64_t worstGapMs = 0; // between any two feeds of the whole run
    int64_t frozenMs = 0;   // the longest the stream's reports stood still
    platform::TDryRuns dry; // as the device reported them
    QString log;
};

// PCM8 mono in 10 ms blocks, sent by a clock: after a stall the blocks held
// back come at once, as off a link. A stall of StallMs every second from
// 1.5 s on, each counted from the last feed before it, until Enough() holds
// for the stalls so far or Stalls were made.
Outcome PlayWithStalls(PrivatePulse& Pulse, uint16_t LimitOverrun, int StallMs, int Stalls,
                       const std::function<bool(const std::vector<Stall>&)>& Enough = {})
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
    int sent = 0;
    int64_t lastFeed = 0;
    // Gaps between feeds, as (end, length), for the stalls' surroundings.
    std::vector<std::pair<int64_t, int64_t>> gaps;
    // How long the stream's reports have shown nothing played while the
    // device held audio, as (when, length): its own thread (or the sound
    // server) kept from its turn.
    std::vector<std::pair<int64_t, int64_t>> frozen;
    int64_t played = 0, playedSince = 0;
    const auto feed = [&] {
        const int64_t now = clock.elapsed();
        if (sent > 0) {
            gaps.emplace_back(now, now - lastFeed);
            r.worstGapMs = std::max(r.worstGapMs, now - lastFeed);
        }
        const int64_t playedNow = audio.WaveOut()->Tally().Taken * 10 - audio.WaveOut()->QueuedMilliseconds();
        if (playedNow > played || audio.WaveOut()->Handle()->BytesQueued() == 0) {
            played = playedNow;
            playedSince = now;
        } else if (now - playedSince > 5) {
            frozen.emplace_back(now, now - playedSince);
            r.frozenMs = std::max(r.frozenMs, now - playedSince);
        }
        for (; sent < now / 10; ++sent)
            audio.Play(reinterpret_cast<const uint8_t*>(block.constData()), uint32_t(block.size()));
        lastFeed = now;
    };
    struct Open {
        int64_t start = 0, end = 0;
        int64_t dry = 0, dropped = 0;
        Stall stall;
    };
    std::optional<Open> open;
    bool done = false;
    QEventLoop loop;
    QTimer sender;
    sender.setInterval(1);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        feed();
        const int64_t now = clock.elapsed();
        if (open && now >= open->end + 300) {
            // Dry runs reach this thread late: counted 300 ms after the stall.
            open->stall.dryRuns = audio.WaveOut()->Handle()->DryRuns().Count - open->dry;
            open->stall.dropped = audio.WaveOut()->Tally().Dropped - open->dropped;
            for (const auto& [end, length] : gaps)
                if (end - length >= open->start - 300 && end <= now)
                    open->stall.worstGapMs = std::max(open->stall.worstGapMs, length);
            for (const auto& [when, length] : frozen)
                if (when >= open->start - 300)
                    open->stall.frozenMs = std::max(open->stall.frozenMs, length);
            r.stalls.push_back(open->stall);
            open.reset();
            if (int(r.stalls.size()) >= Stalls || (Enough && Enough(r.stalls)))
                done = true;
        }
        if (done) {
            if (now >= 1500 + 1000 * int64_t(r.stalls.size()))
                loop.quit();
            return;
        }
        if (!open && now >= 1500 + 1000 * int64_t(r.stalls.size())) {
            open.emplace();
            open->start = lastFeed;
            open->dry = audio.WaveOut()->Handle()->DryRuns().Count;
            open->dropped = audio.WaveOut()->Tally().Dropped;
            open->stall.heldMs = audio.WaveOut()->Handle()->BytesQueued() / 8; // 8 bytes a millisecond
            const int64_t left = StallMs - (clock.elapsed() - lastFeed);
            if (left > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
            feed();
            open->end = lastFeed;
            open->stall.fedGapMs = open->end - open->start;
        }
    });
    sender.start();
    loop.exec();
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

std::string Describe(const std::vector<Stall>& stalls)
{
    std::string s;
    for (const Stall& t : stalls)
        s += "stall " + std::to_string(t.fedGapMs) + " ms (worst gap " + std::to_string(t.worstGapMs) +
             " ms, " + std::to_string(t.heldMs) + " ms held, reports still " + std::to_string(t.frozenMs) + " ms): " + std::to_string(t.dryRuns) + " dry, " + std::to_string(t.dropped) + " dropped; ";
    return s;
}

struct StallCase {
    uint16_t limit;
    int stallMs;
    int mayWaitMs; // what the setting lets wait in all
};

void PrintTo(const StallCase& c, std::ostream* os) { *os << "limit " << c.limit << ", stall " << c.stallMs << " ms"; }

class PulsePlaybackStall : public ::testing::TestWithParam<StallCase> {};

// Stalls within what the setting rides out (with 0 100 ms, with 8 40 ms;
// how far past that it holds is the continuity benchmark's figure). The
// device must hold enough for such a stall; one that did, with 20 ms to
// spare over the stall the program really made, plays through without the
// device running dry and drops nothing. A busy machine may stall the
// program longer than planned or keep the stream's own thread from
// topping the device up: a stall counts only when no gap between feeds
// around it went past the plan, the stream's reports of what was played
// never stood still over 20 ms, and the device held what it should, but
// not so much that, with what the reports lagged, a block more would not
// fit in what may wait (the server's playing fell behind).
// Three such stalls are needed, of up to twenty.
TEST_P(PulsePlaybackStall, LeavesNoHoleAndDropsNothing)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const StallCase c = GetParam();
    const auto fair = [&](const Stall& s) {
        return s.worstGapMs <= c.stallMs + 5 && s.frozenMs <= 20 && s.heldMs >= s.fedGapMs + 20 &&
               s.heldMs + s.frozenMs <= c.mayWaitMs - 10;
    };
    const Outcome r = PlayWithStalls(pulse, c.limit, c.stallMs, 20, [&](const std::vector<Stall>& stalls) {
        return std::count_if(stalls.begin(), stalls.end(), fair) >= 3;
    });
    ASSERT_GT(r.taken, 350) << r.log.toStdString();
    ASSERT_FALSE(r.stalls.empty());
    const int64_t mostHeld =
        std::max_element(r.stalls.begin(), r.stalls.end(), [](const Stall& a, const Stall& b) {
            return a.heldMs < b.heldMs;
        })->heldMs;
    EXPECT_GE(mostHeld, c.stallMs + 20) << Describe(r.stalls);
    const auto fairStalls = std::count_if(r.stalls.begin(), r.stalls.end(), fair);
    for (const Stall& s : r.stalls)
        if (fair(s)) {
            EXPECT_EQ(s.dryRuns, 0) << Describe(r.stalls);
            EXPECT_EQ(s.dropped, 0) << Describe(r.stalls);
        }
    // The sink played silence only where the device said it ran dry.
    EXPECT_LE(int64_t(r.holes.size()), r.dry.Count) << Describe(r.holes);
    if (fairStalls < 3 && !HasFailure())
        GTEST_SKIP() << "a busy machine spoilt all but " << fairStalls << " stalls: " << Describe(r.stalls);
}

INSTANTIATE_TEST_SUITE_P(LimitOverrun, PulsePlaybackStall,
                         ::testing::Values(StallCase{0, 100, 150}, StallCase{8, 40, 90}),
                         [](const auto& info) {
                             return "LimitOverrun" + std::to_string(info.param.limit) + "_" +
                                    std::to_string(info.param.stallMs) + "ms";
                         });

// A stall well past what 8 rides out: the device says it ran dry across it,
// once, and every hole the sink played is one the device reported, as long
// as it said (a busy machine may add holes of its own).
TEST(PulsePlaybackDryRun, TheDeviceReportsTheHoleTheSinkPlayed)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const Outcome r = PlayWithStalls(pulse, 8, 250, 1);
    ASSERT_GT(r.taken, 150) << r.log.toStdString();
    ASSERT_EQ(r.stalls.size(), 1u);
    ASSERT_FALSE(r.holes.empty());
    EXPECT_GT(std::max_element(r.holes.begin(), r.holes.end(),
                               [](const Hole& a, const Hole& b) { return a.lengthMs < b.lengthMs; })
                  ->lengthMs,
              100)
        << Describe(r.holes);
    EXPECT_GE(r.stalls[0].dryRuns, 1) << Describe(r.stalls);
    EXPECT_LE(int64_t(r.holes.size()), r.dry.Count) << Describe(r.holes);
    // On a run the machine left alone, that one dry run alone, as long as
    // the sink played silence; a busy machine adds holes of its own, and
    // the device's thread may hear of a dry run and of the start again late.
    if (r.worstGapMs <= 255 && r.frozenMs <= 20) {
        EXPECT_EQ(r.dry.Count, 1);
        ASSERT_EQ(r.holes.size(), 1u) << Describe(r.holes);
        EXPECT_NEAR(double(r.dry.Milliseconds), r.holes[0].lengthMs, 30);
    }
}

} // namespace
