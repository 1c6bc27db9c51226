/*
 * Links the RTTY engine, the RTTY window and the remote connection. The role picks the road for a
 * command: a client sends it to the server as a short text line, any other role hands it to
 * MMTTYInterface. Engine reports return through the DoMMTTYInterface handlers, which broadcast
 * them when this end is a server and pass them to the panel. The panel, the server, the client and
 * the outside callbacks may each be unset, and are tested when a report or command arrives.
 */
#include "accessories/DataModuleRTTY.h"

#include "accessories/RTTYPanel.h"
#include "core/modules/DataModuleIni.h"
#include "platform/rtty/FldigiChannel.h"

#include <QDebug>
#include <QToolButton>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("MMTTY");

QString OneZero(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

// Limits the value before it is narrowed: 70000 gives 1024 instead of wrapping to 4464, and -5
// gives 0.
uint16_t ClampLevel(int32_t Value) { return uint16_t(std::clamp(Value, 0, 1024)); }

} // namespace

// A null channel is replaced by an fldigi channel. FChannel stays the owner, and the interface is
// given only a raw pointer.
TDMRTTY::TDMRTTY(std::unique_ptr<platform::TRttyEngineChannel> Channel)
    : FChannel(Channel ? std::move(Channel) : std::make_unique<platform::TFldigiChannel>())
{
    // This is also the default for SLInterval, because IniRead falls back on the interval already
    // set.
    MMTTYInterface.SetLevelTimerInterval(500);
    MMTTYInterface.Prepare(FChannel.get());
    MMTTYInterface.OnBandPassFilter = [this](bool v) { DoMMTTYInterfaceBandPassFilter(v); };
    MMTTYInterface.OnConnected = [this](bool v) { DoMMTTYInterfaceConnected(v); };
    MMTTYInterface.OnPTT = [this](bool v) { DoMMTTYInterfacePTT(v); };
    MMTTYInterface.OnRXText = [this](const QString& v) { DoMMTTYInterfaceRXText(v); };
    MMTTYInterface.OnSignalLevel = [this](uint16_t v) { DoMMTTYInterfaceSignalLevel(v); };
    MMTTYInterface.OnSignalLevelTimer = [this](uint16_t v) { DoMMTTYInterfaceSignalLevelTimer(v); };
    MMTTYInterface.OnSquelch = [this](bool v) { DoMMTTYInterfaceSquelch(v); };
    MMTTYInterface.OnSquelchLevel = [this](uint16_t v) { DoMMTTYInterfaceSquelchLevel(v); };
    FChannel->OnStatus = [this](const QString& text) {
        qInfo().noquote() << "RTTY:" << text;
        if (FRTTYPanel)
            FRTTYPanel->SetStatusHint(text);
        if (OnStatus)
            OnStatus(text);
    };
}

TDMRTTY::~TDMRTTY()
{
    // The callback captures this, so it goes first: a status raised while the interface is being
    // detached no longer reaches the panel or OnStatus. The interface is detached while the
    // channel still exists.
    FChannel->OnStatus = nullptr;
    MMTTYInterface.Prepare(nullptr);
}

// --- settings

void TDMRTTY::IniRead() { IniRead(DMIni().Ini()); }
void TDMRTTY::IniWrite() { IniWrite(DMIni().Ini()); }

void TDMRTTY::IniRead(const platform::TMemIniFile& Ini)
{
    // Each read but the port's falls back on the value in force, so a missing key changes nothing.
    // The options are a reference into the interface and are changed in place.
    MMTTYInterface.SetMMTTYPath(Ini.ReadString(kSection, QStringLiteral("MMTTYPath"), MMTTYInterface.MMTTYPath()));
    TMMTTYStartOptions& o = MMTTYInterface.MMTTYStartOptions();
    o.ControlButtons = Ini.ReadBool(kSection, QStringLiteral("ControlButtons"), o.ControlButtons);
    o.ControlMenues = Ini.ReadBool(kSection, QStringLiteral("ControlMenues"), o.ControlMenues);
    o.Hidden = Ini.ReadBool(kSection, QStringLiteral("Hidden"), o.Hidden);
    o.StayOnTop = Ini.ReadBool(kSection, QStringLiteral("StayOnTop"), o.StayOnTop);
    const int32_t interval = Ini.ReadInteger(kSection, QStringLiteral("SLInterval"), MMTTYInterface.LevelTimerInterval());
    // Clamped before narrowing, so 70000 is taken as 65535 and a negative interval as 0.
    MMTTYInterface.SetLevelTimerInterval(uint16_t(std::clamp(interval, 0, 65535)));
    FUseMMTTYEngine = Ini.ReadBool(kSection, QStringLiteral("UseMMTTYEngine"), FUseMMTTYEngine);
    FRunMMTTYLocal = Ini.ReadBool(kSection, QStringLiteral("RunMMTTYLocal"), FRunMMTTYLocal);
    const int32_t port = Ini.ReadInteger(kSection, QStringLiteral("XmlRpcPort"), FXmlRpcPort);
    // A port out of range is replaced by the default, not moved to the nearest limit: 0 and 70000
    // both give kDefaultPort.
    SetXmlRpcPort(port >= 1 && port <= 65535 ? uint16_t(port) : platform::TFldigiChannel::kDefaultPort);
}

void TDMRTTY::IniWrite(platform::TMemIniFile& Ini) const
{
    const TMMTTYStartOptions& o = MMTTYInterface.MMTTYStartOptions();
    Ini.WriteString(kSection, QStringLiteral("MMTTYPath"), MMTTYInterface.MMTTYPath());
    Ini.WriteBool(kSection, QStringLiteral("ControlButtons"), o.ControlButtons);
    Ini.WriteBool(kSection, QStringLiteral("ControlMenues"), o.ControlMenues);
    Ini.WriteBool(kSection, QStringLiteral("Hidden"), o.Hidden);
    Ini.WriteBool(kSection, QStringLiteral("StayOnTop"), o.StayOnTop);
    Ini.WriteInteger(kSection, QStringLiteral("SLInterval"), MMTTYInterface.LevelTimerInterval());
    Ini.WriteBool(kSection, QStringLiteral("UseMMTTYEngine"), FUseMMTTYEngine);
    Ini.WriteBool(kSection, QStringLiteral("RunMMTTYLocal"), FRunMMTTYLocal);
    Ini.WriteInteger(kSection, QStringLiteral("XmlRpcPort"), FXmlRpcPort);
}

void TDMRTTY::SetXmlRpcPort(uint16_t Value)
{
    FXmlRpcPort = Value;
    // Only an fldigi channel takes the port; with another channel the number is just kept and
    // stored.
    if (auto* fldigi = dynamic_cast<platform::TFldigiChannel*>(FChannel.get()))
        fldigi->SetPort(Value);
}

// --- roles and roads

TApplicationType TDMRTTY::Role() const { return ApplicationType ? ApplicationType() : TApplicationType::isLocal; }

// The combined local and server role counts as a server as well. With ApplicationType unset, Role
// gives isLocal and this is false.
bool TDMRTTY::IsServer() const
{
    const TApplicationType r = Role();
    return r == TApplicationType::isLocalAndRemoteServer || r == TApplicationType::isRemoteServer;
}

void TDMRTTY::SetRemote(IDMServer* Server, IDMClient* Client)
{
    FServer = Server;
    FClient = Client;
}

void TDMRTTY::Broadcast(const QString& Line)
{
    // The role test sits here so that the report handlers can call Broadcast in any role.
    if (IsServer() && FServer)
        FServer->ServerBroadcastMessage(Line);
}

void TDMRTTY::ToServer(const QString& Line)
{
    // The role is not tested here; callers check IsClient first. Without a client the line is
    // dropped.
    if (FClient)
        FClient->Send(Line);
}

// --- operations

void TDMRTTY::Open()
{
    // Comes before the engine test, so the window matches the role even when the engine is not in
    // use.
    ShowRole();
    if (!FUseMMTTYEngine)
        return;
    if (IsClient()) {
        // RA asks the server to open its engine and RZ to close it.
        ToServer(MMTTYInterface.Connected() ? QStringLiteral("RZ:;") : QStringLiteral("RA:;"));
        return;
    }
    // Open works as a toggle: a second call on a connected engine stops it.
    if (MMTTYInterface.Connected())
        MMTTYInterface.Stop();
    else
        MMTTYInterface.Start();
}

// Stops the engine at this end in any role; no line goes to the server.
void TDMRTTY::Close() { MMTTYInterface.Stop(); }

void TDMRTTY::Clear()
{
    if (IsClient())
        ToServer(QStringLiteral("RC:;"));
    else
        MMTTYInterface.Clear();
}

void TDMRTTY::TX()
{
    if (IsClient())
        ToServer(QStringLiteral("RX:;"));
    else
        MMTTYInterface.TX();
}

// The text goes out as given. Stored messages take SendMessage, which expands them first.
void TDMRTTY::Send(const QString& Text)
{
    if (IsClient())
        ToServer(QStringLiteral("RS:%1;").arg(Text));
    else
        MMTTYInterface.Send(Text);
}

void TDMRTTY::SendMessage(const QString& Text)
{
    // Without a logbook the window's own "<CR>" still becomes a CR rather
    // than the letters C and R on the air.
    const QString text = FLogInterface ? FLogInterface->MessageParser(Text)
                                       : QString(Text).replace(QStringLiteral("<CR>"), QStringLiteral("\r"), Qt::CaseInsensitive);
    // The text has been expanded at this end by now, so a client's own logbook fills the macros
    // and the server receives the result.
    if (IsClient())
        ToServer(QStringLiteral("RM:%1;").arg(text));
    else
        MMTTYInterface.SendMessage(text);
}

void TDMRTTY::SetBandPassFilter(bool Value)
{
    // fldigi has no band-pass switch: a local or server engine ignores it.
    if (IsClient() && FRTTYPanel)
        FRTTYPanel->SetBandPassFilter(Value);
}

void TDMRTTY::SetSquelch(bool Value)
{
    // On a client the value is only shown on the panel. Elsewhere it is a command to the engine,
    // and the panel follows through the engine's report.
    if (!IsClient())
        MMTTYInterface.SetSquelch(Value);
    else if (FRTTYPanel)
        FRTTYPanel->SetSquelch(Value);
}

void TDMRTTY::SetSquelchLevel(int32_t Value)
{
    const uint16_t level = ClampLevel(Value);
    if (!IsClient())
        MMTTYInterface.SetSquelchLevel(level);
    else if (FRTTYPanel)
        FRTTYPanel->SetSquelchLevel(level);
}

void TDMRTTY::SetSignalLevel(int32_t Value)
{
    // Ignored outside a client, where the level comes from the engine through
    // DoMMTTYInterfaceSignalLevel.
    if (IsClient() && FRTTYPanel)
        FRTTYPanel->SetSignalLevel(ClampLevel(Value));
}

void TDMRTTY::SetPTT(bool Value)
{
    if (FRTTYPanel)
        FRTTYPanel->SetPTT(Value);
}

void TDMRTTY::SetConnected(bool Value)
{
    ShowRole();
    if (FRTTYPanel)
        FRTTYPanel->SetConnected(Value);
}

void TDMRTTY::RXText(const QString& Text)
{
    if (Text.isEmpty() || !FRTTYPanel)
        return;
    // Characters that IsRTTYReceiveCode refuses are left out, and the rest reach the panel in one
    // call. If none remain, the panel is not called.
    QString shown;
    for (const QChar c : Text)
        if (IsRTTYReceiveCode(c.unicode()))
            shown += c;
    if (!shown.isEmpty())
        FRTTYPanel->SetRXText(shown);
}

// --- the engine's reports

void TDMRTTY::DoMMTTYInterfaceBandPassFilter(bool Value)
{
    Broadcast(QStringLiteral("RB:%1;").arg(OneZero(Value)));
    if (FRTTYPanel)
        FRTTYPanel->SetBandPassFilter(Value);
}

void TDMRTTY::DoMMTTYInterfaceConnected(bool Value)
{
    // RS means something else in each direction: from the server it carries the connection state
    // as 1 or 0, from a client the text to send. RM differs too: received character codes one way,
    // a message the other.
    Broadcast(QStringLiteral("RS:%1;").arg(OneZero(Value)));
    ShowRole();
    if (FRTTYPanel)
        FRTTYPanel->SetConnected(Value);
    if (OnConnected)
        OnConnected(Value);
}

void TDMRTTY::DoMMTTYInterfacePTT(bool Value)
{
    Broadcast(QStringLiteral("RP:%1;").arg(OneZero(Value)));
    if (FRTTYPanel)
        FRTTYPanel->SetPTT(Value);
    if (OnPTT)
        OnPTT(Value);
}

void TDMRTTY::DoMMTTYInterfaceRXText(const QString& Value)
{
    // Value is a character code in decimal digits and is broadcast unconverted: "65" goes out as
    // "RM:65;" and appears on the local panel as "A".
    Broadcast(QStringLiteral("RM:%1;").arg(Value));
    const TApplicationType r = Role();
    // A pure remote server only broadcasts received text and does not show it on a panel of its
    // own.
    if (FRTTYPanel && (r == TApplicationType::isLocal || r == TApplicationType::isLocalAndRemoteServer)) {
        bool ok = false;
        const int code = Value.toInt(&ok);
        // A value that is not a number is not shown.
        if (ok)
            FRTTYPanel->SetRXText(QString(QChar(char16_t(code))));
    }
}

void TDMRTTY::DoMMTTYInterfaceSignalLevel(uint16_t Value)
{
    // This report feeds only the panel. Clients get their level from the timer report, sent as RL.
    if (FRTTYPanel)
        FRTTYPanel->SetSignalLevel(Value);
}

void TDMRTTY::DoMMTTYInterfaceSignalLevelTimer(uint16_t Value) { Broadcast(QStringLiteral("RL:%1;").arg(Value)); }

void TDMRTTY::DoMMTTYInterfaceSquelch(bool Value)
{
    Broadcast(QStringLiteral("RQ:%1;").arg(OneZero(Value)));
    if (FRTTYPanel)
        FRTTYPanel->SetSquelch(Value);
}

void TDMRTTY::DoMMTTYInterfaceSquelchLevel(uint16_t Value)
{
    Broadcast(QStringLiteral("RR:%1;").arg(Value));
    if (FRTTYPanel)
        FRTTYPanel->SetSquelchLevel(Value);
}

// --- the window

// The role can change with the settings after the window was handed over.
void TDMRTTY::ShowRole()
{
    if (!FRTTYPanel)
        return;
    // The button is usable only on a client, where a press goes to the server as an RB line.
    // Callers run this again on opening, on binding and on connection changes to pick up a new
    // role.
    const bool client = IsClient();
    FRTTYPanel->BPFButton->setEnabled(client);
    FRTTYPanel->BPFButton->setToolTip(client ? QStringLiteral("Bandpass Filter")
                                             : QStringLiteral("Bandpass Filter (fldigi has none)"));
}

void TDMRTTY::SetRTTYPanel(TRTTYPanel* Value)
{
    // Null detaches the window, after which reports skip the panel. A new panel needs its own
    // callbacks, so it is bound at once.
    FRTTYPanel = Value;
    if (FRTTYPanel)
        BindPanel();
}

void TDMRTTY::BindPanel()
{
    TRTTYPanel* p = FRTTYPanel;
    ShowRole();
    // The callbacks ask for the role at each press, so a changed role needs no new binding.
    p->OnMMTTYOpen = [this] {
        if (IsClient()) {
            ToServer(QStringLiteral("RA:;"));
            // With FRunMMTTYLocal set, a client starts an engine at this end in addition to the
            // server's.
            if (FRunMMTTYLocal)
                MMTTYInterface.Start();
        } else {
            MMTTYInterface.Start();
        }
    };
    p->OnMMTTYClose = [this] {
        if (IsClient()) {
            ToServer(QStringLiteral("RZ:;"));
            if (FRunMMTTYLocal)
                MMTTYInterface.Stop();
        } else {
            MMTTYInterface.Stop();
        }
    };
    p->OnMMTTYTX = [this] {
        if (IsClient())
            ToServer(QStringLiteral("RX:;"));
        else
            MMTTYInterface.TX();
    };
    p->OnMMTTYBandPassFilter = [this](bool v) {
        if (IsClient()) {
            ToServer(v ? QStringLiteral("RB:1;") : QStringLiteral("RB:0;"));
            // Showing !v undoes the press: switching on sends "RB:1;" while the button stays off
            // until the answer arrives.
            FRTTYPanel->SetBandPassFilter(!v); // follows the server's answer
        } else {
            MMTTYInterface.PrepareTX();
            MMTTYInterface.SetBandPassFilter(v);
        }
    };
    p->OnMMTTYSquelch = [this](bool v) {
        if (IsClient()) {
            ToServer(QStringLiteral("RQ:%1;").arg(OneZero(v)));
            FRTTYPanel->SetSquelch(!v); // follows the server's broadcast
        } else {
            MMTTYInterface.PrepareTX();
            MMTTYInterface.SetSquelch(v);
            // Shows the state the interface holds rather than v, the state asked for.
            FRTTYPanel->SetSquelch(MMTTYInterface.Squelch()); // until the engine reports
        }
    };
    p->OnMMTTYSquelchLevel = [this](uint16_t v) {
        // The panel's value can exceed the level range, so 2000 is sent as "RR:1024;".
        const uint16_t level = ClampLevel(v);
        if (IsClient()) {
            ToServer(QStringLiteral("RR:%1;").arg(level));
        } else {
            MMTTYInterface.PrepareTX();
            MMTTYInterface.SetSquelchLevel(level);
        }
    };
    // Both go through the methods that outside callers use, which choose between server and engine
    // themselves.
    p->OnMMTTYSend = [this](const QString& text) { Send(text); };
    p->OnMMTTYSendMessage = [this](const QString& text) { SendMessage(text); };
}
