// The CW module with recording remote-control sinks, a scripted keyer port
// and a fake sound output: what is sent where in each role, byte for byte.
#include "accessories/DataModuleCW.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/MacroLog.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/RemotePartnerFakes.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using testsupport::MacroLog;
using testsupport::RecordingClient;

using testsupport::Bytes;

// The module takes the keyer port over by move, so port is a borrowed pointer, taken beforehand
// and good as long as cw lives. server and client are declared before cw and so outlive it, which
// matters because SetRemote() is given their plain addresses.
class DataModuleCWTest : public ::testing::Test {
protected:
    DataModuleCWTest()
    {
        auto p = std::make_unique<testsupport::FakeComPort>();
        port = p.get();
        cw = std::make_unique<TDMCW>(std::move(p));
        cw->SetRemote(&server, &client);
        cw->WinKey.OnCharacterRemote = [this](QChar c) { shownAsKeyed += c; };
    }
    // Opens the keyer in a role; with a port name the fake keyer answers.
    void OpenIn(TApplicationType role, bool withKeyer = false)
    {
        // Without a port name Open() opens no keyer, so tests that need none leave the name unset.
        if (withKeyer)
            port->Port = QStringLiteral("/dev/ttyUSB1");
        cw->Open(role);
        if (withKeyer) {
            // Both waiting times have to pass on the manual clock before the scripted answer
            // comes; after it the keyer counts as active.
            timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
            port->Receive(Bytes({0x55, 0x17}));
            ASSERT_TRUE(cw->WinKey.Active());
        }
        // Opening can send lines and commands of its own. Clearing them here lets a test compare
        // complete lists with just what it caused itself.
        server.Lines.clear();
        client.Lines.clear();
        port->ClearWritten();
    }

    testsupport::ManualTimers timers;
    testsupport::FakeWaveDevices devices;
    testsupport::RecordingServer server;
    RecordingClient client;
    testsupport::FakeComPort* port = nullptr;
    std::unique_ptr<TDMCW> cw;
    QString shownAsKeyed;
};

// Cleaning turns letters to upper case, writes umlauts and sharp s as two letters, joins runs of
// spaces and drops characters such as tabs and braces: "a\tb{c}~" leaves ABC. Three spaces become
// one and are still sent, while "{}" leaves nothing and sends no line.
TEST_F(DataModuleCWTest, TextIsCleanedBeforeItIsSent)
{
    OpenIn(TApplicationType::isRemoteClient);
    struct Row {
        QString typed;
        QString line; // empty: nothing sent
    } rows[] = {
        {QStringLiteral("cq  test"), QStringLiteral("WK:CQ TEST;")},
        {QString::fromUtf8("Grüße"), QStringLiteral("WK:GRUESSE;")},
        {QString::fromUtf8("ÄÖÜ äöü ß"), QStringLiteral("WK:AEOEUE AEOEUE SS;")},
        {QStringLiteral("a\tb{c}~"), QStringLiteral("WK:ABC;")},
        {QStringLiteral("5nn 599 , ./?"), QStringLiteral("WK:5NN 599 , ./?;")},
        {QStringLiteral("   "), QStringLiteral("WK: ;")},
        {QStringLiteral("{}"), QString()},
        {QString(), QString()},
    };
    for (const Row& row : rows) {
        client.Lines.clear();
        cw->CWSendText(row.typed);
        // An empty expectation means no line at all, hence the empty list and not a list holding
        // one empty string.
        EXPECT_EQ(client.Lines, row.line.isEmpty() ? QStringList() : QStringList{row.line}) << row.typed.toStdString();
    }
}

// A macro can bring in lower case and control characters after the typed text was cleaned. In the
// third row <CR> vanishes from between two spaces, and these have to merge into one.
TEST_F(DataModuleCWTest, MacroExpansionIsCleanedAgain)
{
    MacroLog log{QStringLiteral("xx1aa")};
    cw->SetLogInterface(&log);
    OpenIn(TApplicationType::isRemoteClient);
    struct Row {
        QString typed;
        QString line;
    } rows[] = {
        {QStringLiteral("cq de <MYCALL>"), QStringLiteral("WK:CQ DE XX1AA;")},
        {QStringLiteral("tu<CR>"), QStringLiteral("WK:TU;")}, // a 0x0D would swallow the next byte
        {QStringLiteral("<MYCALL> <CR> test"), QStringLiteral("WK:XX1AA TEST;")},
    };
    for (const Row& row : rows) {
        client.Lines.clear();
        cw->CWSendText(row.typed);
        EXPECT_EQ(client.Lines, QStringList{row.line}) << row.typed.toStdString();
    }
}

// One typed character can give two keyed ones, still in a single line: 0xFC goes out as "WK:UE;".
// A character dropped by the cleaning gives no line, not an empty "WK:;".
TEST_F(DataModuleCWTest, SingleCharacters)
{
    OpenIn(TApplicationType::isRemoteClient);
    struct Row {
        QChar typed;
        QStringList lines;
    } rows[] = {
        {u'a', {"WK:A;"}}, {QChar(0xFC), {"WK:UE;"}}, {QChar(0xDF), {"WK:SS;"}},
        {u'{', {}},        {QChar(0x0D), {}},        {u' ', {"WK: ;"}},
    };
    for (const Row& row : rows) {
        client.Lines.clear();
        cw->CWSendChar(row.typed);
        EXPECT_EQ(client.Lines, row.lines) << int(row.typed.unicode());
    }
}

TEST_F(DataModuleCWTest, LocalKeyerGetsTheTextPacedByEchoes)
{
    OpenIn(TApplicationType::isLocal, true);
    cw->CWSendText(QStringLiteral("cq"));
    // The second character waits until the keyer has echoed the first, so at this point a single
    // write has been made.
    EXPECT_EQ(port->Writes, (QList<QByteArray>{"C"}));
    port->Receive("C");
    EXPECT_EQ(port->Writes, (QList<QByteArray>{"C", "Q"}));
    // "K" queues behind "Q", which has been written but not echoed yet, so it is the echo of "Q"
    // that releases it.
    cw->CWSendChar(u'k');
    port->Receive("Q");
    EXPECT_EQ(port->Writes.last(), QByteArray("K"));
    EXPECT_TRUE(server.Lines.isEmpty());
    EXPECT_TRUE(client.Lines.isEmpty());
}

TEST_F(DataModuleCWTest, SentTextIsShownAsKeyedOnlyWithoutRadio)
{
    bool connected = false;
    // The module asks through this function, so changing the variable further down takes effect
    // without another call.
    cw->CATConnected = [&] { return connected; };
    OpenIn(TApplicationType::isRemoteClient);
    cw->CWSendText(QStringLiteral("cq"));
    cw->CWSendChar(u'k');
    EXPECT_EQ(shownAsKeyed, QStringLiteral("CQK"));
    connected = true;
    cw->CWSendText(QStringLiteral("test"));
    EXPECT_EQ(shownAsKeyed, QStringLiteral("CQK"));
}

// The echo line shows what was keyed, each character once: reported by
// the keyer where one keys the text, else (and only without a radio) as
// it is sent.
TEST_F(DataModuleCWTest, KeyedCharactersAreShownOnceInEveryRole)
{
    const QString keyed = QStringLiteral("TU + DE X =");
    // Where a keyer reports, the text appears at the echo. Without keyer and radio it appears on
    // sending, and without a keyer but with a radio nothing is shown here. In the rows where
    // atSend already holds the text, an equal atEcho rules out a second showing.
    struct Row {
        TApplicationType role;
        bool keyer; // the local keyer open, or on a client the server's
        bool radio;
        QString atSend; // shown as soon as the text is sent
        QString atEcho; // shown once the keyer has keyed it
    } rows[] = {
        {TApplicationType::isLocal, true, true, "", keyed},
        {TApplicationType::isLocal, true, false, "", keyed},
        {TApplicationType::isLocalAndRemoteServer, true, true, "", keyed},
        {TApplicationType::isRemoteServer, true, false, "", keyed},
        {TApplicationType::isRemoteClient, true, true, "", keyed},
        {TApplicationType::isRemoteClient, true, false, "", keyed},
        {TApplicationType::isLocal, false, false, keyed, keyed},
        {TApplicationType::isLocal, false, true, "", ""},
        {TApplicationType::isRemoteClient, false, false, keyed, keyed},
    };
    for (const Row& row : rows) {
        const std::string at = std::to_string(int(row.role)) + (row.keyer ? " keyer" : " no keyer")
                             + (row.radio ? " radio" : " no radio");
        auto p = std::make_unique<testsupport::FakeComPort>();
        testsupport::FakeComPort* fake = p.get();
        TDMCW module(std::move(p));
        module.SetRemote(&server, &client);
        QString shown;
        module.WinKey.OnCharacterRemote = [&](QChar c) { shown += c; };
        module.CATConnected = [&] { return row.radio; };
        const bool isClient = row.role == TApplicationType::isRemoteClient;
        if (row.keyer && !isClient) {
            fake->Port = QStringLiteral("/dev/ttyUSB1");
            module.Open(row.role);
            timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
            fake->Receive(Bytes({0x55, 0x17}));
            ASSERT_TRUE(module.WinKey.Active()) << at;
        } else {
            module.Open(row.role);
        }
        // On a client the keyer in question is the server's. Status 1 says that it is open and
        // will report characters, so the module must not show them on sending as well.
        if (isClient)
            static_cast<IRemoteKeyer&>(module).SetRemoteStatus(row.keyer ? 1 : 0);
        fake->ClearWritten();

        module.CWSendText(QStringLiteral("tu + de x ="));
        EXPECT_EQ(shown, row.atSend) << at;
        if (row.keyer && isClient) {
            // The server's keyer reports each character in its own line.
            for (QChar c : keyed)
                static_cast<IRemoteKeyer&>(module).RemoteEcho(c);
        } else if (row.keyer) {
            // The keyer takes one character at a time and echoes it once keyed.
            for (int i = 0; i < fake->Writes.size(); ++i)
                fake->Receive(fake->Writes[i]);
            // The loop above walks a list that grows under it: the echo of one write brings the
            // next, so it ends after the last character, when the complete text has reached the
            // port.
            EXPECT_EQ(QString::fromLatin1(fake->Written), keyed) << at;
        }
        EXPECT_EQ(shown, row.atEcho) << at;
        module.Close();
    }
}

// Which side hears of the keyer's events in each role.
TEST_F(DataModuleCWTest, KeyerLinesFollowTheRole)
{
    // broadcast is what goes from the server to its clients, sent what goes from a client to its
    // server. A WS line holds lowest, current and highest speed, the speed pot and a flag, so
    // "WS:10|30|40|26|0;" is speed 30 within 10 to 40. A WR line holds status, speed
    // synchronization, lowest, highest and current speed, and the pot.
    struct Row {
        TApplicationType role;
        QStringList broadcast;
        QStringList sent;
    } rows[] = {
        {TApplicationType::isLocal, {}, {}},
        {TApplicationType::isLocalAndRemoteServer,
         {"WS:10|30|40|26|0;", "WT:30|26;", "WR:2|1|10|40|30|26;", "WK:E;"}, {}},
        {TApplicationType::isRemoteServer, {"WS:10|30|40|26|0;", "WT:30|26;", "WR:2|1|10|40|30|26;", "WK:E;"}, {}},
        // A client opens no port, so its keyer's status never changes.
        {TApplicationType::isRemoteClient, {}, {"WS:10|30|40|26|0;", "WT:30|26;"}},
    };
    for (const Row& row : rows) {
        auto p = std::make_unique<testsupport::FakeComPort>();
        testsupport::FakeComPort* fake = p.get();
        TDMCW module(std::move(p));
        module.SetRemote(&server, &client);
        server.Lines.clear();
        client.Lines.clear();
        module.Open(row.role);          // no port name: nothing opens
        module.WinKey.SetSpeed(30);     // a local speed change
        fake->Port = QStringLiteral("/dev/ttyUSB2");
        fake->OpenResult = false;
        module.Open(row.role);          // the port fails: status error
        module.WinKey.WKClose();        // stops the retry
        // Status 0 belongs to the closed keyer, and status 1 further down to the successful
        // opening. Both are taken out, so the expected lists hold the speed change, the error and
        // the keyed character.
        server.Lines.removeAll(QStringLiteral("WR:0|1|10|40|30|26;"));
        client.Lines.removeAll(QStringLiteral("WR:0|1|10|40|30|26;"));
        if (row.role != TApplicationType::isRemoteClient) {
            // A keyed character reported by a working keyer.
            fake->OpenResult = true;
            module.Open(row.role);
            timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
            fake->Receive(Bytes({0x55, 0x17}));
            server.Lines.removeAll(QStringLiteral("WR:1|1|10|40|30|26;"));
            fake->Receive("E");
        }
        EXPECT_EQ(server.Lines, row.broadcast) << int(row.role);
        EXPECT_EQ(client.Lines, row.sent) << int(row.role);
    }
}

TEST_F(DataModuleCWTest, ClientSpeedAtServerIsClampedAndBroadcast)
{
    OpenIn(TApplicationType::isLocalAndRemoteServer, true);
    // What the server does with a client's "WS:10|45|40|26|1;".
    IRemoteKeyer& keyer = *cw;
    keyer.PrepareTX();
    // 45 lies above the maximum of 40. The module keeps 40, writes it to the keyer once and
    // broadcasts 40, so the client that asked learns the speed in force.
    keyer.SetSpeed(45);
    keyer.SetSidetoneSpeed(45);
    EXPECT_EQ(cw->WinKey.Speed(), 40);
    EXPECT_EQ(port->Writes, (QList<QByteArray>{Bytes({0x02, 40})}));
    // The flag at the end is 1 because PrepareTX() came first; a speed changed at the station
    // itself goes out with 0, as in KeyerLinesFollowTheRole.
    EXPECT_EQ(server.Lines, (QStringList{"WS:10|40|40|26|1;", "WT:40|26;"}));
    EXPECT_EQ(cw->CWSidetone.Speed(), 40);
}

TEST_F(DataModuleCWTest, ServerValuesAtClientAreShownNotSentBack)
{
    OpenIn(TApplicationType::isRemoteClient);
    int speedEvents = 0;
    cw->WinKey.OnWKSpeed = [&](uint8_t, uint8_t, uint8_t, uint8_t) { ++speedEvents; };
    IRemoteKeyer& keyer = *cw;
    // "WS:10|40|40|26|1;" then "WT:40|26;".
    keyer.SetMinWPM(10);
    keyer.SetMaxWPM(40);
    keyer.SetSpeedPot(26);
    // Marks the speed that follows as the server's, so that it is not sent back. Without the mark
    // the client would answer the server's line with one of its own.
    keyer.PrepareRX();
    keyer.SetSpeed(40);
    keyer.SetSidetoneSpeed(40);
    keyer.PrepareRX();
    keyer.SetSpeed(40); // unchanged: the flag must not outlive the call
    keyer.SetSidetoneSpeed(40);
    keyer.PrepareRX();
    keyer.SetSpeedPot(26);
    EXPECT_EQ(cw->WinKey.Speed(), 40);
    EXPECT_EQ(cw->CWSidetone.Speed(), 40);
    // The speed was set to 40 twice, but the second time changed nothing and raised no event.
    EXPECT_EQ(speedEvents, 1);
    EXPECT_TRUE(client.Lines.isEmpty()) << client.Lines.join(' ').toStdString();
    // The operator's own change afterwards does go to the server.
    cw->WinKey.SetSpeed(35);
    // This also shows that the mark of the last PrepareRX() is used up: left over, it would have
    // passed the operator's 35 off as the server's and kept it back.
    EXPECT_EQ(client.Lines, (QStringList{"WS:10|35|40|26|0;", "WT:35|26;"}));
}

TEST_F(DataModuleCWTest, ServerStatusAtClient)
{
    OpenIn(TApplicationType::isRemoteClient);
    IRemoteKeyer& keyer = *cw;
    // "WR:1|2|12|35|20|20;"
    keyer.SetRemoteStatus(1);
    keyer.PrepareRX();
    keyer.SetSynchronizeSpeed(2);
    // The limits are set before the speed, in the order of the line's fields, so that 20 is judged
    // by the server's range of 12 to 35.
    keyer.SetMinWPM(12);
    keyer.SetMaxWPM(35);
    keyer.SetSpeed(20);
    keyer.SetSpeedPot(20);
    EXPECT_EQ(cw->WinKey.RemoteStatus(), TWKStatus::wksOpen);
    EXPECT_EQ(cw->WinKey.SynchronizeSpeed(), 2);
    EXPECT_EQ(cw->WinKey.Speed(), 20);
    EXPECT_EQ(cw->WinKey.SpeedPot(), 20);
    EXPECT_TRUE(client.Lines.filter(QStringLiteral("WS:")).isEmpty()) << client.Lines.join(' ').toStdString();
    // Keyed characters from the server; a keyed ";" is one like any other.
    keyer.RemoteEcho(u'C');
    keyer.RemoteEcho(u';');
    EXPECT_EQ(shownAsKeyed, QStringLiteral("C;"));
}

TEST_F(DataModuleCWTest, ClearAtClientTellsTheServerAndSilencesTheSidetone)
{
    // With echo 0 the sidetone plays the text as it is sent, so characters are pending when the
    // clearing comes.
    cw->SetSidetoneEcho(0);
    OpenIn(TApplicationType::isRemoteClient);
    cw->CWSidetoneOpen();
    cw->CWSendText(QStringLiteral("cq cq"));
    // Without pending text the check after the clearing would pass and prove nothing.
    ASSERT_FALSE(cw->CWSidetone.CodeStr().isEmpty());
    cw->WinKey.WKClear();
    EXPECT_EQ(client.Lines, (QStringList{"WK:CQ CQ;", "WC:;"}));
    EXPECT_TRUE(cw->CWSidetone.CodeStr().isEmpty());
    cw->CWSidetoneClose();
}

TEST_F(DataModuleCWTest, SidetonePlaysWhatTheEchoSettingSays)
{
    struct Row {
        int echo;
        TApplicationType role;
        QString played;
    } rows[] = {
        {-1, TApplicationType::isRemoteClient, QString()},
        {0, TApplicationType::isRemoteClient, QStringLiteral("A")},
        {0, TApplicationType::isLocalAndRemoteServer, QStringLiteral("A")},
        {1, TApplicationType::isLocalAndRemoteServer, QStringLiteral("C")}, // what the keyer reports
    };
    for (const Row& row : rows) {
        auto p = std::make_unique<testsupport::FakeComPort>();
        testsupport::FakeComPort* fake = p.get();
        fake->Port = QStringLiteral("/dev/ttyUSB4");
        TDMCW module(std::move(p));
        module.SetRemote(&server, &client);
        module.SetSidetoneEcho(row.echo);
        EXPECT_EQ(module.UseSidetone(), row.echo >= 0);
        module.Open(row.role);
        timers.Advance(TWinKeyer::kSettleMs + TWinKeyer::kCalibrateMs);
        fake->Receive(Bytes({0x55, 0x17}));
        module.CWSidetoneOpen();
        // Each row opens an output of its own, so the newest one belongs to this module.
        testsupport::FakeWaveOut* out = devices.Outs.back();
        server.Lines.clear();
        // "A" is sent but the keyer reports "C", so the letter heard tells its source: the text
        // sent with echo 0, the keyer's report with echo 1, and silence with -1.
        module.CWSendChar(u'a');
        fake->Receive("C");
        for (int guard = 0; guard < 1000 && out->BytesQueued() > 0; ++guard)
            out->Drain(-1);
        sidetone::TSineTable table = sidetone::MakeSineTable(2);
        sidetone::TRenderParams rp;
        // 26 WPM, not the 25 of a player used on its own: within the module the sidetone runs at
        // the module's speed.
        rp.DotLength = rp.DitLength = sidetone::DotLength(26);
        rp.Increment = sidetone::PhaseIncrement(700);
        rp.Table = &table;
        std::vector<int16_t> expected;
        // The lead-in comes with the first character, so a silent row must have no samples at all,
        // not even zeros.
        if (!row.played.isEmpty())
            expected.assign(TSidetoneThread::kLeadInSamples, 0);
        for (QChar c : row.played)
            sidetone::AppendCharacter(expected, c, rp);
        EXPECT_EQ(out->Played, QByteArray(reinterpret_cast<const char*>(expected.data()), int(expected.size() * 2)))
            << row.echo << " in role " << int(row.role);
        if (row.role == TApplicationType::isLocalAndRemoteServer) {
            EXPECT_EQ(server.Lines, QStringList{"WK:C;"});
        }
        module.CWSidetoneClose();
    }
}

TEST_F(DataModuleCWTest, SettingsRoundTrip)
{
    platform::TMemIniFile ini;
    // Some values are out of range on purpose: pitch 200 becomes 300 and weighting 5 becomes 10.
    // UseSidetone is left out, and Echo=1 alone switches the sidetone on.
    ini.SetStrings({"[Sidetone]", "Echo=1", "Device=usb_headset", "Pitch=200", "Volume=6", "[WinKey]", "Port=/dev/ttyUSB9",
                    "AutoSpace=1", "KeyerMode=2", "MinWPM=50", "MaxWPM=60", "Speed=70", "SynchronizeSpeed=2",
                    "Weighting=5", "FarnsworthSpeed=30"});
    cw->IniRead(ini);
    EXPECT_EQ(cw->SidetoneEcho(), 1);
    EXPECT_TRUE(cw->UseSidetone());
    EXPECT_EQ(cw->CWSidetone.Device(), QStringLiteral("usb_headset"));
    EXPECT_EQ(cw->CWSidetone.Pitch(), 300);
    EXPECT_EQ(cw->WinKeyComPort().Port, QStringLiteral("/dev/ttyUSB9"));
    EXPECT_EQ(cw->WinKey.KeyerMode(), TKeyerMode::kmUltimatic);
    // The maximum stands at 40 in a new module, so a minimum of 50 taken first would lie above it.
    // Reading 60 first makes room.
    EXPECT_EQ(cw->WinKey.MinWPM(), 50) << "the maximum is read first";
    EXPECT_EQ(cw->WinKey.MaxWPM(), 60);
    EXPECT_EQ(cw->WinKey.Weighting(), 10);
    EXPECT_EQ(cw->WinKey.FarnsworthSpeed(), 0) << "Farnsworth is switched off on every read";
    EXPECT_EQ(cw->WinKey.SidetoneFrequency(), TSidetoneFrequency::sf752Hz) << "no key keeps the setting";
    EXPECT_TRUE(cw->WinKey.SerialEchoback());

    platform::TMemIniFile written;
    cw->IniWrite(written);
    EXPECT_EQ(written.ReadSection(QStringLiteral("Sidetone")),
              (QStringList{"UseSidetone", "Echo", "Device", "Pitch", "Volume"}));
    // The lists are compared in order, so a key written at another place fails the test just as a
    // missing one does.
    EXPECT_EQ(written.ReadSection(QStringLiteral("WinKey")),
              (QStringList{"Port", "AutoSpace", "ContestSpacing", "DitDahRatio", "FarnsworthSpeed", "FirstExtension",
                           "KeyerMode", "KeyingCompensation", "PaddleEchoBack", "PaddleSetPoint", "PaddleWatchDog",
                           "SidetoneFrequency", "Speed", "MaxWPM", "MinWPM", "SwapPaddles", "SynchronizeSpeed",
                           "Weighting"}));
    EXPECT_EQ(written.ReadInteger(QStringLiteral("WinKey"), QStringLiteral("SidetoneFrequency"), 0), 752);
    EXPECT_EQ(written.ReadInteger(QStringLiteral("WinKey"), QStringLiteral("KeyerMode"), -1), 2);
    EXPECT_EQ(written.ReadBool(QStringLiteral("Sidetone"), QStringLiteral("UseSidetone"), false), true);

    // Read back into a fresh module, the same values come out.
    TDMCW again(std::make_unique<testsupport::FakeComPort>());
    again.IniRead(written);
    platform::TMemIniFile twice;
    again.IniWrite(twice);
    // Comparing the whole contents catches a key that is written in one form and read in another.
    // The first reading has already brought the values into range, so the second has nothing left
    // to change.
    EXPECT_EQ(twice.GetStrings(), written.GetStrings());
}

TEST_F(DataModuleCWTest, SidetoneFrequencyAndModeKeys)
{
    struct Row {
        QString hz;
        TSidetoneFrequency expected;
    } rows[] = {
        {"3759", TSidetoneFrequency::sf3759Hz}, {"375", TSidetoneFrequency::sf375Hz},
        {"725", TSidetoneFrequency::sf1252Hz},  {"700", TSidetoneFrequency::sf1252Hz},
    };
    for (const Row& row : rows) {
        platform::TMemIniFile ini;
        // "375" is the beginning of "3759", so a comparison of the first digits alone would mix
        // the two up. 725 and 700 both end at sf1252Hz, the value set before reading.
        ini.SetStrings({"[WinKey]", "SidetoneFrequency=" + row.hz, "KeyerMode=9"});
        // The rows share one module, so both values are set anew; otherwise a row would start from
        // the result of the one before.
        cw->WinKey.SetKeyerMode(TKeyerMode::kmBug);
        cw->WinKey.SetSidetoneFrequency(TSidetoneFrequency::sf1252Hz);
        cw->IniRead(ini);
        EXPECT_EQ(cw->WinKey.SidetoneFrequency(), row.expected) << row.hz.toStdString();
        EXPECT_EQ(cw->WinKey.KeyerMode(), TKeyerMode::kmBug) << "an unknown mode leaves the mode";
    }
}

} // namespace
