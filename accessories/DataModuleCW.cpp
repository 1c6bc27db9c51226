/*
 * Joins the keyer driver, its serial port, the sidetone and the server/client link through
 * callbacks set in the constructor. Outgoing text is filtered and leaves through SendCleaned, to
 * the local keyer or as a line to the server. What the keyer reports comes back through the
 * DoWinKey handlers, which feed the sidetone and the remote link. The role kept in WinKey decides
 * where lines go, so Open sets it first. On a client, SetRemoteStatus compares the server's
 * reported keyer status with the last one to raise the opened, lost and closed events.
 */
#include "accessories/DataModuleCW.h"

#include "core/modules/DataModuleIni.h"
#include "platform/serial/SerialComPort.h"

#include <algorithm>
#include <utility>

namespace {

const QString kSidetone = QStringLiteral("Sidetone");
const QString kWinKey = QStringLiteral("WinKey");
// A SidetoneFrequency that matches no setting leaves it as it is.
constexpr int32_t kUnsetSidetoneHz = 725;

// Builds the full speed line; the bytes are written as decimal numbers. Limits 10 and 40, speed
// 25, pot 15 and an open keyer give "WS:10|25|40|15|1;".
QString SpeedLine(uint8_t MinWPM, uint8_t Speed, uint8_t MaxWPM, uint8_t SpeedPot, bool Open)
{
    return QStringLiteral("WS:%1|%2|%3|%4|%5;").arg(MinWPM).arg(Speed).arg(MaxWPM).arg(SpeedPot).arg(Open ? 1 : 0);
}

} // namespace

TDMCW::TDMCW(std::unique_ptr<platform::TComPort> Port)
    : FWinKeyComPort(Port ? std::move(Port) : std::make_unique<platform::TSerialComPort>())
{
    WinKey.SetCOMPort(FWinKeyComPort.get());
    CWSidetone.OnNumberMapped = [this](const QString& Stored, const QString& Name) {
        // With no listener the settings are left alone here; the name is then stored by the next
        // IniWrite.
        if (!OnDeviceMapped)
            return;
        CWSidetone.WriteDevice(DMIni().Ini(), kSidetone, QStringLiteral("DeviceID"));
        OnDeviceMapped(platform::TStoredDeviceNumber::Sentence(QStringLiteral("CW sidetone"), Stored, Name));
    };
    WinKey.OnChanged = [this] { DoWinKeyChanged(); };
    WinKey.OnCharacterLocal = [this](QChar Ch) { DoWinKeyCharacterLocal(Ch); };
    WinKey.OnClear = [this] { DoWinKeyClear(); };
    WinKey.OnComPortState = [this](TCOMPortState Value) { DoWinKeyComPortState(Value); };
    WinKey.OnEscape = [this] { DoWinKeyEscape(); };
    WinKey.OnSpeed = [this](uint8_t mn, uint8_t s, uint8_t mx, uint8_t p) { DoWinKeySpeed(mn, s, mx, p); };
    WinKey.OnWKStatus = [this](TWKStatus Value) {
        Raise(OnWKStatus, uint8_t(Value));
        // A client is left out because its own keyer is not the one that sends: there
        // SetRemoteStatus raises OnKeyerOpen when the server's keyer opens.
        if (Value == TWKStatus::wksOpen && !IsClient())
            Raise(OnKeyerOpen);
    };
    FWinKeyComPort->OnAfterOpen = [this] { Raise(WinKeyComPortEvent, TCOMPortState::comOpen); };
    FWinKeyComPort->OnAfterClose = [this] { Raise(WinKeyComPortEvent, TCOMPortState::comClosed); };
    platform::TPortLoss::Watch(*FWinKeyComPort, [this](const QString& Reason) { WinKey.PortLost(Reason); });
}

TDMCW::~TDMCW()
{
    // The handlers capture this object, so they are taken off before its members go.
    FWinKeyComPort->OnAfterOpen = nullptr;
    FWinKeyComPort->OnAfterClose = nullptr;
    FWinKeyComPort->OnError = nullptr;
    // FWinKeyComPort is declared after WinKey and so is destroyed before it; the driver must let
    // go of the port while both still exist.
    WinKey.SetCOMPort(nullptr);
}

// Both pointers are borrowed and may be null. Whoever passes them must reset them here before the
// objects are destroyed.
void TDMCW::SetRemote(IDMServer* Server, IDMClient* Client)
{
    FServer = Server;
    FClient = Client;
}

// A negative value turns the sidetone off, 0 plays text as it is sent (SendCleaned), 1 plays
// characters as the keyer reports them (DoWinKeyCharacterLocal). The use flag follows the sign and
// overwrites what SetUseSidetone set before.
void TDMCW::SetSidetoneEcho(int32_t Value)
{
    FSidetoneEcho = Value;
    FUseSidetone = Value >= 0;
}

bool TDMCW::IsServer() const
{
    const TApplicationType role = WinKey.ApplicationType();
    return role == TApplicationType::isLocalAndRemoteServer || role == TApplicationType::isRemoteServer;
}

bool TDMCW::IsClient() const { return WinKey.ApplicationType() == TApplicationType::isRemoteClient; }

// In a role that is neither server nor client, or without the matching partner, the line is
// dropped, so callers need not check first.
void TDMCW::Route(const QString& Line)
{
    if (IsServer()) {
        if (FServer)
            FServer->ServerBroadcastMessage(Line);
    } else if (IsClient()) {
        if (FClient)
            FClient->Send(Line);
    }
}

// --- settings

void TDMCW::IniRead() { IniRead(DMIni().Ini()); }
void TDMCW::IniWrite() { IniWrite(DMIni().Ini()); }

// A missing key mostly keeps the value in effect, since the current value is passed as the
// default. The exceptions are the port, which becomes empty, and the keyer mode, which becomes 0.
void TDMCW::IniRead(const platform::TMemIniFile& Ini)
{
    SetSidetoneEcho(Ini.ReadInteger(kSidetone, QStringLiteral("Echo"), FSidetoneEcho));
    CWSidetone.ReadDevice(Ini, kSidetone, QStringLiteral("DeviceID"));
    CWSidetone.SetPitch(Ini.ReadInteger(kSidetone, QStringLiteral("Pitch"), CWSidetone.Pitch()));
    CWSidetone.SetVolume(Ini.ReadInteger(kSidetone, QStringLiteral("Volume"), CWSidetone.Volume()));

    WinKey.SetFarnsworth(false);
    WinKey.SetSerialEchoback(true); // sending is paced by the echo
    FWinKeyComPort->Port = Ini.ReadString(kWinKey, QStringLiteral("Port"), QString());
    WinKey.SetAutoSpace(Ini.ReadBool(kWinKey, QStringLiteral("AutoSpace"), WinKey.AutoSpace()));
    WinKey.SetContestSpacing(Ini.ReadBool(kWinKey, QStringLiteral("ContestSpacing"), WinKey.ContestSpacing()));
    WinKey.SetDitDahRatio(Ini.ReadInteger(kWinKey, QStringLiteral("DitDahRatio"), WinKey.DitDahRatio()));
    WinKey.SetFarnsworthSpeed(Ini.ReadInteger(kWinKey, QStringLiteral("FarnsworthSpeed"), WinKey.FarnsworthSpeed()));
    WinKey.SetFirstExtension(Ini.ReadInteger(kWinKey, QStringLiteral("FirstExtension"), WinKey.FirstExtension()));
    const int32_t mode = Ini.ReadInteger(kWinKey, QStringLiteral("KeyerMode"), 0);
    // Checked before the cast, so a number outside 0..3 leaves the mode as it is instead of making
    // an invalid enum value.
    if (mode >= 0 && mode <= 3)
        WinKey.SetKeyerMode(TKeyerMode(mode));
    WinKey.SetKeyingCompensation(Ini.ReadInteger(kWinKey, QStringLiteral("KeyingCompensation"), WinKey.KeyingCompensation()));
    WinKey.SetPaddleEchoBack(Ini.ReadBool(kWinKey, QStringLiteral("PaddleEchoBack"), WinKey.PaddleEchoBack()));
    WinKey.SetPaddleSetPoint(Ini.ReadInteger(kWinKey, QStringLiteral("PaddleSetPoint"), WinKey.PaddleSetPoint()));
    WinKey.SetPaddleWatchDog(Ini.ReadBool(kWinKey, QStringLiteral("PaddleWatchDog"), WinKey.PaddleWatchDog()));
    const int32_t hz = Ini.ReadInteger(kWinKey, QStringLiteral("SidetoneFrequency"), kUnsetSidetoneHz);
    // The file holds hertz, not the enum's ordinal, so the setting is found by comparing
    // frequencies. sf375Hz ends the search: a setting added after it would not be found unless
    // this bound moves too.
    for (int i = 0; i <= int(TSidetoneFrequency::sf375Hz); ++i)
        if (SidetoneFrequencyHz(TSidetoneFrequency(i)) == hz)
            WinKey.SetSidetoneFrequency(TSidetoneFrequency(i));
    // The limits go in before the speed, so the stored speed meets the stored range and not the
    // previous one.
    WinKey.SetMaxWPM(Ini.ReadInteger(kWinKey, QStringLiteral("MaxWPM"), WinKey.MaxWPM()));
    WinKey.SetMinWPM(Ini.ReadInteger(kWinKey, QStringLiteral("MinWPM"), WinKey.MinWPM()));
    WinKey.SetSpeed(Ini.ReadInteger(kWinKey, QStringLiteral("Speed"), WinKey.Speed()));
    WinKey.SetSwapPaddles(Ini.ReadBool(kWinKey, QStringLiteral("SwapPaddles"), WinKey.SwapPaddles()));
    WinKey.SetSynchronizeSpeed(Ini.ReadInteger(kWinKey, QStringLiteral("SynchronizeSpeed"), WinKey.SynchronizeSpeed()));
    WinKey.SetWeighting(Ini.ReadInteger(kWinKey, QStringLiteral("Weighting"), WinKey.Weighting()));
}

void TDMCW::IniWrite(platform::TMemIniFile& Ini) const
{
    Ini.WriteBool(kSidetone, QStringLiteral("UseSidetone"), FUseSidetone);
    Ini.WriteInteger(kSidetone, QStringLiteral("Echo"), FSidetoneEcho);
    CWSidetone.WriteDevice(Ini, kSidetone, QStringLiteral("DeviceID"));
    Ini.WriteInteger(kSidetone, QStringLiteral("Pitch"), CWSidetone.Pitch());
    Ini.WriteInteger(kSidetone, QStringLiteral("Volume"), CWSidetone.Volume());

    Ini.WriteString(kWinKey, QStringLiteral("Port"), FWinKeyComPort->Port);
    Ini.WriteBool(kWinKey, QStringLiteral("AutoSpace"), WinKey.AutoSpace());
    Ini.WriteBool(kWinKey, QStringLiteral("ContestSpacing"), WinKey.ContestSpacing());
    Ini.WriteInteger(kWinKey, QStringLiteral("DitDahRatio"), WinKey.DitDahRatio());
    Ini.WriteInteger(kWinKey, QStringLiteral("FarnsworthSpeed"), WinKey.FarnsworthSpeed());
    Ini.WriteInteger(kWinKey, QStringLiteral("FirstExtension"), WinKey.FirstExtension());
    Ini.WriteInteger(kWinKey, QStringLiteral("KeyerMode"), int32_t(WinKey.KeyerMode()));
    Ini.WriteInteger(kWinKey, QStringLiteral("KeyingCompensation"), WinKey.KeyingCompensation());
    Ini.WriteBool(kWinKey, QStringLiteral("PaddleEchoBack"), WinKey.PaddleEchoBack());
    Ini.WriteInteger(kWinKey, QStringLiteral("PaddleSetPoint"), WinKey.PaddleSetPoint());
    Ini.WriteBool(kWinKey, QStringLiteral("PaddleWatchDog"), WinKey.PaddleWatchDog());
    // Stored in hertz to match the search in IniRead.
    Ini.WriteInteger(kWinKey, QStringLiteral("SidetoneFrequency"), SidetoneFrequencyHz(WinKey.SidetoneFrequency()));
    Ini.WriteInteger(kWinKey, QStringLiteral("Speed"), WinKey.Speed());
    Ini.WriteInteger(kWinKey, QStringLiteral("MaxWPM"), WinKey.MaxWPM());
    Ini.WriteInteger(kWinKey, QStringLiteral("MinWPM"), WinKey.MinWPM());
    Ini.WriteBool(kWinKey, QStringLiteral("SwapPaddles"), WinKey.SwapPaddles());
    Ini.WriteInteger(kWinKey, QStringLiteral("SynchronizeSpeed"), WinKey.SynchronizeSpeed());
    Ini.WriteInteger(kWinKey, QStringLiteral("Weighting"), WinKey.Weighting());
}

// --- life cycle

void TDMCW::Open(TApplicationType Role)
{
    // The role comes first because events raised while the keyer opens already ask IsServer and
    // IsClient.
    WinKey.SetApplicationType(Role);
    WinKey.WKOpen();
}

void TDMCW::Close() { WinKey.WKClose(); }

void TDMCW::CWSidetoneOpen()
{
    // Takes over the keyer's speed first, so the first character does not play at a stale one.
    CWSidetone.SetSpeed(WinKey.Speed());
    CWSidetone.Open();
}

// --- sending

QString TDMCW::CleanText(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    // "Grüße  an" becomes "GRUESSE AN": ü gives UE, ß gives SS, the other letters become capitals
    // and the second space is dropped. The continue statements in the switch go on with the next
    // character and skip the filters below.
    for (QChar ch : Text) {
        switch (ch.unicode()) {
        case 0xC4: case 0xE4: out += QStringLiteral("AE"); continue; // Ä ä
        case 0xD6: case 0xF6: out += QStringLiteral("OE"); continue; // Ö ö
        case 0xDC: case 0xFC: out += QStringLiteral("UE"); continue; // Ü ü
        case 0xDF: out += QStringLiteral("SS"); continue;            // ß
        default: break;
        }
        if (ch >= u'a' && ch <= u'z')
            ch = ch.toUpper();
        // Comes after the capitals step, as small letters lie above 90 and would be lost. Accented
        // letters not spelled out above, such as é, are dropped here.
        if (ch.unicode() < 32 || ch.unicode() > 90)
            continue;
        // Looks at the output, not the previous input character, so spaces on both sides of a
        // dropped character also merge: "A ~ B" gives "A B". A single leading space stays.
        if (ch == u' ' && out.endsWith(u' '))
            continue;
        out += ch;
    }
    return out;
}

void TDMCW::CWSendText(const QString& Text)
{
    if (Text.isEmpty())
        return;
    // The macro parser therefore sees capitals and codes 32..90 only; a macro written with "{"
    // (123) would not reach it intact.
    QString text = CleanText(Text);
    if (FLogInterface) {
        // A macro's expansion may bring control characters (a "<CR>" is a
        // keyer command that swallows the next byte) or runs of spaces.
        text = CleanText(FLogInterface->MessageParser(text));
    }
    SendCleaned(text);
}

// Expects text that has passed the filter. On a client "CQ" goes out as "WK:CQ;" and the local
// keyer is not used; without a connection object nothing is sent, yet the sidetone and the display
// below still run.
void TDMCW::SendCleaned(const QString& Text)
{
    if (Text.isEmpty())
        return;
    if (IsClient()) {
        if (FClient)
            FClient->Send(QStringLiteral("WK:") + Text + u';');
    } else if (Text.size() == 1) {
        WinKey.WKSendChar(Text[0]);
    } else {
        WinKey.WKSend(Text);
    }
    if (FSidetoneEcho == 0) {
        CWSidetone.SetSpeed(WinKey.Speed());
        CWSidetone.Send(Text);
    }
    // A keyer that keys the text reports each character itself; shown
    // here as well, every character would show twice.
    if (!KeyerEchoes() && (!CATConnected || !CATConnected()))
        for (QChar ch : Text)
            WinKey.RemoteEcho(ch);
}

bool TDMCW::KeyerEchoes() const
{
    // A client judges by the mirrored status of the server's keyer, as that one does the keying.
    if (IsClient())
        return WinKey.RemoteStatus() == TWKStatus::wksOpen;
    return WinKey.Active();
}

// A single character skips the macro parser, and spaces typed one after another are not merged.
// Umlauts and ß become two letters, so they take the text path instead.
void TDMCW::CWSendChar(QChar Ch)
{
    switch (Ch.unicode()) {
    case 0xC4: case 0xE4: case 0xD6: case 0xF6: case 0xDC: case 0xFC: case 0xDF:
        CWSendText(QString(Ch));
        return;
    default: break;
    }
    if (Ch >= u'a' && Ch <= u'z')
        Ch = Ch.toUpper();
    if (Ch.unicode() < 32 || Ch.unicode() > 90)
        return;
    SendCleaned(QString(Ch));
}

// --- keyer events

void TDMCW::DoWinKeyCharacterLocal(QChar Ch)
{
    // Shows the character that SendCleaned left out because KeyerEchoes was true.
    WinKey.RemoteEcho(Ch);
    if (FSidetoneEcho == 1) {
        CWSidetone.SetSpeed(WinKey.Speed());
        CWSidetone.Send(QString(Ch));
    }
    if (IsServer() && FServer)
        FServer->ServerBroadcastMessage(QStringLiteral("WK:") + Ch + u';');
}

void TDMCW::DoWinKeySpeed(uint8_t MinWPM, uint8_t Speed, uint8_t MaxWPM, uint8_t SpeedPot)
{
    CWSidetone.SetSpeed(Speed);
    // The first line carries limits and open state as well, the second only speed and pot, such as
    // "WT:25|15;".
    Route(SpeedLine(MinWPM, Speed, MaxWPM, SpeedPot, WinKey.Active()));
    Route(QStringLiteral("WT:%1|%2;").arg(Speed).arg(SpeedPot));
}

void TDMCW::DoWinKeyChanged()
{
    CWSidetone.SetSpeed(WinKey.Speed());
    Route(QStringLiteral("WR:%1|%2|%3|%4|%5|%6;")
              .arg(int(WinKey.Status()))
              .arg(WinKey.SynchronizeSpeed())
              .arg(WinKey.MinWPM())
              .arg(WinKey.MaxWPM())
              .arg(WinKey.Speed())
              .arg(WinKey.SpeedPot()));
}

void TDMCW::DoWinKeyClear()
{
    // Only a client passes the clear on. A server clearing at a client's request sends no line
    // back from here, so the request cannot circle.
    if (IsClient() && FClient)
        FClient->Send(QStringLiteral("WC:;"));
    CWSidetone.Stop();
}

void TDMCW::DoWinKeyEscape() { DoWinKeyClear(); }

void TDMCW::DoWinKeyComPortState(TCOMPortState Value) { Raise(WinKeyComPortEvent, Value); }

// --- remote lines

void TDMCW::SetRemoteStatus(uint8_t Value)
{
    // A byte beyond the last known status counts as an error, so no invalid enum value is stored.
    const TWKStatus status = Value <= uint8_t(TWKStatus::wksError) ? TWKStatus(Value) : TWKStatus::wksError;
    // The three events are for changes, so they are worked out while WinKey still holds the
    // previous status; repeating the same status raises nothing.
    const bool opened = status == TWKStatus::wksOpen && WinKey.RemoteStatus() != TWKStatus::wksOpen;
    // The mark is spent by whichever status comes next, so a loss from before a drop is told at
    // most once more.
    const bool lostBefore = std::exchange(FServerKeyerLostBeforeDrop, false);
    const bool lost = status == TWKStatus::wksError && (WinKey.RemoteStatus() == TWKStatus::wksOpen || lostBefore);
    const bool closed = status == TWKStatus::wksClosed && WinKey.RemoteStatus() != TWKStatus::wksClosed;
    // Stored before the events are raised, so their handlers already read the new status.
    WinKey.SetRemoteStatus(status);
    if (opened && IsClient())
        Raise(OnKeyerOpen);
    if (lost && IsClient())
        Raise(OnServerKeyerLost);
    if (closed && IsClient())
        Raise(OnServerKeyerClosed);
}

void TDMCW::ForgetServerKeyer()
{
    // A drop may be told more than once.
    const bool lost = FServerKeyerLostBeforeDrop || WinKey.RemoteStatus() == TWKStatus::wksError;
    // This call clears the mark and replaces the error status, hence lost is read before it and
    // put back after it. On a second drop the status is already closed and only the mark still
    // remembers the loss. If the next login reports an error, OnServerKeyerLost is raised again;
    // if it reports open, only OnKeyerOpen is.
    SetRemoteStatus(uint8_t(TWKStatus::wksClosed));
    FServerKeyerLostBeforeDrop = lost;
}

void TDMCW::SetSpeed(uint8_t Value)
{
    WinKey.SetSpeed(Value);
    // Ends a reception the caller may have begun with PrepareRX, so the next local change counts
    // as local again.
    WinKey.PrepareTX();
}

void TDMCW::SetSidetoneSpeed(uint8_t Value)
{
    // With a range of 10 to 40, a request for 60 plays at 40. std::clamp requires that the minimum
    // is not above the maximum.
    CWSidetone.SetSpeed(std::clamp<int>(Value, WinKey.MinWPM(), WinKey.MaxWPM()));
}

void TDMCW::SetSynchronizeSpeed(uint8_t Value)
{
    // The flag stays for the speed that follows in the same line.
    WinKey.PrepareRX();
    WinKey.SetSynchronizeSpeed(Value);
}

void TDMCW::SetSpeedPot(uint8_t Value)
{
    // With the pot as speed source a local pot value would send the speed
    // straight back to the server.
    WinKey.PrepareRX();
    WinKey.SetSpeedPot(Value);
    WinKey.PrepareTX();
}

void TDMCW::RemoteEcho(QChar Ch) { WinKey.RemoteEcho(Ch); }
