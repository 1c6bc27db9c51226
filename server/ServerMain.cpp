/*
 * Runs the window of an unattended radio server: it opens the radio, keyer, router and network
 * servers, shows their state in lamps and labels, and logs what happens. FormCreate reads the
 * settings, binds the modules' events to the handlers here, opens the devices and then the log.
 * Retry timers try again for a radio, keyer or router that did not open, while the poll timer
 * keeps asking the radio for its power state. ApplySettings closes the modules, writes and rereads
 * their settings and goes through OpenDevices once more. FormClose ends it all once, by way of
 * ShutdownServer.
 */
#include "server/ServerMain.h"

#include "platform/serial/PortLoss.h"
#include "server/ServerSettings.h"
#include "platform/ModalDialog.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/DMAudioServer.h"
#include "accessories/DataModuleCW.h"
#include "accessories/DataModuleRTTY.h"
#include "accessories/DataModuleDVK.h"

#include "core/modules/DataModule.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/modules/FormPlace.h"
#include "platform/MessageBox.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/Timer.h"
#include "remote/CallbackForm.h"
#include "remote/DMServer.h"
#include "remote/RemoteProtocol.h"
#include "widgets/About.h"
#include "widgets/Shape.h"
#include "widgets/VisualStyle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTcpServer>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <cstdio>
#include <exception>
#include <utility>

namespace {

// The same words as the station program's notices.
const platform::TPortWords kKeyerWords{QStringLiteral("keyer"), {}, {}};
const platform::TPortWords kRouterWords{QStringLiteral("router"), {}, {}};

} // namespace

namespace {

// TColor values are blue-green-red.
const QColor kLime(0, 255, 0);
const QColor kRed(255, 0, 0);
const QColor kGrey(128, 128, 128);
const QColor kOrange(255, 128, 0);

// Heights of the fixed panels. UpdateWindowHeight adds up the panels in use, so a panel that gets
// more rows needs a larger number here and the window follows.
constexpr int kPanelSmall = 24;
constexpr int kPanelFT2K = 105;
constexpr int kPanelUsers = 140;

// Rethrows the exception to find its type. The pointer must not be null, which holds for the
// callers here because they pass std::current_exception() from inside a catch block.
QString ExceptionText(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromLocal8Bit(x.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// One step of a close or open sequence: its failure is told and the
// sequence goes on.
template <typename F>
bool Guard(const char* Step, F&& Fn)
{
    // False means that the step threw, not that the device refused. A step that reports failure by
    // its return value has to store it in a variable of the caller, as the device openings below
    // do.
    try {
        Fn();
        return true;
    } catch (...) {
        std::fprintf(stderr, "MavrotelServer: %s failed: %s\n", Step,
                     qUtf8Printable(ExceptionText(std::current_exception())));
        return false;
    }
}

void ProcessPendingMessages()
{
    // Queued events run in here, timers and user input included, so a caller must be ready for a
    // handler to come in between two of its steps. Without an application object there is no queue
    // to work off.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

widgets::TShape* NewShape(QWidget* parent)
{
    auto* s = new widgets::TShape(parent);
    s->setFixedSize(14, 14);
    // Grey is the colour the status handlers use for closed, so a lamp reads as closed until its
    // first event arrives.
    s->SetBrushColor(kGrey);
    return s;
}

QWidget* NewPanel(QWidget* parent, int height)
{
    auto* p = new QWidget(parent);
    p->setFixedHeight(height);
    return p;
}

// A one-row panel: caption, shape, text.
QHBoxLayout* Row(QWidget* panel)
{
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(6);
    return row;
}

QLabel* Caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setMinimumWidth(52);
    return l;
}

} // namespace

// Builds the widgets, timers and tray pictures. Settings are read and devices opened in
// FormCreate, which has to run before the window is of use.
TServerMainForm::TServerMainForm(const TServerModules& Modules, QWidget* parent)
    : QWidget(parent), FModules(Modules)
{
    setObjectName(QStringLiteral("ServerMainForm"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    FPollTimer = platform::CreateTimer(kPollInterval, false);
    FFT2KTimer = platform::CreateTimer(kRetryInterval, false);
    FWinKeyTimer = platform::CreateTimer(kRetryInterval, false);
    FDVKTimer = platform::CreateTimer(kRetryInterval, false);
    // The handlers are in place before a timer is switched on: the poll timer starts at the end of
    // FormCreate, and the retry timers are switched by OpenDevices according to what failed to
    // open.
    FPollTimer->OnTimer = [this] { PollTimerTimer(); };
    FFT2KTimer->OnTimer = [this] { FT2KTimerTimer(); };
    FWinKeyTimer->OnTimer = [this] { WinKeyTimerTimer(); };
    FDVKTimer->OnTimer = [this] { DVKTimerTimer(); };
    // Drawn once and kept, since UpdateTrayIcon changes between these three pictures whenever the
    // client list changes.
    for (int i = 0; i < 3; ++i)
        FTrayPictures[size_t(i)] = TrayPicture(i);
    CreateComponents();
}

TServerMainForm::~TServerMainForm()
{
    // The handlers bound to the modules capture this window, so they are taken back before it
    // goes. UnbindEvents leaves the command sink alone; the server is made to let go of it
    // separately, because this window owns the sink and destroys it with its members.
    UnbindEvents();
    if (FModules.Server)
        FModules.Server->SetCommandSink(nullptr);
}

// Needs FModules.FT2K to be set. The other modules may be null and are tested where they are used;
// the radio module is what this window cannot run without.
TFTCATInterface& TServerMainForm::Engine() const { return FModules.FT2K->FTCATInterface(); }

void TServerMainForm::CreateComponents()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    PanelServer = NewPanel(this, kPanelSmall);
    {
        QHBoxLayout* row = Row(PanelServer);
        row->addWidget(Caption(QStringLiteral("Server"), PanelServer));
        ServerShape = NewShape(PanelServer);
        row->addWidget(ServerShape);
        PortLabel = new QLabel(PanelServer);
        row->addWidget(PortLabel, 1);
    }
    PanelAudio = NewPanel(this, kPanelSmall);
    {
        QHBoxLayout* row = Row(PanelAudio);
        row->addWidget(Caption(QStringLiteral("Audio"), PanelAudio));
        AudioShape = NewShape(PanelAudio);
        row->addWidget(AudioShape);
        AudioPortLabel = new QLabel(PanelAudio);
        row->addWidget(AudioPortLabel, 1);
    }
    PanelFT2K = NewPanel(this, kPanelFT2K);
    {
        auto* grid = new QGridLayout(PanelFT2K);
        grid->setContentsMargins(6, 2, 6, 2);
        grid->setVerticalSpacing(1);
        TransceiverLabel = new QLabel(PanelFT2K);
        RadioCOMShape = NewShape(PanelFT2K);
        RadioCOMLabel = new QLabel(PanelFT2K);
        grid->addWidget(TransceiverLabel, 0, 0);
        grid->addWidget(RadioCOMShape, 0, 1);
        grid->addWidget(RadioCOMLabel, 0, 2);
        FrequencyALabel = new QLabel(PanelFT2K);
        ModeALabel = new QLabel(PanelFT2K);
        grid->addWidget(new QLabel(QStringLiteral("VFO A"), PanelFT2K), 1, 0);
        grid->addWidget(FrequencyALabel, 1, 1, 1, 2);
        grid->addWidget(ModeALabel, 1, 3);
        FrequencyBLabel = new QLabel(PanelFT2K);
        ModeBLabel = new QLabel(PanelFT2K);
        grid->addWidget(new QLabel(QStringLiteral("VFO B"), PanelFT2K), 2, 0);
        grid->addWidget(FrequencyBLabel, 2, 1, 1, 2);
        grid->addWidget(ModeBLabel, 2, 3);
        PowerControlLabel = new QLabel(PanelFT2K);
        TXShape = NewShape(PanelFT2K);
        TXShape->setToolTip(QStringLiteral("RX / TX"));
        grid->addWidget(new QLabel(QStringLiteral("Power"), PanelFT2K), 3, 0);
        grid->addWidget(PowerControlLabel, 3, 1, 1, 2);
        grid->addWidget(TXShape, 3, 3);
        PowerSwitchButton = new QPushButton(QStringLiteral("Power on"), PanelFT2K);
        PowerSwitchButton->setCheckable(true);
        grid->addWidget(PowerSwitchButton, 4, 0, 1, 4);
        // Connected to clicked, not toggled: clicked comes from the operator, whereas setChecked()
        // in DoPowerSwitch does not emit it. A power state reported by the radio is therefore not
        // sent back as a command.
        connect(PowerSwitchButton, &QPushButton::clicked, this, [this] { PowerSwitchButtonClick(); });
    }
    PanelWinKey = NewPanel(this, kPanelSmall);
    {
        QHBoxLayout* row = Row(PanelWinKey);
        row->addWidget(Caption(QStringLiteral("WinKey"), PanelWinKey));
        WKCOMShape = NewShape(PanelWinKey);
        row->addWidget(WKCOMShape);
        WKCOMLabel = new QLabel(PanelWinKey);
        row->addWidget(WKCOMLabel, 1);
    }
    PanelMMTTY = NewPanel(this, kPanelSmall);
    {
        QHBoxLayout* row = Row(PanelMMTTY);
        row->addWidget(Caption(QStringLiteral("fldigi"), PanelMMTTY));
        MMTTYShape = NewShape(PanelMMTTY);
        row->addWidget(MMTTYShape);
        MMTTYCheckBox = new QCheckBox(QStringLiteral("On / off"), PanelMMTTY);
        MMTTYCheckBox->setToolTip(QStringLiteral("Open fldigi Engine"));
        row->addWidget(MMTTYCheckBox, 1);
        // As with the power button, clicked keeps DoRTTYConnected from starting or closing the
        // engine when it only corrects the tick.
        connect(MMTTYCheckBox, &QCheckBox::clicked, this, [this] { MMTTYCheckBoxClick(); });
    }
    PanelDVK = NewPanel(this, kPanelSmall);
    {
        QHBoxLayout* row = Row(PanelDVK);
        row->addWidget(Caption(QStringLiteral("DVK"), PanelDVK));
        DVKCOMShape = NewShape(PanelDVK);
        row->addWidget(DVKCOMShape);
        DVKCOMLabel = new QLabel(PanelDVK);
        row->addWidget(DVKCOMLabel, 1);
    }
    PanelUsers = NewPanel(this, kPanelUsers);
    {
        // A plain QWidget takes no focus by default. With this policy the panel can receive the
        // focus that FormCreate gives it at the end, instead of a button having it.
        PanelUsers->setFocusPolicy(Qt::StrongFocus);
        auto* box = new QVBoxLayout(PanelUsers);
        box->setContentsMargins(6, 2, 6, 4);
        box->setSpacing(2);
        box->addWidget(new QLabel(QStringLiteral("Connected Users"), PanelUsers));
        UsersLabel = new QLabel(PanelUsers);
        UsersLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box->addWidget(UsersLabel, 1);
        auto* bottom = new QHBoxLayout;
        CheckBoxMeter = new QCheckBox(PanelUsers);
        bottom->addWidget(CheckBoxMeter);
        AboutAction = new QAction(QStringLiteral("About..."), this);
        SettingsAction = new QAction(QStringLiteral("Settings..."), this);
        SettingsAction->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
        // The actions are added to the window itself so that the Alt+S shortcut works there; the
        // buttons further down merely trigger the same actions.
        addAction(AboutAction);
        addAction(SettingsAction);
        AboutButton = new QPushButton(AboutAction->text(), PanelUsers);
        SettingsButton = new QPushButton(SettingsAction->text(), PanelUsers);
        bottom->addWidget(AboutButton);
        bottom->addWidget(SettingsButton);
        box->addLayout(bottom);
        connect(AboutButton, &QPushButton::clicked, AboutAction, &QAction::trigger);
        connect(SettingsButton, &QPushButton::clicked, SettingsAction, &QAction::trigger);
        connect(AboutAction, &QAction::triggered, this, [this] { AboutActionExecute(); });
        connect(SettingsAction, &QAction::triggered, this, [this] { SettingsActionExecute(); });
    }
    for (QWidget* p : {PanelServer, PanelAudio, PanelFT2K, PanelWinKey, PanelMMTTY, PanelDVK, PanelUsers})
        column->addWidget(p);
    column->addStretch(1);

    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setToolTip(kCaption);
    TrayMenu = new QMenu(this);
    TrayMenu->addAction(QStringLiteral("Show"), this, [this] { TrayIconClick(); });
    TrayMenu->addAction(QStringLiteral("Close"), this, [this] { close(); });
    TrayIcon->setContextMenu(TrayMenu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        // Trigger is the plain click. The other reasons, such as the request for the context menu,
        // must not bring the window up, or the menu could not be used without it.
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            TrayIconClick();
    });
    setFixedWidth(kWidth);
    setMinimumHeight(320);
    FormPlace2 = new TFormPlace(this);
    FormPlace2->Section = QStringLiteral("ServerMainForm");
    FormPlace2->Identifier = QStringLiteral("ServerMainForm");
}

void TServerMainForm::LoadStyle()
{
    // Without a program folder no style file is looked for and the window keeps the look it has.
    if (!ProgramFolder.isEmpty())
        widgets::LoadStyleFile(widgets::StyleFileName(ProgramFolder, QStringLiteral("MavrotelServer")));
}

// The order of the steps matters. Settings come before the devices that use them, events are bound
// before OpenDevices so that the first port states reach the lamps, and the log opens last. What
// is said earlier waits in FEarlyLines.
void TServerMainForm::FormCreate()
{
    // 1, 2.
    LoadStyle();
    FormPlace2->IniFileName = DM().IniFilename();
    FormPlace2->Read();
    // 3.
    UsersLabel->clear();
    FPowerOn = false;
    FUsersConnected = false;
    FShutDownFinished = false;
    // 4. In memory only: the stored role belongs to the station program.
    DM().SetApplicationType(TApplicationType::isRemoteServer);
    // 5. An old device number becomes its name in the file at once: an
    // unattended server may never see its settings dialog.
    const auto mapped = [this](const QString& Sentence) {
        QString why;
        // Saved first but logged second, so that in the log an error about saving follows the
        // change it belongs to. During the reading of the sections both lines still go to
        // FEarlyLines, because the log is not open yet.
        const bool saved = DMIni().Update(&why);
        LogEvent(QStringLiteral("Audio"), QString(), Sentence);
        if (!saved)
            LogEvent(QStringLiteral("Error"), QString(), QStringLiteral("Settings not saved: %1").arg(why));
    };
    // Said before the sections are read: they may save the file, as UTF-8.
    if (const QString note = DMIni().EncodingNote(); !note.isEmpty())
        LogEvent(QStringLiteral("Settings"), QString(), note);
    // Set ahead of the IniRead calls, so that a mapping made while reading is not missed. The hook
    // belongs to the concrete class: for a null pointer or another implementation the cast gives
    // null and the step is skipped.
    if (auto* audio = dynamic_cast<TDMAudioServer*>(FModules.AudioServer))
        audio->OnDeviceMapped = mapped;
    if (auto* cw = dynamic_cast<TDMCW*>(FModules.CW))
        cw->OnDeviceMapped = mapped;
    TDMServer* server = FModules.Server;
    if (server)
        server->IniRead();
    if (FModules.CW)
        FModules.CW->IniRead();
    if (FModules.DVK)
        FModules.DVK->IniRead();
    FModules.FT2K->IniRead();
    if (FModules.AudioServer)
        FModules.AudioServer->IniRead();
    if (FModules.RTTY)
        FModules.RTTY->IniRead();
    // Taken once, from the settings as they stand at the start. ApplySettings does not renew it,
    // so a change made in the dialog has no effect on SwitchRadioOffForSessionEnd in this run.
    FShutdownRadioAtStart = server && server->ShutdownRadio();
    // 6.
    FTrayIndex = 0;
    // Off for now: the server is not open yet, and UpdateTrayIcon picks the right picture after
    // OpenDevices.
    TrayIcon->setIcon(FTrayPictures[0]);
    // 7-9.
    FCommandSink = std::make_unique<TRadioCommandSink>(FModules.FT2K->RadioComPort(),
                                                       [] { return TApplicationType::isRemoteServer; });
    // The hourglass while the first "PS1;" wakes the radio.
    FCommandSink->OnWaiting = [this](bool waiting) {
        if (waiting)
            FPowerOnWait = std::make_unique<platform::TBusyCursor>();
        else
            FPowerOnWait.reset();
    };
    CheckBoxMeter->setText(QStringLiteral("Meter"));
    CheckBoxMeter->setToolTip(QStringLiteral("Send Meter Information to Clients"));
    // Needs the command sink made above, as it is handed to the server in there. UnbindEvents in
    // turn takes an existing sink as the sign that binding has been reached.
    BindEvents();
    // 10. The audio callbacks go to the audio server's capture and playback.
    FCallbackForm = std::make_unique<TCallbackForm>();
    // An optional hook for whoever created the window; it sees the callback form before the role
    // is set and before a device is opened.
    if (PrepareCallbackForm)
        PrepareCallbackForm(*FCallbackForm);
    FCallbackForm->SetApplicationType(TApplicationType::isRemoteServer);
    // 11. The engine's message window has no counterpart here.
    // 12.
    OpenDevices();
    // Both need the outcome of OpenDevices: the icon depends on whether the server listens, the
    // height on which optional panels are shown.
    UpdateTrayIcon();
    UpdateWindowHeight();
    FPollTimer->SetEnabled(true);
    // 13.
    FLog.Open(DM().UserDataFolder());
    FLog.Write(QStringLiteral("Start"), QString(), QString());
    // Set even if the log could not be opened. LogEvent then passes its lines to a closed log,
    // which drops them, instead of collecting them in FEarlyLines for the whole run.
    FLogStarted = true;
    // The exchange empties the member before the loop starts, so the loop runs over a list of its
    // own. The lines land after "Start", which keeps each run in the file beginning with that
    // word.
    for (const auto& [event, user, message] : std::exchange(FEarlyLines, {}))
        FLog.Write(event, user, message);
    // 14.
    PanelUsers->setFocus();
}

// Each handler set here captures this window and needs its counterpart in UnbindEvents; one
// forgotten there could be called after the window is gone.
void TServerMainForm::BindEvents()
{
    TDMFT2K& ft2k = *FModules.FT2K;
    ft2k.RadioComPortEvent = [this](TCOMPortState v) { DoRadioComPortState(v); };
    ft2k.FT2KCATCommandTXEvent = [this](const QString& c) {
        // Only with the port open; the sink drops the rest anyway.
        if (FModules.FT2K->RadioComPort().Connected())
            Guard("writing to the radio", [&] { FCommandSink->Write(c); });
    };
    TFTCATInterface& e = Engine();
    e.OnComPortState = [this](TCOMPortState v) { DoRadioComPortState(v); };
    e.OnFrequency = [this](uint8_t vfo, int32_t hz) { DoFrequency(vfo, hz); };
    e.OnModeA = [this](TMode m) { DoModeA(m); };
    e.OnModeB = [this](TMode m) { DoModeB(m); };
    e.OnMOXChange = [](bool) {};
    e.OnVoxChange = [](bool) {};
    e.OnPowerControlWatt = [this](uint8_t w) { DoPowerControlWatt(w); };
    e.OnPowerSwitch = [this](bool on) { DoPowerSwitch(on); };
    e.OnTXSet = [this](uint8_t v) { DoTXSet(v); };
    // A model found by auto-detection shows when it is known.
    e.OnTransceiver = [this](TTransceiver v) { DoTransceiver(v); };
    if (QAction* meter = ft2k.ShowMeterAction) {
        // Both ways: the box switches the action, the action (also a
        // client's meter switch) sets the box.
        connect(CheckBoxMeter, &QCheckBox::clicked, meter, [meter](bool checked) {
            // trigger() flips the action, so it may run only while the two differ. With the box
            // ticked and the action off, one trigger switches the action on, and the toggled
            // signal below sets the box to the value it already has.
            if (meter->isChecked() != checked)
                meter->trigger();
        });
        // The box is the context object, so Qt drops this connection together with the window.
        // That is why UnbindEvents has nothing to do for it even if the action lives longer.
        connect(meter, &QAction::toggled, CheckBoxMeter, [this](bool checked) {
            const QSignalBlocker block(CheckBoxMeter);
            CheckBoxMeter->setChecked(checked);
        });
    }
    if (FModules.DVK)
        FModules.DVK->OnRouterPortState = [this](TCOMPortState v) { DoDVKComPortState(v); };
    if (FModules.AudioServer)
        FModules.AudioServer->OnServerActive = [this](bool a) { DoAudioServerActive(a); };
    // The keying and sound device reports exist on the concrete audio server alone, hence the cast
    // besides the interface used above.
    if (auto* audio = dynamic_cast<TDMAudioServer*>(FModules.AudioServer)) {
        audio->OnPTTError = [this](const QString& text) { DoPTTError(text); };
        audio->RAServer().OnSoundDeviceTrouble = [this](const QString& text) { DoSoundDeviceTrouble(text); };
    }
    if (FModules.CW) {
        FModules.CW->OnWKStatus = [this](uint8_t s) { DoWKStatus(s); };
        FModules.CW->WinKeyComPortEvent = [this](TCOMPortState v) { DoWinKeyComPortState(v); };
    }
    if (FModules.RTTY) {
        FModules.RTTY->OnConnected = [this](bool c) { DoRTTYConnected(c); };
        FModules.RTTY->OnPTT = [this](bool on) { DoRTTYPTT(on); };
    }
    if (TDMServer* server = FModules.Server) {
        server->OnClientList = [this](bool en, const QString& n, bool c, const QString& m) { DoClientList(en, n, c, m); };
        server->OnRemoteConnect = [this](const QString& ev, const QString& call, const QString& msg) {
            DoRemoteConnect(ev, call, msg);
        };
        // A plain pointer: the window keeps the ownership, and its destructor sets the server's
        // sink to null before the object goes.
        server->SetCommandSink(FCommandSink.get());
    }
}

void TServerMainForm::UnbindEvents()
{
    // Without a sink FormCreate never got as far as BindEvents, and there is nothing to take back.
    // This covers a window that was built and destroyed without being started.
    if (!FModules.FT2K || !FCommandSink)
        return;
    TDMFT2K& ft2k = *FModules.FT2K;
    ft2k.RadioComPortEvent = nullptr;
    ft2k.FT2KCATCommandTXEvent = nullptr;
    TFTCATInterface& e = Engine();
    e.OnComPortState = nullptr;
    e.OnFrequency = nullptr;
    e.OnModeA = nullptr;
    e.OnModeB = nullptr;
    e.OnMOXChange = nullptr;
    e.OnVoxChange = nullptr;
    e.OnPowerControlWatt = nullptr;
    e.OnPowerSwitch = nullptr;
    e.OnTXSet = nullptr;
    e.OnTransceiver = nullptr;
    if (FModules.DVK)
        FModules.DVK->OnRouterPortState = nullptr;
    if (FModules.AudioServer)
        FModules.AudioServer->OnServerActive = nullptr;
    if (auto* audio = dynamic_cast<TDMAudioServer*>(FModules.AudioServer)) {
        audio->OnPTTError = nullptr;
        audio->RAServer().OnSoundDeviceTrouble = nullptr;
    }
    if (FModules.CW) {
        FModules.CW->OnWKStatus = nullptr;
        FModules.CW->WinKeyComPortEvent = nullptr;
    }
    if (FModules.RTTY) {
        FModules.RTTY->OnConnected = nullptr;
        FModules.RTTY->OnPTT = nullptr;
    }
    if (TDMServer* server = FModules.Server) {
        server->OnClientList = nullptr;
        server->OnRemoteConnect = nullptr;
    }
}

void TServerMainForm::LogError(const QString& What, int Port, const QString& Why)
{
    // "Audio server", 5000 and "busy" give "Audio server port 5000: busy". The same text goes to
    // stderr and to the log.
    const QString msg = QStringLiteral("%1 port %2: %3").arg(What).arg(Port).arg(Why);
    std::fprintf(stderr, "MavrotelServer: %s\n", qUtf8Printable(msg));
    // At creation the log opens after the devices; it gets them after "Start".
    LogEvent(QStringLiteral("Error"), QString(), msg);
}

// Used at the start and again after Settings OK, so it must not rely on flags, timers or panels
// from an earlier pass. A failing radio, keyer or router is left to its retry timer; the network
// servers have none and get one attempt per call.
void TServerMainForm::OpenDevices()
{
    const TApplicationType role = TApplicationType::isRemoteServer;
    // 1.
    FRadioOpened = false;
    Guard("opening the radio", [&] {
        TFTCATInterface& e = Engine();
        e.SetUsingCOMPort(true);
        FRadioOpened = e.Open();
    });
    FFT2KTimer->SetEnabled(!FRadioOpened);
    // 2.
    FWinKeyOpened = false;
    IDMCW* cw = FModules.CW;
    // An empty port name means that no keyer is set up: its panel disappears and nothing is
    // retried.
    const bool keyer = cw && !cw->WinKeyPort().isEmpty();
    PanelWinKey->setVisible(keyer);
    // Stopped before the test, since the keyer may have been taken out of the settings while the
    // timer was still trying to open it.
    FWinKeyTimer->SetEnabled(false);
    if (keyer) {
        Guard("opening the keyer", [&] {
            cw->Open(role);
            // Success is judged by the keyer's own state after the call. If Open throws, the flag
            // keeps its false and the timer tries again.
            FWinKeyOpened = cw->WinKeyActive();
        });
        WKCOMLabel->setText(cw->WinKeyPort());
        FWinKeyTimer->SetEnabled(!FWinKeyOpened);
    }
    // 3. The engine itself is started by the operator.
    PanelMMTTY->setVisible(FModules.RTTY && FModules.RTTY->UseMMTTYEngine());
    // 4.
    IDMDVK* dvk = FModules.DVK;
    const bool router = dvk && dvk->UseDVK();
    PanelDVK->setVisible(router);
    FDVKTimer->SetEnabled(false);
    if (router) {
        // Stays false when the call throws, which starts the retry timer below.
        bool opened = false;
        Guard("opening the router", [&] { opened = dvk->MicroHamInterfaceOpen(role); });
        DVKCOMLabel->setText(dvk->RouterPort());
        FDVKTimer->SetEnabled(!opened);
    }
    // 5.
    {
        const QSignalBlocker block(CheckBoxMeter);
        CheckBoxMeter->setChecked(Engine().ShowMeter());
    }
    // 6. A server that cannot listen is told; the rest runs on.
    if (TDMServer* server = FModules.Server) {
        // There are two ways to fail: Open may throw, and then the exception has the reason, or it
        // may return with the server inactive, and ListenFailure has to find the reason. Either
        // way the audio server below still gets its turn.
        try {
            server->Open();
            if (!server->Active())
                LogError(QStringLiteral("Remote-control server"), server->Port(), ListenFailure(*server));
        } catch (...) {
            LogError(QStringLiteral("Remote-control server"), server->Port(), ExceptionText(std::current_exception()));
        }
    }
    if (IDMAudioServer* audio = FModules.AudioServer) {
        try {
            audio->Open();
        } catch (...) {
            LogError(QStringLiteral("Audio server"), audio->ServerPort(), ExceptionText(std::current_exception()));
        }
    }
    // Nobody else opens the IPC server in this program.
    if (IIPCServer* ipc = FModules.FT2K->IPCServer(); ipc && ipc->Enabled())
        Guard("opening the IPC server", [&] { ipc->Open(); });
    // 7.
    if (TDMServer* server = FModules.Server)
        PortLabel->setText(QStringLiteral("Port ") + QString::number(server->Port()));
    AudioPortLabel->setText(
        QStringLiteral("Port %1").arg(FModules.AudioServer ? FModules.AudioServer->ServerPort() : 0));
    RadioCOMLabel->setText(FModules.FT2K->RadioComPort().Port);
    DoTransceiver(Engine().Transceiver());
    // The keyer, fldigi and router panels may have come or gone above, also after Settings OK, and
    // the fixed window height has to follow.
    UpdateWindowHeight();
}

// Why the server does not listen, in words the operator can act on.
QString TServerMainForm::ListenFailure(const TDMServer& Server)
{
    // Tested first because a missing setting is something the operator can correct, and a trial
    // with port 0 would make the system pick a free port and succeed.
    if (Server.Port() <= 0 || Server.Hostname().isEmpty())
        return QStringLiteral("not listening, no host name or port set");
    // With a free port there is no fixed number to try, so a probe would tell nothing about the
    // failure.
    if (Server.ListenOnFreePort)
        return QStringLiteral("cannot listen");
    // Repeats the listening with a throwaway socket to get the system's own words, for instance
    // that the address is already in use. If the probe succeeds, the port is not the cause and the
    // general text is used. The probe gives up the port when it goes out of scope.
    QTcpServer probe;
    if (probe.listen(Server.ListenAddress, quint16(Server.Port())))
        return QStringLiteral("cannot listen");
    return probe.errorString();
}

void TServerMainForm::FT2KTimerTimer()
{
    bool opened = false;
    // A failed or throwing attempt leaves the timer running, so the radio may be switched on or
    // plugged in at a later time. The first success stops it.
    Guard("opening the radio", [&] { opened = Engine().Open(); });
    FRadioOpened = opened;
    if (opened)
        FFT2KTimer->SetEnabled(false);
}

void TServerMainForm::WinKeyTimerTimer()
{
    IDMCW* cw = FModules.CW;
    if (!cw) {
        FWinKeyTimer->SetEnabled(false);
        return;
    }
    Guard("opening the keyer", [&] {
        // An active keyer is not opened a second time; in that case the tick just finds it active
        // below and stops the timer.
        if (!cw->WinKeyActive())
            cw->Open(TApplicationType::isRemoteServer);
    });
    FWinKeyOpened = cw->WinKeyActive();
    if (FWinKeyOpened)
        FWinKeyTimer->SetEnabled(false);
}

void TServerMainForm::DVKTimerTimer()
{
    bool opened = false;
    if (FModules.DVK)
        Guard("opening the router",
              [&] { opened = FModules.DVK->MicroHamInterfaceOpen(TApplicationType::isRemoteServer); });
    // Stops on success, and also without a router module, where further ticks would have nothing
    // to open.
    if (opened || !FModules.DVK)
        FDVKTimer->SetEnabled(false);
}

void TServerMainForm::PollTimerTimer()
{
    // No handler for the server's own state is bound in this window, so the lamp is brought up to
    // date on each tick.
    ServerShape->SetBrushColor(FModules.Server && FModules.Server->Active() ? kLime : kGrey);
    // The call returns no state here. What the engine learns about the power reaches the window
    // through DoPowerSwitch.
    Guard("asking the radio", [&] { Engine().PowerSwitchRequest(); });
}

// --- Shutdown ---------------------------------------------------------------------

void TServerMainForm::ShutdownServer()
{
    // A second call does nothing. The flag is set as the last step, while FormClose has its own
    // flag against a close event that arrives during the work.
    if (FShutDownFinished)
        return;
    // The timers stop first: a retry that fired between two steps would open again what has just
    // been closed.
    FPollTimer->SetEnabled(false);
    FFT2KTimer->SetEnabled(false);
    FWinKeyTimer->SetEnabled(false);
    FDVKTimer->SetEnabled(false);
    // Each step on its own: one failing close must not cost the others
    // their close or the radio its settings.
    if (FModules.RTTY)
        Guard("closing the RTTY engine", [&] { FModules.RTTY->Close(); });
    if (FModules.Server)
        Guard("closing the remote-control server", [&] { FModules.Server->Close(); });
    if (FModules.AudioServer)
        Guard("closing the audio server", [&] { FModules.AudioServer->Close(); });
    // Closed before its settings are written, the same order that ApplySettings keeps for each
    // module it restarts.
    Guard("closing the radio", [&] { Engine().Close(); });
    Guard("writing the radio's settings", [&] { FModules.FT2K->IniWrite(); });
    if (FModules.CW)
        Guard("closing the keyer", [&] { FModules.CW->WinKeyClose(); });
    if (FModules.DVK)
        Guard("closing the router", [&] { FModules.DVK->MicroHamInterfaceClose(); });
    if (IIPCServer* ipc = FModules.FT2K->IPCServer())
        Guard("closing the IPC server", [&] { ipc->Close(); });
    // Comes after the radio's section has been written, and before DMIni is closed by the next
    // step; a later write would miss this save.
    Guard("saving the settings", [&] {
        QString why;
        if (!DMIni().Update(&why))
            std::fprintf(stderr, "MavrotelServer: settings not saved: %s\n", qUtf8Printable(why));
    });
    Guard("closing the settings", [&] { DMIni().Close(); });
    Guard("saving the window's place", [&] { FormPlace2->Write(); });
    FShutDownFinished = true;
}

void TServerMainForm::FormClose()
{
    if (FClosed)
        return;
    // Set before the work, not after it, so that a second close arriving while the devices shut
    // down returns at once instead of starting the sequence again.
    FClosed = true;
    ShutdownServer();
    // Written after the shutdown, so that lines logged while the devices and servers close still
    // stand above "End" in the file.
    FLog.Write(QStringLiteral("End"), QString(), QString());
    // An empty event gives the blank line that separates this run from the next. Write does not
    // flush it; the Close that follows does.
    FLog.Write(QString(), QString(), QString());
    FLog.Close();
    TrayIcon->hide();
    FPowerOnWait.reset();
    // Dropped after ShutdownServer, when the audio server has been closed.
    FCallbackForm.reset();
    // Last of all, when the window has finished with its devices, settings and log, so the
    // receiver can go on to end the program.
    if (OnClosed)
        OnClosed();
}

void TServerMainForm::closeEvent(QCloseEvent* event)
{
    // Closing is not asked about or refused. A repeated close event finds FClosed set and is
    // simply accepted.
    FormClose();
    event->accept();
}

bool TServerMainForm::SwitchRadioOffForSessionEnd()
{
    // Two conditions: the setting as read at the start, and a radio last reported as on. With the
    // radio off or its state unknown no command is sent and the result is false.
    if (!FShutdownRadioAtStart || !FPowerOn)
        return false;
    platform::TComPort& port = FModules.FT2K->RadioComPort();
    // Straight to the port: the radio must hear it before the port closes.
    const bool written = port.Write(QByteArrayLiteral("PS0;"));
    if (written)
        port.WaitForWritten(1000);
    else
        std::fprintf(stderr, "MavrotelServer: the radio could not be switched off\n");
    // True says that the port took the command, not that the radio obeyed; the outcome of the wait
    // is not looked at.
    return written;
}

void TServerMainForm::SessionEnd()
{
    // After FormClose the radio's port has been closed and the command would come too late.
    // Otherwise it has to go out before close(), which shuts the devices down by way of
    // closeEvent.
    if (!FClosed)
        SwitchRadioOffForSessionEnd();
    close();
}

// --- Settings and about ---------------------------------------------------------------

void TServerMainForm::SettingsActionExecute()
{
    auto* audioServer = dynamic_cast<TDMAudioServer*>(FModules.AudioServer);
    // The dialog works on the concrete audio server, so without one, or without the radio or
    // server module, the action does nothing.
    if (!FModules.FT2K || !FModules.Server || !audioServer)
        return;
    TModuleSettingsDevices devices(*FModules.FT2K, FModules.Server, audioServer);
    devices.ServerRole = [] { return true; };
    // Each module puts its values into the settings before DMIni writes them. A module that throws
    // is told on stderr and does not stop the others; the text returned carries DMIni's reason
    // alone and is empty if it gave none.
    devices.OnWriteAll = [this] {
        Guard("writing the radio's settings", [&] { FModules.FT2K->IniWrite(); });
        Guard("writing the server settings", [&] { FModules.Server->IniWrite(); });
        Guard("writing the audio server settings", [&] { FModules.AudioServer->IniWrite(); });
        if (FModules.CW)
            Guard("writing the CW settings", [&] { FModules.CW->IniWrite(); });
        if (FModules.DVK)
            Guard("writing the voice keyer settings", [&] { FModules.DVK->IniWrite(); });
        if (FModules.RTTY)
            Guard("writing the RTTY settings", [&] { FModules.RTTY->IniWrite(); });
        QString why;
        DMIni().IniWrite(&why);
        return why;
    };
    devices.OnReport = [this](const QString& Text) {
        // One entry for each line, because the log turns line breaks into blanks and would run a
        // longer report together.
        for (const QString& line : Text.split('\n'))
            LogEvent(QStringLiteral("Error"), QString(), line);
    };
    devices.CW = dynamic_cast<TDMCW*>(FModules.CW);
    devices.Role = [] { return TApplicationType::isRemoteServer; };
    TSettingsModules modules;
    modules.Ini = &DMIni();
    modules.FT2K = FModules.FT2K;
    modules.Server = FModules.Server;
    modules.AudioServer = audioServer;
    settings::ListSoundDevices(modules);
    modules.CW = devices.CW;
    modules.RTTY = dynamic_cast<TDMRTTY*>(FModules.RTTY);
    modules.DVK = dynamic_cast<TDMDVK*>(FModules.DVK);
    devices.DVK = modules.DVK;
    // Declared after the modules and devices it works with, so it is destroyed before them.
    TServerSettingsDlg dialog(modules, devices, this);
    // A function rather than a finished list: clients may come and go while the dialog is open,
    // and this way it can ask for the current names.
    dialog.LoggedInUsers = [this] { return LoggedInUsers(); };
    dialog.LastSetting = DM().LastSetting();
    dialog.FindLastSetting();
    // Cancelled or closed, the dialog ends here, before the servers are restarted and a client is
    // dropped.
    if (platform::RunModal(dialog) != QDialog::Accepted)
        return;
    ApplySettings(dialog.LastSetting);
}

// Restarts the modules with the dialog's values: close, write, read back, open. The closing and
// writing comes first for the whole set, so that OpenDevices meets ports and sections left in
// order by everyone.
void TServerMainForm::ApplySettings(const QString& LastSetting)
{
    const platform::TBusyCursor busy;
    DM().SetLastSetting(LastSetting);
    // Asked before a server is closed, because closing empties the list. The names are needed
    // twice: for the log line that follows and for the text in the window at the end. The note
    // about a keyed PTT likewise needs the audio server still running.
    const QStringList dropped = LoggedInUsers();
    LogEvent(QStringLiteral("Settings OK"), QString(), SettingsRestartNote(dropped));
    // While this is set, DoRemoteConnect gives Settings OK as the reason for a named disconnect.
    // It spans the closing, the event processing and the reading back, and is cleared before
    // OpenDevices lets clients in again.
    FRestartingServers = true;
    TDMFT2K& ft2k = *FModules.FT2K;
    Guard("closing the radio", [&] { Engine().Close(); });
    Guard("writing the radio's settings", [&] { ft2k.IniWrite(); });
    if (FModules.Server) {
        Guard("closing the remote-control server", [&] { FModules.Server->CloseForRestart(); });
        Guard("writing the server settings", [&] { FModules.Server->IniWrite(); });
    }
    // Lets queued events, such as disconnects, be handled while FRestartingServers still gives
    // them the right reason in the log.
    ProcessPendingMessages();
    if (FModules.CW) {
        Guard("closing the keyer", [&] { FModules.CW->WinKeyClose(); });
        Guard("closing the sidetone", [&] { FModules.CW->CWSidetoneClose(); });
        Guard("writing the CW settings", [&] { FModules.CW->IniWrite(); });
    }
    ProcessPendingMessages();
    if (FModules.AudioServer) {
        Guard("closing the audio server", [&] { FModules.AudioServer->Close(); });
        Guard("writing the audio server settings", [&] { FModules.AudioServer->IniWrite(); });
    }
    if (FModules.DVK) {
        Guard("closing the router", [&] { FModules.DVK->MicroHamInterfaceClose(); });
        Guard("writing the voice keyer settings", [&] { FModules.DVK->IniWrite(); });
    }
    if (FModules.RTTY) {
        Guard("closing the RTTY engine", [&] { FModules.RTTY->Close(); });
        Guard("writing the RTTY settings", [&] { FModules.RTTY->IniWrite(); });
    }
    ProcessPendingMessages();
    // Set again before the sections are read, the same order as in FormCreate.
    DM().SetApplicationType(TApplicationType::isRemoteServer);
    // The RTTY settings stay as the dialog set them.
    if (FModules.Server)
        Guard("reading the server settings", [&] { FModules.Server->IniRead(); });
    if (FModules.CW)
        Guard("reading the CW settings", [&] { FModules.CW->IniRead(); });
    if (FModules.DVK)
        Guard("reading the voice keyer settings", [&] { FModules.DVK->IniRead(); });
    Guard("reading the radio's settings", [&] { ft2k.IniRead(); });
    if (FModules.AudioServer)
        Guard("reading the audio server settings", [&] { FModules.AudioServer->IniRead(); });
    FRestartingServers = false;
    // Recreates the panels' visibility, the retry timers and the servers from the new settings.
    OpenDevices();
    // The user list emptied: the window says why, until the next list.
    if (!dropped.isEmpty() && !FUsersConnected) {
        constexpr int kNamesShown = 5;
        QStringList lines{QStringLiteral("Dropped by Settings OK,"), QStringLiteral("must connect again:")};
        // Six names are shown in full, as "and 1 more" would take the same line as the sixth name.
        // Seven names give five and "and 2 more", so the list never takes more than six lines
        // below the two of heading.
        lines += dropped.mid(0, dropped.size() > kNamesShown + 1 ? kNamesShown : kNamesShown + 1);
        if (dropped.size() > kNamesShown + 1)
            lines << QStringLiteral("and %1 more").arg(dropped.size() - kNamesShown);
        UsersLabel->setText(lines.join(u'\n'));
    }
}

QStringList TServerMainForm::LoggedInUsers()
{
    // Each name appears once, even for a user logged in on both servers; names from the
    // remote-control server come first. Connections that are closing or not logged in are left
    // out. The comparison minds upper and lower case.
    QStringList users;
    if (const TDMServer* server = FModules.Server)
        for (const auto& c : server->Clients())
            if (c->LoginOK && !c->Closing && !users.contains(c->Callsign))
                users << c->Callsign;
    // A link logged in on the audio server alone is dropped as well.
    if (auto* audio = dynamic_cast<TDMAudioServer*>(FModules.AudioServer))
        for (const auto& c : audio->RAServer().ServerSocket().Clients())
            if (c->IsAuthenticated && !c->Closing && !users.contains(c->User))
                users << c->User;
    return users;
}

QString TServerMainForm::SettingsRestartNote(const QStringList& users)
{
    // Has to be called while the servers still run, for it asks the audio server who holds the
    // PTT. If the audio server is missing, or is not the concrete class, the part about the PTT is
    // left out.
    auto* audio = dynamic_cast<TDMAudioServer*>(FModules.AudioServer);
    QString note = QStringLiteral("restarting the servers: ");
    if (users.isEmpty())
        note += QStringLiteral("no client is logged in");
    else if (users.size() == 1)
        note += QStringLiteral("1 logged-in client is dropped and must connect again");
    else
        note += QStringLiteral("%1 logged-in clients are dropped and must connect again").arg(users.size());
    // Without a PTT port the keying is the client's alone: released all the same.
    const TClientInfo* owner = audio ? audio->RAServer().ServerSocket().PTTOwner() : nullptr;
    if (audio && (audio->PTT() || owner)) {
        // With two users and the PTT held by "u1" the note ends "2 logged-in clients are dropped
        // and must connect again; the PTT keyed by u1 is released". An owner without a name, or
        // keying without an owner, gives the shorter form.
        note += owner && !owner->User.isEmpty()
                    ? QStringLiteral("; the PTT keyed by %1 is released").arg(owner->User)
                    : QStringLiteral("; the keyed PTT is released");
    }
    return note;
}

void TServerMainForm::AboutActionExecute()
{
    TAboutForm about(this);
    about.exec();
}

// --- Status ------------------------------------------------------------------------

void TServerMainForm::DoRadioComPortState(TCOMPortState Value)
{
    // This handler is bound to the radio module's event and to the engine's, so the same state may
    // come twice. Setting the lamp twice does no harm, and FRadioLost keeps the log lines and the
    // notices to clients to one for each loss and return.
    switch (Value) {
    case TCOMPortState::comInvalid:
    case TCOMPortState::ComError: RadioCOMShape->SetBrushColor(kRed); break;
    case TCOMPortState::comClosed: RadioCOMShape->SetBrushColor(kGrey); break;
    case TCOMPortState::comWaiting: RadioCOMShape->SetBrushColor(kOrange); break;
    case TCOMPortState::comOpen: RadioCOMShape->SetBrushColor(kLime); break;
    }
    const QString port = FModules.FT2K->RadioComPort().Port;
    RadioCOMLabel->setText(port);
    // Unattended, the lamp alone reaches nobody: the log and the clients
    // are told once when the radio goes and once when its port is back.
    if (Value == TCOMPortState::ComError && Engine().COMPortLost() && !FRadioLost) {
        FRadioLost = true;
        QString reason = Engine().COMPortError();
        const QString echo = QStringLiteral("Lost the connection to %1 (").arg(port);
        // Takes the bare reason out of a sentence that already names the port. For COM3, "Lost the
        // connection to COM3 (Access denied)" has 43 characters and the echo 29, so 43 - 29 - 1 =
        // 13 characters remain: "Access denied". Another wording passes unchanged.
        if (reason.startsWith(echo) && reason.endsWith(u')'))
            reason = reason.mid(echo.size(), reason.size() - echo.size() - 1);
        // Whole numbers: an interval of 2500 would be told as 2.
        const int retry = TFTCATInterface::kCOMPortRetryInterval / 1000;
        LogEvent(QStringLiteral("Error"), QString(), remote::RadioLostText(port, reason, retry));
        if (FModules.Server)
            FModules.Server->SetRadioLost(port, reason, retry);
    } else if (Value == TCOMPortState::comOpen && FRadioLost) {
        FRadioLost = false;
        LogEvent(QStringLiteral("Radio"), QString(), remote::RadioBackText(port));
        if (FModules.Server)
            FModules.Server->SetRadioBack(port);
    }
}

void TServerMainForm::DoDVKComPortState(TCOMPortState Value)
{
    switch (Value) {
    case TCOMPortState::comInvalid:
    case TCOMPortState::ComError: DVKCOMShape->SetBrushColor(kRed); break;
    case TCOMPortState::comClosed: DVKCOMShape->SetBrushColor(kGrey); break;
    case TCOMPortState::comWaiting: DVKCOMShape->SetBrushColor(kOrange); break;
    case TCOMPortState::comOpen: DVKCOMShape->SetBrushColor(kLime); break;
    }
    IDMDVK* dvk = FModules.DVK;
    if (!dvk)
        return;
    DVKCOMLabel->setText(dvk->RouterPort());
    // An error counts as a loss only if the router itself says it was lost, and only once until
    // the flag is cleared. Other errors just turn the lamp red.
    if (Value == TCOMPortState::ComError && dvk->RouterLost() && !FRouterLost) {
        FRouterLost = true;
        LogEvent(QStringLiteral("Error"), QString(), kRouterWords.LostLine(dvk->RouterPort(), dvk->RouterPortError()));
    } else if (Value == TCOMPortState::comOpen && std::exchange(FRouterLost, false)) {
        // The flag was taken down by the exchange in the condition, which runs for an open port
        // alone; a waiting port leaves it up. An opening without a loss before it logs nothing.
        LogEvent(QStringLiteral("Router"), QString(), kRouterWords.BackLine(dvk->RouterPort()));
    } else if (Value == TCOMPortState::comClosed) {
        // Closed on purpose while lost: the loss is over, and a later opening is not logged as a
        // return.
        FRouterLost = false;
    }
}

void TServerMainForm::DoWKStatus(uint8_t Status)
{
    // 0 is grey, 1 green and any other value red. A return after a loss is also recognised here,
    // by status 1, because an open port alone does not yet mean that the keyer answers;
    // DoWinKeyComPortState sets FWinKeyLost but takes no notice of comOpen.
    WKCOMShape->SetBrushColor(Status == 0 ? kGrey : Status == 1 ? kLime : kRed);
    // The reason of a loss belongs to the red lamp alone.
    if (Status != 2)
        WKCOMShape->setToolTip(QString());
    if (FModules.CW)
        WKCOMLabel->setText(FModules.CW->WinKeyPort());
    // The clients follow the keyer's state lines; the log has its lines.
    if (Status == 1 && std::exchange(FWinKeyLost, false) && FModules.CW)
        LogEvent(QStringLiteral("Keyer"), QString(), kKeyerWords.BackLine(FModules.CW->WinKeyPort()));
}

void TServerMainForm::DoWinKeyComPortState(TCOMPortState Value)
{
    IDMCW* cw = FModules.CW;
    if (!cw)
        return;
    // Closed while away: the loss ends without a return to log.
    if (Value == TCOMPortState::comClosed || Value == TCOMPortState::comInvalid) {
        FWinKeyLost = false;
        return;
    }
    // Goes on only for the first error of a real loss. Further errors while the keyer is away find
    // FWinKeyLost set and add no second line.
    if (Value != TCOMPortState::ComError || !cw->WinKeyLost() || FWinKeyLost)
        return;
    FWinKeyLost = true;
    // Stays on the lamp until DoWKStatus reports something other than 2.
    WKCOMShape->setToolTip(cw->WinKeyPortError());
    LogEvent(QStringLiteral("Error"), QString(), kKeyerWords.LostLine(cw->WinKeyPort(), cw->WinKeyPortError()));
}

void TServerMainForm::DoPTTError(const QString& Text)
{
    // Orange rather than red: the keying has failed, not the server. The colour and the tooltip
    // stay until DoAudioServerActive sets them anew.
    AudioShape->SetBrushColor(kOrange);
    PanelAudio->setToolTip(Text);
    LogEvent(QStringLiteral("Error"), QString(), Text);
}

// The lamp shows the trouble while it lasts; the event log has its lines.
void TServerMainForm::DoSoundDeviceTrouble(const QString& Text)
{
    // An empty text ends the trouble. The last known server state is played again, which restores
    // the lamp and clears the tooltip.
    if (Text.isEmpty()) {
        DoAudioServerActive(FAudioServerActive);
        return;
    }
    AudioShape->SetBrushColor(kOrange);
    PanelAudio->setToolTip(Text);
}

void TServerMainForm::DoAudioServerActive(bool Active)
{
    // Kept because an orange lamp hides the server's state, and DoSoundDeviceTrouble needs it to
    // put the lamp back.
    FAudioServerActive = Active;
    AudioShape->SetBrushColor(Active ? kLime : kRed);
    PanelAudio->setToolTip(QString());
    AudioPortLabel->setText(
        QStringLiteral("Port %1").arg(FModules.AudioServer ? FModules.AudioServer->ServerPort() : 0));
}

QString TServerMainForm::FormatFrequency(int64_t Hz, const QLocale& Locale)
{
    QLocale locale = Locale;
    // A locale can be set to leave the separators out, as the C locale is by default; the
    // frequency is to be grouped regardless.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    QString text = locale.toString(qlonglong(Hz));
    // Also true for a number too short to have a separator, such as 500, where the loop below has
    // nothing to insert.
    if (locale.groupSeparator().isEmpty() || !text.contains(locale.groupSeparator())) {
        // A locale without separators still gets groups of three.
        const bool negative = text.startsWith(u'-');
        QString digits = QString::number(negative ? -Hz : Hz);
        // Works from the right so that earlier insertions do not shift later places: 14025000 has
        // 8 digits, gets a comma at 5, "14025,000", then at 2, "14,025,000", and the loop ends at
        // -1.
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, u',');
        text = negative ? u'-' + digits : digits;
    }
    // Drops the last digit, so the display goes in steps of 10 Hz: "14,025,000" becomes
    // "14,025,00". A value from 0 to 9 leaves an empty text.
    text.chop(1);
    return text;
}

// VFO 1 means B; any other number is shown as A.
void TServerMainForm::DoFrequency(uint8_t VFO, int32_t Hz)
{
    (VFO == 1 ? FrequencyBLabel : FrequencyALabel)->setText(FormatFrequency(Hz, FrequencyLocale));
    // The engine reports a mode only when it changes: a radio that is in
    // the engine's starting mode would leave the label blank.
    QLabel* mode = VFO == 1 ? ModeBLabel : ModeALabel;
    // The empty Current means that a mode without a name leaves the label blank, and the next
    // frequency tries again.
    if (mode->text().isEmpty())
        mode->setText(ModeName(VFO == 1 ? Engine().ModeB() : Engine().ModeA(), QString()));
}

// Gives the label text for a mode, with both sidebands of CW and of FSK under one name. The caller
// passes the text now shown, which is what comes back for a mode without a name.
QString TServerMainForm::ModeName(TMode Mode, const QString& Current)
{
    switch (Mode) {
    case TMode::mdLSB: return QStringLiteral("LSB");
    case TMode::mdUSB: return QStringLiteral("USB");
    case TMode::mdCW:
    case TMode::mdCW_R: return QStringLiteral("CW");
    case TMode::mdFM: return QStringLiteral("FM");
    case TMode::mdAM: return QStringLiteral("AM");
    case TMode::mdFSK:
    case TMode::mdFSK_R: return QStringLiteral("RTTY");
    case TMode::mdPKT_L: return QStringLiteral("Packet");
    // Listed one by one without a default, so that a compiler can warn when a new mode is added.
    // With "FM" on the label, mdFM_N leaves "FM" there.
    case TMode::mdPKT_FM:
    case TMode::mdFM_N:
    case TMode::mdPKT_U: break;
    }
    return Current;
}

void TServerMainForm::DoTransceiver(TTransceiver Model)
{
    // Indexed by the enum's number: the order must match TTransceiver, and a model added there
    // needs its name here, or the access runs past the end.
    static const char* const kModels[] = {"FT-2000", "FT-2000D", "FT-950", "FT DX 5000"};
    TransceiverLabel->setText(QLatin1String(kModels[int(Model)]));
}

// Passes the label's own text as the fallback, so an unnamed mode keeps what the label shows.
void TServerMainForm::DoModeA(TMode Mode) { ModeALabel->setText(ModeName(Mode, ModeALabel->text())); }
void TServerMainForm::DoModeB(TMode Mode) { ModeBLabel->setText(ModeName(Mode, ModeBLabel->text())); }

void TServerMainForm::DoPowerControlWatt(uint8_t Watt)
{
    PowerControlLabel->setText(QString::number(Watt) + u'W');
}

// The one place that changes FPowerOn while the server runs. The power button and
// SwitchRadioOffForSessionEnd both go by it, so they follow the radio's report and not a command
// that may have failed.
void TServerMainForm::DoPowerSwitch(bool On)
{
    PowerSwitchButton->setChecked(On);
    PowerSwitchButton->setText(On ? QStringLiteral("Power is on") : QStringLiteral("Power is off"));
    // A radio just reported as on is shown as receiving; DoTXSet turns the lamp red once it
    // transmits.
    TXShape->SetBrushColor(On ? kLime : kGrey);
    FPowerOn = On;
}

// 0 is receiving, any other value transmitting.
void TServerMainForm::DoTXSet(uint8_t Value) { TXShape->SetBrushColor(Value != 0 ? kRed : kLime); }

void TServerMainForm::PowerSwitchButtonClick()
{
    TFTCATInterface& e = Engine();
    // The button shows the radio's state, not the click.
    PowerSwitchButton->setChecked(FPowerOn);
    e.PrepareTX();
    // The new state is the opposite of what the engine holds. The button changes later, when
    // DoPowerSwitch is called with the result.
    e.SetPowerSwitch(!e.PowerSwitch());
}

void TServerMainForm::MMTTYCheckBoxClick()
{
    if (!FModules.RTTY)
        return;
    // At clicked the box already has its new state, so a tick means start. If the start fails, the
    // failure goes to stderr.
    if (MMTTYCheckBox->isChecked())
        Guard("starting the RTTY engine", [&] { FModules.RTTY->Open(); });
    else
        Guard("closing the RTTY engine", [&] { FModules.RTTY->Close(); });
}

void TServerMainForm::DoRTTYConnected(bool Connected)
{
    MMTTYShape->SetBrushColor(Connected ? kLime : kGrey);
    const QSignalBlocker block(MMTTYCheckBox);
    // The tick follows the engine, so a connection that ends by itself takes it away without a
    // click.
    MMTTYCheckBox->setChecked(Connected);
}

// The end of keying goes back to green, the colour for connected, not to grey.
void TServerMainForm::DoRTTYPTT(bool On) { MMTTYShape->SetBrushColor(On ? kRed : kLime); }

void TServerMainForm::DoClientList(bool, const QString&, bool, const QString& Msg)
{
    QString lines = Msg;
    // The pairs go first; otherwise "\r\n" would end up as two line breaks. "a\r\nb\r\n" becomes
    // "a\nb\n", and the loop below cuts it to "a\nb".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    while (lines.endsWith(u'\n'))
        lines.chop(1);
    UsersLabel->setText(lines);
    // An empty text stands for nobody connected. The tray icon and the note at the end of
    // ApplySettings go by this flag.
    FUsersConnected = !Msg.isEmpty();
    UpdateTrayIcon();
}

void TServerMainForm::DoRemoteConnect(const QString& Event, const QString& Call, const QString& Message)
{
    // During a restart the client did not leave by itself, so the log names the settings as the
    // cause. A disconnect without a name, and any other event, keeps its own message.
    if (FRestartingServers && Event == QLatin1String("Disconnect") && !Call.isEmpty())
        FLog.Write(Event, Call, QStringLiteral("dropped by Settings OK, must connect again"));
    else
        FLog.Write(Event, Call, Message);
}

void TServerMainForm::LogEvent(const QString& Event, const QString& User, const QString& Message)
{
    // Before the log has started the lines are kept, and FormCreate writes them after "Start".
    // They carry the time of that writing, because Write takes the clock itself.
    if (FLogStarted)
        FLog.Write(Event, User, Message);
    else
        FEarlyLines.push_back({Event, User, Message});
}

// The result is an index into the tray pictures. An inactive server comes first: even with users
// still marked as connected the answer is 0.
int TServerMainForm::TrayIndexFor(bool ServerActive, bool UsersConnected)
{
    if (!ServerActive)
        return 0;
    return UsersConnected ? 2 : 1;
}

void TServerMainForm::UpdateTrayIcon()
{
    FTrayIndex = TrayIndexFor(FModules.Server && FModules.Server->Active(), FUsersConnected);
    TrayIcon->setIcon(FTrayPictures[size_t(FTrayIndex)]);
}

QIcon TServerMainForm::TrayPicture(int Index)
{
    // A radio mast whose lamp says: off, listening, users.
    static const QColor lamps[] = {kGrey, kOrange, kLime};
    QIcon icon;
    // Three sizes, so that the desktop can take the one that fits its tray instead of scaling a
    // single picture.
    for (int size : {16, 32, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing is laid out on a 16 by 16 grid. At size 32 the unit is 2, which puts the
        // lamp's centre at (16, 9) with a radius of 7.
        const qreal u = size / 16.0;
        p.setPen(QPen(QColor(40, 40, 40), 1.2 * u));
        p.drawLine(QPointF(8 * u, 6 * u), QPointF(4 * u, 15 * u));
        p.drawLine(QPointF(8 * u, 6 * u), QPointF(12 * u, 15 * u));
        p.drawLine(QPointF(5.5 * u, 11.5 * u), QPointF(10.5 * u, 11.5 * u));
        // An index outside 0 to 2 gives the grey lamp rather than reading past the table.
        p.setBrush(lamps[Index < 0 || Index > 2 ? 0 : Index]);
        p.drawEllipse(QPointF(8 * u, 4.5 * u), 3.5 * u, 3.5 * u);
        // The painter has to finish with the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

int TServerMainForm::UpdateWindowHeight()
{
    // The four panels that are there in each setup come to 24 + 24 + 105 + 140 = 293; a keyer
    // panel makes it 317, before kHeightExtra.
    int height = PanelServer->height() + PanelAudio->height() + PanelFT2K->height() + PanelUsers->height();
    // Asks isHidden(), not isVisible(): before the window itself is shown no panel counts as
    // visible, whereas hidden tells just what OpenDevices has switched off.
    for (QWidget* optional : {PanelWinKey, PanelMMTTY, PanelDVK})
        if (!optional->isHidden())
            height += optional->height();
    height += kHeightExtra;
    setFixedHeight(height);
    return height;
}

void TServerMainForm::ApplicationEventsMinimize()
{
    // Without a tray the window would be lost: it stays on the task bar.
    if (!FModules.Server || !FModules.Server->SystemTray() || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon comes first, so that there is a way back before the window disappears.
    TrayIcon->show();
    hide();
}

void TServerMainForm::TrayIconClick()
{
    TrayIcon->hide();
    // Without the minimized bit changeEvent sees the change of state but does not send the window
    // back to the tray.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    showNormal();
    // The offscreen platform has no desktop on which a window could be raised or activated.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        raise();
        activateWindow();
    }
}

void TServerMainForm::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The event also comes when the window is restored or maximized, so the new state has to be
    // looked at as well.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        ApplicationEventsMinimize();
}
