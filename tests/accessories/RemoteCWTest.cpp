// The CW module behind the real remote-control server, raw socket clients
// on 127.0.0.1: keyer lines act only after login, and what the keyer does
// comes back to every client byte for byte.
#include "accessories/DataModuleCW.h"
#include "remote/DMServer.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"

#include <gtest/gtest.h>

using remotetest::RawClient;

namespace {

using testsupport::Bytes;

// Members are destroyed in reverse order, so the CW module goes before the server it was
// registered with, and the timers and fake devices outlast both. The destructor body runs earlier
// still and closes the server while the module exists.
class RemoteCWTest : public ::testing::Test {
protected:
    RemoteCWTest()
    {
        station.SetRole(TApplicationType::isLocalAndRemoteServer);
        remotetest::ServeOnLoopback(server);
        auto p = std::make_unique<testsupport::FakeComPort>();
        // The raw pointer is taken before the move, since the module owns the port afterwards; it
        // must not be used once cw is gone.
        keyerPort = p.get();
        keyerPort->Port = QStringLiteral("/dev/ttyUSB5");
        cw = std::make_unique<TDMCW>(std::move(p));
        TNeighbourModules m;
        // One object fills both module slots, and the server keeps using it for as long as it is
        // open.
        m.Keyer = cw.get();
        m.CWBuffer = cw.get();
        server.SetModules(m);
        cw->SetRemote(&server, nullptr);
        cw->CATConnected = [] { return true; };
        cw->Open(TApplicationType::isLocalAndRemoteServer);
        // Time is manual here, so both start-up waits are run out by hand before the keyer's
        // answer is delivered.
        timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
        keyerPort->Receive(Bytes({0x55, 0x17}));
        // A fatal ASSERT cannot be used in a constructor, so a failed start is reported here but
        // the test body still runs.
        EXPECT_TRUE(cw->WinKey.Active());
        // Drops what the start-up wrote, so that the tests compare only the bytes they caused.
        keyerPort->ClearWritten();
        server.Open();
        EXPECT_TRUE(server.Active());
    }
    ~RemoteCWTest() override
    {
        server.Close();
        cw->Close();
    }
    static QStringList KeyerLines(const RawClient& c) { return c.LinesStartingWith(u'W'); }

    testsupport::ManualTimers timers;
    testsupport::FakeWaveDevices devices;
    remotetest::StationInMemory station;
    TDMServer server;
    testsupport::FakeComPort* keyerPort = nullptr;
    std::unique_ptr<TDMCW> cw;
};

TEST_F(RemoteCWTest, KeyerLinesBeforeLoginDoNothing)
{
    // A client already logged in would see any effect the stranger's lines had.
    RawClient watcher(server.ListeningPort());
    ASSERT_TRUE(watcher.LogIn(QStringLiteral("DL2XYZ"), QStringLiteral("secret")));
    RawClient stranger(server.ListeningPort());
    ASSERT_TRUE(stranger.WaitFor(remote::kYourCallsign));
    for (const char* line : {"WK:CQ;", "WS:10|30|40|26|1;", "WT:30|26;", "WC:;"})
        stranger.Send(QString::fromLatin1(line));
    // Lines of one connection act in order: once the stranger is logged in,
    // its earlier lines have been read.
    ASSERT_TRUE(stranger.LogIn(QStringLiteral("DL1ABC"), QStringLiteral("secret")));
    ASSERT_TRUE(stranger.Sync());
    ASSERT_TRUE(watcher.Sync());
    EXPECT_TRUE(keyerPort->Writes.isEmpty());
    EXPECT_EQ(cw->WinKey.Speed(), 26);
    // The speed field still says 26, although the stranger asked for 30 twice.
    const QStringList loginLines{"WS:10|26|40|26|1;", "WR:1|1|10|40|26|26;"};
    EXPECT_EQ(KeyerLines(watcher), loginLines) << "the login lines only";
    EXPECT_EQ(KeyerLines(stranger), loginLines);
}

TEST_F(RemoteCWTest, LoggedInClientKeysAndEveryClientFollows)
{
    RawClient a(server.ListeningPort());
    ASSERT_TRUE(a.LogIn(QStringLiteral("DL1ABC"), QStringLiteral("secret")));
    RawClient b(server.ListeningPort());
    ASSERT_TRUE(b.LogIn(QStringLiteral("DL2XYZ"), QStringLiteral("secret")));
    // The login lines go, so the lists below can be compared whole.
    a.Lines.clear();
    b.Lines.clear();

    a.Send(QStringLiteral("WK:cq test;"));
    ASSERT_TRUE(a.Sync());
    // The text goes out in capitals, and the next character waits for the echo of the one before.
    // The echo of Q releases the space, which is never echoed, so "test" stays in the buffer until
    // WC clears it.
    EXPECT_EQ(keyerPort->Writes, (QList<QByteArray>{"C"})) << "one character per echo";
    keyerPort->Receive("C");
    EXPECT_EQ(keyerPort->Writes, (QList<QByteArray>{"C", "Q"}));
    keyerPort->Receive("Q");
    ASSERT_TRUE(b.WaitFor(QStringLiteral("WK:Q;")));

    a.Send(QStringLiteral("WS:10|35|40|26|1;"));
    ASSERT_TRUE(b.WaitFor(QStringLiteral("WT:35|26;")));
    // 45 lies above the 40 in the WS line, so 40 is what is set, sent to the keyer and reported.
    a.Send(QStringLiteral("WT:45|26;"));
    ASSERT_TRUE(b.WaitFor(QStringLiteral("WT:40|26;")));
    a.Send(QStringLiteral("WR:2|2|5|99|50|50;")); // ignored by a server
    a.Send(QStringLiteral("WC:;"));
    ASSERT_TRUE(a.Sync());
    ASSERT_TRUE(b.Sync());

    // A character is reported when the keyer echoes it, not when it is sent, and a speed change
    // gives a WS line followed by a WT line. The unechoed space, WR and WC add nothing.
    const QStringList expected{"WK:C;", "WK:Q;", "WS:10|35|40|26|1;", "WT:35|26;", "WS:10|40|40|26|1;", "WT:40|26;"};
    EXPECT_EQ(KeyerLines(a), expected);
    EXPECT_EQ(KeyerLines(b), expected);
    // C and Q were checked above. The rest is the space, one command for each speed and the byte
    // that WC causes; the 45 never reaches the port.
    EXPECT_EQ(keyerPort->Writes.mid(2), (QList<QByteArray>{" ", Bytes({0x02, 35}), Bytes({0x02, 40}), Bytes({0x0A})}));
    EXPECT_EQ(cw->WinKey.Speed(), 40);
    EXPECT_EQ(cw->WinKey.SynchronizeSpeed(), 1);
    EXPECT_EQ(cw->WinKey.TXBufferCount(), 0) << "cleared";
}

// The operator turns the keyer's speed pot at the station.
TEST_F(RemoteCWTest, SpeedPotTurnsReachLoggedInClients)
{
    struct Case {
        const char* what;
        int source;
        QStringList lines;
        int speed;
    };
    // With source 2 the pot's 33 becomes the speed as well; with source 1 the speed stays 26 and
    // only the pot's own figure moves to 33.
    const Case cases[] = {
        {"the pot sets the speed", 2, {"WS:10|33|40|33|1;", "WT:33|33;"}, 33},
        {"the program sets the speed", 1, {"WS:10|26|40|33|1;", "WT:26|33;"}, 26},
    };
    for (const Case& c : cases) {
        // Speed and pot are put back to 26 before the client connects, because the first case
        // leaves both at 33.
        cw->WinKey.SetSynchronizeSpeed(c.source);
        cw->WinKey.SetSpeed(26);
        keyerPort->Receive(Bytes({0x80 | 16})); // the pot at 26
        RawClient client(server.ListeningPort());
        ASSERT_TRUE(client.LogIn(QStringLiteral("DL1ABC"), QStringLiteral("secret")));
        client.Lines.clear();
        keyerPort->ClearWritten();

        keyerPort->Receive(Bytes({0x80 | 23})); // 10 + 23 WPM
        ASSERT_TRUE(client.WaitFor(c.lines.last())) << c.what;
        ASSERT_TRUE(client.Sync());
        EXPECT_EQ(KeyerLines(client), c.lines) << c.what;
        EXPECT_EQ(cw->WinKey.Speed(), c.speed) << c.what;
        EXPECT_TRUE(keyerPort->Writes.isEmpty()) << c.what << ": nothing goes back to the keyer";
    }
}

} // namespace
