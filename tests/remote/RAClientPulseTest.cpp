// Both ends of remote audio on a private PulseAudio daemon: the station's
// audio server captures one tone, the remote client's microphone another;
// each is looked for where the other end plays it.
#include "tests/remote/PulseTone.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;
using pulsetone::BestToneShare;
using pulsetone::Record;

namespace {

struct Case {
    const char* name;
    TCodec codec;
    int bits;
};

class RemoteAudioOnPulse : public ::testing::TestWithParam<Case> {};

// The daemon is declared first, so it outlives both ends. The tones differ, 440 Hz one way and
// 1000 Hz the other, so neither direction can pass on the sound of the other.
TEST_P(RemoteAudioOnPulse, ToneOneWayMicrophoneTheOtherWithPTT)
{
    PrivatePulse pulse({"out", "clientout"}, {{"tone", 440}, {"mic", 1000}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const Case c = GetParam();
    // The station: audio server with the PTT on a fake port.
    remotetest::StationInMemory station;
    TDMServer control;
    auto p = std::make_unique<testsupport::FakeComPort>();
    // Kept to read RTS later; the server owns the port once it is moved in.
    testsupport::FakeComPort* ptt = p.get();
    ptt->Port = "ptt";
    ptt->ModemLinesWork = true;
    TDMAudioServer server(std::move(p));
    server.PinTypeRTS = TPinType::pinPTT;
    TCallbackForm stationRouter;
    ASSERT_TRUE(pulsetone::SetUpStation(server, control, stationRouter, "tone", "out"));
    server.Open();
    ASSERT_TRUE(server.RAServer().Active());

    // The remote client.
    TDMAudioClient client;
    TCallbackForm clientRouter;
    // Both directions get the codec under test before connecting, while the streams are still
    // closed.
    for (TRACodec* codec : {&client.RAAudioOut().Codec(), &client.RAAudioIn().Codec()}) {
        codec->SetCodec(c.codec);
        codec->SetBitsPerSample(c.bits);
        codec->SetChannels(1);
    }
    ASSERT_TRUE(pulsetone::SetUpClient(client, clientRouter, server, "clientout", "mic"))
        << platform::WaveOutDeviceNames().join(", ").toStdString() << " / "
        << platform::WaveInDeviceNames().join(", ").toStdString();
    client.SetUsePTT(true);
    client.Connect();
    // The long limit leaves time for the login and for a real output to open.
    ASSERT_TRUE(WaitUntil([&] { return client.RAAudioOut().Active(); }, 10000)) << pulse.Log().toStdString();
    EXPECT_EQ(client.RAAudioOut().Codec().Codec(), c.codec);

    // A share above one half leaves room for gaps and codec noise while still ruling out silence
    // or the wrong tone.
    EXPECT_GT(BestToneShare(Record(pulse, "clientout", 3), 8000, 440), 0.5) << "the station's tone at the client";

    client.SetTransmit(true);
    ASSERT_TRUE(client.Transmit());
    // The request has to cross the link, so the server's state is waited for and not read at once.
    ASSERT_TRUE(WaitUntil([&] { return server.PTT(); }));
    EXPECT_EQ(ptt->RTS, 1);
    EXPECT_GT(BestToneShare(Record(pulse, "out", 3), 8000, 1000), 0.5) << "the client's microphone at the station";
    client.SetTransmit(false);
    ASSERT_TRUE(WaitUntil([&] { return !server.PTT(); }));
    EXPECT_EQ(ptt->RTS, 0);
    client.Disconnect();
    server.Close();
}

// Each run is named after its codec, so a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Codecs, RemoteAudioOnPulse,
                         ::testing::Values(Case{"PCM8", TCodec::PCM8, 8}, Case{"GSM610_8", TCodec::GSM610_8, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
