// The remote-control client: the round-trip meter, the heartbeat, the
// dispatcher of server lines, the remote bases and their actions, and the
// link against our own server on 127.0.0.1.
#include "remote/DMClient.h"

#include "core/FTCATInterface.h"
#include "platform/MessageBox.h"
#include "remote/DMServer.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RemotePartnerFakes.h"

#include <QAction>
#include <QActionGroup>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <utility>

using testsupport::WaitUntil;

// What a key press meets before it reaches a widget: the shortcut map.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// A socket that is refused or never gets through, without any address
// outside this machine being tried.
class UnreachableSocket : public QTcpSocket {
public:
    // An empty error makes the socket stay silent; any other text is reported as the reason of a
    // network error.
    explicit UnreachableSocket(QString error = QString()) : error_(std::move(error)) {}
    void connectToHost(const QString&, quint16, OpenMode = ReadWrite, NetworkLayerProtocol = AnyIPProtocol) override
    {
        if (error_.isEmpty())
            return; // silence: only the time-out ends it
        setSocketError(QAbstractSocket::NetworkError);
        setErrorString(error_);
        // Emitted from the event loop, after connectToHost has returned, as a real socket reports
        // a failure. Emitting it directly would run the client's error handling in the middle of
        // its own connect call. With the socket as context the shot is dropped if the client
        // deletes the socket first.
        QTimer::singleShot(0, this, [this] { emit errorOccurred(QAbstractSocket::NetworkError); });
    }

private:
    QString error_;
};

// A listener that takes connections and says nothing unless told.
class SilentServer {
public:
    SilentServer()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            // Takes every waiting connection and keeps the latest as peer. The sockets stay
            // children of the server object, which deletes them.
            while (QTcpSocket* s = server.nextPendingConnection())
                peer = s;
        });
    }
    quint16 Port() const { return server.serverPort(); }
    // Needs a peer: wait until the connection has been accepted before calling it.
    void Say(const QString& line) { peer->write(remote::EncodeLine(line)); }
    QTcpServer server;
    QTcpSocket* peer = nullptr;
};

// Joins a client to recording partners, an engine with its settings in memory and a message box
// that answers itself. Time has two separate sources: clock is the wall clock used in stamps,
// timers drives the timers and the monotonic clock for round trips. Moving one leaves the other
// where it is, and several tests depend on that.
class DMClientTest : public ::testing::Test {
protected:
    DMClientTest()
    {
        // Read at each call, so a test changes the client's role by assigning to role, even with a
        // link up.
        client.Role = [this] { return role; };
        client.OnConnection = [this](TConnection c, const QString& t) {
            states << c;
            texts << t;
        };
        client.OnRCMAverage = [this](int32_t v) { averages << v; };
        // Round trips are measured on the manual timers: advancing them by 40 between a heartbeat
        // and its echo makes exactly 40 ms.
        client.RemoteClient.MonotonicClock = [this] { return timers.Now(); };
        TNeighbourModules m;
        m.Keyer = &keyer;
        m.VoiceKeyer = &voiceKeyer;
        m.RemoteRTTY = &rtty;
        client.SetModules(m);
        // Records the text and answers OK at once, so no box waits for a user. The answerer is
        // global and captures this fixture, which is why the destructor takes it out again.
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            boxes << r.text;
            return platform::mbOK;
        });
    }
    ~DMClientTest() override { platform::SetMessageAnswerer({}); }

    TFTCATInterface& engine() { return station.Engine(); }
    // Fills one slot of the remote bases but does not connect. The tests follow it with
    // SetActiveRemoteBase or rely on the one chosen earlier.
    void SetBase(int index, const QString& name, quint16 port, const QString& password = "secret", bool active = true)
    {
        TRemoteBaseParameter b;
        b.Hostname = name;
        b.Host = "127.0.0.1";
        b.Port = port;
        b.Username = "DL1ABC";
        b.Password = password;
        b.AudioPort = 4000;
        b.Active = active;
        client.SetRemoteBase(index, b);
    }

    // The start is 09:41:30 local time; the heartbeat stamps and the login time expected below are
    // derived from it.
    testsupport::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(9, 41, 30), Qt::LocalTime).toUTC()};
    testsupport::ManualTimers timers;
    remotetest::StationInMemory station;
    testsupport::RecordingKeyer keyer;
    testsupport::RecordingVoiceKeyer voiceKeyer;
    testsupport::RecordingRTTY rtty;
    TApplicationType role = TApplicationType::isRemoteClient;
    // Declared after the station and the partners it works with, so it is destroyed before them.
    TDMClient client;
    QList<TConnection> states;
    QStringList texts;
    QList<int32_t> averages;
    QStringList boxes;
};

// --- Round-trip meter ----------------------------------------------------------------

TEST_F(DMClientTest, MeterKeepsTheLastSixtyAndATruncatedMean)
{
    SilentServer far;
    TRemoteClientInterface& link = client.RemoteClient;
    TRCM& rcm = link.RCM();
    rcm.Init();
    // Init sets the minimum by the state of the link: 0 while it is down, kNoAnswer once it is up.
    // That is why it is called again after connecting.
    EXPECT_EQ(rcm.MinValue(), 0) << "while the link is down";
    link.SetHost("127.0.0.1");
    link.SetPort(far.Port());
    link.SetUsername("u");
    link.SetPassword("p");
    link.Connect();
    ASSERT_TRUE(WaitUntil([&] { return link.Connected(); }));
    rcm.Init();
    // Drops what the login reported, so that the list compared below starts with this test's own
    // values.
    averages.clear();
    EXPECT_EQ(rcm.MinValue(), TRCM::kNoAnswer) << "no value yet";
    EXPECT_EQ(rcm.MaxValue(), 0);

    rcm.SetValue(0);
    EXPECT_EQ(rcm.MinValue(), TRCM::kNoAnswer) << "nothing above 0";
    EXPECT_EQ(rcm.Avg(), 0);
    rcm.SetValue(3);
    rcm.SetValue(4);
    // The 0 is no round trip: never an average below the minimum.
    EXPECT_EQ(rcm.Avg(), 3) << "7 / 2 rounded toward zero";
    EXPECT_EQ(rcm.MinValue(), 3);
    // The average is told only when it changes.
    rcm.SetValue(8);
    // (3 + 4 + 8) / 3 = 5. The mean was 3 after the first value and still 3 after the second, so
    // the callback ran for 3 and 5 but not in between.
    EXPECT_EQ(rcm.Avg(), 5);
    EXPECT_EQ(averages, (QList<int32_t>{3, 5}));

    rcm.Init();
    rcm.SetValue(1000); // the first of 61
    for (int i = 0; i < 59; ++i)
        rcm.SetValue(10);
    EXPECT_EQ(rcm.MaxValue(), 1000);
    // 1590 / 60 = 26.5, cut to 26: the window is exactly full here and the 1000 still counts.
    EXPECT_EQ(rcm.Avg(), (1000 + 59 * 10) / 60);
    rcm.SetValue(20); // pushes the 1000 out
    EXPECT_EQ(rcm.Count(), 60);
    EXPECT_EQ(rcm.MaxValue(), 20);
    // 610 / 60 = 10.17, cut to 10. Had the 1000 stayed, the maximum above and this mean would both
    // show it.
    EXPECT_EQ(rcm.Avg(), (59 * 10 + 20) / 60);
    EXPECT_EQ(rcm.MinValue(), 10);

    // Strings: login at 09:41:30, then 25 h 7 min later.
    rcm.SetLoginTime(platform::CurrentLocal());
    EXPECT_EQ(rcm.LoginString(), "09:41");
    clock.Advance((25 * 3600 + 7 * 60) * 1000LL);
    rcm.SetValue(5);
    // Whole days drop out of the running time: 25 h 7 min shows as 1:07.
    EXPECT_EQ(rcm.RuntimeString(), "1:07");

    link.Disconnect();
    EXPECT_EQ(rcm.MinValue(), 0);
    // A value that comes after the link went down also empties both strings, so an old login time
    // does not stay on show.
    rcm.SetValue(5);
    EXPECT_TRUE(rcm.RuntimeString().isEmpty());
    EXPECT_TRUE(rcm.LoginString().isEmpty());
}

TEST_F(DMClientTest, ElevenUnansweredHeartbeatsRecordNoAnswer)
{
    SilentServer far;
    SetBase(0, "Far", far.Port());
    client.SetActiveRemoteBase(0);
    client.Open();
    ASSERT_TRUE(WaitUntil([&] { return far.peer != nullptr && client.RemoteClient.Connected(); }));
    // This line is what makes the client count itself as logged in; the silent server sends
    // nothing on its own, so no heartbeat will be answered.
    far.Say("MG:Login OK");
    ASSERT_TRUE(WaitUntil([&] { return client.RemoteClient.LoggedIn(); }));
    QList<int32_t> values;
    client.RemoteClient.OnRCM = [&] { values << client.RemoteClient.RCM().Value(); };
    // One heartbeat goes out each second. Ten without an answer are still tolerated, and the
    // eleventh in the next second records kNoAnswer and starts the count anew.
    timers.Advance(10 * 1000);
    EXPECT_EQ(client.RemoteClient.HeartBeatsSent(), 10);
    EXPECT_TRUE(values.isEmpty());
    timers.Advance(1000);
    EXPECT_EQ(values, QList<int32_t>{TRCM::kNoAnswer});
    EXPECT_EQ(client.RemoteClient.HeartBeatsSent(), 0);
    // The heartbeats went out as stamped lines.
    ASSERT_TRUE(WaitUntil([&] { return far.peer->bytesAvailable() >= 11 * 24; }));
    // The wait above asks for 11 lines of 24 bytes: "PI:" is 3, the stamp 18, the semicolon 1 and
    // the line end 2. Splitting at the line feed leaves the carriage return on each line.
    const QList<QByteArray> lines = far.peer->readAll().split('\n');
    // The wall clock did not move while the timers ran, so the stamp shows the fixture's start
    // time.
    EXPECT_EQ(lines.first(), "PI:20240517-094130000;\r");
}

// --- Dispatcher -----------------------------------------------------------------------

TEST_F(DMClientTest, ServerLinesReachTheirPartners)
{
    // One server line with the calls that each partner must get from it, in that order; an empty
    // list means the partner is left alone.
    struct Case {
        const char* line;
        QStringList keyer;
        QStringList rtty;
    };
    // In WS the fields are lowest speed, speed and highest speed, so 10|26|40 sets 10, 40 and then
    // 26. A fourth field sets the speed pot unless it is 0. RM carries character codes, 65 being
    // "A", and WK is echoed one character at a time.
    const Case cases[] = {
        {"RS:1;RB:1;RQ:0;RR:42;",
         {},
         {"PrepareRX", "SetConnected 1", "PrepareRX", "SetBandPassFilter 1", "PrepareRX", "SetSquelch 0", "PrepareRX",
          "SetSquelchLevel 42"}},
        {"WS:10|26|40;", {"SetMinWPM 10", "SetMaxWPM 40", "PrepareRX", "SetSpeed 26", "SetSidetoneSpeed 26"}, {}},
        {"WS:12|30|45|28|1;",
         {"SetMinWPM 12", "SetMaxWPM 45", "SetSpeedPot 28", "PrepareRX", "SetSpeed 30", "SetSidetoneSpeed 30"},
         {}},
        {"WS:12|30|45|0|1;", {"SetMinWPM 12", "SetMaxWPM 45", "PrepareRX", "SetSpeed 30", "SetSidetoneSpeed 30"}, {}},
        {"WT:31|27;", {"PrepareRX", "SetSpeed 31", "SetSidetoneSpeed 31", "PrepareRX", "SetSpeedPot 27"}, {}},
        {"WR:1|2|10|40|30|28;",
         {"SetRemoteStatus 1", "PrepareRX", "SetSynchronizeSpeed 2", "SetMinWPM 10", "SetMaxWPM 40", "PrepareRX",
          "SetSpeed 30", "SetSidetoneSpeed 30", "SetSpeedPot 28"},
         {}},
        {"WK:AB;", {"RemoteEcho A", "RemoteEcho B"}, {}},
        {"RM:65;RP:1;", {}, {"PrepareRX", "RXText A", "PrepareRX", "SetPTT 1"}},
        {"RM:;", {}, {"PrepareRX"}},
        {"RL:17;", {}, {"PrepareRX", "SetSignalLevel 17"}},
        // A bad number ends the line: nothing after it is read.
        {"RR:x;RB:1;", {}, {}},
        {"RB:1;RL:1a;RQ:1;", {}, {"PrepareRX", "SetBandPassFilter 1"}},
        {"WS:10|2x|40;", {}, {}},
        {"xDV:ZA1;", {}, {}},
    };
    for (const Case& c : cases) {
        // The recorders collect across calls, so they are emptied for each line; otherwise the
        // calls of the line before would be compared again.
        keyer.Calls.clear();
        rtty.Calls.clear();
        client.RemoteClientHandleInput(QString::fromLatin1(c.line));
        EXPECT_EQ(keyer.Calls, c.keyer) << c.line;
        EXPECT_EQ(rtty.Calls, c.rtty) << c.line;
    }
    // No line in the table may touch the voice keyer, not even "xDV:ZA1;": the prefix has to stand
    // at the start of the line.
    EXPECT_TRUE(voiceKeyer.Commands.isEmpty());
    client.RemoteClientHandleInput("DV:ZA1;ZBDefault;");
    // Unlike the other lines, what follows "DV:" is not split at its semicolons but goes on as one
    // command.
    EXPECT_EQ(voiceKeyer.Commands, QStringList{"ZA1;ZBDefault;"});
}

TEST_F(DMClientTest, ServerLinesReachTheEngine)
{
    client.RemoteClientHandleInput("ID:0362;");
    EXPECT_EQ(engine().Identification(), "0362");
    // The semicolon may be missing, and a missing number counts as off, as the next call shows.
    client.RemoteClientHandleInput("SM:0");
    EXPECT_FALSE(engine().ShowMeter());
    client.RemoteClientHandleInput("SM:");
    EXPECT_FALSE(engine().ShowMeter());
    client.RemoteClientHandleInput("SM:1;");
    EXPECT_TRUE(engine().ShowMeter());
    int32_t reported = 0;
    // The callback captures a local variable while the engine lives on in the fixture, so it has
    // to be taken off before the test returns.
    engine().OnFrequency = [&](uint8_t vfo, int32_t hz) {
        if (vfo == 0)
            reported = hz;
    };
    // "A0:" wraps what the radio itself said: the rest goes to the engine, which reads FA14250000
    // as 14250000 Hz on the first VFO.
    client.RemoteClientHandleInput("A0:FA14250000;");
    EXPECT_EQ(reported, 14250000);
    engine().OnFrequency = nullptr;
}

// --- Remote bases -------------------------------------------------------------------------

class DMClientSettingsTest : public DMClientTest {
protected:
    // Replaces the settings file and opens it anew. It has to run before IniRead, which takes its
    // values from the opened settings.
    void Load(const QString& text)
    {
        QDir().mkpath(QFileInfo(station.IniPath()).absolutePath());
        QFile f(station.IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        ASSERT_TRUE(station.Ini.Open(station.IniPath()));
    }
    static QString Section(int i, const QString& name, bool active)
    {
        return QStringLiteral("[RemoteBase%1]\nHostname=%2\nIP=10.0.0.%1\nPort=730%1\nUsername=DL1ABC\n"
                              "Password=pw\nAudioPort=400%1\nActive=%3\n")
            .arg(i)
            .arg(name)
            .arg(active ? 1 : 0);
    }
};

TEST_F(DMClientSettingsTest, SectionsWithoutANameAreSkippedAndTheRestCloseUp)
{
    // Section 1 has an address but no name. It is dropped, and C to F each move down one slot,
    // leaving the last one empty.
    Load(Section(0, "A", false) + "[RemoteBase1]\nIP=1.2.3.4\n" + Section(2, "C", false) + Section(3, "D", false)
         + Section(4, "E", false) + Section(5, "F", false));
    client.IniRead();
    const QStringList expected{"A", "C", "D", "E", "F", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(client.GetRemoteBase(i).Hostname, expected[i]) << i;
    // The whole entry moves with the name: slot 1 now holds what section 2 had.
    EXPECT_EQ(client.GetRemoteBase(1).Host, "10.0.0.2");
    EXPECT_EQ(client.GetRemoteBase(1).AudioPort, 4002u);
    EXPECT_EQ(client.NoRemoteBases(), 5);
    // The actions are numbered from 1 and the slots from 0, so action 6 belongs to the empty slot
    // 5.
    EXPECT_FALSE(client.RemoteBaseConnectAction(6)->isVisible());

    client.IniWrite();
    const platform::TMemIniFile& ini = station.Ini.Ini();
    EXPECT_EQ(ini.ReadString("RemoteBase1", "Hostname", ""), "C");
    // F now sits in slot 4. Writing also removes the section it came from, or the next read would
    // find F twice.
    EXPECT_FALSE(ini.SectionExists("RemoteBase5"));
}

TEST_F(DMClientSettingsTest, IniReadTakesTheLastActiveAndUpdateTheFirst)
{
    Load(Section(0, "A", false) + Section(1, "B", true) + Section(2, "C", true));
    client.IniRead();
    // B and C are both marked active in the file; reading lets the later one win.
    EXPECT_EQ(client.ActiveRemoteBase(), 2);
    // Two marked active again, as the settings pages may hand them in.
    for (int i : {1, 2}) {
        TRemoteBaseParameter b = client.GetRemoteBase(i);
        b.Active = true;
        client.SetRemoteBase(i, b);
    }
    client.Update();
    // Update settles the same conflict the other way round: the first marked slot stays active and
    // the mark of the other is cleared.
    EXPECT_EQ(client.ActiveRemoteBase(), 1);
    EXPECT_EQ(client.Hostname(), "B");
    EXPECT_FALSE(client.GetRemoteBase(2).Active);
}

TEST_F(DMClientSettingsTest, ActionTextsByRoleAndState)
{
    Load(Section(0, "Home", false) + Section(1, "Club", true));
    client.IniRead();
    client.Update();
    QAction* base = client.RemoteBaseConnectAction(2);
    EXPECT_EQ(base->text(), "Club (10.0.0.1)");
    EXPECT_EQ(base->toolTip(), "Connect to: 10.0.0.1");
    EXPECT_TRUE(base->isChecked());
    // The action carries the slot's index from 0, while its own number counts from 1: action 2
    // stands for slot 1.
    EXPECT_EQ(base->data().toInt(), 1);
    EXPECT_FALSE(client.RemoteBaseConnectAction(1)->isChecked());
    EXPECT_TRUE(client.ClientChooseAction()->isEnabled());
    EXPECT_EQ(client.ClientConnectAction()->text(), "Connect to Club");
    EXPECT_TRUE(client.ClientConnectAction()->isEnabled());
    EXPECT_EQ(client.ClientConnectButtonAction()->text(), "Connect");
    EXPECT_EQ(client.ClientConnectButtonAction()->toolTip(), "Connect to remote server Club");
    EXPECT_TRUE(client.ClientConnectButtonAction()->isVisible());

    // Called directly instead of through a link, so the texts of each state can be checked without
    // a server.
    client.DoRemoteClientConnection(TConnection::conConnecting, "connecting...");
    EXPECT_EQ(client.ClientConnectAction()->text(), "Connecting to Club");
    EXPECT_FALSE(client.ClientConnectAction()->isEnabled());
    EXPECT_EQ(client.ClientConnectButtonAction()->text(), "Connecting");
    EXPECT_FALSE(client.ClientChooseAction()->isEnabled());
    client.DoRemoteClientConnection(TConnection::conNoRespone, "Connection refused");
    // The base's name and a line break are put before the reason; this text goes to OnConnection.
    EXPECT_EQ(texts.last(), "Connection to Club failed:\r\nConnection refused");

    role = TApplicationType::isLocalAndRemoteServer;
    // The role is asked for through the callback and nothing announces its change, so the actions
    // follow only after an Update.
    client.Update();
    EXPECT_EQ(client.ClientConnectAction()->text(), "Connect to remote server");
    EXPECT_FALSE(client.ClientConnectAction()->isEnabled());
    EXPECT_FALSE(client.ClientConnectButtonAction()->isVisible());
    EXPECT_FALSE(client.ClientChooseAction()->isEnabled());
}

TEST_F(DMClientSettingsTest, TheRemoteMenuSitsBeforeHelpWithTheChoiceAsSubmenu)
{
    QMenuBar bar;
    bar.addMenu("&File");
    bar.addMenu("&Help");
    client.AddMenuTo(&bar);
    const QList<QAction*> menus = bar.actions();
    // File, Remote, Help: the new menu is inserted before Help instead of being added at the end.
    ASSERT_EQ(menus.size(), 3);
    EXPECT_EQ(menus[1]->text(), "Rem&ote");
    EXPECT_EQ(menus[2]->text(), "&Help");
    QMenu* remoteMenu = menus[1]->menu();
    ASSERT_EQ(remoteMenu->actions().size(), 2);
    EXPECT_EQ(remoteMenu->actions()[0], client.ClientConnectAction());
    EXPECT_EQ(remoteMenu->actions()[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    EXPECT_EQ(remoteMenu->actions()[0]->shortcutContext(), Qt::WindowShortcut);
    QMenu* choose = remoteMenu->actions()[1]->menu();
    ASSERT_NE(choose, nullptr);
    // The submenu holds an action for every slot, empty ones included; those are hidden, not left
    // out.
    ASSERT_EQ(choose->actions().size(), 6);
    EXPECT_EQ(choose->actions()[5], client.RemoteBaseConnectAction(6));
    // The group is exclusive, so checking one base unchecks the one before it.
    EXPECT_TRUE(client.RemoteBaseConnectAction(1)->actionGroup()->isExclusive());
}

TEST_F(DMClientSettingsTest, CtrlCConnectsButAFocusedTextFieldKeepsItsCopy)
{
    SilentServer far;
    SetBase(0, "Far", far.Port());
    // The shortcut's action really connects when triggered, so it needs an active base with a
    // server that accepts.
    client.SetActiveRemoteBase(0);
    int triggered = 0;
    QObject::connect(client.ClientConnectAction(), &QAction::triggered, [&] { ++triggered; });
    QMainWindow window;
    client.AddMenuTo(window.menuBar());
    auto* central = new QWidget;
    auto* edit = new QLineEdit("CQ DX", central);
    auto* button = new QPushButton("x", central);
    button->move(0, 40);
    window.setCentralWidget(central);
    window.show();
    window.activateWindow();
    // The shortcut has window context and works only in the active window, so without this wait
    // the second half could fail for the wrong reason.
    ASSERT_TRUE(WaitUntil([&] { return window.isActiveWindow(); }));

    edit->setFocus();
    edit->selectAll();
    ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
    // The line edit claims Ctrl+C as its copy when Qt asks with the override event, so the
    // shortcut map is not tried and the action stays quiet.
    qt_sendShortcutOverrideEvent(edit, 0, Qt::Key_C, Qt::ControlModifier, QString(), false, 1);
    EXPECT_EQ(triggered, 0) << "the text field's copy comes first";

    button->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return button->hasFocus(); }));
    // A button does not claim the key, so the shortcut map handles it; the result true means that
    // the key was used up.
    EXPECT_TRUE(qt_sendShortcutOverrideEvent(button, 0, Qt::Key_C, Qt::ControlModifier, QString(), false, 1));
    EXPECT_EQ(triggered, 1);
    // The triggered action began a connection to the local server object; it is ended before that
    // object goes.
    client.Close();
}

// --- The link against our server ----------------------------------------------------------

class ClientServerTest : public DMClientTest {
protected:
    ClientServerTest()
    {
        server.Role = [] { return TApplicationType::isLocalAndRemoteServer; };
        server.ListenAddress = QHostAddress::LocalHost;
        // The server listens on a port the system picks, so tests can run side by side. The 7300
        // set below is not the one to connect to: ask ListeningPort().
        server.ListenOnFreePort = true;
        server.SetHostname("Station1");
        server.SetPort(7300);
        server.Users() = QStringList{"DL1ABC"};
        server.SetPassword("secret");
        server.Open();
        EXPECT_TRUE(server.Active());
        SetBase(0, "Station1", server.ListeningPort());
        client.SetActiveRemoteBase(0);
    }
    bool LoggedIn() { return WaitUntil([&] { return client.RemoteClient.LoggedIn(); }); }

    // Belongs to the derived fixture, so it is destroyed before the client, which then still
    // exists when the link goes.
    TDMServer server;
};

TEST_F(ClientServerTest, LogsInAsksTheFullPollAndTimesTheHeartbeat)
{
    client.Open();
    ASSERT_TRUE(LoggedIn());
    EXPECT_TRUE(engine().RequestTimer().Enabled()) << "the full poll was asked for";
    EXPECT_TRUE(engine().CAT());
    // Exactly these two states: the login that follows the connection is not reported as a state
    // of its own.
    EXPECT_EQ(states, (QList<TConnection>{TConnection::conConnecting, TConnection::conConnected}));
    EXPECT_EQ(client.ClientConnectAction()->text(), "Disconnect from Station1");

    // Each heartbeat comes back 40 ms after it left.
    int measured = 0;
    client.RemoteClient.OnRCM = [&] { ++measured; };
    for (int i = 0; i < 5; ++i) {
        // The heartbeat is sent by hand and the timers move before any event is handled, so the
        // echo is read exactly 40 ms later. Five rounds add up to 200 ms, less than the one second
        // after which the timer would send a heartbeat itself.
        client.RemoteClient.HeartBeatTimerTimer();
        timers.Advance(40);
        ASSERT_TRUE(WaitUntil([&] { return measured == i + 1; }));
        EXPECT_EQ(client.RemoteClient.RCM().Value(), 40);
        EXPECT_LE(client.RemoteClient.HeartBeatsSent(), 2);
        EXPECT_GE(client.RemoteClient.HeartBeatsSent(), 1);
    }
    EXPECT_EQ(client.RemoteClient.RCM().MaxValue(), 40);
    EXPECT_EQ(averages.last(), client.RemoteClient.RCM().Avg());
}

TEST_F(ClientServerTest, AnEchoOfAnUnknownStampIsTimedByTheClockAndNeverNegative)
{
    client.Open();
    ASSERT_TRUE(LoggedIn());
    // The heartbeat left at 09:41:30.000; the wall clock then went back an hour.
    client.RemoteClient.HeartBeatTimerTimer();
    // A stamp the client did send is looked up and timed by the monotonic clock, so the hour lost
    // on the wall clock does not matter and the result is 25.
    clock.Advance(-3600 * 1000LL);
    timers.Advance(25);
    ASSERT_TRUE(WaitUntil([&] { return client.RemoteClient.RCM().Value() == 25; }));
    // A stamp the client never sent: the wall clock's difference, at least 0.
    server.ServerBroadcastMessage("PI:20240517-094130500;");
    clock.Advance(3600 * 1000LL + 1000);
    // The wall clock now reads 09:41:31.000, one hour back and one hour and a second forward from
    // the start. The stamp says 09:41:30.500, which leaves 500 ms.
    server.ServerBroadcastMessage("PI:20240517-094130500;");
    ASSERT_TRUE(WaitUntil([&] { return client.RemoteClient.RCM().Value() == 500; }));
}

TEST_F(ClientServerTest, WrongPasswordEndsInTheErrorBoxAfterTheHandlerReturned)
{
    SetBase(0, "Station1", server.ListeningPort(), "wrong");
    client.Open();
    // The box is the last thing to happen, so once it has come the link is already down and the
    // states can be read without another wait.
    ASSERT_TRUE(WaitUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes, QStringList{"Wrong Login. Disconnect."});
    EXPECT_FALSE(client.RemoteClient.Connected());
    EXPECT_EQ(states.last(), TConnection::conDisconnected);
    EXPECT_EQ(engine().ComState(), TComState::csOffline);
}

TEST_F(ClientServerTest, SendGoesOutOnlyInTheClientRoleAndAfterLogin)
{
    // The server gets a keyer of its own, so what arrives there is not mixed with the calls to the
    // client's keyer.
    testsupport::RecordingKeyer serverKeyer;
    TNeighbourModules m;
    m.Keyer = &serverKeyer;
    server.SetModules(m);
    client.Open();
    // Waits for the connection only: the login needs more lines from the server, so the next text
    // is sent in between.
    ASSERT_TRUE(WaitUntil([&] { return client.RemoteClient.Connected(); }));
    client.Send("WK:EARLY;"); // before the login: dropped
    ASSERT_TRUE(LoggedIn());
    // The link stays logged in while the role changes, so the role alone is the reason these texts
    // are dropped.
    role = TApplicationType::isLocalAndRemoteServer;
    client.Send("WK:SERVER;");
    role = TApplicationType::isLocal;
    client.Send("WK:LOCAL;");
    role = TApplicationType::isRemoteClient;
    client.Send("WK:CLIENT;");
    ASSERT_TRUE(WaitUntil([&] { return !serverKeyer.Calls.isEmpty(); }));
    // Everything sent before has arrived once a heartbeat's echo is back.
    int measured = 0;
    client.RemoteClient.OnRCM = [&] { ++measured; };
    client.RemoteClient.HeartBeatTimerTimer();
    ASSERT_TRUE(WaitUntil([&] { return measured == 1; }));
    // TCP keeps the order, so EARLY, SERVER or LOCAL would have been recorded by now had any of
    // them been sent.
    EXPECT_EQ(serverKeyer.Calls, QStringList{"CWSendText CLIENT"});
}

TEST_F(ClientServerTest, TheServerClosingPutsTheClientOffline)
{
    client.Open();
    ASSERT_TRUE(LoggedIn());
    engine().PrepareRX();
    // The engine is put into a connected and powered state first, since only then does its reset
    // by the lost link show.
    engine().SetComState(TComState::csConnected);
    engine().PrepareRX();
    engine().SetPowerSwitch(true);
    server.Close();
    ASSERT_TRUE(WaitUntil([&] { return !client.RemoteClient.Connected(); }));
    EXPECT_EQ(states.last(), TConnection::conDisconnected);
    EXPECT_EQ(engine().ComState(), TComState::csOffline);
    EXPECT_FALSE(engine().PowerSwitch());
    EXPECT_FALSE(client.RemoteClient.HeartBeatTimer().Enabled());
    EXPECT_EQ(client.ClientConnectAction()->text(), "Connect to Station1");

    // And connects again once the server is back.
    server.Open();
    // The reopened server may have been given another free port, so the base has to be set again
    // before connecting.
    SetBase(0, "Station1", server.ListeningPort());
    client.ClientConnectActionExecute();
    EXPECT_TRUE(LoggedIn());
}

// A link the server ends says why: the reason it gave before closing, else
// that it went; the operator's own disconnect needs no reason.
TEST_F(ClientServerTest, ALinkTheServerEndsTellsTheReasonItGave)
{
    // The base is called Home here while the station calls itself Station1, so the texts show
    // which name comes from where.
    SetBase(0, "Home", server.ListeningPort());
    client.Open();
    ASSERT_TRUE(LoggedIn());
    server.Close(); // as the server program's end does
    ASSERT_TRUE(WaitUntil([&] { return !client.RemoteClient.Connected(); }));
    EXPECT_EQ(states.last(), TConnection::conDisconnected);
    EXPECT_EQ(texts.last(), "Home dropped the link: Station1 is shutting down");
    // The forms run from the full text to the shortest, so that a narrow field can take the first
    // one that fits.
    EXPECT_EQ(client.DropForms(texts.last()), QStringList({"Home dropped the link: Station1 is shutting down",
                                                           "Station1 is shutting down", "Home shut down"}));
    EXPECT_TRUE(boxes.isEmpty());

    // The server program's Settings OK restarts it: the client may come back.
    server.Open();
    SetBase(0, "Home", server.ListeningPort());
    client.Open();
    ASSERT_TRUE(LoggedIn());
    server.CloseForRestart();
    ASSERT_TRUE(WaitUntil([&] { return !client.RemoteClient.Connected(); }));
    // The reason differs from the one Close gives, as the operator can connect again at once.
    EXPECT_EQ(texts.last(), "Home dropped the link: Station1 restarts with new settings, connect again");
    // Each shorter form keeps what to do.
    EXPECT_EQ(client.DropForms(texts.last()),
              QStringList({"Home dropped the link: Station1 restarts with new settings, connect again",
                           "Station1 restarts with new settings, connect again", "Home restarts: connect again",
                           "Restarts: connect again"}));
    EXPECT_TRUE(boxes.isEmpty());

    // A name the server does not know: its refusal is the reason.
    server.Open();
    server.Users() = QStringList{"DL2XYZ"};
    SetBase(0, "Home", server.ListeningPort());
    client.Open();
    // Open reports conConnecting before it returns, so the conDisconnected of the round before
    // cannot end this wait too early.
    ASSERT_TRUE(WaitUntil([&] { return states.last() == TConnection::conDisconnected; }));
    EXPECT_EQ(texts.last(), "Home dropped the link: User not registered. Disconnect.");
    // For a refusal there is no short wording, so the shorter form drops the reason instead of
    // cutting it in the middle.
    EXPECT_EQ(client.DropForms(texts.last()),
              QStringList({"Home dropped the link: User not registered. Disconnect.", "Home dropped the link"}));

    // A server that just goes: that it went.
    SilentServer silent;
    SetBase(0, "Home", silent.Port());
    client.Open();
    ASSERT_TRUE(WaitUntil([&] { return client.RemoteClient.Connected() && silent.peer; }));
    // An ordinary login prompt is not a reason for a drop: the text below comes from the socket,
    // not from this line.
    silent.Say("MG:Your Callsign:");
    // Qt sends what is still waiting to be written before it closes, so the prompt does reach the
    // client.
    silent.peer->disconnectFromHost();
    ASSERT_TRUE(WaitUntil([&] { return states.last() == TConnection::conDisconnected; }));
    EXPECT_EQ(texts.last(), "Home dropped the link: The remote host closed the connection");

    // The operator's own disconnect.
    SetBase(0, "Home", server.ListeningPort());
    server.Users() = QStringList{"DL1ABC"};
    client.Open();
    ASSERT_TRUE(LoggedIn());
    client.ClientConnectButtonActionExecute();
    // Read without waiting: the operator's disconnect has taken effect when the call returns.
    EXPECT_EQ(states.last(), TConnection::conDisconnected);
    EXPECT_EQ(texts.last(), "disconnected");
    EXPECT_EQ(client.DropForms(texts.last()), QStringList{"disconnected"});
}

// What the station says to its logged-in clients reaches the operator,
// named by the remote base; its closing word stays the drop's reason.
TEST_F(ClientServerTest, TheStationsNoticesReachTheOperator)
{
    QStringList notices;
    client.OnServerNotice = [&](const QString& t) { notices << t; };
    SetBase(0, "Home", server.ListeningPort());
    client.Open();
    ASSERT_TRUE(LoggedIn());
    server.SendNotice("Station maintenance at 18 UTC");
    ASSERT_TRUE(WaitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{"Home: Station maintenance at 18 UTC"});
    server.Close();
    ASSERT_TRUE(WaitUntil([&] { return !client.RemoteClient.Connected(); }));
    // The shutdown message arrives on the same link but is kept as the reason for the drop, so it
    // is not shown a second time as a notice.
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(texts.last(), "Home dropped the link: Station1 is shutting down");
}

// The station's radio port away and back: said in forms that fit a narrow
// field, told at login to a client that comes while it is away, and the
// panel shows no radio until it is back.
TEST_F(ClientServerTest, TheStationsRadioPortAwayIsToldAtLoginAndItsReturnPasses)
{
    // Collects each radio notice with its flag, true for away and false for back, and its forms
    // from the longest to the shortest.
    QList<std::pair<bool, QStringList>> radio;
    QStringList notices;
    client.OnRadioNotice = [&](bool away, const QStringList& forms) { radio.append({away, forms}); };
    client.OnServerNotice = [&](const QString& t) { notices << t; };
    const QStringList lost{
        "Home: Radio port /dev/ttyUSB0 lost: No such file or directory. Trying again every 3 s.",
        "Home: radio port /dev/ttyUSB0 lost, trying again every 3 s", "Home: radio lost, trying again every 3 s",
        "Radio lost, retrying"};
    // Set before any client is connected, so the client can learn of it only through what the
    // server says at login. The 3 is the number of seconds between tries, as quoted in the texts.
    server.SetRadioLost("/dev/ttyUSB0", "No such file or directory", 3);
    EXPECT_TRUE(server.RadioLost());
    SetBase(0, "Home", server.ListeningPort());
    engine().PrepareRX();
    // Gives the engine a radio that seems connected and powered, so that the notice has something
    // to clear.
    engine().SetComState(TComState::csConnected);
    engine().PrepareRX();
    engine().SetPowerSwitch(true);
    client.Open();
    ASSERT_TRUE(LoggedIn());
    ASSERT_TRUE(WaitUntil([&] { return !radio.isEmpty(); }));
    EXPECT_EQ(radio, (QList<std::pair<bool, QStringList>>{{true, lost}}));
    // The link to the station is up, yet the engine goes offline: the client follows the state of
    // the station's radio, not just its own connection.
    EXPECT_EQ(engine().ComState(), TComState::csOffline);
    EXPECT_FALSE(engine().PowerSwitch());
    // A radio message goes to its own callback and is not repeated as a general notice.
    EXPECT_TRUE(notices.isEmpty());

    // Back: the radio is asked for its state as at login.
    for (int step = 0; step < 40 && engine().RequestTimer().Enabled(); ++step)
        timers.Advance(TFTCATInterface::kRequestInterval);
    // The poll from the login has to be over first. If it were still running, the enabled timer
    // after the radio's return would not show that a new poll had been started.
    ASSERT_FALSE(engine().RequestTimer().Enabled());
    server.SetRadioBack("/dev/ttyUSB0");
    EXPECT_FALSE(server.RadioLost());
    ASSERT_TRUE(WaitUntil([&] { return radio.size() == 2; }));
    EXPECT_EQ(radio.last(),
              (std::pair<bool, QStringList>{false, {"Home: Radio port /dev/ttyUSB0 open again.", "Home: radio back",
                                                    "Radio back"}}));
    EXPECT_TRUE(engine().RequestTimer().Enabled());

    // A client that logs in now is told nothing of it.
    client.ClientConnectButtonActionExecute();
    client.Open();
    ASSERT_TRUE(LoggedIn());
    // Serves as a marker: it is sent after the login's messages on the same link, so once it is
    // here a radio notice from the login would be too, and the count of 2 proves there was none.
    server.SendNotice("Station maintenance at 18 UTC");
    ASSERT_TRUE(WaitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(radio.size(), 2);
}

TEST_F(ClientServerTest, RefusalTimeOutAndOtherFailuresTellTheirText)
{
    server.Close();
    client.Open();
    ASSERT_TRUE(WaitUntil([&] { return states.contains(TConnection::conNoRespone); }));
    // The base still names the port the closed server had, where nothing listens any more, so the
    // system refuses at once.
    EXPECT_EQ(texts.last(), "Connection to Station1 failed:\r\nConnection refused");
    EXPECT_FALSE(client.RemoteClient.Connected());

    states.clear();
    // The factory supplies the socket for the next connection. This one makes no sound, so only
    // the client's own time-out can end the attempt.
    client.RemoteClient.SocketFactory = [] { return new UnreachableSocket; };
    client.Open();
    EXPECT_EQ(states, QList<TConnection>{TConnection::conConnecting});
    // One millisecond short of the limit nothing may happen; the next one ends the attempt.
    timers.Advance(TRemoteClientInterface::kConnectTimeout - 1);
    EXPECT_EQ(states.size(), 1);
    timers.Advance(1);
    EXPECT_EQ(states.last(), TConnection::conNoRespone);
    EXPECT_EQ(texts.last(), "Connection to Station1 failed:\r\nConnection timed out");

    client.RemoteClient.SocketFactory = [] { return new UnreachableSocket("Network\r\nunreachable "); };
    client.Open();
    ASSERT_TRUE(WaitUntil([&] { return states.last() == TConnection::conNoRespone; }));
    // Carriage return and line feed each become a blank, hence the two in the middle, and the
    // blank at the end is trimmed. The reason stays on one line below the heading.
    EXPECT_EQ(texts.last(), "Connection to Station1 failed:\r\nNetwork  unreachable");
}

TEST_F(ClientServerTest, AnOverLongServerLineIsSkippedAndTheLinkStays)
{
    client.Open();
    ASSERT_TRUE(LoggedIn());
    EXPECT_FALSE(averages.isEmpty()) << "the latency shows from the login on";
    // With "RL:" and the semicolon the line is 4 characters over the limit. It must be skipped up
    // to its end, so that the line after it is read from its proper start.
    server.ServerBroadcastMessage("RL:" + QString(remote::kMaxLineLength, u'7') + ";");
    server.ServerBroadcastMessage("RL:8;");
    ASSERT_TRUE(WaitUntil([&] { return rtty.Calls.contains("SetSignalLevel 8"); }));
    // The four settings at the front come from the login. The signal level is set once, to 8, so
    // no part of the long line was taken for a number.
    EXPECT_EQ(rtty.Calls, (QStringList{"PrepareRX", "SetConnected 0", "PrepareRX", "SetBandPassFilter 0", "PrepareRX",
                                       "SetSquelch 0", "PrepareRX", "SetSquelchLevel 0", "PrepareRX",
                                       "SetSignalLevel 8"}));
    EXPECT_TRUE(client.RemoteClient.Connected());
}

// The window lays itself out, with an event loop of its own, when the radio
// names its model: lines arriving meanwhile are handled after, without
// waiting for the server's next line.
TEST_F(ClientServerTest, LinesArrivingWhileALineIsHandledInAnEventLoopAreHandledAfter)
{
    client.Open();
    ASSERT_TRUE(LoggedIn());
    int32_t frequency = 0;
    engine().OnFrequency = [&](uint8_t vfo, int32_t hz) {
        if (vfo == 0)
            frequency = hz;
    };
    bool named = false;
    engine().OnTransceiver = [&](TTransceiver) {
        // The model may be reported again while the loop below runs. The flag is set on the first
        // call, so a further one returns at once instead of nesting another loop.
        if (std::exchange(named, true))
            return;
        server.ServerBroadcastMessage("A0:FA14100000;");
        // The condition is never true, so this simply handles events for 200 ms. The frequency
        // line arrives in that time, while the line with the model is still being worked on.
        WaitUntil([] { return false; }, 200);
    };
    server.ServerBroadcastMessage("A0:ID0310;");
    ASSERT_TRUE(WaitUntil([&] { return named; }));
    // The server sends nothing more, so the frequency can only come from the line that was put
    // aside; a client that waited for new data would fail here.
    EXPECT_TRUE(WaitUntil([&] { return frequency == 14100000; }, 2000)) << frequency;
    // Both callbacks refer to locals of this test and the engine outlives them, so they are taken
    // off.
    engine().OnFrequency = nullptr;
    engine().OnTransceiver = nullptr;
}

TEST_F(ClientServerTest, ConnectWithoutAPasswordDoesNothing)
{
    SetBase(0, "Station1", server.ListeningPort(), "");
    client.Open();
    // Not even conConnecting is reported: the missing password stops the call before an attempt
    // begins.
    EXPECT_TRUE(states.isEmpty());
    EXPECT_FALSE(client.RemoteClient.Connected());
}

TEST_F(ClientServerTest, LinesOfAnEarlierConnectionAreDropped)
{
    client.Open();
    ASSERT_TRUE(LoggedIn());
    client.Open(); // a new connection replaces the first
    server.ServerBroadcastMessage("RL:5;"); // only the first one is logged in
    // Opening again also resets the login, so this waits for the second connection's own login and
    // not for the first one's state.
    ASSERT_TRUE(LoggedIn());
    server.ServerBroadcastMessage("RL:6;");
    ASSERT_TRUE(WaitUntil([&] { return rtty.Calls.contains("SetSignalLevel 6"); }));
    // Level 5 went to the replaced connection. Its lines must not reach the partners, or they
    // would show values from a link the operator has already left.
    EXPECT_FALSE(rtty.Calls.contains("SetSignalLevel 5"));
}

} // namespace
