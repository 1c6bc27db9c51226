// The router link on a scripted port, in each role: bytes to the router,
// relay lines to the clients, the client's lines to the server, and the
// state the items leave behind.
#include "accessories/MicroHamInterface.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using testsupport::FakeComPort;

// Runs TMicroHamInterface against a fake port that plays the router, an in-memory bank store and
// two callbacks that collect the lines meant for clients and for the server. A test picks a role,
// mostly through OpenAs, feeds text from the router side or the client side, and then compares
// port.Writes, toClients, toServer and the getters. The role decides where a line goes, so the
// same item can key the router on a server and only change state on a client. Time passes only by
// timers.Advance, which lets the retry test count attempts exactly.
class FakeBankStore final : public IBankStore {
public:
    // Counts its calls, so a test can show that a router reply did not read the store again; the
    // counter is mutable because this override is const.
    std::optional<QStringList> Banks() const override
    {
        ++BankReads;
        return banks;
    }
    // An unknown bank gives nullopt, not an empty map. Keys count from 0 while the link numbers
    // messages from 1, so key 8 is message 9.
    std::optional<QMap<int, QString>> MessageNames(const QString& Bank) const override
    {
        if (!names.contains(Bank))
            return std::nullopt;
        return names.value(Bank);
    }
    std::optional<QStringList> banks;
    QMap<QString, QMap<int, QString>> names;
    mutable int BankReads = 0;
};

class MicroHamTest : public ::testing::Test {
protected:
    // The link works on pointers to port and store, which are declared before it and so are
    // destroyed after it. The port needs a name here because Open refuses an empty one.
    void SetUp() override
    {
        port.Port = QStringLiteral("/dev/ttyRouter");
        link.SetCOMPort(&port);
        link.SetBankStore(&store);
        link.OnSendCommandToClients = [this](const QString& t) { toClients << t; };
        link.OnSendCommandToServer = [this](const QString& t) { toServer << t; };
    }
    // Opens in a role and forgets what opening wrote and relayed.
    void OpenAs(TApplicationType role)
    {
        // The role goes in before Open because Open depends on it: a remote client is refused,
        // hence the exception below.
        link.SetApplicationType(role);
        if (role != TApplicationType::isRemoteClient) {
            ASSERT_TRUE(link.Open());
        }
        port.ClearWritten();
        toClients.clear();
    }
    // Passes the bytes on as they are. The caller supplies the "\r", without which the link keeps
    // waiting for the rest of the reply.
    void FromRouter(const QByteArray& bytes) { port.Receive(bytes); }

    testsupport::ManualTimers timers;
    FakeComPort port;
    FakeBankStore store;
    TMicroHamInterface link;
    QStringList toClients;
    QStringList toServer;
};

TEST_F(MicroHamTest, OpenSetsTheLineAndWritesFourCommands)
{
    // Starts from a wrong speed and parity, so the checks below prove that Open itself sets the
    // line.
    port.BaudRate = platform::TBaudRate::br9600;
    port.Parity = platform::TParityBits::prEven;
    bool active = false;
    link.OnActive = [&](bool v) { active = v; };
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(port.BaudRate, platform::TBaudRate::br19200);
    EXPECT_EQ(port.DataBits, platform::TDataBits::dbEight);
    EXPECT_EQ(port.StopBits, platform::TStopBits::sbOneStopBit);
    EXPECT_EQ(port.Parity, platform::TParityBits::prNone);
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"V\r", "C\r", "I1\r", "MB\r"}));
    EXPECT_TRUE(active);
    EXPECT_TRUE(link.IsConnected());
    // Already open: nothing more.
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(port.Writes.size(), 4);
}

TEST_F(MicroHamTest, NoPortNameOrClientRoleNeverOpens)
{
    port.Port.clear();
    EXPECT_FALSE(link.Open());
    port.Port = QStringLiteral("/dev/ttyRouter");
    link.SetApplicationType(TApplicationType::isRemoteClient);
    EXPECT_FALSE(link.Open());
    EXPECT_EQ(port.OpenCalls, 0);
    // A refusal is not a failed attempt: it leaves the retry timer off, unlike the failed open in
    // the next test.
    EXPECT_FALSE(link.COMPortTimer().Enabled());
}

TEST_F(MicroHamTest, FailedOpenRetriesEveryThreeSecondsUntilThePortOpens)
{
    port.OpenResult = false;
    EXPECT_FALSE(link.Open());
    EXPECT_TRUE(link.COMPortTimer().Enabled());
    // Pins the interval from both sides: at 2999 ms there is still one attempt, at 3000 ms the
    // second.
    timers.Advance(2999);
    EXPECT_EQ(port.OpenCalls, 1);
    timers.Advance(1);
    EXPECT_EQ(port.OpenCalls, 2);
    port.OpenResult = true;
    timers.Advance(3000);
    EXPECT_EQ(port.OpenCalls, 3);
    EXPECT_TRUE(link.Active());
    EXPECT_FALSE(link.COMPortTimer().Enabled());
    // Four writes after three attempts: the two failed ones wrote nothing, and the opening
    // commands went out once.
    EXPECT_EQ(port.Writes.size(), 4);
    link.Close();
    EXPECT_FALSE(link.Active());
    EXPECT_FALSE(port.Connected());
}

// What each router reply leaves and what a server passes on. Replies that
// start with "MP" or carry a digit 1..9 third are broadcast empty.
TEST_F(MicroHamTest, ServerRelaysRouterRepliesAndKeepsTheirState)
{
    OpenAs(TApplicationType::isRemoteServer);
    struct Case {
        QByteArray reply;
        QString relay;
    } cases[] = {
        {"C1", "DV:C1;"},       {"C0", "DV:C0;"},         {"VF1.2", ""},     {"VFX2", "DV:VFX2;"},
        {"VR0.9", "DV:VR0.9;"}, {"VS12345", ""},          {"MPS", ""},       {"MP3", ""},
        {"MA", "DV:MA;"},       {"ZQ7", ""},              {"XYZ", "DV:XYZ;"}, {"", "DV:;"},
    };
    // All replies go to the same link in table order, so the state checked afterwards is what the
    // last matching reply left: C0 after C1, VFX2 after VF1.2. "VR0.9" is relayed in full because
    // its third character is 0, outside 1..9.
    for (const Case& c : cases) {
        toClients.clear();
        FromRouter(c.reply + '\r');
        EXPECT_EQ(toClients, QStringList{c.relay}) << c.reply.constData();
    }
    EXPECT_FALSE(link.ConnectionStatus());
    EXPECT_EQ(link.DeviceFirmwareVersion(), QStringLiteral("X2"));
    EXPECT_EQ(link.RouterVersion(), QStringLiteral("0.9"));
    // The serial number is stored although its relay line was empty; blanking affects only what
    // the clients receive.
    EXPECT_EQ(link.DeviceSerialNumber(), QStringLiteral("12345"));
    // "MP3" marked playing after "MPS" cleared it.
    EXPECT_TRUE(link.MessagePlaying());
    // A router's "MA" is news, not an order: nothing goes back to it.
    EXPECT_TRUE(port.Writes.isEmpty());
}

TEST_F(MicroHamTest, LocalStationRelaysNothing)
{
    OpenAs(TApplicationType::isLocal);
    std::vector<bool> connection;
    link.OnConnectionStatus = [&](bool v) { connection.push_back(v); };
    FromRouter("C1\rC1\r");
    EXPECT_TRUE(toClients.isEmpty());
    // Fired every time, also without a change.
    EXPECT_EQ(connection, (std::vector<bool>{true, true}));
}

TEST_F(MicroHamTest, RouterInputIsSplitAtCarriageReturnsOnly)
{
    OpenAs(TApplicationType::isRemoteServer);
    // Without a "\r" this is half a reply. The next chunk completes it to "VR 1.0 ", and the
    // version keeps both blanks, so replies are not trimmed.
    FromRouter("VR 1");
    EXPECT_TRUE(toClients.isEmpty());
    FromRouter(".0 \r\nC1\r");
    EXPECT_EQ(link.RouterVersion(), QStringLiteral(" 1.0 "));
    // The line feed stays part of the next reply, which then matches
    // nothing (and, with "1" third, is broadcast empty).
    EXPECT_FALSE(link.ConnectionStatus());
    EXPECT_EQ(toClients, (QStringList{"DV:VR 1.0 ;", ""}));
    toClients.clear();
    // Here the third character is X, so the reply is relayed, with its line feed turned into a
    // blank.
    FromRouter("\nCX\r");
    EXPECT_EQ(toClients, QStringList{"DV: CX;"});
}

TEST_F(MicroHamTest, RouterPendingTextIsCapped)
{
    OpenAs(TApplicationType::isLocal);
    // 204800 bytes without a "\r". The one that follows ends whatever was kept of them, so C1
    // stands alone and still takes effect.
    FromRouter(QByteArray(200 * 1024, 'x'));
    FromRouter("\rC1\r");
    EXPECT_TRUE(link.ConnectionStatus());
}

TEST_F(MicroHamTest, BankReplyReloadsBanksAndNames)
{
    store.banks = QStringList{"Contest", "Ragchew"};
    store.names["Ragchew"] = {{0, "CQ"}, {8, "73"}};
    OpenAs(TApplicationType::isRemoteServer);
    // Opening reads the store too, so the check compares with this count and not with zero.
    const int readsAtOpen = store.BankReads;
    QList<std::pair<int, QString>> named;
    link.OnMessageName = [&](int n, const QString& s) { named.append({n, s}); };
    QStringList banks;
    link.OnActiveMessageBankName = [&](const QString& b) { banks << b; };

    // A bare MB names no bank, so neither the bank list nor the names are loaded again.
    FromRouter("MB\r");
    EXPECT_EQ(store.BankReads, readsAtOpen);
    EXPECT_TRUE(named.isEmpty());

    FromRouter("MBRagchew\r");
    EXPECT_EQ(banks, QStringList{"Ragchew"});
    EXPECT_EQ(link.MessageBanks(), (QStringList{"Contest", "Ragchew"}));
    EXPECT_EQ(named, (QList<std::pair<int, QString>>{{1, "CQ"}, {9, "73"}}));
    EXPECT_EQ(link.MessageName(2), QStringLiteral("Message 2"));
    // The reply, then each bank name.
    EXPECT_EQ(toClients, (QStringList{"DV:MB;", "DV:MBRagchew;", "DV:Contest;", "DV:Ragchew;"}));
}

TEST_F(MicroHamTest, ClientItemsOnTheServerReachTheRouterOnlyToPlayOrAbort)
{
    OpenAs(TApplicationType::isRemoteServer);
    // The last item needs no ";" to be handled. Sending MA does not clear the playing state, which
    // waits for the router's own report.
    link.HandleCommandRcvdFromClient(QStringLiteral("MP3;MA"));
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"MP3\r", "MA\r"}));
    EXPECT_TRUE(link.MessagePlaying());
    EXPECT_TRUE(toClients.isEmpty());

    // State is the router's to report: a client cannot change it.
    port.ClearWritten();
    const bool active = link.Active();
    // Items a client may not use on a server: state reports, a play number outside 1..9, and the
    // recording commands. The blanks around them make no difference.
    link.HandleCommandRcvdFromClient(
        QStringLiteral(" ZA0; C1; MBOther; MPS; VF9; ZBX; ZC1Evil; ZD1; MP0; MPX; MRS; MR1 "));
    EXPECT_EQ(link.Active(), active);
    EXPECT_FALSE(link.ConnectionStatus());
    EXPECT_EQ(link.MessageBank(), QStringLiteral("QZ7XW"));
    EXPECT_TRUE(link.MessagePlaying());
    EXPECT_TRUE(link.DeviceFirmwareVersion().isEmpty());
    EXPECT_EQ(link.MessageName(1), QStringLiteral("Message 1"));
    EXPECT_TRUE(port.Writes.isEmpty());
}

TEST_F(MicroHamTest, ClientPathPendingTextIsCapped)
{
    OpenAs(TApplicationType::isRemoteServer);
    link.HandleCommandRcvdFromClient(QString(100 * 1024, QLatin1Char('x')) + QStringLiteral(";MP1;"));
    // The play item lay beyond the cap.
    EXPECT_TRUE(port.Writes.isEmpty());
    // What was cut off does not linger: the next call starts a fresh item, and MP2 is played.
    link.HandleCommandRcvdFromClient(QStringLiteral("MP2;"));
    EXPECT_EQ(port.Writes, QList<QByteArray>{"MP2\r"});
}

TEST_F(MicroHamTest, ClientSendsCommandsToTheServerAndOnlyFollowsItsItems)
{
    OpenAs(TApplicationType::isRemoteClient);
    link.PlayMessage(3);
    link.AbortMessage();
    // 0 and 10 lie outside 1..9 and are dropped before anything is sent to the server.
    link.PlayMessage(0);
    link.PlayMessage(10);
    EXPECT_EQ(toServer, (QStringList{"DV:MP3;", "DV:MA;"}));
    toServer.clear();

    QList<std::pair<int, QString>> named;
    link.OnMessageName = [&](int n, const QString& s) { named.append({n, s}); };
    // Items apply from left to right, so of the two ZB banks the last one is current. ZCx and ZC0
    // carry no number in 1..9 and raise no name event.
    link.HandleCommandRcvdFromClient(
        QStringLiteral("ZA1;ZBContest;ZBRagchew;ZC1CQ test;ZCxBad;ZC0Zero;ZC9Bye;ZD1;MA;MP1;"));
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(link.MessageBank(), QStringLiteral("Ragchew"));
    EXPECT_EQ(named, (QList<std::pair<int, QString>>{{1, "CQ test"}, {9, "Bye"}}));
    EXPECT_TRUE(link.ConnectionStatus());
    // "MP1" (also a bank so named) marks playing and keys nothing.
    EXPECT_TRUE(link.MessagePlaying());
    // Following the server's items must not send anything back, or client and server would answer
    // each other.
    EXPECT_TRUE(toServer.isEmpty());
    EXPECT_EQ(port.OpenCalls, 0);

    link.HandleCommandRcvdFromClient(QStringLiteral("MPS;ZA0"));
    EXPECT_FALSE(link.MessagePlaying());
    EXPECT_FALSE(link.Active());
}

TEST_F(MicroHamTest, PlayMessageSendsOnlyOneToNine)
{
    OpenAs(TApplicationType::isLocal);
    for (int n : {0, 1, 9, 10, -1})
        link.PlayMessage(n);
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"MP1\r", "MP9\r"}));
}

TEST_F(MicroHamTest, CommandsWhileClosedAreDropped)
{
    // Nothing has opened the link here, so neither the port nor the server callback may see these
    // commands.
    link.PlayMessage(1);
    link.AbortMessage();
    link.HandleCommandRcvdFromClient(QStringLiteral("MP1;MA;"));
    EXPECT_TRUE(port.Writes.isEmpty());
    EXPECT_TRUE(toServer.isEmpty());
}

TEST_F(MicroHamTest, BankAndRecordingCommands)
{
    // The banks must be in the store before opening, because that is when the link reads them.
    store.banks = QStringList{"A", "B"};
    OpenAs(TApplicationType::isLocal);
    // Banks are picked by an index from 0: 1 is "B", while 2 and -1 are out of range and write
    // nothing. Recording takes a message number, so 4 goes out as MR4 and 0 is dropped.
    link.SetMessageBank(1);
    link.SetMessageBank(2);
    link.SetMessageBank(-1);
    link.StartMessageRecording(4);
    link.StartMessageRecording(0);
    link.StopMessageRecording();
    EXPECT_EQ(port.Writes, (QList<QByteArray>{"MBB\r", "MR4\r", "MRS\r"}));
}

TEST_F(MicroHamTest, LoginPayload)
{
    // While closed, the payload is the inactive flag alone, without banks or names.
    EXPECT_EQ(link.GetMessageBankInfosForClient(), QStringLiteral("ZA0;"));
    store.banks = QStringList{"Default"};
    OpenAs(TApplicationType::isRemoteServer);
    // The store has no names for this bank, so all nine messages travel with their default names.
    EXPECT_EQ(link.GetMessageBankInfosForClient(),
              QStringLiteral("ZA1;ZBDefault;ZC1Message 1;ZC2Message 2;ZC3Message 3;ZC4Message 4;ZC5Message 5;"
                             "ZC6Message 6;ZC7Message 7;ZC8Message 8;ZC9Message 9;ZD0;"));
    FromRouter("C1\r");
    EXPECT_TRUE(link.GetMessageBankInfosForClient().endsWith(QStringLiteral("ZC9Message 9;ZD1;")));
}

// Names read from the store cannot add items to the lines they travel in.
TEST_F(MicroHamTest, SeparatorsAndControlCharactersInNamesAreDefused)
{
    store.banks = QStringList{"MP1;ZA0", "Tab\tBank"};
    store.names["Tab\tBank"] = {{0, "CQ;MA\r"}};
    link.SetApplicationType(TApplicationType::isRemoteServer);
    // Opened by hand because OpenAs would clear the bank lines relayed during opening, which are
    // checked next.
    ASSERT_TRUE(link.Open());
    EXPECT_EQ(toClients, (QStringList{"DV:MP1,ZA0;", "DV:Tab Bank;"}));
    toClients.clear();
    // The reply carries the name with its tab, and the store knows the bank only by that spelling.
    // The names are therefore looked up by the raw text, and only what is shown or relayed is
    // cleaned.
    FromRouter("MBTab\tBank\r");
    EXPECT_EQ(link.MessageName(1), QStringLiteral("CQ,MA "));
    EXPECT_EQ(toClients.first(), QStringLiteral("DV:MBTab Bank;"));
    EXPECT_TRUE(link.GetMessageBankInfosForClient().startsWith(
        QStringLiteral("ZA1;ZBMP1,ZA0;ZBTab Bank;ZC1CQ,MA ;ZC2Message 2;")));
    // A router reply with ";" cannot smuggle an item either.
    toClients.clear();
    FromRouter("XX;ZA0\r");
    EXPECT_EQ(toClients, QStringList{"DV:XX,ZA0;"});
}

TEST_F(MicroHamTest, EventsFireAsTheirRulesSay)
{
    int active = 0, playing = 0, names = 0, banks = 0;
    link.OnActive = [&](bool) { ++active; };
    link.OnMessagePlaying = [&](bool) { ++playing; };
    link.OnMessageName = [&](int, const QString&) { ++names; };
    link.OnActiveMessageBankName = [&](const QString&) { ++banks; };
    link.SetApplicationType(TApplicationType::isRemoteClient);
    // Each item comes twice. Active, playing and bank fire only on a change, and MP2 changes
    // nothing because MP1 already marked playing; a message name fires each time, even when it is
    // the same.
    link.HandleCommandRcvdFromClient(QStringLiteral("ZA1;ZA1;MP1;MP2;ZBX;ZBX;ZC1Same;ZC1Same"));
    EXPECT_EQ(active, 1);
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(banks, 1);
    EXPECT_EQ(names, 2);
}

} // namespace
