// The audio server module on real devices of a private PulseAudio daemon,
// with mavrotel-audioprobe as the client.
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QFile>
#include <QRegularExpression>
#include <QProcess>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

// Goertzel filter: the share of the signal's energy that lies at one frequency, near 1 for a pure
// tone and near 0 when the tone is absent. Fewer than 64 samples give 0.
double ToneShare(const std::vector<double>& x, double rate, double frequency)
{
    if (x.size() < 64)
        return 0;
    // The mean is taken out first, so a constant offset does not count as energy and lower the
    // share.
    double mean = 0;
    for (double v : x)
        mean += v;
    mean /= double(x.size());
    double w = 2 * M_PI * frequency / rate, c = 2 * std::cos(w), s1 = 0, s2 = 0, energy = 0;
    for (double v : x) {
        double s = (v - mean) + c * s1 - s2;
        s2 = s1;
        s1 = s;
        energy += (v - mean) * (v - mean);
    }
    // A sine of amplitude A over N samples has energy N * A * A / 2 and filter power (A * N / 2)
    // squared, so twice the power over N times the energy comes to 1. Pure silence has no energy
    // and returns 0 instead of dividing by it.
    return energy > 0 ? 2 * (s1 * s1 + s2 * s2 - c * s1 * s2) / (double(x.size()) * energy) : 0;
}

// Looks at overlapping windows of 2000 samples and keeps the best, so silence before or after a
// tone does not dilute it. Input shorter than one window gives 0.
double BestToneShare(const std::vector<double>& x, double rate, double frequency)
{
    double best = 0;
    for (size_t at = 0; at + 2000 <= x.size(); at += 1000)
        best = std::max(best, ToneShare(std::vector<double>(x.begin() + long(at), x.begin() + long(at) + 2000), rate,
                                        frequency));
    return best;
}

// Channel 1 of a 16-bit or 8-bit PCM WAV as numbers, and its rate.
std::vector<double> WaveSamples(const QString& path, int& rate)
{
    QFile f(path);
    std::vector<double> out;
    // A file that cannot be opened or is shorter than its header yields no samples and leaves rate
    // as the caller set it.
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QByteArray b = f.readAll();
    if (b.size() < 44)
        return out;
    // The fields are read at fixed offsets, which holds for a plain 44-byte header with the
    // samples right behind it.
    int channels = qFromLittleEndian<quint16>(b.constData() + 22);
    rate = int(qFromLittleEndian<quint32>(b.constData() + 24));
    int bits = qFromLittleEndian<quint16>(b.constData() + 34);
    int frame = channels * bits / 8;
    // Stepping by whole frames picks the first channel and drops a cut-off last frame. 8-bit
    // samples are unsigned around 128, so 128 is subtracted to centre them like the 16-bit ones.
    for (qsizetype at = 44; at + frame <= b.size(); at += frame)
        out.push_back(bits == 16 ? qFromLittleEndian<qint16>(b.constData() + at) : double(uint8_t(b[at])) - 128);
    return out;
}

void WriteToneWave(const QString& path, int rate, double frequency, double seconds)
{
    QByteArray data;
    for (int i = 0; i < int(rate * seconds); ++i) {
        char c[2];
        qToLittleEndian(qint16(std::lround(std::sin(2 * M_PI * frequency * i / rate) * 20000)), c);
        data.append(c, 2);
    }
    QByteArray h = "RIFF";
    auto u32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); h.append(c, 4); };
    auto u16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); h.append(c, 2); };
    // The RIFF size counts what follows its own field: 36 header bytes plus the data. The tone
    // written below has 16000 * 1.5 = 24000 samples, so 48000 data bytes and a size of 48036.
    u32(quint32(36 + data.size()));
    h += "WAVEfmt ";
    u32(16); u16(1); u16(1); u32(quint32(rate)); u32(quint32(rate * 2)); u16(2); u16(16);
    h += "data";
    u32(quint32(data.size()));
    QFile f(path);
    // A failed ASSERT returns from this helper alone, and the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(h + data);
}

struct Case {
    const char* codec;
    int channels, bits;
    // Size of one 10 ms block as sent. The GSM row is checked against decoded bytes instead.
    int blockBytes;
};

class AudioServerOnPulse : public ::testing::TestWithParam<Case> {};

TEST_P(AudioServerOnPulse, ProbeHearsTheToneAndIsHeardOnTheOutput)
{
    // Declared first so that the private daemon is up before devices are listed and goes away
    // after the module that uses them.
    PrivatePulse pulse({"out"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const Case c = GetParam();
    remotetest::StationInMemory station;
    TDMServer control;
    control.Users() = QStringList{"DL1ABC"};
    control.SetPassword("secret");
    auto ptt = std::make_unique<testsupport::FakeComPort>();
    TDMAudioServer module(std::move(ptt));
    module.SetControlServer(&control);
    module.ActivateServer = true;
    module.RAServer().ServerSocket().ListenAddress = QHostAddress::LocalHost;
    // A free port keeps parallel runs from colliding; the probe is given the port through
    // ListeningPort() once the server is open.
    module.RAServer().ServerSocket().ListenOnFreePort = true;
    const QStringList inputs = platform::WaveInDeviceNames();
    const QStringList outputs = platform::WaveOutDeviceNames();
    module.RAAudioIn().Codec().SetDevice("tone");
    module.RAAudioOut().Codec().SetDevice("out");
    ASSERT_TRUE(inputs.contains("Sine_source_at_440_Hz (tone)")) << inputs.join(", ").toStdString();
    ASSERT_TRUE(outputs.contains("Null Output (out)")) << outputs.join(", ").toStdString();
    module.Open();
    ASSERT_TRUE(module.RAServer().Active());

    const QString folder = pulse.Folder();
    // 1000 Hz differs from the 440 Hz source, so each direction is recognised by its own tone.
    WriteToneWave(folder + "/tx.wav", 16000, 1000, 1.5);
    // Recording of the output starts before the probe does, so its transmission cannot be missed.
    QProcess* monitor = pulse.Start("parecord", {"--raw", "--format=s16le", "--rate=8000", "--channels=1",
                                                 "--device=out.monitor", "--latency-msec=20"});
    QProcess probe;
    probe.start(testsupport::BuiltProgram("mavrotel-audioprobe"),
                {"connect", "127.0.0.1", QString::number(module.RAServer().ServerSocket().ListeningPort()), "DL1ABC",
                 "secret", c.codec, QString::number(c.channels), QString::number(c.bits), "--record",
                 folder + "/rx.wav", "--transmit", folder + "/tx.wav"});
    ASSERT_TRUE(probe.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return probe.state() == QProcess::NotRunning; }, 20000));
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    ASSERT_EQ(probe.exitCode(), 0) << out.toStdString() << probe.readAllStandardError().toStdString();
    ::kill(pid_t(monitor->processId()), SIGINT);
    // The recorder has to end before its output is read, or the tail of the recording could be
    // lost.
    monitor->waitForFinished(5000);
    QByteArray heardRaw = monitor->readAllStandardOutput();
    module.Close();

    // The probe was answered in its own codec and heard whole blocks of it.
    EXPECT_TRUE(out.contains(QStringLiteral("server: REMAUD||C:%1||M:%2||B:%3||").arg(c.codec).arg(c.channels).arg(c.bits)) ||
                out.contains(QStringLiteral("server: C:%1||M:%2||B:%3||").arg(c.codec).arg(c.channels).arg(c.bits)))
        << out.toStdString();
    QRegularExpressionMatch m = QRegularExpression(R"((\d+) audio blocks, (\d+) bytes)").match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    const qint64 blocks = m.captured(1).toLongLong(), bytes = m.captured(2).toLongLong();
    // Only after the transmission: nothing is sent while keyed.
    ASSERT_GT(blocks, 5);
    // The probe counts GSM after decoding: 320 samples of 2 bytes make 640 per block.
    if (QString(c.codec).startsWith("GSM"))
        EXPECT_EQ(bytes, blocks * 640) << "65-byte blocks decoded to 320 samples";
    else
        EXPECT_EQ(bytes, blocks * c.blockBytes);
    int rate = 0;
    std::vector<double> rx = WaveSamples(folder + "/rx.wav", rate);
    EXPECT_GT(BestToneShare(rx, rate, 440), 0.5) << "the tone reached the probe";

    std::vector<double> heard;
    // The bound skips an odd last byte, which the interrupted recorder may leave behind.
    for (qsizetype i = 0; i + 1 < heardRaw.size(); i += 2)
        heard.push_back(qFromLittleEndian<qint16>(heardRaw.constData() + i));
    EXPECT_GT(BestToneShare(heard, 8000, 1000), 0.5) << "the probe's transmission reached the output";
}

// The codec name becomes the test's suffix, so a second case with the same codec would need
// another naming scheme.
INSTANTIATE_TEST_SUITE_P(Codecs, AudioServerOnPulse,
                         ::testing::Values(Case{"PCM8", 1, 8, 80}, Case{"PCM22", 2, 16, 884}, Case{"GSM610_8", 1, 16, 65}),
                         [](const auto& info) { return std::string(info.param.codec); });

} // namespace
