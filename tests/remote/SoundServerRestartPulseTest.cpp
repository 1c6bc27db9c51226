// A sound server killed and started again on the same socket while a
// station's audio server and a remote client stream through it: both ends
// say what happened and reopen by themselves, so the station's tone plays
// at the client again without anyone touching the link.
#include "tests/remote/PulseTone.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/PrivatePulse.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

struct LogLine {
    QString event, user, message;
};

bool Logged(const std::vector<LogLine>& log, const QString& event, const QString& message)
{
    for (const LogLine& l : log)
        if (l.event == event && l.message == message)
            return true;
    return false;
}

QString Lines(const std::vector<LogLine>& log)
{
    QString out;
    for (const LogLine& l : log)
        out += l.event + " | " + l.user + " | " + l.message + "\n";
    return out;
}

TEST(SoundServerRestartPulse, BothEndsSayItAndTheToneComesBackUntouched)
{
    PrivatePulse pulse({"out", "clientout"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    remotetest::StationInMemory station;
    TDMServer control;
    TDMAudioServer server;
    TCallbackForm stationRouter;
    ASSERT_TRUE(pulsetone::SetUpStation(server, control, stationRouter, "tone", "out"))
        << platform::WaveInDeviceNames().join(", ").toStdString();
    std::vector<LogLine> log;
    server.RAServer().OnLog = [&](const QString& e, const QString& u, const QString& m) { log.push_back({e, u, m}); };
    server.Open();
    ASSERT_TRUE(server.RAServer().Active());

    TDMAudioClient client;
    TCallbackForm clientRouter;
    ASSERT_TRUE(pulsetone::SetUpClient(client, clientRouter, server, "clientout"))
        << platform::WaveOutDeviceNames().join(", ").toStdString();
    QStringList notices;
    client.OnSoundNotice = [&](const QString& t) { notices << t; };
    QStringList received;
    client.OnNetworkTraffic = [&](const QString& rx, const QString&) { received << rx; };
    client.Connect();
    ASSERT_TRUE(WaitUntil([&] { return client.RAAudioOut().Active(); }, 10000)) << pulse.Log().toStdString();
    ASSERT_GT(pulsetone::BestToneShare(pulsetone::Record(pulse, "clientout", 2), 8000, 440), 0.5)
        << "the station's tone at the client before the restart";

    pulse.Kill();
    EXPECT_TRUE(WaitUntil([&] { return !log.empty() && !notices.isEmpty(); }, 5000))
        << "the station's event log and the client's status say nothing";
    EXPECT_TRUE(Logged(log, "Error", "Audio capture lost: the sound server went away. Trying again every 3 s."))
        << Lines(log).toStdString();
    EXPECT_EQ(server.RAServer().SoundDeviceTrouble(),
              "Audio capture lost: the sound server went away. Trying again every 3 s.");
    // Its own speaker and the station's receiver, whichever is heard first.
    EXPECT_TRUE(WaitUntil([&] { return notices.size() == 2; }, 5000)) << notices.join(" | ").toStdString();
    EXPECT_EQ(notices.value(1), "Sound output lost: the sound server went away. Trying again every 3 s.\n"
                                "Station's receiver audio lost: the sound server went away");

    // Down long enough for a try or two to fail, as a user's restart is.
    {
        QEventLoop down;
        QTimer::singleShot(4000, &down, &QEventLoop::quit);
        down.exec();
    }
    ASSERT_TRUE(pulse.Restart()) << pulse.Error().toStdString();
    // Nobody touches the link: the capture and the playback come back by themselves.
    EXPECT_TRUE(WaitUntil([&] { return Logged(log, "Audio", "Audio capture running again."); }, 10000))
        << Lines(log).toStdString();
    EXPECT_EQ(server.RAServer().SoundDeviceTrouble(), "");
    // Each line goes once: its playback runs again, the station says its capture does.
    EXPECT_TRUE(WaitUntil([&] { return notices.size() == 4; }, 10000)) << notices.join(" | ").toStdString();
    EXPECT_EQ(notices.value(3), "") << notices.join(" | ").toStdString();
    // PCM 8 kHz 8 bit is 8000 bytes a second, 7.8 kB/s; a second that
    // straddles a block boundary reads a little less.
    received.clear();
    EXPECT_TRUE(WaitUntil([&] { return received.size() >= 2 && received.last().section(' ', 0, 0).toDouble() >= 7.0; }, 5000))
        << "RX at the client: " << received.join(", ").toStdString();
    EXPECT_GT(pulsetone::BestToneShare(pulsetone::Record(pulse, "clientout", 2), 8000, 440), 0.5)
        << "the station's tone at the client after the restart\n"
        << pulse.Log().right(3000).toStdString();
    EXPECT_EQ(client.RAClient().ConnectionStatus(), TConnectionStatus::cConnected);
    client.Disconnect();
    server.Close();
}

} // namespace
