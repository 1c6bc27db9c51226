/*
 * Runs the cluster client TDMDX against a FakeCluster on the local machine. The fixture lays out
 * country data, starts the server, fills in the connection data and opens the module; tests then
 * trigger its actions or let the server send text. What the client sent is read with From, what it
 * showed from the console list, and its status from the events list. Traffic moves only while the
 * event loop runs, so a test waits with WaitUntil for a visible effect before it checks the rest.
 */
#include "dxcluster/DataModuleDXCluster.h"

#include "core/modules/DataModuleIni.h"
#include "countrydata/DXDataFiles.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/FakeCluster.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QAction>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {

using testsupport::WaitUntil;

// Builds a spot line in fixed columns: 14 for "DX de" and the spotter, 10 for the frequency
// aligned right, 2 blanks, 13 for the call and 31 for the comment, so the call starts at offset
// 26, the comment at 39 and the time at 70. Only the comment is cut; an overlong spotter,
// frequency or call would push the rest to the right.
QString SpotLine(const QString& spotter, const QString& khz, const QString& call, const QString& comment,
                 const QString& time = QStringLiteral("1208Z"))
{
    QString line = (QStringLiteral("DX de ") + spotter + u':').leftJustified(14, u' ');
    line += khz.rightJustified(10, u' ') + QStringLiteral("  ");
    line += call.leftJustified(13, u' ');
    line += comment.leftJustified(31, u' ').left(31);
    return line + time;
}

struct Cluster : ::testing::Test {
    void SetUp() override
    {
        // The installed folder points nowhere, so the fixture copied into the common folder below
        // is the country data the module can find. Both steps come before the module is made.
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        // The server must be listening before its port is read for the module below.
        ASSERT_TRUE(cluster.Listen());
        dx = std::make_unique<TDMDX>();
        dx->Name = "Test cluster";
        dx->Host = "127.0.0.1";
        dx->Port = cluster.Port();
        dx->Username = "QX1AA";
        dx->UserDataFolder = folders.Root();
        dx->DXSpots.OnUpdateTelnetGrid = [this](const QString& line, const TDXSpot&) { console << line; };
        // Each event is kept as "enabled name connected", with the flags as 1 or 0: "1 Test
        // cluster 1". An empty name leaves two blanks, as in "0  0".
        dx->OnDXClusterEvent = [this](bool enabled, const QString& name, bool connected) {
            events << QStringLiteral("%1 %2 %3").arg(enabled).arg(name).arg(connected);
        };
        dx->Open();
    }
    void TearDown() override
    {
        // The module goes first, because its callbacks write into console and events. Those
        // members are declared after dx and would otherwise be destroyed before it.
        dx.reset();
        SetInstalledCountryDataFolder(installed);
    }
    // Connected and logged in: the call arrived at the cluster.
    bool LogIn(int connection = 1)
    {
        // The same action connects and disconnects, so LogIn may be called only while there is no
        // link. The argument is the number the server gives the connection, counted from 1.
        dx->DXClusterConnectAction()->trigger();
        return WaitUntil([&] { return cluster.Received.contains(QStringLiteral("%1:QX1AA").arg(connection)); });
    }
    // Every text the client hands on, so a test can wait for each piece.
    void TapReceived()
    {
        // The handler already in place is kept and called after the text is noted, so the client
        // goes on working as before. Call this once per test: a second call would wrap the wrapper
        // and record each text twice.
        auto inner = dx->TelnetClient.OnText;
        dx->TelnetClient.OnText = [this, inner](const QString& text) {
            received += text;
            inner(text);
        };
    }
    QStringList From(int connection) const
    {
        QStringList out;
        // The colon belongs to the head, so connection 1 does not match the lines of connection
        // 10.
        const QString head = QStringLiteral("%1:").arg(connection);
        for (const QString& r : cluster.Received)
            if (r.startsWith(head))
                out << r.mid(head.size());
        return out;
    }

    // Read while the fixture is constructed, before SetUp changes the folder, so TearDown restores
    // the true old value.
    QString installed = InstalledCountryDataFolder();
    testsupport::TempFolders folders;
    testsupport::ManualTimers timers;
    // Held at 12:30 UTC, a little after the 1208Z that SpotLine writes by default.
    testsupport::ManualClock clock{QDateTime(QDate(2026, 12, 12), QTime(12, 30), Qt::UTC)};
    TDMIni ini;
    testsupport::FakeCluster cluster;
    std::unique_ptr<TDMDX> dx;
    QStringList console;
    QStringList events;
    QString received;
};

} // namespace

TEST_F(Cluster, LoginOrderAndStartupCommandsOnce)
{
    dx->Password = "secret";
    dx->Commands = {"SET/NAME Test", "", "SH/WWV"};
    EXPECT_EQ(dx->DXClusterConnectAction()->text(), "Connect");
    EXPECT_EQ(dx->DXClusterConnectAction()->toolTip(), "Connect to Test cluster");
    ASSERT_TRUE(LogIn());
    // LogIn returns as soon as the user name has arrived. The password and the two commands that
    // are not empty follow, four lines in all.
    ASSERT_TRUE(WaitUntil([&] { return From(1).size() >= 4; }));
    EXPECT_EQ(From(1), (QStringList{"QX1AA", "secret", "SET/NAME Test", "SH/WWV"}));
    EXPECT_TRUE(dx->Connected());
    EXPECT_EQ(dx->DXClusterConnectAction()->text(), "Disconnect");
    EXPECT_TRUE(dx->Command1Action()->isEnabled());
    EXPECT_EQ(events.last(), "1 Test cluster 1");

    // A second greeting in the same connection sends nothing.
    cluster.SendLine("Hello QX1AA again");
    // The marker follows the greeting on the same stream, so once it is on the console the
    // greeting has been dealt with.
    cluster.SendLine("marker");
    ASSERT_TRUE(WaitUntil([&] { return console.contains("marker"); }));
    EXPECT_EQ(From(1).size(), 4);
}

TEST_F(Cluster, GreetingSplitAcrossReadsOrMidLine)
{
    // The server's own greeting is switched off so the test can send one piece by piece.
    cluster.Greeting.clear();
    dx->Commands = {"SH/DX"};
    ASSERT_TRUE(LogIn());
    cluster.SendRaw("some banner\r\nsay Hello QX1AA\r\n"); // mid-line: no greeting
    ASSERT_TRUE(WaitUntil([&] { return console.contains("say Hello QX1AA"); }));
    TapReceived();
    cluster.SendRaw("HEL");
    // Waiting for "HEL" makes sure it was read by itself. Sent straight after each other, both
    // halves might arrive in one read and the split would go untested.
    ASSERT_TRUE(WaitUntil([&] { return received.endsWith("HEL"); }));
    // State 1 means the user name is sent and the greeting is still awaited; it returns to 0 once
    // the startup commands are out.
    EXPECT_EQ(dx->LoginState(), 1);
    // No line end follows, so the greeting has to be recognised in an unfinished line, and in
    // capitals too.
    cluster.SendRaw("LO QX1AA, this is QX9CL");
    ASSERT_TRUE(WaitUntil([&] { return From(1).contains("SH/DX"); }));
    EXPECT_EQ(dx->LoginState(), 0);
    EXPECT_EQ(From(1), (QStringList{"QX1AA", "SH/DX"}));
}

TEST_F(Cluster, SpotsAndWwvReachTheEngineInOrder)
{
    ASSERT_TRUE(LogIn());
    const QStringList lines{SpotLine("QX2BB", "14025.0", "VK2ABC", "CQ up 2"),
                            "WWV de QX9CL <12>:   SFI=150, A=8, K=2, No Storms",
                            SpotLine("QX3CC", "7003.5", "JA1ABC", "CW 24 dB")};
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += l.toLatin1() + "\n"; // a server with bare LF
    // Byte by byte, each read on its own.
    TapReceived();
    for (char c : bytes) {
        const qsizetype before = received.size();
        cluster.SendRaw(QByteArray(1, c));
        // Without this wait TCP could join several bytes into one read.
        ASSERT_TRUE(WaitUntil([&] { return received.size() > before; }));
    }
    ASSERT_TRUE(WaitUntil([&] { return console.size() >= 5; }));
    // Lines from the login come first on the console, so just the last three are compared.
    EXPECT_EQ(console.mid(console.size() - 3), lines);
    // The WWV line is shown on the console but is no spot: two spots are counted, and its SFI goes
    // to the WWV data.
    EXPECT_EQ(dx->DXSpots.SpotList.Count(), 2);
    EXPECT_EQ(dx->DXSpots.WWV.SFI, 150);
}

TEST_F(Cluster, PressEnterIsAnsweredWithAnEmptyLine)
{
    // Five spots at two lines a page make pages of 2, 2 and 1, so the server stops for Enter
    // twice.
    cluster.PageLines = 2;
    // For i = 0 the line has 14020.0, JA0ABC and 1220Z, for i = 4 it has 14024.0, JA4ABC and
    // 1216Z: newest first, and before the clock's 12:30.
    for (int i = 0; i < 5; ++i)
        cluster.ShowDX << QStringLiteral("1402%1.0 JA%1ABC 12-Dec-2026 12%2Z CQ <QX1AA>").arg(i).arg(20 - i);
    ASSERT_TRUE(LogIn());
    dx->Command1Action()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return dx->DXSpots.SpotList.Count() == 5; }));
    EXPECT_EQ(From(1).count(""), 2) << "two pages more, each asked for with CRLF only";
    EXPECT_EQ(From(1).count("SH/DX"), 1);
    // The prompt is answered but must not show up on the console.
    for (const QString& line : console)
        EXPECT_FALSE(line.contains("Press Enter")) << line.toStdString();
    // In the middle of a line, too.
    cluster.SendLine("--- Press Enter to continue ---");
    ASSERT_TRUE(WaitUntil([&] { return From(1).count("") == 3; }));
}

TEST_F(Cluster, TelnetOptionsAndOverlongLines)
{
    ASSERT_TRUE(LogIn());
    QByteArray bytes;
    bytes.append(char(255)).append(char(253)).append(char(24)); // DO terminal type
    bytes.append(char(255)).append(char(253)).append(char(1));  // DO echo
    // In telnet 255 starts a command, and a data byte 255 is sent doubled. The pair therefore
    // counts as one character, shown as "?" like the byte 0xE9. The two option requests before it
    // leave no trace in the line.
    bytes += "al" + QByteArray(1, char(255)) + QByteArray(1, char(255)) + "ph\xe9\r\n";
    cluster.SendRaw(bytes);
    ASSERT_TRUE(WaitUntil([&] { return console.contains("al?ph?"); }));

    cluster.SendRaw(QByteArray(100 * 1024, 'x') + "\r\nnext line\r\n");
    ASSERT_TRUE(WaitUntil([&] { return console.contains("next line"); }));
    // The 102400 characters reach the console as a line of exactly kMaxLine, and the line after
    // them is still read correctly.
    EXPECT_EQ(console.at(console.size() - 2), QString(TLineSplitter::kMaxLine, u'x'));
}

TEST_F(Cluster, FloodArrivesInOrderWithinTheCaps)
{
    ASSERT_TRUE(LogIn());
    QStringList lines;
    // The running number in the comment makes each line unique, so a lost, doubled or swapped line
    // cannot go unnoticed.
    for (int i = 0; i < 50000; ++i)
        lines << SpotLine("QX2BB", QStringLiteral("%1.0").arg(14000 + i % 300), QStringLiteral("JA%1ABC").arg(i % 10),
                          QStringLiteral("n%1").arg(i));
    cluster.Replay(lines, 0);
    // The last line at the end of the console means the flood is through. The limit is a minute
    // because 50000 lines take far longer than the usual short exchange.
    ASSERT_TRUE(WaitUntil([&] { return console.endsWith(lines.last()); }, 60000));
    const QStringList spots = console.mid(console.size() - 50000);
    EXPECT_EQ(spots.first(), lines.first());
    bool inOrder = true;
    // Compared by hand and stopped at the first difference, so a shifted flood gives one failure
    // and not thousands.
    for (int i = 0; i < 50000 && inOrder; ++i)
        inOrder = spots[i] == lines[i];
    EXPECT_TRUE(inOrder);
    // The list is full, and its last entry is the newest spot: at the cap the older ones make
    // room.
    EXPECT_EQ(dx->DXSpots.SpotList.Count(), TSpotList::kMaxSpots);
    EXPECT_EQ(dx->DXSpots.SpotList.Last().Comment(), "n49999");
    EXPECT_LE(dx->DXSpots.BandmapSpotList.Count(), TSpotList::kMaxSpots);
}

TEST_F(Cluster, DropReconnectAndRefusal)
{
    ASSERT_TRUE(LogIn());
    cluster.SendLine("half");
    // Has no line end, so the piece is still waiting in the client when the link drops. The next
    // connection must start with an empty line.
    cluster.SendRaw("a line without end");
    ASSERT_TRUE(WaitUntil([&] { return console.contains("half"); }));
    cluster.DropClients();
    ASSERT_TRUE(WaitUntil([&] { return !dx->Connected(); }));
    EXPECT_EQ(console.count("Disconnected"), 1);
    EXPECT_EQ(dx->DXClusterConnectAction()->text(), "Connect");
    EXPECT_FALSE(dx->Command1Action()->isEnabled());
    // The cluster can still be connected to, hence enabled 1 with connected 0.
    EXPECT_EQ(events.last(), "1 Test cluster 0");

    // Connecting again logs in again; the old half line is not glued on.
    ASSERT_TRUE(LogIn(2));
    cluster.SendLine("fresh");
    ASSERT_TRUE(WaitUntil([&] { return console.contains("fresh"); }));
    EXPECT_FALSE(console.contains("a line without endfresh"));

    // The user's disconnect.
    dx->DXClusterConnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !dx->Connected(); }));
    EXPECT_EQ(console.count("Disconnected"), 2);

    // A refused connection gives one console line with the error.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server then leaves a port nobody
    // listens on, so the connection is refused at once.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    dx->Port = port;
    dx->Open();
    // Cleared after Open and right before the attempt, so the count of one below covers the
    // attempt alone.
    console.clear();
    dx->DXClusterConnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !console.isEmpty(); }));
    EXPECT_EQ(console.size(), 1);
    EXPECT_TRUE(console.first().startsWith("Cannot connect to Test cluster (127.0.0.1:")) << console.first().toStdString();
    EXPECT_FALSE(dx->Connected());
}

// New connection data on the running module: the action and status follow
// at once, a live link and its action stay until it ends, and the next
// connection goes where the data says.
TEST_F(Cluster, NewConnectionDataIsUsedAtTheNextConnection)
{
    // A second server on its own port shows where the next connection goes.
    testsupport::FakeCluster other;
    ASSERT_TRUE(other.Listen());
    ASSERT_TRUE(LogIn());

    dx->Name.clear(); // a cluster without a name cannot be connected to
    dx->Port = other.Port();
    dx->ConnectionDataChanged();
    EXPECT_TRUE(dx->Connected());
    // The enabled flag already follows the new data without a name, while name and connected still
    // describe the live link.
    EXPECT_EQ(events.last(), "0 Test cluster 1") << "the link keeps the name of its cluster";
    EXPECT_TRUE(dx->DXClusterConnectAction()->isEnabled()) << "the live link can still be left";
    dx->DXClusterConnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !dx->Connected(); }));
    EXPECT_FALSE(dx->DXClusterConnectAction()->isEnabled());
    // With the link gone the event carries the new, empty name, hence the two blanks.
    EXPECT_EQ(events.last(), "0  0");

    dx->Name = "Other cluster";
    dx->ConnectionDataChanged();
    EXPECT_TRUE(dx->DXClusterConnectAction()->isEnabled());
    EXPECT_EQ(dx->DXClusterConnectAction()->toolTip(), "Connect to Other cluster");
    EXPECT_EQ(events.last(), "1 Other cluster 0");
    dx->DXClusterConnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return other.Received.contains("1:QX1AA"); }));
    // The first server still counts a single connection, so the second one went to the new port
    // alone.
    EXPECT_EQ(cluster.Connections(), 1);
    EXPECT_EQ(events.last(), "1 Other cluster 1");
}

TEST_F(Cluster, ConnectTimesOut)
{
    dx->TelnetClient.ConnectTimeout = 5000;
    dx->DXClusterConnectAction()->trigger();
    // The server is listening and would accept, but the loop has not run yet. Moving the manual
    // timers by the full 5000 ms therefore ends the attempt while it is still pending.
    timers.Advance(5000); // before the loop ever ran: no answer yet
    ASSERT_EQ(console.size(), 1);
    EXPECT_TRUE(console.first().endsWith("no answer within 5 s")) << console.first().toStdString();
    EXPECT_FALSE(dx->Connected());
    EXPECT_FALSE(dx->TelnetClient.Connecting());
}

TEST_F(Cluster, WithoutAUserNameOrAddressConnectSaysWhyAndDoesNotStart)
{
    struct Case {
        const char* user;
        // 0 leaves the port alone and -1 has the loop clear it. The rows build on each other: the
        // second restores the user name, so that just the address is missing.
        int port;
        const char* why;
    } cases[] = {{"", 0, "no user name is set"}, {"QX1AA", -1, "no cluster address and port are set"}};
    for (const Case& c : cases) {
        dx->Username = QString::fromLatin1(c.user);
        if (c.port < 0)
            dx->Port = 0; // as a settings edit leaves it
        QStringList refused;
        // Captures a list local to this pass, so it has to be set again in each pass.
        dx->OnConnectRefused = [&](const QString& why) { refused << why; };
        console.clear();
        // The action stays enabled although the data is incomplete, since triggering it is how the
        // user learns the reason.
        EXPECT_TRUE(dx->DXClusterConnectAction()->isEnabled());
        dx->DXClusterConnectAction()->trigger();
        EXPECT_FALSE(dx->TelnetClient.Connecting());
        ASSERT_EQ(refused.size(), 1) << c.why;
        EXPECT_TRUE(refused[0].startsWith("Cannot connect to Test cluster: ")) << refused[0].toStdString();
        EXPECT_TRUE(refused[0].contains(QLatin1String(c.why))) << refused[0].toStdString();
        EXPECT_TRUE(console.join('\n').contains(QLatin1String(c.why))) << console.join('\n').toStdString();
    }
    // A missing name is treated differently: the action is disabled and cannot be triggered.
    TDMDX unnamed;
    unnamed.Open();
    EXPECT_FALSE(unnamed.DXClusterConnectAction()->isEnabled());
}

TEST_F(Cluster, SettingsRoundTrip)
{
    dx->AutoConnect = true;
    dx->Password = "pw";
    dx->Commands = {"SET/NAME Test", "", "SH/WWV"};
    dx->ClusterCommands = {"SH/DX 20", "DX 14025.0 QY2BB up 2"};
    dx->SetCommand1("SH/DX/30 on 20m");
    // An emptied command must be read back as empty and not turn into a default again. Command2 is
    // left untouched and returns as "SH/WWV".
    dx->SetCommand3("");
    dx->DXSpots.SetBandmapLifetime(30);
    dx->DXSpots.SetDXSpotsLifetime(90);
    dx->DXSpots.SetBandmapRefreshTime(500);
    dx->DXSpots.MaxTelnetSpots = 2000;
    dx->DXSpots.SetMyCall("JA1XYZ");
    dx->DXSpots.SetMyLocator("PM95vq");
    dx->DXSpots.SetRangeUnit(TRangeUnit::ruMiles);
    dx->DXSpots.SetShowSpots(TShowSpots{TShowSpot::showCleanComments});
    dx->DXSpots.DXSpotFilter.ShowBands = TShowBands{TBand::bd20, TBand::bd40};
    dx->DXSpots.DXSpotFilter.ShowContinent = TCountryFilter::cfCountry;
    // The last range lies below the second one. The text must come back in this order, not sorted.
    dx->DXSpots.DXBandplan.SetIniString(TBand::bd20, "14000000-14060000 14100000-14350000 14060000-14100000");
    dx->DXSpots.WWV.SFI = 150;
    dx->DXSpots.WWV.SetLastDataAsString("2026-12-12 09");
    dx->IniWrite();
    // Writing closes the gap, so "SH/WWV" moves up to Command1. Since reading stops at the first
    // empty key, an empty entry written to the file would cut off the commands after it.
    EXPECT_EQ(ini.Ini().ReadString("DXClusterCommandList", "Command1", ""), "SH/WWV") << "the empty entry is skipped";

    // A new module reads what the first one wrote through the same ini object, so nothing can
    // match merely because it was still in memory.
    TDMDX back;
    back.IniRead();
    EXPECT_TRUE(back.AutoConnect);
    EXPECT_EQ(back.Host, "127.0.0.1");
    EXPECT_EQ(back.Port, dx->Port);
    EXPECT_EQ(back.Password, "pw");
    EXPECT_EQ(back.Commands, (QStringList{"SET/NAME Test", "SH/WWV"}));
    EXPECT_EQ(back.ClusterCommands, dx->ClusterCommands);
    EXPECT_EQ(back.Command1(), "SH/DX/30 on 20m");
    // The button shows a shortened text with dots, and the tool tip has the full command.
    EXPECT_EQ(back.Command1Action()->text(), "SH/DX/30...");
    EXPECT_EQ(back.Command1Action()->toolTip(), "SH/DX/30 on 20m");
    EXPECT_EQ(back.Command2(), "SH/WWV");
    EXPECT_EQ(back.Command3(), "");
    EXPECT_EQ(back.DXSpots.BandmapLifetime(), 30);
    EXPECT_EQ(back.DXSpots.DXSpotsLifetime(), 90);
    EXPECT_EQ(back.DXSpots.BandmapRefreshTime(), 500);
    EXPECT_EQ(back.DXSpots.MaxTelnetSpots, 2000);
    EXPECT_EQ(back.MyCall(), "JA1XYZ");
    EXPECT_EQ(back.MyLocator(), "PM95vq");
    EXPECT_EQ(back.DXSpots.RangeUnit(), TRangeUnit::ruMiles);
    EXPECT_EQ(back.DXSpots.ShowSpots(), TShowSpots{TShowSpot::showCleanComments});
    EXPECT_EQ(back.DXSpots.DXSpotFilter.ShowBands, (TShowBands{TBand::bd20, TBand::bd40}));
    EXPECT_EQ(back.DXSpots.DXSpotFilter.ShowContinent, TCountryFilter::cfCountry);
    EXPECT_EQ(back.DXSpots.DXBandplan.GetIniString(TBand::bd20), "14000000-14060000 14100000-14350000 14060000-14100000");
    EXPECT_EQ(back.DXSpots.WWV.SFI, 150);
    EXPECT_EQ(back.DXSpots.WWV.LastDataAsString(), "2026-12-12 09");

    // Defaults of an empty file.
    ini.Ini().Clear();
    TDMDX fresh;
    fresh.IniRead();
    EXPECT_EQ(fresh.DXSpots.DXSpotFilter.ShowBands,
              (TShowBands{TBand::bd160, TBand::bd80, TBand::bd40, TBand::bd30, TBand::bd20, TBand::bd17, TBand::bd15,
                          TBand::bd12, TBand::bd10, TBand::bd6}));
    EXPECT_EQ(fresh.DXSpots.ShowSpots(), TShowSpots{TShowSpot::hideAwardSpots});
    EXPECT_EQ(fresh.Command1(), "SH/DX");
    // Reading stops at the first empty key.
    ini.Ini().WriteString("DXClusterCommandList", "Command0", "A");
    ini.Ini().WriteString("DXClusterCommandList", "Command1", "");
    ini.Ini().WriteString("DXClusterCommandList", "Command2", "C");
    fresh.IniRead();
    // The second IniRead replaces the list instead of adding to it, and "C" behind the empty key
    // is never reached.
    EXPECT_EQ(fresh.Commands, QStringList{"A"});
}
