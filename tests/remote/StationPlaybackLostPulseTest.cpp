// The station's sound output (the radio's microphone input) goes away on a
// private PulseAudio while a client transmits with PTT: the sound server
// must not play the transmit audio on another device, the PTT is released
// and the client says why; once the device is back the client may key again.
// The client's own sink not there when the station's codec message comes is
// said and played into once it is back.
#include "platform/MessageBox.h"
#include "tests/remote/PulseTone.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/PrivatePulse.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

TEST(StationPlaybackLostPulse, ASinkGoneWhileAClientTransmitsReleasesThePTTAndTheClientSaysWhy)
{
    PrivatePulse pulse({"radio", "clientout"}, {{"tone", 440}, {"mic", 1000}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    remotetest::StationInMemory station;
    TDMServer control;
    auto pttPort = std::make_unique<testsupport::FakeComPort>();
    testsupport::FakeComPort& ptt = *pttPort;
    ptt.Port = "ptt";
    ptt.ModemLinesWork = true;
    TDMAudioServer server(std::move(pttPort));
    server.PinTypeRTS = TPinType::pinPTT;
    TCallbackForm stationRouter;
    ASSERT_TRUE(pulsetone::SetUpStation(server, control, stationRouter, "tone", "radio"))
        << platform::WaveOutDeviceNames().join(", ").toStdString();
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
    ASSERT_TRUE(WaitUntil([&] { return server.PTT() && pulse.SinksPlayedOn().contains("radio"); }, 10000))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    const int streams = int(pulse.SinksPlayedOn().size());

    const QString module = pulse.ModuleWith("sink_name=radio", "module-null-sink");
    ASSERT_FALSE(module.isEmpty()) << pulse.Pactl({"list", "short", "modules"}).toStdString();
    pulse.Pactl({"unload-module", module});

    EXPECT_TRUE(WaitUntil([&] { return !server.PTT(); }, 10000)) << "the PTT stays keyed";
    EXPECT_EQ(ptt.RTS, 0);
    EXPECT_TRUE(WaitUntil([&] { return !client.RAClient().Transmit(); }, 10000));
    EXPECT_EQ(notices.value(notices.size() - 1),
              "PTT released: the station's sound output was lost. Transmitting stopped.")
        << notices.join(" | ").toStdString();
    // The transmit audio was not moved to another device: its stream is gone.
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn().size() == streams - 1; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    EXPECT_EQ(client.RAClient().ConnectionStatus(), TConnectionStatus::cConnected);

    // The device back: the station's playback opens on it again, and the
    // client may key.
    pulse.Pactl({"load-module", "module-null-sink", "sink_name=radio"});
    EXPECT_TRUE(WaitUntil([&] { return !server.RAAudioOut().Lost(); }, 15000))
        << platform::WaveOutDeviceNames().join(", ").toStdString();
    client.RAClient().SetTransmit(true);
    EXPECT_TRUE(WaitUntil([&] { return server.PTT(); }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn().contains("radio"); }, 10000))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    client.Disconnect();
    server.Close();
}

// Without another codec message: the station sends one only at login.
TEST(StationPlaybackLostPulse, TheClientsSinkAwayAtTheCodecMessageIsPlayedIntoWhenBack)
{
    QStringList boxes;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        boxes << r.text;
        return platform::mbOK;
    });
    PrivatePulse pulse({"radio", "clientout"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    remotetest::StationInMemory station;
    TDMServer control;
    TDMAudioServer server(std::make_unique<testsupport::FakeComPort>());
    TCallbackForm stationRouter;
    ASSERT_TRUE(pulsetone::SetUpStation(server, control, stationRouter, "tone", "radio"));
    server.Open();
    TDMAudioClient client;
    TCallbackForm clientRouter;
    ASSERT_TRUE(pulsetone::SetUpClient(client, clientRouter, server, "clientout"));
    const QString module = pulse.ModuleWith("sink_name=clientout", "module-null-sink");
    ASSERT_FALSE(module.isEmpty()) << pulse.Pactl({"list", "short", "modules"}).toStdString();
    pulse.Pactl({"unload-module", module});

    QStringList notices;
    client.OnSoundNotice = [&](const QString& t) { notices << t; };
    client.Connect();
    const QString away = "Sound output lost: \"clientout\" is not there. Trying again every 3 s.";
    EXPECT_TRUE(WaitUntil([&] { return notices.contains(away); }, 10000)) << notices.join(" | ").toStdString();
    // The notice alone says it: a box would stay after the sink is back.
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    // Not moved elsewhere meanwhile (the fixture's tone plays on a sink of its own).
    EXPECT_EQ(pulse.SinksPlayedOn(), QStringList{"tone_gen"});

    pulse.Pactl({"load-module", "module-null-sink", "sink_name=clientout"});
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn().contains("clientout"); }, 10000))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    EXPECT_TRUE(WaitUntil([&] { return client.RAAudioOut().WaveOut()->Tally().Played > 10; }, 10000));
    EXPECT_EQ(notices.value(notices.size() - 1), "") << notices.join(" | ").toStdString();
    EXPECT_EQ(client.RAClient().ConnectionStatus(), TConnectionStatus::cConnected);
    client.Disconnect();
    server.Close();
    platform::SetMessageAnswerer({});
}

} // namespace
