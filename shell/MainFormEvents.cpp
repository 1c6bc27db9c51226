// The main window's command sink, status bar and the handlers of the data
// modules' events.
#include "shell/MainForm.h"

#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleDVK.h"
#include "accessories/DataModuleFlexControl.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/MessagePanel.h"
#include "accessories/RTTYPanel.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleIni.h"
#include "logforms/LogPanel.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "platform/core/ComPort.h"
#include "panels/CATMonitorPanel.h"
#include "panels/FTTransceiverPanel.h"
#include "panels/FTTransceiverPanelBase.h"
#include "panels/YaesuRotatorPanel.h"
#include "platform/MessageBox.h"
#include "shell/MainStatusBar.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "widgets/Colors.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <utility>

namespace {

// Red sits in the low byte here: 0xFF red, 0x80 green and no blue. DoClientConnection gives it to
// the link lamp while a connect is under way.
constexpr uint32_t kOrange = 0x0080FF;

} // namespace

// FFT2K must be set before this runs, because it is dereferenced at once and BindStatusBar takes
// its preset actions from it. The neighbours and the cluster are optional: a null one is skipped
// and its handlers are not called. Assigning a handler replaces the one the slot held before.
void TMainForm::BindEvents()
{
    TDMFT2K& ft2k = *FFT2K;
    ft2k.FT2KCATCommandRXEvent = [this](const QString& c) { DoFT2KCATCommandRX(c); };
    ft2k.FT2KCATCommandTXEvent = [this](const QString& c) { DoFT2KCATCommandTX(c); };
    TFTCATInterface& e = Engine();
    e.OnSubReceiver = [this](bool v) { DoSubReceiver(v); };
    e.OnModeChange = [this](TModeType v) { DoModeChange(v); };
    e.OnMOXChange = [this](bool v) { DoMOXChange(v); };
    e.OnVoxChange = [this](bool v) { DoVoxChange(v); };
    e.OnTransceiver = [this](TTransceiver v) { DoTransceiver(v); };
    e.OnComPortState = [this](TCOMPortState v) { DoComPortState(v); };
    e.OnComState = [this](TComState v) { DoComState(v); };

    if (IMainRemoteClient* client = FNeighbours.Client) {
        client->OnConnection = [this](TConnection c, const QString& m) { DoClientConnection(c, m); };
        client->OnRCMAverage = [this](int32_t v) { DoRCMAverage(v); };
        client->OnServerNotice = [this](const QString& t) { ShowNotice(TNoticeSource::Link, t); };
        client->OnRadioNotice = [this](bool away, const QStringList& forms) { DoRadioNotice(away, forms); };
        // As the button's default action it supplies the button's text, icon, tool tip and enabled
        // state, so no handler here has to keep them in step. DoClientConnection copies the same
        // action's tool tip to the lamp beside it.
        StatusBarPanel->ClientConnectButton->setDefaultAction(client->ClientConnectButtonAction());
    }
    if (IMainRemoteServer* server = FNeighbours.Server)
        server->OnUserList = [this](bool c, const QString& u) { DoServerUserList(c, u); };
    if (IMainAudioClient* audio = FNeighbours.AudioClient) {
        audio->OnChannelChange = [this] { DoAudioChannelChange(); };
        audio->OnConnectionStatus = [this](TConnectionStatus v, const QString& t) { DoAudioConnectionStatus(v, t); };
        audio->OnNetworkTraffic = [this](const QString& r, const QString& t) { DoAudioNetworkTraffic(r, t); };
        audio->OnTransmitting = [this](bool v) { DoAudioTransmitting(v); };
        audio->OnSoundNotice = [this](const QString& t) { DoAudioSoundNotice(t); };
    }
    if (FDXCluster) {
        FDXCluster->OnDXClusterEvent = [this](bool e, const QString& n, bool c) { DoDXCluster(e, n, c); };
        FDXCluster->DXSpots.OnMessage = [this](const TDXSpot& s) { DoDXSpotMessage(s); };
        FDXCluster->DXSpots.OnWWVData = [this] { DoWWVData(); };
        FDXCluster->DXSpots.FTCATInterface = &Engine();
        // A refused connect and a dropped link write to the same Cluster notice, so the later one
        // replaces the earlier. It is taken down by OnRefusalMended or by DoDXCluster reporting a
        // connection.
        FDXCluster->OnConnectRefused = [this](const QString& why) {
            StatusBarPanel->SetNotice(TNoticeSource::Cluster, FDXCluster->NoticeForms(why));
        };
        FDXCluster->OnDropped = [this](const QString& why) {
            StatusBarPanel->SetNotice(TNoticeSource::Cluster, FDXCluster->NoticeForms(why));
        };
        FDXCluster->OnRefusalMended = [this] { ClearNotice(TNoticeSource::Cluster); };
    }
    BindStatusBar();
}

void TMainForm::BindStatusBar()
{
    TMainStatusBar* bar = StatusBarPanel;
    connect(bar->AudioConnectButton, &QToolButton::clicked, this, [this] { AudioConnectButtonClick(); });
    connect(bar->TransmitButton, &QToolButton::clicked, this, [this] { TransmitButtonClick(); });
    connect(bar->ChannelLeftButton, &QToolButton::clicked, this, [this] { ChannelLeftButtonClick(); });
    connect(bar->ChannelRightButton, &QToolButton::clicked, this, [this] { ChannelRightButtonClick(); });
    // The order of the pairs decides which preset each button loads; the tool tip, the enabled
    // state and the click all follow from the pair.
    const std::pair<QToolButton*, QAction*> presets[] = {{bar->PresetButton1, FFT2K->LoadPresetsCWAction},
                                                         {bar->PresetButton2, FFT2K->LoadPresetsSSBAction},
                                                         {bar->PresetButton3, FFT2K->LoadPresetsRTTYAction},
                                                         {bar->PresetButton4, FFT2K->LoadPresetsJT65Action}};
    for (const auto& [button, action] : presets) {
        button->setToolTip(action->text());
        // A preset without a text cannot be loaded; the button says so.
        button->setEnabled(action->isEnabled());
        // The button is the context object because the action belongs to the module, which may
        // live longer: Qt drops the connection when the button is destroyed, so the captured
        // pointer is not used after that.
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        // The click goes through the action and not to the module directly, so a disabled action
        // also blocks the load.
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    }
}

// The modules may outlive the window (a test, a restart of the window):
// nothing of theirs may call into it afterwards.
void TMainForm::UnbindEvents()
{
    if (FCW) {
        FCW->OnKeyerOpen = nullptr;
        FCW->OnServerKeyerLost = nullptr;
        FCW->OnServerKeyerClosed = nullptr;
        FCW->WinKeyComPortEvent = nullptr;
    }
    if (FFlexControl)
        FFlexControl->OnKnobPortState = nullptr;
    if (FDVK) {
        FDVK->DVKComPortEvent = nullptr;
        FDVK->OnServerRouter = nullptr;
    }
    // FFT2K also marks whether the window is still attached: it is set to null at the end, so a
    // second call stops here and does not reach for the engine again.
    if (!FFT2K)
        return;
    FFT2K->FT2KCATCommandRXEvent = nullptr;
    FFT2K->FT2KCATCommandTXEvent = nullptr;
    TFTCATInterface& e = Engine();
    e.OnSubReceiver = nullptr;
    e.OnModeChange = nullptr;
    e.OnMOXChange = nullptr;
    e.OnVoxChange = nullptr;
    e.OnTransceiver = nullptr;
    e.OnComPortState = nullptr;
    e.OnComState = nullptr;
    if (IMainRemoteClient* client = FNeighbours.Client) {
        client->OnConnection = nullptr;
        client->OnRCMAverage = nullptr;
        client->OnServerNotice = nullptr;
        client->OnRadioNotice = nullptr;
    }
    if (IMainRemoteServer* server = FNeighbours.Server)
        server->OnUserList = nullptr;
    if (FDXCluster) {
        FDXCluster->OnConnectRefused = nullptr;
        FDXCluster->OnDropped = nullptr;
        FDXCluster->OnRefusalMended = nullptr;
    }
    if (IMainAudioClient* audio = FNeighbours.AudioClient) {
        audio->OnChannelChange = nullptr;
        audio->OnConnectionStatus = nullptr;
        audio->OnNetworkTraffic = nullptr;
        audio->OnTransmitting = nullptr;
        audio->OnSoundNotice = nullptr;
    }
    // The panels are given the engine as a pointer and not through the callbacks above, so it has
    // to be taken back from each of them separately.
    CATMonitorPanel->SetFTCATInterface(nullptr);
    YaesuRotatorPanel->SetFTCATInterface(nullptr);
    if (FTTransceiverPanel)
        FTTransceiverPanel->SetFTCATInterface(nullptr);
    // Last, because the steps above still reach the module through it. ShowRadioPortOpened tests
    // it for null and does nothing from then on.
    FFT2K = nullptr;
}

// --- Command sink ------------------------------------------------------------------

void TMainForm::DoFT2KCATCommandTX(const QString& Command)
{
    // The sink gets the command whether or not the monitor is switched on; the monitor only
    // receives a copy. Its first argument tells the directions apart: true for sent, false for
    // received.
    FCommandSink->Write(Command);
    if (CATMonitorAction->isChecked())
        CATMonitorPanel->DoCATCommand(true, Command);
}

void TMainForm::DoFT2KCATCommandRX(const QString& Command)
{
    if (CATMonitorAction->isChecked())
        CATMonitorPanel->DoCATCommand(false, Command);
}

// For a notice with a single wording. Handlers that have shorter wordings as well pass the whole
// list to SetNotice themselves.
void TMainForm::ShowNotice(TNoticeSource Source, const QString& Text) { StatusBarPanel->SetNotice(Source, Text); }

void TMainForm::UpdateStatusBar()
{
    const TApplicationType role = DM().ApplicationType();
    StatusBarPanel->UpdateForRole(role);
    // A client drives no port of its own: a notice about one is stale.
    if (role == TApplicationType::isRemoteClient) {
        ClearNotice(TNoticeSource::RadioPort);
        // DoComPortState may have greyed the rotator for a local port before the role changed. In
        // the client role DoRadioNotice decides about it, from what the station reports.
        ShowRotatorAway(false);
    }
}

// The engine is silent between opening a port and the radio's first answer
// (up to one power query later): the notice about the old port would stay.
void TMainForm::ShowRadioPortOpened()
{
    // This only replaces a notice that is already up; with none there is nothing stale to correct.
    // Once the engine is connected DoComState has the say, and a text about waiting would be
    // wrong.
    if (StatusBarPanel->Notice(TNoticeSource::RadioPort).isEmpty() || !FFT2K || !FFT2K->RadioComPort().Connected()
        || Engine().ComState() == TComState::csConnected)
        return;
    ShowNotice(TNoticeSource::RadioPort, QStringLiteral("Radio port %1 is open: waiting for the radio to answer.")
                                             .arg(FFT2K->RadioComPort().Port));
}

// --- CAT engine -----------------------------------------------------------------------

void TMainForm::DoModeChange(TModeType Value)
{
    // A repeated report of the same mode must not rebuild the tool windows. The stored mode is
    // also what DoMOXChange, DoVoxChange and ShowMessagePanelState go by, so it has to follow
    // every real change.
    if (Value == FModeType)
        return;
    FModeType = Value;
    UpdateToolWindows();
}

// Starting and stopping are not symmetrical. Audio starts only in phone mode and with the option
// set, but it stops on every release. If MOX goes on in phone and the mode changes before it goes
// off, the release still ends the audio, which a test of the mode would prevent.
void TMainForm::DoMOXChange(bool Value)
{
    IMainAudioClient* audio = FNeighbours.AudioClient;
    if (!audio)
        return;
    if (!Value)
        audio->SetTransmit(false);
    else if (audio->TransmitOnMOX() && FModeType == TModeType::mtPhone)
        audio->SetTransmit(true);
}

// The same rule as for MOX, with an option of its own. Both handlers set the one transmit state of
// the audio client, so the last event to arrive decides it.
void TMainForm::DoVoxChange(bool Value)
{
    IMainAudioClient* audio = FNeighbours.AudioClient;
    if (!audio)
        return;
    if (!Value)
        audio->SetTransmit(false);
    else if (audio->TransmitOnVOX() && FModeType == TModeType::mtPhone)
        audio->SetTransmit(true);
}

// The right audio channel carries the sub receiver, so it follows it. DoClientConnection makes the
// first choice from the radio's model when it connects the audio by itself.
void TMainForm::DoSubReceiver(bool Value)
{
    if (IMainAudioClient* audio = FNeighbours.AudioClient)
        audio->SetChannelRight(Value);
}

// A radio port that cannot be opened, or that went away, would otherwise
// leave a panel that looks alive; the notice stays until the radio answers.
void TMainForm::DoComPortState(TCOMPortState Value)
{
    const TFTCATInterface& e = Engine();
    // The engine may have no port object yet; the notice is then built with an empty port name.
    const QString port = e.COMPort() ? e.COMPort()->Port : QString();
    QString notice;
    // The interval is in milliseconds and the notice speaks of whole seconds; a fraction is cut
    // off.
    const int retry = TFTCATInterface::kCOMPortRetryInterval / 1000;
    // The port's texts name the port already; the notice names it once.
    const auto reasonAfter = [&](const QString& echo, const QString& tail = QString()) {
        // Both ends must match before anything is cut; otherwise the text is used whole. With port
        // COM3, "Cannot open COM3: Access denied" loses its first 18 characters and leaves "Access
        // denied". "Lost the connection to COM3 (device removed)" has 44 characters: 29 go in
        // front and 1 behind, and the 14 of "device removed" stay.
        QString reason = e.COMPortError();
        if (reason.startsWith(echo) && reason.endsWith(tail))
            reason = reason.mid(echo.size(), reason.size() - echo.size() - tail.size());
        return reason;
    };
    // Tried again while lost: the loss is said as it was.
    if (Value == TCOMPortState::comWaiting && e.COMPortLost())
        Value = TCOMPortState::ComError;
    switch (Value) {
    case TCOMPortState::ComError:
        notice = QStringLiteral("Lost the connection to radio port %1 (%2). Trying again every %3 s.")
                     .arg(port, reasonAfter(QStringLiteral("Lost the connection to %1 (").arg(port), QStringLiteral(")")))
                     .arg(retry);
        break;
    case TCOMPortState::comWaiting: {
        const QString reason = reasonAfter(QStringLiteral("Cannot open %1: ").arg(port));
        notice = (e.COMPortLost()
                      ? QStringLiteral("Lost radio port %1: %2. Trying again every %3 s.")
                      : QStringLiteral("Radio port %1 could not be opened: %2. Trying again every %3 s."))
                     .arg(port, reason)
                     .arg(retry);
        break;
    }
    case TCOMPortState::comInvalid:
        notice = QStringLiteral("No radio port is chosen: the radio is not controlled.");
        break;
    // An opened port does not take the notice down, since the radio may still be silent.
    // DoComState clears it when the radio answers.
    default:
        return;
    }
    ShowNotice(TNoticeSource::RadioPort, notice);
    // Only a lost port greys the rotator; one that was never opened leaves it as it is. DoComState
    // enables it again once the radio answers.
    if (e.COMPortLost())
        ShowRotatorAway(true);
}

// The rotator is the radio's: with the radio's port away its keys would
// turn nothing and its heading is the last one heard.
void TMainForm::ShowRotatorAway(bool Away)
{
    YaesuRotatorPanel->setEnabled(!Away);
    YaesuRotatorPanel->setToolTip(Away ? QStringLiteral("The radio is away: the rotator is not controlled") : QString());
}

// --- Keyer ----------------------------------------------------------------------------------

void TMainForm::ShowPortNotice(TPortNotice& Notice, TCOMPortState Value, const QString& Port, bool Lost,
                               const QString& Reason, int RetrySeconds)
{
    // The keyer, the knob and the router share this. Each brings its own TPortNotice, which holds
    // the place of the notice, its wordings and whether a loss has been told. That flag carries
    // over between calls: a loss sets it, a reopening uses it up and a close drops it.
    switch (Value) {
    case TCOMPortState::ComError:
    case TCOMPortState::comWaiting:
        if (Lost) {
            // The flag is set here but not reset in the other branch, so a failed attempt between
            // the loss and the return does not make the return go unmentioned.
            Notice.Lost = true;
            Notice.Forms = Notice.Words.LostForms(Port, Reason);
        } else {
            Notice.Forms = Notice.Words.NotOpenForms(Port, Reason, RetrySeconds);
        }
        StatusBarPanel->SetNotice(Notice.Source, Notice.Forms);
        return;
    case TCOMPortState::comOpen:
        Notice.Forms.clear();
        ClearNotice(Notice.Source);
        // The flag is read and reset in one step, so each loss is followed by one message of
        // return. A port that opens without an earlier loss only has its notice cleared.
        if (std::exchange(Notice.Lost, false))
            StatusBarPanel->ShowPassing(Notice.Words.BackForms(Port));
        return;
    case TCOMPortState::comInvalid:
    case TCOMPortState::comClosed:
        Notice.Forms.clear();
        // A port closed or no longer chosen is not a loss. Without this reset the next opening
        // would be announced as a return.
        Notice.Lost = false;
        ClearNotice(Notice.Source);
        return;
    }
}

// Because an open port is passed over, a notice of loss and its flag stay until DoKeyerOpen. The
// interval is turned from milliseconds into the seconds the notice speaks of.
void TMainForm::DoWinKeyComPortState(TCOMPortState Value)
{
    // The port open is not a keyer yet: DoKeyerOpen says when one answers.
    if (!FCW || Value == TCOMPortState::comOpen)
        return;
    // No keyer chosen, or closed: said only when a key needs one.
    ShowPortNotice(FKeyerNotice, Value, FCW->WinKeyPort(), FCW->WinKeyLost(), FCW->WinKeyPortError(),
                   TWinKeyer::kRetryMs / 1000);
}

// The client has no keyer port to ask for a name or a reason, so the notice is filled in here and
// not by ShowPortNotice. Setting Lost is what lets DoKeyerOpen say later that the keyer is back.
void TMainForm::DoServerKeyerLost()
{
    FKeyerNotice.Lost = true;
    // The wordings run from the fullest to the shortest and say the same thing.
    FKeyerNotice.Forms = QStringList{QStringLiteral("The station's keyer went away: CW is not sent until it is back."),
                                     QStringLiteral("Station's keyer away: CW is not sent"),
                                     QStringLiteral("Keyer away: CW not sent")};
    StatusBarPanel->SetNotice(TNoticeSource::Keyer, FKeyerNotice.Forms);
}

// Switched off at the station, or nothing known of it once the link is
// gone: its loss no longer holds, and nothing came back.
void TMainForm::DoServerKeyerClosed()
{
    // In the other roles FKeyerNotice speaks of the keyer port here, and word from a station must
    // not wipe it.
    if (DM().ApplicationType() != TApplicationType::isRemoteClient)
        return;
    FKeyerNotice.Forms.clear();
    FKeyerNotice.Lost = false;
    ClearNotice(TNoticeSource::Keyer);
}

// The end of both kinds of loss. A client speaks of the station's keyer and needs no FCW;
// otherwise the local port is meant.
void TMainForm::DoKeyerOpen()
{
    if (DM().ApplicationType() == TApplicationType::isRemoteClient) {
        FKeyerNotice.Forms.clear();
        ClearNotice(TNoticeSource::Keyer);
        if (std::exchange(FKeyerNotice.Lost, false))
            StatusBarPanel->ShowPassing({QStringLiteral("The station's keyer is back."), QStringLiteral("Keyer back")});
    } else if (FCW) {
        // The last three arguments are placeholders: the open case of ShowPortNotice reads only
        // the port name and the flag kept in the notice.
        ShowPortNotice(FKeyerNotice, TCOMPortState::comOpen, FCW->WinKeyPort(), false, QString(), 0);
    }
}

// --- Knob and router --------------------------------------------------------------------------

void TMainForm::SetFlexControl(TDMFlexControl* Value)
{
    // The module set before must let go of the window first, or it would go on reporting its port
    // here beside the new one. Null is allowed and only detaches.
    if (FFlexControl)
        FFlexControl->OnKnobPortState = nullptr;
    FFlexControl = Value;
    if (Value)
        Value->OnKnobPortState = [this](TCOMPortState v) { DoKnobPortState(v); };
}

// Two separate sources are bound: DVKComPortEvent for the router port on this side, OnServerRouter
// for the station's router as a client hears of it. Both are taken off the old module before the
// new one is stored.
void TMainForm::SetDVK(TDMDVK* Value)
{
    if (FDVK) {
        FDVK->DVKComPortEvent = nullptr;
        FDVK->OnServerRouter = nullptr;
    }
    FDVK = Value;
    if (Value) {
        Value->DVKComPortEvent = [this](TCOMPortState v) { DoRouterPortState(v); };
        Value->OnServerRouter = [this](bool Present) { DoServerRouter(Present); };
    }
}

void TMainForm::DoKnobPortState(TCOMPortState Value)
{
    // With no knob chosen nothing is said, and nothing already shown is touched. A closed port
    // does go on and clears its notice.
    if (!FFlexControl || Value == TCOMPortState::comInvalid)
        return;
    // A knob that did not open at the start is not tried again.
    ShowPortNotice(FKnobNotice, Value, FFlexControl->ComPort().Port, FFlexControl->FlexControl.Lost(),
                   FFlexControl->FlexControl.PortError(), 0);
}

void TMainForm::DoRouterPortState(TCOMPortState Value)
{
    if (!FDVK)
        return;
    // A router that did not open at the start is shown by its lamp only.
    if ((Value == TCOMPortState::ComError || Value == TCOMPortState::comWaiting) && !FDVK->RouterLost())
        return;
    // FRouterNotice.Lost is set by ShowPortNotice when a loss is told. Without one there is
    // neither a notice to clear nor a return to announce, as at a normal start. A close still
    // passes, so that an old loss is forgotten.
    if (Value == TCOMPortState::comOpen && !FRouterNotice.Lost)
        return;
    ShowPortNotice(FRouterNotice, Value, FDVK->RouterPort(), FDVK->RouterLost(), FDVK->RouterPortError(),
                   TMicroHamInterface::kRetryInterval / 1000);
}

void TMainForm::DoServerRouter(bool Present)
{
    if (DM().ApplicationType() != TApplicationType::isRemoteClient)
        return;
    if (!Present) {
        // The flag comes before ShowMessagePanelState, which reads it to decide whether the panel
        // is greyed.
        FStationRouterAway = true;
        ShowMessagePanelState();
        StatusBarPanel->SetNotice(
            TNoticeSource::Router,
            QStringList{QStringLiteral("The station's router went away: voice messages are not played until it is back."),
                        QStringLiteral("Station's router away: voice messages are not played"),
                        QStringLiteral("Router away: messages not played")});
        return;
    }
    ClearNotice(TNoticeSource::Router);
    // The station may report a router that was not missed before. Only a change from away to
    // present is announced; otherwise this just clears the notice and refreshes the panel.
    const bool wasAway = std::exchange(FStationRouterAway, false);
    ShowMessagePanelState();
    if (wasAway)
        StatusBarPanel->ShowPassing({QStringLiteral("The station's router is back."), QStringLiteral("Router back")});
}

// Greyed while the station's router is away: its voice messages are not
// played. CW and RTTY messages do not need it.
void TMainForm::ShowMessagePanelState()
{
    // In the other modes the panel is left as it stands, neither enabled nor greyed.
    if (FModeType == TModeType::mtPhone)
        MessagePanel->SetPanelEnabled(DMIni().PositionMessages.Use && !FStationRouterAway);
}

// Tells a client why a voice message will not be heard. It does nothing when the message panel is
// not in use or the program is not a client.
void TMainForm::SayIfStationRouterAway()
{
    if (DM().ApplicationType() != TApplicationType::isRemoteClient || !FDVK || !DMIni().PositionMessages.Use)
        return;
    if (FStationRouterAway) {
        // Said again, so it is the newest notice the key meets.
        ClearNotice(TNoticeSource::Router);
        // The same report once more: the flag is already true and the panel already greyed, so
        // only the notice is new.
        DoServerRouter(false);
    } else if (FDVK->MicroHamInterface.StationWithoutRouter() && !FDVK->PlayMessages()) {
        // A station that has no router open has not lost one, so FStationRouterAway stays false:
        // the panel is not greyed and no return is announced later. A router reported by
        // DoServerRouter clears this text too, as it uses the same place.
        ShowNotice(TNoticeSource::Router,
                   QStringLiteral("The station has no router open: voice messages are not played."));
    }
}

// The answering radio, not the open port, ends the notice that DoComPortState put up. Every other
// state only reaches the log panel and leaves the notice and the rotator alone.
void TMainForm::DoComState(TComState Value)
{
    LogPanel->SetRadioAnswering(Value == TComState::csConnected);
    if (Value == TComState::csConnected) {
        ClearNotice(TNoticeSource::RadioPort);
        ShowRotatorAway(false);
    }
}

void TMainForm::DoTransceiver(TTransceiver Value)
{
    // A report that arrives while the window is still being built is dropped, as the panels and
    // the layout below are not ready for it.
    if (!FMainFormReady)
        return;
    if (FTTransceiverPanel) {
        FTTransceiverPanel->SetTransceiver(Value);
        // repaint draws at once, where update would wait for the event loop, so the panel shows
        // the new model before the layout work below begins.
        FTTransceiverPanel->repaint();
    }
    AssignTransceiverPanel();
    // The second pass settles sizes the first one's layout changed.
    ViewActionExecute();
    ViewActionExecute();
}

// --- Remote control ------------------------------------------------------------------

void TMainForm::DoClientConnection(TConnection Connection, const QString& Msg)
{
    IMainRemoteClient* client = FNeighbours.Client;
    IMainAudioClient* audio = FNeighbours.AudioClient;
    TMainStatusBar* bar = StatusBarPanel;
    // The lamp first takes the tool tip of the connect action. A disconnect with a reason
    // overwrites it further down, so this has to come before the switch.
    if (client && client->ClientConnectButtonAction())
        bar->ConnectShape->setToolTip(client->ClientConnectButtonAction()->toolTip());

    switch (Connection) {
    case TConnection::conNone:
        return;
    case TConnection::conConnecting:
        // A new attempt makes the reason for the last drop stale.
        ClearNotice(TNoticeSource::Link);
        bar->SetShapeColor(kOrange);
        return;
    case TConnection::conConnected:
        bar->SetShapeColor(widgets::clLime);
        if (client && audio) {
            // The audio client gets the station's address and login even when it does not connect
            // by itself, so that the audio button later reaches the same station. They are set
            // before Connect, which is to use them.
            const TRemoteBaseParameter base = client->GetActiveRemoteBase();
            audio->SetHost(base.Host);
            audio->SetAudioPort(base.AudioPort);
            audio->SetUsername(base.Username);
            audio->SetPassword(base.Password);
            if (audio->AutoConnect()) {
                audio->SetChannelLeft(true);
                // A radio without a sub receiver has nothing to hear on the right.
                audio->SetChannelRight(ModelProfile(Engine().Transceiver()).SubReceiver);
                audio->Connect();
            }
        }
        return;
    case TConnection::conDisconnected:
        bar->SetShapeColor(widgets::clMaroon);
        Engine().ResetDisplay();
        if (audio)
            audio->Disconnect();
        // The first field holds the average from DoRCMAverage and the third the user list or the
        // audio traffic; none of it is true without the link.
        bar->StatusBarPanel1->clear();
        bar->StatusBarPanel3->clear();
        RTTYPanel->SetConnected(false);
        // Without the link nothing is known of the station's radio, keyer
        // or router: what was said of them no longer holds.
        if (std::exchange(FStationRadioAway, false)) {
            // Only what DoRadioNotice said about the station's radio is taken back. If the flag
            // was not set, a notice in the same place came from elsewhere and stays.
            ClearNotice(TNoticeSource::RadioPort);
            ShowRotatorAway(false);
        }
        if (FCW)
            FCW->ForgetServerKeyer();
        if (FDVK)
            FDVK->ForgetServerRouter();
        // The flag is dropped directly and not through DoServerRouter(true), which would announce
        // that the router is back. It must be false before ShowMessagePanelState reads it.
        FStationRouterAway = false;
        ClearNotice(TNoticeSource::Router);
        ShowMessagePanelState();
        // Anything but the operator's own disconnect says why it happened.
        if (!Msg.isEmpty() && Msg != QLatin1String("disconnected")) {
            // The exact word "disconnected" stands for the operator's own disconnect, and an empty
            // text gives no reason; both pass in silence. Without a client to supply shorter
            // wordings the text is its own only form.
            bar->SetNotice(TNoticeSource::Link, client ? client->DropForms(Msg) : QStringList{Msg});
            bar->ConnectShape->setToolTip(Msg);
        }
        return;
    case TConnection::conInvalid:
    case TConnection::conNoRespone:
    case TConnection::conRejected:
        bar->SetShapeColor(widgets::clRed);
        // Not inside the link's own event: the box runs a loop of its own.
        QTimer::singleShot(0, this, [this, Msg] {
            // The text is captured by value because the reference is no longer valid when the
            // timer fires. The window is the timer's context, so the box does not appear if the
            // window is destroyed first.
            platform::ShowMessage(platform::MsgType::Information, Msg, platform::mbOK, this);
        });
        return;
    }
}

// How the settings file was read (old device numbers, its encoding):
// nothing to be done about it, so it passes as good news does.
void TMainForm::DoSettingsNotice(const QString& Sentence)
{
    // Those said together pass together; once gone, a later one stands alone.
    if (StatusBarPanel->Notice(TNoticeSource::Message) != FSettingsNotices.join(u'\n'))
        FSettingsNotices.clear();
    // If "A" still stands in the Message place when "B" arrives, both are shown as two lines. If a
    // DX spot has replaced it meanwhile, the list was emptied above and "B" appears alone.
    FSettingsNotices << Sentence;
    StatusBarPanel->ShowPassingLines(FSettingsNotices.join(u'\n'));
}

// Bad news holds until the port is back; the good news only passes.
void TMainForm::DoRadioNotice(bool Away, const QStringList& Forms)
{
    // Remembered for DoClientConnection: if the link drops while the station's radio is away, it
    // has to take back both the notice and the greyed rotator.
    FStationRadioAway = Away;
    ShowRotatorAway(Away);
    if (Away) {
        StatusBarPanel->SetNotice(TNoticeSource::RadioPort, Forms);
        return;
    }
    ClearNotice(TNoticeSource::RadioPort);
    StatusBarPanel->ShowPassing(Forms);
}

void TMainForm::DoRCMAverage(int32_t Value)
{
    StatusBarPanel->StatusBarPanel1->setText(QStringLiteral(" %1 ms").arg(Value));
}

// This uses the same lamp and the same third field as the client's handlers; whichever wrote last
// is what is seen.
void TMainForm::DoServerUserList(bool Connected, const QString& Users)
{
    StatusBarPanel->StatusBarPanel3->setText(Users);
    StatusBarPanel->SetShapeColor(Connected ? widgets::clLime : widgets::clMaroon);
}

void TMainForm::DoPTTError(const QString& Text) { ShowNotice(TNoticeSource::PTT, Text); }

// Either change of the audio server, on or off, makes the last PTT error stale, so the value is
// not looked at.
void TMainForm::DoAudioServerActive(bool)
{
    ClearNotice(TNoticeSource::PTT);
}

// The server names each lost device on a line of its own: each is a
// notice of its own.
void TMainForm::DoSoundDeviceTrouble(const QString& Text) { ShowNotice(TNoticeSource::SoundDevice, Text); }

// --- Remote audio -----------------------------------------------------------------------

void TMainForm::DoAudioChannelChange()
{
    IMainAudioClient* audio = FNeighbours.AudioClient;
    if (!audio)
        return;
    // The buttons are pressed when their channel is off: a left channel that is heard leaves its
    // button up. They are set from the audio client's state, so a change made by DoSubReceiver or
    // at connect shows as well.
    StatusBarPanel->ChannelLeftButton->setChecked(!audio->ChannelLeft());
    StatusBarPanel->ChannelRightButton->setChecked(!audio->ChannelRight());
}

void TMainForm::DoAudioConnectionStatus(TConnectionStatus Value, const QString& Text)
{
    Q_UNUSED(Text);
    QToolButton* button = StatusBarPanel->AudioConnectButton;
    // Only an established connection holds the button down. While connecting it is up and the tool
    // tip alone tells the difference.
    button->setChecked(Value == TConnectionStatus::cConnected);
    switch (Value) {
    case TConnectionStatus::cConnecting: button->setToolTip(QStringLiteral("Connecting...")); break;
    case TConnectionStatus::cConnected: button->setToolTip(QStringLiteral("Disconnect remote audio")); break;
    case TConnectionStatus::cDisconnected: button->setToolTip(QStringLiteral("Connect remote audio")); break;
    default: break;
    }
}

void TMainForm::DoAudioNetworkTraffic(const QString& Received, const QString& Transmitted)
{
    Q_UNUSED(Transmitted);
    StatusBarPanel->StatusBarPanel3->setText(QStringLiteral(" RX ") + Received);
}

void TMainForm::DoAudioTransmitting(bool Active) { StatusBarPanel->TransmitButton->setChecked(Active); }

void TMainForm::DoAudioSoundNotice(const QString& Text)
{
    QList<QStringList> lines;
    // Each line gets its own set of wordings, so two troubles reported as "a\nb" become two
    // entries. An empty text still yields one empty entry, because split keeps empty parts.
    for (const QString& line : Text.split(u'\n'))
        lines << (FNeighbours.AudioClient ? FNeighbours.AudioClient->NoticeForms(line) : QStringList{line});
    StatusBarPanel->SetNoticeLines(TNoticeSource::Sound, lines);
}

void TMainForm::AudioConnectButtonClick()
{
    if (IMainAudioClient* audio = FNeighbours.AudioClient)
        audio->Connect();
}

void TMainForm::TransmitButtonClick()
{
    // The new state is taken from the audio client and not from the button, whose look only
    // follows what DoAudioTransmitting reports.
    if (IMainAudioClient* audio = FNeighbours.AudioClient)
        audio->SetTransmit(!audio->Transmit());
}

void TMainForm::ChannelLeftButtonClick()
{
    if (IMainAudioClient* audio = FNeighbours.AudioClient)
        audio->SetChannelLeft(!audio->ChannelLeft());
}

void TMainForm::ChannelRightButtonClick()
{
    if (IMainAudioClient* audio = FNeighbours.AudioClient)
        audio->SetChannelRight(!audio->ChannelRight());
}

// --- DX cluster ---------------------------------------------------------------------------

void TMainForm::DoDXCluster(bool Enabled, const QString& Name, bool Connected)
{
    Q_UNUSED(Enabled);
    // Why an earlier connect did not start is stale once one did.
    if (Connected)
        ClearNotice(TNoticeSource::Cluster);
    DXCSendCommandAction->setEnabled(Connected);
    SendSpotAction->setEnabled(Connected);
    // The name belongs to the second text only, since + binds tighter than the conditional: the
    // entry reads "Disconnect" or "Connect to" with the cluster's name.
    MIDXCConnect->setText(Connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect to ") + Name);
}

void TMainForm::DXClusterConnectClick()
{
    if (FDXCluster)
        FDXCluster->DXClusterConnectActionExecute();
}

void TMainForm::DXTelnetPanelSendToTelnet(const QString& Value)
{
    // Without a connection the line is dropped and not kept for later.
    if (FDXCluster && FDXCluster->TelnetClient.Connected())
        FDXCluster->TelnetClient.SendLine(Value);
}

void TMainForm::DoDXSpotMessage(const TDXSpot& Spot)
{
    if (!FDXCluster)
        return;
    const TRangeUnit unit = FDXCluster->DXSpots.RangeUnit();
    // All four values go in with one call, which fills the markers in a single pass: a "%1" inside
    // a spotter's comment stays text. The path is formatted as a separate string before it is
    // appended, for the same reason.
    QString text = QStringLiteral("DX de %1: %2 %3 %4")
                       .arg(Spot.Spotter, Spot.Call(), Spot.FrequencyAsString(), Spot.Comments());
    // Without the own locator there is no path to show ("0 km 0°" misleads).
    if (Spot.HasPath)
        text += QStringLiteral(" (SP: %1 %2\u00b0) (LP: %3 %4\u00b0)")
                    .arg(Spot.GetDistanceSP(unit))
                    .arg(Spot.Bearing(0))
                    .arg(Spot.GetDistanceLP(unit))
                    .arg(Spot.Bearing(1));
    // Spots share the Message place with the settings notices and replace them; DoSettingsNotice
    // compares the text there to find out.
    ShowNotice(TNoticeSource::Message, text);
}

void TMainForm::DoWWVData()
{
    if (!FDXCluster)
        return;
    const TDXWWV& wwv = FDXCluster->DXSpots.WWV;
    // Zero or less means no report has come in yet, and there is no time to decode.
    if (!(wwv.LastData > 0))
        return;
    const QDateTime stamp = DecodeDateTime(wwv.LastData);
    // A short text and a full one are handed over together. With SFI 150, A 5 and K 2 the short
    // one reads "SFI=150   A=5   K=2"; the full one adds the hint, the day and the two-digit hour
    // of the report.
    StatusBarPanel->SetWWV(QStringLiteral("SFI=%1   A=%2   K=%3").arg(wwv.SFI).arg(wwv.A).arg(wwv.K),
                           QStringLiteral("SFI=%1  A=%2  K=%3  %4  [%5 Hour %6]")
                               .arg(wwv.SFI)
                               .arg(wwv.A)
                               .arg(wwv.K)
                               .arg(wwv.Hint, stamp.toString(QStringLiteral("yyyy-MM-dd")),
                                    stamp.toString(QStringLiteral("hh"))));
}
