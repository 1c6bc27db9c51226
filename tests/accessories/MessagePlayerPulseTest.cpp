// A remote client plays its own voice-message files on the sound server of
// a test of its own (private PulseAudio). A stopped sound server (SIGSTOP,
// as a hung one) never holds the window's event loop, and is said.
#include "accessories/DataModuleDVK.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using testsupport::PrivatePulse;

// Seconds of a 440 Hz tone, PCM 8 kHz 8 bit mono.
QByteArray ToneWav(int Seconds)
{
    QByteArray data;
    for (int i = 0; i < 8000 * Seconds; ++i)
        data += char(uint8_t(128 + 100 * std::sin(2 * M_PI * 440 * i / 8000.0)));
    QByteArray h = "RIFF";
    const auto u32 = [&](quint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        h.append(c, 4);
    };
    const auto u16 = [&](quint16 v) {
        char c[2];
        qToLittleEndian(v, c);
        h.append(c, 2);
    };
    u32(quint32(36 + data.size()));
    h += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    h += "data";
    u32(quint32(data.size()));
    return h + data;
}

void RunFor(int Milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(MessagePlayerPulse, AStoppedSoundServerNeverHoldsTheWindowAndIsSaid)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    QTemporaryDir dir;
    QFile wav(QDir(dir.path()).filePath(QStringLiteral("msg1.wav")));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(ToneWav(2));
    wav.close();
    // The real player.
    TDMDVK dvk(std::make_unique<testsupport::FakeComPort>(), nullptr, nullptr);
    dvk.SetPlayMessages(true);
    dvk.SetPlayMessagesFolder(dir.path());
    dvk.Open(TApplicationType::isRemoteClient, true);
    QStringList said;
    dvk.OnPlayerTrouble = [&](const QString& Trouble) { said << Trouble; };

    // The window's thread: a probe every 100 ms.
    int ticks = 0;
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] { ++ticks; });
    probe.start();
    int ticksWhileStopped = 0;
    QStringList saidWhileStopped;
    {
        // Let run on after 8 s whatever happens, so a window held until
        // then fails here rather than hangs.
        PrivatePulse::Paused paused(pulse, 8000);
        QTimer::singleShot(0, [&] { EXPECT_TRUE(dvk.PlayLocalMessage(1)); });
        RunFor(4000);
        ticksWhileStopped = ticks;
        saidWhileStopped = said;
    }
    // 40 ticks in 4 s; a busy machine may take some of them, not most.
    EXPECT_GE(ticksWhileStopped, 10);
    EXPECT_EQ(saidWhileStopped, QStringList{"Cannot play \"msg1.wav\". The sound server does not answer."});

    // Back: the message plays again, and the notice goes.
    for (int i = 0; i < 20 && (said.isEmpty() || !said.last().isEmpty()); ++i) {
        dvk.PlayLocalMessage(1);
        RunFor(500);
    }
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last(), QString()) << said.join(" | ").toStdString();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return pulse.SinksPlayedOn().contains("out"); }, 5000));
    dvk.StopLocalMessage();
    EXPECT_TRUE(testsupport::WaitUntil([&] { return pulse.SinksPlayedOn().isEmpty(); }, 5000));
}

} // namespace
