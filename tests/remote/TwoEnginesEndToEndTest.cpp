// Two engines end to end: the station's radio module and engine on a
// pseudo-terminal with the simulated radio and the control server, and a
// remote client's engine behind our client, as a remote-client program
// wires it (its commands go out as "A0:" lines, its meter switch as "SM:").
#include "remote/DMClient.h"
#include "remote/DMServer.h"

#include "core/DataModuleCommandSink.h"
#include "core/DataModuleFT2K.h"
#include "core/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

class TwoEnginesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ini.Open(folders.ConfigHome() + "/Mavrotel/Mavrotel.ini"));
        ini.Application.ApplicationType = TApplicationType::isLocalAndRemoteServer;
        QString error;
        ASSERT_TRUE(radio.OpenPty(&error)) << error.toStdString();
        station.RadioComPort().Port = radio.PortName();
        station.FT2KCATCommandTXEvent = [this](const QString& c) { sink.Write(c); };
        station.SetRemoteModules(&server, nullptr);
        server.SetCommandSink(&sink);
        server.ListenAddress = QHostAddress::LocalHost;
        server.ListenOnFreePort = true;
        server.SetHostname("Station1");
        server.SetPort(7300);
        server.Users() = QStringList{"DL1ABC"};
        server.SetPassword("secret");
        server.Open();
        ASSERT_TRUE(server.Active());
        TFTCATInterface& s = station.FTCATInterface();
        s.SetUsingCOMPort(true);
        ASSERT_TRUE(s.Open());
        s.PowerSwitchRequest();
        ASSERT_TRUE(WaitUntil([&] { return s.ComState() == TComState::csConnected && radio.AutoInformation(); }, 10000));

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
        ASSERT_TRUE(WaitUntil([&] { return !station.FTCATInterface().RequestTimer().Enabled(); }, 10000));
    }
    void TearDown() override
    {
        client.Close();
        server.Close();
        station.FTCATInterface().Close();
        station.SetRemoteModules(nullptr, nullptr);
        station.FT2KCATCommandTXEvent = nullptr;
    }

    testsupport::TempFolders folders;
    TDMIni ini;
    TDMFT2K station;
    testsupport::SimulatedRadio radio;
    TRadioCommandSink sink{station.RadioComPort(), [] { return TApplicationType::isLocalAndRemoteServer; }};
    TDMServer server;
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
    EXPECT_TRUE(WaitUntil([&] { return station.FTCATInterface().FrequencyA() == 14195000; }));
    remote.OnFrequency = nullptr;
}

TEST_F(TwoEnginesTest, MeterSwitchCrossesBothWaysAndSettles)
{
    ASSERT_TRUE(remote.ShowMeter());
    meterLinesSent = meterLinesReceived = 0;
    remote.PrepareTX();
    remote.SetShowMeter(false);
    ASSERT_TRUE(WaitUntil([&] { return !station.FTCATInterface().ShowMeter() && meterLinesReceived == 1; }));

    // The station switches it back on; the client follows and answers once.
    TFTCATInterface& s = station.FTCATInterface();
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
