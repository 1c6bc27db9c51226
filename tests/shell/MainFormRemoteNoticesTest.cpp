// A client's main window against a real control server on 127.0.0.1: what
// the station says of its radio port and of the link shows in the status
// bar's last field at the window's first width, and leaves when it no
// longer holds.
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "tests/support/FakeComPort.h"
#include "tests/support/FakeWaveDevices.h"
#include "shell/MainStatusBar.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/TextFit.h"

#include <QApplication>
#include <QHostAddress>
#include <QLabel>

using testsupport::WaitUntil;

namespace {

const QString kPort = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

class MainFormRemoteNoticesTest : public MainFormTest {
protected:
    void SetUp() override
    {
        server.Role = [] { return TApplicationType::isLocalAndRemoteServer; };
        server.ListenAddress = QHostAddress::LocalHost;
        server.ListenOnFreePort = true;
        server.SetHostname("Station1");
        server.SetPort(7300);
        server.Users() = QStringList{"DL1ABC"};
        server.SetPassword("secret");
        server.Open();
        ASSERT_TRUE(server.Active());

        WriteSettings("[General]\nApplicationType=3\n");
        TMainFormNeighbours n;
        n.Client = &client;
        Create(n, 1366);
        client.Role = [] { return TApplicationType::isRemoteClient; };
        TRemoteBaseParameter base;
        base.Hostname = "Home";
        base.Host = "127.0.0.1";
        base.Port = server.ListeningPort();
        base.Username = "DL1ABC";
        base.Password = "secret";
        base.Active = true;
        client.SetRemoteBase(0, base);
        client.SetActiveRemoteBase(0);
        timers.Advance(TMainForm::kStartTimer1Interval);
        form->show();
        QApplication::processEvents();
    }
    // The window goes first: it holds the client's events.
    void TearDown() override { form.reset(); }

    TMainStatusBar& Bar() { return *form->StatusBarPanel; }
    QString Field() { return Bar().StatusBarPanel5->text(); }
    bool LoggedIn() { return WaitUntil([&] { return client.RemoteClient.LoggedIn(); }); }

    TDMServer server;
    TDMClient client;
};

} // namespace

// A client that logs in while the station's radio is away is told so; the
// notice fits the field in a shorter form, whole in the tooltip, and goes
// once the port is back, which is said in passing.
TEST_F(MainFormRemoteNoticesTest, ARadioAwayAtLoginIsToldAndItsReturnPasses)
{
    server.SetRadioLost(kPort, "No such file or directory", 3);
    client.Open();
    ASSERT_TRUE(LoggedIn());
    ASSERT_TRUE(WaitUntil([&] { return !Bar().Notice(TNoticeSource::RadioPort).isEmpty(); }));
    const QString whole = "Home: Radio port " + kPort + " lost: No such file or directory. Trying again every 3 s.";
    EXPECT_EQ(Bar().Notice(TNoticeSource::RadioPort), whole);
    EXPECT_EQ(Field(), " Home: radio lost, trying again every 3 s")
        << "width " << Bar().StatusBarPanel5->width();
    EXPECT_EQ(Bar().StatusBarPanel5->toolTip(), whole);
    EXPECT_FALSE(Engine().PowerSwitch()) << "no radio behind the panel";
    const auto found = testsupport::UnreadableTexts(Bar());
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();

    server.SetRadioBack(kPort);
    ASSERT_TRUE(WaitUntil([&] { return Bar().Notice(TNoticeSource::RadioPort).isEmpty(); }));
    EXPECT_EQ(Field(), " Home: radio back");
    EXPECT_EQ(Bar().Notices(), QStringList{"Home: Radio port " + kPort + " open again."});
    timers.Advance(TMainStatusBar::kPassingMs);
    EXPECT_EQ(Field(), "");
    EXPECT_TRUE(Bar().Notices().isEmpty());
}

// The station restarts with new settings: the field keeps what to do, and
// the radio's notice goes with the link that told it.
TEST_F(MainFormRemoteNoticesTest, ARestartSaysConnectAgainAndTakesTheRadioNoticeAlong)
{
    client.Open();
    ASSERT_TRUE(LoggedIn());
    server.SetRadioLost(kPort, "No such file or directory", 3);
    ASSERT_TRUE(WaitUntil([&] { return !Bar().Notice(TNoticeSource::RadioPort).isEmpty(); }));
    server.CloseForRestart();
    ASSERT_TRUE(WaitUntil([&] { return !client.RemoteClient.Connected(); }));
    EXPECT_EQ(Bar().Notice(TNoticeSource::RadioPort), "");
    EXPECT_EQ(Bar().Notices(),
              QStringList{"Home dropped the link: Station1 restarts with new settings, connect again"});
    EXPECT_EQ(Field(), " Home dropped the link: Station1 restarts with new settings, connect again");

    // Narrower, the field holds a shorter form that still says it.
    form->resize(900, form->height());
    QApplication::processEvents();
    EXPECT_TRUE(Field().endsWith("connect again")) << Field().toStdString() << " in "
                                                    << Bar().StatusBarPanel5->width();
}

// Good news said in passing leaves when its time is up, but not a message
// said after it.
TEST_F(MainFormRemoteNoticesTest, APassingMessageLeavesOnlyItself)
{
    Bar().ShowPassing({"Home: Radio port /dev/ttyUSB0 open again."});
    timers.Advance(TMainStatusBar::kPassingMs - 1);
    EXPECT_EQ(Field(), " Home: Radio port /dev/ttyUSB0 open again.");
    form->ShowNotice(TNoticeSource::Message, "DX de QX2BB: VK2ABC 14025.0 CQ");
    timers.Advance(1);
    EXPECT_EQ(Field(), " DX de QX2BB: VK2ABC 14025.0 CQ");
}

namespace {

// A client's window at its first width on a 1366 x 768 screen, its audio
// linked to a real station on 127.0.0.1 with devices of its own.
class MainFormAudioNoticesTest : public MainFormTest {
protected:
    void SetUp() override
    {
        auto p = std::make_unique<testsupport::FakeComPort>();
        port = p.get();
        port->Port = "ptt";
        port->ModemLinesWork = true;
        station = std::make_unique<TDMAudioServer>(std::move(p));
        station->PinTypeRTS = TPinType::pinPTT;
        TRAServerNetwork& net = station->RAServer().ServerSocket();
        net.ListenAddress = QHostAddress::LocalHost;
        net.ListenOnFreePort = true;
        control.Users() = QStringList{"DL1ABC"};
        control.SetPassword("secret");
        station->SetControlServer(&control);
        station->ActivateServer = true;
        station->Open();
        ASSERT_TRUE(station->RAServer().Active());

        WriteSettings("[General]\nApplicationType=3\n");
        TMainFormNeighbours n;
        n.AudioClient = &client;
        Create(n, 1366);
        timers.Advance(TMainForm::kStartTimer1Interval);
        form->show();
        QApplication::processEvents();

        client.RAAudioIn().SetDevice("usb_headset_mic");
        client.RAAudioOut().Codec().SetDevice("usb_headset");
        client.SetHost("127.0.0.1");
        client.SetAudioPort(station->RAServer().ServerSocket().ListeningPort());
        client.SetUsername("DL1ABC");
        client.SetPassword("secret");
        client.SetUsePTT(true);
        client.Connect();
        ASSERT_TRUE(WaitUntil([&] { return client.RAAudioOut().Active(); }));
    }
    void TearDown() override { form.reset(); }

    TMainStatusBar& Bar() { return *form->StatusBarPanel; }
    bool Keyed()
    {
        client.SetTransmit(true);
        return WaitUntil([&] { return station->PTT(); });
    }

    testsupport::FakeWaveDevices devices;
    testsupport::FakeComPort* port = nullptr;
    TDMServer control;
    std::unique_ptr<TDMAudioServer> station;
    TDMAudioClient client;
};

} // namespace

// What ended a transmission or took a device away, each alone in the
// field: the words that fit at that width keep what happened, the tooltip
// has them whole.
TEST_F(MainFormAudioNoticesTest, EachSoundNoticeFitsTheFieldWhole)
{
    const auto mine = [](const auto& List, const char* Device) {
        for (auto* d : List)
            if (d->Device == Device)
                return d;
        ADD_FAILURE() << "no device " << Device;
        return List.front();
    };
    const struct {
        const char* name;
        std::function<void()> happen;
        QStringList forms; // whole first
    } cases[] = {
        {"speaker removed", [&] { mine(devices.Outs, "usb_headset")->Fail(platform::WaveResult::NoDevice); },
         {"Sound output lost: \"usb_headset\" went away. Trying again every 3 s.",
          "Sound output lost: trying again every 3 s"}},
        {"PTT time-out",
         [&] {
             timers.Advance(3000); // the speaker back
             ASSERT_TRUE(Keyed());
             timers.Advance(300 * 1000);
         },
         {"PTT released: the station's PTT time-out (300 s) ran out. Transmitting stopped.",
          "Station's PTT time-out (300 s) ran out: transmitting stopped",
          "PTT time-out (300 s) ran out: transmitting stopped", "PTT released: transmitting stopped"}},
        {"PTT line that does not switch",
         [&] {
             port->ModemLinesWork = false;
             client.SetTransmit(true);
         },
         {"PTT released: the station's PTT line did not switch. Transmitting stopped.",
          "Station's PTT line did not switch: transmitting stopped", "PTT line did not switch: transmitting stopped",
          "PTT released: transmitting stopped"}},
        {"microphone removed",
         [&] {
             port->ModemLinesWork = true;
             ASSERT_TRUE(Keyed());
             mine(devices.Ins, "usb_headset_mic")->Fail(platform::WaveResult::NoDevice);
         },
         {"Sound input lost: \"usb_headset_mic\" went away. Transmitting stopped.",
          "Sound input lost: transmitting stopped"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.happen();
        ASSERT_TRUE(WaitUntil([&] { return Bar().Notices() == QStringList{c.forms.front()}; }))
            << Bar().Notices().join(" | ").toStdString();
        EXPECT_EQ(testsupport::NotLongestFormThatFits(*Bar().StatusBarPanel5, c.forms, " "), "");
        EXPECT_EQ(Bar().StatusBarPanel5->toolTip(), c.forms.front());
        const auto found = testsupport::UnreadableTexts(Bar());
        EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
    }
}
