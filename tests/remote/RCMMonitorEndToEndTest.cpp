// The connection monitor on the station's real remote-control client,
// logged in to our own server on 127.0.0.1: heartbeats plot, a stopped
// server leaves zeroes and a still plot, a new connection plots again.
#include "platform/MessageBox.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/RCMPanel.h"
#include "remote/RemoteClientRCM.h"
#include "remote/Scope.h"
#include "tests/remote/RemoteTestSupport.h"
#include "tests/support/ManualClock.h"
#include "tests/support/ManualTimers.h"

#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

using testsupport::WaitUntil;

namespace {

const QColor Latency(0, 255, 0);

class RCMMonitorEndToEnd : public ::testing::Test {
protected:
    RCMMonitorEndToEnd()
    {
        platform::SetMessageAnswerer([](const platform::MessageRequest&) { return platform::mbOK; });
        client.Role = [] { return TApplicationType::isRemoteClient; };
        client.RemoteClient.MonotonicClock = [this] { return timers.Now(); };
        server.Role = [] { return TApplicationType::isLocalAndRemoteServer; };
        server.ListenAddress = QHostAddress::LocalHost;
        server.ListenOnFreePort = true;
        server.SetHostname("Station1");
        server.SetPort(7300);
        server.Users() = QStringList{"DL1ABC"};
        server.SetPassword("secret");
        rcm = std::make_unique<TRemoteClientRCM>(client.RemoteClient);
        panel = new TRCMPanel(&host);
        panel->SetRemoteClient(rcm.get());
    }
    ~RCMMonitorEndToEnd() override
    {
        client.Close();
        platform::SetMessageAnswerer({});
    }

    bool Connect()
    {
        server.Open();
        if (!server.Active())
            return false;
        TRemoteBaseParameter b;
        b.Hostname = "Station1";
        b.Host = "127.0.0.1";
        b.Port = server.ListeningPort();
        b.Username = "DL1ABC";
        b.Password = "secret";
        b.AudioPort = 4000;
        b.Active = true;
        client.SetRemoteBase(0, b);
        client.SetActiveRemoteBase(0);
        client.Open();
        return WaitUntil([&] { return client.RemoteClient.LoggedIn(); });
    }
    // One heartbeat answered after ms; the plot moves on meanwhile.
    bool Heartbeat(int ms)
    {
        const int before = answers;
        client.RemoteClient.HeartBeatTimerTimer();
        timers.Advance(ms);
        return WaitUntil([&] { return answers > before && client.RemoteClient.RCM().Value() == ms; });
    }
    QImage Plot() { return panel->Scope().grab().toImage(); }

    testsupport::ManualClock clock{QDateTime(QDate(2024, 5, 17), QTime(9, 41, 30), Qt::LocalTime).toUTC()};
    testsupport::ManualTimers timers;
    remotetest::StationInMemory station;
    TDMClient client;
    TDMServer server;
    std::unique_ptr<TRemoteClientRCM> rcm;
    QWidget host;
    TRCMPanel* panel = nullptr;
    int answers = 0;
};

TEST_F(RCMMonitorEndToEnd, PlotsRoundTripsStopsWithTheServerAndRestartsOnReconnect)
{
    // Counts the answers, passing each on to the panel.
    rcm->OnRCM = [this, bound = rcm->OnRCM] {
        ++answers;
        bound();
    };
    ASSERT_TRUE(Connect());
    EXPECT_TRUE(panel->Scope().Active()) << "the connection started the plot";
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Heartbeat(100));
    EXPECT_EQ(panel->LabelLatencyValue->text(), "100 ms");
    EXPECT_EQ(panel->LabelMaxValue->text(), "100 ms");
    // The 0 each connection starts with is no round trip: the average is
    // that of the four answers, never below the minimum.
    EXPECT_EQ(panel->LabelAverageValue->text(), "100 ms");
    EXPECT_EQ(panel->LabelMinValue->text(), "100 ms");
    EXPECT_EQ(panel->LabelLogonValue->text(), client.RemoteClient.RCM().LoginString());
    EXPECT_FALSE(panel->LabelLogonValue->text().isEmpty());
    // 100 ms is one grid square, 12 rows; the line covers the newest columns.
    EXPECT_EQ(Plot().pixelColor(212, 121 - 12), Latency);

    server.Close();
    ASSERT_TRUE(WaitUntil([&] { return !client.RemoteClient.Connected(); }));
    EXPECT_FALSE(panel->Scope().Active());
    for (QLabel* l : {panel->LabelLatencyValue, panel->LabelMinValue, panel->LabelAverageValue, panel->LabelMaxValue})
        EXPECT_EQ(l->text(), "0 ms");
    const QImage still = Plot();
    timers.Advance(2000);
    EXPECT_EQ(Plot(), still);

    ASSERT_TRUE(Connect());
    EXPECT_TRUE(panel->Scope().Active());
    EXPECT_NE(Plot().pixelColor(212, 121 - 12), Latency) << "a new connection starts on a clean plot";
    ASSERT_TRUE(Heartbeat(50));
    EXPECT_EQ(panel->LabelLatencyValue->text(), "50 ms");
}

// The adapter and the client may go in either order without a dangling call.
TEST(RemoteClientRCM, EitherSideMayGoFirst)
{
    testsupport::ManualTimers timers;
    auto client = std::make_unique<TRemoteClientInterface>();
    {
        TRemoteClientRCM rcm(*client);
        int seen = 0;
        rcm.OnRCM = [&] { ++seen; };
        client->RCM().SetValue(30);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(rcm.RCMValue(), 30);
    }
    EXPECT_FALSE(client->OnRCM);
    EXPECT_FALSE(client->OnRCMConnected);
    client->RCM().SetValue(31); // reaches nothing

    QWidget host;
    auto* panel = new TRCMPanel(&host);
    auto rcm = std::make_unique<TRemoteClientRCM>(*client);
    panel->SetRemoteClient(rcm.get());
    client.reset();
    EXPECT_EQ(rcm->Client(), nullptr);
    EXPECT_FALSE(rcm->Connected());
    EXPECT_EQ(rcm->RCMValue(), 0);
    rcm.reset();
    EXPECT_EQ(panel->RemoteClient(), nullptr);
}

} // namespace
