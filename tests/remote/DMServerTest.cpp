// The control server against raw socket clients on 127.0.0.1, with the
// radio's port a fake and the keyer, CW buffer, voice keyer and RTTY engine
// recording stand-ins.
#include "remote/DMServer.h"

#include "core/modules/DataModuleCommandSink.h"
#include "core/FTCATInterface.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/RemotePartnerFakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <gtest/gtest.h>

using remotetest::RawClient;
using testsupport::WaitUntil;

namespace {

// Fixture for tests in which a real TDMServer talks to clients over loopback sockets while its
// surroundings are fakes held as members. Two kinds of time run side by side: socket traffic needs
// real waiting, through WaitUntil() and the clients' own waits, while time-outs, pauses and line
// pacing move only when a test calls timers.Advance(). The usual path is to set up the fakes, call
// Open(), take clients from LoggedIn(), send lines, and then check what the recorders, the port or
// the callback results hold.
class DMServerTest : public ::testing::Test {
protected:
    DMServerTest()
    {
        station.SetRole(TApplicationType::isLocalAndRemoteServer);
        remotetest::ServeOnLoopback(server);
        // Each report becomes one string with its three parts joined by slashes, so a connection
        // that has no user yet leaves the middle empty: "Disconnect//Wrong Login" against
        // "Connected/DL1ABC/Login OK".
        server.OnRemoteConnect = [this](const QString& a, const QString& b, const QString& c) {
            events << a + u'/' + b + u'/' + c;
        };
        server.OnUserList = [this](bool connected, const QString& users) {
            userListConnected = connected;
            userList = users;
        };
        server.OnClientList = [this](bool, const QString&, bool, const QString& list) { clientList = list; };
    }

    // Kept apart from the constructor because tests must first choose modules, baud rate or role.
    // A failed ASSERT here returns from this helper only, so the calling test still runs on.
    void Open()
    {
        server.Open();
        ASSERT_TRUE(server.Active());
    }
    // Hands the server plain pointers to the fixture's recorders. Tests call it before Open(), so
    // the first login already finds the modules in place.
    void WithPartners()
    {
        TNeighbourModules m;
        m.Keyer = &keyer;
        m.CWBuffer = &cwBuffer;
        m.VoiceKeyer = &voiceKeyer;
        m.RemoteRTTY = &rtty;
        server.SetModules(m);
    }
    // Uses EXPECT because ASSERT cannot stand in a function that returns a value; the client comes
    // back even if its login failed. The caller owns it, and letting it go ends the connection.
    std::unique_ptr<RawClient> LoggedIn(const QString& user = QStringLiteral("DL1ABC"))
    {
        auto c = std::make_unique<RawClient>(server.ListeningPort());
        EXPECT_TRUE(c->LogIn(user, QStringLiteral("secret")));
        return c;
    }

    // The instant is given as local time and then converted, so the client list shows 09:41 in
    // whatever time zone the test runs.
    testsupport::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(9, 41, 30), Qt::LocalTime).toUTC()};
    testsupport::ManualTimers timers;
    remotetest::StationInMemory station;
    testsupport::RecordingKeyer keyer;
    testsupport::RecordingCWBuffer cwBuffer;
    testsupport::RecordingVoiceKeyer voiceKeyer;
    testsupport::RecordingRTTY rtty;
    TDMServer server;
    QStringList events;
    bool userListConnected = false;
    QString userList;
    QString clientList;
};

// Role, host name and port must all allow listening. The table changes one of them at a time, and
// a refused Open() has to leave the server inactive rather than half open.
TEST_F(DMServerTest, OpensOnlyInAServerRoleWithHostAndPort)
{
    struct Case {
        TApplicationType role;
        const char* host;
        int port;
        bool listens;
    };
    const Case cases[] = {
        {TApplicationType::isLocalAndRemoteServer, "Station1", 7300, true},
        {TApplicationType::isRemoteServer, "Station1", 7300, true},
        {TApplicationType::isLocal, "Station1", 7300, false},
        {TApplicationType::isRemoteClient, "Station1", 7300, false},
        {TApplicationType::isRemoteServer, "", 7300, false},
        {TApplicationType::isRemoteServer, "Station1", 0, false},
    };
    for (const Case& c : cases) {
        station.SetRole(c.role);
        server.SetHostname(QString::fromLatin1(c.host));
        server.SetPort(c.port);
        server.Open();
        EXPECT_EQ(server.Active(), c.listens) << int(c.role) << " " << c.host << " " << c.port;
        // Closing in each round keeps a listener from an earlier case from making the next
        // Active() check true.
        server.Close();
        EXPECT_FALSE(server.Active());
    }
}

// Names are compared with case: "dl1abc" is refused although DL1ABC can log in. The refusal comes
// right after the callsign, before a password is asked for.
TEST_F(DMServerTest, UnknownOrWrongCaseUserIsToldAndClosed)
{
    Open();
    for (const char* user : {"NOBODY", "dl1abc"}) {
        RawClient c(server.ListeningPort());
        ASSERT_TRUE(c.WaitForLines(2));
        EXPECT_EQ(c.Lines, (QStringList{"MG:Welcome to Station1 FT-2000 Remote Base Server", "MG:Your Callsign:"}));
        c.Send(remote::CallsignLine(QString::fromLatin1(user)));
        ASSERT_TRUE(c.WaitClosed()) << user;
        EXPECT_EQ(c.Lines.last(), "MG:User not registered. Disconnect.");
        EXPECT_TRUE(events.contains("Disconnect//User not registered"));
    }
    // A client can see its socket close before the server has removed the record, so the empty
    // list is waited for instead of checked at once.
    EXPECT_TRUE(WaitUntil([&] { return server.Clients().empty(); }));
}

TEST_F(DMServerTest, TenLinesToLogInTheEleventhClosesEvenWithTheRightPassword)
{
    Open();
    RawClient c(server.ListeningPort());
    ASSERT_TRUE(c.WaitFor(remote::kYourCallsign));
    c.Send("MG:Callsign DL1ABC;"); // line 1, its ";" dropped
    for (int i = 0; i < 9; ++i)     // lines 2..10
        c.Send(QStringLiteral("MG:Password wrong%1").arg(i));
    // The callsign brings one password prompt and the nine wrong passwords one each, 1 + 9 = 10.
    // Waiting for all of them proves that ten lines were handled and the connection is still open
    // before the eleventh goes out.
    ASSERT_TRUE(WaitUntil([&] { return c.Lines.count(remote::kYourPassword) == 10; }));
    EXPECT_FALSE(c.Closed);
    c.Send("MG:Password secret"); // line 11
    ASSERT_TRUE(c.WaitClosed());
    EXPECT_EQ(c.Lines.last(), remote::kWrongLogin);
    EXPECT_FALSE(c.Lines.contains(remote::kLoginOK));
    EXPECT_TRUE(events.contains("Disconnect//Wrong Login")) << events.join('\n').toStdString();
}

TEST_F(DMServerTest, EmptyAnswersAndPasswordsBeforeAUserAreCountedButNeverLogIn)
{
    Open();
    RawClient c(server.ListeningPort());
    ASSERT_TRUE(c.WaitFor(remote::kYourCallsign));
    c.Send("MG:Password secret");  // no user yet: the expected password is empty
    c.Send("MG:Callsign ");         // ignored
    c.Send("MG:Password secret;");  // still no user
    c.Send("MG:Callsign DL2XYZ");
    c.Send("MG:Password ;");        // empty after its ";": ignored
    c.Send("MG:Password secret;");  // line 6: in
    ASSERT_TRUE(c.WaitFor(remote::kLoginOK));
    // Each wrong or early password is asked again, as is the user's.
    EXPECT_EQ(c.Lines.count(remote::kYourPassword), 3) << c.Lines.join('\n').toStdString();
    EXPECT_TRUE(events.contains("Connected/DL2XYZ/Login OK"));
}

TEST_F(DMServerTest, LoginLinesInOrderWithTheModulesValues)
{
    WithPartners();
    keyer.ActiveValue = true;
    keyer.StatusValue = 1; // open
    keyer.SynchronizeSpeedValue = 2;
    // Minimum, maximum, speed and pot get four different values, because WS and WR carry them in
    // different orders and a swapped field would go unseen with equal ones.
    keyer.MinWPMValue = 12;
    keyer.MaxWPMValue = 45;
    keyer.SpeedValue = 30;
    keyer.SpeedPotValue = 28;
    voiceKeyer.BankInfos = "ZA1;ZBDefault;ZC1Message 1;ZD1;";
    rtty.ConnectedValue = true;
    rtty.SquelchValue = true;
    rtty.SquelchLevelValue = 42;
    station.Engine().PrepareRX();
    station.Engine().SetIdentification("0251");
    Open();
    auto c = LoggedIn();
    // Ten lines are the welcome, the two prompts and the login answer, followed by the six lines
    // compared below.
    ASSERT_TRUE(c->WaitForLines(10));
    const QStringList afterLogin = c->Lines.mid(c->Lines.indexOf(remote::kLoginOK) + 1);
    // WS runs minimum, speed, maximum, pot: 12|30|45|28. WR puts status and synchronised speed
    // first and then minimum, maximum, speed, pot: 1|2|12|45|30|28. Clients read these by
    // position, so the order of fields and of lines is part of the protocol.
    EXPECT_EQ(afterLogin, (QStringList{"ID:0251;", "WS:12|30|45|28|1;", "WR:1|2|12|45|30|28;",
                                       "DV:ZA1;ZBDefault;ZC1Message 1;ZD1;", "RS:1;RB:0;RQ:1;RR:42;", "SM:1;"}));
    EXPECT_TRUE(userListConnected);
    EXPECT_EQ(userList, " Connected to DL1ABC");
    EXPECT_EQ(clientList, "2024-05-17 09:41 DL1ABC");
}

// Every line is still sent when no module is set, so a client can count on the same sequence. The
// keyer lines then fall back to 10 to 40 with speed and pot at 26, while the meter switch still
// comes from the engine.
TEST_F(DMServerTest, WithoutTheModulesTheLoginLinesCarryTheirDefaults)
{
    station.Engine().PrepareRX();
    station.Engine().SetShowMeter(false);
    Open();
    auto c = LoggedIn();
    ASSERT_TRUE(c->WaitForLines(10));
    // Starting two past the login answer leaves out the ID line too, since this test sets no
    // identification.
    EXPECT_EQ(c->Lines.mid(c->Lines.indexOf(remote::kLoginOK) + 2),
              (QStringList{"WS:10|26|40|26|0;", "WR:0|1|10|40|26|26;", "DV:ZA0;", "RS:0;RB:0;RQ:0;RR:0;", "SM:0;"}));
}

// One command for each kind of target is sent before login, and none may have an effect or be kept
// and carried out once the login succeeds. That is why the checks come after the login and a
// Sync(), not before.
TEST_F(DMServerTest, BeforeLoginNothingIsActedOnNorBroadcast)
{
    WithPartners();
    Open();
    RawClient c(server.ListeningPort());
    ASSERT_TRUE(c.WaitFor(remote::kYourCallsign));
    c.Send("A0:FA00014250000;");
    c.Send("SM:0");
    c.Send("WK:CQ;");
    c.Send("WC:;");
    c.Send("DV:MP1;");
    c.Send("RA:;");
    c.Send("PI:20240101-120000000;");
    c.Send("MG:Callsign DL1ABC");
    // Lines are handled in order, so the password prompt shows that the seven commands before the
    // callsign have been dealt with. The broadcast that follows therefore meets a client with a
    // user but no login, which must not receive it.
    ASSERT_TRUE(c.WaitFor(remote::kYourPassword));
    server.ServerBroadcastMessage("A0:FA00007000000;");
    c.Send("MG:Password secret");
    ASSERT_TRUE(c.WaitFor(remote::kLoginOK));
    ASSERT_TRUE(c.Sync());
    EXPECT_TRUE(station.Port->Written.isEmpty());
    EXPECT_TRUE(station.Engine().ShowMeter());
    EXPECT_TRUE(keyer.Calls.isEmpty());
    EXPECT_EQ(cwBuffer.Clears, 0);
    EXPECT_TRUE(voiceKeyer.Commands.isEmpty());
    EXPECT_TRUE(rtty.Calls.isEmpty());
    EXPECT_FALSE(c.Lines.contains("PI:20240101-120000000;"));
    EXPECT_FALSE(c.Lines.contains("A0:FA00007000000;"));

    // Logged in, the client gets the broadcasts and cannot become another user.
    server.ServerBroadcastMessage("A0:FA00007000000;");
    c.Send("MG:Callsign DL2XYZ");
    ASSERT_TRUE(c.Sync());
    EXPECT_TRUE(c.Lines.contains("A0:FA00007000000;"));
    // The one prompt is from the real login; a second callsign line gets no answer and leaves the
    // record's user as it was.
    EXPECT_EQ(c.Lines.count(remote::kYourPassword), 1);
    EXPECT_EQ(server.Clients().front()->Callsign, "DL1ABC");
}

TEST_F(DMServerTest, ClientLinesReachTheirModules)
{
    WithPartners();
    Open();
    auto c = LoggedIn();
    struct Case {
        const char* line;
        QStringList keyer;
        QStringList rtty;
    };
    // Numbers are checked before anything happens: "WS:10|x|40|26|1;" and "RR:1x;" do not even
    // cause PrepareTX. Of WS only the second field is used, 33 here, and of WT the first, 31. Only
    // the last ";" is cut from text, so "RS:CQ;CQ;" sends "CQ;CQ". WR, RY and XX from a client do
    // nothing.
    const Case cases[] = {
        {"WK:CQ TEST;", {"CWSendText CQ TEST"}, {}},
        {"WS:10|33|40|26|1;", {"PrepareTX", "SetSpeed 33", "SetSidetoneSpeed 33"}, {}},
        {"WT:31|26;", {"PrepareTX", "SetSpeed 31", "SetSidetoneSpeed 31"}, {}},
        {"WS:10|x|40|26|1;", {}, {}},
        {"WR:1|1|10|40|26|26;", {}, {}},
        {"RS:CQ;CQ;", {}, {"PrepareTX", "Send CQ;CQ"}},
        {"RM:de DL1ABC;", {}, {"PrepareTX", "SendMessage de DL1ABC"}},
        {"RB:1;", {}, {"PrepareTX", "SetBandPassFilter 1"}},
        {"RQ:0;", {}, {"PrepareTX", "SetSquelch 0"}},
        {"RR:12;", {}, {"PrepareTX", "SetSquelchLevel 12"}},
        {"RR:1x;", {}, {}},
        {"RA:;", {}, {"PrepareTX", "Open"}},
        {"RX:;", {}, {"PrepareTX", "TX"}},
        {"RZ:;", {}, {"PrepareTX", "Close"}},
        {"RC:;", {}, {"PrepareTX", "Clear"}},
        {"RY:;", {}, {}},
        {"XX:1;", {}, {}},
    };
    // Both recorders are emptied and compared in each round, so a line that reaches the wrong
    // module shows up as well as one that is lost.
    for (const Case& k : cases) {
        keyer.Calls.clear();
        rtty.Calls.clear();
        c->Send(QString::fromLatin1(k.line));
        ASSERT_TRUE(c->Sync());
        EXPECT_EQ(keyer.Calls, k.keyer) << k.line;
        EXPECT_EQ(rtty.Calls, k.rtty) << k.line;
    }
    c->Send("WC:;");
    c->Send("DV:MP1;MA;");
    ASSERT_TRUE(c->Sync());
    EXPECT_EQ(cwBuffer.Clears, 1);
    // Voice keyer commands are passed on whole, with the inner and the last ";" kept, unlike the
    // RTTY text above.
    EXPECT_EQ(voiceKeyer.Commands, QStringList{"MP1;MA;"});
}

TEST_F(DMServerTest, MeterSwitchLinesSetTheEngineAndGoBackToAll)
{
    // The radio module relays the switch, as in the station.
    IDMServer* relay = &server;
    station.FT2K->SetRemoteModules(relay, nullptr);
    Open();
    auto c = LoggedIn();
    auto other = LoggedIn("DL2XYZ");
    // A switch line without a value must not count as 0, so the meter stays on.
    c->Send("SM:");
    ASSERT_TRUE(c->Sync());
    EXPECT_TRUE(station.Engine().ShowMeter());
    c->Send("SM:0");
    // Waiting on the client that did not send the line shows that the change goes to everyone, not
    // just back to the sender.
    ASSERT_TRUE(other->WaitFor("SM:0"));
    EXPECT_FALSE(station.Engine().ShowMeter());
    c->Send("SM:1;");
    ASSERT_TRUE(other->WaitFor("SM:1"));
    EXPECT_TRUE(station.Engine().ShowMeter());
    // The fixture destroys the server before the station, so the radio module must give up its
    // pointer while the server still exists.
    station.FT2K->SetRemoteModules(nullptr, nullptr);
}

TEST_F(DMServerTest, CATTextGoesToTheRadioByteForByteAndPowerOnAsThePair)
{
    TRadioCommandSink sink(*station.Port, [] { return TApplicationType::isLocalAndRemoteServer; });
    server.SetCommandSink(&sink);
    Open();
    auto c = LoggedIn();
    // "A0:" alone has nothing for the radio: no write at all.
    c->SendRaw(QByteArray("A0:FA00014250000;\r\nA0:\r\nA0:PS1;\r\nA0:FB00007000000;\r\nA0:\xB0X;\r\n"));
    // The last command holds the byte 0xB0, which is not valid UTF-8 on its own and would be
    // changed by decoding the line as such. The bare "A0:" in the middle must not become an empty
    // write.
    ASSERT_TRUE(c->Sync());
    // After PS1; the sink holds back what follows until it has repeated the power-on, so
    // FB00007000000; and the last command are not written yet.
    EXPECT_EQ(station.Port->Writes, (QList<QByteArray>{"FA00014250000;", "PS1;"}));
    // At the end of the delay the second PS1; goes first and the held commands follow in the order
    // they came.
    timers.Advance(TRadioCommandSink::kPowerOnRepeatDelay);
    EXPECT_EQ(station.Port->Writes,
              (QList<QByteArray>{"FA00014250000;", "PS1;", "PS1;", "FB00007000000;", QByteArray("\xB0X;")}));
}

// A radio reads a few hundred bytes a second. A client sending far more
// gets its share of waiting text and no more, and another client's command
// (a TX0; above all) goes to the radio without waiting behind it.
TEST_F(DMServerTest, AFloodingClientKeepsItsShareAndOthersStillReachTheRadio)
{
    station.Port->BaudRate = platform::TBaudRate::br4800; // 480 bytes a second
    Open();
    auto flooder = LoggedIn();
    auto other = LoggedIn("DL2XYZ");
    // The flooder logged in first, so its record is at the front. The queue counts waiting text by
    // this pointer, which is of use only while that client stays connected.
    const TSimpleClient* flooding = server.Clients().front().get();
    const QByteArray line = "A0:FA00014250000;\r\n"; // 14 bytes for the radio
    const qint64 share = server.RadioQueue().Share();
    // 3 s at 480 bytes a second gives 1440 bytes.
    ASSERT_EQ(share, 3 * 480);

    // Each round sends 4800 / 14 = 342 commands, or 4788 bytes, more than three times the share,
    // while one second of line time drains about 480. The queue is therefore full in every round,
    // not just the first.
    for (int round = 0; round < 4; ++round) {
        // Ten seconds of line time in one go, each round.
        flooder->SendRaw(line.repeated(int(10 * 480 / 14)));
        ASSERT_TRUE(flooder->Sync());
        EXPECT_LE(server.RadioQueue().Waiting(flooding), share);
        // Bytes that went out while the flood arrived are left out of the count; only what is
        // written during the second that follows is measured.
        const qsizetype before = station.Port->Written.size();
        other->Send("A0:TX0;");
        ASSERT_TRUE(other->Sync());
        timers.Advance(1000);
        // Within a second of line time, and never more than the line carries.
        EXPECT_TRUE(station.Port->Writes.contains("TX0;")) << "round " << round;
        // The bound is one second of line time, 480 bytes, plus one whole 14-byte command and the
        // 4 bytes of TX0;.
        EXPECT_LE(station.Port->Written.size() - before, 480 + 14 + 4) << "round " << round;
        // Cleared so that the TX0; found in the next round cannot be this one's.
        station.Port->ClearWritten();
    }
    EXPECT_TRUE(events.contains("Dropped//radio commands from DL1ABC: more than 3 s of line time waiting"))
        << events.join('\n').toStdString();

    // Once the backlog has gone, the flooder is served again as anyone.
    timers.Advance(4000);
    EXPECT_EQ(server.RadioQueue().Waiting(flooding), 0);
    station.Port->ClearWritten();
    flooder->Send("A0:FB00007000000;");
    ASSERT_TRUE(flooder->Sync());
    // With nothing waiting the command is written at once, without moving the timers.
    EXPECT_EQ(station.Port->Writes, QList<QByteArray>{"FB00007000000;"});
}

// A power-off dropped for want of share never reached the radio: the
// station must not show it switched off.
TEST_F(DMServerTest, ADroppedPowerOffLeavesTheStationOn)
{
    station.Port->BaudRate = platform::TBaudRate::br4800;
    Open();
    auto flooder = LoggedIn();
    // Set by hand so that a power-off wrongly taken as sent would show as a change of state.
    station.Engine().SetComState(TComState::csConnected);
    // Queries of 3 bytes fill the share to the byte (the first burst goes
    // out at once); the power-off is dropped.
    ASSERT_EQ(server.RadioQueue().Share() % 3, 0);
    // 3000 queries of 3 bytes are 9000 bytes against a share of 1440, so no room is left when the
    // 4 bytes of PS0; arrive last.
    flooder->SendRaw(QByteArray("A0:PS;\r\n").repeated(3000) + "A0:PS0;\r\n");
    ASSERT_TRUE(flooder->Sync());
    EXPECT_EQ(station.Engine().ComState(), TComState::csConnected);
    // 10 s carry 4800 bytes, more than the whole share, so anything still queued would have been
    // written by now.
    timers.Advance(10000);
    EXPECT_FALSE(station.Port->Writes.contains("PS0;"));
}

TEST_F(DMServerTest, HeartbeatIsEchoedToItsSenderOnly)
{
    Open();
    auto a = LoggedIn();
    auto b = LoggedIn("DL2XYZ");
    a->Send("PI:20240517-094130123;");
    ASSERT_TRUE(a->WaitFor("PI:20240517-094130123;"));
    // Once b has caught up, an echo sent to it by mistake would already be among its lines;
    // without this the check could pass too early.
    ASSERT_TRUE(b->Sync());
    EXPECT_FALSE(b->Lines.contains("PI:20240517-094130123;"));
}

// All fifty use the same callsign, so one user may be logged in many times at once. Comparing the
// whole list finds lost, doubled, reordered or cut lines.
TEST_F(DMServerTest, FiftyClientsLogInAtOnceAndEachGetsEveryBroadcastWhole)
{
    Open();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 50; ++i)
        clients.push_back(std::make_unique<RawClient>(server.ListeningPort()));
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->Lines.size() >= 2; });
    }));
    for (auto& c : clients)
        c->Send("MG:Callsign DL1ABC");
    for (auto& c : clients)
        c->Send("MG:Password secret");
    ASSERT_TRUE(WaitUntil([&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->Lines.contains(remote::kLoginOK); });
    }));
    QStringList sent;
    for (int i = 0; i < 200; ++i) {
        // The number is padded to 11 digits, for example "A0:FA00014000007;" for i = 7, so each
        // message differs and a missing one can be told.
        sent << QStringLiteral("A0:FA%1;").arg(14000000 + i, 11, 10, QChar(u'0'));
        server.ServerBroadcastMessage(sent.last());
    }
    ASSERT_TRUE(WaitUntil([&] {
        // A connection delivers in order, so a client whose last line is the last broadcast has
        // received all it will get of the earlier ones.
        return std::all_of(clients.begin(), clients.end(), [&](auto& c) { return c->Lines.endsWith(sent.last()); });
    }, 20000));
    for (auto& c : clients) {
        QStringList got;
        for (const QString& l : c->Lines)
            if (l.startsWith("A0:"))
                got << l;
        EXPECT_EQ(got, sent);
    }
}

TEST_F(DMServerTest, AClientCutMidLineLeavesNoRecordAndNothingHalfDone)
{
    Open();
    auto c = LoggedIn();
    ASSERT_EQ(server.Clients().size(), 1u);
    c->SendRaw("A0:FA000142");
    // abort() throws away what is still in the socket's write buffer, so the half line has to be
    // handed to the system first.
    c->Socket.flush();
    c->Socket.abort();
    ASSERT_TRUE(WaitUntil([&] { return server.Clients().empty(); }));
    EXPECT_TRUE(station.Port->Written.isEmpty());
    // The only user has gone, so the user list must have been reported again as not connected.
    EXPECT_FALSE(userListConnected);
    EXPECT_TRUE(events.contains("Disconnect/DL1ABC/Disconnect"));
}

TEST_F(DMServerTest, CloseTellsEveryClientThenLeavesNoneBehind)
{
    Open();
    auto a = LoggedIn();
    RawClient waiting(server.ListeningPort()); // not logged in: hears it too
    ASSERT_TRUE(waiting.WaitFor(remote::kYourCallsign));
    auto b = LoggedIn("DL2XYZ");
    // The records are gone as soon as Close() returns, so these checks need no waiting; the
    // clients read the farewell and the close from their sockets afterwards.
    server.Close();
    EXPECT_TRUE(server.Clients().empty());
    EXPECT_FALSE(server.Active());
    EXPECT_FALSE(userListConnected);
    EXPECT_TRUE(userList.isEmpty());
    for (RawClient* c : {a.get(), &waiting, b.get()}) {
        ASSERT_TRUE(c->WaitClosed());
        EXPECT_EQ(c->Lines.last(), "MG:Station1 is shutting down");
    }
}

TEST_F(DMServerTest, OverLongLinesCloseBeforeLoginAndAreSkippedAfter)
{
    Open();
    RawClient stranger(server.ListeningPort());
    ASSERT_TRUE(stranger.WaitFor(remote::kYourCallsign));
    // No line end is sent at all: before login the amount of unfinished text alone is enough to
    // close.
    stranger.SendRaw(QByteArray(remote::kMaxLineLength + 10, 'x'));
    ASSERT_TRUE(stranger.WaitClosed());

    auto c = LoggedIn();
    c->SendRaw("A0:" + QByteArray(remote::kMaxLineLength, 'x') + "\r\n");
    c->Send("PI:20240517-094130123;");
    ASSERT_TRUE(c->WaitFor("PI:20240517-094130123;"));
    EXPECT_FALSE(c->Closed);
}

// The limit falls between 59 s and 60 s of timer time and applies only until login, so the client
// that logged in beside the slow one stays.
TEST_F(DMServerTest, NotLoggedInWithinAMinuteIsClosed)
{
    Open();
    RawClient slow(server.ListeningPort());
    ASSERT_TRUE(slow.WaitFor(remote::kYourCallsign));
    auto fast = LoggedIn();
    timers.Advance(59000);
    ASSERT_TRUE(fast->Sync());
    EXPECT_FALSE(slow.Closed);
    timers.Advance(1000);
    ASSERT_TRUE(slow.WaitClosed());
    ASSERT_TRUE(fast->Sync());
    EXPECT_FALSE(fast->Closed);
}

// Connections that never log in come by the thousand in a scan: they are
// summed up once a second; what logged-in users do is reported one by one.
TEST_F(DMServerTest, ConnectionsThatNeverLogInAreSummedUpUsersAreNot)
{
    Open();
    std::vector<std::unique_ptr<RawClient>> strangers;
    for (int i = 0; i < 5; ++i)
        strangers.push_back(std::make_unique<RawClient>(server.ListeningPort()));
    ASSERT_TRUE(WaitUntil([&] { return server.Clients().size() == 5; }));
    auto a = LoggedIn();
    auto b = LoggedIn();
    // Seven connections were made, five strangers and two users. A request comes before any login,
    // so those of the users are summed up too: one is reported at once and six are held for the
    // end of the second.
    EXPECT_EQ(events.count("Connect Request//"), 1) << events.join('\n').toStdString();
    EXPECT_EQ(events.count("Connected/DL1ABC/Login OK"), 2);
    strangers.clear();
    ASSERT_TRUE(WaitUntil([&] { return server.Clients().size() == 2; }));
    // Five strangers leave, which gives one report now and "(4 more)" later.
    EXPECT_EQ(events.count("Disconnect//Disconnect"), 1);
    timers.Advance(1000);
    EXPECT_TRUE(events.contains("Connect Request//(6 more)")) << events.join('\n').toStdString();
    EXPECT_TRUE(events.contains("Disconnect//Disconnect (4 more)")) << events.join('\n').toStdString();
}

// Idle connections renewed before their time-out must not keep users out:
// at the cap the oldest waiting one goes, the newest gets the prompt.
TEST_F(DMServerTest, AtTheWaitingCapTheOldestGoesAndARealUserGetsIn)
{
    Open();
    std::vector<std::unique_ptr<RawClient>> idle;
    // In groups, so the system's backlog of connections never overflows.
    while (int(idle.size()) < TWaitingConnections::kMaxPerServer) {
        for (int i = 0; i < 32; ++i)
            idle.push_back(std::make_unique<RawClient>(server.ListeningPort()));
        ASSERT_TRUE(WaitUntil([&] { return server.Clients().size() == idle.size(); }));
    }
    events.clear();
    RawClient user(server.ListeningPort());
    ASSERT_TRUE(user.LogIn("DL1ABC", "secret"));
    ASSERT_TRUE(idle[0]->WaitClosed());
    EXPECT_FALSE(idle[1]->Closed);
    // One idle connection went and the user came, so the total is again the cap, but one fewer of
    // them is waiting for login.
    EXPECT_EQ(int(server.Clients().size()), TWaitingConnections::kMaxPerServer);

    // The user's login freed a place; three more idle ones take it and push
    // out the next two. The log hears of the first drop at once and of the
    // rest as a count at the end of the second.
    RawClient more1(server.ListeningPort()), more2(server.ListeningPort()), more3(server.ListeningPort());
    ASSERT_TRUE(idle[1]->WaitClosed());
    ASSERT_TRUE(idle[2]->WaitClosed());
    const QString dropped = "Dropped//too many connections waiting for login: the oldest closed";
    EXPECT_EQ(events.count(dropped), 1) << events.join('\n').toStdString();
    timers.Advance(1000);
    EXPECT_TRUE(events.contains(dropped + " (2 more)")) << events.join('\n').toStdString();
    // A logged-in user no longer counts as waiting and must not be pushed out by newcomers.
    ASSERT_TRUE(user.Sync());
    EXPECT_FALSE(user.Closed);
}

// --- Settings ---------------------------------------------------------------------------

class DMServerSettingsTest : public DMServerTest {
protected:
    // Replaces the whole settings file and opens it anew. The file is closed first so that all its
    // text is on disk when the Ini reads it.
    void Load(const QString& text)
    {
        QDir().mkpath(QFileInfo(station.IniPath()).absolutePath());
        QFile f(station.IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        ASSERT_TRUE(station.Ini.Open(station.IniPath()));
    }
};

// User3 is missing, so reading stops there and User4 is not taken. The second part shows that the
// number of users has no low fixed limit.
TEST_F(DMServerSettingsTest, UsersAreReadUpToTheFirstGapHoweverMany)
{
    QString text = "[ServerUsers]\nUser0=A\nUser1=B\nUser2=C\nUser4=E\n[Server]\nPwd=pw\n";
    Load(text);
    server.IniRead();
    EXPECT_EQ(server.Users(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(server.Password(), "pw");

    text = "[ServerUsers]\n";
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("User%1=U%1\n").arg(i);
    Load(text);
    server.IniRead();
    EXPECT_EQ(server.Users().size(), 150);
    server.IniWrite();
    EXPECT_EQ(station.Ini.Ini().ReadString("ServerUsers", "User149", ""), "U149");
}

TEST_F(DMServerSettingsTest, TheOlderUserKeysAreReadOnceAndGone)
{
    // Emptied so that the pw1 found after reading can only come from the file.
    server.SetPassword(QString());
    Load("[Server]\nHostname=Home\nPort=7301\nUsername1=A\nPassword1=pw1\nAdmin1=1\nUsername3=C\nPassword3=pw3\n");
    server.IniRead();
    // The older keys may have gaps: Username2 is missing, yet C is read. Writing numbers the users
    // anew without a gap, as User0 and User1, which the newer reading needs since it stops at the
    // first one missing. The first user's password becomes the single one for all.
    EXPECT_EQ(server.Users(), (QStringList{"A", "C"}));
    EXPECT_EQ(server.Password(), "pw1");
    EXPECT_EQ(server.Hostname(), "Home");
    EXPECT_EQ(server.Port(), 7301);
    server.IniWrite();
    ASSERT_TRUE(station.Ini.IniWrite());
    QFile f(station.IniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    for (const char* gone : {"Username1", "Password1", "Admin1", "Username3", "Password3"})
        EXPECT_FALSE(written.contains(QLatin1String(gone))) << gone;
    EXPECT_TRUE(written.contains("User0=A"));
    EXPECT_TRUE(written.contains("User1=C"));
    EXPECT_TRUE(written.contains("Pwd=pw1"));
    EXPECT_EQ(QFileInfo(station.IniPath()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(DMServerSettingsTest, AWidelyReadableFileIsNarrowedOnceItHoldsThePassword)
{
    Load("[Server]\nHostname=Home\n");
    // Rights of a new file depend on the system's settings, so reading by others is switched on
    // here to make sure there is something to take away.
    QFile::setPermissions(station.IniPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    server.IniWrite();
    EXPECT_EQ(QFileInfo(station.IniPath()).permissions() & QFile::ReadOther, 0);
}

TEST_F(DMServerSettingsTest, AutostartEntryFollowsTheSetting)
{
    // The space in the path is there for the Exec line, which must put the program in quotes or it
    // would be split at the space.
    server.ProgramPath = "/opt/mavrotel dir/MavrotelServer";
    server.SetAutoRunRegistry(true);
    server.IniWrite();
    const QString path = TDMServer::AutostartFile();
    EXPECT_TRUE(path.startsWith(station.Folders.ConfigHome() + "/autostart/"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nName=Mavrotel Server\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/mavrotel dir/MavrotelServer\"\n"));
    EXPECT_EQ(station.Ini.Ini().ReadBool("RemAudServer", "AutoRunRegistry", false), true);

    // The entry follows the setting both ways: writing with it off removes the file made above.
    server.SetAutoRunRegistry(false);
    server.IniWrite();
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
