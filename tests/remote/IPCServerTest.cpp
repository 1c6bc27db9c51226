/*
 * Drives TIPCServer over its real local socket and checks what clients receive and which callbacks
 * fire. A client sends IPCConnectRequest with the session name and gets a response, then a 14-byte
 * record of the radio's state; after that a changed value sends the whole record again to the one
 * current client. The fixture writes the callbacks into a list of events as text, and both ends of
 * the link make progress while WaitUntil waits. The later tests turn to closing, broken frames, a
 * peer that stops reading and files already at the socket path.
 */
#include "remote/IPC.h"

#include "tests/remote/IPCTestClient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocalServer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using ipctest::Client;
using ipctest::Frame;
using testsupport::WaitUntil;

namespace {

const QByteArray DefaultRecord = QByteArray::fromHex("c0cf6a00c0cf6a0002020500000000");

QByteArray Hex(const QByteArray& bytes) { return bytes.toHex(' '); }

class IPCServerTest : public ::testing::Test {
protected:
    // Events read like "connect 1", "data 2 hello" or "disconnect 1", the number being that of the
    // connection.
    IPCServerTest()
    {
        server = std::make_unique<TIPCServer>();
        server->OnConnect = [this](TIPCConnection c) { events << "connect " + QByteArray::number(c); };
        server->OnDisconnect = [this](TIPCConnection c) { events << "disconnect " + QByteArray::number(c); };
        server->OnClientData = [this](const QByteArray& m, TIPCConnection c) {
            events << "data " + QByteArray::number(c) + " " + m;
        };
    }

    void OpenServer()
    {
        server->SetEnabled(true);
        server->Open();
        // A failed ASSERT ends this helper only, not the test that called it.
        ASSERT_TRUE(server->Active());
    }

    // A client that asked and took its response and first record.
    std::unique_ptr<Client> ConnectedClient()
    {
        auto c = std::make_unique<Client>(server->SocketPath());
        EXPECT_TRUE(c->Connected);
        c->Ask();
        // Both frames are taken off the list, so a later WaitFrames(1) waits for a new record.
        // EXPECT stands here because ASSERT cannot leave a function that returns a value.
        EXPECT_EQ(c->Take().Name, "IPCConnectResponse");
        EXPECT_EQ(c->Take().Name, "WM_COPYDATA");
        return c;
    }

    // Declared before the server, so XDG_RUNTIME_DIR points at the private folder before the
    // server is built.
    ipctest::RuntimeFolder runtime;
    std::unique_ptr<TIPCServer> server;
    QList<QByteArray> events;
};

TEST_F(IPCServerTest, SocketIsInTheRuntimeFolderUnderTheSessionNameAndOwnerOnly)
{
    EXPECT_EQ(server->SocketPath(), runtime.Path() + "/Mavrotel");
    OpenServer();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(server->SocketPath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask 077 picks the group and other bits, which must all be clear.
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode;
}

TEST_F(IPCServerTest, AConnectGetsTheResponseThenTheWholeRecord)
{
    OpenServer();
    Client c(server->SocketPath());
    ASSERT_TRUE(c.Connected);
    c.Ask();
    ASSERT_TRUE(c.WaitFrames(2));
    EXPECT_EQ(c.Frames[0].Name, "IPCConnectResponse");
    EXPECT_EQ(c.Frames[0].Payload, "");
    EXPECT_EQ(c.Frames[1].Name, "WM_COPYDATA");
    // Bytes 0 to 3 and 4 to 7 hold frequencies A and B, lowest byte first: c0 cf 6a 00 is 0x6acfc0
    // = 7000000. One byte each follows for mode A, mode B, power level, power switch, split and
    // TX, at offsets 8 to 13.
    EXPECT_EQ(Hex(c.Frames[1].Payload), "c0 cf 6a 00 c0 cf 6a 00 02 02 05 00 00 00");
    EXPECT_EQ(events, QList<QByteArray>({"connect 1"}));
    // Client() gives the connection number of the client that records go to, and 0 when there is
    // none.
    EXPECT_EQ(server->Client(), 1u);
}

TEST_F(IPCServerTest, AClientGetsTheLatestValuesNotTheDefaults)
{
    // Values set while the server is closed are stored and go out with the first record: 14025000
    // is 0xd60128, sent as 28 01 d6 00.
    server->SetFrequencyA(14025000);
    server->SetModeA(TMode::mdUSB);
    OpenServer();
    Client c(server->SocketPath());
    c.Ask();
    ASSERT_TRUE(c.WaitFrames(2));
    EXPECT_EQ(Hex(c.Frames[1].Payload), "28 01 d6 00 c0 cf 6a 00 01 02 05 00 00 00");
}

// One setter call and the full record expected after it, as hex. The text in what also becomes
// part of the test's name, so it must be unique and hold only letters and digits.
struct Change {
    const char* what;
    std::function<void(TIPCServer&)> set;
    const char* record;
};

// The base already is a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class IPCServerChange : public IPCServerTest, public ::testing::WithParamInterface<Change> {};

// A change sends one record; setting the same value again sends none. The
// marker change after it proves no second record sits in between.
TEST_P(IPCServerChange, SendsOneRecordPerChangedValue)
{
    OpenServer();
    auto c = ConnectedClient();
    GetParam().set(*server);
    GetParam().set(*server);
    server->SetPowerLevel(77);
    ASSERT_TRUE(c->WaitFrames(2));
    EXPECT_EQ(c->Frames[0].Name, "WM_COPYDATA");
    EXPECT_EQ(Hex(c->Frames[0].Payload), GetParam().record);
    // Byte 10 is the power level. A record sent by the repeated call would stand here with 5, or
    // 200 in the PowerLevel case, instead of 77.
    EXPECT_EQ(uint8_t(c->Frames[1].Payload.at(10)), 77);
    EXPECT_EQ(c->Frames.size(), 2);
}

// Each record differs from the default one only in the bytes of its own value. Frequencies take
// four bytes, so -1 gives ff ff ff ff and 56000000 = 0x03567e00 gives 00 7e 56 03. The power level
// fills one unsigned byte: 200 is c8.
INSTANTIATE_TEST_SUITE_P(
    Values, IPCServerChange,
    ::testing::Values(
        Change{"FrequencyA", [](TIPCServer& s) { s.SetFrequencyA(-1); }, "ff ff ff ff c0 cf 6a 00 02 02 05 00 00 00"},
        Change{"FrequencyB", [](TIPCServer& s) { s.SetFrequencyB(56000000); },
               "c0 cf 6a 00 00 7e 56 03 02 02 05 00 00 00"},
        Change{"ModeA", [](TIPCServer& s) { s.SetModeA(TMode::mdPKT_U); }, "c0 cf 6a 00 c0 cf 6a 00 0b 02 05 00 00 00"},
        Change{"ModeB", [](TIPCServer& s) { s.SetModeB(TMode::mdLSB); }, "c0 cf 6a 00 c0 cf 6a 00 02 00 05 00 00 00"},
        Change{"PowerLevel", [](TIPCServer& s) { s.SetPowerLevel(200); }, "c0 cf 6a 00 c0 cf 6a 00 02 02 c8 00 00 00"},
        Change{"PowerSwitch", [](TIPCServer& s) { s.SetPowerSwitch(true); }, "c0 cf 6a 00 c0 cf 6a 00 02 02 05 01 00 00"},
        Change{"Split", [](TIPCServer& s) { s.SetSplit(true); }, "c0 cf 6a 00 c0 cf 6a 00 02 02 05 00 01 00"},
        Change{"TX", [](TIPCServer& s) { s.SetTX(true); }, "c0 cf 6a 00 c0 cf 6a 00 02 02 05 00 00 01"}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.what); });

TEST_F(IPCServerTest, DefaultValuesSetAgainSendNothing)
{
    OpenServer();
    auto c = ConnectedClient();
    server->SetFrequencyA(7000000);
    server->SetFrequencyB(7000000);
    server->SetModeA(TMode::mdCW);
    server->SetModeB(TMode::mdCW);
    server->SetPowerLevel(5);
    server->SetPowerSwitch(false);
    server->SetSplit(false);
    server->SetTX(false);
    // The one real change. Its record must be the first to arrive, which shows that the eight
    // calls above sent nothing.
    server->SetTX(true);
    ASSERT_TRUE(c->WaitFrames(1));
    EXPECT_EQ(Hex(c->Take().Payload), "c0 cf 6a 00 c0 cf 6a 00 02 02 05 00 00 01");
    EXPECT_TRUE(c->Frames.isEmpty());
}

TEST_F(IPCServerTest, ClosedOrDisabledThereIsNothingToConnectTo)
{
    server->Open(); // not enabled
    EXPECT_FALSE(server->Active());
    EXPECT_FALSE(QFileInfo::exists(server->SocketPath()));
    server->SetEnabled(true);
    EXPECT_FALSE(server->Active()) << "enabling opens nothing";
    Client c(server->SocketPath());
    // With no socket file at the path the connection attempt has to fail.
    EXPECT_FALSE(c.Connected);
}

// The wrong request is followed by a right one from the same client: the
// first frame back must answer the right one.
TEST_F(IPCServerTest, ARequestForAnotherSessionGetsNoAnswer)
{
    OpenServer();
    // The last name differs from the real one only in its first letter, so the comparison must
    // respect case.
    for (const QByteArray& session : {QByteArray("Other"), QByteArray(), QByteArray("mavrotel")}) {
        Client c(server->SocketPath());
        c.Ask(session);
        // A frame with an unknown name is passed over and does not cost the client its connection.
        c.Send("SomethingUnknown", "x");
        EXPECT_TRUE(WaitUntil([&] { return server->ConnectionCount() >= 1; }));
        c.Ask();
        ASSERT_TRUE(c.WaitFrames(2)) << session.constData();
        EXPECT_EQ(c.Frames[0].Name, "IPCConnectResponse");
        EXPECT_EQ(c.Frames[1].Name, "WM_COPYDATA");
        // Only entries that begin with "connect" count, because the "disconnect" of the previous
        // round's client may arrive after events was cleared.
        const auto connects = std::count_if(events.begin(), events.end(),
                                            [](const QByteArray& e) { return e.startsWith("connect"); });
        EXPECT_EQ(connects, 1) << session.constData();
        events.clear();
    }
}

TEST_F(IPCServerTest, ASecondClientReplacesTheFirstWhichStaysConnected)
{
    OpenServer();
    auto first = ConnectedClient();
    auto second = ConnectedClient();
    server->SetFrequencyA(3500000);
    ASSERT_TRUE(second->WaitFrames(1));
    // 3500000 is 0x3567e0, lowest byte first e0 67 35 00.
    EXPECT_EQ(second->Frames[0].Payload.left(4).toHex(), "e0673500");
    // The first asks again: its next frame is the response, so it got no record meanwhile.
    first->Ask();
    ASSERT_TRUE(first->WaitFrames(2));
    EXPECT_EQ(first->Frames[0].Name, "IPCConnectResponse");
    EXPECT_EQ(first->Frames[1].Payload.left(4).toHex(), "e0673500");
    EXPECT_FALSE(first->Closed);
    // Being replaced only stops the records; both sockets stay open.
    EXPECT_EQ(server->ConnectionCount(), 2);
}

TEST_F(IPCServerTest, DataFromAClientMakesItTheOneRecordsGoTo)
{
    OpenServer();
    auto first = ConnectedClient();
    Client other(server->SocketPath());
    other.Send("WM_COPYDATA", "hello");
    // This client never asked, so there is no "connect 2": OnConnect comes with a valid request,
    // not with the socket. The two events are the first client's connect and this data, yet the
    // connection has its number, 2, all the same.
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[1], "data 2 hello");
    server->SetSplit(true);
    ASSERT_TRUE(other.WaitFrames(1));
    EXPECT_EQ(other.Frames[0].Name, "WM_COPYDATA");
    EXPECT_EQ(other.Frames[0].Payload.at(12), 1);

    // SendMsg goes by connection number, so it reaches the first client although records now go to
    // the other. An unknown number gives false.
    EXPECT_TRUE(server->SendMsg("to you", 1));
    ASSERT_TRUE(first->WaitFrames(1));
    EXPECT_EQ(first->Frames[0].Name, "WM_COPYDATA");
    EXPECT_EQ(first->Frames[0].Payload, "to you");
    EXPECT_FALSE(server->SendMsg("nobody", 99));
}

TEST_F(IPCServerTest, DisablingSendsTheNoticeWithTheSessionAndCloses)
{
    int closed = 0;
    server->OnAfterClose = [&] { ++closed; };
    OpenServer();
    auto c = ConnectedClient();
    Client idle(server->SocketPath());
    // The idle client never asks, so this wait makes sure the server has taken its connection
    // before closing. It must get the notice as well.
    ASSERT_TRUE(WaitUntil([&] { return server->ConnectionCount() == 2; }));
    server->SetEnabled(false);
    EXPECT_FALSE(server->Active());
    // The handler must have run exactly once by the time SetEnabled returns, as no event loop runs
    // in between.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(server->Client(), 0u);
    EXPECT_FALSE(QFileInfo::exists(server->SocketPath()));
    for (Client* each : {c.get(), &idle}) {
        const Frame notice = each->Take();
        EXPECT_EQ(notice.Name, "IPCServerDisconnecting");
        EXPECT_EQ(notice.Payload, "Mavrotel");
        EXPECT_TRUE(each->WaitClosed());
    }
    // Values keep while closed; a reopened server hands the latest to a new client.
    server->SetFrequencyB(7100000);
    OpenServer();
    Client again(server->SocketPath());
    again.Ask();
    ASSERT_TRUE(again.WaitFrames(2));
    // Frequency B starts at offset 4: 7100000 is 0x6c5660, sent as 60 56 6c 00.
    EXPECT_EQ(again.Frames[1].Payload.mid(4, 4).toHex(), "60566c00");
}

TEST_F(IPCServerTest, DestroyedOpenTheNoticeIsEmpty)
{
    OpenServer();
    auto c = ConnectedClient();
    // The path is read now because the server is gone when the file is looked for.
    const QString path = server->SocketPath();
    server.reset();
    const Frame notice = c->Take();
    EXPECT_EQ(notice.Name, "IPCServerDisconnecting");
    EXPECT_EQ(notice.Payload, "");
    EXPECT_TRUE(c->WaitClosed());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(IPCServerTest, AClientThatGoesIsForgotten)
{
    OpenServer();
    auto c = ConnectedClient();
    // Destroying the client closes its socket without any farewell frame, and the server has to
    // notice that by itself.
    c.reset();
    ASSERT_TRUE(WaitUntil([&] { return server->ConnectionCount() == 0; }));
    EXPECT_EQ(server->Client(), 0u);
    EXPECT_EQ(events, QList<QByteArray>({"connect 1", "disconnect 1"}));
    server->SetFrequencyA(1); // nobody to send to
}

class IPCServerBadPeer : public IPCServerTest, public ::testing::WithParamInterface<const char*> {};

// A broken frame drops its sender only; the client keeps its records.
TEST_P(IPCServerBadPeer, IsDroppedAlone)
{
    const QByteArray bad = QByteArray::fromHex(GetParam());
    OpenServer();
    auto good = ConnectedClient();
    Client peer(server->SocketPath());
    peer.SendRaw(bad);
    EXPECT_TRUE(peer.WaitClosed());
    // The count leaves out the dropped peer, and the record sent next still reaches the good
    // client, with the power switch at byte 11.
    EXPECT_EQ(server->ConnectionCount(), 1);
    server->SetPowerSwitch(true);
    ASSERT_TRUE(good->WaitFrames(1));
    EXPECT_EQ(good->Frames[0].Payload.at(11), 1);
    EXPECT_FALSE(good->Closed);
}

// In the second case the name needs 1 + 3 = 4 bytes, but the length says 3. In the third,
// 0x00010003 = 65539 less the length byte and a one-letter name leaves a payload of 65537. In the
// fourth, the last of the four name bytes is ff.
INSTANTIATE_TEST_SUITE_P(Frames, IPCServerBadPeer,
                         ::testing::Values("0000000000",                  // no name length
                                           "0300000003414243",            // name over the frame
                                           "030001000141",                // 64 KiB + 1 payload announced
                                           "0500000004495043ff",          // non-ASCII name
                                           "ffffffff01"));                // absurd length

TEST_F(IPCServerTest, AnOversizeClientMessageIsRefusedButTheCapItselfPasses)
{
    OpenServer();
    Client c(server->SocketPath());
    c.Send("WM_COPYDATA", QByteArray(ipc::MaxPayload, 'a'));
    ASSERT_TRUE(WaitUntil([&] { return events.size() == 1; }));
    // The text in front is 7 characters long, so the event has 7 + 65536 in all: the payload came
    // through whole.
    EXPECT_EQ(events[0].size(), QByteArray("data 1 ").size() + ipc::MaxPayload);
    c.Send("WM_COPYDATA", QByteArray(ipc::MaxPayload + 1, 'a'));
    EXPECT_TRUE(c.WaitClosed());
    // The larger message adds no "data" event, only the disconnect, so nothing of it reaches
    // OnClientData.
    EXPECT_EQ(events.size(), 2);
    EXPECT_EQ(events.last(), "disconnect 1");
}

// A client that never reads is dropped once 64 KiB wait for it, instead of
// the server waiting on it or holding ever more.
TEST_F(IPCServerTest, AClientThatStopsReadingIsDropped)
{
    OpenServer();
    // A plain socket is used because the test client reads whatever arrives as soon as the event
    // loop runs.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(server->SocketPath());
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QByteArray ask = ipc::EncodeFrame("IPCConnectRequest", "Mavrotel");
    ASSERT_EQ(::write(fd, ask.constData(), ask.size()), ask.size());
    ASSERT_TRUE(WaitUntil([&] { return server->Client() != 0; }));
    // Each frequency differs from the last, since an unchanged value sends nothing. A record's
    // frame is 4 + 1 + 11 + 14 = 30 bytes, so 200000 rounds would offer about 6 MB, far over the
    // cap; the limit only ends the loop if the drop never comes. Events are processed now and then
    // to let the server write and handle the drop.
    for (int i = 0; i < 200000 && server->Client() != 0; ++i) {
        server->SetFrequencyA(i + 1);
        if (i % 500 == 0)
            QCoreApplication::processEvents();
    }
    EXPECT_EQ(server->Client(), 0u);
    EXPECT_EQ(server->ConnectionCount(), 0);
    EXPECT_EQ(events.last(), "disconnect 1");
    ::close(fd);
}

// A socket file left by a program that died is taken over; one that another
// program still serves is not, and neither is anything else at the path.
TEST_F(IPCServerTest, AStaleSocketIsReplacedALiveOneKept)
{
    const QByteArray path = QFile::encodeName(server->SocketPath());
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.constData());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd); // leaves the file with nobody behind it
    }
    OpenServer();

    // It is built under the same XDG_RUNTIME_DIR and session name, so it aims at the same path as
    // the open server.
    TIPCServer other;
    other.SetEnabled(true);
    try {
        other.Open();
        ADD_FAILURE() << "opened over a live socket";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open the IPC socket " + path.toStdString() + ": another program serves it");
    }
    EXPECT_FALSE(other.Active());
    auto c = ConnectedClient(); // still the first server's
    // Just one event means that the failed Open was not reported by the live server as a client.
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0].startsWith("connect"));
}

TEST_F(IPCServerTest, AFileThatIsNoSocketIsLeftAlone)
{
    QFile file(server->SocketPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    server->SetEnabled(true);
    EXPECT_THROW(server->Open(), std::runtime_error);
    EXPECT_FALSE(server->Active());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Open has to fail without removing, emptying or overwriting the file.
    EXPECT_EQ(file.readAll(), "mine");
}

} // namespace
