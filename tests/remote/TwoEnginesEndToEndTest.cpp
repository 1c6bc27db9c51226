// Two engines end to end: the station's radio module and engine on a
// pseudo-terminal with the simulated radio and the control server, and a
// remote client's engine behind our client, as a remote-client program
// wires it (its commands go out as "A0:" lines, its meter switch as "SM:").
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "tests/remote/ServingStationFixture.h"

#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

class TwoEnginesTest : public remotetest::ServingStationTest {
protected:
    void SetUp() override
    {
        remotetest::ServingStationTest::SetUp();
        if (HasFatalFailure())
            return;

        // The remote client's side.
        client.Role = [] { return TApplicationType::isRemoteClient; };
        client.SetFTCATInterface(&remote);
        remote.SetUsingCOMPort(false);
        remote.OnCATCommandTX = [this](const QString& c) { client.Send("A0:" + c); };
        remote.OnShowMeter = [this](bool on) {
            ++meterLinesSent;
            client.RemoteClientSend(remote::MeterSwitchLine(on));
        };
        rx = client.RemoteClient.OnRXCommand;
        client.RemoteClient.OnRXCommand = [this](const QString& line) {
            if (line.startsWith("SM:"))
                ++meterLinesReceived;
            rx(line);
        };
        TRemoteBaseParameter base;
        base.Hostname = "Station1";
        base.Host = "127.0.0.1";
        base.Port = server.ListeningPort();
        base.Username = "DL1ABC";
        base.Password = "secret";
        base.Active = true;
        client.SetRemoteBase(0, base);
        client.Update();
        client.Open();
        ASSERT_TRUE(WaitUntil([&] { return client.RemoteClient.LoggedIn(); }));
        // The client's full poll went through the station to the radio.
        ASSERT_TRUE(WaitUntil([&] { return remote.ComState() == TComState::csConnected; }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return !remote.RequestTimer().Enabled(); }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return !engine().RequestTimer().Enabled(); }, 10000));
    }
    void TearDown() override
    {
        client.Close();
        remotetest::ServingStationTest::TearDown();
    }

    TFTCATInterface remote;
    TDMClient client;
    TStringEvent rx;
    int meterLinesSent = 0;
    int meterLinesReceived = 0;
};

TEST_F(TwoEnginesTest, AUserOnTheClientSetsVFOAAndBothEnginesFollow)
{
    EXPECT_EQ(remote.Identification(), "0251");
    QList<int32_t> reported;
    remote.OnFrequency = [&](uint8_t vfo, int32_t hz) {
        if (vfo == 0)
            reported << hz;
    };
    remote.PrepareTX();
    remote.SetFrequencyA(14195000);
    ASSERT_TRUE(WaitUntil([&] { return reported.contains(14195000); }));
    EXPECT_EQ(remote.FrequencyA(), 14195000);
    EXPECT_EQ(radio.Value("FA"), "14195000");
    EXPECT_TRUE(WaitUntil([&] { return engine().FrequencyA() == 14195000; }));
    remote.OnFrequency = nullptr;
}

TEST_F(TwoEnginesTest, MeterSwitchCrossesBothWaysAndSettles)
{
    ASSERT_TRUE(remote.ShowMeter());
    meterLinesSent = meterLinesReceived = 0;
    remote.PrepareTX();
    remote.SetShowMeter(false);
    ASSERT_TRUE(WaitUntil([&] { return !engine().ShowMeter() && meterLinesReceived == 1; }));

    // The station switches it back on; the client follows and answers once.
    TFTCATInterface& s = engine();
    s.PrepareTX();
    s.SetShowMeter(true);
    ASSERT_TRUE(WaitUntil([&] { return remote.ShowMeter() && meterLinesSent == 2; }));

    // Settled: a heartbeat's round trip later nothing more has crossed.
    const int received = meterLinesReceived;
    int measured = 0;
    client.RemoteClient.OnRCM = [&] { ++measured; };
    client.RemoteClient.HeartBeatTimerTimer();
    ASSERT_TRUE(WaitUntil([&] { return measured >= 1; }));
    client.RemoteClient.HeartBeatTimerTimer();
    ASSERT_TRUE(WaitUntil([&] { return measured >= 2; }));
    EXPECT_EQ(meterLinesSent, 2);
    EXPECT_EQ(meterLinesReceived, received);
    EXPECT_LE(received, 2);
    EXPECT_TRUE(s.ShowMeter());
    EXPECT_TRUE(remote.ShowMeter());
}

} // namespace
