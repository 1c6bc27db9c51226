// The station as a remote base end to end: the real radio module and CAT
// engine on a pseudo-terminal with the simulated radio, the station's
// command sink, the control server, and a raw client on 127.0.0.1.
#include "remote/DMServer.h"

#include "core/DataModuleCommandSink.h"
#include "core/DataModuleFT2K.h"
#include "core/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <gtest/gtest.h>

using remotetest::RawClient;
using testsupport::WaitUntil;

namespace {

class ServerEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ini.Open(folders.ConfigHome() + "/Mavrotel/Mavrotel.ini"));
        ini.Application.ApplicationType = TApplicationType::isLocalAndRemoteServer;
        QString error;
        ASSERT_TRUE(radio.OpenPty(&error)) << error.toStdString();
        ft2k.RadioComPort().Port = radio.PortName();
        ft2k.FT2KCATCommandTXEvent = [this](const QString& c) { sink.Write(c); };
        ft2k.SetRemoteModules(&server, nullptr);
        server.SetCommandSink(&sink);
        server.ListenAddress = QHostAddress::LocalHost;
        server.ListenOnFreePort = true;
        server.SetHostname("Station1");
        server.SetPort(7300);
        server.Users() = QStringList{"DL1ABC"};
        server.SetPassword("secret");
        server.Open();
        ASSERT_TRUE(server.Active());

        TFTCATInterface& e = engine();
        e.SetUsingCOMPort(true);
        ASSERT_TRUE(e.Open());
        e.PowerSwitchRequest();
        // Connected, polled, and the radio reporting its changes.
        ASSERT_TRUE(WaitUntil([&] { return e.ComState() == TComState::csConnected && radio.AutoInformation(); }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return !e.RequestTimer().Enabled(); }, 10000));
    }
    void TearDown() override
    {
        server.Close();
        engine().Close();
        ft2k.SetRemoteModules(nullptr, nullptr);
        ft2k.FT2KCATCommandTXEvent = nullptr;
    }
    TFTCATInterface& engine() { return ft2k.FTCATInterface(); }

    testsupport::TempFolders folders;
    TDMIni ini;
    TDMFT2K ft2k;
    testsupport::SimulatedRadio radio;
    TRadioCommandSink sink{ft2k.RadioComPort(), [] { return TApplicationType::isLocalAndRemoteServer; }};
    TDMServer server;
};

TEST_F(ServerEndToEndTest, AClientTunesTheRadioAndTheStationFollows)
{
    RawClient client(server.ListeningPort());
    ASSERT_TRUE(client.LogIn("DL1ABC", "secret"));
    ASSERT_TRUE(client.WaitFor("ID:0251;"));

    client.Send("A0:FA14250000;");
    ASSERT_TRUE(client.WaitFor("A0:FA14250000;")) << client.Lines.join(" ").toStdString() << "\nradio: " << radio.ReceivedText().toStdString();
    EXPECT_TRUE(radio.ReceivedText().contains("FA14250000;"));
    EXPECT_EQ(radio.Value("FA"), "14250000");
    EXPECT_TRUE(WaitUntil([&] { return engine().FrequencyA() == 14250000; }));
}

TEST_F(ServerEndToEndTest, TheStationsOwnCommandsReachTheClient)
{
    RawClient client(server.ListeningPort());
    ASSERT_TRUE(client.LogIn("DL1ABC", "secret"));
    engine().PrepareTX();
    engine().SetFrequencyA(7050000);
    ASSERT_TRUE(client.WaitFor("A0:FA07050000;"));
    // A change made on the radio itself too.
    radio.SetValue("FB", "03650000");
    ASSERT_TRUE(client.WaitFor("A0:FB03650000;"));
}

TEST_F(ServerEndToEndTest, AClientsPowerOffTakesTheStationOfflineToo)
{
    RawClient client(server.ListeningPort());
    ASSERT_TRUE(client.LogIn("DL1ABC", "secret"));
    ASSERT_TRUE(engine().PowerSwitch());
    client.Send("A0:PS0;");
    ASSERT_TRUE(WaitUntil([&] { return !radio.PowerOn(); }));
    EXPECT_FALSE(engine().PowerSwitch());
    EXPECT_EQ(engine().ComState(), TComState::csOffline);
    EXPECT_EQ(radio.CountReceived("PS0;"), 1);
}

} // namespace
