// A station serving its radio as a remote base: the real radio module and
// CAT engine on a pseudo-terminal with the simulated radio, the station's
// command sink and the control server on 127.0.0.1, connected and polled.
#pragma once

#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "remote/DMServer.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"

#include <QHostAddress>
#include <gtest/gtest.h>

namespace remotetest {

class ServingStationTest : public ::testing::Test {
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
        ASSERT_TRUE(testsupport::WaitUntil([&] { return e.ComState() == TComState::csConnected && radio.AutoInformation(); }, 10000));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !e.RequestTimer().Enabled(); }, 10000));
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

} // namespace remotetest
