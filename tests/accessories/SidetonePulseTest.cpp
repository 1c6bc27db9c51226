// The sidetone through a real sound server: a private PulseAudio daemon
// with a null sink, its monitor recorded while "CQ" plays at 25 WPM. Real
// time; the recording is judged by pitch, element lengths and pattern.
#include "accessories/CWSidetone.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Element {
    int start; // samples
    int length;
};

// Runs of sound in 8000 Hz samples: a run ends after 5 ms below 2% of the
// loudest sample (the shaped edges rise from near nothing; the null sink's
// silence is digital).
std::vector<Element> Elements(const std::vector<int16_t>& s)
{
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(int(v)));
    const int threshold = peak / 50;
    std::vector<Element> out;
    int start = -1, lastLoud = -1;
    for (int i = 0; i < int(s.size()); ++i) {
        if (std::abs(int(s[i])) >= threshold) {
            if (start < 0)
                start = i;
            lastLoud = i;
        } else if (start >= 0 && i - lastLoud > 40) {
            out.push_back({start, lastLoud - start + 1});
            start = -1;
        }
    }
    return out;
}

// Frequency from the upward zero crossings inside one element, interpolated.
double Frequency(const std::vector<int16_t>& s, const Element& e)
{
    double first = -1, last = -1;
    int cycles = -1;
    for (int i = e.start + 40; i < e.start + e.length - 40; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double t = (i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0)
                first = t;
            last = t;
            ++cycles;
        }
    return cycles > 0 ? cycles * 8000.0 / (last - first) : 0;
}

// The longest the main thread's event loop kept a 1 ms timer waiting while
// it ran: the sidetone is fed from that loop, so a longer wait than the
// player's lead lets the output run dry, which a busy machine can cause.
class LoopWatch {
public:
    LoopWatch()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            worst_ = std::max(worst_, now - last_);
            last_ = now;
        });
        clock_.start();
        timer_.start();
    }
    qint64 WorstMs() const { return std::max(worst_, clock_.elapsed() - last_); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
};

// The real output with a window on it: the test reads what the device
// reported while the sidetone plays through it.
class WatchedOut final : public platform::IWaveOut {
public:
    explicit WatchedOut(std::unique_ptr<platform::IWaveOut> Real) : real_(std::move(Real))
    {
        real_->OnBytesFree = [this] {
            if (OnBytesFree)
                OnBytesFree();
        };
        real_->OnError = [this](int Code) {
            if (OnError)
                OnError(Code);
        };
    }
    int Open(const QString& Device, const platform::TWaveFormat& Format, int BufferBytes, int StartBytes) override
    {
        return real_->Open(Device, Format, BufferBytes, StartBytes);
    }
    void Close() override { real_->Close(); }
    bool Active() const override { return real_->Active(); }
    int BytesFree() const override { return real_->BytesFree(); }
    int BytesQueued() const override { return real_->BytesQueued(); }
    int Write(const char* Data, int Size) override { return real_->Write(Data, Size); }
    platform::TDryRuns DryRuns() const override { return real_->DryRuns(); }

private:
    std::unique_ptr<platform::IWaveOut> real_;
};

struct Played {
    std::vector<int16_t> samples; // empty when the run did not finish
    qint64 worstLoopWaitMs = 0;
    int64_t dryRuns = 0; // while the key was down
    std::string trouble;
};

// "CQ" at 25 WPM and 700 Hz into the server's default output, recorded from
// the sink's monitor until a stretch of silence follows the eighth element.
Played PlayCQ(testsupport::PrivatePulse& Pulse)
{
    Played r;
    QObject scope; // ends the recording's connection on every way out
    QProcess* recorder = Pulse.Start(QStringLiteral("parecord"),
                                     {QStringLiteral("--raw"), QStringLiteral("--device=out.monitor"),
                                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!recorder->waitForStarted()) {
        r.trouble = "parecord did not start";
        return r;
    }
    QByteArray recorded;
    QObject::connect(recorder, &QProcess::readyReadStandardOutput, &scope,
                     [&] { recorded += recorder->readAllStandardOutput(); });
    // Recording runs before the tone starts.
    if (!testsupport::WaitUntil([&] { return recorded.size() > 1600; }, 10000)) {
        r.trouble = "nothing recorded";
        return r;
    }
    TCWSidetone tone;
    tone.SetSpeed(25);
    tone.SetPitch(700);
    tone.SetVolume(4);
    auto real = std::make_shared<std::unique_ptr<platform::IWaveOut>>(platform::CreateStreamOut());
    WatchedOut* out = nullptr;
    platform::SetWaveDeviceFactories({}, [real, &out]() -> std::unique_ptr<platform::IWaveOut> {
        auto watched = std::make_unique<WatchedOut>(std::move(*real));
        out = watched.get();
        return watched;
    });
    const LoopWatch watch;
    tone.Open();
    platform::SetWaveDeviceFactories({}, {});
    if (!tone.Active() || !out) {
        r.trouble = "no output among " + platform::WaveOutDeviceNames().join(", ").toStdString();
        return r;
    }
    bool keyed = false;
    tone.OnKeyDown = [&](bool down) {
        keyed = keyed || down;
        if (!down)
            r.dryRuns = out->DryRuns().Count;
    };
    tone.Send(QStringLiteral("CQ"));
    if (!testsupport::WaitUntil([&] { return keyed && !tone.KeyDown(); }, 10000)) {
        r.trouble = "the key never went up";
        return r;
    }
    r.worstLoopWaitMs = watch.WorstMs();
    // The last element is in the recording once a stretch of silence follows it.
    std::vector<int16_t> samples;
    const bool whole = testsupport::WaitUntil(
        [&] {
            samples.assign(reinterpret_cast<const int16_t*>(recorded.constData()),
                           reinterpret_cast<const int16_t*>(recorded.constData()) + recorded.size() / 2);
            const auto e = Elements(samples);
            return e.size() >= 8 && int(samples.size()) - (e.back().start + e.back().length) > 2400;
        },
        10000);
    tone.Close();
    recorder->terminate();
    recorder->waitForFinished();
    if (!whole)
        r.trouble = std::to_string(Elements(samples).size()) + " elements recorded";
    else
        r.samples = std::move(samples);
    return r;
}

// Judged by what was heard: pitch, element lengths, pattern. The player
// keeps TSidetoneThread::kLeadBytes (40 ms) ahead, so its output may run
// dry when the program waits longer than about that for its turn, as on a
// busy machine: a run whose output ran dry while the event loop had waited
// over half of it is played again (up to five runs). A dry output on a
// loop that kept its turns is the player's fault and is judged.
TEST(SidetonePulseTest, CQAt25WPMSoundsRight)
{
    testsupport::PrivatePulse pulse({QStringLiteral("out")}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    constexpr qint64 leadMs = TSidetoneThread::kLeadBytes * 1000 / (2 * 8000);
    const auto spoilt = [&](const Played& p) { return p.dryRuns > 0 && p.worstLoopWaitMs > leadMs / 2; };
    Played run;
    std::string runs;
    for (int i = 0; i < 5; ++i) {
        run = PlayCQ(pulse);
        ASSERT_FALSE(run.samples.empty()) << run.trouble;
        runs += std::to_string(run.dryRuns) + " dry, loop waited " + std::to_string(run.worstLoopWaitMs) + " ms; ";
        if (!spoilt(run))
            break;
    }
    RecordProperty("runs", runs);
    if (spoilt(run))
        GTEST_SKIP() << "the output ran dry on a late event loop in every run: " << runs;

    const std::vector<int16_t>& samples = run.samples;
    const std::vector<Element> elements = Elements(samples);
    ASSERT_EQ(elements.size(), 8u);
    QString pattern;
    for (size_t i = 0; i < elements.size(); ++i) {
        const double ms = elements[i].length / 8.0;
        if (i > 0) {
            const double gapMs = (elements[i].start - elements[i - 1].start - elements[i - 1].length) / 8.0;
            if (gapMs > 2 * 48)
                pattern += u' ';
        }
        pattern += ms > 2 * 48 ? u'-' : u'.';
        if (ms < 2 * 48)
            EXPECT_NEAR(ms, 48, 3) << "element " << i;
        else
            EXPECT_NEAR(ms, 144, 3) << "element " << i;
        EXPECT_NEAR(Frequency(samples, elements[i]), 700, 5) << "element " << i;
    }
    EXPECT_EQ(pattern, QStringLiteral("-.-. --.-"));
}

} // namespace
