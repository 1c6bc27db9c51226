/*
 * Runs the server window through its life: creation, retries, lost devices, settings changes and
 * shutdown. Most tests build it on recording modules, step its timers by hand and then compare the
 * journal of module calls, the log file, the settings file and the window's own labels and lamps.
 * Others put a real serial line, a real keyer module or a real audio server behind the window.
 * There manual time and the event loop have to be driven in turn, since the timers do not run by
 * themselves and the sockets do not wait for them.
 */
#include "tests/server/ServerMainFixture.h"

#include "core/modules/DataModuleCommandSink.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "remote/DMAudioServer.h"
#include "platform/core/IniFile.h"
#include "server/ServerSettings.h"
#include "shell/settings/SettingsServer.h"
#include "shell/settings/SettingsAudioServerPort.h"
#include "shell/settings/SettingsUsers.h"
#include "platform/serial/SerialComPort.h"
#include "tests/remote/AudioTestClient.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/SimulatedKeyer.h"
#include "tests/support/SimulatedRadio.h"
#include "accessories/DataModuleCW.h"
#include "tests/support/TextFit.h"
#include "widgets/Shape.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace servertest;

namespace {

// A port name for the recording port, which opens no device, so the path need not exist.
const QByteArray kRadio = "[COMPort]\nPort=/dev/fakeradio\n";

// Connects Client to the server and answers its two login questions.
void LogIn(QTcpSocket& Client, quint16 Port, const char* Call)
{
    // The asserts here leave this function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    // It returns once the password is sent, not once it is accepted; a test that needs the user
    // logged in waits for UsersConnected afterwards.
    Client.connectToHost(QHostAddress::LocalHost, Port);
    ASSERT_TRUE(Client.waitForConnected(5000));
    ASSERT_TRUE(WaitFor([&] { return Client.readAll().contains("Your Callsign"); }));
    Client.write(QByteArray("MG:Callsign ") + Call + "\r\n");
    ASSERT_TRUE(WaitFor([&] { return Client.readAll().contains("Your Password"); }));
    Client.write("MG:Password secret\r\n");
}

TEST(ServerMainTest, CreationReadsInOrderThenOpensAndLogsTheStart)
{
    // Creation is put off so that the keyer, the voice keyer and the RTTY engine are set up before
    // the window looks at them.
    ServerMainFixture f(kListening + kRadio + "[RemAudServer]\nSystemTray=1\n", false);
    f.cw.port = QStringLiteral("/dev/ttyKeyer");
    f.dvk.use = true;
    f.rtty.use = true;
    f.Create();

    // The settings of every module are read before the first device is opened. The RTTY engine is
    // enabled but gets no Open: it does not start with the window.
    EXPECT_EQ(f.journal, (QStringList{"CW.IniRead", "DVK.IniRead", "Audio.IniRead", "RTTY.IniRead", "Radio.Open",
                                      "CW.Open", "DVK.Open", "Audio.Open"}));
    EXPECT_EQ(DM().ApplicationType(), TApplicationType::isRemoteServer);
    EXPECT_TRUE(f.server->Active());
    // The label shows the port from the settings, although the fixture lets the server listen on a
    // free one.
    EXPECT_EQ(f.form->PortLabel->text(), "Port 7300");
    EXPECT_EQ(f.form->AudioPortLabel->text(), "Port 4000");
    EXPECT_EQ(f.form->RadioCOMLabel->text(), "/dev/fakeradio");
    EXPECT_EQ(f.form->WKCOMLabel->text(), "/dev/ttyKeyer");
    EXPECT_TRUE(f.form->RadioOpened());
    // The radio opened at the first try, so its retry timer has nothing to do, while the poll
    // runs.
    EXPECT_FALSE(f.form->FT2KTimer().Enabled());
    EXPECT_TRUE(f.form->PollTimer().Enabled());
    EXPECT_EQ(f.form->TrayIconIndex(), 1);
    EXPECT_EQ(f.form->height(), 392);
    EXPECT_TRUE(f.ReadFile(f.LogFile()).endsWith(" Start                       \r\n"));
}

// The port error comes before the log file opens, as do the audio server's
// first lines (it logs through the window from the moment it exists): all
// follow "Start" in the order they came.
TEST(ServerMainTest, AServerThatCannotListenIsLoggedWithItsPortAndReason)
{
    // Holds the port for the whole test, so the window's server is bound to fail on it.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    const QByteArray port = QByteArray::number(taken.serverPort());
    ServerMainFixture f("[Server]\nHostname=station\nPort=" + port + "\n", false);
    // Without this the fixture's server would choose a free port and listen without trouble.
    f.server->ListenOnFreePort = false;
    // This line comes in before the log file is open. It has to be held back and written after
    // "Start", not lost.
    f.Create([](TServerMainForm& form) { form.LogEvent("Refused", "", "audio login refused"); });
    f.form->LogEvent("Connect", "", "audio link");
    EXPECT_FALSE(f.server->Active());
    const QByteArray log = f.ReadFile(f.LogFile());
    EXPECT_TRUE(log.contains(" Error                       Remote-control server port " + port + ": "));
    EXPECT_TRUE(log.toLower().contains("address")) << log.toStdString();
    // Reduces the log to the order of its four events, so the check does not depend on the text of
    // the system's error.
    QStringList events;
    for (const QByteArray& l : log.split('\n'))
        for (const char* e : {" Start ", " Refused ", " Error ", " Connect "})
            if (l.contains(e))
                events << QString(e).trimmed();
    // "Refused" stands before "Error" because it was logged before the window tried to open its
    // server.
    EXPECT_EQ(events, QStringList({"Start", "Refused", "Error", "Connect"}));
    // The rest runs on.
    EXPECT_TRUE(f.form->PollTimer().Enabled());
    EXPECT_EQ(f.journal.count("Audio.Open"), 1);
}

TEST(ServerMainTest, WithoutATrayMinimisingNeverHidesTheWindow)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()); // offscreen
    // The setting asks for the tray, but the platform has none. Hiding the window would leave the
    // user no way to get it back.
    ServerMainFixture f("[RemAudServer]\nSystemTray=1\n");
    f.form->show();
    f.form->showMinimized();
    // Called by hand to run the minimise handler itself, whatever the offscreen platform reports.
    f.form->ApplicationEventsMinimize();
    EXPECT_FALSE(f.form->isHidden());
    EXPECT_FALSE(f.form->TrayIcon->isVisible());
    // Has to bring a minimised window back even though no icon is shown.
    f.form->TrayIconClick();
    EXPECT_FALSE(f.form->isMinimized());
    const QList<QAction*> menu = f.form->TrayMenu->actions();
    ASSERT_EQ(menu.size(), 2);
    EXPECT_EQ(menu[0]->text(), "Show");
    EXPECT_EQ(menu[1]->text(), "Close");
}

// An IPC server that notes Open and Close and holds the enabled switch. The rest does nothing,
// since the window's tests look at nothing else of it.
class FakeIPCServer : public IIPCServer {
public:
    explicit FakeIPCServer(Journal& j) : journal(j) {}
    QString SessionName() const override { return {}; }
    void SetSessionName(const QString&) override {}
    bool Enabled() const override { return enabled; }
    void SetEnabled(bool v) override { enabled = v; }
    void Open() override { journal << "IPC.Open"; }
    void Close() override { journal << "IPC.Close"; }
    void SetFrequencyA(int32_t) override {}
    void SetFrequencyB(int32_t) override {}
    void SetModeA(TMode) override {}
    void SetModeB(TMode) override {}
    void SetPowerLevel(uint8_t) override {}
    void SetPowerSwitch(bool) override {}
    void SetSplit(bool) override {}
    void SetTX(bool) override {}
    Journal& journal;
    // The test does not set this itself, so a noted Open shows that the value from the settings
    // came through.
    bool enabled = false;
};

// Nobody else in this program opens the IPC server its settings enable.
TEST(ServerMainTest, AnEnabledIPCServerOpensAndClosesWithTheServer)
{
    for (const bool enabled : {true, false}) {
        ServerMainFixture f(enabled ? "[IPCServer]\nEnabled=1\n" : "", false);
        // Has to be in place before Create, which reads the switch and opens the server.
        f.ft2k->SetIPCServer(std::make_unique<FakeIPCServer>(f.journal));
        f.Create();
        EXPECT_EQ(f.journal.count("IPC.Open"), enabled ? 1 : 0);
        f.form->close();
        // Close is expected once in both rounds: the shutdown closes the server without asking
        // whether it was enabled.
        EXPECT_EQ(f.journal.count("IPC.Close"), 1);
    }
}

TEST(ServerMainTest, AbsentModulesLeaveTheirPanelsHiddenAndNoTimerRuns)
{
    ServerMainFixture f(QByteArray(), false);
    // The modules not named here stay null. The window is built by hand because the fixture's
    // Create would fill them all in.
    TServerModules m;
    m.FT2K = f.ft2k.get();
    m.Server = f.server.get();
    f.form = std::make_unique<TServerMainForm>(m);
    f.form->FormCreate();
    EXPECT_TRUE(f.form->PanelWinKey->isHidden());
    EXPECT_TRUE(f.form->PanelMMTTY->isHidden());
    EXPECT_TRUE(f.form->PanelDVK->isHidden());
    EXPECT_FALSE(f.form->WinKeyTimer().Enabled());
    EXPECT_FALSE(f.form->DVKTimer().Enabled());
    // The height without optional panels, the base to which each visible one adds 24.
    EXPECT_EQ(f.form->height(), 320);
    // Not configured: said in the log, and the program runs on.
    EXPECT_FALSE(f.server->Active());
    EXPECT_EQ(f.form->TrayIconIndex(), 0);
    // The settings name no port, hence the 0 in the message.
    EXPECT_TRUE(f.ReadFile(f.LogFile()).contains(" Error                       Remote-control server port 0: not listening"));
}

// The radio, keyer and router are each tried every 3 s until they open.
TEST(ServerMainTest, RetryTimersStopWhenTheirDeviceOpens)
{
    // Three devices fail at creation in three ways: the radio's port does not open, the keyer
    // stays inactive and the voice keyer returns false.
    ServerMainFixture f(kRadio, false);
    f.port->OpenResult = false;
    f.cw.port = QStringLiteral("/dev/ttyKeyer");
    f.cw.openWorks = false;
    f.dvk.use = true;
    f.dvk.openWorks = false;
    f.Create();
    EXPECT_TRUE(f.form->FT2KTimer().Enabled());
    EXPECT_TRUE(f.form->WinKeyTimer().Enabled());
    EXPECT_TRUE(f.form->DVKTimer().Enabled());

    f.timers.Advance(3000); // first retry: still nothing
    f.timers.Advance(3000); // second
    EXPECT_TRUE(f.form->FT2KTimer().Enabled());
    EXPECT_FALSE(f.form->RadioOpened());
    f.port->OpenResult = true;
    f.cw.openWorks = true;
    f.dvk.openWorks = true;
    // Manual time reaches the third retry, the first one that finds the devices willing.
    f.timers.Advance(3000); // third: they open
    EXPECT_FALSE(f.form->FT2KTimer().Enabled());
    EXPECT_FALSE(f.form->WinKeyTimer().Enabled());
    EXPECT_FALSE(f.form->DVKTimer().Enabled());
    EXPECT_TRUE(f.form->RadioOpened());
    EXPECT_TRUE(f.form->WinKeyOpened());
    // One try at creation and three retries make four.
    EXPECT_EQ(f.journal.count("CW.Open"), 4);
    EXPECT_EQ(f.journal.count("DVK.Open"), 4);
    const int opens = f.port->OpenCalls;
    // Room for three more retries. The unchanged counts show that the timers have really stopped.
    f.timers.Advance(9000);
    EXPECT_EQ(f.journal.count("CW.Open"), 4);
    EXPECT_EQ(f.journal.count("DVK.Open"), 4);
    EXPECT_EQ(f.port->OpenCalls, opens);
}

TEST(ServerMainTest, AFailingCloseLeavesEveryOtherStepDone)
{
    ServerMainFixture f(kListening + kRadio);
    // RTTY is the first to be closed, so its exception comes while every other step is still ahead
    // and would cost them all if it got out.
    f.rtty.throwOnClose = true;
    ASSERT_TRUE(f.server->Active());
    ASSERT_TRUE(f.port->Connected());
    // Drops the entries from the creation, so the list below holds the shutdown alone.
    f.journal.clear();
    f.form->ShutdownServer();

    EXPECT_EQ(f.journal, (QStringList{"RTTY.Close", "Audio.Close", "Radio.Close", "CW.WinKeyClose", "DVK.Close"}));
    EXPECT_FALSE(f.server->Active());
    EXPECT_FALSE(f.port->Connected());
    // The radio's settings reached the file.
    const platform::TMemIniFile disk(f.SettingsFile());
    // The settings written at the start have no such key. Its presence shows that the save took
    // place after the failed close.
    EXPECT_TRUE(disk.ValueExists("General", "ShowMeter"));
    EXPECT_EQ(disk.ReadString("COMPort", "Port", {}), "/dev/fakeradio");
    EXPECT_TRUE(f.form->ShutDownFinished());
}

// Whichever way the window goes, the shutdown and the log's end happen once,
// and the role this program runs in never reaches the file.
TEST(ServerMainTest, ShutdownRunsOnceAndKeepsTheStoredRoleAndOthersSections)
{
    ServerMainFixture f(kListening + kRadio + "[General]\nApplicationType=1\n");
    // The station program saves meanwhile.
    {
        // A second settings object writes the file behind the back of the window's, which still
        // holds what it read at the start. The shutdown must merge into this file, not put its
        // older copy over it.
        platform::TMemIniFile station(f.SettingsFile());
        station.WriteString("Station", "Wide", "1");
        station.WriteInteger("General", "CompactView", 2);
        ASSERT_TRUE(station.UpdateFile());
    }
    f.journal.clear();
    // Three ways into the same shutdown, one after the other. The first does the work and the
    // other two must find it done.
    f.form->close();
    f.form->SessionEnd();
    f.form->ShutdownServer();

    EXPECT_EQ(f.journal.count("RTTY.Close"), 1);
    EXPECT_EQ(f.journal.count("Radio.Close"), 1);
    const platform::TMemIniFile disk(f.SettingsFile());
    // The window runs as a remote server the whole time, yet the file must keep the 1 it had.
    EXPECT_EQ(disk.ReadInteger("General", "ApplicationType", -1), 1);
    EXPECT_EQ(disk.ReadInteger("General", "CompactView", -1), 2);
    EXPECT_EQ(disk.ReadString("Station", "Wide", {}), "1");
    EXPECT_EQ(disk.ReadString("Server", "Pwd", {}), "secret");
    const QByteArray log = f.ReadFile(f.LogFile());
    EXPECT_EQ(log.count(" End "), 1);
    // The log ends with the End entry and one empty line. A second run would have added another
    // pair.
    EXPECT_TRUE(log.endsWith(" End                         \r\n\r\n"));
}

TEST(ServerMainTest, SessionEndSwitchesTheRadioOffOnlyWhenSetAtStartAndOn)
{
    // The option counts as it was when the window was created, the power as it is at the end; the
    // third column is there to show that a later change of the option has no influence.
    struct Case {
        bool optionAtStart;
        bool powerOn;
        bool optionNow;
        bool expectOff;
    };
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, false},
        {false, true, true, false}, // set while running: only after a restart
        {true, true, false, true},  // cleared while running: still latched
    };
    for (const Case& c : cases) {
        ServerMainFixture f(kRadio + (c.optionAtStart ? "[Server]\nShutdownRadio=1\n" : ""));
        // Tells the window the power state directly, as no radio answers on the recording port.
        f.form->DoPowerSwitch(c.powerOn);
        f.server->SetShutdownRadio(c.optionNow);
        // Clears what creation and the power change may have sent, so the count covers the end of
        // the session alone.
        f.port->Writes.clear();
        f.form->SessionEnd();
        EXPECT_EQ(f.port->Writes.count("PS0;"), c.expectOff ? 1 : 0)
            << c.optionAtStart << c.powerOn << c.optionNow;
        EXPECT_FALSE(f.port->Connected());
        EXPECT_TRUE(f.form->ShutDownFinished());
    }
}

// The window on a simulated radio on a real line; the poll asks the radio,
// which says it is on. Null when the line could not be opened.
std::unique_ptr<ServerMainFixture> OnARadioLine(testsupport::SimulatedRadio& radio, const QByteArray& more = {})
{
    // Switched on before the window connects, so the first answer to its query already says so.
    radio.SetPowerOn(true);
    QString why;
    if (!radio.OpenPty(&why)) {
        ADD_FAILURE() << why.toStdString();
        return nullptr;
    }
    auto f = std::make_unique<ServerMainFixture>("[COMPort]\nPort=" + radio.PortName().toUtf8() + "\n" + more, true,
                                                 std::make_unique<platform::TSerialComPort>());
    EXPECT_TRUE(f->form->RadioOpened());
    // Manual time makes the poll fire and send the query. The answer then travels over a real
    // line, so it has to be waited for in real time.
    f->timers.Advance(TServerMainForm::kPollInterval);
    EXPECT_TRUE(radio.WaitForReceived("PS;"));
    EXPECT_TRUE(WaitFor([&] { return f->form->PowerOn(); }));
    // The checks above do not stop the test, so the caller must look both for null and for PowerOn
    // before it goes on.
    return f;
}

// The same on a real line: the radio hears "PS0;" before its port closes.
TEST(ServerMainTest, SessionEndSwitchesARealRadioOff)
{
    // Declared before the window, so the far end of the line is still there when the window goes.
    testsupport::SimulatedRadio radio(TTransceiver::FTDX5000);
    const auto fixture = OnARadioLine(radio, "[Server]\nShutdownRadio=1\n");
    ASSERT_TRUE(fixture && fixture->form->PowerOn());
    ServerMainFixture& f = *fixture;
    f.form->SessionEnd();
    // The command must have left before the port closed. A close that came too early would lose
    // it, and the radio would stay on.
    EXPECT_TRUE(radio.WaitForReceived("PS0;"));
    EXPECT_FALSE(radio.PowerOn());
    EXPECT_FALSE(f.ft2k->RadioComPort().Connected());
}

// The radio behind an unattended server goes away: the log says so once,
// not at every retry, and the logged-in clients are told; its port coming
// back is said the same way.
TEST(ServerMainTest, ARadioPortLostIsLoggedAndToldToLoggedInClients)
{
    QTemporaryDir dir;
    // A fixed name in a folder of our own. The next simulated radio can take it over, as a device
    // does that is plugged in again under the same name.
    const QString link = dir.path() + "/ttyUSB-radio";
    auto radio = std::make_unique<testsupport::SimulatedRadio>(TTransceiver::FT2000);
    radio->SetPowerOn(true);
    QString why;
    ASSERT_TRUE(radio->OpenPty(&why, link)) << why.toStdString();
    ServerMainFixture f(kListening + "[COMPort]\nPort=" + link.toUtf8() + "\n", true,
                        std::make_unique<platform::TSerialComPort>());
    ASSERT_TRUE(f.form->RadioOpened());
    QTcpSocket control;
    ASSERT_NO_FATAL_FAILURE(LogIn(control, f.server->ListeningPort(), "DL1ABC"));
    ASSERT_TRUE(WaitFor([&] { return f.form->UsersConnected(); }));
    QByteArray told;
    // Collects what the client is sent and looks for a text at the start of a line. What has been
    // read stays in the collection, so later checks can count in it.
    const auto toldLine = [&](const QByteArray& start) {
        return WaitFor([&] {
            told += control.readAll();
            return told.contains("\r\n" + start) || told.startsWith(start);
        });
    };
    const QByteArray lostStart = "Radio port " + link.toUtf8() + " lost: ";
    const QByteArray logLost = " Error                       " + lostStart;

    // The far end goes away without a word, and the program has to notice it from its own port.
    radio->HangUp();
    f.timers.Advance(TServerMainForm::kPollInterval); // the next query meets the loss, if nothing did before
    ASSERT_TRUE(WaitFor([&] { return !f.ft2k->RadioComPort().Connected(); }));
    ASSERT_TRUE(toldLine("MG:" + lostStart)) << told.toStdString();
    const QByteArray line = told.mid(told.indexOf("MG:" + lostStart));
    EXPECT_TRUE(line.endsWith(". Trying again every 3 s.\r\n")) << line.toStdString();
    // Time for two failed retries. If each were reported, the counts below would be more than 1.
    f.timers.Advance(2 * TFTCATInterface::kCOMPortRetryInterval);
    QByteArray log = f.ReadFile(f.LogFile());
    EXPECT_EQ(log.count(logLost), 1) << log.toStdString();
    EXPECT_EQ(told.count(lostStart), 1);

    // A client logging in while the radio is away is told at its login.
    QTcpSocket late;
    // This client was not there when the loss was reported, so the server must keep the sentence
    // and give it at login.
    ASSERT_NO_FATAL_FAILURE(LogIn(late, f.server->ListeningPort(), "DL1ABC"));
    QByteArray lateTold;
    EXPECT_TRUE(WaitFor([&] {
        lateTold += late.readAll();
        return lateTold.contains("\r\nMG:" + lostStart);
    })) << lateTold.toStdString();
    EXPECT_TRUE(lateTold.contains(". Trying again every 3 s.\r\n")) << lateTold.toStdString();

    // A new radio under the old name. The window is not told and has to find it at its next retry.
    testsupport::SimulatedRadio back(TTransceiver::FT2000);
    ASSERT_TRUE(back.OpenPty(&why, link)) << why.toStdString();
    f.timers.Advance(TFTCATInterface::kCOMPortRetryInterval);
    ASSERT_TRUE(f.ft2k->RadioComPort().Connected());
    EXPECT_TRUE(toldLine("MG:Radio port " + link.toUtf8() + " open again.\r\n")) << told.toStdString();
    log = f.ReadFile(f.LogFile());
    EXPECT_TRUE(log.contains(" Radio                       Radio port " + link.toUtf8() + " open again.\r\n"))
        << log.toStdString();

    // Once it is back, a client logging in is told nothing of it.
    QTcpSocket after;
    ASSERT_NO_FATAL_FAILURE(LogIn(after, f.server->ListeningPort(), "DL1ABC"));
    QByteArray afterTold;
    // Something sent at login, used as the sign that the login has gone through.
    ASSERT_TRUE(WaitFor([&] {
        afterTold += after.readAll();
        return afterTold.contains("SM:");
    })) << afterTold.toStdString();
    // A marker for a check that something is absent. The connection keeps the order, so once this
    // notice is here, whatever the login would have said about the radio is here as well.
    f.server->SendNotice("Station maintenance at 18 UTC");
    ASSERT_TRUE(WaitFor([&] {
        afterTold += after.readAll();
        return afterTold.contains("MG:Station maintenance at 18 UTC");
    }));
    EXPECT_FALSE(afterTold.contains("Radio port")) << afterTold.toStdString();
}

// The keyer behind an unattended server unplugged and plugged in again:
// the log says so once each way, and the logged-in clients see the
// keyer's state on its own line.
TEST(ServerMainTest, AKeyerPortLostIsLoggedAndItsStateToldToLoggedInClients)
{
    QTemporaryDir dir;
    const QString link = dir.path() + "/ttyUSB-keyer";
    // Sound devices for the keyer module, so that no real ones are touched.
    testsupport::FakeWaveDevices devices;
    testsupport::SimulatedKeyer first;
    QString why;
    ASSERT_TRUE(first.OpenPty(&why, link)) << why.toStdString();
    std::unique_ptr<TDMCW> module; // outlives the window that holds it
    ServerMainFixture f(kListening + "[WinKey]\nPort=" + link.toUtf8() + "\n", false);
    // Built after the fixture so that it picks up the manual timers, but held in a variable
    // declared before it so that it outlives the window.
    module = std::make_unique<TDMCW>(); // on the fixture's timers
    TDMCW& cw = *module;
    cw.SetRemote(f.server.get(), nullptr);
    // Has to be set before Create, which picks the keyer module for the window.
    f.realCW = &cw;
    f.Create();
    // Starting a keyer needs both an answer on a real line and timers that are moved by hand. This
    // gives the event loop 5 ms, then moves the manual time by 10, up to about 10 s of it, until
    // the condition holds.
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (int ms = 0; ms <= 10000; ms += 10) {
            if (WaitFor(done, 5))
                return true;
            f.timers.Advance(10);
        }
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return cw.WinKey.Active(); }));
    QTcpSocket control;
    ASSERT_NO_FATAL_FAILURE(LogIn(control, f.server->ListeningPort(), "DL1ABC"));
    ASSERT_TRUE(WaitFor([&] { return f.form->UsersConnected(); }));
    QByteArray told;
    // A line that starts with start, after the line from on.
    const auto toldLine = [&](const QByteArray& start, qsizetype from = 0) {
        // The start position lets a caller skip older lines. The position refers to the whole
        // collection, which grows but is not shortened.
        return WaitFor([&] {
            told += control.readAll();
            return told.indexOf("\r\n" + start, from) >= 0;
        });
    };
    const QByteArray logLost = " Error                       Keyer port " + link.toUtf8()
                             + " lost: the device went away. Trying again every 3 s.\r\n";

    first.HangUp();
    ASSERT_TRUE(WaitFor([&] { return !cw.WinKeyComPort().Connected(); }));
    // Status 2 is the one the window shows in red, 1 the one it shows in green.
    EXPECT_TRUE(toldLine("WR:2|")) << told.toStdString();
    // Two more failed retries, which must not add to the log.
    f.timers.Advance(2 * TWinKeyer::kRetryMs);
    QByteArray log = f.ReadFile(f.LogFile());
    EXPECT_EQ(log.count(logLost), 1) << log.toStdString();
    EXPECT_EQ(f.form->WKCOMShape->BrushColor(), QColor(255, 0, 0));
    EXPECT_EQ(f.form->WKCOMShape->toolTip(), "the device went away");

    testsupport::SimulatedKeyer second;
    ASSERT_TRUE(second.OpenPty(&why, link)) << why.toStdString();
    f.timers.Advance(TWinKeyer::kRetryMs);
    ASSERT_TRUE(runUntil([&] { return cw.WinKey.Active(); }));
    // The search starts behind the line that told of the loss. A WR:1| sent while the keyer was
    // first running would otherwise pass for its return.
    EXPECT_TRUE(toldLine("WR:1|", told.indexOf("\r\nWR:2|") + 1)) << told.toStdString();
    log = f.ReadFile(f.LogFile());
    EXPECT_TRUE(log.contains(" Keyer                       Keyer port " + link.toUtf8() + " open again.\r\n"))
        << log.toStdString();
    EXPECT_EQ(log.count(logLost), 1);
    EXPECT_EQ(f.form->WKCOMShape->toolTip(), "") << "the reason of the loss stays on a green lamp";

    // Gone again and switched off while away, then opened anew on a keyer
    // that is there: no return is logged for a keyer that was closed.
    second.HangUp();
    ASSERT_TRUE(WaitFor([&] { return !cw.WinKeyComPort().Connected(); }));
    ASSERT_TRUE(cw.WinKeyLost());
    // Closing ends the loss as well. Without that the next opening would look like the return of a
    // lost keyer.
    cw.Close();
    testsupport::SimulatedKeyer third;
    ASSERT_TRUE(third.OpenPty(&why, link)) << why.toStdString();
    cw.Open(TApplicationType::isRemoteServer);
    ASSERT_TRUE(runUntil([&] { return cw.WinKey.Active(); }));
    log = f.ReadFile(f.LogFile());
    // Still the one entry from the first return; the opening after the close has added none.
    EXPECT_EQ(log.count(" Keyer port " + link.toUtf8() + " open again.\r\n"), 1) << log.toStdString();
}

// A radio already in the mode the engine starts from sends no mode change.
TEST(ServerMainTest, BothVFOsShowTheirModeOnceTheRadioReports)
{
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    // Both VFOs are given the mode that the engine assumes at its start. The report then brings no
    // change, so labels that follow changes alone would stay empty.
    ASSERT_TRUE(radio.SetValue("MD0", "3"));
    ASSERT_TRUE(radio.SetValue("MD1", "3"));
    const auto fixture = OnARadioLine(radio);
    ASSERT_TRUE(fixture && fixture->form->PowerOn());
    ServerMainFixture& f = *fixture;
    // Each round lets the engine send its next request and gives the line up to 20 ms for the
    // answer. It ends as soon as VFO B has a frequency, or after 200 rounds.
    for (int step = 0; step < 200 && f.form->FrequencyBLabel->text().isEmpty(); ++step) {
        f.timers.Advance(TFTCATInterface::kRequestInterval);
        WaitFor([&] { return !f.form->FrequencyBLabel->text().isEmpty(); }, 20);
    }
    ASSERT_FALSE(f.form->FrequencyALabel->text().isEmpty());
    // Both VFOs in CW, the mode the engine starts from: no change to report.
    EXPECT_EQ(f.form->ModeALabel->text(), "CW");
    EXPECT_EQ(f.form->ModeBLabel->text(), "CW");
}

TEST(ServerMainTest, SettingsCycleClosesWritesReadsAndOpensAgainDroppingClients)
{
    ServerMainFixture f(kListening + kRadio, false);
    f.cw.port = QStringLiteral("/dev/ttyKeyer");
    f.dvk.use = true;
    f.rtty.use = true;
    f.Create();
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, f.server->ListeningPort());
    ASSERT_TRUE(client.waitForConnected(5000));
    // Connected but not logged in. Such a client is dropped by the cycle too, and is told so.
    ASSERT_TRUE(WaitFor([&] { return f.server->Clients().size() == 1; }));
    f.journal.clear();

    f.form->ApplySettings(QStringLiteral("Remote"));

    // The order matters: everything is closed and written before the first module reads. A module
    // read earlier could miss what another writes, and a device still open could not be opened
    // anew.
    EXPECT_EQ(f.journal, (QStringList{"Radio.Close", "CW.WinKeyClose", "CW.SidetoneClose", "CW.IniWrite",
                                      "Audio.Close", "Audio.IniWrite", "DVK.Close", "DVK.IniWrite", "RTTY.Close",
                                      "RTTY.IniWrite", "CW.IniRead", "DVK.IniRead", "Audio.IniRead", "Radio.Open",
                                      "CW.Open", "DVK.Open", "Audio.Open"}));
    EXPECT_EQ(DM().ApplicationType(), TApplicationType::isRemoteServer);
    EXPECT_EQ(DM().LastSetting(), "Remote");
    EXPECT_TRUE(f.server->Active());
    EXPECT_TRUE(WaitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    // The notice was sent before the link closed, so it can still be read from the socket after
    // the disconnect.
    EXPECT_TRUE(client.readAll().contains("MG:station restarts with new settings, connect again"));
}

TEST(ServerMainTest, WindowHeightFollowsTheVisibleOptionalPanels)
{
    struct Case {
        bool keyer, mmtty, dvk;
        int height;
    };
    // Each visible panel adds 24 to the base of 320: one gives 344, two give 368, three give 392.
    const Case cases[] = {{false, false, false, 320}, {true, false, false, 344}, {false, true, true, 368},
                          {true, true, true, 392}};
    for (const Case& c : cases) {
        ServerMainFixture f(QByteArray(), false);
        f.cw.port = c.keyer ? QStringLiteral("/dev/ttyKeyer") : QString();
        f.rtty.use = c.mmtty;
        f.dvk.use = c.dvk;
        f.Create();
        EXPECT_EQ(f.form->height(), c.height) << c.keyer << c.mmtty << c.dvk;
        // The minimum follows the height, so the user cannot shrink the window over a visible
        // panel.
        EXPECT_EQ(f.form->minimumHeight(), c.height);
        EXPECT_EQ(f.form->width(), 210);
    }
}

TEST(ServerMainTest, TrayPictureFollowsClientListsNotThePoll)
{
    // The first value says whether the server listens, the second whether users are on. Without
    // listening the users do not matter, so the second line gives 0 as well.
    EXPECT_EQ(TServerMainForm::TrayIndexFor(false, false), 0);
    EXPECT_EQ(TServerMainForm::TrayIndexFor(false, true), 0);
    EXPECT_EQ(TServerMainForm::TrayIndexFor(true, false), 1);
    EXPECT_EQ(TServerMainForm::TrayIndexFor(true, true), 2);

    ServerMainFixture f(kListening);
    ASSERT_EQ(f.form->TrayIconIndex(), 1);
    // The list comes with a CR after each client. The label shows line feeds between them and none
    // at the end.
    f.form->DoClientList(true, QString(), true, QStringLiteral("2026-01-02 10:00 DL1ABC\r2026-01-02 10:05 K1AB\r"));
    EXPECT_EQ(f.form->TrayIconIndex(), 2);
    EXPECT_EQ(f.form->UsersLabel->text(), "2026-01-02 10:00 DL1ABC\n2026-01-02 10:05 K1AB");
    // Its last client list comes while it still listens; the stop shows
    // at the next one.
    f.server->Close();
    // Closing sends a list without clients while the server still counts as active, which gives 1
    // and not 0.
    EXPECT_EQ(f.form->TrayIconIndex(), 1);
    f.form->DoClientList(true, QString(), true, QStringLiteral("2026-01-02 10:00 DL1ABC\r"));
    // The list names a client, but the server is closed by now, and that decides.
    EXPECT_EQ(f.form->TrayIconIndex(), 0);
    f.timers.Advance(2000); // the poll greys the shape but leaves the tray
    EXPECT_EQ(f.form->ServerShape->BrushColor(), QColor(128, 128, 128));
    EXPECT_EQ(f.form->TrayIconIndex(), 0);
}

TEST(ServerMainTest, PortStatesAndStatusesColourTheirShapes)
{
    ServerMainFixture f(kRadio);
    const QColor lime(0, 255, 0), red(255, 0, 0), grey(128, 128, 128), orange(255, 128, 0);
    // A port that is invalid and one in error are both red; grey is kept for one that is closed on
    // purpose.
    const std::pair<TCOMPortState, QColor> ports[] = {{TCOMPortState::comInvalid, red},
                                                      {TCOMPortState::comClosed, grey},
                                                      {TCOMPortState::comWaiting, orange},
                                                      {TCOMPortState::comOpen, lime},
                                                      {TCOMPortState::ComError, red}};
    // The radio and the voice keyer use the same colours, so both handlers run through the one
    // table.
    for (const auto& [state, colour] : ports) {
        f.form->DoRadioComPortState(state);
        f.form->DoDVKComPortState(state);
        EXPECT_EQ(f.form->RadioCOMShape->BrushColor(), colour) << int(state);
        EXPECT_EQ(f.form->DVKCOMShape->BrushColor(), colour) << int(state);
    }
    EXPECT_EQ(f.form->DVKCOMLabel->text(), "/dev/ttyRouter");
    const std::pair<uint8_t, QColor> keyer[] = {{0, grey}, {1, lime}, {2, red}};
    for (const auto& [status, colour] : keyer) {
        f.form->DoWKStatus(status);
        EXPECT_EQ(f.form->WKCOMShape->BrushColor(), colour);
    }
    f.form->DoAudioServerActive(true);
    EXPECT_EQ(f.form->AudioShape->BrushColor(), lime);
    // A lost sound device holds the lamp orange, its sentence the hint,
    // until it runs again.
    const QString lost = QStringLiteral("Audio capture lost: the sound server went away. Trying again every 3 s.");
    f.form->DoSoundDeviceTrouble(lost);
    EXPECT_EQ(f.form->AudioShape->BrushColor(), orange);
    EXPECT_EQ(f.form->PanelAudio->toolTip(), lost);
    f.form->DoSoundDeviceTrouble(QString());
    // Green again without a new report that the server is active: the window remembers that state
    // behind the trouble.
    EXPECT_EQ(f.form->AudioShape->BrushColor(), lime);
    EXPECT_EQ(f.form->PanelAudio->toolTip(), QString());
    f.form->DoAudioServerActive(false);
    // A stopped audio server is red, unlike a closed port, which is grey.
    EXPECT_EQ(f.form->AudioShape->BrushColor(), red);
    f.form->DoPowerSwitch(true);
    EXPECT_EQ(f.form->TXShape->BrushColor(), lime);
    EXPECT_EQ(f.form->PowerSwitchButton->text(), "Power is on");
    EXPECT_TRUE(f.form->PowerSwitchButton->isChecked());
    f.form->DoTXSet(2);
    EXPECT_EQ(f.form->TXShape->BrushColor(), red);
    f.form->DoTXSet(0);
    // Back to green, not grey, because the power is still on. With the power off the same lamp is
    // grey.
    EXPECT_EQ(f.form->TXShape->BrushColor(), lime);
    f.form->DoPowerSwitch(false);
    EXPECT_EQ(f.form->TXShape->BrushColor(), grey);
    EXPECT_EQ(f.form->PowerSwitchButton->text(), "Power is off");
    f.form->DoPowerControlWatt(100);
    EXPECT_EQ(f.form->PowerControlLabel->text(), "100W");
}

// The RTTY engine is fldigi; the window names it so.
TEST(ServerMainTest, TheRTTYPanelNamesItsEngine)
{
    ServerMainFixture f(QByteArray(), false);
    f.rtty.use = true;
    f.Create();
    // Gathers labels, button texts and hints of everything inside the panel, so the old name
    // cannot hide in a hint.
    QStringList texts;
    for (const QWidget* w : f.form->PanelMMTTY->findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            texts << button->text();
        texts << w->toolTip();
    }
    EXPECT_TRUE(texts.contains("fldigi")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.filter("MMTTY").isEmpty()) << texts.join("|").toStdString();
}

// The narrow window with every panel and the longest texts it shows.
TEST(ServerMainTest, EveryTextReadsWhole)
{
    ServerMainFixture f(QByteArray(), false);
    f.cw.port = QStringLiteral("/dev/ttyUSB0");
    f.rtty.use = true;
    f.dvk.use = true;
    f.Create();
    // Fixes the separators, so the width of the frequencies does not depend on the machine's
    // language.
    f.form->FrequencyLocale = QLocale::c();
    f.form->DoFrequency(0, 54000000);
    f.form->DoFrequency(1, 29700000);
    f.form->DoModeA(TMode::mdPKT_L);
    f.form->DoModeB(TMode::mdFSK);
    f.form->DoTransceiver(TTransceiver::FTDX5000);
    f.form->DoPowerControlWatt(200);
    f.form->show();
    // Lets the window lay itself out; before that the widgets do not have the sizes the check
    // compares with.
    QCoreApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(*f.form);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}

TEST(ServerMainTest, ModeLabels)
{
    // The second argument is the text to keep for a mode without a name of its own. The last three
    // modes give it back unchanged, and the reverse modes share the name of the normal ones.
    const std::pair<TMode, const char*> cases[] = {
        {TMode::mdLSB, "LSB"},     {TMode::mdUSB, "USB"},     {TMode::mdCW, "CW"},        {TMode::mdCW_R, "CW"},
        {TMode::mdFM, "FM"},       {TMode::mdAM, "AM"},       {TMode::mdFSK, "RTTY"},     {TMode::mdFSK_R, "RTTY"},
        {TMode::mdPKT_L, "Packet"}, {TMode::mdPKT_FM, "was"}, {TMode::mdFM_N, "was"},     {TMode::mdPKT_U, "was"}};
    for (const auto& [mode, name] : cases)
        EXPECT_EQ(TServerMainForm::ModeName(mode, QStringLiteral("was")), QLatin1String(name)) << int(mode);
}

TEST(ServerMainTest, FrequenciesShowTensOfHertzWithGroupsInEveryLocale)
{
    struct Case {
        QLocale locale;
        qint64 hz;
        QString text;
    };
    // The groups are those of the full number of hertz, and the last digit is dropped. So 14025000
    // reads 14,025,00 and 7000010 in German 7.000.01, where the last group has two digits.
    const Case cases[] = {
        {QLocale::c(), 14025000, "14,025,00"},
        {QLocale(QLocale::English, QLocale::UnitedStates), 14025000, "14,025,00"},
        {QLocale(QLocale::German, QLocale::Germany), 14025000, "14.025.00"},
        {QLocale(QLocale::German, QLocale::Germany), 7000010, "7.000.01"},
        {QLocale::c(), 1830000, "1,830,00"},
        {QLocale::c(), 470000, "470,00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TServerMainForm::FormatFrequency(c.hz, c.locale), c.text) << c.locale.name().toStdString();

    ServerMainFixture f;
    // Set before the frequencies arrive, since the labels are written with the locale of that
    // moment.
    f.form->FrequencyLocale = QLocale::c();
    f.form->DoFrequency(0, 14025000);
    f.form->DoFrequency(1, 7012340);
    EXPECT_EQ(f.form->FrequencyALabel->text(), "14,025,00");
    EXPECT_EQ(f.form->FrequencyBLabel->text(), "7,012,34");
}

TEST(ServerMainTest, TheEngineStateSetsTheRTTYBoxWithoutStartingOrStoppingIt)
{
    ServerMainFixture f(QByteArray(), false);
    f.rtty.use = true;
    f.Create();
    f.journal.clear();
    // The engine reports its own state here. The box has to follow, but must not pass it on as a
    // command: that would open an engine that already runs.
    f.form->DoRTTYConnected(true);
    EXPECT_TRUE(f.form->MMTTYCheckBox->isChecked());
    EXPECT_EQ(f.form->MMTTYShape->BrushColor(), QColor(0, 255, 0));
    f.form->DoRTTYPTT(true);
    EXPECT_EQ(f.form->MMTTYShape->BrushColor(), QColor(255, 0, 0));
    f.form->DoRTTYConnected(false);
    EXPECT_FALSE(f.form->MMTTYCheckBox->isChecked());
    EXPECT_TRUE(f.journal.isEmpty()) << f.journal.join(',').toStdString();
    // A click is the user's wish and does reach the engine: the first opens it, the second closes
    // it.
    f.form->MMTTYCheckBox->click();
    f.form->MMTTYCheckBox->click();
    EXPECT_EQ(f.journal, (QStringList{"RTTY.Open", "RTTY.Close"}));
}

TEST(ServerMainTest, MeterBoxAndMeterActionFollowEachOther)
{
    ServerMainFixture f;
    QAction* meter = f.ft2k->ShowMeterAction;
    // The test works from whatever state the meter starts in, so it does not depend on the
    // default.
    const bool start = meter->isChecked();
    EXPECT_EQ(f.form->CheckBoxMeter->isChecked(), start);
    EXPECT_EQ(f.form->CheckBoxMeter->text(), "Meter");
    f.form->CheckBoxMeter->click();
    EXPECT_EQ(meter->isChecked(), !start);
    // The click has to reach the engine too, not just the menu action.
    EXPECT_EQ(f.ft2k->FTCATInterface().ShowMeter(), !start);
    meter->trigger();
    // One change from each side brings both back to the start. If one answered the other with a
    // change of its own, they would end up apart.
    EXPECT_EQ(f.form->CheckBoxMeter->isChecked(), start);
}

// A client's power-on goes through the same sink as the station's own
// commands: twice, 500 ms apart, with what follows queued behind it.
TEST(ServerMainTest, AClientsPowerOnWakesTheRadioBeforeItsNextCommand)
{
    ServerMainFixture f(kListening + kRadio);
    QTcpSocket client;
    ASSERT_NO_FATAL_FAILURE(LogIn(client, f.server->ListeningPort(), "DL1ABC"));
    ASSERT_TRUE(WaitFor([&] { return f.form->UsersConnected(); }));
    f.port->Writes.clear();
    // Both commands go out in one write, so the second is already there when the first has only
    // begun to wake the radio.
    client.write("A0:PS1;\r\nA0:FA;\r\n");
    ASSERT_TRUE(WaitFor([&] { return f.form->CommandSink().Queued().contains("FA;"); }));
    // FA is queued and the repeated power-on still waits for its time, so the port has seen one
    // command.
    EXPECT_EQ(f.port->Writes, (QList<QByteArray>{"PS1;"}));
    f.timers.Advance(TRadioCommandSink::kPowerOnRepeatDelay);
    // Compares the first three alone, as more commands may follow once the queue runs.
    EXPECT_EQ(f.port->Writes.mid(0, 3), (QList<QByteArray>{"PS1;", "PS1;", "FA;"}));
}

TEST(ServerMainTest, ConnectionsAndLoginsReachTheLog)
{
    ServerMainFixture f(kListening);
    QTcpSocket client;
    ASSERT_NO_FATAL_FAILURE(LogIn(client, f.server->ListeningPort(), "DL1ABC"));
    ASSERT_TRUE(WaitFor([&] { return f.form->UsersConnected(); }));
    EXPECT_EQ(f.form->TrayIconIndex(), 2);
    EXPECT_TRUE(f.form->UsersLabel->text().endsWith("DL1ABC"));
    client.disconnectFromHost();
    // The end of the link is noticed in the event loop, so the log is read after the window has
    // dropped the user.
    ASSERT_TRUE(WaitFor([&] { return !f.form->UsersConnected(); }));
    const QByteArray log = f.ReadFile(f.LogFile());
    EXPECT_TRUE(log.contains(" Connect Request             \r\n"));
    EXPECT_TRUE(log.contains(" Connected        DL1ABC     Login OK\r\n"));
    EXPECT_TRUE(log.contains(" Disconnect       DL1ABC     Disconnect\r\n"));
}

// The window beside a real audio server on fake sound devices, both on
// 127.0.0.1.
struct WindowWithAudioServer {
    // The fixture is made without its window, because Create would bind the recording audio
    // server. The window is then built here on the real one.
    WindowWithAudioServer(const QByteArray& settings, std::unique_ptr<testsupport::FakeComPort> pttPort)
        : f(settings, false), audioServer(std::move(pttPort))
    {
        audioServer.SetControlServer(f.server.get());
        // Has to be set before FormCreate opens the audio server. The AudioPort in a test's
        // settings is then not the port to connect to.
        audioServer.RAServer().ServerSocket().ListenAddress = QHostAddress::LocalHost;
        audioServer.RAServer().ServerSocket().ListenOnFreePort = true;
        TServerModules m;
        m.FT2K = f.ft2k.get();
        m.Server = f.server.get();
        m.AudioServer = &audioServer;
        f.form = std::make_unique<TServerMainForm>(m);
        f.form->FormCreate();
    }
    // The window goes before the audio server it is bound to.
    ~WindowWithAudioServer() { f.form.reset(); }
    // Declared first, so the sound devices are in place when the audio server is built and last
    // until it is gone.
    testsupport::FakeWaveDevices sound;
    ServerMainFixture f;
    TDMAudioServer audioServer;
};

// OK restarts both servers: the log says so, and that whoever was logged in
// is dropped and must connect again; a keyed PTT is released first.
TEST(ServerMainTest, SettingsOkTellsTheLogThatLoggedInClientsMustConnectAgain)
{
    auto pttPort = std::make_unique<testsupport::FakeComPort>();
    // Kept before the ownership moves into the audio server, so that the test can look at the line
    // afterwards.
    testsupport::FakeComPort& ptt = *pttPort;
    ptt.ModemLinesWork = true;
    WindowWithAudioServer w(kListening + "[RemAudServer]\nActivateServer=1\nAudioPort=4000\n"
                                         "[RemAudServerPTT]\nPort=/dev/fakeptt\nRTSPin=2\n",
                            std::move(pttPort));
    ServerMainFixture& f = w.f;
    TDMAudioServer& audioServer = w.audioServer;
    ASSERT_TRUE(audioServer.RAServer().Active());
    // Remembers how long the log is now and later returns what was added, so entries from the
    // creation cannot satisfy a check.
    const auto logTail = [&, from = f.ReadFile(f.LogFile()).size()] { return f.ReadFile(f.LogFile()).mid(from); };

    // A connection that has not logged in is nobody to tell.
    QTcpSocket waiting;
    waiting.connectToHost(QHostAddress::LocalHost, f.server->ListeningPort());
    ASSERT_TRUE(waiting.waitForConnected(5000));
    ASSERT_TRUE(WaitFor([&] { return f.server->Clients().size() == 1; }));
    f.form->ApplySettings(QStringLiteral("Remote"));
    EXPECT_TRUE(logTail().contains(" Settings OK                 restarting the servers: no client is logged in\r\n"))
        << logTail().toStdString();

    QTcpSocket control;
    ASSERT_NO_FATAL_FAILURE(LogIn(control, f.server->ListeningPort(), "DL1ABC"));
    ASSERT_TRUE(WaitFor([&] { return f.form->UsersConnected(); }));
    // The port is asked for after the first restart, because the server may have taken another
    // free one since then.
    remotetest::AudioClient speaker(audioServer.RAServer().ServerSocket().ListeningPort());
    speaker.Login("DL1ABC", "secret");
    // Waits until sound arrives, which shows that the login was accepted, before it asks for the
    // PTT.
    ASSERT_TRUE(speaker.WaitBlocks(1));
    speaker.Control("P:1");
    ASSERT_TRUE(WaitFor([&] { return audioServer.PTT(); }));
    // The transmit line is really keyed here. Without this the check for 0 after the restart would
    // prove nothing.
    ASSERT_EQ(ptt.RTS, 1);
    const QByteArray before = f.ReadFile(f.LogFile());

    f.form->ApplySettings(QStringLiteral("Remote"));

    const QByteArray cycle = f.ReadFile(f.LogFile()).mid(before.size());
    EXPECT_TRUE(cycle.contains(" Settings OK                 restarting the servers: 1 logged-in client is dropped "
                               "and must connect again; the PTT keyed by DL1ABC is released\r\n"))
        << cycle.toStdString();
    EXPECT_TRUE(cycle.contains(" Disconnect       DL1ABC     dropped by Settings OK, must connect again\r\n"))
        << cycle.toStdString();
    // The usual text would suggest that the user left by choice, so it must not appear beside the
    // special one.
    EXPECT_FALSE(cycle.contains(" Disconnect       DL1ABC     Disconnect\r\n"));
    EXPECT_TRUE(WaitFor([&] { return control.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(speaker.WaitClosed());
    EXPECT_FALSE(audioServer.PTT());
    EXPECT_EQ(ptt.RTS, 0);

    // Leaving later is an ordinary disconnect again.
    QTcpSocket again;
    // The special reason belongs to one restart. If it were kept, this user's own leaving would be
    // logged as a drop.
    ASSERT_NO_FATAL_FAILURE(LogIn(again, f.server->ListeningPort(), "DL1ABC"));
    ASSERT_TRUE(WaitFor([&] { return f.form->UsersConnected(); }));
    again.disconnectFromHost();
    ASSERT_TRUE(WaitFor([&] { return !f.form->UsersConnected(); }));
    EXPECT_TRUE(f.ReadFile(f.LogFile()).endsWith(" Disconnect       DL1ABC     Disconnect\r\n"));
}

// The window says who OK dropped, and the client is told why before its link
// closes; a client's audio PTT keyed without a PTT port is named as
// released too.
TEST(ServerMainTest, SettingsOkShowsWhoWasDroppedAndNamesAnAudioPTTWithoutAPort)
{
    WindowWithAudioServer w("[Server]\nHostname=station\nPort=7300\nPwd=secret\n"
                            "[ServerUsers]\nUser0=DL1ABC\nUser1=DL2XYZ\n"
                            "[RemAudServer]\nActivateServer=1\nAudioPort=4000\n",
                            std::make_unique<testsupport::FakeComPort>());
    ServerMainFixture& f = w.f;
    TDMAudioServer& audioServer = w.audioServer;
    ASSERT_TRUE(audioServer.RAServer().Active());

    // Returns when the user stands at the end of the window's list, so two calls in a row give a
    // known order. The blank before the call matters: the note about dropped users has a line feed
    // there and cannot be taken for a new login.
    const auto login = [&](QTcpSocket& control, const QByteArray& call) {
        control.connectToHost(QHostAddress::LocalHost, f.server->ListeningPort());
        ASSERT_TRUE(control.waitForConnected(5000));
        ASSERT_TRUE(WaitFor([&] { return control.readAll().contains("Your Callsign"); }));
        control.write("MG:Callsign " + call + "\r\n");
        ASSERT_TRUE(WaitFor([&] { return control.readAll().contains("Your Password"); }));
        control.write("MG:Password secret\r\n");
        ASSERT_TRUE(WaitFor([&] { return f.form->UsersLabel->text().endsWith(u' ' + QString::fromLatin1(call)); }));
    };
    QTcpSocket first, second;
    login(first, "DL1ABC");
    login(second, "DL2XYZ");
    remotetest::AudioClient speaker(audioServer.RAServer().ServerSocket().ListeningPort());
    speaker.Login("DL2XYZ", "secret");
    ASSERT_TRUE(speaker.WaitBlocks(1));
    speaker.Control("P:1");
    // Without a PTT port the line's state says nothing, so the audio connection that holds the PTT
    // is the sign to wait for.
    ASSERT_TRUE(WaitFor([&] { return audioServer.RAServer().ServerSocket().PTTOwner() != nullptr; }));
    ASSERT_FALSE(audioServer.PTT()) << "no PTT port: no line is keyed";
    // Empties the socket, so that what is read later comes from the restart.
    first.readAll();
    const QByteArray before = f.ReadFile(f.LogFile());

    f.form->ApplySettings(QStringLiteral("Remote"));

    const QByteArray cycle = f.ReadFile(f.LogFile()).mid(before.size());
    // Two clients put the sentence in the plural. The PTT is named after the second user, who
    // holds it, not after the first in the list.
    EXPECT_TRUE(cycle.contains(" Settings OK                 restarting the servers: 2 logged-in clients are dropped "
                               "and must connect again; the PTT keyed by DL2XYZ is released\r\n"))
        << cycle.toStdString();
    EXPECT_EQ(f.form->UsersLabel->text(), "Dropped by Settings OK,\nmust connect again:\nDL1ABC\nDL2XYZ");
    QByteArray told;
    // Reads in the same step that tests the state, so the last bytes before the close are in the
    // collection when the wait ends.
    EXPECT_TRUE(WaitFor([&] {
        told += first.readAll();
        return first.state() == QAbstractSocket::UnconnectedState;
    }));
    // The reason is the last thing the client hears; nothing may follow it on this link.
    EXPECT_TRUE(told.endsWith("MG:station restarts with new settings, connect again\r\n")) << told.toStdString();
    EXPECT_EQ(audioServer.RAServer().ServerSocket().PTTOwner(), nullptr);

    // The next client list replaces the note.
    QTcpSocket again;
    login(again, "DL1ABC");
    EXPECT_FALSE(f.form->UsersLabel->text().contains("Dropped"));
}

// OK that would drop logged-in clients first says so and names them;
// Cancel there keeps the dialog open and the clients on. With nobody
// logged in OK asks nothing.
TEST(ServerMainTest, SettingsOkAsksFirstWhenItWouldDropLoggedInClients)
{
    WindowWithAudioServer w("[Server]\nHostname=station\nPort=7300\nPwd=secret\n[ServerUsers]\nUser0=DL1ABC\n"
                            "[RemAudServer]\nActivateServer=1\nAudioPort=4000\n",
                            std::make_unique<testsupport::FakeComPort>());
    ServerMainFixture& f = w.f;
    QList<platform::MessageRequest> asked;
    // The answerer below holds this by reference, so changing it later changes what the next
    // question is answered with.
    platform::MsgButton answer = platform::mbCancel;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        asked << r;
        return answer;
    });
    std::vector<int> results;
    // Takes the place of showing the dialog: it presses OK, notes the result and returns it as a
    // user's session would. The cast to a reference throws if another dialog comes up.
    platform::SetModalRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<TServerSettingsDlg&>(d);
        dialog.OKButtonClick();
        results.push_back(dialog.result());
        return dialog.result();
    });
    // The restart writes one such line each time, so the count tells whether one took place.
    const auto settingsOkLines = [&] { return f.ReadFile(f.LogFile()).count(" Settings OK "); };

    f.form->SettingsAction->trigger();
    // Nobody is logged in, so OK goes through without a question and restarts at once.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(results, std::vector<int>{QDialog::Accepted});
    EXPECT_EQ(settingsOkLines(), 1);

    QTcpSocket control;
    ASSERT_NO_FATAL_FAILURE(LogIn(control, f.server->ListeningPort(), "DL1ABC"));
    ASSERT_TRUE(WaitFor([&] { return f.form->UsersConnected(); }));

    f.form->SettingsAction->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, "OK restarts the servers with the new settings and drops every logged-in client; "
                             "each must connect again.\n\nLogged in now: DL1ABC");
    EXPECT_EQ(asked[0].buttons, unsigned(platform::mbOK | platform::mbCancel));
    // The dialog was not accepted, so its result is still the one it started with.
    EXPECT_EQ(results.back(), QDialog::Rejected) << "Cancel keeps the dialog open";
    // No new line: after Cancel neither the settings nor the servers were touched.
    EXPECT_EQ(settingsOkLines(), 1);
    EXPECT_EQ(control.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(f.form->UsersConnected());

    answer = platform::mbOK;
    f.form->SettingsAction->trigger();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(results.back(), QDialog::Accepted);
    EXPECT_EQ(settingsOkLines(), 2);
    EXPECT_TRUE(WaitFor([&] { return control.state() == QAbstractSocket::UnconnectedState; }));
    // Both hooks are shared by the whole test program and refer to variables of this test, so they
    // must be taken back before it ends.
    platform::SetModalRunner({});
    platform::SetMessageAnswerer({});
}

} // namespace

// The role key belongs to the station program; OK in this program's settings
// writes what its pages changed and leaves the role as the file had it.
TEST(ServerMainTest, SettingsOkWritesItsPagesButNotTheStationsRole)
{
    // Three different stored roles, so a program that wrote one fixed value would be caught by the
    // others.
    for (const int stored : {0, 1, 3}) {
        ServerMainFixture f(kListening + kRadio + "[General]\nApplicationType=" + QByteArray::number(stored) + "\n",
                            false);
        // The dialog edits the real audio server.
        TDMAudioServer audioServer(std::make_unique<testsupport::FakeComPort>());
        TServerModules m;
        m.FT2K = f.ft2k.get();
        m.Server = f.server.get();
        m.AudioServer = &audioServer;
        f.form = std::make_unique<TServerMainForm>(m);
        f.form->FormCreate();
        bool shown = false;
        platform::SetModalRunner([&](QDialog& d) {
            auto& dialog = dynamic_cast<TServerSettingsDlg&>(d);
            shown = true;
            // One real change, so the test can tell a save that left out the role from no save at
            // all.
            dialog.ServerSide.Server->PortEdit->setText("7301");
            dialog.OKButtonClick();
            return dialog.result();
        });
        f.form->SettingsAction->trigger();
        platform::SetModalRunner({});
        ASSERT_TRUE(shown);
        const platform::TMemIniFile disk(f.SettingsFile());
        EXPECT_EQ(disk.ReadInteger("Server", "Port", -1), 7301) << stored;
        // The running role, checked in the next line, differs from what the file keeps; the two
        // must not be mixed at the save.
        EXPECT_EQ(disk.ReadInteger("General", "ApplicationType", -1), stored);
        EXPECT_EQ(DM().ApplicationType(), TApplicationType::isRemoteServer);
        // The window is bound to the audio server of this round, which goes before the fixture
        // does, so the window has to go now.
        f.form.reset();
    }
}

namespace {

// Asks the system for a free port and gives it up again on return, so that a server under test can
// take it.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

// What the pages change is what the servers do right after OK: the control
// server listens on its new port and lets the new user in with the new
// password, the audio server listens on its new port.
TEST(ServerMainTest, SettingsOkServesTheNewPortsUsersAndPassword)
{
    const quint16 before = FreePort(), control = FreePort(), audio = FreePort();
    // Each probe is closed before the next one starts, so the system may hand out the same number
    // twice. The test needs the old and the new port to differ.
    ASSERT_NE(before, control);
    WindowWithAudioServer w("[Server]\nHostname=station\nPort=" + QByteArray::number(before)
                                + "\nPwd=secret\n[ServerUsers]\nUser0=DL1ABC\n[RemAudServer]\nActivateServer=1\nAudioPort=4000\n",
                            std::make_unique<testsupport::FakeComPort>());
    ServerMainFixture& f = w.f;
    // The window came up on free ports. From here on a restart takes the ports from the settings,
    // which are those typed into the dialog below.
    f.server->ListenOnFreePort = false;
    w.audioServer.RAServer().ServerSocket().ListenOnFreePort = false;
    platform::SetModalRunner([&](QDialog& d) {
        auto& dialog = dynamic_cast<TServerSettingsDlg&>(d);
        dialog.ServerSide.Server->PortEdit->setText(QString::number(control));
        // One user to a line; the second one is new and is the one who logs in below.
        dialog.ServerSide.Users->UsersMemo->setPlainText("DL1ABC\nDL2XYZ");
        dialog.ServerSide.Users->PasswordEdit->setText("newword");
        dialog.ServerSide.AudioServerPort->AudioPortEdit->setText(QString::number(audio));
        dialog.OKButtonClick();
        return dialog.result();
    });
    f.form->SettingsAction->trigger();
    platform::SetModalRunner({});

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, control);
    ASSERT_TRUE(client.waitForConnected(5000)) << "the control server on its new port";
    QByteArray seen;
    const auto answered = [&](const char* text) {
        // Adds to what was seen before, so an answer that arrives in pieces is still found, and a
        // failed check can show the whole talk.
        return WaitFor([&] { return (seen += client.readAll()).contains(text); });
    };
    ASSERT_TRUE(answered("Your Callsign"));
    // The new user with the new password: the login succeeds only if both have reached the running
    // server, not just the file.
    client.write("MG:Callsign DL2XYZ\r\n");
    ASSERT_TRUE(answered("Your Password")) << seen.toStdString();
    client.write("MG:Password newword\r\n");
    EXPECT_TRUE(answered("MG:Login OK")) << seen.toStdString();

    QTcpSocket audioClient;
    audioClient.connectToHost(QHostAddress::LocalHost, audio);
    // Being let in is not tested here; the connection alone shows which port the audio server has
    // taken.
    EXPECT_TRUE(audioClient.waitForConnected(5000)) << "the audio server on its new port";
    QTcpSocket old;
    old.connectToHost(QHostAddress::LocalHost, before);
    EXPECT_FALSE(old.waitForConnected(1000)) << "nothing listens on the old port";
}
