/*
 * Wires the radio's CAT engine to its serial port, its settings, an IPC server and a set of
 * keyboard actions. The constructor sets port defaults, attaches the handlers and creates the
 * actions; IniRead and IniWrite then move state between these objects and the ini held by the
 * settings module. Received characters go from the port into the engine, and its callbacks raise
 * events, relay text to the remote modules according to the program's role and push values into
 * the IPC server. Actions call straight into the engine through captured references, so they must
 * be gone before it is.
 */
#include "core/modules/DataModuleFT2K.h"

#include "core/modules/DataModuleIni.h"
#include "core/ModelProfile.h"
#include "platform/serial/SerialComPort.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QLoggingCategory>
#include <array>

// The category starts at info level, so the qCDebug line in RadioComPortError stays silent until a
// logging rule enables debug output for it.
Q_LOGGING_CATEGORY(lcRadioModule, "mavrotel.radio", QtInfoMsg)

namespace {

// Set as the last step of the constructor and cleared by the destructor. It does not own the
// module.
TDMFT2K* g_instance = nullptr;

const QString COMPortSection = QStringLiteral("COMPort");
const QString GeneralSection = QStringLiteral("General");
const QString PresetsSection = QStringLiteral("Presets");
const QString CATInterfaceSection = QStringLiteral("CATInterface");
const QString IPCServerSection = QStringLiteral("IPCServer");

// Indexed by the rate's ordinal.
constexpr std::array<const char*, 16> kBaudRateTexts{
    "Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200",
    "38400", "56000", "57600", "115200", "128000", "256000"};
// Indexed by ordinal like the rates above, so the order must match TStopBits: "1.5" at index 1 is
// what StrToStopBits casts to the enum.
constexpr std::array<const char*, 3> kStopBitsTexts{"1", "1.5", "2"};

// Ties a preset mode to its key in the Presets section. IniRead and IniWrite both walk this table,
// so a mode added here is loaded and saved without further code there.
struct TPresetKey {
    TPresetMode Mode;
    const char* Key;
};
constexpr std::array<TPresetKey, 4> kPresetKeys{{
    {TPresetMode::pmCW, "CW"},
    {TPresetMode::pmSSB, "SSB"},
    {TPresetMode::pmRTTY, "RTTY"},
    {TPresetMode::pmJT65, "JT65"},
}};

// Gives the state that follows the current one when the sub receiver is switched. Returning the
// current state means there is no step from it, and SubRXActionExecute then sends nothing.
TFunctionRX NextSubReceiverStep(TTransceiver model, TFunctionRX current)
{
    using F = TFunctionRX;
    // Without a sub receiver the first press from frxARX_BOFF gives frxAOff_BRX, the second
    // frxAOff_BMute and the third frxAOff_BRX again, so repeated presses alternate between the
    // last two.
    if (!ModelProfile(model).SubReceiver) {
        switch (current) {
        case F::frxARX_BOFF:
        case F::frxAMute_BOFF:
        case F::frxAOff_BMute: return F::frxAOff_BRX;
        case F::frxAOff_BRX: return F::frxAOff_BMute;
        default: return current;
        }
    }
    // With a sub receiver only the B part changes and the A part is kept: frxAMute_BOFF goes to
    // frxAMute_BRX and back. The frxAOff states have no case here and stay as they are.
    switch (current) {
    case F::frxARX_BOFF: return F::frxARX_BRX;
    case F::frxAMute_BOFF: return F::frxAMute_BRX;
    case F::frxARX_BRX: return F::frxARX_BOFF;
    case F::frxAMute_BRX: return F::frxAMute_BOFF;
    default: return current;
    }
}

} // namespace

// Takes ownership of the port, or makes a real serial port when given null. The port is only
// configured here, not opened.
TDMFT2K::TDMFT2K(std::unique_ptr<platform::TComPort> Port)
    : FFTCATInterface(std::make_unique<TFTCATInterface>()),
      FRadioComPort(Port ? std::move(Port) : std::make_unique<platform::TSerialComPort>()),
      FActionList(std::make_unique<QObject>())
{
    // Starting values for a module whose settings were not read yet. IniRead replaces the rate,
    // the stop bits and the RTS control; data bits and parity are not among the settings and keep
    // what is set here.
    platform::TComPort& port = *FRadioComPort;
    port.BaudRate = platform::TBaudRate::br38400;
    port.DataBits = platform::TDataBits::dbEight;
    port.Parity = platform::TParityBits::prNone;
    port.StopBits = platform::TStopBits::sbTwoStopBits;
    port.FlowControl = platform::TFlowControl{};
    // These callbacks capture this without owning anything, which is why the destructor clears
    // them before the members go.
    port.OnAfterOpen = [this] { RadioComPortAfterOpen(); };
    port.OnAfterClose = [this] { RadioComPortAfterClose(); };
    port.OnRxChar = [this](int Count) { RadioComPortRxChar(Count); };
    port.OnError = [this](const QString& Message) { RadioComPortError(Message); };

    TFTCATInterface& e = *FFTCATInterface;
    // The engine gets a plain pointer while the module keeps the ownership. Members are destroyed
    // in reverse order of declaration, so the port goes before the engine and has to be detached
    // from it first.
    e.SetCOMPort(FRadioComPort.get());
    e.SetMyBands(QStringLiteral("1111111111110"));
    e.SetTransceiverAsString(QStringLiteral("FT2000"));
    // The engine's handlers are attached after the setters above and before the actions exist.
    // DoFTCATShowMeter and DoFTCATDigitalMeterChange dereference actions, so a setter that may
    // raise them must not be called between here and CreateActions.
    e.OnCATCommandRX = [this](const QString& Value) { DoFTCATCommandRX(Value); };
    e.OnCATCommandTX = [this](const QString& Value) { DoFTCATCommandTX(Value); };
    e.OnDigitalMeterChange = [this](bool Value) { DoFTCATDigitalMeterChange(Value); };
    e.OnIPCInformation = [this](TIPCInformation Value) { DoFTCATIPCInformation(Value); };
    e.OnShowMeter = [this](bool Value) { DoFTCATShowMeter(Value); };

    CreateActions();
    // Published last, so DMFT2K() cannot hand out a module that is still being built. A second
    // instance would take the place of the first.
    g_instance = this;
}

TDMFT2K::~TDMFT2K()
{
    // Only the current instance clears the pointer: if B was created after A, destroying A leaves
    // DMFT2K() pointing at B.
    if (g_instance == this)
        g_instance = nullptr;
    // The engine must not reach the port, nor the port this module, while
    // they go.
    FFTCATInterface->SetCOMPort(nullptr);
    FRadioComPort->OnAfterOpen = nullptr;
    FRadioComPort->OnAfterClose = nullptr;
    FRadioComPort->OnRxChar = nullptr;
    FRadioComPort->OnError = nullptr;
    // The actions' handlers hold references to this module and the engine, so they are deleted
    // while both still exist. QAction pointers obtained from this module are invalid from here on.
    FActionList.reset();
}

TDMFT2K& DMFT2K()
{
    // Ends the program with a message instead of returning a reference to nothing, so callers need
    // no check of their own.
    if (!g_instance)
        qFatal("The radio module is used before it was created or after it was destroyed");
    return *g_instance;
}

void TDMFT2K::SetIPCServer(std::unique_ptr<IIPCServer> Server)
{
    // The previous server, if there was one, is destroyed by this assignment. Passing null
    // therefore just removes the server, and FIPCServerEnabled keeps its value for the next one.
    FIPCServer = std::move(Server);
    if (!FIPCServer)
        return;
    FIPCServer->SetSessionName(QStringLiteral("Mavrotel"));
    // This is the value IniRead stored, or false when the settings were not read yet. If IniRead
    // runs later, it applies the setting to the server itself, so the two calls may come in either
    // order.
    FIPCServer->SetEnabled(FIPCServerEnabled);
}

void TDMFT2K::SetRemoteModules(IDMServer* Server, IDMClient* Client)
{
    // Plain pointers without ownership. The engine handlers use them whenever an event comes, so
    // the modules must outlive this one or be taken out by a call with null.
    FServer = Server;
    FClient = Client;
}

bool TDMFT2K::ServerRole() const
{
    // The role is asked for on each call and not cached, so a change of ApplicationType counts
    // from the next event on. The settings module must exist, as DMIni() is fatal otherwise.
    const TApplicationType role = DMIni().Application.ApplicationType;
    return role == TApplicationType::isLocalAndRemoteServer || role == TApplicationType::isRemoteServer;
}

// --- Settings ---------------------------------------------------------------

platform::TBaudRate TDMFT2K::StrToBaudRate(const QString& Text)
{
    // The position found becomes the enum value: "38400" is at index 10 and gives the enumerator
    // with ordinal 10. Case is ignored, which matters only for "Custom".
    for (size_t i = 0; i < kBaudRateTexts.size(); ++i)
        if (Text.compare(QLatin1String(kBaudRateTexts[i]), Qt::CaseInsensitive) == 0)
            return static_cast<platform::TBaudRate>(i);
    return platform::TBaudRate::br9600;
}

QString TDMFT2K::BaudRateToStr(platform::TBaudRate Rate)
{
    const auto i = static_cast<size_t>(Rate);
    // A value outside the table is turned into "9600", the same fallback StrToBaudRate uses, so
    // the text written can be read back.
    return QLatin1String(i < kBaudRateTexts.size() ? kBaudRateTexts[i] : "9600");
}

platform::TStopBits TDMFT2K::StrToStopBits(const QString& Text)
{
    // Whole texts are compared and not numbers, so "1.5" matches index 1 while "1.50" matches
    // nothing and falls through to one stop bit.
    for (size_t i = 0; i < kStopBitsTexts.size(); ++i)
        if (Text.compare(QLatin1String(kStopBitsTexts[i]), Qt::CaseInsensitive) == 0)
            return static_cast<platform::TStopBits>(i);
    return platform::TStopBits::sbOneStopBit;
}

QString TDMFT2K::StopBitsToStr(platform::TStopBits Bits)
{
    const auto i = static_cast<size_t>(Bits);
    // The bounds check keeps a value cast from elsewhere from reading past the three texts.
    return QLatin1String(i < kStopBitsTexts.size() ? kStopBitsTexts[i] : "1");
}

// The values go through the engine's setters in its current mode: on a
// fresh engine the identification is asked for rather than taken over.
// Commands sent from here leave before the port is open and are dropped.
void TDMFT2K::IniRead()
{
    const platform::TMemIniFile& ini = DMIni().Ini();
    TFTCATInterface& e = *FFTCATInterface;
    platform::TComPort& port = *FRadioComPort;

    // A device path, used exactly as written (names are case-sensitive).
    port.Port = ini.ReadString(COMPortSection, "Port", QString());
    // The port's current rate is the default, so a missing key and a wrong text differ: without
    // the key a fresh module stays at 38400, while a text such as "38401" gives 9600. The stop
    // bits work the same way, with two kept and one as the fallback.
    port.BaudRate = StrToBaudRate(ini.ReadString(COMPortSection, "BaudRate", BaudRateToStr(port.BaudRate)));
    port.StopBits = StrToStopBits(ini.ReadString(COMPortSection, "StopBits", StopBitsToStr(port.StopBits)));
    // Unlike the rate, a missing key does not keep the current value but turns RTS off. The other
    // flow control fields are left alone.
    port.FlowControl.ControlRTS = ini.ReadBool(COMPortSection, "RTS", false) ? platform::TRTSFlowControl::rtsEnable
                                                                              : platform::TRTSFlowControl::rtsDisable;

    // Auto-detection is set before the model and the identification because the setters that
    // follow act according to the engine's mode.
    e.SetTransceiverAutoDetect(ini.ReadBool(GeneralSection, "AutoDetect", false));
    e.SetTransceiverAsString(ini.ReadString(GeneralSection, "Transceiver", QString()));
    e.SetIdentification(ini.ReadString(GeneralSection, "TransceiverID", QString()));
    // Only "B" exactly; "b" is the A of older files.
    e.GUISettings().SetBandmapVFO(ini.ReadString(GeneralSection, "BandmapVFO", QStringLiteral("A")) == u"B"
                                      ? TVFO::vfoB
                                      : TVFO::vfoA);

    for (const TPresetKey& p : kPresetKeys) {
        const QString text = ini.ReadString(PresetsSection, QLatin1String(p.Key), QString());
        // The text goes to the engine as stored, and the load action is enabled only if there is
        // something to load. This also disables an action again when the settings are read a
        // second time and the preset is gone.
        e.Presets().SetPreset(p.Mode, text);
        LoadPresetAction(p.Mode)->setEnabled(!text.isEmpty());
    }

    e.RX().SetContourGain(ini.ReadInteger(CATInterfaceSection, "ContourGain", -15));
    e.SetShowMeter(ini.ReadBool(GeneralSection, "ShowMeter", true));
    // The default comes from the profile of the current model, so this line must stay after
    // SetTransceiverAsString. Read earlier, it would take the default of the previous model.
    e.SetDigitalMeter(ini.ReadBool(GeneralSection, "DigitalMeter", ModelProfile(e.Transceiver()).DigitalMeterByDefault));
    // The marks follow the value the engine ended up with, whether or not its setter reported a
    // change. setChecked does not emit triggered, so this does not call back into the engine.
    MeterDigitalAction->setChecked(e.DigitalMeter());
    MeterAnalogAction->setChecked(!e.DigitalMeter());
    e.SetClarifierRange(ini.ReadInteger(GeneralSection, "ClarifierRange", 9999));

    // Remembered even when there is no server yet; SetIPCServer applies it once one arrives.
    FIPCServerEnabled = ini.ReadBool(IPCServerSection, "Enabled", false);
    if (FIPCServer)
        FIPCServer->SetEnabled(FIPCServerEnabled);
}

void TDMFT2K::IniWrite()
{
    // Only the ini object in memory is changed here. TDMIni::Update brings it to the file, so this
    // must run before the settings module saves if the values are to be part of that save.
    platform::TMemIniFile& ini = DMIni().Ini();
    const TFTCATInterface& e = *FFTCATInterface;
    const platform::TComPort& port = *FRadioComPort;

    ini.WriteString(COMPortSection, "Port", port.Port);
    ini.WriteString(COMPortSection, "BaudRate", BaudRateToStr(port.BaudRate));
    ini.WriteString(COMPortSection, "StopBits", StopBitsToStr(port.StopBits));
    // Only rtsEnable is stored as true; any other RTS mode is stored as false and comes back as
    // rtsDisable.
    ini.WriteBool(COMPortSection, "RTS", port.FlowControl.ControlRTS == platform::TRTSFlowControl::rtsEnable);

    ini.WriteBool(GeneralSection, "AutoDetect", e.TransceiverAutoDetect());
    ini.WriteString(GeneralSection, "Transceiver", e.TransceiverAsString());
    ini.WriteString(GeneralSection, "TransceiverID", e.Identification());
    ini.WriteString(GeneralSection, "BandmapVFO",
                    e.GUISettings().BandmapVFO() == TVFO::vfoB ? QStringLiteral("B") : QStringLiteral("A"));

    for (const TPresetKey& p : kPresetKeys)
        ini.WriteString(PresetsSection, QLatin1String(p.Key), e.Presets().GetPreset(p.Mode));

    ini.WriteInteger(CATInterfaceSection, "ContourGain", e.RX().ContourGain());
    ini.WriteBool(GeneralSection, "ShowMeter", e.ShowMeter());
    ini.WriteBool(GeneralSection, "DigitalMeter", e.DigitalMeter());
    ini.WriteInteger(GeneralSection, "ClarifierRange", e.ClarifierRange());

    // A live server has the last word, since it may have been switched after the settings were
    // read. Without one, the value read earlier is written back, so running without a server does
    // not lose the setting.
    if (FIPCServer)
        FIPCServerEnabled = FIPCServer->Enabled();
    ini.WriteBool(IPCServerSection, "Enabled", FIPCServerEnabled);
}

// --- Engine events ------------------------------------------------------------

void TDMFT2K::DoFTCATCommandTX(const QString& Value)
{
    Raise(FT2KCATCommandTXEvent, Value);
}

void TDMFT2K::DoFTCATCommandRX(const QString& Value)
{
    Raise(FT2KCATCommandRXEvent, Value);
    // FServer is tested first, so without a server module the role is not looked up. The prefix
    // marks the line for the receiver: the text "ABC" is broadcast as "A0:ABC".
    if (FServer && ServerRole())
        FServer->ServerBroadcastMessage(QStringLiteral("A0:") + Value);
}

void TDMFT2K::DoFTCATShowMeter(bool Value)
{
    // Keeps the menu mark right when the change did not come from the action. setChecked does not
    // emit triggered, so it does not start another SetShowMeter.
    ShowMeterAction->setChecked(Value);
    const QString line = QStringLiteral("SM:") + (Value ? u'1' : u'0');
    // A server tells its clients and a client tells its server, with "SM:1" for on and "SM:0" for
    // off. In a purely local role nothing is sent. A missing module in the matching role is
    // skipped.
    if (ServerRole()) {
        if (FServer)
            FServer->ServerBroadcastMessage(line);
    } else if (DMIni().Application.ApplicationType == TApplicationType::isRemoteClient) {
        if (FClient)
            FClient->RemoteClientSend(line);
    }
}

void TDMFT2K::DoFTCATDigitalMeterChange(bool Value)
{
    // Both marks are set, so exactly one of the pair ends up checked whichever was checked before.
    // This does not trigger the actions.
    MeterDigitalAction->setChecked(Value);
    MeterAnalogAction->setChecked(!Value);
}

void TDMFT2K::DoFTCATIPCInformation(TIPCInformation Value)
{
    if (!FIPCServer)
        return;
    const TFTCATInterface& e = *FFTCATInterface;
    IIPCServer& ipc = *FIPCServer;
    // The event names only what changed; the value itself is fetched from the engine here. A new
    // kind of information therefore needs a case of its own, or the IPC server is not told.
    switch (Value) {
    case TIPCInformation::ipcFrequencyA: ipc.SetFrequencyA(e.FrequencyA()); break;
    case TIPCInformation::ipcFrequencyB: ipc.SetFrequencyB(e.FrequencyB()); break;
    case TIPCInformation::ipcModeA: ipc.SetModeA(e.ModeA()); break;
    case TIPCInformation::ipcModeB: ipc.SetModeB(e.ModeB()); break;
    case TIPCInformation::ipcPowerLevel: ipc.SetPowerLevel(e.TX().PowerControlWatt()); break;
    case TIPCInformation::ipcPowerSwitch: ipc.SetPowerSwitch(e.PowerSwitch()); break;
    case TIPCInformation::ipcSplit: ipc.SetSplit(e.Split()); break;
    // Only the state 2 counts as transmitting for the IPC server; other values of TXSet are passed
    // on as false.
    case TIPCInformation::ipcTX: ipc.SetTX(e.TXSet() == 2); break;
    }
}

// --- Port events ----------------------------------------------------------------

void TDMFT2K::RadioComPortAfterOpen()
{
    // The engine goes to csOffline only if the port is really connected, but the event is raised
    // in both cases. The engine's state is changed first, so event handlers already see it.
    if (FRadioComPort->Connected())
        FFTCATInterface->SetComState(TComState::csOffline);
    Raise(RadioComPortEvent, TCOMPortState::comOpen);
}

void TDMFT2K::RadioComPortAfterClose()
{
    // The reverse order of opening: listeners hear of the closed port first, and CAT is switched
    // off in the engine afterwards.
    Raise(RadioComPortEvent, TCOMPortState::comClosed);
    FFTCATInterface->SetCAT(false);
}

void TDMFT2K::RadioComPortRxChar(int32_t Count)
{
    FFTCATInterface->DoRxChar(Count);
}

// Line errors on a working line are ignored. A device that went away has
// been closed by the port and reported as closed; the engine tells the user
// and looks for the radio again.
void TDMFT2K::RadioComPortError(const QString& Message)
{
    qCDebug(lcRadioModule) << "radio port:" << Message;
    // Connected() tells the two cases apart: still true means a line error to be ignored, false
    // means the device is lost.
    if (!FRadioComPort->Connected())
        FFTCATInterface->PortLost(Message);
}

// --- Actions ----------------------------------------------------------------------

QList<QAction*> TDMFT2K::Actions() const
{
    // Only direct children of type QAction are returned, so the action groups, which have the same
    // parent, are left out. The module keeps the ownership.
    return FActionList->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
}

QAction* TDMFT2K::LoadPresetAction(TPresetMode Mode) const
{
    switch (Mode) {
    case TPresetMode::pmCW: return LoadPresetsCWAction;
    case TPresetMode::pmSSB: return LoadPresetsSSBAction;
    case TPresetMode::pmRTTY: return LoadPresetsRTTYAction;
    // The last mode leaves the switch and shares the return below with values outside the enum, so
    // the result is never null once the actions are created. SavePresetAction is built the same
    // way.
    case TPresetMode::pmJT65: break;
    }
    return LoadPresetsJT65Action;
}

QAction* TDMFT2K::SavePresetAction(TPresetMode Mode) const
{
    switch (Mode) {
    case TPresetMode::pmCW: return SavePresetsCWAction;
    case TPresetMode::pmSSB: return SavePresetsSSBAction;
    case TPresetMode::pmRTTY: return SavePresetsRTTYAction;
    case TPresetMode::pmJT65: break;
    }
    return SavePresetsJT65Action;
}

void TDMFT2K::LoadPresetsActionExecute(QAction* Sender)
{
    const int tag = Sender->data().toInt();
    // The tag becomes an enum value only after this check. pmJT65 serves as the upper limit, so it
    // must remain the highest mode.
    if (tag < 0 || tag > static_cast<int>(TPresetMode::pmJT65))
        return;
    FFTCATInterface->Presets().LoadPresets(static_cast<TPresetMode>(tag));
}

void TDMFT2K::SavePresetsActionExecute(QAction* Sender)
{
    const int tag = Sender->data().toInt();
    if (tag < 0 || tag > static_cast<int>(TPresetMode::pmJT65))
        return;
    const auto mode = static_cast<TPresetMode>(tag);
    FFTCATInterface->Presets().SavePresets(mode);
    // Saving may leave the preset with or without a text, so the matching load action is brought
    // in line at once and not only at the next IniRead. The new text reaches the settings through
    // IniWrite.
    LoadPresetAction(mode)->setEnabled(!FFTCATInterface->Presets().GetPreset(mode).isEmpty());
}

void TDMFT2K::ResolutionAActionExecute(QAction* Sender)
{
    const int tag = Sender->data().toInt();
    // The tag is the step in hertz, for example 1000 for the 1 kHz action. An action without a tag
    // reads as 0 and is ignored.
    if (tag <= 0)
        return;
    FFTCATInterface->Tuning().SetResolutionA(tag);
    // Needed when the method is called directly and not by a click, which would have set the mark
    // itself. Being in an exclusive group, the action unchecks the other steps of VFO A.
    Sender->setChecked(true);
}

void TDMFT2K::ResolutionBActionExecute(QAction* Sender)
{
    FFTCATInterface->Tuning().SetResolutionB(Sender->data().toInt());
}

void TDMFT2K::SubRXActionExecute()
{
    TFTCATInterface& e = *FFTCATInterface;
    // PrepareTX comes before the state is read, so the next step is worked out from what holds
    // after it.
    e.PrepareTX();
    const TFunctionRX current = e.FunctionRX();
    const TFunctionRX next = NextSubReceiverStep(e.Transceiver(), current);
    if (next != current)
        e.SetFunctionRX(next);
}

void TDMFT2K::CreateActions()
{
    QObject* list = FActionList.get();
    TFTCATInterface& e = *FFTCATInterface;

    // Makes an action owned by the action list. The shortcuts work in the whole application, so
    // two actions must not share one: Qt treats that as ambiguous and triggers neither.
    const auto make = [list](const char* category, const QString& caption, const QKeySequence& shortcut,
                             int tag = 0) {
        auto* a = new QAction(caption, list);
        a->setProperty("category", QString::fromLatin1(category));
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::ApplicationShortcut);
        a->setData(tag);
        return a;
    };
    // Connects a handler that takes no argument. The action is also the context object, so the
    // connection ends with it.
    const auto on = [](QAction* a, std::function<void()> f) {
        QObject::connect(a, &QAction::triggered, a, [f = std::move(f)] { f(); });
    };
    using Qt::ALT;
    using Qt::CTRL;
    using Qt::SHIFT;

    // Presets: tags are the preset modes.
    struct PresetCaption {
        QAction** load;
        QAction** save;
        const char* loadCaption;
        const char* saveCaption;
        const char* hint;
        QKeySequence shortcut;
    };
    const PresetCaption presets[] = {
        {&LoadPresetsCWAction, &SavePresetsCWAction, "Load &CW Presets", "Save &CW Presets", "Load CW Presets",
         QKeySequence(CTRL | SHIFT | Qt::Key_C)},
        {&LoadPresetsSSBAction, &SavePresetsSSBAction, "Load &SSB Presets", "Save &SSB Presets", "Load SSB Presets",
         QKeySequence(CTRL | SHIFT | Qt::Key_S)},
        {&LoadPresetsRTTYAction, &SavePresetsRTTYAction, "Load &RTTY Presets", "Save &RTTY Presets",
         "Load RTTY Presets", QKeySequence(CTRL | SHIFT | Qt::Key_R)},
        {&LoadPresetsJT65Action, &SavePresetsJT65Action, "Load &FT8/JT65 Presets", "Save &FT8/JT65 Presets",
         "Load JT65/JT9 Presets", QKeySequence(CTRL | SHIFT | Qt::Key_J)},
    };
    // The tag is the row in the table, the action's data and the mode at once. The rows must
    // therefore stay in the order of TPresetMode: tag 2 picks the RTTY row and later loads the
    // RTTY preset.
    for (int tag = 0; tag < 4; ++tag) {
        const PresetCaption& p = presets[tag];
        QAction* load = make("Presets", QString::fromLatin1(p.loadCaption), p.shortcut, tag);
        load->setToolTip(QString::fromLatin1(p.hint));
        load->setStatusTip(QString::fromLatin1(p.hint));
        load->setEnabled(false); // until its preset has a text
        on(load, [this, load] { LoadPresetsActionExecute(load); });
        *p.load = load;
        QAction* save = make("Presets", QString::fromLatin1(p.saveCaption), QKeySequence(), tag);
        on(save, [this, save] { SavePresetsActionExecute(save); });
        *p.save = save;
    }

    ShowMeterAction = make("ShowMeter", QStringLiteral("Show Meter Information"), QKeySequence());
    ShowMeterAction->setCheckable(true);
    ShowMeterAction->setChecked(true);
    // Connected directly and not through the helper because the handler needs the new check state.
    // Qt toggles a checkable action before it emits triggered, so checked is the state the user
    // asked for.
    QObject::connect(ShowMeterAction, &QAction::triggered, ShowMeterAction, [&e](bool checked) {
        e.PrepareTX();
        e.SetShowMeter(checked);
    });

    // An action group is exclusive by default, so choosing one meter type unchecks the other.
    auto* meterGroup = new QActionGroup(list); // group 488
    MeterDigitalAction = make("ShowMeter", QStringLiteral("Digital Meter"), QKeySequence());
    MeterAnalogAction = make("ShowMeter", QStringLiteral("&Analog Meter"), QKeySequence());
    for (QAction* a : {MeterDigitalAction, MeterAnalogAction}) {
        a->setCheckable(true);
        meterGroup->addAction(a);
    }
    MeterDigitalAction->setChecked(true);
    on(MeterDigitalAction, [&e] { e.SetDigitalMeter(true); });
    on(MeterAnalogAction, [&e] { e.SetDigitalMeter(false); });

    Band60mAction = make("Tuning", QStringLiteral("&60m (5 MHz)"), QKeySequence());
    // Starts hidden, and nothing in this module shows it; that is left to the code that uses the
    // actions.
    Band60mAction->setVisible(false);
    on(Band60mAction, [&e] { e.BandSelect(TBand::bd60); });
    BandDownAction = make("Tuning", QStringLiteral("Band Down"), QKeySequence(ALT | Qt::Key_F1));
    on(BandDownAction, [&e] { e.BandDown(0); });
    BandUpAction = make("Tuning", QStringLiteral("Band Up"), QKeySequence(ALT | Qt::Key_F2));
    on(BandUpAction, [&e] { e.BandUp(0); });

    ClarifierClearAction = make("Clarifier", QStringLiteral("Clear Clarifier"), QKeySequence(CTRL | Qt::Key_Z));
    on(ClarifierClearAction, [&e] { e.ClarifierClear(); });
    ClarifierDownAction = make("Clarifier", QStringLiteral("Clarifier down"), QKeySequence(SHIFT | Qt::Key_Down));
    // Down and up go through the same setter, and the sign gives the direction: -10 here and 10
    // for the action below.
    on(ClarifierDownAction, [&e] {
        e.PrepareTX();
        e.SetClarifier(-10);
    });
    ClarifierUpAction = make("Clarifier", QStringLiteral("Clarifier up"), QKeySequence(SHIFT | Qt::Key_Up));
    on(ClarifierUpAction, [&e] {
        e.PrepareTX();
        e.SetClarifier(10);
    });
    ClarifierRXAction = make("Clarifier", QStringLiteral("RX Clarifier on/off"), QKeySequence(CTRL | Qt::Key_F1));
    on(ClarifierRXAction, [&e] {
        e.PrepareTX();
        // The action has no check state of its own, so the new value is the opposite of what the
        // engine reports when the key is pressed. It therefore follows changes made elsewhere. The
        // TX clarifier works the same way.
        e.SetClarifierRX(!e.ClarifierRX());
    });
    ClarifierTXAction = make("Clarifier", QStringLiteral("TX Clarifier on/off"), QKeySequence(CTRL | Qt::Key_F2));
    on(ClarifierTXAction, [&e] {
        e.PrepareTX();
        e.SetClarifierTX(!e.ClarifierTX());
    });

    FrequencyAToBAction =
        make("Tuning", QStringLiteral("Frequency VFO A to VFO B"), QKeySequence(CTRL | Qt::Key_F));
    on(FrequencyAToBAction, [&e] {
        e.PrepareTX();
        e.FrequencyAToB();
    });
    FrequencyBToAAction =
        make("Tuning", QStringLiteral("Frequency VFO B to VFO A"), QKeySequence(CTRL | Qt::Key_G));
    on(FrequencyBToAAction, [&e] {
        e.PrepareTX();
        e.FrequencyBToA();
    });

    // The captions are the same for both VFOs and the modifier tells them apart: Ctrl with an
    // arrow key acts on VFO A, Alt on VFO B. The tuning actions below keep to this as well.
    StepSizeDownAAction = make("Resolution", QStringLiteral("Step size down"), QKeySequence(CTRL | Qt::Key_Right));
    on(StepSizeDownAAction, [&e] { e.Tuning().ResolutionADown(); });
    StepSizeUpAAction = make("Resolution", QStringLiteral("Step size up"), QKeySequence(CTRL | Qt::Key_Left));
    on(StepSizeUpAAction, [&e] { e.Tuning().ResolutionAUp(); });
    StepSizeDownBAction = make("Resolution", QStringLiteral("Step size down"), QKeySequence(ALT | Qt::Key_Right));
    on(StepSizeDownBAction, [&e] { e.Tuning().ResolutionBDown(); });
    StepSizeUpBAction = make("Resolution", QStringLiteral("Step size up"), QKeySequence(ALT | Qt::Key_Left));
    on(StepSizeUpBAction, [&e] { e.Tuning().ResolutionBUp(); });

    // Resolution choices, one exclusive group per VFO (groups 7001, 7003).
    const char* resolutionCaptions[] = {"1 Hz", "10 Hz", "100 Hz", "1 kHz", "10 kHz"};
    // The arrays below run in parallel with this one, so position i must mean the same step in
    // each of them. For i = 3 that is 1000 Hz, Ctrl+4 for VFO A and Ctrl+9 for VFO B.
    const int resolutionTags[] = {1, 10, 100, 1000, 10000};
    const Qt::Key keysA[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5};
    const Qt::Key keysB[] = {Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9, Qt::Key_0};
    QAction** resolutionA[] = {&ResolutionA1Action, &ResolutionA2Action, &ResolutionA3Action, &ResolutionA4Action,
                               &ResolutionA5Action};
    QAction** resolutionB[] = {&ResolutionB1Action, &ResolutionB2Action, &ResolutionB3Action, &ResolutionB4Action,
                               &ResolutionB5Action};
    auto* groupA = new QActionGroup(list);
    auto* groupB = new QActionGroup(list);
    for (int i = 0; i < 5; ++i) {
        const QString caption = QString::fromLatin1(resolutionCaptions[i]);
        QAction* a = make("Resolution", caption, QKeySequence(CTRL | keysA[i]), resolutionTags[i]);
        a->setCheckable(true);
        groupA->addAction(a);
        on(a, [this, a] { ResolutionAActionExecute(a); });
        *resolutionA[i] = a;
        QAction* b = make("Resolution", caption, QKeySequence(CTRL | keysB[i]), resolutionTags[i]);
        b->setCheckable(true);
        groupB->addAction(b);
        on(b, [this, b] { ResolutionBActionExecute(b); });
        *resolutionB[i] = b;
    }
    // Marks 100 Hz for both VFOs at the start. This sets the marks only: setChecked does not emit
    // triggered, so the engine's resolution is not touched.
    ResolutionA3Action->setChecked(true);
    ResolutionB3Action->setChecked(true);

    SplitAction = make("Tuning", QStringLiteral("&Split"), QKeySequence(CTRL | Qt::Key_S));
    on(SplitAction, [&e] {
        e.PrepareTX();
        // Flips the transmitting VFO. Anything other than vfoA goes to vfoA, so a second press
        // undoes the first.
        e.SetFunctionTX(e.FunctionTX() == TVFO::vfoA ? TVFO::vfoB : TVFO::vfoA);
    });
    SubRXAction = make("Tuning", QStringLiteral("Sub RX on/off"), QKeySequence(CTRL | Qt::Key_F9));
    on(SubRXAction, [this] { SubRXActionExecute(); });
    SwapVFOAction = make("Tuning", QStringLiteral("Swap &VFOs"), QKeySequence(Qt::Key_F10));
    on(SwapVFOAction, [&e] { e.SwapVFOs(); });
    TransmitAction = make("Tuning", QStringLiteral("Transmit"), QKeySequence());
    on(TransmitAction, [&e] {
        e.PrepareTX();
        // Toggles from the engine's state at the moment of the press, read after PrepareTX. The
        // action has no shortcut, so no key starts a transmission through it.
        e.SetMOX(!e.MOX());
    });

    TuneADownAction = make("Tuning", QStringLiteral("Tune &down VFO A"), QKeySequence(CTRL | Qt::Key_Down));
    on(TuneADownAction, [&e] {
        e.PrepareTX();
        e.Tuning().TuneDownA();
    });
    TuneAUpAction = make("Tuning", QStringLiteral("Tune &up VFO A"), QKeySequence(CTRL | Qt::Key_Up));
    on(TuneAUpAction, [&e] {
        e.PrepareTX();
        e.Tuning().TuneUpA();
    });
    TuneBDownAction = make("Tuning", QStringLiteral("Tune down VFO B"), QKeySequence(ALT | Qt::Key_Down));
    on(TuneBDownAction, [&e] {
        e.PrepareTX();
        e.Tuning().TuneDownB();
    });
    TuneBUpAction = make("Tuning", QStringLiteral("Tune up VFO B"), QKeySequence(ALT | Qt::Key_Up));
    on(TuneBUpAction, [&e] {
        e.PrepareTX();
        e.Tuning().TuneUpB();
    });

    VFOAToBAction = make("Tuning", QStringLiteral("VFO A &to B"), QKeySequence(CTRL | Qt::Key_T));
    on(VFOAToBAction, [&e] { e.VFOAToB(); });
    VFOBToAAction = make("Tuning", QStringLiteral("VFO B to A"), QKeySequence(SHIFT | Qt::Key_F10));
    on(VFOBToAAction, [&e] { e.VFOBToA(); });

    // Used by the main window's menus; no handler of their own.
    FT2000Action = make("Transceiver", QStringLiteral("FT-2000"), QKeySequence());
    FT950Action = make("Transceiver", QStringLiteral("FT-950"), QKeySequence());
    FTDX5000Action = make("Transceiver", QStringLiteral("FT DX 5000"), QKeySequence());
}
