// One login rule for both links of a remote base, on real sockets: the
// control server and the audio server take the same users and password,
// and with no password set nobody gets in on either, whatever is sent.
#include "remote/DMAudioServer.h"
#include "remote/DMServer.h"
#include "tests/remote/AudioTestClient.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"

#include <gtest/gtest.h>

using remotetest::AudioClient;
using remotetest::RawClient;
using testsupport::WaitUntil;

namespace {

// Both servers listen on the loopback address on free ports, which the tests read back with
// ListeningPort(). The user list and password are given to the control server alone; the audio
// server is pointed at it with SetControlServer, so a test changes the password in one place.
class LoginRuleTest : public ::testing::Test {
protected:
    LoginRuleTest()
    {
        station.SetRole(TApplicationType::isRemoteServer);
        control.ListenAddress = QHostAddress::LocalHost;
        control.ListenOnFreePort = true;
        control.SetHostname(QStringLiteral("Station1"));
        control.SetPort(7300);
        control.Users() = QStringList{"DL1ABC"};

        auto p = std::make_unique<testsupport::FakeComPort>();
        // The audio server takes over the port below, so the raw pointer is kept to look at the
        // RTS line later.
        ptt = p.get();
        ptt->Port = QStringLiteral("ptt");
        ptt->ModemLinesWork = true;
        audio = std::make_unique<TDMAudioServer>(std::move(p));
        audio->RAServer().ServerSocket().ListenAddress = QHostAddress::LocalHost;
        audio->RAServer().ServerSocket().ListenOnFreePort = true;
        audio->SetControlServer(&control);
        audio->ActivateServer = true;
        audio->PinTypeRTS = TPinType::pinPTT;
    }

    void OpenWithPassword(const QString& password)
    {
        // Both are closed and opened again, so each case runs on servers started under its own
        // password.
        control.Close();
        audio->Close();
        control.SetPassword(password);
        control.Open();
        audio->Open();
        ASSERT_TRUE(control.Active());
        ASSERT_TRUE(audio->RAServer().Active());
    }

    testsupport::ManualTimers timers;
    testsupport::FakeWaveDevices devices;
    remotetest::StationInMemory station;
    // Declared before audio, so it outlives the audio server that holds a pointer to it.
    TDMServer control;
    testsupport::FakeComPort* ptt = nullptr;
    std::unique_ptr<TDMAudioServer> audio;
};

TEST_F(LoginRuleTest, BothLinksLetInOnlyTheRightPasswordAndNeverWithoutOne)
{
    // What the control link does with the password line: gives no answer at all, prompts for the
    // password once more, or accepts it.
    enum class Control { Ignored, AskedAgain, LoggedIn };
    struct Case {
        const char* serverPassword;
        const char* sent;
        Control control;
        bool audioIn; // else told "Invalid user or password" and closed
    };
    // An empty server password lets nobody in, not even with an equally empty one sent. An empty
    // line gets no new prompt on the control link, while a wrong one does. Case matters: "secret"
    // and "SECRET" both fail against "Secret".
    const Case cases[] = {
        {"", "", Control::Ignored, false},
        {"", "nope", Control::AskedAgain, false},
        {"", "Secret", Control::AskedAgain, false},
        {"Secret", "", Control::Ignored, false},
        {"Secret", "nope", Control::AskedAgain, false},
        {"Secret", "Secret", Control::LoggedIn, true},
        {"Secret", "secret", Control::AskedAgain, false},
        {"Secret", "SECRET", Control::AskedAgain, false},
    };
    for (const Case& k : cases) {
        const QString serverPassword = QString::fromLatin1(k.serverPassword);
        const QString sent = QString::fromLatin1(k.sent);
        SCOPED_TRACE(QStringLiteral("server \"%1\", sent \"%2\"").arg(serverPassword, sent).toStdString());
        OpenWithPassword(serverPassword);
        // Commands from an earlier case would otherwise still be in Written and spoil the checks
        // below.
        station.Port->ClearWritten();

        // Control link: the password, then an attempt to key the radio.
        RawClient c(control.ListeningPort());
        ASSERT_TRUE(c.WaitFor(remote::kYourCallsign));
        c.Send(remote::CallsignLine(QStringLiteral("DL1ABC")));
        ASSERT_TRUE(c.WaitFor(remote::kYourPassword));
        c.Send(remote::PasswordLine(sent));
        // Sent without waiting for the verdict on the password, so the server must hold it back by
        // itself while the login is not done.
        c.Send(QStringLiteral("A0:TX1;"));
        if (k.control == Control::LoggedIn) {
            ASSERT_TRUE(c.WaitFor(remote::kLoginOK));
            ASSERT_TRUE(c.Sync());
            // The A0: in front is taken off on the way; the radio's port gets the bare command.
            EXPECT_EQ(station.Port->Written, "TX1;");
        } else {
            // A wrong password marks where the server's answers end.
            c.Send(remote::PasswordLine(QStringLiteral("marker")));
            // The first prompt and the one for the marker make 2; a refused password adds one,
            // giving 3. The keying command must add none.
            const int prompts = k.control == Control::AskedAgain ? 3 : 2;
            ASSERT_TRUE(WaitUntil([&] { return c.Lines.count(remote::kYourPassword) == prompts; }));
            EXPECT_FALSE(c.Lines.contains(remote::kLoginOK));
            // Lines on one connection are handled in order, so once the marker is answered the
            // keying command before it has been dealt with, and an empty Written is final.
            EXPECT_TRUE(station.Port->Written.isEmpty());
        }

        // Audio link: the login block, then a PTT request.
        AudioClient a(audio->RAServer().ServerSocket().ListeningPort());
        a.Control(QStringLiteral("U:DL1ABC||P:%1||").arg(sent));
        // Also sent before the login is answered: it may key the radio only if the block before it
        // was accepted.
        a.Control(QStringLiteral("P:1"));
        ASSERT_TRUE(a.WaitBlocks(1));
        if (k.audioIn) {
            EXPECT_TRUE(a.Blocks[0].startsWith("C:")) << a.Blocks[0].toStdString();
            EXPECT_TRUE(WaitUntil([&] { return audio->PTT(); }));
            EXPECT_EQ(ptt->RTS, 1);
            // PTT is released again because the next cases expect it to be off.
            a.Control(QStringLiteral("P:0"));
            EXPECT_TRUE(WaitUntil([&] { return !audio->PTT(); }));
        } else {
            EXPECT_EQ(a.Blocks[0], "D:Invalid user or password||");
            EXPECT_TRUE(a.WaitClosed());
            EXPECT_FALSE(audio->PTT());
            EXPECT_NE(ptt->RTS, 1);
            EXPECT_EQ(audio->RAServer().ServerSocket().ConnectedUsersCount(), 0);
        }
    }
}

// Idle links renewed before their time-out must not keep users out: at
// the cap the oldest waiting one goes, and the log hears of it.
TEST_F(LoginRuleTest, AtTheAudioWaitingCapTheOldestGoesAndARealUserGetsIn)
{
    QStringList log;
    // Entries are joined as event/user/message, so an empty user shows as two slashes in a row.
    audio->RAServer().OnLog = [&](const QString& e, const QString& u, const QString& m) { log << e + u'/' + u + u'/' + m; };
    OpenWithPassword(QStringLiteral("Secret"));
    const quint16 port = audio->RAServer().ServerSocket().ListeningPort();
    const auto records = [&] { return audio->RAServer().ServerSocket().Clients().size(); };
    std::vector<std::unique_ptr<AudioClient>> idle;
    // Links are opened in batches of 32, each waited for until the server holds them all. The cap
    // must be a multiple of 32, so that the last batch ends exactly on it and no link is dropped
    // yet.
    while (int(idle.size()) < TWaitingConnections::kMaxPerServer) {
        for (int i = 0; i < 32; ++i)
            idle.push_back(std::make_unique<AudioClient>(port));
        ASSERT_TRUE(WaitUntil([&] { return records() == idle.size(); }));
    }
    AudioClient user(port);
    // The user's link is one over the cap, so the first link of the first batch has to go before
    // the user has even sent a login.
    ASSERT_TRUE(idle[0]->WaitClosed());
    user.Control(QStringLiteral("U:DL1ABC||P:Secret||"));
    ASSERT_TRUE(user.WaitBlocks(1));
    EXPECT_TRUE(user.Blocks[0].startsWith("C:")) << user.Blocks[0].toStdString();
    EXPECT_EQ(audio->RAServer().ServerSocket().ConnectedUsersCount(), 1);
    // The second oldest still being open and a log of one entry show that a single link was given
    // up for the user.
    EXPECT_FALSE(idle[1]->Closed);
    EXPECT_EQ(log, QStringList{"Dropped//too many audio links waiting for login: the oldest closed"});
}

} // namespace
