/*
 * Drives the main window through the callbacks it hooks onto the CAT engine, the remote client and
 * server and the audio client, then checks the status bar, the actions and the fakes. A test sets
 * plain fields of a fake, fires a callback such as client.OnConnection() and reads back what the
 * window called. The window must be created before a callback is fired, since that is when it
 * hooks itself on. Many tests concern the last status field, where notices of several sources are
 * stacked with the newest in front and withdrawn one by one. The rest cover the radio's port, the
 * command road by role, the remote audio buttons and the style sheet.
 */
#include "core/modules/DataModuleFT2K.h"
#include "core/DataModuleNeighbours.h"
#include "panels/CATMonitorPanel.h"
#include "shell/MainStatusBar.h"
#include "widgets/VisualStyle.h"
#include "tests/shell/MainFormFixture.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TextFit.h"
#include "widgets/Colors.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QToolButton>

#include <functional>
#include <string>
#include <vector>

namespace {

// Stores what the window sets and counts its calls, but never answers with an event: a click that
// calls Connect() raises connects and nothing more. Status changes are fired by the tests through
// the callbacks inherited from the interface.
class FakeAudioClient final : public IMainAudioClient {
public:
    void SetHost(const QString& v) override { host = v; }
    void SetAudioPort(uint32_t v) override { audioPort = v; }
    void SetUsername(const QString& v) override { username = v; }
    void SetPassword(const QString& v) override { password = v; }
    bool AutoConnect() const override { return autoConnect; }
    bool TransmitOnMOX() const override { return onMOX; }
    bool TransmitOnVOX() const override { return onVOX; }
    void Connect() override { ++connects; }
    void Disconnect() override { ++disconnects; }
    bool Transmit() const override { return transmit; }
    void SetTransmit(bool v) override { transmit = v; }
    void SetTransmitEnabled(bool v) override { transmitEnabled.push_back(v); }
    bool ChannelLeft() const override { return left; }
    void SetChannelLeft(bool v) override { left = v; }
    bool ChannelRight() const override { return right; }
    void SetChannelRight(bool v) override { right = v; }

    QString host, username, password;
    uint32_t audioPort = 0;
    bool autoConnect = false, onMOX = false, onVOX = false;
    bool transmit = false, left = false, right = false;
    int connects = 0, disconnects = 0;
    // Keeps each call in order and not just the last value, so a needless second call with the
    // same value shows as an extra entry.
    std::vector<bool> transmitEnabled;
};

// Supplies the connect action, whose tooltip the link lamp shows, and one fixed remote base, whose
// address and login the window must pass on to the audio client.
class FakeRemoteClient final : public IMainRemoteClient {
public:
    FakeRemoteClient() { action.setToolTip("Disconnect from the remote base"); }
    QAction* ClientConnectButtonAction() override { return &action; }
    TRemoteBaseParameter GetActiveRemoteBase() const override
    {
        TRemoteBaseParameter p;
        p.Host = "base.example.net";
        p.AudioPort = 4000;
        p.Username = "op";
        p.Password = "secret";
        return p;
    }
    QAction action{"Connect"};
};

// Empty because the server test uses only the inherited OnUserList callback.
class FakeRemoteServer final : public IMainRemoteServer {};

// The road of the "A0:" lines.
class FakeDMClient final : public IDMClient {
public:
    void IniRead() override {}
    void IniWrite() override {}
    void Update() override {}
    void Close() override {}
    // The one call that leaves a trace; the others do nothing or return empty values.
    void Send(const QString& Line) override { sent.push_back(Line.toStdString()); }
    void RemoteClientSend(const QString&) override {}
    void SetClientConnectActionEnabled(bool) override {}
    int32_t ActiveRemoteBase() const override { return -1; }
    TRemoteBaseParameter GetRemoteBase(int32_t) const override { return {}; }
    std::vector<std::string> sent;
};

class MainFormEventsTest : public MainFormTest {
protected:
    // The role goes into the settings before the window is created. In these tests 3 is the remote
    // client, 1 the server and 0 the program that works its own radio.
    void CreateWithNeighbours(int role = 3)
    {
        WriteSettings("[General]\nApplicationType=" + QByteArray::number(role) + "\n");
        TMainFormNeighbours n;
        n.AudioClient = &audio;
        n.Client = &client;
        n.Server = &server;
        Create(n);
    }
    TMainStatusBar& Bar() { return *form->StatusBarPanel; }

    FakeAudioClient audio;
    FakeRemoteClient client;
    FakeRemoteServer server;
};

// --- CAT engine -----------------------------------------------------------------

TEST_F(MainFormEventsTest, OnlyANewModeTypeBringsTheToolWindowsInLine)
{
    CreateWithNeighbours();
    timers.Advance(TMainForm::kStartTimer1Interval);
    // Clears what the start itself may have recorded, so only the mode events below count.
    audio.transmitEnabled.clear();
    Engine().OnModeChange(TModeType::mtCW); // the type the window starts with
    EXPECT_TRUE(audio.transmitEnabled.empty());
    EXPECT_EQ(form->MessagePanelAction->text(), "CW Messages");

    Engine().OnModeChange(TModeType::mtPhone);
    EXPECT_EQ(form->ModeType(), TModeType::mtPhone);
    // One entry for the change from CW to phone. The repeated phone event adds none, and the
    // change to digital then appends false.
    EXPECT_EQ(audio.transmitEnabled, std::vector<bool>{true});
    EXPECT_EQ(form->MessagePanelAction->text(), "DVK Messages");
    Engine().OnModeChange(TModeType::mtPhone);
    EXPECT_EQ(audio.transmitEnabled.size(), 1u);

    Engine().OnModeChange(TModeType::mtDigital);
    EXPECT_EQ(audio.transmitEnabled, (std::vector<bool>{true, false}));
    EXPECT_EQ(form->MessagePanelAction->text(), "RTTY Messages");
}

// One case of the table: which event comes in which mode, whether its setting allows transmitting,
// and the audio client's transmit state before and after.
struct MoxRow {
    bool vox; // the VOX event instead of MOX
    TModeType mode;
    bool transmitOn; // TransmitOnMOX / TransmitOnVOX
    bool before;
    bool value;
    bool after;
};

class MainFormMoxTest : public MainFormEventsTest, public ::testing::WithParamInterface<MoxRow> {};

// Switching on needs both the phone mode and the setting of that event. Switching off needs
// neither: the CW row with the setting off still goes from true to false, so a transmission cannot
// stay on after a mode change.
TEST_P(MainFormMoxTest, TransmitFollowsMoxAndVoxOnlyInPhone)
{
    const MoxRow& row = GetParam();
    CreateWithNeighbours();
    Engine().OnModeChange(row.mode);
    // transmitOn goes to the setting of the row's own event and the other stays false, so a
    // transmission that starts must have come through the matching setting.
    audio.onMOX = !row.vox && row.transmitOn;
    audio.onVOX = row.vox && row.transmitOn;
    audio.transmit = row.before;
    if (row.vox)
        Engine().OnVoxChange(row.value);
    else
        Engine().OnMOXChange(row.value);
    EXPECT_EQ(audio.transmit, row.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainFormMoxTest,
    ::testing::Values(MoxRow{false, TModeType::mtPhone, true, false, true, true},
                      MoxRow{false, TModeType::mtCW, true, false, true, false},
                      MoxRow{false, TModeType::mtDigital, true, false, true, false},
                      MoxRow{false, TModeType::mtPhone, false, false, true, false},
                      MoxRow{false, TModeType::mtCW, false, true, false, false},
                      MoxRow{false, TModeType::mtPhone, true, true, false, false},
                      MoxRow{true, TModeType::mtPhone, true, false, true, true},
                      MoxRow{true, TModeType::mtCW, true, false, true, false},
                      MoxRow{true, TModeType::mtDigital, false, true, false, false},
                      // The MOX setting does not open the VOX road.
                      MoxRow{true, TModeType::mtPhone, false, false, true, false}));

TEST_F(MainFormEventsTest, TheSubReceiverSwitchesTheRightAudioChannel)
{
    CreateWithNeighbours();
    Engine().OnSubReceiver(true);
    EXPECT_TRUE(audio.right);
    Engine().OnSubReceiver(false);
    EXPECT_FALSE(audio.right);
}

// --- The radio's port ----------------------------------------------------------------

TEST_F(MainFormEventsTest, AnAbsentRadioPortIsNamedInTheStatusBarUntilTheRadioAnswers)
{
    // Nothing exists at this path yet. Further down it becomes a link to the simulated radio's
    // pseudo-terminal, which is how a device appears under a name that was already configured.
    const QString device = folders.Root() + "/ttyUSB-radio";
    WriteSettings("[General]\nApplicationType=0\n[COMPort]\nPort=" + device.toUtf8() + "\nBaudRate=38400\n");
    Create();
    const QString notice = Bar().StatusBarPanel5->text();
    EXPECT_TRUE(notice.contains(device + " could not be opened: ")) << notice.toStdString();
    EXPECT_TRUE(notice.contains(": No such file or directory.")) << "the reason is told";
    EXPECT_FALSE(ft2k->RadioComPort().Connected());

    // The radio is plugged in: the retry opens its port, the power query
    // finds it and the notice goes.
    testsupport::SimulatedRadio radio(TTransceiver::FT2000);
    ASSERT_TRUE(OpenRadio(radio));
    ASSERT_TRUE(QFile::link(radio.PortName(), device));
    // Two steps with a timer each: the retry only opens the port, and the notice stays since an
    // open port does not prove that a radio is there. The power query then gets an answer, which
    // arrives over the pseudo-terminal and so has to be waited for.
    timers.Advance(TFTCATInterface::kCOMPortRetryInterval);
    ASSERT_TRUE(ft2k->RadioComPort().Connected());
    EXPECT_EQ(Bar().StatusBarPanel5->text(), notice) << "shown until the radio answers";
    timers.Advance(TFTCATInterface::kPowerSwitchInterval);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Engine().ComState() == TComState::csConnected; }));
    EXPECT_TRUE(Bar().StatusBarPanel5->text().isEmpty());
}

TEST_F(MainFormEventsTest, NoRadioPortChosenIsSaidPlainly)
{
    // An empty port name is no failed opening: it gets a text of its own with no device or system
    // error in it.
    WriteSettings("[General]\nApplicationType=0\n[COMPort]\nPort=\n");
    Create();
    EXPECT_TRUE(Bar().StatusBarPanel5->text().contains("No radio port")) << Bar().StatusBarPanel5->text().toStdString();
}

// --- Command sink by role ----------------------------------------------------------

TEST_F(MainFormEventsTest, AsRemoteClientCommandsGoToTheServerAndTheMonitorStillLogsThem)
{
    // A port is configured all the same, to show that a remote client leaves it closed.
    WriteSettings("[General]\nApplicationType=3\n[COMPort]\nPort=/dev/null-radio\n");
    FakeDMClient link;
    TNeighbourModules modules;
    modules.Client = &link;
    Create({}, 1920, modules);
    EXPECT_FALSE(ft2k->RadioComPort().Connected());
    // The monitor ignores an engine that never left initialising.
    Engine().SetComState(TComState::csOffline);
    form->CATMonitorAction->trigger();

    // One command takes two roads: the link gets it with the "A0:" prefix, the monitor logs it
    // with "TX: " in front and without that prefix.
    ft2k->FT2KCATCommandTXEvent("FA00014250000;");
    EXPECT_EQ(link.sent, std::vector<std::string>{"A0:FA00014250000;"});
    EXPECT_EQ(form->CATMonitorPanel->Lines(), QStringList{"TX: FA00014250000;"});
}

// --- Remote control ------------------------------------------------------------------

TEST_F(MainFormEventsTest, TheLinkLampFollowsTheConnection)
{
    CreateWithNeighbours();
    EXPECT_EQ(Bar().ShapeColor(), widgets::clMaroon);
    client.OnConnection(TConnection::conConnecting, "connecting...");
    EXPECT_EQ(Bar().ShapeColor(), 0x0080FFu);
    EXPECT_EQ(Bar().ConnectShape->toolTip(), "Disconnect from the remote base");
    // conNone changes nothing: the lamp keeps the colour of the connecting state.
    client.OnConnection(TConnection::conNone, "");
    EXPECT_EQ(Bar().ShapeColor(), 0x0080FFu);

    client.OnConnection(TConnection::conConnected, "connected");
    EXPECT_EQ(Bar().ShapeColor(), widgets::clLime);
    // The audio client learns where to connect, but without auto-connect
    // it waits for the operator.
    EXPECT_EQ(audio.host, "base.example.net");
    EXPECT_EQ(audio.audioPort, 4000u);
    EXPECT_EQ(audio.username, "op");
    EXPECT_EQ(audio.password, "secret");
    EXPECT_EQ(audio.connects, 0);

    client.OnRCMAverage(42);
    // Put there by hand as the traffic display would be, so that the disconnect has something to
    // clear. The delay in the first panel comes from the OnRCMAverage() call above.
    Bar().StatusBarPanel3->setText(" RX 1.8 kB/s");
    EXPECT_EQ(Bar().StatusBarPanel1->text(), " 42 ms");
    client.OnConnection(TConnection::conDisconnected, "disconnected");
    EXPECT_EQ(Bar().ShapeColor(), widgets::clMaroon);
    // The audio client is told to disconnect with the link, although here it never connected.
    EXPECT_EQ(audio.disconnects, 1);
    EXPECT_TRUE(Bar().StatusBarPanel1->text().isEmpty());
    EXPECT_TRUE(Bar().StatusBarPanel3->text().isEmpty());
    EXPECT_TRUE(messages.empty());
}

// A link the server dropped says why where the operator looks, until the
// next connect; the operator's own disconnect is no news.
TEST_F(MainFormEventsTest, ALinkTheServerDroppedSaysWhyUntilTheNextConnect)
{
    CreateWithNeighbours();
    // The event is conDisconnected in both cases and only its text differs: a reason such as this
    // becomes a notice and the lamp's tooltip, while the plain "disconnected" leaves both as they
    // are without one.
    const QString why = "Home dropped the link: Station1 is shutting down";
    client.OnConnection(TConnection::conConnected, "connected");
    client.OnConnection(TConnection::conDisconnected, why);
    EXPECT_EQ(Bar().StatusBarPanel5->text(), " " + why);
    EXPECT_EQ(Bar().ConnectShape->toolTip(), why);
    EXPECT_EQ(Bar().ShapeColor(), widgets::clMaroon);
    EXPECT_EQ(audio.disconnects, 1);
    EXPECT_TRUE(messages.empty()) << "said, not a box to click away";

    client.OnConnection(TConnection::conConnecting, "connecting...");
    EXPECT_TRUE(Bar().StatusBarPanel5->text().isEmpty());
    // Connecting withdraws the reason from the tooltip as well, which falls back to that of the
    // connect action.
    EXPECT_EQ(Bar().ConnectShape->toolTip(), "Disconnect from the remote base");
    client.OnConnection(TConnection::conConnected, "connected");
    client.OnConnection(TConnection::conDisconnected, "disconnected");
    EXPECT_TRUE(Bar().StatusBarPanel5->text().isEmpty());
    EXPECT_EQ(Bar().ConnectShape->toolTip(), "Disconnect from the remote base");

    // Another notice shown since is left alone by the next connect.
    client.OnConnection(TConnection::conDisconnected, why);
    form->ShowNotice(TNoticeSource::Message, "DX de QX2BB: VK2ABC 14025.0 CQ");
    client.OnConnection(TConnection::conConnecting, "connecting...");
    // No "(+1 more)" at the end: the link's notice has gone from behind the newer one, which
    // stays.
    EXPECT_EQ(Bar().StatusBarPanel5->text(), " DX de QX2BB: VK2ABC 14025.0 CQ");
}

// --- Notices ---------------------------------------------------------------------------

// The status bar's last field is shared by everything that goes wrong:
// what is withdrawn takes only itself away, whichever came first.
TEST_F(MainFormEventsTest, ANoticeWithdrawnLeavesTheOthersThatStillHold)
{
    CreateWithNeighbours();
    // Each source has its own way to raise a notice and its own event that ends it, such as a
    // connected radio for the port or an empty text for the sound. The texts begin with the space
    // that the field puts before a notice.
    const struct {
        const char* name;
        const char* text; // as the field shows it
        std::function<void()> say, withdraw;
    } sources[] = {
        {"radio port", " No radio port is chosen: the radio is not controlled.",
         [&] { form->DoComPortState(TCOMPortState::comInvalid); }, [&] { form->DoComState(TComState::csConnected); }},
        {"link", " Home dropped the link: Station1 is shutting down",
         [&] { client.OnConnection(TConnection::conDisconnected, "Home dropped the link: Station1 is shutting down"); },
         [&] { client.OnConnection(TConnection::conConnecting, "connecting..."); }},
        {"PTT", " PTT ptt0: RTS on failed, no such device",
         [&] { form->DoPTTError("PTT ptt0: RTS on failed, no such device"); },
         [&] { form->DoAudioServerActive(true); }},
        {"client sound", " Sound output lost: the sound server went away. Trying again every 3 s.",
         [&] { audio.OnSoundNotice("Sound output lost: the sound server went away. Trying again every 3 s."); },
         [&] { audio.OnSoundNotice(""); }},
        {"server sound", " Audio capture lost: the sound server went away. Trying again every 3 s.",
         [&] { form->DoSoundDeviceTrouble("Audio capture lost: the sound server went away. Trying again every 3 s."); },
         [&] { form->DoSoundDeviceTrouble(""); }},
    };
    QLabel* field = Bar().StatusBarPanel5;
    for (const auto& first : sources)
        for (const auto& second : sources) {
            // Both loops run over the same array, so equal addresses mean the same source. That
            // leaves 20 ordered pairs of the five sources, each pair tried in both orders.
            if (&first == &second)
                continue;
            const std::string pair = std::string(first.name) + " then " + second.name;
            first.say();
            second.say();
            EXPECT_EQ(field->text(), QString(second.text) + "  (+1 more)") << pair << ": the newest shows";
            // The tooltip lists all notices, the newest first and one to a line, without the
            // field's leading space that mid(1) takes off.
            EXPECT_EQ(field->toolTip(), QString(second.text).mid(1) + "\n" + QString(first.text).mid(1)) << pair;
            second.withdraw();
            EXPECT_EQ(field->text(), first.text) << pair << ": the older still holds";
            EXPECT_EQ(field->toolTip(), QString(first.text).mid(1)) << pair;
            // Raised again after its withdrawal, it is new once more and goes back to the front.
            second.say();
            first.withdraw();
            EXPECT_EQ(field->text(), second.text) << pair << ": the newer still holds";
            // Also clears the field for the next pair; a notice left over would turn its "(+1
            // more)" into "(+2 more)".
            second.withdraw();
            EXPECT_EQ(field->text(), "") << pair;
            EXPECT_EQ(field->toolTip(), "") << pair;
        }
}

// A source that says the same again (a port retried every 3 s) keeps its
// place behind a newer notice; each line of a source is a notice of its own.
TEST_F(MainFormEventsTest, ANoticeSaidAgainDoesNotPushTheNewerOnesAside)
{
    CreateWithNeighbours();
    QLabel* field = Bar().StatusBarPanel5;
    const QString capture = "Audio capture lost: the sound server went away. Trying again every 3 s.";
    const QString playback = "Audio playback lost: The specified resource does not exist. Trying again every 3 s.";
    form->DoSoundDeviceTrouble(capture);
    form->DoPTTError("PTT ptt0: RTS on failed, no such device");
    // The same text again, as a retry would give it. It keeps its place, so the PTT notice stays
    // in front.
    form->DoSoundDeviceTrouble(capture);
    EXPECT_EQ(field->text(), " PTT ptt0: RTS on failed, no such device  (+1 more)");
    // Each call gives the full set of lines that hold for this source. The capture line is known
    // and stays last, the playback line is new and goes first: playback, PTT, capture, hence "(+2
    // more)".
    form->DoSoundDeviceTrouble(capture + "\n" + playback);
    EXPECT_EQ(field->text(), " " + playback + "  (+2 more)");
    EXPECT_EQ(field->toolTip(), playback + "\nPTT ptt0: RTS on failed, no such device\n" + capture);
    // The capture runs again: the playback and the PTT still hold.
    form->DoSoundDeviceTrouble(playback);
    // The capture line was not in the last call and so is withdrawn. The playback line was, and
    // keeps its place before the PTT.
    EXPECT_EQ(field->text(), " " + playback + "  (+1 more)");
    EXPECT_EQ(field->toolTip(), playback + "\nPTT ptt0: RTS on failed, no such device");
}

// A client whose speaker and microphone are both lost: at the window's
// first width the newest notice shows whole, and that transmitting stopped
// is in the field, not cut away behind the other.
TEST_F(MainFormEventsTest, BothSoundNoticesOfAClientAreReadableWhole)
{
    CreateWithNeighbours();
    // Shown and laid out first, because whether a text fits depends on the real width of the
    // field.
    form->show();
    QCoreApplication::processEvents();
    const QString output = "Sound output lost: the sound server went away. Trying again every 3 s.";
    const QString input = "Sound input lost: the sound server went away. Transmitting stopped.";
    audio.OnSoundNotice(output);
    // The output line is repeated along with the new input line, since a line left out would count
    // as withdrawn. The input line is the newer one and therefore the one on display.
    audio.OnSoundNotice(output + "\n" + input);
    QCoreApplication::processEvents();
    QLabel* field = Bar().StatusBarPanel5;
    EXPECT_EQ(field->text(), " " + input + "  (+1 more)") << "width " << field->width();
    EXPECT_EQ(field->toolTip(), input + "\n" + output);
    const auto found = testsupport::UnreadableTexts(Bar());
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
}

// Too narrow a field shows the start of the newest notice, marked as cut;
// the tooltip has every word, and a wider field shows it whole until it
// narrows again.
TEST_F(MainFormEventsTest, ANoticeTooLongForTheFieldIsCutVisiblyAndWholeInItsTooltip)
{
    // A status bar on its own, so its width can be chosen freely without a main window around it.
    TMainStatusBar bar;
    bar.resize(1000, TMainStatusBar::kHeight);
    bar.show();
    QCoreApplication::processEvents();
    const QString lost = "Lost the connection to radio port /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0 "
                         "(the device went away). Trying again every 3 s.";
    bar.SetNotice(TNoticeSource::RadioPort, lost);
    const QString shown = bar.StatusBarPanel5->text();
    EXPECT_TRUE(shown.startsWith(" Lost the connection to radio port")) << shown.toStdString();
    // The last character is an ellipsis, which marks the text as cut.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(bar.StatusBarPanel5->toolTip(), lost);
    EXPECT_TRUE(testsupport::UnreadableTexts(bar).empty());
    bar.resize(2400, TMainStatusBar::kHeight);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.StatusBarPanel5->text(), " " + lost);
    // The whole text does not hold the bar at that width.
    bar.resize(1000, TMainStatusBar::kHeight);
    QCoreApplication::processEvents();
    // A label normally asks for room for its whole text, which could keep the bar from shrinking
    // again. The bar must reach 1000 and cut the notice just as it did the first time.
    EXPECT_EQ(bar.width(), 1000);
    EXPECT_EQ(bar.StatusBarPanel5->text(), shown);
}

TEST_F(MainFormEventsTest, AutoConnectedAudioListensToTheSubReceiverUnlessTheRadioHasNone)
{
    // The window is built anew for each model, so the callbacks of the fakes belong to the window
    // under test.
    for (TTransceiver model : {TTransceiver::FT2000, TTransceiver::FT950, TTransceiver::FTDX5000}) {
        CreateWithNeighbours();
        Engine().SetTransceiver(model);
        audio.autoConnect = true;
        // The fake outlives each window, so what the previous model left in it has to be cleared.
        audio.left = audio.right = false;
        audio.connects = 0;
        client.OnConnection(TConnection::conConnected, "connected");
        EXPECT_TRUE(audio.left);
        // Both channels are switched on for the FT2000 and the FTDX5000. The FT950 has no sub
        // receiver, so its right channel stays off.
        EXPECT_EQ(audio.right, model != TTransceiver::FT950) << static_cast<int>(model);
        EXPECT_EQ(audio.connects, 1);
        form.reset();
    }
}

TEST_F(MainFormEventsTest, AFailedConnectionShowsItsTextOnceTheEventHasReturned)
{
    CreateWithNeighbours();
    for (TConnection c : {TConnection::conInvalid, TConnection::conNoRespone, TConnection::conRejected}) {
        messages.clear();
        client.OnConnection(c, "connection refused");
        EXPECT_EQ(Bar().ShapeColor(), widgets::clRed);
        // Nothing may be shown while the callback is still running, as a modal box would keep the
        // client from returning from its own event. The message is queued and appears once
        // processEvents() runs.
        EXPECT_TRUE(messages.empty());
        QCoreApplication::processEvents();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "connection refused");
    }
}

// The first argument works the lamp, lime for true and maroon for false; the names are shown as
// they come.
TEST_F(MainFormEventsTest, TheServerShowsItsUsers)
{
    CreateWithNeighbours(1);
    server.OnUserList(true, "op1, op2");
    EXPECT_EQ(Bar().StatusBarPanel3->text(), "op1, op2");
    EXPECT_EQ(Bar().ShapeColor(), widgets::clLime);
    server.OnUserList(false, "");
    EXPECT_EQ(Bar().ShapeColor(), widgets::clMaroon);
}

// --- Remote audio ----------------------------------------------------------------------

TEST_F(MainFormEventsTest, TheAudioButtonsShowTheAudioClientsState)
{
    CreateWithNeighbours();
    QToolButton* connect = Bar().AudioConnectButton;
    // The order of the rows matters: the refused row expects the hint that the connected row
    // before it has set. The text passed with the status is not used for the hint.
    const struct {
        TConnectionStatus status;
        bool down;
        const char* hint;
    } rows[] = {{TConnectionStatus::cConnecting, false, "Connecting..."},
                {TConnectionStatus::cConnected, true, "Disconnect remote audio"},
                {TConnectionStatus::cRefused, false, "Disconnect remote audio"}, // the hint stays
                {TConnectionStatus::cDisconnected, false, "Connect remote audio"}};
    for (const auto& row : rows) {
        audio.OnConnectionStatus(row.status, "ignored");
        EXPECT_EQ(connect->isChecked(), row.down);
        EXPECT_EQ(connect->toolTip(), row.hint);
    }

    // Only the first figure, the received traffic, is shown in this panel.
    audio.OnNetworkTraffic("1.8 kB/s", "0.9 kB/s");
    EXPECT_EQ(Bar().StatusBarPanel3->text(), " RX 1.8 kB/s");
    audio.OnTransmitting(true);
    EXPECT_TRUE(Bar().TransmitButton->isChecked());
    // The callback carries no values: the window asks the client for both channels, so the fake's
    // fields have to be set before it is fired.
    audio.left = false;
    audio.right = true;
    audio.OnChannelChange();
    EXPECT_TRUE(Bar().ChannelLeftButton->isChecked());
    EXPECT_FALSE(Bar().ChannelRightButton->isChecked());
}

TEST_F(MainFormEventsTest, TheAudioButtonsToggleTheAudioClient)
{
    CreateWithNeighbours();
    Bar().AudioConnectButton->click();
    EXPECT_EQ(audio.connects, 1);
    Bar().TransmitButton->click();
    EXPECT_TRUE(audio.transmit);
    Bar().ChannelLeftButton->click();
    EXPECT_TRUE(audio.left);
    // Two clicks, on and off again: each click must turn round the client's present state rather
    // than always switch on.
    Bar().ChannelRightButton->click();
    Bar().ChannelRightButton->click();
    EXPECT_FALSE(audio.right);
}

TEST_F(MainFormEventsTest, PresetButtonsLoadTheRadiosPresets)
{
    CreateWithNeighbours(0);
    int loaded = 0;
    // Counts on the action itself, so the click on the second preset button is seen to reach the
    // radio module's SSB action.
    QObject::connect(ft2k->LoadPresetsSSBAction, &QAction::triggered, [&loaded] { ++loaded; });
    // No preset stored yet: nothing to load.
    EXPECT_FALSE(Bar().PresetButton2->isEnabled());
    ft2k->LoadPresetsSSBAction->setEnabled(true);
    EXPECT_TRUE(Bar().PresetButton2->isEnabled());
    Bar().PresetButton2->click();
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(Bar().PresetButton2->toolTip(), ft2k->LoadPresetsSSBAction->text());
}

// --- DX cluster --------------------------------------------------------------------------

TEST_F(MainFormEventsTest, TheClusterActionsFollowItsConnection)
{
    CreateWithNeighbours(0);
    // Calls the handler directly, so no cluster module or connection is needed. The menu item
    // offers the opposite of the present state: it names the cluster while disconnected and says
    // "Disconnect" once connected.
    form->DoDXCluster(true, "DX Summit", false);
    EXPECT_FALSE(form->DXCSendCommandAction->isEnabled());
    EXPECT_FALSE(form->SendSpotAction->isEnabled());
    EXPECT_EQ(form->MIDXCConnect->text(), "Connect to DX Summit");
    form->DoDXCluster(false, "DX Summit", true);
    EXPECT_TRUE(form->DXCSendCommandAction->isEnabled());
    EXPECT_TRUE(form->SendSpotAction->isEnabled());
    EXPECT_EQ(form->MIDXCConnect->text(), "Disconnect");
}

// --- Visual style ----------------------------------------------------------------------------

class StyleGuard {
public:
    ~StyleGuard()
    {
        qApp->setStyleSheet(QString());
        widgets::SetActiveStyle(widgets::TVisualStyle{});
    }
};

TEST_F(MainFormEventsTest, TheStyleSheetBesideTheProgramIsLoadedWhenItExists)
{
    StyleGuard guard;
    CreateWithNeighbours(0);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(widgets::ActiveStyle().Enabled);
    // The sheet is looked for when a window is created, so the first window goes and a second one
    // is made after the file has been written.
    form.reset();

    QFile sheet(folders.Root() + "/Mavrotel.qss");
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("QWidget { color: #00ff00; }\n");
    // Closing writes the buffered text to disk; the window reads the file by its name.
    sheet.close();
    CreateWithNeighbours(0);
    EXPECT_TRUE(qApp->styleSheet().contains("#00ff00"));
    ASSERT_TRUE(widgets::ActiveStyle().Enabled);
    // The colour of the sheet's QWidget rule also reaches the style record, #00ff00 being 0, 255,
    // 0.
    EXPECT_EQ(widgets::ActiveStyle().LabelText, QColor(0, 255, 0));
}

TEST(VisualStyleTest, AStyleFileThatCannotBeReadChangesNothing)
{
    StyleGuard guard;
    testsupport::TempFolders folders;
    EXPECT_EQ(widgets::StyleFileName(folders.Root(), "Mavrotel"), folders.Root() + "/Mavrotel.qss");
    EXPECT_FALSE(widgets::LoadStyleFile(folders.Root() + "/Missing.qss"));
    // A folder of that name exists but is no file.
    ASSERT_TRUE(QDir().mkpath(folders.Root() + "/Folder.qss"));
    // The path exists but cannot be opened as a file. It must fail like the missing one and leave
    // both the sheet and the active style untouched.
    EXPECT_FALSE(widgets::LoadStyleFile(folders.Root() + "/Folder.qss"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_FALSE(widgets::ActiveStyle().Enabled);
}

} // namespace

// An old device number taken as a name needs nothing done: said together,
// the sentences pass as good news does, and a later one stands alone.
TEST_F(MainFormEventsTest, DeviceNumbersMappedPassLikeGoodNews)
{
    Create();
    TMainStatusBar& bar = *form->StatusBarPanel;
    const QString output = "Sound output: the stored device number 2 was taken as \"headset\" and saved by that name.";
    const QString sidetone = "CW sidetone: the stored device number 0 was taken as \"speakers\" and saved by that name.";
    form->DoSettingsNotice(output);
    form->DoSettingsNotice(sidetone);
    // The second sentence joins the first on a new line instead of replacing it, though both use
    // the same source.
    EXPECT_EQ(bar.Notice(TNoticeSource::Message), output + "\n" + sidetone);
    EXPECT_TRUE(bar.Notices().contains(output));
    EXPECT_TRUE(bar.Notices().contains(sidetone));
    // One run of the passing time takes both away, with no event to withdraw them.
    timers.Advance(TMainStatusBar::kPassingMs);
    EXPECT_EQ(bar.Notice(TNoticeSource::Message), "");
    EXPECT_FALSE(bar.Notices().contains(output)) << bar.Notices().join(u'\n').toStdString();

    form->DoSettingsNotice(sidetone);
    // Just the new sentence: those that have passed are not joined to it again.
    EXPECT_EQ(bar.Notice(TNoticeSource::Message), sidetone);
}
