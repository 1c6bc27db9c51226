// A capture source goes away on a private PulseAudio while it is used: the
// sound server must not move the stream to another source. The client's
// microphone lost while it transmits releases the PTT and says why; keying
// is refused with words while it is away and works once it is back. The
// station's own capture lost is said, at the station and to the remote
// operator, and nothing is sent from elsewhere.
#include "tests/remote/PulseTone.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

// The source (by name) each recording stream of the server is on; the
// fixture's own listeners on sink monitors left out.
QStringList SourcesRecordedFrom(PrivatePulse& pulse)
{
    QHash<QString, QString> names;
    for (const QString& line : pulse.Pactl({"list", "short", "sources"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() > 1)
            names[f[0]] = f[1];
    }
    QStringList out;
    for (const QString& line : pulse.Pactl({"list", "short", "source-outputs"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() > 1 && !names.value(f[1]).endsWith(".monitor"))
            out << names.value(f[1], f[1]);
    }
    out.sort();
    return out;
}

// Loads a tone source again as the fixture made it.
void LoadToneSource(PrivatePulse& pulse, const QString& Name, int Frequency)
{
    pulse.Pactl({"load-module", "module-remap-source", "source_name=" + Name, "master=" + Name + "_gen.monitor",
                 QStringLiteral("source_properties=device.description=Sine_source_at_%1_Hz").arg(Frequency)});
}

struct Station {
    remotetest::StationInMemory memory;
    TDMServer control;
    testsupport::FakeComPort* ptt = nullptr;
    std::unique_ptr<TDMAudioServer> server;
    TCallbackForm router;

    bool SetUp(const QString& Source, const QString& Sink)
    {
        auto port = std::make_unique<testsupport::FakeComPort>();
        ptt = port.get();
        ptt->Port = "ptt";
        ptt->ModemLinesWork = true;
        server = std::make_unique<TDMAudioServer>(std::move(port));
        server->PinTypeRTS = TPinType::pinPTT;
        return pulsetone::SetUpStation(*server, control, router, Source, Sink);
    }
};

TEST(CaptureLostPulse, TheMicrophoneGoneWhileTransmittingReleasesThePTTAndKeyingWaitsForItsReturn)
{
    PrivatePulse pulse({"radio", "clientout"}, {{"tone", 440}, {"mic", 1000}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    Station station;
    ASSERT_TRUE(station.SetUp("tone", "radio")) << platform::WaveOutDeviceNames().join(", ").toStdString();
    TDMAudioServer& server = *station.server;
    server.Open();
    ASSERT_TRUE(server.RAServer().Active());

    TDMAudioClient client;
    TCallbackForm clientRouter;
    ASSERT_TRUE(pulsetone::SetUpClient(client, clientRouter, server, "clientout", "mic"))
        << platform::WaveInDeviceNames().join(", ").toStdString();
    client.SetUsePTT(true);
    QStringList notices;
    client.OnSoundNotice = [&](const QString& t) { notices << t; };
    client.Connect();
    ASSERT_TRUE(WaitUntil([&] { return client.RAAudioOut().Active(); }, 10000)) << pulse.Log().toStdString();
    client.RAClient().SetTransmit(true);
    ASSERT_TRUE(WaitUntil([&] { return server.PTT() && SourcesRecordedFrom(pulse).contains("mic"); }, 10000))
        << SourcesRecordedFrom(pulse).join(", ").toStdString();

    const QString module = pulse.ModuleWith("source_name=mic", "module-remap-source");
    ASSERT_FALSE(module.isEmpty()) << pulse.Pactl({"list", "short", "modules"}).toStdString();
    pulse.Pactl({"unload-module", module});

    EXPECT_TRUE(WaitUntil([&] { return !server.PTT(); }, 10000)) << "the PTT stays keyed";
    EXPECT_EQ(station.ptt->RTS, 0);
    EXPECT_FALSE(client.RAClient().Transmit());
    EXPECT_EQ(notices.value(notices.size() - 1),
              "Sound input lost: \"mic\" went away. Transmitting stopped.")
        << notices.join(" | ").toStdString();
    // Only the station's capture records: the client's was not moved elsewhere.
    EXPECT_EQ(SourcesRecordedFrom(pulse), QStringList{"tone"});

    // Keying while the microphone is away is refused with words, and
    // nothing records from the default source instead.
    client.RAClient().SetTransmit(true);
    EXPECT_FALSE(client.RAClient().Transmit());
    EXPECT_EQ(notices.value(notices.size() - 1), "Cannot transmit: the sound input \"mic\" is not there.")
        << notices.join(" | ").toStdString();
    EXPECT_EQ(SourcesRecordedFrom(pulse), QStringList{"tone"});
    EXPECT_FALSE(server.PTT());
    EXPECT_EQ(client.RAClient().ConnectionStatus(), TConnectionStatus::cConnected);

    // Back: keying works again, from that microphone.
    LoadToneSource(pulse, "mic", 1000);
    client.RAClient().SetTransmit(true);
    EXPECT_TRUE(client.RAClient().Transmit());
    EXPECT_TRUE(WaitUntil([&] { return server.PTT(); }, 10000));
    EXPECT_EQ(SourcesRecordedFrom(pulse), (QStringList{"mic", "tone"}));
    EXPECT_EQ(notices.value(notices.size() - 1), "");
    client.Disconnect();
    server.Close();
}

TEST(CaptureLostPulse, TheStationsReceiverSourceGoneIsSaidAndNotReplaced)
{
    PrivatePulse pulse({"radio", "clientout"}, {{"tone", 440}, {"mic", 1000}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    Station station;
    ASSERT_TRUE(station.SetUp("tone", "radio")) << platform::WaveInDeviceNames().join(", ").toStdString();
    TDMAudioServer& server = *station.server;
    server.Open();
    TDMAudioClient client;
    TCallbackForm clientRouter;
    ASSERT_TRUE(pulsetone::SetUpClient(client, clientRouter, server, "clientout", "mic"));
    QStringList notices;
    client.OnSoundNotice = [&](const QString& t) { notices << t; };
    client.Connect();
    ASSERT_TRUE(WaitUntil([&] { return SourcesRecordedFrom(pulse) == QStringList{"tone"}; }, 10000))
        << SourcesRecordedFrom(pulse).join(", ").toStdString();

    const QString module = pulse.ModuleWith("source_name=tone", "module-remap-source");
    ASSERT_FALSE(module.isEmpty());
    pulse.Pactl({"unload-module", module});
    EXPECT_TRUE(WaitUntil([&] { return !server.RAServer().SoundDeviceTrouble().isEmpty(); }, 10000));
    EXPECT_EQ(server.RAServer().SoundDeviceTrouble(),
              "Audio capture lost: \"tone\" went away. Trying again every 3 s.");
    // The remote operator hears silence and is told why.
    EXPECT_TRUE(WaitUntil([&] { return !notices.isEmpty(); }, 10000));
    EXPECT_EQ(notices, QStringList{"Station's receiver audio lost: \"tone\" went away"});
    // Past a reopening try: still nothing records in its place.
    testsupport::WaitUntil([] { return false; }, 3500);
    EXPECT_EQ(SourcesRecordedFrom(pulse), QStringList{});

    // Back: the capture opens there again by itself.
    LoadToneSource(pulse, "tone", 440);
    EXPECT_TRUE(WaitUntil([&] { return server.RAServer().SoundDeviceTrouble().isEmpty(); }, 10000));
    EXPECT_EQ(SourcesRecordedFrom(pulse), QStringList{"tone"});
    EXPECT_TRUE(WaitUntil([&] { return notices.size() == 2; }, 10000));
    EXPECT_EQ(notices.value(1), "") << notices.join(" | ").toStdString();
    client.Disconnect();
    server.Close();
}

// The station's source not there when the first client logs in: said at
// the station and to the client, and used once it is back, with the client
// still logged in as it was.
TEST(CaptureLostPulse, TheStationsSourceAwayAtTheFirstLoginIsUsedWhenBack)
{
    PrivatePulse pulse({"radio", "clientout"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    Station station;
    ASSERT_TRUE(station.SetUp("tone", "radio")) << platform::WaveInDeviceNames().join(", ").toStdString();
    TDMAudioServer& server = *station.server;
    QStringList logged;
    server.RAServer().OnLog = [&](const QString& Event, const QString&, const QString& Message) {
        logged << Event + " " + Message;
    };
    server.Open();
    const QString module = pulse.ModuleWith("source_name=tone", "module-remap-source");
    ASSERT_FALSE(module.isEmpty());
    pulse.Pactl({"unload-module", module});

    TDMAudioClient client;
    TCallbackForm clientRouter;
    ASSERT_TRUE(pulsetone::SetUpClient(client, clientRouter, server, "clientout"));
    QStringList notices;
    client.OnSoundNotice = [&](const QString& t) { notices << t; };
    client.Connect();
    ASSERT_TRUE(WaitUntil([&] { return server.RAServer().ServerSocket().ConnectedUsersCount() == 1; }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return !server.RAServer().SoundDeviceTrouble().isEmpty(); }, 10000));
    EXPECT_EQ(server.RAServer().SoundDeviceTrouble(),
              "Audio capture lost: \"tone\" is not there. Trying again every 3 s.");
    EXPECT_TRUE(logged.contains("Error Audio capture lost: \"tone\" is not there. Trying again every 3 s."))
        << logged.join(" | ").toStdString();
    EXPECT_TRUE(WaitUntil([&] { return !notices.isEmpty(); }, 10000));
    EXPECT_EQ(notices.value(0), "Station's receiver audio lost: \"tone\" is not there");
    EXPECT_EQ(SourcesRecordedFrom(pulse), QStringList{});

    LoadToneSource(pulse, "tone", 440);
    EXPECT_TRUE(WaitUntil([&] { return SourcesRecordedFrom(pulse) == QStringList{"tone"}; }, 10000))
        << SourcesRecordedFrom(pulse).join(", ").toStdString();
    EXPECT_TRUE(WaitUntil([&] { return server.RAServer().SoundDeviceTrouble().isEmpty(); }, 10000));
    EXPECT_TRUE(logged.contains("Audio Audio capture running again.")) << logged.join(" | ").toStdString();
    const TClientInfo& listener = *server.RAServer().ServerSocket().Clients().front();
    const qint64 sent = listener.AudioBytesSent();
    EXPECT_TRUE(WaitUntil([&] { return listener.AudioBytesSent() > sent + 1000; }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return notices.value(notices.size() - 1).isEmpty(); }, 10000))
        << notices.join(" | ").toStdString();
    EXPECT_EQ(server.RAServer().ServerSocket().ConnectedUsersCount(), 1);
    EXPECT_EQ(client.RAClient().ConnectionStatus(), TConnectionStatus::cConnected);
    client.Disconnect();
    server.Close();
}

} // namespace
