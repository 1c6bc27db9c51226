// Our audio client against our audio server on 127.0.0.1 with fake sound
// devices: login, codec messages, audio both ways, PTT, the transmit and
// channel rules, and the ways a link ends.
#include "platform/MessageBox.h"
#include "platform/core/BusyCursor.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "remote/GSMCodec.h"
#include "remote/RAClient.h"
#include "remote/RAWire.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QCoreApplication>
#include <QTcpServer>
#include <cmath>
#include <QTcpSocket>
#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

// Seven has no factor in common with 256, so 256 bytes in a row are all different before the
// pattern repeats. start shifts it, which gives a test a second stream that cannot be taken for
// the first.
QByteArray Ramp(int size, int start = 0)
{
    QByteArray b(size, 0);
    for (int i = 0; i < size; ++i)
        b[i] = char((start + i * 7) & 0xFF);
    return b;
}

// A server and a client in one process, joined by a real socket, with fake sound devices, a fake
// PTT port and a clock moved by hand. Sound fed to a fake input crosses the socket and ends in the
// fake output on the other side. What crosses the link takes real time and is awaited with
// WaitUntil; time-outs and retries pass only with timers.Advance.
class RAClientTest : public ::testing::Test {
protected:
    RAClientTest()
    {
        auto p = std::make_unique<testsupport::FakeComPort>();
        // Kept to watch RTS. The server owns the port after the move, so the pointer is good only
        // while the server lives.
        port = p.get();
        port->Port = "ptt";
        port->ModemLinesWork = true;
        server = std::make_unique<TDMAudioServer>(std::move(p));
        server->PinTypeRTS = TPinType::pinPTT;
        TRAServerNetwork& net = server->RAServer().ServerSocket();
        // Loopback and a free port let several runs go on side by side; Port() tells which port it
        // became.
        net.ListenAddress = QHostAddress::LocalHost;
        net.ListenOnFreePort = true;
        // The login the server accepts; Connect() uses the same name and password.
        control.Users() = QStringList{"DL1ABC"};
        control.SetPassword("secret");
        server->SetControlServer(&control);
        server->ActivateServer = true;
        // Built after the server, which puts the client's devices second in the fake lists.
        client = std::make_unique<TDMAudioClient>();
        client->OnConnectionStatus = [this](TConnectionStatus s, const QString& t) {
            statuses.push_back(s);
            texts << t;
        };
        client->OnTransmitting = [this](bool v) { transmitting.push_back(v); };
    }
    // The callbacks write to statuses, texts and transmitting, which are declared after client and
    // would be destroyed before it. Ending the client here, while all members still exist, keeps
    // its last events from reaching destroyed lists.
    ~RAClientTest() override { client.reset(); }

    // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling test
    // goes on.
    void OpenServer()
    {
        server->Open();
        ASSERT_TRUE(server->RAServer().Active());
    }
    quint16 Port() { return server->RAServer().ServerSocket().ListeningPort(); }
    int Users() { return server->RAServer().ServerSocket().ConnectedUsersCount(); }
    // Playback takes the channels asked for; the microphone is set to one channel in any case.
    void SetClientCodec(TCodec codec, int bits, int channels)
    {
        TRACodec& out = client->RAAudioOut().Codec();
        out.SetCodec(codec);
        out.SetBitsPerSample(bits);
        out.SetChannels(channels);
        TRACodec& in = client->RAAudioIn().Codec();
        in.SetCodec(codec);
        in.SetBitsPerSample(bits);
        in.SetChannels(1);
    }
    // Connects and waits until the server counts the user and our playback runs.
    void Connect()
    {
        client->SetHost("127.0.0.1");
        client->SetAudioPort(Port());
        client->SetUsername("DL1ABC");
        client->SetPassword("secret");
        client->Connect();
        // The server counts the user at the login, while the playback opens on the client's side,
        // so both are needed before sound can pass from end to end.
        ASSERT_TRUE(WaitUntil([&] { return Users() == 1 && client->RAAudioOut().Active(); }));
    }
    // Opens the server, connects with UsePTT and transmits; false unless the
    // server keys.
    bool TransmitWithPTT()
    {
        OpenServer();
        client->SetUsePTT(true);
        Connect();
        RA().SetTransmit(true);
        // Transmit changes on the client at once, the server's PTT only after the request has
        // crossed the link.
        return WaitUntil([&] { return server->PTT(); });
    }
    // Index 0 belongs to the server and 1 to the client, by the order in which the constructor
    // builds them.
    testsupport::FakeWaveIn& ServerCapture() { return *devices.Ins.at(0); }
    testsupport::FakeWaveOut& ServerPlayback() { return *devices.Outs.at(0); }
    testsupport::FakeWaveIn& ClientCapture() { return *devices.Ins.at(1); }
    testsupport::FakeWaveOut& ClientPlayback() { return *devices.Outs.at(1); }
    TRAClient& RA() { return client->RAClient(); }
    // Lets the device play until Bytes have been played in all.
    static bool Plays(testsupport::FakeWaveOut& device, qsizetype Bytes)
    {
        // Bytes counts from the start of the test, since Played keeps growing. Each poll drains
        // again, because blocks may still be on their way at the first one.
        return WaitUntil([&] {
            device.Drain();
            return device.Played.size() >= Bytes;
        });
    }
    // Feeds a capture Step bytes at a time, each step played at the far end
    // before the next, as a live stream arrives (playback keeps only a short
    // delay and drops what comes faster). False when a step is not played.
    static bool FeedLive(testsupport::FakeWaveIn& In, testsupport::FakeWaveOut& Out, const QByteArray& Data,
                         qsizetype Step)
    {
        // Bytes fed are compared with bytes played, so the stream must come out at the size it
        // went in, and Step must make whole blocks; a part of a block would stay in the capture
        // and the wait would fail. GSM fits as well: 640 bytes become 65 on the wire and 640 again
        // at the output.
        const qsizetype before = Out.Played.size();
        for (qsizetype pos = 0; pos < Data.size(); pos += Step) {
            In.Feed(Data.mid(pos, Step));
            if (!Plays(Out, before + std::min(Data.size(), pos + Step)))
                return false;
        }
        return true;
    }
    // A station of our own that greets the client with its codec message:
    // the client connected to it, its playback running.
    void ConnectToStation(QTcpServer& fake, QTcpSocket*& station)
    {
        // station is filled in by the connection handler and must be null on entry, or the wait
        // below would not wait for it. The login is not looked at: any client is greeted at once
        // with the codec message.
        ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&fake, &QTcpServer::newConnection, &fake, [&fake, &station] {
            station = fake.nextPendingConnection();
            station->write(ra::FrameControlBlock(ra::Prefix + "C:PCM8||M:1||B:8||"));
        });
        client->SetHost("127.0.0.1");
        client->SetAudioPort(fake.serverPort());
        client->SetUsername("DL1ABC");
        client->SetPassword("secret");
        client->Connect();
        ASSERT_TRUE(WaitUntil([&] { return station && client->RAAudioOut().Active(); }));
    }
    // Null while nobody is connected. The entry belongs to the server's list, so the pointer is
    // for use at once and not to be kept across a disconnect.
    const TClientInfo* Link()
    {
        const auto& clients = server->RAServer().ServerSocket().Clients();
        return clients.empty() ? nullptr : clients.front().get();
    }

    // Members are destroyed from the last to the first. The clock and the fake devices stand at
    // the top, so they are still there while client and server shut down.
    testsupport::ManualTimers timers;
    testsupport::FakeWaveDevices devices;
    remotetest::StationInMemory station;
    TDMServer control;
    testsupport::FakeComPort* port = nullptr;
    std::unique_ptr<TDMAudioServer> server;
    std::unique_ptr<TDMAudioClient> client;
    std::vector<TConnectionStatus> statuses;
    QStringList texts;
    std::vector<bool> transmitting;
};

TEST_F(RAClientTest, ReceiverAudioArrivesWholeAndIsCounted)
{
    OpenServer();
    Connect();
    EXPECT_EQ(statuses, (std::vector<TConnectionStatus>{TConnectionStatus::cConnecting, TConnectionStatus::cConnected}));
    EXPECT_EQ(texts, (QStringList{"connecting...", "connected"}));
    QString rx;
    client->OnNetworkTraffic = [&](const QString& r, const QString&) { rx = r; };
    // 3200 bytes in ten steps of 320; a step is 40 ms of sound, little enough for the playback to
    // queue it whole.
    const QByteArray sent = Ramp(80 * 40);
    ASSERT_TRUE(FeedLive(ServerCapture(), ClientPlayback(), sent, 80 * 4));
    EXPECT_EQ(ClientPlayback().Played, sent);
    // The rate is worked out when the second ends: 3200 / 1024 is 3.125, shown as 3.1.
    timers.Advance(1000);
    EXPECT_EQ(rx, QStringLiteral("3.1 kB/s"));
}

TEST_F(RAClientTest, AGSM8CodecMessageReopensPlaybackAndItsBlocksDecode)
{
    server->RAAudioIn().Codec().SetCodec(TCodec::GSM610_8);
    server->RAAudioIn().Codec().SetBitsPerSample(16);
    // With this false the server goes on sending its own codec instead of the client's, so it is
    // the client's playback that has to change, from PCM8 to GSM.
    server->RAAudioIn().Codec().UserChosenCodec = false;
    OpenServer();
    int codecChanges = 0;
    // Hooked before connecting, because the codec message arrives while the link is being set up.
    RA().OnCodecChange = [&] { ++codecChanges; };
    Connect();
    EXPECT_EQ(codecChanges, 1);
    EXPECT_EQ(client->RAAudioOut().Codec().Codec(), TCodec::GSM610_8);
    EXPECT_EQ(ClientPlayback().Format.SampleRate, 8000);
    EXPECT_EQ(ClientPlayback().Format.SampleType, platform::TSampleType::Int16);
    // The microphone keeps its own codec.
    EXPECT_EQ(client->RAAudioIn().Codec().Codec(), TCodec::PCM8);

    // 16-bit mono tone in, 65-byte blocks on the wire, 320 samples each out.
    QByteArray pcm;
    // 1920 samples are six GSM blocks of 320, or 240 ms. A sample has 2 bytes, so each step of 640
    // bytes below makes one block.
    for (int i = 0; i < 320 * 6; ++i) {
        int16_t v = int16_t(8000 * std::sin(i * 2 * M_PI * 440 / 8000));
        pcm.append(reinterpret_cast<const char*>(&v), 2);
    }
    std::vector<uint32_t> sizes;
    // Sees the blocks as they come from the wire, still coded, which is why their sizes are
    // multiples of 65.
    RA().OnDSPAudioData = [&](const uint8_t*, uint32_t s) { sizes.push_back(s); };
    ASSERT_TRUE(FeedLive(ServerCapture(), ClientPlayback(), pcm, 320 * 2));
    for (uint32_t s : sizes)
        EXPECT_EQ(s % 65, 0u);
    // GSM loses detail, so the mean square is checked and not the samples. A sine of amplitude
    // 8000 has 8000 × 8000 / 2 = 32 million; a limit of 1 million allows for losses and is still
    // far above silence.
    double energy = 0;
    // FeedLive has already made sure of the 3840 bytes that these 1920 samples need.
    const auto* out = reinterpret_cast<const int16_t*>(ClientPlayback().Played.constData());
    for (int i = 0; i < 320 * 6; ++i)
        energy += double(out[i]) * out[i];
    EXPECT_GT(energy / (320 * 6), 1e6) << "decoded GSM carries the tone";
}

// The same client and server go through both rounds, so the second also shows that a finished link
// leaves nothing behind. The sound arrives in both; the PTT is keyed only in the one with UsePTT.
TEST_F(RAClientTest, MicrophoneAudioArrivesWholeAndPTTOnlyWithUsePTT)
{
    OpenServer();
    for (bool usePTT : {false, true}) {
        SCOPED_TRACE(usePTT ? "with PTT" : "without PTT");
        client->SetUsePTT(usePTT);
        Connect();
        // Played still holds the first round, so the comparison starts from this point.
        const qsizetype before = ServerPlayback().Played.size();
        RA().SetTransmit(true);
        ASSERT_TRUE(RA().Transmit());
        ASSERT_TRUE(ClientCapture().Active());
        const QByteArray mic = Ramp(80 * 20, usePTT ? 3 : 0);
        ASSERT_TRUE(FeedLive(ClientCapture(), ServerPlayback(), mic, 80 * 4));
        EXPECT_EQ(ServerPlayback().Played.mid(before), mic);
        EXPECT_EQ(server->PTT(), usePTT);
        RA().SetTransmit(false);
        EXPECT_FALSE(ClientCapture().Active());
        // The release has to cross the link. Without UsePTT nothing was keyed and there is nothing
        // to wait for.
        if (usePTT) {
            ASSERT_TRUE(WaitUntil([&] { return !server->PTT(); }));
        }
        client->Disconnect();
        // Connect() waits for one user; in the next round this one would satisfy it if the server
        // had not let it go yet.
        ASSERT_TRUE(WaitUntil([&] { return Users() == 0; }));
    }
    EXPECT_EQ(transmitting, (std::vector<bool>{true, false, true, false}));
}

// Mute stops the sound even with PlaybackOnTX on, and PlaybackOnTX off stops it only while
// transmitting. Blocks held back this way do not reach OnFFTAudioData and do not count as traffic.
TEST_F(RAClientTest, WhatIsPlayedFollowsMuteAndPlaybackOnTX)
{
    ASSERT_TRUE(TransmitWithPTT());
    // While keyed the server sends nothing of its own; this one broadcasts.
    server->RAServer().BroadcastAudioOnTX = true;
    struct {
        const char* name;
        bool mute, playbackOnTX, transmit, played;
    } const cases[] = {
        {"listening", false, true, false, true},
        {"transmitting, playback on TX", false, true, true, true},
        {"transmitting, no playback on TX", false, false, true, false},
        {"listening, no playback on TX", false, false, false, true},
        {"muted", true, true, false, false},
    };
    int start = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RA().Mute = c.mute;
        RA().PlaybackOnTX = c.playbackOnTX;
        RA().SetTransmit(c.transmit);
        ASSERT_EQ(RA().Transmit(), c.transmit);
        QString rx;
        client->OnNetworkTraffic = [&](const QString& r, const QString&) { rx = r; };
        timers.Advance(1000); // a fresh second
        int blocks = 0;
        RA().OnFFTAudioData = [&](const uint8_t*, uint32_t) { ++blocks; };
        // Ten blocks in one go may be more than the playback queues, so the blocks handed to the
        // callback are counted and not the bytes played.
        ServerCapture().Feed(Ramp(80 * 10, start++));
        // The server answers a codec request after the audio it sent before.
        int codecChanges = 0;
        RA().OnCodecChange = [&] { ++codecChanges; };
        // The request works as a marker: the link keeps the order, so once the answer is here all
        // ten blocks have been dealt with. Waiting for sound would not do in the cases where none
        // is expected.
        RA().CodecRequest();
        ASSERT_TRUE(WaitUntil([&] { return codecChanges == 1; }));
        EXPECT_EQ(blocks, c.played ? 10 : 0);
        timers.Advance(1000);
        // 800 / 1024 is 0.78, shown as 0.8.
        EXPECT_EQ(rx, c.played ? QStringLiteral("0.8 kB/s") : QStringLiteral("0.0 kB/s"));
    }
}

// Goes through what refuses or ends a transmission: no link, a microphone that does not open, a
// disabled capture, and transmitting being switched off from outside.
TEST_F(RAClientTest, TransmitRules)
{
    OpenServer();
    // Not connected: nothing opens, the answer is false.
    RA().SetTransmit(true);
    EXPECT_FALSE(RA().Transmit());
    EXPECT_TRUE(ClientCapture().Opens == 0);
    // A refused request reports false as well, so whoever shows the state learns that it did not
    // change.
    EXPECT_EQ(transmitting, std::vector<bool>{false});

    client->SetUsePTT(true);
    Connect();
    // A microphone that will not open: still receiving, no PTT.
    ClientCapture().OpenResult = platform::WaveResult::Allocated;
    RA().SetTransmit(true);
    EXPECT_FALSE(RA().Transmit());
    EXPECT_FALSE(server->PTT());
    ClientCapture().OpenResult = platform::WaveResult::Ok;

    // Disabled capture component: false.
    client->RAAudioIn().Enabled = false;
    RA().SetTransmit(true);
    EXPECT_FALSE(RA().Transmit());
    client->RAAudioIn().Enabled = true;

    RA().SetTransmit(true);
    ASSERT_TRUE(RA().Transmit());
    ASSERT_TRUE(WaitUntil([&] { return server->PTT(); }));
    // Leaving phone modes stops transmitting and releases the PTT.
    transmitting.clear();
    // Must do all that SetTransmit(false) does: close the microphone and release the PTT. The
    // event comes twice here, both times with false, so a handler has to bear repeats.
    RA().SetTransmitEnabled(false);
    EXPECT_FALSE(RA().Transmit());
    EXPECT_FALSE(ClientCapture().Active());
    ASSERT_TRUE(WaitUntil([&] { return !server->PTT(); }));
    EXPECT_EQ(transmitting, (std::vector<bool>{false, false}));
}

// One channel stays on: left cannot go off while right is off, and with mono left stays on in any
// case. The event comes once even when the request is refused, so a listener can read the state
// that really holds.
TEST_F(RAClientTest, ChannelRules)
{
    struct {
        const char* name;
        int channels;
        bool left, right; // before
        bool setLeft;     // ChannelLeft := this
        bool wantLeft;
    } const cases[] = {
        {"mono forces left on", 1, true, true, false, true},
        {"stereo, both on, left off", 2, true, true, false, false},
        {"stereo, right off, left off refused", 2, true, false, false, true},
        {"stereo, left back on", 2, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDMAudioClient m;
        // Set before the channel switches, because what they accept depends on mono or stereo.
        m.RAAudioOut().Codec().SetChannels(c.channels);
        m.RAAudioOut().Codec().SetBitsPerSample(16);
        m.RAClient().SetChannelLeft(c.left);
        m.RAClient().SetChannelRight(c.right);
        // Counting starts after the setup, so only the call under test is seen.
        int changes = 0;
        m.OnChannelChange = [&] { ++changes; };
        m.SetChannelLeft(c.setLeft);
        EXPECT_EQ(m.ChannelLeft(), c.wantLeft);
        EXPECT_EQ(changes, 1);
    }
    // Without playback nothing changes and nothing fires.
    TRAClient bare;
    int changes = 0;
    bare.OnChannelChange = [&] { ++changes; };
    bare.SetChannelLeft(false);
    EXPECT_TRUE(bare.ChannelLeft());
    EXPECT_EQ(changes, 0);
}

// An empty host becomes localhost. Ports above 49151 are cut down to it, so 50000 and 49152 both
// give 49151, while 49151 and 4000 pass unchanged.
TEST_F(RAClientTest, HostAndPortRules)
{
    TRAClient c;
    c.SetHost("");
    EXPECT_EQ(c.Host(), "localhost");
    c.SetHost("base.example.net");
    EXPECT_EQ(c.Host(), "base.example.net");
    for (auto [in, out] : {std::pair{50000u, 49151}, {49152u, 49151}, {49151u, 49151}, {4000u, 4000}}) {
        c.SetAudioPort(in);
        EXPECT_EQ(c.AudioPort(), out) << in;
    }
}

// The server goes away while the client is transmitting. The client has to notice by itself, close
// both its streams and report the end of the transmission once.
TEST_F(RAClientTest, ServerShutdownEndsTheLinkAndStopsTransmitting)
{
    ASSERT_TRUE(TransmitWithPTT());
    // Drops the events of connecting and keying, so what follows comes from the shutdown alone.
    transmitting.clear();
    statuses.clear();
    server->Close();
    ASSERT_TRUE(WaitUntil([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses.front(), TConnectionStatus::cDisconnected);
    EXPECT_EQ(RA().ConnectionStatus(), TConnectionStatus::cDisconnected);
    EXPECT_FALSE(RA().RAClientNetwork().Connected());
    EXPECT_FALSE(RA().Transmit());
    EXPECT_FALSE(ClientCapture().Active());
    EXPECT_FALSE(client->RAAudioOut().Active());
    EXPECT_EQ(transmitting, std::vector<bool>{false});
}

TEST_F(RAClientTest, DroppingTheLinkWhileTransmittingReleasesThePTT)
{
    ASSERT_TRUE(TransmitWithPTT());
    // Gone without a word, as a killed program.
    client.reset();
    // The server has to let go of the PTT when the link ends; otherwise the radio would stay keyed
    // with nobody at the other end.
    ASSERT_TRUE(WaitUntil([&] { return !server->PTT(); }));
    // The port belongs to the server and is still there after the client has gone.
    EXPECT_EQ(port->RTS, 0);
}

// Makes the login by hand, because Connect() insists on success. The server's reason comes through
// OnMessage, and no playback may be running afterwards.
TEST_F(RAClientTest, WrongPasswordGivesDisconnected)
{
    OpenServer();
    client->SetHost("127.0.0.1");
    client->SetAudioPort(Port());
    client->SetUsername("DL1ABC");
    client->SetPassword("wrong");
    QString notice;
    RA().RAClientNetwork().OnMessage = [&](const QString& m) { notice = m; };
    client->Connect();
    ASSERT_TRUE(WaitUntil([&] { return RA().ConnectionStatus() == TConnectionStatus::cDisconnected; }));
    EXPECT_EQ(notice, "Invalid user or password");
    EXPECT_FALSE(client->RAAudioOut().Active());
}

TEST_F(RAClientTest, AClosedLoopbackPortRefuses)
{
    // Listening once and closing again yields a port number that was free a moment ago, so the
    // system refuses the connection instead of leaving it unanswered.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closed = probe.serverPort();
    probe.close();
    client->SetHost("127.0.0.1");
    client->SetAudioPort(closed);
    client->SetUsername("DL1ABC");
    client->SetPassword("secret");
    client->Connect();
    // The first status is connecting, the second the outcome.
    ASSERT_TRUE(WaitUntil([&] { return statuses.size() >= 2; }));
    EXPECT_EQ(statuses.back(), TConnectionStatus::cRefused);
    EXPECT_EQ(texts.back(), "connection refused");
}

// A socket that never gets anywhere, or fails with the error asked for.
class StuckSocket : public QTcpSocket {
public:
    // Without an error the socket stays silent, which is what the time-out case needs.
    explicit StuckSocket(std::optional<QAbstractSocket::SocketError> error) : error_(error) {}
    // Takes the place of the real connecting, so no name is looked up and host and port do not
    // matter. The error is stored before it is signalled, so a slot that asks the socket for it
    // gets the same value.
    void connectToHost(const QString&, quint16, OpenMode, NetworkLayerProtocol) override
    {
        if (error_) {
            setSocketError(*error_);
            emit errorOccurred(*error_);
        }
    }

private:
    std::optional<QAbstractSocket::SocketError> error_;
};

// An unknown host, an unreachable network and silence all end as no response; only a refusal has a
// status of its own.
TEST_F(RAClientTest, NoResponseFromAnInjectedErrorAndFromTheTimeOut)
{
    struct {
        const char* name;
        std::optional<QAbstractSocket::SocketError> error;
        TConnectionStatus want;
    } const cases[] = {
        {"host not found", QAbstractSocket::HostNotFoundError, TConnectionStatus::cNoRespone},
        {"network unreachable", QAbstractSocket::NetworkError, TConnectionStatus::cNoRespone},
        {"refused", QAbstractSocket::ConnectionRefusedError, TConnectionStatus::cRefused},
        {"silence until the time-out", std::nullopt, TConnectionStatus::cNoRespone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty list, so exactly two entries are expected: connecting and
        // the outcome.
        statuses.clear();
        RA().RAClientNetwork().SocketFactory = [&] { return std::make_unique<StuckSocket>(c.error); };
        client->SetHost("base.example.net");
        client->SetAudioPort(4000);
        client->SetUsername("DL1ABC");
        client->SetPassword("secret");
        client->Connect();
        if (!c.error) {
            // One millisecond before the limit the attempt must still be running; the next one
            // ends it.
            timers.Advance(TRAClientNetwork::kConnectTimeoutMs - 1);
            EXPECT_EQ(statuses.back(), TConnectionStatus::cConnecting);
            timers.Advance(1);
        }
        // The socket's error comes from the link's thread.
        ASSERT_TRUE(WaitUntil([&] { return statuses.size() >= 2; }));
        ASSERT_EQ(statuses.size(), 2u);
        EXPECT_EQ(statuses.back(), c.want);
    }
}

// The server's codec message changes the client's playback alone. The login must go on naming the
// microphone's codec, or the server would take its sound for something else.
TEST_F(RAClientTest, TheLoginBlockNamesTheCaptureCodecAfterACodecMessage)
{
    // The server sends in PCM8; we listen in PCM22 stereo and talk PCM22 16-bit.
    server->RAAudioIn().Codec().UserChosenCodec = false;
    OpenServer();
    // Two channels are for the playback; the microphone gets one, hence M:1 in the login block.
    SetClientCodec(TCodec::PCM22, 16, 2);
    Connect();
    ASSERT_EQ(client->RAAudioOut().Codec().Codec(), TCodec::PCM8);
    EXPECT_EQ(Link()->TxCodec, TCodec::PCM22);
    client->Disconnect();
    ASSERT_TRUE(WaitUntil([&] { return Users() == 0; }));
    EXPECT_EQ(RA().LoginBlock(), "REMAUD||U:DL1ABC||P:secret||C:PCM22||M:1||B:16||");
    Connect();
    // Link() is null without a client, so this stands before the members are read.
    ASSERT_NE(Link(), nullptr);
    EXPECT_EQ(Link()->TxCodec, TCodec::PCM22);
    EXPECT_EQ(Link()->TxBits, 16);
    // And the microphone's PCM22 16-bit audio arrives whole.
    RA().SetTransmit(true);
    // 10 ms at 22050 Hz are 220.5 samples, rounded up to 221 or 442 bytes. These are four whole
    // blocks, so nothing stays behind in the capture.
    const QByteArray mic = Ramp(442 * 4);
    ClientCapture().Feed(mic);
    ASSERT_TRUE(Plays(ServerPlayback(), mic.size()));
    EXPECT_EQ(ServerPlayback().Played, mic);
}

// Without a host, a port, a user or a password no attempt is made: no status is reported and no
// busy cursor is left behind.
TEST_F(RAClientTest, ModuleConnectNeedsEverySettingAndToggles)
{
    OpenServer();
    struct {
        const char* name;
        QString host, user, password;
        uint32_t port;
    } const missing[] = {
        {"no host", "", "DL1ABC", "secret", 1},
        {"no port", "127.0.0.1", "DL1ABC", "secret", 0},
        {"no user", "127.0.0.1", "", "secret", 1},
        {"empty password", "127.0.0.1", "DL1ABC", "", 1},
    };
    for (const auto& c : missing) {
        SCOPED_TRACE(c.name);
        client->SetHost(c.host);
        // A non-zero entry selects the server's real port, which is known only after it has
        // opened.
        client->SetAudioPort(c.port ? Port() : 0);
        client->SetUsername(c.user);
        client->SetPassword(c.password);
        client->Connect();
        EXPECT_TRUE(statuses.empty());
        EXPECT_EQ(platform::BusyCursorDepth(), 0);
    }
    QString codec;
    client->OnCodec = [&](const QString& c) { codec = c; };
    Connect();
    EXPECT_FALSE(codec.isEmpty());
    // The same command again ends it.
    client->ConnectAction()->trigger();
    EXPECT_EQ(RA().ConnectionStatus(), TConnectionStatus::cDisconnected);
    // Waits until the server has let the old link go, so the user counted below can only be the
    // new one.
    ASSERT_TRUE(WaitUntil([&] { return Users() == 0; }));
    client->ReconnectAction()->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Users() == 1; }));
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
}

// The capture takes codec and bits from the playback's section and stays mono although the
// playback has two channels, but it keeps a buffer length of its own.
TEST_F(RAClientTest, SettingsRoundTripAndCaptureFollowsPlayback)
{
    platform::TMemIniFile& ini = station.Ini.Ini();
    ini.WriteBool("RemAudClient", "AutoConnect", true);
    ini.WriteBool("RemAudClient", "UsePTT", true);
    ini.WriteBool("RemAudClient", "TransmitOnMOX", true);
    ini.WriteString("RemAudClientOutput", "Codec", "GSM610_8");
    ini.WriteInteger("RemAudClientOutput", "BitsPerSample", 16);
    ini.WriteInteger("RemAudClientOutput", "Channels", 2);
    ini.WriteInteger("RemAudClientInput", "BufferLength", 40);
    ini.WriteString("RemAudClientInput", "Codec", "PCM11"); // never read
    client->IniRead();
    EXPECT_TRUE(client->AutoConnect());
    EXPECT_TRUE(client->TransmitOnMOX());
    // No key was written for this one, so it stays off.
    EXPECT_FALSE(client->TransmitOnVOX());
    EXPECT_TRUE(RA().UsePTT);
    const TRACodec& in = client->RAAudioIn().Codec();
    EXPECT_EQ(in.Codec(), TCodec::GSM610_8);
    EXPECT_EQ(in.BitsPerSample(), 16);
    EXPECT_EQ(in.Channels(), 1);
    EXPECT_EQ(in.BufferLength(), 40);
    client->IniWrite();
    // Writing puts the codec in use over the PCM11 entry, so both sections agree afterwards.
    EXPECT_EQ(ini.ReadString("RemAudClientInput", "Codec", ""), "GSM610_8");
    EXPECT_EQ(ini.ReadInteger("RemAudClientInput", "Channels", 0), 1);
    EXPECT_EQ(ini.ReadInteger("RemAudClientOutput", "Channels", 0), 2);
}

} // namespace

namespace {

// A notice ends the link at once: audio behind it in the same read is not played.
TEST_F(RAClientTest, NothingAfterANoticeCounts)
{
    QTcpServer fake;
    ASSERT_TRUE(fake.listen(QHostAddress::LocalHost, 0));
    QByteArray login;
    QObject::connect(&fake, &QTcpServer::newConnection, &fake, [&] {
        QTcpSocket* s = fake.nextPendingConnection();
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, s] {
            login += s->readAll();
            // The login is a 4-byte header and a 150-byte control block. TCP may deliver it in
            // pieces, so they are collected until all 154 bytes are there.
            if (login.size() < 154)
                return;
            // One write, so that the notice and the audio behind it can reach the client together;
            // sent apart, the later blocks might meet a link already closed and prove nothing.
            s->write(ra::FrameControlBlock(ra::Prefix + "C:PCM8||M:1||B:8||") + ra::Frame(Ramp(80)) +
                     ra::FrameControlBlock(ra::Prefix + "D:Bye||") + ra::Frame(Ramp(80)) + ra::Frame(Ramp(80)));
        });
    });
    int played = 0;
    RA().OnDSPAudioData = [&](const uint8_t*, uint32_t) { ++played; };
    QString notice;
    RA().RAClientNetwork().OnMessage = [&](const QString& m) { notice = m; };
    client->SetHost("127.0.0.1");
    client->SetAudioPort(fake.serverPort());
    client->SetUsername("DL1ABC");
    client->SetPassword("secret");
    client->Connect();
    ASSERT_TRUE(WaitUntil([&] { return !notice.isEmpty(); }));
    EXPECT_EQ(notice, "Bye");
    // The block ahead of the notice; the two behind it are thrown away.
    EXPECT_EQ(played, 1);
    EXPECT_EQ(statuses.back(), TConnectionStatus::cDisconnected);
    EXPECT_FALSE(RA().RAClientNetwork().Connected());
    // The login block came first, whole.
    ASSERT_GE(login.size(), 154);
    // Skips the header and decodes the 150 bytes after it. A block that does not decode becomes an
    // empty string and fails the comparison.
    EXPECT_EQ(ra::DecodeControlBlock(login.mid(4, 150)).value_or(""), "U:DL1ABC||P:secret||C:PCM8||M:1||B:8||");
}

// What the station says of its receiver, block by block: the notice it
// leaves, the speaker neither reopened nor its codec changed.
TEST_F(RAClientTest, ReceiverBlocksSetAndClearTheNoticeAndKeepThePlayback)
{
    // A plain server lets the test send exactly the blocks it wants to see handled.
    QTcpServer fake;
    QTcpSocket* station = nullptr;
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    ASSERT_NO_FATAL_FAILURE(ConnectToStation(fake, station));
    // Taken once the playback runs, so a later increase could only come from the receiver blocks.
    const int opens = ClientPlayback().Opens;
    // R:0 says that the receiver audio is lost, with an optional reason after D, and R:1 takes the
    // notice back. A loss after a recovery is said anew.
    const struct {
        const char* block;
        const char* notice;
    } cases[] = {
        {"R:0||D:the sound server went away||", "Station's receiver audio lost: the sound server went away"},
        {"R:1||", ""},
        {"R:0||", "Station's receiver audio lost"},
        {"R:0||D:The specified resource does not exist||",
         "Station's receiver audio lost: The specified resource does not exist"},
        {"R:1||", ""},
    };
    for (const auto& c : cases) {
        // The block crosses the link, so the test waits for one more notice and not for a fixed
        // time.
        const qsizetype before = notices.size();
        station->write(ra::FrameControlBlock(ra::Prefix + c.block));
        ASSERT_TRUE(WaitUntil([&] { return notices.size() > before; })) << c.block;
        EXPECT_EQ(notices.back(), c.notice) << c.block;
    }
    EXPECT_EQ(ClientPlayback().Opens, opens);
    EXPECT_EQ(client->RAAudioOut().Codec().Codec(), TCodec::PCM8);
    EXPECT_EQ(RA().ConnectionStatus(), TConnectionStatus::cConnected);
}

// The station's audio stops coming with no word of why (its sound server
// or the link stalled): after eight quiet seconds the client says so, and
// the notice goes with the first audio that comes again. Quiet seconds
// the station explained, or spent transmitting, do not count.
TEST_F(RAClientTest, NoAudioFromTheStationIsSaidUntilItComesAgain)
{
    QTcpServer fake;
    QTcpSocket* station = nullptr;
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    // The default keeps a list without notices apart from an empty notice, which means cleared;
    // value() returns it for the index -1.
    const auto last = [&] { return notices.value(notices.size() - 1, "<nothing said>"); };
    // Leaves the test when the helper failed; otherwise it would go on with a null station.
    ASSERT_NO_FATAL_FAILURE(ConnectToStation(fake, station));
    station->write(ra::Frame(Ramp(80)));
    ASSERT_TRUE(WaitUntil([&] {
        ClientPlayback().Drain();
        return ClientPlayback().Played.size() >= 80;
    }));
    // The block came within this first second, so it is not a quiet one. Seven quiet seconds
    // follow without a word, and the eighth brings the notice.
    timers.Advance(1000);
    timers.Advance(7000);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(" | ").toStdString();
    timers.Advance(1000);
    EXPECT_EQ(notices, QStringList{"No audio from the station for 8 s."});
    EXPECT_EQ(RA().NoticeForms(last()),
              (QStringList{"No audio from the station for 8 s.", "No audio from the station"}));

    station->write(ra::Frame(Ramp(80)));
    ASSERT_TRUE(WaitUntil([&] {
        ClientPlayback().Drain();
        return ClientPlayback().Played.size() >= 160;
    }));
    // The arrival alone is not relied on: the notice is looked at after the second in which the
    // block came has ended.
    timers.Advance(1000);
    EXPECT_EQ(last(), "");

    // Said by the station: that is what the notice says, however long.
    station->write(ra::FrameControlBlock(ra::Prefix + "R:0||D:the sound server went away||"));
    ASSERT_TRUE(WaitUntil([&] { return last().startsWith("Station's receiver audio lost"); }));
    // Far more than eight quiet seconds, yet the reason given by the station is not replaced by
    // the general words.
    timers.Advance(20000);
    EXPECT_EQ(last(), "Station's receiver audio lost: the sound server went away");
}

// What the station says when it ends a transmission or loses its receiver:
// the sentence whole, then shorter forms that keep what happened, for a
// narrow status bar.
TEST_F(RAClientTest, StationNoticesComeWithShorterForms)
{
    QTcpServer fake;
    QTcpSocket* station = nullptr;
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    ASSERT_NO_FATAL_FAILURE(ConnectToStation(fake, station));
    // Each list runs from the full sentence to the shortest form. A P:0 block without a reason has
    // the sentence alone. The client is not transmitting here, so the blocks by themselves are
    // enough to raise the notices.
    const struct {
        const char* block;
        QStringList forms;
    } cases[] = {
        {"P:0||D:the station's PTT time-out (300 s) ran out||",
         {"PTT released: the station's PTT time-out (300 s) ran out. Transmitting stopped.",
          "Station's PTT time-out (300 s) ran out: transmitting stopped",
          "PTT time-out (300 s) ran out: transmitting stopped", "PTT released: transmitting stopped"}},
        {"P:0||D:the station's PTT line did not switch||",
         {"PTT released: the station's PTT line did not switch. Transmitting stopped.",
          "Station's PTT line did not switch: transmitting stopped", "PTT line did not switch: transmitting stopped",
          "PTT released: transmitting stopped"}},
        {"P:0||", {"The station released the PTT. Transmitting stopped."}},
        {"R:0||D:\"radio_rx\" went away||",
         {"Station's receiver audio lost: \"radio_rx\" went away", "Station's receiver audio lost"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        const qsizetype before = notices.size();
        station->write(ra::FrameControlBlock(ra::Prefix + c.block));
        ASSERT_TRUE(WaitUntil([&] { return notices.size() > before; }));
        // A notice can have several lines, one for each trouble, while NoticeForms takes a single
        // line, so the last one is cut out.
        const QString line = notices.back().split('\n').last();
        EXPECT_EQ(RA().NoticeForms(line), c.forms);
    }
    // A text it does not know comes back as its only form, so a caller still has something to
    // show.
    EXPECT_EQ(RA().NoticeForms("something else"), QStringList{"something else"});
}

// A sound device that stops while streaming (the sound server went, a
// device was pulled) is said at once and opened again every 3 s on the same
// device and format, with nobody touching the link.
TEST_F(RAClientTest, LostDevicesAreSaidAndOpenedAgainEveryThreeSeconds)
{
    std::vector<std::pair<QString, QString>> log;
    server->RAServer().OnLog = [&](const QString& e, const QString&, const QString& m) { log.emplace_back(e, m); };
    QStringList lamp;
    server->RAServer().OnSoundDeviceTrouble = [&](const QString& t) { lamp << t; };
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    server->RAAudioIn().Codec().SetDevice("radio_rx");
    client->RAAudioOut().Codec().SetDevice("headset");
    OpenServer();
    Connect();
    ASSERT_TRUE(FeedLive(ServerCapture(), ClientPlayback(), Ramp(160), 80));
    // Kept for the comparison after the reopening, which has to ask for the same format and buffer
    // again.
    const platform::TWaveFormat captureFormat = ServerCapture().Format;
    const platform::TWaveFormat playbackFormat = ClientPlayback().Format;
    const int capacity = ClientPlayback().Capacity;

    // If these 40 bytes survived, the blocks after the restart would all be shifted by half a
    // block, and the last comparison of sound would show it.
    ServerCapture().Feed(Ramp(40)); // half a block, lost with the device
    ServerCapture().Fail(platform::WaveResult::ServerGone);
    ClientPlayback().Fail(platform::WaveResult::ServerGone);
    const QString captureLost = "Audio capture lost: the sound server went away. Trying again every 3 s.";
    // Read right after Fail, with no wait: each end reports its loss inside that call.
    EXPECT_EQ(log, (std::vector<std::pair<QString, QString>>{{"Error", captureLost}}));
    EXPECT_EQ(lamp, QStringList{captureLost});
    EXPECT_EQ(notices, QStringList{"Sound output lost: the sound server went away. Trying again every 3 s."});
    EXPECT_TRUE(server->RAServer().AudioActive());
    EXPECT_TRUE(client->RAAudioOut().Active()) << "still wanted: it is being opened again";
    EXPECT_EQ(RA().ConnectionStatus(), TConnectionStatus::cConnected);

    // The first try finds no server; the next one does.
    ServerCapture().OpenResult = platform::WaveResult::NoDevice;
    ClientPlayback().OpenResult = platform::WaveResult::NoDevice;
    // A try falls due exactly 3000 ms after the loss, and after a failed try the next one comes
    // 3000 ms later.
    timers.Advance(2999);
    EXPECT_EQ(ClientPlayback().FailedOpens, 0);
    timers.Advance(1);
    EXPECT_EQ(ClientPlayback().FailedOpens, 1);
    EXPECT_EQ(ServerCapture().Opens, 1);
    ServerCapture().OpenResult = platform::WaveResult::Ok;
    ClientPlayback().OpenResult = platform::WaveResult::Ok;
    timers.Advance(2999);
    EXPECT_EQ(ServerCapture().Opens, 1);
    EXPECT_EQ(ClientPlayback().Opens, 1);
    timers.Advance(1);
    EXPECT_EQ(ServerCapture().Opens, 2);
    EXPECT_EQ(ClientPlayback().Opens, 2);
    EXPECT_EQ(ServerCapture().Device, "radio_rx");
    EXPECT_EQ(ClientPlayback().Device, "headset");
    EXPECT_EQ(ServerCapture().Format, captureFormat);
    EXPECT_EQ(ClientPlayback().Format, playbackFormat);
    EXPECT_EQ(ClientPlayback().Capacity, capacity);
    EXPECT_EQ(log.back(), (std::pair<QString, QString>{"Audio", "Audio capture running again."}));
    // Two entries only: the failed try in between did not repeat the message.
    EXPECT_EQ(lamp, (QStringList{captureLost, ""}));
    EXPECT_EQ(notices.back(), "");

    const qsizetype before = ClientPlayback().Played.size();
    ASSERT_TRUE(FeedLive(ServerCapture(), ClientPlayback(), Ramp(240, 5), 80));
    EXPECT_EQ(ClientPlayback().Played.mid(before), Ramp(240, 5)) << "whole blocks from the new start";

    // Lost again, then the link ends: the notice goes and nobody tries any more.
    ClientPlayback().Fail(platform::WaveResult::NoDevice);
    // A missing device is named, whereas the loss of the sound server above was worded without a
    // device.
    EXPECT_EQ(notices.back(), "Sound output lost: \"headset\" went away. Trying again every 3 s.")
        << notices.join(" | ").toStdString();
    client->Disconnect();
    EXPECT_EQ(notices.back(), "");
    // Three retry periods; a timer left running would open the device again.
    timers.Advance(9000);
    EXPECT_EQ(ClientPlayback().Opens, 2);
    EXPECT_FALSE(client->RAAudioOut().Active());
}

// A sound output that does not open when the audio link starts is said by
// its notice, which ends by itself once the output opens: no box that
// stays after it is back and holds the window until OK.
TEST_F(RAClientTest, AnOutputThatDoesNotOpenIsSaidWithoutABox)
{
    QStringList boxes;
    // Collects boxes, of which there must be none. A playback on its own does show one, as
    // FailedOpenTellsOncePerEpisodeAndRetriesAtMostEveryFiveSeconds has it, so within the client
    // the notice has to take its place.
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        boxes << r.text;
        return r.defaultButton;
    });
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    client->RAAudioOut().Codec().SetDevice("headset");
    ClientPlayback().OpenResult = platform::WaveResult::NoDevice;
    OpenServer();
    client->SetHost("127.0.0.1");
    client->SetAudioPort(Port());
    client->SetUsername("DL1ABC");
    client->SetPassword("secret");
    client->Connect();
    ASSERT_TRUE(WaitUntil([&] { return !notices.isEmpty(); }));
    // A device that fails at the start "is not there", while one lost when running "went away".
    EXPECT_EQ(notices.back(), "Sound output lost: \"headset\" is not there. Trying again every 3 s.");
    ClientPlayback().OpenResult = platform::WaveResult::Ok;
    timers.Advance(3000);
    ASSERT_TRUE(WaitUntil([&] { return notices.back().isEmpty(); })) << notices.join(" | ").toStdString();
    // Gives a box that might be queued the chance to appear before the list is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
    // The answerer refers to the local list, so it is removed before the list goes.
    platform::SetMessageAnswerer({});
}

// The station's receiver audio gone, the operator hears silence: the
// notice says why beside the client's own, and goes when the station says
// it runs again or when the link ends.
TEST_F(RAClientTest, TheStationsReceiverLostIsSaidUntilItRunsAgainOrTheLinkEnds)
{
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    server->RAAudioIn().Codec().SetDevice("radio_rx");
    OpenServer();
    Connect();
    // Fail is meant for a running stream, so the server's capture has to be open first.
    ASSERT_TRUE(WaitUntil([&] { return ServerCapture().Active(); }));

    const QString receiverLost = "Station's receiver audio lost: the sound server went away";
    ServerCapture().Fail(platform::WaveResult::ServerGone);
    ASSERT_TRUE(WaitUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{receiverLost});
    EXPECT_EQ(RA().ConnectionStatus(), TConnectionStatus::cConnected);
    ClientPlayback().Fail(platform::WaveResult::ServerGone);
    // The client's own trouble stands on the first line, the station's below it.
    EXPECT_EQ(notices.back(),
              "Sound output lost: the sound server went away. Trying again every 3 s.\n" + receiverLost);

    timers.Advance(3000); // both open again
    ASSERT_TRUE(WaitUntil([&] { return notices.back().isEmpty(); })) << notices.join(" | ").toStdString();
    // The station's loss, both losses, the one left when the first device is back, and the empty
    // notice.
    EXPECT_EQ(notices.size(), 4) << notices.join(" | ").toStdString();

    std::vector<std::pair<QString, QString>> log;
    // Hooked only now, so the log holds just the second loss. The station's log mentions the
    // retries, the client's notice only the cause.
    server->RAServer().OnLog = [&](const QString& e, const QString&, const QString& m) { log.emplace_back(e, m); };
    ServerCapture().Fail(platform::WaveResult::NoDevice);
    ASSERT_TRUE(WaitUntil([&] { return !notices.back().isEmpty(); }));
    EXPECT_EQ(notices.back(), "Station's receiver audio lost: \"radio_rx\" went away");
    EXPECT_EQ(log, (std::vector<std::pair<QString, QString>>{
                       {"Error", "Audio capture lost: \"radio_rx\" went away. Trying again every 3 s."}}));
    // The receiver is still lost, but without a link the notice must not stay.
    client->Disconnect();
    ASSERT_TRUE(WaitUntil([&] { return notices.back().isEmpty(); })) << notices.join(" | ").toStdString();
}

// A transmitter keyed without a microphone sends a dead carrier: losing the
// microphone ends the transmission, and it is not opened again on its own.
TEST_F(RAClientTest, AMicrophoneLostWhileTransmittingEndsTheTransmission)
{
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    ASSERT_TRUE(TransmitWithPTT());
    transmitting.clear();
    ClientCapture().Fail(platform::WaveResult::ServerGone);
    // True right after Fail, without a wait, so the transmission does not outlast the microphone.
    EXPECT_FALSE(RA().Transmit());
    EXPECT_EQ(transmitting, std::vector<bool>{false});
    EXPECT_EQ(notices, QStringList{"Sound input lost: the sound server went away. Transmitting stopped."});
    EXPECT_TRUE(WaitUntil([&] { return !server->PTT(); }));
    // An output would have been tried three times by now; the microphone must stay closed until
    // somebody transmits again.
    timers.Advance(9000);
    EXPECT_EQ(ClientCapture().Opens, 1);
    // The operator transmits again: the microphone opens and the notice goes.
    RA().SetTransmit(true);
    EXPECT_TRUE(RA().Transmit());
    EXPECT_EQ(ClientCapture().Opens, 2);
    EXPECT_EQ(notices.back(), "");

    // A microphone removed is named, the default one called so.
    for (const QString device : {"usb_headset", ""}) {
        // Transmitting stops first, so the new name is only noted and the microphone opens on it
        // with the next transmission.
        RA().SetTransmit(false);
        client->RAAudioIn().SetDevice(device);
        RA().SetTransmit(true);
        ASSERT_TRUE(RA().Transmit());
        ClientCapture().Fail(platform::WaveResult::NoDevice);
        EXPECT_FALSE(RA().Transmit());
    }
    // The loss of the named device, the empty notice from transmitting again, and the loss of the
    // default one.
    EXPECT_EQ(notices.mid(notices.size() - 3),
              (QStringList{"Sound input lost: \"usb_headset\" went away. Transmitting stopped.", "",
                           "Sound input lost: the default device went away. Transmitting stopped."}));
}

// A microphone that does not open refuses the transmission with words
// naming it, and keys nothing; one that opens clears them.
TEST_F(RAClientTest, ARefusedTransmissionSaysWhichMicrophoneAndWhy)
{
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    OpenServer();
    client->SetUsePTT(true);
    Connect();
    // An absent device is "not there", by its name or as the default one. A device in use is said
    // to be unopenable, with the error text for its result behind it.
    const struct {
        QString device;
        int result;
        QString notice;
    } cases[] = {
        {"usb_headset", platform::WaveResult::NoDevice, "Cannot transmit: the sound input \"usb_headset\" is not there."},
        {"", platform::WaveResult::NoDevice, "Cannot transmit: the default sound input is not there."},
        {"usb_headset", platform::WaveResult::Allocated,
         "Cannot transmit: the sound input \"usb_headset\" cannot be opened: The specified resource is already in use."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice.toStdString());
        client->RAAudioIn().SetDevice(c.device);
        ClientCapture().OpenResult = c.result;
        RA().SetTransmit(true);
        EXPECT_FALSE(RA().Transmit());
        // The refused open must still have asked for the device that was chosen.
        EXPECT_EQ(ClientCapture().Device, c.device);
        EXPECT_EQ(notices.value(notices.size() - 1), c.notice);
        // That something does not happen can only be watched for a while: here 300 ms, in which a
        // PTT request could cross the link.
        EXPECT_FALSE(WaitUntil([&] { return server->PTT(); }, 300));
    }
    ClientCapture().OpenResult = platform::WaveResult::Ok;
    RA().SetTransmit(true);
    EXPECT_TRUE(RA().Transmit());
    EXPECT_EQ(notices.value(notices.size() - 1), "");
    EXPECT_TRUE(WaitUntil([&] { return server->PTT(); }));
}

// Speaker and microphone both lost: each is said on a line of its own, so
// the status bar can show either whole.
TEST_F(RAClientTest, BothLostDevicesAreSaidOnALineEach)
{
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    ASSERT_TRUE(TransmitWithPTT());
    ASSERT_TRUE(ClientPlayback().Active());
    // Each notice gives the complete state and replaces the one before, so the second repeats the
    // line of the first. The output stands before the input.
    ClientPlayback().Fail(platform::WaveResult::ServerGone);
    ClientCapture().Fail(platform::WaveResult::ServerGone);
    EXPECT_EQ(notices, (QStringList{"Sound output lost: the sound server went away. Trying again every 3 s.",
                                    "Sound output lost: the sound server went away. Trying again every 3 s.\n"
                                    "Sound input lost: the sound server went away. Transmitting stopped."}));
}

// The station's sound output (the radio's microphone input) lost while a
// client transmits: the station releases the PTT, and the client stops
// transmitting and says why, as when its own microphone goes.
TEST_F(RAClientTest, AStationPlaybackLostWhileTransmittingEndsTheTransmissionAndSaysWhy)
{
    QStringList notices;
    client->OnSoundNotice = [&](const QString& t) { notices << t; };
    ASSERT_TRUE(TransmitWithPTT());
    // Sound has to arrive first, so that the station's playback is running when it fails.
    ASSERT_TRUE(FeedLive(ClientCapture(), ServerPlayback(), Ramp(160), 80));
    transmitting.clear();

    ServerPlayback().Fail(platform::WaveResult::NoDevice);
    // The station releases the PTT inside the Fail call; the client learns of it over the link and
    // is waited for below.
    EXPECT_FALSE(server->PTT());
    EXPECT_EQ(port->RTS, 0);
    ASSERT_TRUE(WaitUntil([&] { return !RA().Transmit(); }));
    const QString why = "PTT released: the station's sound output was lost. Transmitting stopped.";
    EXPECT_EQ(transmitting, std::vector<bool>{false});
    EXPECT_EQ(notices, QStringList{why});
    EXPECT_FALSE(ClientCapture().Active());
    EXPECT_EQ(RA().ConnectionStatus(), TConnectionStatus::cConnected) << "receiving goes on";

    // Again while the station's output is still lost: refused, and said again.
    RA().SetTransmit(true);
    // The request starts a transmission that the station's answer ends, so its end is awaited too.
    ASSERT_TRUE(WaitUntil([&] { return !RA().Transmit(); }));
    EXPECT_FALSE(server->PTT());
    EXPECT_EQ(notices.back(), why);

    timers.Advance(3000); // the station's output runs again
    RA().SetTransmit(true);
    EXPECT_TRUE(WaitUntil([&] { return server->PTT(); }));
    EXPECT_TRUE(RA().Transmit());
    EXPECT_EQ(notices.back(), "");
}

// The station's lamp names every device still lost, and clears once each
// runs again or is closed with the server.
TEST_F(RAClientTest, TheStationsLampNamesEachLostDeviceUntilItRunsOrCloses)
{
    QStringList lamp;
    server->RAServer().OnSoundDeviceTrouble = [&](const QString& t) { lamp << t; };
    OpenServer();
    Connect();
    RA().SetTransmit(true);
    // Gets the station's playback running, so that it can be lost as well.
    ASSERT_TRUE(FeedLive(ClientCapture(), ServerPlayback(), Ramp(160), 80));
    ServerPlayback().Fail(platform::WaveResult::NoDevice);
    ServerCapture().Fail(platform::WaveResult::ServerGone);
    const QString playbackLost = "Audio playback lost: the default device went away. Trying again every 3 s.";
    const QString captureLost = "Audio capture lost: the sound server went away. Trying again every 3 s.";
    // The capture is listed first although the playback was lost first.
    EXPECT_EQ(server->RAServer().SoundDeviceTrouble(), captureLost + "\n" + playbackLost)
        << server->RAServer().SoundDeviceTrouble().toStdString();
    // Keeps the playback from coming back, so the next try takes only the capture's line away.
    ServerPlayback().OpenResult = platform::WaveResult::NoDevice;
    timers.Advance(3000);
    EXPECT_EQ(server->RAServer().SoundDeviceTrouble(), playbackLost) << "the capture runs again";
    server->Close();
    // One entry for each change: the first loss, the second, the capture's return and the closing,
    // which clears what was left.
    EXPECT_EQ(lamp, (QStringList{playbackLost, captureLost + "\n" + playbackLost, playbackLost, ""}));
    timers.Advance(9000);
    // The one failed open is the try at 3 s; the 9 s after closing add none.
    EXPECT_EQ(ServerPlayback().FailedOpens, 1) << "a closed server tries no more";
}

} // namespace
