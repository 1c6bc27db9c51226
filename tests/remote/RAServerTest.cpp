/*
 * Runs the audio server module against real loopback sockets, with fake sound devices, a fake PTT
 * port and hand-driven timers. A client logs in with a control block, the first login opens the
 * capture, fed audio goes out to logged-in links, and a keyed client's audio goes to the playback.
 * The fixture owns this setup, and its helpers wait on the server's own records, so a test can
 * tell that something did not happen from its not having happened yet. Time moves when a test
 * advances the timers, so time-outs and retries are checked to the millisecond. Separate tests
 * cover the network class, the login check and the traffic text without a connection.
 */
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "remote/RAServer.h"
#include "remote/RAWire.h"
#include "platform/serial/SerialComPort.h"
#include "tests/remote/AudioTestClient.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"

#include <QAction>
#include <QLocale>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

using remotetest::AudioClient;

// The module is built in the constructor but not opened, so a test can change pins, port, devices
// or settings before calling Open().
class RAServerTest : public ::testing::Test {
protected:
    RAServerTest()
    {
        station.Ini.Open(station.IniPath());
        auto p = std::make_unique<testsupport::FakeComPort>();
        // The raw pointer is kept because ownership moves into the module. It is valid only as
        // long as that module lives, so a test that replaces the module must not use port
        // afterwards.
        port = p.get();
        port->ModemLinesWork = true;
        module = std::make_unique<TDMAudioServer>(std::move(p));
        TRAServerNetwork& net = module->RAServer().ServerSocket();
        net.ListenAddress = QHostAddress::LocalHost;
        // The system picks the port, so Port() has a meaningful value only after Open().
        net.ListenOnFreePort = true;
        control.Users() = QStringList{"DL1ABC", "OE2XYZ"};
        control.SetPassword("secret");
        module->SetControlServer(&control);
        module->ActivateServer = true;
        module->OnPTTStatus = [this](TPTTStatus s) { statuses.push_back(s); };
    }
    void Open()
    {
        module->Open();
        ASSERT_TRUE(module->RAServer().Active());
    }
    quint16 Port() { return module->RAServer().ServerSocket().ListeningPort(); }
    // Refers to the first input device created. A test that builds a second module gets further
    // entries in the list and has to look at the last one instead.
    testsupport::FakeWaveIn& Capture() { return *devices.Ins.at(0); }
    testsupport::FakeWaveOut& Playback() { return *devices.Outs.at(0); }
    // Logs in and returns once the server counts the user. The first block received is the codec
    // answer, so later messages start at index 1 of Blocks. The codec text goes without a closing
    // separator.
    std::unique_ptr<AudioClient> LoggedIn(const QString& user = "DL1ABC", const QString& codec = "PCM8||M:1||B:8")
    {
        auto c = std::make_unique<AudioClient>(Port());
        // Read before the login is sent, otherwise the new user could already be included and the
        // wait for before + 1 would fail.
        int before = module->RAServer().ServerSocket().ConnectedUsersCount();
        c->Login(user, "secret", codec);
        // EXPECT is used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(c->WaitBlocks(1));
        EXPECT_TRUE(WaitUntil([&] { return module->RAServer().ServerSocket().ConnectedUsersCount() == before + 1; }));
        return c;
    }
    int Users() { return module->RAServer().ServerSocket().ConnectedUsersCount(); }
    // The server's record of a client's connection.
    const TClientInfo* Record(const AudioClient& c)
    {
        for (const auto& r : module->RAServer().ServerSocket().Clients())
            if (r->PeerPort == c.Socket.localPort())
                return r.get();
        return nullptr;
    }
    // Waits until the server has read and handled all a client sent.
    void Sync(const AudioClient& c)
    {
        ASSERT_TRUE(WaitUntil([&] {
            const TClientInfo* r = Record(c);
            // Equal byte counts mean nothing is left in the socket between the two sides.
            return r && r->BytesRead() == c.Sent;
        }));
    }

    // Timers, devices and control server are declared before the module, so they are destroyed
    // after it and its pointers to them stay good.
    testsupport::ManualTimers timers;
    testsupport::FakeWaveDevices devices;
    remotetest::StationInMemory station;
    TDMServer control;
    testsupport::FakeComPort* port = nullptr;
    std::unique_ptr<TDMAudioServer> module;
    std::vector<TPTTStatus> statuses;
};

TEST_F(RAServerTest, LoginsGoodAndBad)
{
    Open();
    struct {
        const char* name;
        QString block;
        bool accepted;
    } const cases[] = {
        {"good", "U:DL1ABC||P:secret||C:PCM8||M:1||B:8||", true},
        {"second user", "U:OE2XYZ||P:secret||", true},
        {"wrong password", "U:DL1ABC||P:Secret||C:PCM8||", false},
        {"unknown user", "U:NOBODY||P:secret||", false},
        {"user in the wrong case", "U:dl1abc||P:secret||", false},
        {"no fields", "hello", false},
        {"password not closed", "U:DL1ABC||P:secret", false},
    };
    int users = 0;
    // Accepted clients are held open to the end. Letting one go out of scope would close its link
    // and lower the user count that the next row compares.
    std::vector<std::unique_ptr<AudioClient>> keep;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = std::make_unique<AudioClient>(Port());
        client->Control(c.block);
        ASSERT_TRUE(client->WaitBlocks(1));
        if (c.accepted) {
            ++users;
            // The second user sends no codec fields and still gets the codec in effect, here the
            // default.
            EXPECT_EQ(client->Blocks[0], "C:PCM8||M:1||B:8||");
            EXPECT_TRUE(WaitUntil([&] { return Users() == users; }));
            keep.push_back(std::move(client));
        } else {
            // A refused link gets its reason first and is then closed, and the user count stays as
            // it was.
            EXPECT_EQ(client->Blocks[0], "D:Invalid user or password||");
            EXPECT_TRUE(client->WaitClosed());
            EXPECT_EQ(Users(), users);
        }
    }
    EXPECT_EQ(module->RAServer().ServerSocket().ConnectedUsers(), "Users: DL1ABC OE2XYZ");
}

TEST_F(RAServerTest, RejectionBytesOnTheWire)
{
    Open();
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, Port());
    ASSERT_TRUE(raw.waitForConnected(5000));
    // A plain socket shows what AudioClient hides: the answer carries the REMAUD prefix and its
    // length field on the wire.
    raw.write(ra::FrameControlBlock("REMAUD||U:X||P:y||"));
    QByteArray got;
    ASSERT_TRUE(WaitUntil([&] {
        // TCP may deliver the block in pieces, so the parts are collected up to 154 bytes, four
        // more than the 150-character text.
        got += raw.readAll();
        return got.size() >= 154;
    }));
    EXPECT_EQ(got, ra::FrameControlBlock("REMAUD||D:Invalid user or password||"));
}

TEST_F(RAServerTest, FirstUserSetsTheCaptureCodecAndLaterUsersGetTheSameAnswer)
{
    Open();
    auto first = LoggedIn("DL1ABC", "PCM22||M:2||B:16");
    EXPECT_EQ(first->Blocks[0], "C:PCM22||M:2||B:16||");
    EXPECT_TRUE(module->RAServer().AudioActive());
    // The first login's codec is carried through to the opened device, not just to the answer.
    EXPECT_EQ(Capture().Format, (platform::TWaveFormat{22050, 2, platform::TSampleType::Int16}));
    auto second = LoggedIn("OE2XYZ", "GSM610_8||M:1||B:8");
    // The second user asked for GSM but is told PCM22, because the running capture serves both.
    EXPECT_EQ(second->Blocks[0], "C:PCM22||M:2||B:16||");
    // Capture blocks reach both, whole.
    Capture().Feed(QByteArray(884 * 2, 'x'));
    // 1768 bytes were fed, exactly two blocks of 884.
    ASSERT_TRUE(first->WaitAudio(2));
    ASSERT_TRUE(second->WaitAudio(2));
    EXPECT_EQ(first->Audio[0].size(), 884);
    // A repeated login is not answered.
    first->Login("DL1ABC", "secret", "PCM8||M:1||B:8");
    // The server must have read the second login before its silence can count as no answer.
    Sync(*first);
    EXPECT_EQ(first->Blocks.size(), 1);
    EXPECT_EQ(Users(), 2);
}

TEST_F(RAServerTest, UserChosenCodecOffKeepsTheConfiguredCapture)
{
    // With this off, the login's codec fields do not touch the capture, and the answer names the
    // configured codec.
    module->RAAudioIn().Codec().UserChosenCodec = false;
    Open();
    auto c = LoggedIn("DL1ABC", "PCM22||M:2||B:16");
    EXPECT_EQ(c->Blocks[0], "C:PCM8||M:1||B:8||");
}

TEST_F(RAServerTest, CodecRequestOnlyWithOneUser)
{
    Open();
    auto a = LoggedIn();
    auto b = LoggedIn("OE2XYZ");
    // With a second listener present a change would alter that user's audio as well, so the
    // request goes unanswered.
    a->Control("C:PCM11||M:1||B:16||");
    Sync(*a);
    EXPECT_EQ(a->Blocks.size(), 1) << "two users: no answer";
    b.reset();
    // The server has to notice the departure first, or the repeated request would still meet two
    // users.
    ASSERT_TRUE(WaitUntil([&] { return Users() == 1; }));
    a->Control("C:PCM11||M:1||B:16||");
    ASSERT_TRUE(a->WaitBlocks(2));
    EXPECT_EQ(a->Blocks[1], "C:PCM11||M:1||B:16||");
    // The capture now runs in the new codec: blocks of 222 bytes.
    testsupport::FakeWaveIn& capture = *devices.Ins.at(0);
    EXPECT_EQ(capture.Format, (platform::TWaveFormat{11025, 1, platform::TSampleType::Int16}));
    // 11025 Hz with 16 bits gives 22050 * 10 / 1000 = 220.5 bytes, rounded to 221 and raised to
    // the 2-byte frame: 222. So 444 bytes are two blocks.
    capture.Feed(QByteArray(444, 'y'));
    ASSERT_TRUE(a->WaitAudio(2));
    EXPECT_EQ(a->Audio.back().size(), 222);
}

TEST_F(RAServerTest, ALinkThatNeverLogsInIsNotHeardAndIsClosedAt15Seconds)
{
    port->Port = "ptt";
    port->ModemLinesWork = true;
    module->PinTypeRTS = TPinType::pinPTT;
    Open();
    auto user = LoggedIn();
    AudioClient stranger(Port());
    // Keying, a codec request and audio are each tried without a login; the checks below look at
    // the effect of each.
    stranger.Control("P:1||");
    stranger.Control("C:PCM22||M:2||B:16||");
    stranger.SendAudio(QByteArray(80, 'z'));
    Capture().Feed(QByteArray(80, 'c'));
    // Once the logged-in user has the block, the server has distributed it, so an empty list at
    // the other link means it was left out.
    ASSERT_TRUE(user->WaitAudio(1));
    Sync(stranger);
    EXPECT_EQ(port->RTS, 0) << "not keyed";
    EXPECT_FALSE(module->PTT());
    EXPECT_TRUE(stranger.Blocks.isEmpty()) << "no codec answer";
    EXPECT_TRUE(stranger.Audio.empty()) << "no station audio";
    EXPECT_TRUE(devices.Outs.at(0)->Written.isEmpty()) << "its audio is not played";
    // One millisecond short of the limit the link must still be there and not closing. The timers
    // have not moved since it connected, so the count starts at zero.
    timers.Advance(14999);
    ASSERT_NE(Record(stranger), nullptr);
    EXPECT_FALSE(Record(stranger)->Closing);
    timers.Advance(1);
    EXPECT_TRUE(stranger.WaitClosed());
    EXPECT_EQ(Users(), 1);
    EXPECT_FALSE(user->Closed);
}

// Standard error under a flood of wrong logins and misframed links: the
// first of each kind is said at once with its peer, the rest summed once a
// second (as the event log does), not a line per link.
TEST_F(RAServerTest, AFloodOfRefusedOrMisframedLinksIsSummedOnStandardError)
{
    // Static because a message handler is a plain function pointer, and a lambda can only become
    // one without captures. It outlives a run, hence the clear that follows.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
        // Other categories are left out, so unrelated Qt messages cannot disturb the exact
        // comparisons.
        if (QLatin1String(c.category) == QLatin1String("mavrotel.audioserver"))
            lines << m;
    });
    // Puts the previous handler back on any way out of the test, including a failed ASSERT in
    // Open's caller.
    struct Restore {
        QtMessageHandler handler;
        ~Restore() { qInstallMessageHandler(handler); }
    } restore{previous};
    Open();
    // Whatever opening the server printed is dropped, so the list holds just what the flood
    // causes.
    lines.clear();
    // 40 links; the peer of the first one, which is the first one closed.
    const auto flood = [&](const QByteArray& bytes) {
        // The links stay in this vector until each is seen closed, so none ends because the client
        // hung up first.
        std::vector<std::unique_ptr<AudioClient>> links;
        quint16 firstPort = 0;
        for (int i = 0; i < 40; ++i) {
            links.push_back(std::make_unique<AudioClient>(Port()));
            if (i == 0)
                firstPort = links.back()->Socket.localPort();
            links.back()->Write(bytes);
            // The first link is waited for before the next is made. That makes it the first one
            // reported, and its port the one in the message.
            EXPECT_TRUE(i > 0 || links.back()->WaitClosed());
        }
        for (const auto& l : links)
            EXPECT_TRUE(l->WaitClosed());
        return QStringLiteral("127.0.0.1:%1").arg(firstPort);
    };
    const QString first = flood(ra::FrameControlBlock(ra::Prefix + QStringLiteral("U:DL1ABC||P:guess||")));
    // One of the 40 is named at once and the other 39 are held for the summary.
    EXPECT_EQ(lines, QStringList{"login refused from " + first});
    lines.clear();
    const QString misframed = flood(QByteArray("\xff\xff\xff\xff"));
    // The second kind is said at once even though the first is still within its second: the counts
    // run separately per kind.
    EXPECT_EQ(lines, QStringList{"closing " + misframed + ": a message count out of range"});
    lines.clear();
    // A single second's tick brings both summaries, in the order in which the kinds first
    // appeared.
    timers.Advance(1000);
    EXPECT_EQ(lines, (QStringList{"login refused (39 more)", "closing links: a message count out of range (39 more)"}));
}

TEST_F(RAServerTest, PTTBelongsToItsKeyer)
{
    port->Port = "ptt";
    port->ModemLinesWork = true;
    module->PinTypeRTS = TPinType::pinPTT;
    module->PinTypeDTR = TPinType::pinAlwaysOn;
    Open();
    // Opening already drives the lines: the PTT line is held off and the always-on line raised
    // before anyone keys.
    EXPECT_EQ(port->RTS, 0);
    EXPECT_EQ(port->DTR, 1);
    auto keyer = LoggedIn();
    auto other = LoggedIn("OE2XYZ");
    keyer->Control("P:1||");
    ASSERT_TRUE(WaitUntil([&] { return module->PTT(); }));
    EXPECT_EQ(port->RTS, 1);
    EXPECT_EQ(port->DTR, 1);
    // The other user can neither release nor key over it, and is not played.
    other->Control("P:0||");
    other->SendAudio(QByteArray(80, 'o'));
    keyer->SendAudio(QByteArray(80, 'k'));
    // Both links are synced, because the checks below need the release attempt and the other
    // user's audio to have been read and refused.
    Sync(*other);
    Sync(*keyer);
    EXPECT_TRUE(module->PTT());
    // An exact match shows that the keyer's block was played and the other user's was not mixed in
    // or queued behind it.
    EXPECT_EQ(devices.Outs.at(0)->Written, QByteArray(80, 'k'));
    // Captured audio is held back while keyed: what the other user hears
    // first is what was captured after the release.
    Capture().Feed(QByteArray(80, 'c'));
    // The keyer drops while another user stays: released.
    keyer->Socket.abort();
    // The owner's link going down is enough to release, even though the remaining user would keep
    // the server busy.
    ASSERT_TRUE(WaitUntil([&] { return !module->PTT(); }));
    EXPECT_EQ(port->RTS, 0);
    EXPECT_EQ(port->DTR, 1) << "DTR is not a PTT line";
    EXPECT_EQ(Users(), 1);
    Capture().Feed(QByteArray(80, 'd'));
    ASSERT_TRUE(other->WaitAudio(1));
    EXPECT_EQ(other->Audio.at(0), QByteArray(80, 'd'));
    // 80 bytes are one block: what was captured while keyed was dropped, not sent late.
    EXPECT_EQ(Record(*other)->AudioBytesSent(), 80);
    // Now the other may key.
    other->Control("P:1||");
    // The first keyer's ownership ended with the release, so the user refused before can key now.
    ASSERT_TRUE(WaitUntil([&] { return module->PTT(); }));
    other->Control("P:0||");
    ASSERT_TRUE(WaitUntil([&] { return !module->PTT(); }));
}

TEST_F(RAServerTest, PinTable)
{
    // The open columns are the lines with the port open and PTT released, the keyed ones while
    // transmitting. In the third row no line is a PTT pin, so nothing moves, yet the status still
    // goes to pttOn.
    struct {
        TPinType rts, dtr;
        int openRts, openDtr, keyedRts, keyedDtr;
    } const cases[] = {
        {TPinType::pinPTT, TPinType::pinAlwaysOn, 0, 1, 1, 1},
        {TPinType::pinAlwaysOff, TPinType::pinPTT, 0, 0, 0, 1},
        {TPinType::pinAlwaysOn, TPinType::pinAlwaysOff, 1, 0, 1, 0},
        {TPinType::pinPTT, TPinType::pinPTT, 0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        auto p = std::make_unique<testsupport::FakeComPort>();
        testsupport::FakeComPort* fake = p.get();
        fake->ModemLinesWork = true;
        TDMAudioServer m(std::move(p));
        fake->Port = "ptt";
        // Pins are assigned before OpenPTTPort because opening sets the lines from them.
        m.PinTypeRTS = c.rts;
        m.PinTypeDTR = c.dtr;
        m.OpenPTTPort();
        EXPECT_EQ(m.PTTStatus(), TPTTStatus::pttOff);
        EXPECT_EQ(fake->RTS, c.openRts);
        EXPECT_EQ(fake->DTR, c.openDtr);
        m.DoPTT(true);
        EXPECT_EQ(m.PTTStatus(), TPTTStatus::pttOn);
        EXPECT_EQ(fake->RTS, c.keyedRts);
        EXPECT_EQ(fake->DTR, c.keyedDtr);
        m.DoPTT(false);
        // The release must restore exactly the state after opening, not merely switch both lines
        // off.
        EXPECT_EQ(fake->RTS, c.openRts);
        EXPECT_EQ(fake->DTR, c.openDtr);
    }
}

// Lines that cannot switch (a pseudo-terminal has no modem lines; the fake
// port refuses them): a keying request is an error that names the port and
// the reason, the PTT stays off, no time-out runs and the keyer's audio is
// not played. A release and a later request behave the same way again.
TEST_F(RAServerTest, PTTLinesThatDoNotSwitchKeyNothing)
{
    testsupport::Pty pty;
    ASSERT_TRUE(pty.IsOpen()) << pty.Error().toStdString();
    // Each row builds its own port, since the module takes ownership of it. The pseudo-terminal
    // must stay open for as long as a module uses its path.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<platform::TComPort>()> make;
        QString reason;
    };
    const Case cases[] = {
        {"pseudo-terminal", [&] {
             auto p = std::make_unique<platform::TSerialComPort>();
             p->Port = pty.SlavePath();
             return std::unique_ptr<platform::TComPort>(std::move(p));
         }, QString::fromLocal8Bit(std::strerror(ENOTTY))},
        {"fake port refusing its lines", [] {
             auto p = std::make_unique<testsupport::FakeComPort>();
             p->Port = "ptt";
             return std::unique_ptr<platform::TComPort>(std::move(p));
         }, "Inappropriate ioctl for device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old module goes before the new one is made, and statuses is cleared after that so
        // that nothing it reported while closing is counted.
        module.reset();
        statuses.clear();
        // The fake device list grows with each module, so its size beforehand shows that the new
        // module opened an output of its own.
        const size_t outsBefore = devices.Outs.size();
        module = std::make_unique<TDMAudioServer>(c.make());
        const QString portName = module->PTTComPort().Port;
        TRAServerNetwork& net = module->RAServer().ServerSocket();
        net.ListenAddress = QHostAddress::LocalHost;
        net.ListenOnFreePort = true;
        module->SetControlServer(&control);
        module->ActivateServer = true;
        module->OnPTTStatus = [this](TPTTStatus s) { statuses.push_back(s); };
        QStringList errors;
        module->OnPTTError = [&](const QString& text) { errors << text; };
        module->PinTypeRTS = TPinType::pinPTT;
        // A time-out is set so that the later advance of 5 s would expose one that had been
        // started in spite of the failure.
        module->SetPTTTimeout(5);
        Open();
        ASSERT_TRUE(module->PTTComPort().Connected());
        // Told at opening already: the line cannot even be held off.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0], QStringLiteral("PTT %1: RTS off failed, %2").arg(portName, c.reason));

        auto keyer = LoggedIn();
        keyer->Control("P:1||");
        keyer->SendAudio(QByteArray(80, 'k'));
        // The keying request and the audio after it have both been read at this point, so the
        // empty output below means refusal.
        Sync(*keyer);
        ASSERT_EQ(errors.size(), 2);
        EXPECT_EQ(errors[1], QStringLiteral("PTT %1: RTS on failed, %2").arg(portName, c.reason));
        EXPECT_FALSE(module->PTT());
        EXPECT_EQ(module->PTTStatus(), TPTTStatus::pttOff);
        // The status must not flicker either: pttOn may not even be reported briefly and then
        // taken back.
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), TPTTStatus::pttOn), 0);
        ASSERT_GT(devices.Outs.size(), outsBefore);
        EXPECT_TRUE(devices.Outs.back()->Written.isEmpty()) << "transmit audio played unkeyed";
        // The keyer hears why its transmission went nowhere.
        ASSERT_TRUE(keyer->WaitBlocks(2));
        EXPECT_EQ(keyer->Blocks.at(1), "P:0||D:the station's PTT line did not switch||");
        // No time-out is running: nothing is released after it.
        const int errorsBefore = int(errors.size());
        // Exactly the configured time-out passes. A running one would release the PTT and report
        // it, which the two counts would show.
        timers.Advance(5000);
        EXPECT_EQ(errors.size(), errorsBefore);
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), TPTTStatus::pttOn), 0);
        keyer.reset();
        // The user must be gone before the module closes, so that the next row starts with the
        // count at zero for its own login.
        ASSERT_TRUE(WaitUntil([&] { return Users() == 0; }));
        module->Close();
    }
}

TEST_F(RAServerTest, TimeOutCountsFromKeying)
{
    port->Port = "ptt";
    module->PinTypeRTS = TPinType::pinPTT;
    module->SetPTTTimeout(5);
    Open();
    auto keyer = LoggedIn();
    // Were the count started by opening or logging in, these 3 s would shorten the transmission
    // and the release would come too early.
    timers.Advance(3000); // the timer is not running before keying
    keyer->Control("P:1||");
    ASSERT_TRUE(WaitUntil([&] { return module->PTT(); }));
    timers.Advance(3000);
    // Keyed again by the same user: the count goes on.
    keyer->Control("P:1||");
    Sync(*keyer);
    // 3000 + 1999 is 4999 ms since the first keying, still on. The next millisecond reaches 5000,
    // so the second P:1 did not restart the count.
    timers.Advance(1999);
    EXPECT_TRUE(module->PTT());
    timers.Advance(1);
    EXPECT_FALSE(module->PTT());
    // The line itself has dropped, not just the module's status.
    EXPECT_EQ(port->RTS, 0);
    // The keyer is told, or its Transmit button stays on while the station receives.
    ASSERT_TRUE(keyer->WaitBlocks(2));
    EXPECT_EQ(keyer->Blocks.at(1), "P:0||D:the station's PTT time-out (5 s) ran out||");
    // Released for everyone: another user may key now.
    auto other = LoggedIn("OE2XYZ");
    other->Control("P:1||");
    ASSERT_TRUE(WaitUntil([&] { return module->PTT(); }));
}

// The chosen receiver source not there when the first user logs in: it is
// tried by its name, not replaced by another, and the event log says so;
// it is tried again every 3 s and runs once it is back, with no new login.
TEST_F(RAServerTest, AChosenCaptureDeviceThatIsNotThereIsLoggedNotReplaced)
{
    module->RAAudioIn().SetDevice("radio_rx");
    // The fake input exists before Open(), so the failure can be prepared ahead of the login that
    // first opens the capture.
    Capture().OpenResult = platform::WaveResult::NoDevice;
    Open();
    std::vector<std::array<QString, 3>> log;
    // Hooked after Open(), so the log covers the login and what follows.
    module->RAServer().OnLog = [&](const QString& e, const QString& u, const QString& m) { log.push_back({e, u, m}); };
    auto user = LoggedIn();
    EXPECT_EQ(Capture().Device, "radio_rx");
    // The fake counts successful opens, so a refused attempt leaves this at 0.
    EXPECT_EQ(Capture().Opens, 0);
    EXPECT_FALSE(module->RAServer().AudioActive());
    const std::array<QString, 3> said{
        "Error", "", "Cannot open Audio Input Device! The specified resource does not exist. (radio_rx)"};
    // The line is searched for rather than compared with the whole log, because the login may
    // write entries of its own.
    EXPECT_NE(std::find(log.begin(), log.end(), said), log.end());
    EXPECT_EQ(module->RAServer().SoundDeviceTrouble(),
              "Audio capture lost: \"radio_rx\" is not there. Trying again every 3 s.");

    // The retry is due 3000 ms after the failure. At 2999 nothing has opened, and the device is
    // made available just before the last millisecond.
    timers.Advance(2999);
    EXPECT_EQ(Capture().Opens, 0);
    Capture().OpenResult = platform::WaveResult::Ok;
    timers.Advance(1);
    EXPECT_EQ(Capture().Opens, 1);
    EXPECT_EQ(Capture().Device, "radio_rx");
    EXPECT_TRUE(module->RAServer().AudioActive());
    EXPECT_EQ(module->RAServer().SoundDeviceTrouble(), "");
    EXPECT_EQ(module->RAServer().ServerSocket().ConnectedUsersCount(), 1);
}

// Keyed while the radio's audio input is gone, the transmitter would send a
// dead carrier: the keyer's PTT is released at once and only the keyer is
// told why; keying again waits until the playback runs again.
TEST_F(RAServerTest, APlaybackLostWhileKeyedReleasesThePTTAndTellsTheKeyer)
{
    port->Port = "ptt";
    module->PinTypeRTS = TPinType::pinPTT;
    Open();
    std::vector<std::array<QString, 3>> log;
    module->RAServer().OnLog = [&](const QString& e, const QString& u, const QString& m) { log.push_back({e, u, m}); };
    auto keyer = LoggedIn();
    auto other = LoggedIn("OE2XYZ");
    keyer->Control("P:1||");
    keyer->SendAudio(QByteArray(80, 'k'));
    // Both conditions matter: the device can only be lost in the sense meant here once it is open
    // and playing the keyer's audio.
    ASSERT_TRUE(WaitUntil([&] { return module->PTT() && !Playback().Written.isEmpty(); }));

    Playback().Fail(platform::WaveResult::NoDevice);
    // Checked with no waiting in between, so the release has to happen within the failure report
    // itself.
    EXPECT_FALSE(module->PTT());
    EXPECT_EQ(port->RTS, 0);
    // Without an owner the PTT is free, so the lost playback does not leave it tied to the
    // previous keyer.
    EXPECT_EQ(module->RAServer().ServerSocket().PTTOwner(), nullptr);
    ASSERT_TRUE(keyer->WaitBlocks(2));
    EXPECT_EQ(keyer->Blocks.at(1), "P:0||D:the station's sound output was lost||");
    const std::array<QString, 3> released{"PTT", "DL1ABC", "released: the audio playback was lost"};
    EXPECT_NE(std::find(log.begin(), log.end(), released), log.end());
    // Receive audio flows again; it comes after anything sent before it.
    Capture().Feed(QByteArray(80, 'c'));
    // Blocks and audio share one ordered stream. When this audio is in, a message sent earlier
    // would be in too, so one block means the other user was told nothing.
    ASSERT_TRUE(other->WaitAudio(1));
    EXPECT_EQ(other->Blocks.size(), 1) << other->Blocks.join(" | ").toStdString();

    keyer->Control("P:1||");
    // The refusal is a fresh answer with the same text, sent while the playback is still lost.
    ASSERT_TRUE(keyer->WaitBlocks(3));
    EXPECT_EQ(keyer->Blocks.at(2), "P:0||D:the station's sound output was lost||");
    EXPECT_FALSE(module->PTT());
    EXPECT_EQ(port->RTS, 0);

    // After the retry interval the fake opens successfully and the loss is over, which the next
    // check confirms before keying again.
    timers.Advance(3000); // the playback opens again
    ASSERT_FALSE(module->RAAudioOut().Lost());
    keyer->Control("P:1||");
    EXPECT_TRUE(WaitUntil([&] { return module->PTT(); }));
    EXPECT_EQ(port->RTS, 1);
}

// The station's receiver source gone: every logged-in link is told why,
// one logging in meanwhile is told at once, a link not logged in hears
// nothing, and all are told when it runs again.
TEST_F(RAServerTest, ACaptureLostIsToldToEveryLoggedInLinkAndWhenItRunsAgain)
{
    Open();
    auto first = LoggedIn();
    ASSERT_TRUE(WaitUntil([&] { return Capture().Active(); }));
    AudioClient stranger(Port());
    // The server must have accepted this link before the failure, or its empty block list at the
    // end would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return Record(stranger) != nullptr; }));

    Capture().Fail(platform::WaveResult::ServerGone);
    ASSERT_TRUE(first->WaitBlocks(2));
    EXPECT_EQ(first->Blocks.at(1), "R:0||D:the sound server went away||");

    auto late = LoggedIn("OE2XYZ");
    ASSERT_TRUE(late->WaitBlocks(2));
    // The loss comes after the codec answer at index 0, so a client logging in now still learns
    // its format first.
    EXPECT_EQ(late->Blocks.at(1), "R:0||D:the sound server went away||");

    // One retry interval brings the capture back, and both users get R:1 with no reason attached.
    timers.Advance(3000); // the capture opens again
    ASSERT_FALSE(module->RAAudioIn().Lost());
    for (AudioClient* c : {first.get(), late.get()}) {
        ASSERT_TRUE(c->WaitBlocks(3));
        EXPECT_EQ(c->Blocks.at(2), "R:1||");
    }
    // Only what happened is said: nothing more to either.
    Capture().Feed(QByteArray(80, 'c'));
    // The audio comes after any further message on the same stream, so the counts of three below
    // are final.
    ASSERT_TRUE(late->WaitAudio(1));
    ASSERT_TRUE(first->WaitAudio(1));
    EXPECT_EQ(first->Blocks.size(), 3) << first->Blocks.join(" | ").toStdString();
    EXPECT_EQ(late->Blocks.size(), 3) << late->Blocks.join(" | ").toStdString();
    // The link that never logged in has heard neither the loss nor the return.
    EXPECT_TRUE(stranger.Blocks.isEmpty()) << stranger.Blocks.join(" | ").toStdString();
}

// The sound server stopped while the capture streams (SIGSTOP): nothing is
// delivered, and after five whole seconds of it the log, the lamp and every
// logged-in link are told; the first block after it says it runs again.
TEST_F(RAServerTest, ACaptureThatDeliversNothingIsSaidAndSoIsItsReturn)
{
    QStringList log;
    module->RAServer().OnLog = [&](const QString& e, const QString&, const QString& m) { log << e + ": " + m; };
    Open();
    auto user = LoggedIn();
    ASSERT_TRUE(WaitUntil([&] { return Capture().Active(); }));
    Capture().Feed(QByteArray(80, 'c'));
    ASSERT_TRUE(user->WaitAudio(1));
    // Messages are counted from here, so the checks do not depend on how many blocks the login
    // produced.
    const qsizetype blocks = user->Blocks.size();

    // Counted in whole seconds from the last one that brought audio.
    timers.Advance(5000);
    EXPECT_TRUE(log.isEmpty()) << log.join(" | ").toStdString();
    // The first second still brought audio, so after 5000 ms four silent ones have passed. This
    // second is the fifth, and the report is due.
    timers.Advance(1000);
    const QString silent = "Audio capture has delivered nothing for 5 s: the sound server does not answer.";
    EXPECT_EQ(log, QStringList{"Error: " + silent});
    EXPECT_EQ(module->RAServer().SoundDeviceTrouble(), silent);
    ASSERT_TRUE(user->WaitBlocks(int(blocks) + 1));
    EXPECT_EQ(user->Blocks.at(blocks), "R:0||D:the station's sound server does not answer||");
    // Ten more silent seconds must add nothing, for the condition is reported when it begins, not
    // while it lasts.
    timers.Advance(10000);
    EXPECT_EQ(log.size(), 1) << "said once";

    Capture().Feed(QByteArray(80, 'd'));
    // The return is expected by the next whole second after the block, in the log, in the trouble
    // text and at the client.
    timers.Advance(1000);
    EXPECT_EQ(log.value(1), "Audio: Audio capture delivers again.");
    EXPECT_EQ(module->RAServer().SoundDeviceTrouble(), "");
    ASSERT_TRUE(user->WaitBlocks(int(blocks) + 2));
    EXPECT_EQ(user->Blocks.at(blocks + 1), "R:1||");
}

TEST_F(RAServerTest, LastUserLeavingReleasesAndStopsCapture)
{
    port->Port = "ptt";
    module->PinTypeRTS = TPinType::pinPTT;
    // No time is advanced in this test either, so the release can only come from the user leaving.
    module->SetPTTTimeout(0);
    Open();
    auto keyer = LoggedIn();
    keyer->Control("P:1||");
    ASSERT_TRUE(WaitUntil([&] { return module->PTT(); }));
    EXPECT_TRUE(Capture().Active());
    // Destroying the client drops its link without a P:0, so the server has to release the PTT by
    // itself.
    keyer.reset();
    ASSERT_TRUE(WaitUntil([&] { return Users() == 0; }));
    EXPECT_FALSE(module->PTT());
    EXPECT_FALSE(Capture().Active());
    EXPECT_FALSE(module->RAServer().AudioActive());
}

// The capture's thread tells of its return after the last user left and
// the capture was closed (its report was on its way): the station's audio
// stays inactive and the log says nothing runs again.
TEST_F(RAServerTest, ALateCaptureReturnAfterTheLastUserLeftChangesNothing)
{
    QStringList log;
    module->RAServer().OnLog = [&](const QString&, const QString&, const QString& m) { log << m; };
    QList<bool> active;
    Open();
    auto user = LoggedIn();
    ASSERT_TRUE(WaitUntil([&] { return Capture().Active(); }));
    Capture().Fail(platform::WaveResult::ServerGone);
    // The loss must be registered while the user is still there, so that a retry is pending when
    // the last user leaves.
    ASSERT_TRUE(WaitUntil([&] { return module->RAAudioIn().Lost(); }));
    user.reset();
    ASSERT_TRUE(WaitUntil([&] { return Users() == 0; }));
    ASSERT_FALSE(module->RAServer().AudioActive());
    // Hooked this late so that the list records changes caused by the late report and not the
    // normal stop before it.
    module->RAServer().OnAudioActive = [&](bool v) { active << v; };

    // The callback is called directly because the fake has no thread of its own to deliver a
    // delayed report. False stands for a device that is no longer lost.
    module->RAAudioIn().OnDeviceLost(false, QString()); // as its thread's report arrives
    EXPECT_FALSE(module->RAServer().AudioActive());
    EXPECT_TRUE(active.isEmpty());
    EXPECT_FALSE(log.contains("Audio capture running again.")) << log.join(" | ").toStdString();
}

TEST_F(RAServerTest, TransmitAudioPlaysInTheLoginsFormat)
{
    Open(); // configured PCM8 8-bit
    auto c = LoggedIn("DL1ABC", "PCM22||M:2||B:16");
    QByteArray speech(442, '\x01');
    c->SendAudio(speech);
    ASSERT_TRUE(WaitUntil([&] { return !devices.Outs.at(0)->Written.isEmpty(); }));
    // The login asked for two channels but transmit audio is opened with one. 442 bytes are 221
    // samples of 2 bytes.
    EXPECT_EQ(devices.Outs.at(0)->Format, (platform::TWaveFormat{22050, 1, platform::TSampleType::Int16}));
    EXPECT_EQ(devices.Outs.at(0)->Written, speech);
    // A block that does not fit 16-bit is dropped.
    c->SendAudio(QByteArray(441, '\x02'));
    // A codec block switches what it sends; playback reopens in that format.
    c->Control("C:GSM610_8||M:1||B:16||");
    c->SendAudio(QByteArray(65, '\0'));
    // The changed sample rate shows that the playback was reopened for the new codec.
    ASSERT_TRUE(WaitUntil([&] { return devices.Outs.at(0)->Format.SampleRate == 8000; }));
    // The 65-byte GSM block decodes to 320 samples of 2 bytes, 640 in all. The total leaves no
    // room for the 441-byte block, which is not a whole number of samples.
    EXPECT_EQ(devices.Outs.at(0)->Written.size(), 442 + 640);
}

// A user's limit holds the transmit audio too: a burst of 40 blocks of
// 10 ms keeps 31 (LimitOverrun 30) while the device plays nothing.
TEST_F(RAServerTest, TransmitPlaybackKeepsTheBlocksTheSettingsAllow)
{
    station.Ini.Ini().WriteInteger("RemAudServerOutput", "LimitOverrun", 30);
    // The limit is written to the settings store and takes effect through IniRead, so the test
    // covers the key as well as the limit.
    module->IniRead();
    module->ActivateServer = true;
    Open();
    auto c = LoggedIn("DL1ABC", "PCM8||M:1||B:8");
    for (int i = 0; i < 40; ++i)
        c->SendAudio(QByteArray(80, char('a' + i % 26)));
    // The whole burst has to be read first; counting earlier could find 31 blocks before the limit
    // was put to the test.
    Sync(*c);
    EXPECT_EQ(module->RAAudioOut().BufferCount(), 31);
}

TEST_F(RAServerTest, ShutdownNoticeOnEveryLink)
{
    Open();
    auto a = LoggedIn();
    AudioClient stranger(Port());
    // The second link never logs in. It must be known to the server before closing, since the
    // notice goes to connected links.
    ASSERT_TRUE(WaitUntil([&] { return Record(stranger) != nullptr; }));
    std::vector<bool> active;
    module->RAServer().OnServerActive = [&](bool v) { active.push_back(v); };
    module->Close();
    EXPECT_FALSE(module->RAServer().Active());
    for (AudioClient* c : {a.get(), &stranger}) {
        ASSERT_TRUE(c->WaitClosed());
        ASSERT_FALSE(c->Blocks.isEmpty());
        // The last block is compared, as the logged-in client has its codec answer before it.
        EXPECT_EQ(c->Blocks.back(), "D:Server Shutdown||");
    }
    EXPECT_EQ(Users(), 0);
    ASSERT_FALSE(active.empty());
    // The final report must be inactive, whatever was reported on the way there.
    EXPECT_FALSE(active.back());
    EXPECT_EQ(module->ServerAction()->toolTip(), "Start Server");
}

TEST(RAServerNetwork, UsersTextAndPortClamp)
{
    TRAServerNetwork net;
    EXPECT_EQ(net.ConnectedUsers(), "no users connected");
    // Ports above 49151 are pulled down to it, while 4000 passes unchanged.
    net.SetPort(60000);
    EXPECT_EQ(net.Port(), 49151);
    net.SetPort(4000);
    EXPECT_EQ(net.Port(), 4000);
    std::vector<std::pair<int, QString>> events;
    int released = 0;
    net.OnConnectedUsers = [&](int n, const QString& t) { events.emplace_back(n, t); };
    net.OnPTT = [&](bool v) { released += v ? 0 : 1; };
    // A negative count becomes 0 and is handled as having no users: one users event and one PTT
    // release, even though the count was 0 already.
    net.SetConnectedUsersCount(-4);
    EXPECT_EQ(net.ConnectedUsersCount(), 0);
    EXPECT_EQ(released, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, "no users connected");
}

TEST_F(RAServerTest, UsersTextKeepsTheBlankOfALinkNotLoggedIn)
{
    Open();
    auto a = LoggedIn("DL1ABC");
    AudioClient middle(Port());
    // The middle link must be registered before the next login so that it sits between the two
    // users in the list.
    ASSERT_TRUE(WaitUntil([&] { return module->RAServer().ServerSocket().Clients().size() == 2; }));
    auto b = LoggedIn("OE2XYZ");
    // A link without a login contributes an empty name, and joining with blanks leaves two of them
    // in a row.
    EXPECT_EQ(module->RAServer().ServerSocket().ConnectedUsers(), "Users: DL1ABC  OE2XYZ");
}

TEST_F(RAServerTest, AFailedListenIsReported)
{
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
    TRAServerNetwork& net = module->RAServer().ServerSocket();
    // With the free-port choice off, AudioPort decides where the server listens.
    net.ListenOnFreePort = false;
    module->RAServer().AudioPort = blocker.serverPort();
    QString error;
    module->RAServer().OnNetworkException = [&](const QString& t) { error = t; };
    QStringList log;
    // Event, user and text are joined with slashes, so an entry without a user shows two in a row.
    module->RAServer().OnLog = [&](const QString& e, const QString& u, const QString& m) { log << e + u'/' + u + u'/' + m; };
    module->Open();
    EXPECT_FALSE(module->RAServer().Active());
    EXPECT_FALSE(error.isEmpty());
    // The event log names the port and the whole reason.
    EXPECT_EQ(log, QStringList{QStringLiteral("Error//audio port %1: %2").arg(blocker.serverPort()).arg(error)});
}

TEST(RAServer, TrafficTextInAFixedLocale)
{
    struct {
        QLocale::Language language;
        double value;
        const char* text;
    } const cases[] = {
        {QLocale::English, 0, "0.0 kB/s"},
        {QLocale::English, 7.8125, "7.8 kB/s"},
        {QLocale::English, 1234.56, "1.234.6 kB/s"},
        {QLocale::German, 86.13, "86.1 kB/s"},
        {QLocale::German, 1234.56, "1.234.6 kB/s"},
    };
    for (const auto& c : cases) {
        // The default locale is shared by the whole process, so it is set back after the loop for
        // the tests that follow.
        QLocale::setDefault(QLocale(c.language));
        EXPECT_EQ(TRAServer::TrafficText(c.value), c.text) << c.value;
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(RAServerTest, TrafficReportEverySecondOnlyWhenBound)
{
    QLocale::setDefault(QLocale(QLocale::English));
    Open();
    auto c = LoggedIn("DL1ABC");
    std::vector<std::pair<QString, QString>> reports;
    timers.Advance(1000);
    EXPECT_TRUE(reports.empty());
    module->RAServer().SetOnNetworkTraffic([&](const QString& r, const QString& t) { reports.emplace_back(r, t); });
    // 80 * 16 = 1280 bytes go out, 1280 / 1024 = 1.25, shown as 1.3. The 2048 bytes the client
    // sends are 2.0.
    Capture().Feed(QByteArray(80 * 16, 'c'));
    c->SendAudio(QByteArray(2048, 'x'));
    // Audio written to the device shows that the client's block has been received and counted
    // before the second ends.
    ASSERT_TRUE(WaitUntil([&] { return !devices.Outs.empty() && !devices.Outs.at(0)->Written.isEmpty(); }));
    timers.Advance(1000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, "2.0 kB/s");
    EXPECT_EQ(reports[0].second, "1.3 kB/s");
    timers.Advance(1000);
    // An idle second reports zero, so the counters start afresh after each report.
    EXPECT_EQ(reports.back().first, "0.0 kB/s");
    QLocale::setDefault(QLocale::c());
}

TEST_F(RAServerTest, SettingsWithoutAPTTPort)
{
    station.Ini.Ini().WriteBool("RemAudServer", "ActivateServer", true);
    station.Ini.Ini().WriteInteger("RemAudServer", "AudioPort", 60000);
    station.Ini.Ini().WriteString("RemAudServerInput", "Codec", "PCM22");
    station.Ini.Ini().WriteInteger("RemAudServerInput", "BitsPerSample", 16);
    station.Ini.Ini().WriteInteger("RemAudServerInput", "Channels", 2);
    station.Ini.Ini().WriteString("RemAudServerOutput", "Codec", "GSM610_22");
    module->IniRead();
    // The port from the settings passes the same upper limit as SetPort.
    EXPECT_EQ(module->RAServer().AudioPort, 49151u);
    EXPECT_EQ(module->RAAudioOut().Codec().Codec(), TCodec::PCM22) << "playback follows capture, not its own keys";
    EXPECT_EQ(module->RAAudioOut().Codec().BitsPerSample(), 16);
    // Codec and sample size are taken over from the capture, but the playback stays at one channel
    // although the capture has two.
    EXPECT_EQ(module->RAAudioOut().Codec().Channels(), 1);
    // No time-out was written, so this is the default in seconds.
    EXPECT_EQ(module->PTTTimeout(), 300);
    module->OpenPTTPort();
    EXPECT_EQ(module->PTTStatus(), TPTTStatus::pttNone);
    // Without a port name there is nothing to key: the request leaves the PTT off and the fake's
    // RTS at -1, the value of a line that was never set.
    module->DoPTT(true);
    EXPECT_FALSE(module->PTT());
    EXPECT_EQ(port->RTS, -1);
    module->IniWrite();
    // Saving writes the value in effect, so the GSM610_22 put there above is replaced.
    EXPECT_EQ(station.Ini.Ini().ReadString("RemAudServerOutput", "Codec", ""), "PCM22");
    EXPECT_EQ(station.Ini.Ini().ReadInteger("RemAudServerOutput", "Channels", 0), 1);
}

TEST_F(RAServerTest, APTTPortThatOpensOnTheThirdTry)
{
    port->Port = "ptt";
    port->OpenResult = false;
    module->OpenPTTPort();
    EXPECT_EQ(module->PTTStatus(), TPTTStatus::pttWaiting);
    // The first try was made by OpenPTTPort itself, so the one after 3 s is the second.
    timers.Advance(3000);
    EXPECT_EQ(port->OpenCalls, 2);
    port->OpenResult = true;
    timers.Advance(3000);
    EXPECT_EQ(port->OpenCalls, 3);
    EXPECT_EQ(module->PTTStatus(), TPTTStatus::pttOff);
    timers.Advance(9000);
    EXPECT_EQ(port->OpenCalls, 3) << "no more tries once open";
    // Each failed try reports pttWaiting again, hence two of them before pttOff. A listener must
    // cope with the repeated status.
    EXPECT_EQ(statuses, (std::vector<TPTTStatus>{TPTTStatus::pttWaiting, TPTTStatus::pttWaiting, TPTTStatus::pttOff}));
}

TEST_F(RAServerTest, CloseStopsAPendingRetry)
{
    Open();
    port->Port = "ptt";
    port->OpenResult = false;
    // The failed open schedules a retry, which Close() has to cancel.
    module->OpenPTTPort();
    module->Close();
    // The port would open now, so a retry that survived Close() would show up both in the call
    // count and in Connected().
    port->OpenResult = true;
    timers.Advance(10000);
    EXPECT_EQ(port->OpenCalls, 1);
    EXPECT_FALSE(port->Connected());
}

} // namespace

namespace {

TEST(RAAuthentication, CheckLoginTable)
{
    TRAAuthentication auth;
    auth.Users = QStringList{"DL1ABC", "OE2XYZ"};
    auth.Password = "secret";
    // Fields may come in either order with others around them, but each needs its closing
    // separator. A password that is one character short or long is refused, so there is no prefix
    // match.
    struct {
        const char* command;
        bool valid;
        const char* user;
    } const cases[] = {
        {"U:DL1ABC||P:secret||", true, "DL1ABC"},
        {"P:secret||U:OE2XYZ||C:PCM8||", true, "OE2XYZ"},
        {"U:DL1ABC||P:secre||", false, ""},
        {"U:DL1ABC||P:secrets||", false, ""},
        {"U:DL1ABC||P:||", false, ""},
        {"U:DL1ABC||", false, ""},
        {"U:||P:secret||", false, ""},
        {"U:DL1ABC P:secret", false, ""},
        {"C:PCM8||M:1||B:8||", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        // Starts with a wrong name, so a refusal has to clear it: a caller never keeps a name from
        // an earlier login.
        QString user = "stale";
        EXPECT_EQ(auth.CheckLogin(QString::fromLatin1(c.command), user), c.valid) << c.command;
        EXPECT_EQ(user, QString::fromLatin1(c.user)) << c.command;
    }
    // An empty entry in the list never lets an empty name in.
    auth.Users << "";
    QString user;
    EXPECT_FALSE(auth.CheckLogin("U:||P:secret||", user));
}

} // namespace
