// The RTTY module on a recording engine channel with recording server and
// client sinks: where each operation goes in each role, the lines it
// writes byte for byte, and what the RTTY window shows.
#include "accessories/DataModuleRTTY.h"
#include "accessories/RTTYPanel.h"
#include "tests/accessories/RttyTestSupport.h"
#include "tests/support/MacroLog.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/RemotePartnerFakes.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using Posts = std::vector<std::pair<uint32_t, int32_t>>;
using Role = TApplicationType;

using testsupport::MacroLog;
using testsupport::RecordingClient;

// Drives TDMRTTY through a recording channel. The role is read through a hook, so a test switches
// roles by assigning the field. The server and client sinks stay attached in each role, so a line
// sent the wrong way shows up instead of vanishing.
class DataModuleRTTYTest : public ::testing::Test {
protected:
    DataModuleRTTYTest()
    {
        auto c = std::make_unique<rttytest::RecordingChannel>();
        // Ownership moves to the module on the next line; this raw pointer stays usable as long as
        // rtty lives.
        channel = c.get();
        rtty = std::make_unique<TDMRTTY>(std::move(c));
        rtty->ApplicationType = [this] { return role; };
        rtty->SetRemote(&server, &client);
        rtty->SetUseMMTTYEngine(true);
    }
    // Plays the engine's started report, then drops the posts and broadcasts it caused, so a test
    // begins with a running engine and empty records.
    void EngineRuns()
    {
        channel->Engine(TMMTTYInterface::kStarted, 0);
        channel->Posts.clear();
        server.Lines.clear();
    }
    QString Shown() const { return panel.RXEdit->toPlainText(); }

    testsupport::ManualTimers timers;
    Role role = Role::isLocal;
    rttytest::RecordingChannel* channel = nullptr;
    testsupport::RecordingServer server;
    RecordingClient client;
    TRTTYPanel panel;
    // Declared last and so destroyed first, while the panel, the sinks and the timers it was given
    // still exist.
    std::unique_ptr<TDMRTTY> rtty;
};

TEST_F(DataModuleRTTYTest, OperationsGoToTheEngineOrToTheServerByRole)
{
    MacroLog log{QStringLiteral("XX1AA")};
    rtty->SetLogInterface(&log);
    struct Case {
        const char* what;
        std::function<void()> act;
        Posts local;
        QStringList client;
    };
    // A post is a message number with its value. Locally "k;" goes out as capital K and a
    // semicolon, character by character; a client sends the text as typed, and the second
    // semicolon in "RS:k;;" ends the line. A message is framed by {3, 2} and {3, 1}, and its
    // macros are expanded before the client's line is written.
    const std::vector<Case> cases = {
        {"Clear", [&] { rtty->Clear(); }, {{3, 4}, {3, 0}}, {"RC:;"}},
        {"TX", [&] { rtty->TX(); }, {{3, 2}}, {"RX:;"}},
        {"Send", [&] { rtty->Send(QStringLiteral("k;")); }, {{4, 'K'}, {4, ';'}}, {"RS:k;;"}},
        {"SendMessage expands macros", [&] { rtty->SendMessage(QStringLiteral("de <MYCALL>")); },
         {{3, 2}, {4, 'D'}, {4, 'E'}, {4, ' '}, {4, 'X'}, {4, 'X'}, {4, '1'}, {4, 'A'}, {4, 'A'}, {3, 1}},
         {"RM:de XX1AA;"}},
        {"Open while the engine runs", [&] { rtty->Open(); }, {{2, 0}}, {"RA:;"}},
    };
    for (Role r : {Role::isLocal, Role::isLocalAndRemoteServer, Role::isRemoteServer, Role::isRemoteClient}) {
        role = r;
        for (const Case& c : cases) {
            // The engine is restarted before each case because Open, the last one, stops it. The
            // client role comes last and gets no restart, so its own engine is down and Open sends
            // "RA:;" to start, not "RZ:;".
            if (r != Role::isRemoteClient)
                EngineRuns();
            channel->Posts.clear();
            client.Lines.clear();
            c.act();
            const bool isClient = r == Role::isRemoteClient;
            // Both sinks are compared in each role, so an operation that went to the engine and to
            // the server at once would fail.
            EXPECT_EQ(channel->Posts, isClient ? Posts{} : c.local) << c.what << " role " << int(r);
            EXPECT_EQ(client.Lines, isClient ? c.client : QStringList{}) << c.what << " role " << int(r);
        }
    }
}

TEST_F(DataModuleRTTYTest, WithoutALogbookTheWindowsCRMacroIsStillACarriageReturn)
{
    // No log interface is set here, so <CR> has to be resolved without one. It becomes code 13
    // locally and a raw carriage return in the client's line, in either letter case, and the
    // trailing space of the client's text survives.
    EngineRuns();
    rtty->SendMessage(QStringLiteral("<CR>k"));
    EXPECT_EQ(channel->Posts, (Posts{{3, 2}, {4, 13}, {4, 'K'}, {3, 1}}));
    role = Role::isRemoteClient;
    rtty->SendMessage(QStringLiteral("<cr>k "));
    EXPECT_EQ(client.Lines, QStringList{"RM:\rk ;"});
}

TEST_F(DataModuleRTTYTest, OpenStartsOrStopsOnlyWithTheEngineInUse)
{
    // With the engine not in use, Open is tried in the local role and then as a client; neither
    // may start anything or send a line.
    rtty->SetUseMMTTYEngine(false);
    rtty->Open();
    role = Role::isRemoteClient;
    rtty->Open();
    EXPECT_TRUE(channel->Starts.isEmpty());
    EXPECT_TRUE(client.Lines.isEmpty());

    rtty->SetUseMMTTYEngine(true);
    role = Role::isLocal;
    rtty->Open();
    EXPECT_EQ(channel->Starts.size(), 1);
    // The recording channel only notes a start. The module counts the engine as running once the
    // started report arrives, and from then on a client's Open means stop.
    EngineRuns();
    role = Role::isRemoteClient;
    rtty->Open(); // its own engine runs
    EXPECT_EQ(client.Lines, QStringList{"RZ:;"});
}

TEST_F(DataModuleRTTYTest, EngineReportsAreBroadcastInServerRolesAndShown)
{
    struct Case {
        Role role;
        QStringList broadcast;
        QString shown;
    };
    // Both server roles broadcast the same nine lines, but only isLocal and isLocalAndRemoteServer
    // show the received text. The client role neither broadcasts nor shows it.
    const Case cases[] = {
        {Role::isLocal, {}, "A\n"},
        {Role::isLocalAndRemoteServer,
         {"RS:1;", "RP:1;", "RM:65;", "RM:13;", "RQ:1;", "RR:300;", "RL:700;", "RP:0;", "RS:0;"}, "A\n"},
        {Role::isRemoteServer,
         {"RS:1;", "RP:1;", "RM:65;", "RM:13;", "RQ:1;", "RR:300;", "RL:700;", "RP:0;", "RS:0;"}, ""},
        {Role::isRemoteClient, {}, ""}, // a client's own engine: characters not shown
    };
    for (const Case& c : cases) {
        role = c.role;
        rtty->SetRTTYPanel(nullptr);
        // A fresh window for each role keeps text and switch states of the previous role out of
        // the checks. It is detached at the end of the pass, before it goes out of scope.
        TRTTYPanel window;
        rtty->SetRTTYPanel(&window);
        server.Lines.clear();
        QStringList hooks;
        rtty->OnConnected = [&](bool v) { hooks << QStringLiteral("Connected %1").arg(v); };
        rtty->OnPTT = [&](bool v) { hooks << QStringLiteral("PTT %1").arg(v); };
        channel->Engine(TMMTTYInterface::kStarted, 0);
        EXPECT_TRUE(window.Connected());
        channel->Engine(TMMTTYInterface::kPTTReport, 1);
        EXPECT_TRUE(window.PTT());
        channel->Engine(TMMTTYInterface::kCharacterReport, 65);
        channel->Engine(TMMTTYInterface::kCharacterReport, 13);
        channel->Engine(TMMTTYInterface::kSwitchReport, 0x80);
        EXPECT_TRUE(window.Squelch());
        // One report carries both levels: the squelch level in the high 16 bits, the signal level
        // in the low 16. Here 300 and 700 become "RR:300;" and "RL:700;".
        channel->Engine(TMMTTYInterface::kLevelReport, (300 << 16) | 700);
        EXPECT_EQ(window.SquelchLevel(), 300);
        EXPECT_EQ(window.SignalLevel(), 700);
        timers.Advance(500);
        channel->Engine(TMMTTYInterface::kPTTReport, 0);
        rtty->Close();
        EXPECT_FALSE(window.Connected());
        EXPECT_EQ(server.Lines, c.broadcast) << int(c.role);
        // The hooks fire in all four roles, also where nothing is broadcast, and the PTT is
        // released before the connection is reported closed.
        EXPECT_EQ(hooks, (QStringList{"Connected 1", "PTT 1", "PTT 0", "Connected 0"}));
        // A PTT change begins a new line in the receive window.
        QString shown = window.RXEdit->toPlainText();
        // Line feeds are taken out on both sides, so only the characters are compared, not how
        // many new lines the PTT changes began.
        EXPECT_EQ(shown.remove(u'\n'), QString(c.shown).remove(u'\n')) << int(c.role);
        // Reset the link's remembered switches for the next role.
        rtty->PrepareRX();
        channel->Engine(TMMTTYInterface::kSwitchReport, 0);
        channel->Engine(TMMTTYInterface::kLevelReport, 0);
        rtty->SetRTTYPanel(nullptr);
    }
}

TEST_F(DataModuleRTTYTest, AClientShowsTheServersReportsAndOnlyReceivableCharacters)
{
    role = Role::isRemoteClient;
    rtty->SetRTTYPanel(&panel);
    rtty->PrepareRX();
    rtty->SetConnected(true);
    rtty->SetPTT(true);
    rtty->SetPTT(false);
    rtty->SetSquelch(true);
    rtty->SetSquelchLevel(5000); // held to the meter's scale
    rtty->SetSignalLevel(400);
    rtty->SetBandPassFilter(true);
    // Only C, Q, the carriage return and 1 leave a trace. The lower-case letter, the bell, the
    // empty text and the exclamation mark are dropped, and the return splits the text into "CQ"
    // and "1".
    for (const char* t : {"C", "Q", "a", "\x07", "", "!", "\r", "1"})
        rtty->RXText(QString::fromLatin1(t));
    EXPECT_TRUE(panel.Connected());
    EXPECT_TRUE(panel.Squelch());
    EXPECT_EQ(panel.SquelchLevel(), 1024);
    EXPECT_EQ(panel.SignalLevel(), 400);
    EXPECT_TRUE(panel.BandPassFilter());
    EXPECT_EQ(Shown().split(u'\n', Qt::SkipEmptyParts), (QStringList{"CQ", "1"}));
    // Showing the server's state must not send anything, or each broadcast would come back to the
    // server as a new command.
    EXPECT_TRUE(channel->Posts.empty());
    EXPECT_TRUE(client.Lines.isEmpty());
}

TEST_F(DataModuleRTTYTest, WindowHooksByRole)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        QStringList client;
        Posts local;
    };
    // The squelch level 2000 is held to 1024 on both paths. In message 11 the squelch is bit 0x80
    // and the band-pass filter 0x20. The BPF case calls the hook directly because its button is
    // disabled in the local role.
    const std::vector<Case> cases = {
        {"SQ on", [&] { panel.SquelchButton->click(); }, {"RQ:1;"}, {{11, 0x80}}},
        {"meter click level", [&] { panel.OnMMTTYSquelchLevel(2000); }, {"RR:1024;"}, {{15, 1024}}},
        {"TX button", [&] { panel.TXButton->click(); }, {"RX:;"}, {{3, 2}}},
        {"BPF", [&] { panel.OnMMTTYBandPassFilter(true); }, {"RB:1;"}, {{11, 0x20}}},
        {"send", [&] { panel.OnMMTTYSend(QStringLiteral("A")); }, {"RS:A;"}, {{4, 'A'}}},
    };
    for (Role r : {Role::isLocal, Role::isRemoteClient}) {
        role = r;
        // The panel is attached again after the role change, since whether the BPF button is
        // enabled depends on the role.
        rtty->SetRTTYPanel(&panel);
        EXPECT_EQ(panel.BPFButton->isEnabled(), r == Role::isRemoteClient) << "fldigi has no band-pass switch";
        if (r == Role::isLocal)
            EngineRuns();
        for (const Case& c : cases) {
            channel->Posts.clear();
            client.Lines.clear();
            c.act();
            EXPECT_EQ(client.Lines, r == Role::isRemoteClient ? c.client : QStringList{}) << c.what;
            EXPECT_EQ(channel->Posts, r == Role::isLocal ? c.local : Posts{}) << c.what;
        }
    }
}

TEST_F(DataModuleRTTYTest, AClientsSquelchButtonMovesOnlyWithTheServersBroadcast)
{
    role = Role::isRemoteClient;
    rtty->SetRTTYPanel(&panel);
    panel.SquelchButton->click();
    EXPECT_EQ(client.Lines, QStringList{"RQ:1;"});
    // The click only asks the server. Until the answer comes, the button and the meter both keep
    // the old state, so the window shows what the server really does.
    EXPECT_FALSE(panel.Squelch());
    EXPECT_FALSE(panel.RTTYMeter->Squelch());
    rtty->PrepareRX(); // the broadcast "RQ:1;" comes back
    rtty->SetSquelch(true);
    EXPECT_TRUE(panel.Squelch());
    EXPECT_TRUE(panel.RTTYMeter->Squelch());
}

TEST_F(DataModuleRTTYTest, OpenAndCloseButtonsOnAClientWithAndWithoutItsOwnEngine)
{
    role = Role::isRemoteClient;
    rtty->SetRTTYPanel(&panel);
    panel.OpenButton->click();
    EXPECT_EQ(client.Lines, QStringList{"RA:;"});
    EXPECT_TRUE(channel->Starts.isEmpty()) << "nothing starts here without RunMMTTYLocal";
    EXPECT_FALSE(panel.OpenButton->isChecked()) << "the button follows the engine, not the click";

    rtty->SetRunMMTTYLocal(true);
    panel.OpenButton->click();
    EXPECT_EQ(channel->Starts.size(), 1);
    rtty->PrepareRX();
    rtty->SetConnected(true); // the server's "RS:1;"
    // The server's report alone presses the button in; this client's own engine has not reported
    // its start yet.
    EXPECT_TRUE(panel.OpenButton->isChecked());
    channel->Engine(TMMTTYInterface::kStarted, 0);
    channel->Posts.clear();
    client.Lines.clear();
    // With the server connected and the own engine running, one click closes both: a line to the
    // server and a post to the channel.
    panel.OpenButton->click();
    EXPECT_EQ(client.Lines, QStringList{"RZ:;"});
    EXPECT_EQ(channel->Posts, (Posts{{2, 0}}));
}

TEST_F(DataModuleRTTYTest, SettingsRoundTripInTheirOrder)
{
    platform::TMemIniFile ini;
    ini.WriteString("MMTTY", "MMTTYPath", "/opt/fl digi/fldigi");
    ini.WriteBool("MMTTY", "Hidden", true);
    ini.WriteInteger("MMTTY", "SLInterval", 250);
    ini.WriteBool("MMTTY", "UseMMTTYEngine", true);
    ini.WriteBool("MMTTY", "RunMMTTYLocal", true);
    ini.WriteInteger("MMTTY", "XmlRpcPort", 7999);
    rtty->IniRead(ini);
    EXPECT_EQ(rtty->MMTTYInterface.MMTTYPath(), "/opt/fl digi/fldigi");
    EXPECT_TRUE(rtty->MMTTYInterface.MMTTYStartOptions().Hidden);
    EXPECT_EQ(rtty->MMTTYInterface.LevelTimerInterval(), 250);
    EXPECT_TRUE(rtty->RunMMTTYLocal());
    EXPECT_EQ(rtty->XmlRpcPort(), 7999);

    platform::TMemIniFile out;
    rtty->IniWrite(out);
    // Keys that were never read, such as ControlButtons and StayOnTop, are written too, each at
    // its fixed place in the order.
    EXPECT_EQ(out.ReadSection("MMTTY"), (QStringList{"MMTTYPath", "ControlButtons", "ControlMenues", "Hidden",
                                                     "StayOnTop", "SLInterval", "UseMMTTYEngine", "RunMMTTYLocal",
                                                     "XmlRpcPort"}));
    EXPECT_EQ(out.ReadInteger("MMTTY", "XmlRpcPort", 0), 7999);

    platform::TMemIniFile bad;
    // 70000 does not fit a 16-bit port. Reading it gives the default 7362 and does not keep the
    // 7999 loaded before.
    bad.WriteInteger("MMTTY", "XmlRpcPort", 70000);
    rtty->IniRead(bad);
    EXPECT_EQ(rtty->XmlRpcPort(), 7362);
}

} // namespace
