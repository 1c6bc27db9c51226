// The voice-keyer module: its settings, the bank-name file, local message
// files on a client, and the router link behind the real control server
// (raw socket clients on 127.0.0.1) and on a socat pseudo-terminal pair.
#include "accessories/DataModuleDVK.h"

#include "platform/serial/SerialComPort.h"
#include "remote/DMServer.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeSoundPlayer.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RemotePartnerFakes.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using testsupport::FakeComPort;
using testsupport::WaitUntil;

namespace {

// A failed ASSERT ends this helper, not the calling test. The file is closed as f goes out of
// scope, so a reader afterwards finds the complete text.
void WriteFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// --- the bank-name file

TEST(IniBankStoreTest, BanksInFileOrderAndOnlyTheNamesPresent)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(TIniBankStore::kFileName);
    TIniBankStore store(path);
    // Without a file the answer is no value, which a caller can tell from a file that has no
    // banks.
    EXPECT_FALSE(store.Banks().has_value());
    EXPECT_FALSE(store.MessageNames(QStringLiteral("Contest")).has_value());
    // Reading never creates the file.
    EXPECT_FALSE(QFile::exists(path));

    // Keys count from 0 and messages from 1, so msgName9 would name a tenth message and is left
    // out, as is the key "other".
    WriteFile(path, "[Zulu]\nmsgName0=CQ Zulu\n[Contest]\nmsgName0=CQ TEST\nmsgName4=TU\nmsgName9=ten\nother=x\n"
                    "[Empty]\n");
    EXPECT_EQ(store.Banks(), (QStringList{"Zulu", "Contest", "Empty"}));
    const auto names = store.MessageNames(QStringLiteral("Contest"));
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, (QMap<int, QString>{{0, "CQ TEST"}, {4, "TU"}}));
    // A section without names gives an empty map, while a section that is not there gives no
    // value.
    EXPECT_TRUE(store.MessageNames(QStringLiteral("Empty"))->isEmpty());
    EXPECT_FALSE(store.MessageNames(QStringLiteral("Missing")).has_value());
}

// --- the module

class DVKTest : public ::testing::Test {
protected:
    // The module takes over the port, the bank store and the player. The fixture keeps plain
    // pointers to the port and the player, taken before the move and good as long as dvk lives.
    DVKTest()
    {
        auto p = std::make_unique<FakeComPort>();
        port = p.get();
        auto s = std::make_unique<TIniBankStore>(QDir(dir.path()).filePath(TIniBankStore::kFileName));
        auto pl = std::make_unique<testsupport::FakeSoundPlayer>();
        player = pl.get();
        dvk = std::make_unique<TDMDVK>(std::move(p), std::move(s), std::move(pl));
    }

    testsupport::ManualTimers timers;
    QTemporaryDir dir;
    FakeComPort* port = nullptr;
    testsupport::FakeSoundPlayer* player = nullptr;
    std::unique_ptr<TDMDVK> dvk;
};

TEST_F(DVKTest, SettingsRoundTripAndDefaults)
{
    platform::TMemIniFile ini;
    dvk->SetUseDVK(true);
    dvk->IniRead(ini);
    // DVKWindow falls back to the current value; the rest to off and empty.
    EXPECT_TRUE(dvk->UseDVK());
    EXPECT_TRUE(dvk->RouterPort().isEmpty());
    EXPECT_FALSE(dvk->PlayMessages());

    ini.WriteBool(QStringLiteral("General"), QStringLiteral("DVKWindow"), false);
    ini.WriteString(QStringLiteral("DVK"), QStringLiteral("Port"), QStringLiteral("/dev/ttyUSB3"));
    ini.WriteBool(QStringLiteral("DVK"), QStringLiteral("PlayMessages"), true);
    ini.WriteString(QStringLiteral("DVK"), QStringLiteral("PlayMessagesFolder"), QStringLiteral("/home/op/msgs"));
    dvk->IniRead(ini);
    EXPECT_FALSE(dvk->UseDVK());
    EXPECT_EQ(dvk->RouterPort(), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_TRUE(dvk->PlayMessages());
    EXPECT_EQ(dvk->PlayMessagesFolder(), QStringLiteral("/home/op/msgs"));

    platform::TMemIniFile out;
    dvk->IniWrite(out);
    EXPECT_EQ(out.ReadString(QStringLiteral("General"), QStringLiteral("DVKWindow"), QString()), QStringLiteral("0"));
    EXPECT_EQ(out.ReadSection(QStringLiteral("DVK")),
              (QStringList{"Port", "PlayMessages", "PlayMessagesFolder"}));
    TDMDVK again(std::make_unique<FakeComPort>(), nullptr, std::make_unique<testsupport::FakeSoundPlayer>());
    again.IniRead(out);
    EXPECT_EQ(again.RouterPort(), QStringLiteral("/dev/ttyUSB3"));
    EXPECT_TRUE(again.PlayMessages());
    EXPECT_EQ(again.PlayMessagesFolder(), QStringLiteral("/home/op/msgs"));
}

TEST_F(DVKTest, ThePortOpensWithTheVoiceKeyerWindowSwitchedOff)
{
    platform::TMemIniFile ini;
    ini.WriteBool(QStringLiteral("General"), QStringLiteral("DVKWindow"), false);
    ini.WriteString(QStringLiteral("DVK"), QStringLiteral("Port"), QStringLiteral("/dev/ttyUSB3"));
    dvk->IniRead(ini);
    std::vector<TCOMPortState> states;
    dvk->DVKComPortEvent = [&](TCOMPortState s) { states.push_back(s); };
    // The second argument decides: false leaves the port shut and true opens it, while DVKWindow
    // is off for both calls.
    dvk->Open(TApplicationType::isLocal, false);
    EXPECT_FALSE(port->Connected());
    dvk->Open(TApplicationType::isLocal, true);
    EXPECT_TRUE(port->Connected());
    EXPECT_EQ(port->Writes, (QList<QByteArray>{"V\r", "C\r", "I1\r", "MB\r"}));
    dvk->Close();
    // The first Open() adds no state, so the list holds just the real opening and the closing.
    EXPECT_EQ(states, (std::vector<TCOMPortState>{TCOMPortState::comOpen, TCOMPortState::comClosed}));
}

TEST_F(DVKTest, WithoutAPortNothingOpensAndClientsCommandsAreDropped)
{
    dvk->Open(TApplicationType::isRemoteServer, true);
    EXPECT_EQ(port->OpenCalls, 0);
    EXPECT_FALSE(dvk->MicroHamInterfaceOpen(TApplicationType::isRemoteServer));
    dvk->HandleCommandRcvdFromClient(QStringLiteral("MP1;MA;"));
    EXPECT_TRUE(port->Writes.isEmpty());
    // While no router is active the answer is ZA0 alone, with no banks or names behind it.
    EXPECT_EQ(dvk->GetMessageBankInfosForClient(), QStringLiteral("ZA0;"));
}

TEST_F(DVKTest, ALoginPayloadOfZA0AloneLeavesTheNames)
{
    QList<std::pair<int, QString>> captions;
    dvk->OnPhoneCaption = [&](int n, const QString& s) { captions.append({n, s}); };
    dvk->Open(TApplicationType::isRemoteClient, true);
    // Despite its name the method also takes the server's lines on a client: ZA1 makes the voice
    // keyer active and ZC2Two names message 2.
    dvk->HandleCommandRcvdFromClient(QStringLiteral("ZA1;ZC2Two;"));
    EXPECT_TRUE(dvk->MicroHamInterface.Active());
    dvk->HandleCommandRcvdFromClient(QStringLiteral("ZA0;"));
    EXPECT_FALSE(dvk->MicroHamInterface.Active());
    EXPECT_EQ(dvk->MicroHamInterface.MessageName(2), QStringLiteral("Two"));
    EXPECT_EQ(dvk->MicroHamInterface.MessageBank(), QStringLiteral("Default"));
    // The one caption comes from ZC2Two; ZA0 switched the voice keyer off but renamed nothing.
    EXPECT_EQ(captions, (QList<std::pair<int, QString>>{{2, "Two"}}));
}

TEST_F(DVKTest, ClientPlaysItsOwnMessageFileOnlyWhenAskedTo)
{
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("msg3.wav")), "RIFF");
    dvk->SetPlayMessagesFolder(dir.path());
    dvk->Open(TApplicationType::isRemoteClient, true);
    EXPECT_FALSE(dvk->PlayLocalMessage(3));
    dvk->SetPlayMessages(true);
    EXPECT_TRUE(dvk->PlayLocalMessage(3));
    EXPECT_EQ(player->Playing, QDir(dir.path()).filePath(QStringLiteral("msg3.wav")));
    // A missing file plays nothing, and stops what played.
    EXPECT_FALSE(dvk->PlayLocalMessage(4));
    EXPECT_TRUE(player->Playing.isEmpty());
    dvk->StopLocalMessage();
    // Counted after both the missing file and StopLocalMessage(): together they add up to one stop
    // at the player.
    EXPECT_EQ(player->StopCalls, 1);
    EXPECT_EQ(player->Played.size(), 1);
    // Never on the station with the router.
    dvk->Open(TApplicationType::isLocal, true);
    EXPECT_FALSE(dvk->PlayLocalMessage(3));
}

// --- behind the real control server

class DVKServerTest : public DVKTest {
protected:
    DVKServerTest()
    {
        station.SetRole(TApplicationType::isRemoteServer);
        remotetest::ServeOnLoopback(server, {QStringLiteral("DL1ABC")});
        // The server reaches the voice keyer through these two entries, and SetRemote() gives the
        // voice keyer its way back to the server. Commands need the first direction, router
        // replies the second.
        TNeighbourModules m;
        m.DVK = dvk.get();
        m.VoiceKeyer = dvk.get();
        server.SetModules(m);
        dvk->SetRemote(&server, nullptr);
        WriteFile(QDir(dir.path()).filePath(TIniBankStore::kFileName), "[Default]\nmsgName2=CQ\n[Contest]\n");
        port->Port = QStringLiteral("/dev/ttyRouter");
    }

    remotetest::StationInMemory station;
    TDMServer server;
};

TEST_F(DVKServerTest, OnlyALoggedInClientReachesTheRouter)
{
    // The router is open and has named its bank before the server listens, so a login finds a
    // complete state to hand out. The opening commands are then cleared, and what the port gets
    // from here on came from the client.
    ASSERT_TRUE(dvk->MicroHamInterfaceOpen(TApplicationType::isRemoteServer));
    port->Receive("MBDefault\r");
    port->ClearWritten();
    server.Open();
    ASSERT_TRUE(server.Active());

    remotetest::RawClient client(server.ListeningPort());
    ASSERT_TRUE(client.WaitFor(remote::kYourCallsign));
    // Sent ahead of the callsign, and MA below ahead of the password. Both have to be dropped and
    // not kept for later, which is why the port is looked at after the login has succeeded.
    client.Send(QStringLiteral("DV:MP1;"));
    client.Send(remote::CallsignLine(QStringLiteral("DL1ABC")));
    ASSERT_TRUE(client.WaitFor(remote::kYourPassword));
    client.Send(QStringLiteral("DV:MA;"));
    client.Send(remote::PasswordLine(QStringLiteral("secret")));
    ASSERT_TRUE(client.WaitFor(remote::kLoginOK));
    EXPECT_TRUE(port->Writes.isEmpty());
    // msgName2=CQ from the file comes out as ZC3CQ, one number higher, and the other messages
    // carry their default names. The banks stand in file order.
    ASSERT_TRUE(client.WaitFor(QStringLiteral("DV:ZA1;ZBDefault;ZBContest;ZC1Message 1;ZC2Message 2;ZC3CQ;"
                                              "ZC4Message 4;ZC5Message 5;ZC6Message 6;ZC7Message 7;"
                                              "ZC8Message 8;ZC9Message 9;ZD0;")))
        << client.Lines.join(u'\n').toStdString();

    client.Send(QStringLiteral("DV:MP1;"));
    ASSERT_TRUE(client.Sync());
    // On the way to the router the "DV:" prefix is taken off and the ";" becomes a carriage
    // return.
    EXPECT_EQ(port->Writes, QList<QByteArray>{"MP1\r"});

    // Router replies reach the client; the ones not relayed come as empty lines.
    port->Receive("C1\rMPS\r");
    ASSERT_TRUE(client.WaitFor(QStringLiteral("DV:C1;")));
    ASSERT_TRUE(client.Sync());
    const qsizetype c1 = client.Lines.indexOf(QStringLiteral("DV:C1;"));
    // at() needs an index inside the list, so a missing line has to end the test here.
    ASSERT_LT(c1 + 1, client.Lines.size());
    EXPECT_EQ(client.Lines.at(c1 + 1), QString());
}

// --- the real serial port on a socat pseudo-terminal pair

class SocatPair {
public:
    // Starts socat with two joined pseudo-terminals and links to them in the folder. The module
    // under test opens A, and this class keeps B open as the router's side. Whichever step fails,
    // far stays at -1 and Ready() says so.
    explicit SocatPair(const QString& folder)
        : A(QDir(folder).filePath(QStringLiteral("router"))), B(QDir(folder).filePath(QStringLiteral("far")))
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            return;
        process.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + A, QStringLiteral("pty,raw,echo=0,link=") + B});
        // A process that has started need not have made its links yet, so their appearance is
        // waited for as well.
        if (!process.waitForStarted(5000) || !WaitUntil([&] { return QFile::exists(A) && QFile::exists(B); }))
            return;
        // O_NONBLOCK lets ReadFar() return at once when nothing has come, so it can be called in a
        // waiting loop. O_NOCTTY keeps the terminal from becoming the test program's controlling
        // one.
        far = ::open(B.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    }
    ~SocatPair()
    {
        if (far >= 0)
            ::close(far);
        process.terminate();
        process.waitForFinished(5000);
    }
    bool Ready() const { return far >= 0; }
    // Returns everything received so far and not just the new bytes, since the commands can come
    // in pieces. A read that brings nothing or fails leaves the collected bytes as they are.
    QByteArray ReadFar()
    {
        char buf[256];
        const ssize_t n = ::read(far, buf, sizeof buf);
        if (n > 0)
            received.append(buf, n);
        return received;
    }
    void WriteFar(const QByteArray& bytes) { ASSERT_EQ(::write(far, bytes.constData(), size_t(bytes.size())), bytes.size()); }

    QString A, B;
    QProcess process;
    int far = -1;
    QByteArray received;
};

TEST(DVKSerialTest, RealPortWritesTheOpeningCommandsAndRelaysTheFarEnd)
{
    QTemporaryDir dir;
    SocatPair pair(dir.path());
    if (!pair.Ready())
        GTEST_SKIP() << "socat could not make a pseudo-terminal pair";
    TDMDVK dvk(std::make_unique<platform::TSerialComPort>(), nullptr, std::make_unique<testsupport::FakeSoundPlayer>());
    testsupport::RecordingServer server;
    dvk.SetRemote(&server, nullptr);
    dvk.ComPort().Port = pair.A;
    ASSERT_TRUE(dvk.MicroHamInterfaceOpen(TApplicationType::isRemoteServer));
    const QByteArray opening("V\rC\rI1\rMB\r");
    // Waits for at least ten bytes and then compares exactly, so a wrong or surplus byte among
    // them shows up.
    EXPECT_TRUE(WaitUntil([&] { return pair.ReadFar().size() >= opening.size(); }));
    EXPECT_EQ(pair.received, opening);

    pair.WriteFar("C1\r");
    EXPECT_TRUE(WaitUntil([&] { return dvk.MicroHamInterface.ConnectionStatus(); }));
    EXPECT_EQ(server.Lines, QStringList{"DV:C1;"});
    dvk.Close();
}

// The router's port gone under a serving station (adapter pulled, router
// software ended) and back under the same name: the voice keyer is not
// active meanwhile and the logged-in clients hear so, the port is tried
// every 3 s, and once back the router is asked as at start and the clients
// get the keyer's state again.
TEST(DVKSerialTest, ARouterPortLostIsToldToClientsRetriedAndAskedAgainWhenBack)
{
    testsupport::ManualTimers timers;
    QTemporaryDir dir;
    const QString link = QDir(dir.path()).filePath(QStringLiteral("ttyUSB-router"));
    auto first = std::make_unique<testsupport::Pty>();
    QString why;
    // The module knows its port by this link, which lets another pseudo-terminal take the same
    // name later.
    ASSERT_TRUE(first->IsOpen() && first->LinkAs(link, &why)) << why.toStdString();
    TDMDVK dvk(std::make_unique<platform::TSerialComPort>(), nullptr, std::make_unique<testsupport::FakeSoundPlayer>());
    testsupport::RecordingServer server;
    dvk.SetRemote(&server, nullptr);
    std::vector<TCOMPortState> states;
    dvk.DVKComPortEvent = [&](TCOMPortState s) { states.push_back(s); };
    dvk.ComPort().Port = link;
    ASSERT_TRUE(dvk.MicroHamInterfaceOpen(TApplicationType::isRemoteServer));
    states.clear();

    first->HangUp();
    // The real serial port has to notice the loss, which takes real time, while the retries below
    // run on the manual timers.
    ASSERT_TRUE(WaitUntil([&] { return !dvk.ComPort().Connected(); }, 2000));
    EXPECT_EQ(states, (std::vector<TCOMPortState>{TCOMPortState::comClosed, TCOMPortState::ComError}));
    EXPECT_TRUE(dvk.RouterLost());
    EXPECT_EQ(dvk.RouterPortError(), "the device went away");
    EXPECT_FALSE(dvk.MicroHamInterface.Active());
    EXPECT_EQ(server.Lines, QStringList{"DV:ZA0;"});

    timers.Advance(TMicroHamInterface::kRetryInterval);
    EXPECT_FALSE(dvk.ComPort().Connected());
    // Still lost: what was said of the loss holds, not what the retry met.
    EXPECT_EQ(dvk.RouterPortError(), "the device went away");
    EXPECT_TRUE(dvk.RouterLost());

    testsupport::Pty second;
    ASSERT_TRUE(second.IsOpen() && second.LinkAs(link, &why)) << why.toStdString();
    server.Lines.clear();
    // The second terminal was linked between two retries, so the port is still shut until one more
    // interval has passed.
    timers.Advance(TMicroHamInterface::kRetryInterval);
    ASSERT_TRUE(dvk.ComPort().Connected());
    EXPECT_TRUE(dvk.MicroHamInterface.Active());
    EXPECT_FALSE(dvk.RouterLost());
    EXPECT_EQ(states.back(), TCOMPortState::comOpen);
    // The clients were told ZA0, so they get the complete state again. It has no ZB entries
    // because this module was made without a bank store, and the names are the default ones.
    EXPECT_EQ(server.Lines, QStringList{"DV:ZA1;ZC1Message 1;ZC2Message 2;ZC3Message 3;ZC4Message 4;ZC5Message 5;"
                                        "ZC6Message 6;ZC7Message 7;ZC8Message 8;ZC9Message 9;ZD0;"});
    QByteArray heard;
    EXPECT_TRUE(WaitUntil([&] {
        heard += second.ReadAvailable();
        return heard == "V\rC\rI1\rMB\r";
    })) << heard.toStdString();
    dvk.Close();
}

} // namespace
