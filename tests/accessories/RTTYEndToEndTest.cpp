// A remote client's RTTY window driving the server's fldigi end to end: our
// client and server on 127.0.0.1, the server's RTTY module on a fake fldigi
// XML-RPC service, the client's module with its window.
#include "accessories/DataModuleRTTY.h"
#include "accessories/RTTYPanel.h"
#include "platform/rtty/FldigiChannel.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "tests/accessories/RttyTestSupport.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

// Links a client window to a fake fldigi through a real loopback connection: a click or a typed
// message goes from the window through the client's module and the network to the server's module,
// which calls fldigi over XML-RPC. Answers come back the same way, so the window changes only
// after the server has reported. Polling runs on manual timers while the sockets run in real time,
// hence each test step triggers something and then waits with WaitUntil. SetUp brings up fldigi,
// server and client in that order, since each needs the port of the one before.
class RTTYEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fldigi.Start());
        server.Role = [] { return TApplicationType::isLocalAndRemoteServer; };
        remotetest::ServeOnLoopback(server, {QStringLiteral("DL1ABC")});
        serverRtty.ApplicationType = [] { return TApplicationType::isLocalAndRemoteServer; };
        serverRtty.SetUseMMTTYEngine(true);
        serverRtty.SetXmlRpcPort(fldigi.Port());
        serverRtty.SetRemote(&server, nullptr);
        TNeighbourModules s;
        // One module fills both places, so the station's own RTTY and the one offered to remote
        // clients share a single engine.
        s.RTTY = &serverRtty;
        s.RemoteRTTY = &serverRtty;
        server.SetModules(s);
        server.Open();
        ASSERT_TRUE(server.Active());

        // The client's module gets a channel that only records, so whatever reaches the fake
        // fldigi must have come through the server.
        auto own = std::make_unique<rttytest::RecordingChannel>();
        clientRtty = std::make_unique<TDMRTTY>(std::move(own));
        clientRtty->ApplicationType = [] { return TApplicationType::isRemoteClient; };
        clientRtty->SetUseMMTTYEngine(true);
        clientRtty->SetRemote(nullptr, &client);
        clientRtty->SetRTTYPanel(&window);
        client.Role = [] { return TApplicationType::isRemoteClient; };
        client.RemoteClient.MonotonicClock = [this] { return timers.Now(); };
        TNeighbourModules c;
        c.RemoteRTTY = clientRtty.get();
        client.SetModules(c);
        TRemoteBaseParameter b;
        b.Hostname = "Station1";
        b.Host = "127.0.0.1";
        b.Port = server.ListeningPort();
        b.Username = "DL1ABC";
        b.Password = "secret";
        b.Active = true;
        client.SetRemoteBase(0, b);
        client.SetActiveRemoteBase(0);
        client.Open();
        // Waits for the login, because the tests start by clicking and those commands need a
        // session.
        ASSERT_TRUE(WaitUntil([&] { return client.RemoteClient.LoggedIn(); }));
    }
    void TearDown() override
    {
        // Takes the window away from the module before the connections close, so that closing
        // cannot update it any more.
        clientRtty->SetRTTYPanel(nullptr);
        client.Close();
        server.Close();
    }
    // The cast is unchecked and holds only while serverRtty runs on its default fldigi channel.
    auto* Channel() { return static_cast<platform::TFldigiChannel*>(&serverRtty.Channel()); }
    // One poll of the server's fldigi, answered.
    void Poll()
    {
        // Advancing the timers only starts the round. The replies arrive over a real socket, so
        // the end of the round has to be waited for.
        timers.Advance(platform::TFldigiChannel::kPollMs);
        ASSERT_TRUE(WaitUntil([&] { return !Channel()->RoundInFlight(); }));
    }

    testsupport::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(9, 41, 30), Qt::LocalTime).toUTC()};
    testsupport::ManualTimers timers;
    remotetest::StationInMemory station;
    rttytest::FakeFldigi fldigi;
    TDMServer server;
    TDMRTTY serverRtty;
    TDMClient client;
    TRTTYPanel window;
    std::unique_ptr<TDMRTTY> clientRtty;
};

TEST_F(RTTYEndToEndTest, OpenSquelchTextAndReceivedCharacters)
{
    window.OpenButton->click();
    ASSERT_TRUE(WaitUntil([&] { return window.Connected(); })) << "the server's engine came up";
    EXPECT_EQ(window.StatusShape->palette().color(QPalette::Window), QColor(0, 255, 0));
    EXPECT_TRUE(fldigi.Methods().contains("modem.set_by_name"));
    Poll(); // the first poll: fldigi's old text is dropped

    window.SquelchButton->click();
    EXPECT_FALSE(window.Squelch()) << "waits for the server";
    ASSERT_TRUE(WaitUntil([&] {
        const auto cmds = fldigi.Commands();
        return !cmds.empty() && cmds.back().Method == u"main.set_squelch";
    }));
    EXPECT_EQ(fldigi.Commands().back().Params, QStringList{"<boolean>1</boolean>"});
    // The test changes the fake's squelch by hand; the next poll reads it and the server
    // broadcasts it to the window.
    fldigi.Squelch = true;
    Poll();
    ASSERT_TRUE(WaitUntil([&] { return window.Squelch(); })) << "the broadcast came back";

    window.TXEdit->setPlainText("cq de xx1aa");
    // Both halves of the keystroke are needed, since the edit sends on the release of a Return
    // that was pressed in it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, "\r");
    QCoreApplication::sendEvent(window.TXEdit, &press);
    QCoreApplication::sendEvent(window.TXEdit, &release);
    // "^r" is the last piece of a transmission, so once it is the latest command the whole text
    // has arrived.
    ASSERT_TRUE(WaitUntil([&] {
        QStringList methods;
        for (const auto& c : fldigi.Commands())
            methods << c.Method;
        return methods.endsWith("text.add_tx") && methods.contains("main.tx")
            && fldigi.Commands().back().Params == QStringList{"<string>^r</string>"};
    }));
    // The text may come in several add_tx calls, so the pieces are joined, leaving out "^r",
    // before they are compared.
    QString sent;
    for (const auto& c : fldigi.Commands())
        if (c.Method == u"text.add_tx" && c.Params != QStringList{"<string>^r</string>"})
            sent += c.Params.value(0);
    sent.remove("<string>").remove("</string>");
    EXPECT_EQ(sent, "\nCQ DE XX1AA ") << "the window's message, in capitals, keyed and back to receive";

    fldigi.RxData = "RYRY\r\n";
    Poll();
    ASSERT_TRUE(WaitUntil([&] { return window.RXEdit->toPlainText().contains("RYRY"); }));

    window.OpenButton->click();
    ASSERT_TRUE(WaitUntil([&] { return !window.Connected(); }));
    // The window's Close must also shut the engine at the server, not just the client's view of
    // it.
    EXPECT_FALSE(serverRtty.IsConnected());
}

} // namespace
