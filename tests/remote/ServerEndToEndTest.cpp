// The station as a remote base end to end: the real radio module and CAT
// engine on a pseudo-terminal with the simulated radio, the station's
// command sink, the control server, and a raw client on 127.0.0.1.
#include "remote/DMServer.h"

#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/remote/ServingStationFixture.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <gtest/gtest.h>

using remotetest::RawClient;
using testsupport::WaitUntil;

namespace {

using ServerEndToEndTest = remotetest::ServingStationTest;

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
