// The station program serving its radio: what OK in its settings does to the
// clients logged in on both servers.
#include "platform/ModalDialog.h"
#include "shell/MainForm.h"
#include "shell/Settings.h"
#include "shell/settings/SettingsServer.h"
#include "tests/remote/AudioTestClient.h"
#include "tests/shell/StationServerFixture.h"
#include "tests/support/QStringPrinter.h"

#include <QLineEdit>
#include <QTcpSocket>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::WaitUntil;

class StationServerSettingsOk : public StationServerFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StationServerFixture::SetUp());
        ASSERT_FALSE(server->Active());
        server->ListenAddress = QHostAddress::LocalHost;
        server->ListenOnFreePort = true;
        server->SetPort(7300);
        server->Open();
        ASSERT_TRUE(server->Active());
    }
    void TearDown() override
    {
        platform::SetModalRunner({});
        StationServerFixture::TearDown();
    }

    // The settings dialog, changed as the user would, then OK.
    void Settings(const std::function<void(TSettingsDlg&)>& change = {})
    {
        bool shown = false;
        platform::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<TSettingsDlg&>(d);
            shown = true;
            if (change)
                change(dialog);
            dialog.OKButtonClick();
            return dialog.result();
        });
        program->MainForm().SettingsAction->trigger();
        platform::SetModalRunner({});
        EXPECT_TRUE(shown);
    }

    // A client logged in on the control server.
    void LogIn(QTcpSocket& control)
    {
        control.connectToHost(QHostAddress::LocalHost, server->ListeningPort());
        ASSERT_TRUE(control.waitForConnected(5000));
        ASSERT_TRUE(WaitUntil([&] { return control.readAll().contains("Your Callsign"); }));
        control.write("MG:Callsign DL1ABC\r\n");
        ASSERT_TRUE(WaitUntil([&] { return control.readAll().contains("Your Password"); }));
        control.write("MG:Password secret\r\n");
        ASSERT_TRUE(WaitUntil([&] {
            return !server->Clients().empty() && server->Clients().back()->LoginOK;
        }));
    }
};

// OK without a change, the first time after start and again: both links
// stay, and the receive audio goes on.
TEST_F(StationServerSettingsOk, UnchangedSettingsKeepEveryClientEveryTime)
{
    QTcpSocket control;
    ASSERT_NO_FATAL_FAILURE(LogIn(control));
    remotetest::AudioClient listener(audio->RAServer().ServerSocket().ListeningPort());
    listener.Login("DL1ABC", "secret");
    ASSERT_TRUE(listener.WaitBlocks(1));
    ASSERT_EQ(audio->RAServer().ServerSocket().ConnectedUsersCount(), 1);

    for (int ok = 1; ok <= 2; ++ok) {
        const auto controlPort = server->ListeningPort();
        const auto audioPort = audio->RAServer().ServerSocket().ListeningPort();
        Settings();
        // Whatever a drop would send has arrived by now.
        WaitUntil([&] { return listener.Closed || control.state() != QAbstractSocket::ConnectedState; }, 300);
        EXPECT_FALSE(listener.Closed) << "OK " << ok;
        EXPECT_EQ(control.state(), QAbstractSocket::ConnectedState) << "OK " << ok;
        EXPECT_FALSE(control.readAll().contains("shutting down")) << "OK " << ok;
        EXPECT_EQ(server->ListeningPort(), controlPort) << "OK " << ok;
        EXPECT_EQ(audio->RAServer().ServerSocket().ListeningPort(), audioPort) << "OK " << ok;
        EXPECT_EQ(audio->RAServer().ServerSocket().ConnectedUsersCount(), 1) << "OK " << ok;
        EXPECT_EQ(Capture().Opens, 1) << "the capture runs on untouched; OK " << ok;
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A new name is what the next client is greeted with; nobody is dropped
// for it. The page shows names in capitals.
TEST_F(StationServerSettingsOk, ARenamedStationGreetsNewClientsAndKeepsTheOthers)
{
    QTcpSocket control;
    ASSERT_NO_FATAL_FAILURE(LogIn(control));
    Settings([](TSettingsDlg& d) { d.ServerSide.Server->HostNameEdit->setText("Shack2"); });
    EXPECT_FALSE(WaitUntil([&] { return control.state() != QAbstractSocket::ConnectedState; }, 300));
    EXPECT_EQ(server->Hostname(), "SHACK2");
    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, server->ListeningPort());
    ASSERT_TRUE(next.waitForConnected(5000));
    QByteArray greeting;
    EXPECT_TRUE(WaitUntil([&] {
        greeting += next.readAll();
        return greeting.contains("Your Callsign");
    }));
    EXPECT_TRUE(greeting.startsWith("MG:Welcome to SHACK2 FT-2000 Remote Base Server")) << greeting.toStdString();
}

} // namespace
