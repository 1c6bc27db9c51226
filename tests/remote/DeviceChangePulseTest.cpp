// A device change while audio plays, on a private PulseAudio daemon with
// two null sinks: the sound server itself shows the stream on the new sink.
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/RAAudio.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::PrivatePulse;

namespace {

QString Run(PrivatePulse& Pulse, const QStringList& Arguments)
{
    QProcess* p = Pulse.Start("pactl", Arguments);
    p->waitForFinished(5000);
    return QString::fromUtf8(p->readAllStandardOutput());
}

// The sink (by name) each playing stream of the server is on.
QStringList SinksPlayedOn(PrivatePulse& Pulse)
{
    QMap<QString, QString> names; // sink index → name
    for (const QString& line : Run(Pulse, {"list", "short", "sinks"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() > 1)
            names[f[0]] = f[1];
    }
    QStringList on;
    for (const QString& line : Run(Pulse, {"list", "short", "sink-inputs"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() > 1)
            on << names.value(f[1], f[1]);
    }
    return on;
}

uint32_t OutputNumber(const QString& Sink)
{
    const QStringList names = platform::WaveOutDeviceNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].endsWith("(" + Sink + ")"))
            return uint32_t(i);
    ADD_FAILURE() << "no output " << Sink.toStdString() << " in " << names.join(", ").toStdString();
    return 0;
}

TEST(DeviceChangeOnPulse, APlayingStreamIsOnTheNewSinkWithinASecond)
{
    PrivatePulse pulse({"first", "second"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TRAAudio audio;
    audio.AudioComponent = TAudioComponentType::actWaveOut;
    audio.Prepare();
    audio.Codec().SetDeviceID(OutputNumber("first"));
    audio.Open();
    ASSERT_TRUE(audio.WaveOut()->Active());
    // A live stream: a 10 ms block every 10 ms.
    const QByteArray block(80, '\x80');
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        audio.Play(reinterpret_cast<const uint8_t*>(block.constData()), uint32_t(block.size()));
    });
    sender.start(10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return SinksPlayedOn(pulse) == QStringList{"first"}; }, 5000))
        << SinksPlayedOn(pulse).join(", ").toStdString();

    QElapsedTimer moved;
    moved.start();
    audio.SetDeviceID(OutputNumber("second"));
    EXPECT_TRUE(testsupport::WaitUntil([&] { return SinksPlayedOn(pulse) == QStringList{"second"}; }, 1000))
        << SinksPlayedOn(pulse).join(", ").toStdString();
    EXPECT_LT(moved.elapsed(), 1000);
    // And it keeps playing there.
    const int64_t played = audio.WaveOut()->Tally().Played;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return audio.WaveOut()->Tally().Played > played + 20; }, 2000));
    sender.stop();
    audio.Close();
}

} // namespace
