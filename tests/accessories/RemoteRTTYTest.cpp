// The RTTY module behind the real remote-control server, raw socket clients
// on 127.0.0.1: RTTY lines act only after login, the login line carries the
// engine's real state, and the engine's reports reach every client.
#include "accessories/DataModuleRTTY.h"
#include "remote/DMServer.h"
#include "tests/accessories/RttyTestSupport.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/ManualTimers.h"

#include <gtest/gtest.h>

using remotetest::RawClient;
using testsupport::WaitUntil;

namespace {

using Posts = std::vector<std::pair<uint32_t, int32_t>>;

// The server is closed in the destructor body, while the RTTY module it was given still exists;
// the module is then destroyed before the server. The channel pointer is only borrowed from the
// module.
class RemoteRTTYTest : public ::testing::Test {
protected:
    RemoteRTTYTest()
    {
        station.SetRole(TApplicationType::isLocalAndRemoteServer);
        remotetest::ServeOnLoopback(server);
        auto c = std::make_unique<rttytest::RecordingChannel>();
        channel = c.get();
        rtty = std::make_unique<TDMRTTY>(std::move(c));
        rtty->ApplicationType = [] { return TApplicationType::isLocalAndRemoteServer; };
        rtty->SetUseMMTTYEngine(true);
        rtty->SetRemote(&server, nullptr);
        TNeighbourModules m;
        m.RTTY = rtty.get();
        m.RemoteRTTY = rtty.get();
        server.SetModules(m);
        server.Open();
        EXPECT_TRUE(server.Active());
    }
    ~RemoteRTTYTest() override { server.Close(); }
    static QStringList RTTYLines(const RawClient& c) { return c.LinesStartingWith(u'R'); }

    testsupport::ManualTimers timers;
    remotetest::StationInMemory station;
    TDMServer server;
    rttytest::RecordingChannel* channel = nullptr;
    std::unique_ptr<TDMRTTY> rtty;
};

TEST_F(RemoteRTTYTest, NothingActsBeforeLoginEverythingAfter)
{
    RawClient c(server.ListeningPort());
    ASSERT_TRUE(c.WaitFor(remote::kYourCallsign));
    c.Send("RA:;");
    c.Send("RS:CQ;");
    c.Send("RQ:1;");
    // The login is spelled out instead of using LogIn(), so that a line can also be tried between
    // callsign and password.
    c.Send("MG:Callsign DL1ABC");
    ASSERT_TRUE(c.WaitFor(remote::kYourPassword));
    c.Send("RA:;");
    c.Send("MG:Password secret");
    ASSERT_TRUE(c.WaitFor(remote::kLoginOK));
    ASSERT_TRUE(c.Sync());
    EXPECT_TRUE(channel->Starts.isEmpty());
    EXPECT_TRUE(channel->Posts.empty());
    // All zeros: neither the start, the text nor the squelch switch sent too early left a trace.
    EXPECT_EQ(RTTYLines(c), QStringList{"RS:0;RB:0;RQ:0;RR:0;"});

    c.Send("RA:;");
    ASSERT_TRUE(c.Sync());
    EXPECT_EQ(channel->Starts.size(), 1);
    // The recording channel only notes the start, so the test has to report the engine as running
    // itself.
    channel->Engine(TMMTTYInterface::kStarted, 0);
    c.Send("RS:CQ;");
    c.Send("RQ:1;");
    c.Send("RR:5000;");
    c.Send("RB:1;"); // fldigi has no band-pass filter
    c.Send("RX:;");
    ASSERT_TRUE(c.Sync());
    // "CQ" becomes one post per character, 5000 is cut to 1024, and RB:1 posts nothing. The order
    // is that of the lines sent.
    EXPECT_EQ(channel->Posts, (Posts{{4, 'C'}, {4, 'Q'}, {11, 0x80}, {15, 1024}, {3, 2}}));
    // After the login line only the engine's start is reported; the client's own settings are not
    // sent back to it.
    EXPECT_EQ(RTTYLines(c).mid(1), QStringList{"RS:1;"});
}

TEST_F(RemoteRTTYTest, LoginLineAndReportsCarryTheEnginesState)
{
    RawClient first(server.ListeningPort());
    ASSERT_TRUE(first.LogIn("DL1ABC", "secret"));
    channel->Engine(TMMTTYInterface::kStarted, 0);
    channel->Engine(TMMTTYInterface::kSwitchReport, 0x80);
    // One number carries two values: 300 in the upper 16 bits comes out as RR:300, 20 in the lower
    // 16 bits as RL:20.
    channel->Engine(TMMTTYInterface::kLevelReport, (300 << 16) | 20);

    RawClient second(server.ListeningPort());
    ASSERT_TRUE(second.LogIn("DL2XYZ", "secret"));
    ASSERT_TRUE(second.Sync());
    // The second client gets in one line what the first was told in separate reports.
    EXPECT_EQ(RTTYLines(second), QStringList{"RS:1;RB:0;RQ:1;RR:300;"});

    channel->Engine(TMMTTYInterface::kCharacterReport, 65);
    channel->Engine(TMMTTYInterface::kPTTReport, 1);
    // RL:20 is expected last in both lists, although the level was reported before the second
    // login, so the clock is moved on before the lines are compared.
    timers.Advance(500);
    ASSERT_TRUE(first.Sync());
    ASSERT_TRUE(second.Sync());
    EXPECT_EQ(RTTYLines(first), (QStringList{"RS:0;RB:0;RQ:0;RR:0;", "RS:1;", "RQ:1;", "RR:300;", "RM:65;", "RP:1;", "RL:20;"}));
    EXPECT_EQ(RTTYLines(second).mid(1), (QStringList{"RM:65;", "RP:1;", "RL:20;"}));
}

} // namespace
