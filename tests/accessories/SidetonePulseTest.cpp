// The sidetone through a real sound server: a private PulseAudio daemon
// with a null sink, its monitor recorded while "CQ" plays at 25 WPM. Real
// time; the recording is judged by pitch, element lengths and pattern.
#include "accessories/CWSidetone.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <cmath>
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

TEST(SidetonePulseTest, CQAt25WPMSoundsRight)
{
    testsupport::PrivatePulse pulse({QStringLiteral("out")}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    QProcess* recorder = pulse.Start(QStringLiteral("parecord"),
                                     {QStringLiteral("--raw"), QStringLiteral("--device=out.monitor"),
                                      QStringLiteral("--format=s16le"), QStringLiteral("--rate=8000"),
                                      QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    ASSERT_TRUE(recorder->waitForStarted());
    QByteArray recorded;
    QObject::connect(recorder, &QProcess::readyReadStandardOutput, [&] { recorded += recorder->readAllStandardOutput(); });
    // Recording runs before the tone starts.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return recorded.size() > 1600; }, 10000));

    TCWSidetone tone;
    tone.SetDeviceID(uint32_t(tone.DeviceNames().size() - 1)); // the sound server's default output
    tone.SetSpeed(25);
    tone.SetPitch(700);
    tone.SetVolume(4);
    tone.Open();
    ASSERT_TRUE(tone.Active()) << tone.DeviceNames().join(", ").toStdString();
    bool keyed = false;
    tone.OnKeyDown = [&](bool down) { keyed = keyed || down; };
    tone.Send(QStringLiteral("CQ"));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return keyed && !tone.KeyDown(); }, 10000));
    // The last element is in the recording once a stretch of silence follows it.
    std::vector<int16_t> samples;
    ASSERT_TRUE(testsupport::WaitUntil(
        [&] {
            samples.assign(reinterpret_cast<const int16_t*>(recorded.constData()),
                           reinterpret_cast<const int16_t*>(recorded.constData()) + recorded.size() / 2);
            const auto e = Elements(samples);
            return e.size() >= 8 && int(samples.size()) - (e.back().start + e.back().length) > 2400;
        },
        10000))
        << Elements(samples).size() << " elements";
    tone.Close();
    recorder->terminate();
    recorder->waitForFinished();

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
