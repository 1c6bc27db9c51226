/*
 * Keeps the list of remote bases and one link to a server, and turns what arrives on that link
 * into calls on the station's modules. The settings fill FRemoteBaseParameter, and
 * FActiveRemoteBase picks the entry that Open copies into RemoteClient before connecting.
 * RefreshActions derives the menu and button state from these two, the role and the link, so code
 * that changes one of them calls it afterwards. Events of the link come back through the callbacks
 * set in the constructor: connection changes and notices become texts for the listeners, while
 * received lines go through Dispatch to the engine, keyer, voice keyer and RTTY module.
 */
#include "remote/DMClient.h"

#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "remote/RemoteProtocol.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// The index counts from 0, so the base shown as "Remote Base 1" lives in the section RemoteBase0.
QString SectionOf(int index)
{
    return QStringLiteral("RemoteBase%1").arg(index);
}

} // namespace

// Every action is a child of FActionList, which is also the context of their connections.
// Destroying that one object therefore removes the actions together with the lambdas that hold
// this.
TDMClient::TDMClient() : FActionList(std::make_unique<QObject>())
{
    QObject* list = FActionList.get();
    FClientChooseAction = new QAction(QStringLiteral("&Choose Remote Server..."), list);
    FClientChooseAction->setToolTip(QStringLiteral("Choose a Mavrotel Remote Server"));
    FClientChooseAction->setStatusTip(FClientChooseAction->toolTip());
    FClientConnectAction = new QAction(QStringLiteral("&Connect"), list);
    FClientConnectAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // A focused text field keeps Ctrl+C for its copy.
    FClientConnectAction->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(FClientConnectAction, &QAction::triggered, list, [this] { ClientConnectActionExecute(); });
    FClientConnectButtonAction = new QAction(QStringLiteral("Connect"), list);
    QObject::connect(FClientConnectButtonAction, &QAction::triggered, list,
                     [this] { ClientConnectButtonActionExecute(); });
    FRemoteBaseGroup = new QActionGroup(list); // group 55
    FRemoteBaseGroup->setExclusive(true);
    for (int i = 0; i < kRemoteBases; ++i) {
        auto* a = new QAction(QStringLiteral("Remote Base %1").arg(i + 1), list);
        a->setCheckable(true);
        // RemoteBaseConnectActionExecute reads this index back to learn which base was chosen.
        a->setData(i); // Tag
        FRemoteBaseGroup->addAction(a);
        QObject::connect(a, &QAction::triggered, list, [this, a] { RemoteBaseConnectActionExecute(a); });
        FRemoteBaseConnectActions[i] = a;
    }

    RemoteClient.OnConnection = [this](TConnection c, const QString& t) { DoRemoteClientConnection(c, t); };
    RemoteClient.OnLogin = [this](bool v) { DoRemoteClientLogin(v); };
    RemoteClient.OnRCMAverage = [this](int32_t v) { DoRemoteClientRCMAverage(v); };
    RemoteClient.OnRXCommand = [this](const QString& line) { RemoteClientHandleInput(line); };
    RemoteClient.OnServerNotice = [this](const QString& text) { DoServerNotice(text); };
}

// RemoteClient is declared before the actions and so is destroyed after them. With its callbacks
// cleared first, an event raised while it goes down cannot reach RefreshActions and touch deleted
// actions. The menu has no parent, and a menu bar does not own the menus added to it, so it is
// deleted by hand.
TDMClient::~TDMClient()
{
    RemoteClient.OnConnection = nullptr;
    RemoteClient.OnLogin = nullptr;
    RemoteClient.OnRCMAverage = nullptr;
    RemoteClient.OnRXCommand = nullptr;
    RemoteClient.OnServerNotice = nullptr;
    delete FMenu;
}

// The role is asked for at each call and not stored, so a changed role counts from the next call
// on.
bool TDMClient::ClientRole() const
{
    return (Role ? Role() : DMIni().Application.ApplicationType) == TApplicationType::isRemoteClient;
}

TFTCATInterface& TDMClient::Engine() const
{
    return FEngine ? *FEngine : DMFT2K().FTCATInterface();
}

// The least a base needs to be offered in the menu: both names, a port above 0 and the login data.
// AudioPort is not required, so a base without audio still counts as complete.
bool TDMClient::Complete(const TRemoteBaseParameter& b) const
{
    return !b.Hostname.isEmpty() && !b.Host.isEmpty() && b.Port > 0 && !b.Username.isEmpty()
        && !b.Password.isEmpty();
}

// --- Remote bases ----------------------------------------------------------------

void TDMClient::IniRead()
{
    // Bases are packed towards the front: with only RemoteBase0 and RemoteBase3 filled, they land
    // in slots 0 and 1, and the next IniWrite stores them under those numbers. An index from the
    // file is therefore not always the index in memory.
    const platform::TMemIniFile& ini = DMIni().Ini();
    int next = 0;
    for (int i = 0; i < kRemoteBases; ++i) {
        const QString section = SectionOf(i);
        const QString name = ini.ReadString(section, "Hostname", QString());
        if (name.isEmpty())
            continue;
        TRemoteBaseParameter& b = FRemoteBaseParameter[next];
        b.Hostname = name;
        b.Host = ini.ReadString(section, "IP", b.Host);
        // A negative number in the file would turn into a huge unsigned port; as 0 it makes the
        // base incomplete instead.
        b.Port = uint32_t(std::max(0, ini.ReadInteger(section, "Port", int32_t(b.Port))));
        b.Username = ini.ReadString(section, "Username", b.Username);
        b.Password = ini.ReadString(section, "Password", b.Password);
        b.AudioPort = uint32_t(std::max(0, ini.ReadInteger(section, "AudioPort", int32_t(b.AudioPort))));
        b.Active = ini.ReadBool(section, "Active", b.Active);
        // If several complete bases are marked active, the last one wins, and RefreshActions then
        // clears the mark on the others. If none is, FActiveRemoteBase keeps its value, which is
        // -1 at the start.
        if (Complete(b) && b.Active)
            FActiveRemoteBase = next;
        ++next;
    }
    RefreshActions();
}

void TDMClient::IniWrite()
{
    platform::TMemIniFile& ini = DMIni().Ini();
    for (int i = 0; i < kRemoteBases; ++i) {
        const QString section = SectionOf(i);
        const TRemoteBaseParameter& b = FRemoteBaseParameter[i];
        // Erasing first leaves no section behind for a slot that has become empty, which IniRead
        // would otherwise load again as a base.
        ini.EraseSection(section);
        if (b.Hostname.isEmpty())
            continue;
        ini.WriteString(section, "Hostname", b.Hostname);
        ini.WriteString(section, "IP", b.Host);
        ini.WriteInteger(section, "Port", int32_t(b.Port));
        ini.WriteString(section, "Username", b.Username);
        ini.WriteString(section, "Password", b.Password);
        ini.WriteInteger(section, "AudioPort", int32_t(b.AudioPort));
        ini.WriteBool(section, "Active", b.Active);
    }
}

// Takes the choice from the Active flags, for use after bases were changed through SetRemoteBase.
// It has to happen before RefreshActions, which overwrites those flags from FActiveRemoteBase. In
// the client role the first active base becomes the current one; in other roles only the host name
// is taken, from the last active base.
void TDMClient::Update()
{
    if (ClientRole()) {
        for (int i = 0; i < kRemoteBases; ++i) {
            if (FRemoteBaseParameter[i].Active) {
                FActiveRemoteBase = i;
                FHostname = FRemoteBaseParameter[i].Hostname;
                break;
            }
        }
    } else {
        for (const TRemoteBaseParameter& b : FRemoteBaseParameter)
            if (b.Active)
                FHostname = b.Hostname;
    }
    RefreshActions();
}

// An index out of range gives a default base, so GetActiveRemoteBase can be called while
// FActiveRemoteBase is still -1.
TRemoteBaseParameter TDMClient::GetRemoteBase(int32_t Index) const
{
    if (Index < 0 || Index >= kRemoteBases)
        return {};
    return FRemoteBaseParameter[Index];
}

// Stores the base without refreshing the actions, so several can be set in a row; the menu follows
// at the next Update or SetActiveRemoteBase. An index out of range is ignored.
void TDMClient::SetRemoteBase(int32_t Index, const TRemoteBaseParameter& Value)
{
    if (Index >= 0 && Index < kRemoteBases)
        FRemoteBaseParameter[Index] = Value;
}

TRemoteBaseParameter TDMClient::GetActiveRemoteBase() const
{
    return GetRemoteBase(FActiveRemoteBase);
}

// The value is stored unchecked: one outside 0 to kRemoteBases - 1 stands for no active base, and
// RefreshActions and Open test for it before they use it as an index.
void TDMClient::SetActiveRemoteBase(int32_t Value)
{
    FActiveRemoteBase = Value;
    RefreshActions();
}

void TDMClient::SetClientConnectActionEnabled(bool Enabled)
{
    FClientConnectAction->setEnabled(Enabled);
}

// Rebuilds the state of the actions from scratch, so it can be called at any time and in any
// number. It also rewrites the Active flag of each base and counts the complete ones in
// FNoRemoteBases.
void TDMClient::RefreshActions()
{
    FNoRemoteBases = 0;
    for (int i = 0; i < kRemoteBases; ++i) {
        QAction* a = FRemoteBaseConnectActions[i];
        TRemoteBaseParameter& b = FRemoteBaseParameter[i];
        // Hidden first and shown again only at the end of the pass, so a base that has become
        // incomplete disappears from the menu.
        a->setVisible(false);
        b.Active = i == FActiveRemoteBase;
        if (!Complete(b))
            continue;
        ++FNoRemoteBases;
        a->setText(QStringLiteral("%1 (%2)").arg(b.Hostname, b.Host));
        a->setChecked(i == FActiveRemoteBase);
        a->setToolTip(QStringLiteral("Connect to: ") + b.Host);
        a->setStatusTip(a->toolTip());
        a->setData(i);
        a->setVisible(true);
    }
    const bool client = ClientRole();
    FClientChooseAction->setEnabled(client && FNoRemoteBases > 0);
    // In other roles the actions stay in place but cannot start a link: the menu entry is greyed
    // and the button hidden.
    if (!client) {
        FClientConnectAction->setText(QStringLiteral("Connect to remote server"));
        FClientConnectAction->setEnabled(false);
        FClientConnectButtonAction->setText(QStringLiteral("Connect"));
        FClientConnectButtonAction->setVisible(false);
        return;
    }
    const bool active = FActiveRemoteBase >= 0 && FActiveRemoteBase < kRemoteBases;
    FClientConnectAction->setEnabled(active);
    FClientConnectButtonAction->setEnabled(active);
    FClientConnectButtonAction->setVisible(true);
    if (!active)
        return;
    FHostname = FRemoteBaseParameter[FActiveRemoteBase].Hostname;
    // The same two actions connect and disconnect. Their texts follow Connected(), the same test
    // the execute methods use to choose what a click does.
    if (RemoteClient.Connected()) {
        FClientConnectAction->setText(QStringLiteral("Disconnect from ") + FHostname);
        FClientConnectButtonAction->setText(QStringLiteral("Disconnect"));
        FClientConnectButtonAction->setToolTip(QStringLiteral("Disconnect from ") + FHostname);
    } else {
        FClientConnectAction->setText(QStringLiteral("Connect to ") + FHostname);
        FClientConnectButtonAction->setText(QStringLiteral("Connect"));
        FClientConnectButtonAction->setToolTip(QStringLiteral("Connect to remote server ") + FHostname);
    }
}

// --- The link ----------------------------------------------------------------------

void TDMClient::Open()
{
    // The settings are copied into the link at every Open, so an edited base takes effect at the
    // next connect and not on a link already up.
    if (!ClientRole() || FActiveRemoteBase < 0 || FActiveRemoteBase >= kRemoteBases)
        return;
    const TRemoteBaseParameter& b = FRemoteBaseParameter[FActiveRemoteBase];
    RemoteClient.SetHostName(b.Hostname);
    RemoteClient.SetHost(b.Host);
    RemoteClient.SetPort(b.Port);
    RemoteClient.SetUsername(b.Username);
    RemoteClient.SetPassword(b.Password);
    RemoteClient.Connect();
}

void TDMClient::Connect()
{
    if (RemoteClient.Connected())
        return;
    Open();
}

// Besides the local Disconnect and Close, a dropped link and a lost radio port lead here too, so
// it must be harmless to run twice for one event.
void TDMClient::PutEngineOffline()
{
    TFTCATInterface& e = Engine();
    e.PrepareRX();
    e.SetPowerSwitch(false);
    e.SetComState(TComState::csOffline);
}

// Puts the engine offline even when no link was up. It does not raise OnConnection itself, unlike
// Close.
void TDMClient::Disconnect()
{
    if (RemoteClient.Connected())
        RemoteClient.Disconnect();
    PutEngineOffline();
}

// Tells the listeners of the end itself and does not rely on an event of the link. RefreshActions
// comes after the disconnect because it chooses its texts by Connected().
void TDMClient::Close()
{
    RemoteClient.Disconnect();
    Raise(OnConnection, TConnection::conDisconnected, QStringLiteral("disconnected"));
    PutEngineOffline();
    RefreshActions();
}

// Lines are dropped silently in any other role, so modules may call it without asking for the
// role. RemoteClientSend skips this test.
void TDMClient::Send(const QString& Line)
{
    if (ClientRole())
        RemoteClient.Send(Line);
}

void TDMClient::ClientConnectActionExecute()
{
    if (RemoteClient.Connected())
        Disconnect();
    else
        Connect();
}

// Unlike the menu action, the button goes through Close, which also raises OnConnection and
// refreshes the actions.
void TDMClient::ClientConnectButtonActionExecute()
{
    if (RemoteClient.Connected())
        Close();
    else
        Open();
}

// The old link has to end first: Connect does nothing while a connection is up, and the new base
// must be set before Open reads it.
void TDMClient::RemoteBaseConnectActionExecute(QAction* Sender)
{
    Disconnect();
    SetActiveRemoteBase(Sender->data().toInt());
    Connect();
}

// The menu is built on the first call only; later calls put the same menu into the bar given.
QMenu* TDMClient::AddMenuTo(QMenuBar* Bar)
{
    if (!FMenu) {
        FMenu = new QMenu(QStringLiteral("Rem&ote"));
        FMenu->addAction(FClientConnectAction);
        QMenu* choose = FMenu->addMenu(FClientChooseAction->text());
        choose->menuAction()->setToolTip(FClientChooseAction->toolTip());
        for (QAction* a : FRemoteBaseConnectActions)
            choose->addAction(a);
        // The submenu follows the choose action's state.
        const auto follow = [this, choose] { choose->menuAction()->setEnabled(FClientChooseAction->isEnabled()); };
        QObject::connect(FClientChooseAction, &QAction::changed, choose, follow);
        // The signal reports later changes only, so the present state is copied once by hand.
        follow();
    }
    const QList<QAction*> menus = Bar->actions();
    if (menus.isEmpty())
        Bar->addMenu(FMenu);
    else
        Bar->insertMenu(menus.last(), FMenu);
    return FMenu;
}

// --- Link events ---------------------------------------------------------------------

void TDMClient::DoRemoteClientConnection(TConnection State, const QString& Text)
{
    // This sets the texts of a settled state, so it must run before the switch; afterwards it
    // would overwrite "Connecting" and enable the actions again.
    RefreshActions();
    QString text = Text;
    switch (State) {
    case TConnection::conConnecting:
        FClientChooseAction->setEnabled(false);
        FClientConnectAction->setText(QStringLiteral("Connecting to %1").arg(FHostname));
        FClientConnectAction->setEnabled(false);
        FClientConnectButtonAction->setText(QStringLiteral("Connecting"));
        FClientConnectButtonAction->setToolTip(QStringLiteral("Connecting to %1").arg(FHostname));
        FClientConnectButtonAction->setEnabled(false);
        break;
    case TConnection::conConnected:
        break;
    case TConnection::conDisconnected:
        // A link the server ended or that dropped: the panel must not look
        // alive while every command goes nowhere, and the operator learns why.
        PutEngineOffline();
        // Forms of an earlier drop must not be offered for this one. Without a close reason the
        // list stays empty and the text of the link is passed on as it came.
        FDropForms.clear();
        if (const QString reason = RemoteClient.CloseReason(); !reason.isEmpty()) {
            text = QStringLiteral("%1 dropped the link: %2").arg(FHostname, reason);
            // The words that say what to do come first where room is short.
            static const QString restart = remote::RestartLine(QString()).mid(3);
            // Both tails are built with an empty name and compared with endsWith, so the name the
            // server puts into its notice does not matter.
            static const QString shutdown = remote::ShutdownLine(QString()).mid(3);
            // The full text goes in first because DropForms recognises the message by it; the
            // shorter forms follow.
            FDropForms << text;
            if (reason.endsWith(restart))
                FDropForms << reason << QStringLiteral("%1 restarts: connect again").arg(FHostname)
                           << QStringLiteral("Restarts: connect again");
            else if (reason.endsWith(shutdown))
                FDropForms << reason << QStringLiteral("%1 shut down").arg(FHostname);
            else
                FDropForms << QStringLiteral("%1 dropped the link").arg(FHostname);
        }
        break;
    default:
        // Every state without a case of its own is told as a failed connection, with the reason on
        // a second line.
        text = QStringLiteral("Connection to ") + FHostname + QStringLiteral(" failed:\r\n") + Text;
        break;
    }
    Raise(OnConnection, State, text);
}

// Gives the shorter forms only for the very text of the last drop. For other texts the answer is a
// list with that text alone, so the caller need not tell the cases apart.
QStringList TDMClient::DropForms(const QString& Text) const
{
    return !FDropForms.isEmpty() && FDropForms.first() == Text ? FDropForms : QStringList{Text};
}

// The radio's port is said in forms short enough for the status bar; while
// it is away the panel shows no radio, and once it is back the radio is
// asked for its state as at login.
void TDMClient::DoServerNotice(const QString& Text)
{
    const std::optional<remote::TRadioNotice> radio = remote::ParseRadioNotice(Text);
    if (!radio) {
        Raise(OnServerNotice, QStringLiteral("%1: %2").arg(FHostname, Text));
        return;
    }
    // The forms run from the longest to the shortest, and the first is the complete notice.
    QStringList forms{QStringLiteral("%1: %2").arg(FHostname, Text)};
    if (radio->Lost) {
        forms << QStringLiteral("%1: radio port %2 lost, trying again every %3 s")
                     .arg(FHostname, radio->Port)
                     .arg(radio->RetrySeconds)
              << QStringLiteral("%1: radio lost, trying again every %2 s").arg(FHostname).arg(radio->RetrySeconds)
              << QStringLiteral("Radio lost, retrying");
        PutEngineOffline();
    } else {
        forms << QStringLiteral("%1: radio back").arg(FHostname) << QStringLiteral("Radio back");
        TFTCATInterface& e = Engine();
        e.ParameterRequest();
    }
    Raise(OnRadioNotice, radio->Lost, forms);
}

// A false Value asks the engine for nothing and is only handed to SetCAT.
void TDMClient::DoRemoteClientLogin(bool Value)
{
    TFTCATInterface& e = Engine();
    if (Value)
        e.ParameterRequest();
    e.SetCAT(Value);
    // The status bar shows a latency from the login on, also while the
    // average stays where a fresh meter starts.
    if (Value)
        Raise(OnRCMAverage, RemoteClient.RCM().Avg());
}

void TDMClient::DoRemoteClientRCMAverage(int32_t Value)
{
    Raise(OnRCMAverage, Value);
}

// --- Server lines ------------------------------------------------------------------------

void TDMClient::RemoteClientHandleInput(const QString& CommandLine)
{
    Dispatch(CommandLine);
}

// One line may hold several messages, handled in their order. A missing module only skips its own
// message. A WR, WS or WT body that cannot be parsed returns, which drops the rest of the line
// too, and this happens even when no keyer is set.
void TDMClient::Dispatch(const QString& CommandLine)
{
    using remote::TClientMessageKind;
    TFTCATInterface& engine = Engine();
    IRemoteKeyer* keyer = FModules.Keyer;
    IRemoteRTTY* rtty = FModules.RemoteRTTY;
    remote::TClientLineReader reader(CommandLine);
    remote::TClientMessage m;
    while (reader.Next(m)) {
        switch (m.Kind) {
        case TClientMessageKind::A0:
            engine.HandleCATCommand(m.Body);
            break;
        case TClientMessageKind::ID:
            engine.PrepareRX();
            // The identification ends before the first ";". Without one, indexOf gives -1 and
            // left(-1) returns the whole body.
            engine.SetIdentification(m.Body.left(m.Body.indexOf(u';')));
            break;
        case TClientMessageKind::SM:
            if (const auto on = remote::ParseMeterSwitch(m.Body)) {
                engine.PrepareRX();
                engine.SetShowMeter(*on);
            }
            break;
        case TClientMessageKind::WK:
            if (keyer) {
                // The last ";" ends the message; one before it is a keyed
                // character like any other.
                QString text = m.Body;
                // A body "CQ;;" loses one ";" and echoes three characters: C, Q and ";".
                if (text.endsWith(u';'))
                    text.chop(1);
                for (const QChar c : text)
                    keyer->RemoteEcho(c);
            }
            break;
        case TClientMessageKind::WR: {
            const auto f = remote::ParseKeyerState(m.Body);
            if (!f)
                return;
            if (keyer) {
                // Status values above 2 are taken as 2.
                keyer->SetRemoteStatus(std::min<uint8_t>(f->Status, 2));
                keyer->PrepareRX();
                keyer->SetSynchronizeSpeed(f->Source);
                // The limits are set before the speed, so SetSpeed runs with the new range already
                // in place.
                keyer->SetMinWPM(f->MinWPM);
                keyer->SetMaxWPM(f->MaxWPM);
                keyer->PrepareRX();
                keyer->SetSpeed(f->Speed);
                keyer->SetSidetoneSpeed(f->Speed);
                keyer->SetSpeedPot(f->SpeedPot);
            }
            break;
        }
        case TClientMessageKind::WS: {
            const auto f = remote::ParseClientSpeed(m.Body);
            if (!f)
                return;
            if (keyer) {
                keyer->SetMinWPM(f->MinWPM);
                keyer->SetMaxWPM(f->MaxWPM);
                // Here the pot value is optional: when it is missing or 0 the keyer keeps the one
                // it has, whereas WR and WT set it each time.
                if (f->SpeedPot && *f->SpeedPot != 0)
                    keyer->SetSpeedPot(*f->SpeedPot);
                keyer->PrepareRX();
                keyer->SetSpeed(f->Speed);
                keyer->SetSidetoneSpeed(f->Speed);
            }
            break;
        }
        case TClientMessageKind::WT: {
            const auto f = remote::ParseClientSpeedPot(m.Body);
            if (!f)
                return;
            if (keyer) {
                keyer->PrepareRX();
                keyer->SetSpeed(f->Speed);
                keyer->SetSidetoneSpeed(f->Speed);
                keyer->PrepareRX();
                keyer->SetSpeedPot(f->SpeedPot);
            }
            break;
        }
        case TClientMessageKind::DV:
            if (FModules.VoiceKeyer)
                FModules.VoiceKeyer->HandleCommandRcvdFromClient(m.Body);
            break;
        case TClientMessageKind::RTTY: {
            const QString& arg = m.Body;
            const bool on = arg == QStringLiteral("1");
            const char letter = char(m.Letter.unicode());
            std::optional<int32_t> number;
            // L and R need a number, while M may come empty. A bad number ends the whole line, and
            // it is checked before the module, so the result does not depend on whether an RTTY
            // module is set.
            if (letter == 'L' || letter == 'R' || (letter == 'M' && !arg.isEmpty())) {
                number = remote::ParseNumber(arg);
                if (!number)
                    return;
            }
            if (!rtty)
                break;
            rtty->PrepareRX();
            switch (letter) {
            case 'B': rtty->SetBandPassFilter(on); break;
            case 'L': rtty->SetSignalLevel(*number); break;
            case 'M':
                // M carries one received character as its code: "65" gives "A". The range keeps 0
                // out and makes the value fit a single UTF-16 unit.
                if (number && *number > 0 && *number <= 0xFFFF)
                    rtty->RXText(QString(QChar(char16_t(*number))));
                break;
            case 'P': rtty->SetPTT(on); break;
            case 'Q': rtty->SetSquelch(on); break;
            case 'R': rtty->SetSquelchLevel(*number); break;
            case 'S': rtty->SetConnected(on); break;
            default: break;
            }
            break;
        }
        }
    }
}
