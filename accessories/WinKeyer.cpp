/*
 * Runs a Morse keyer in host mode over a serial port. WKOpen opens the port, then one timer and
 * the received bytes carry the handshake step by step to FinishOpen, which sends the settings and
 * sets FActive. Text waits in FTXBuffer and leaves one character at a time, the next released by
 * bytes from the keyer or by the echo timer. FRcvdFromRemote marks values that came in rather than
 * being set here, so the setters do not write them back. A port that goes away ends in PortLost,
 * and FLoss calls back to try WKOpen again.
 */
#include "accessories/WinKeyer.h"

#include "accessories/SidetoneSynthesis.h"

#include <QDebug>
#include <algorithm>
#include <utility>

namespace {

// Host-mode commands.
constexpr char kAdmin = 0x00;
constexpr char kAdminHostClose = 0x03;
constexpr char kAdminCalibrate = 0x00;
constexpr char kAdminEcho = 0x04;
constexpr char kAdminHostOpen = 0x02;
constexpr char kSetSpeed = 0x02;
constexpr char kSetupPot = 0x05;
constexpr char kGetPot = 0x07;
constexpr char kClearBuffer = 0x0A;
constexpr char kKeyImmediate = 0x0B;
constexpr char kSetMode = 0x0E;
constexpr char kEchoTestByte = 0x55;

// Appending byte by byte keeps the zero bytes that many commands contain; a C string would end at
// the first.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

const QString kNoWrite = QStringLiteral("the port takes no writes");

int Clamp(int32_t value, int low, int high) { return std::clamp<int32_t>(value, low, high); }

// Letters folded to capitals; bytes that are no characters for the keyer
// are dropped.
QByteArray Keyable(const QString& Text)
{
    QByteArray out;
    for (QChar ch : Text) {
        // Only a to z are folded, so "ä" remains beyond "Z" and is dropped instead of becoming
        // "Ä".
        if (ch >= u'a' && ch <= u'z')
            ch = ch.toUpper();
        if (TWinKeyer::Keys(ch))
            out.append(char(ch.unicode()));
    }
    return out;
}

} // namespace

// The enumeration value is used directly as the index, so it must stay within 0 to 9 and follow
// the order of this table.
int SidetoneFrequencyHz(TSidetoneFrequency Value)
{
    static constexpr int kHz[] = {3759, 1879, 1252, 940, 752, 625, 535, 469, 417, 375};
    return kHz[int(Value)];
}

TWinKeyer::TWinKeyer()
    : FHandshakeTimer(platform::CreateTimer(kSettleMs, false)),
      FEchoTimer(platform::CreateTimer(1000, false))
{
    FLoss.OnRetry = [this] { WaitForCOMPortTimerTimer(); };
    FHandshakeTimer->OnTimer = [this] { HandshakeTimerTimer(); };
    FEchoTimer->OnTimer = [this] { EchoTimerTimer(); };
}

// Also used on received bytes, where it picks out the echoed characters. Lower-case letters fail
// the test, so text has to be folded first.
bool TWinKeyer::Keys(QChar Ch)
{
    return Ch >= u' ' && Ch <= u'Z';
}

int TWinKeyer::EchoTimeoutMs(QChar Ch, int Speed)
{
    // The keyer may still be keying the character before, up to the longest
    // there is, when this one reaches it.
    sidetone::TRenderParams ms;
    // With the dot given in milliseconds, CharacterLength returns milliseconds too. At 25 WPM a
    // dot is 48 ms, so "E" takes 4 dots or 192 ms and "0" takes 22 dots or 1056 ms, 1248 ms before
    // the slack. The lower bound of 5 also prevents a division by zero.
    ms.DotLength = 1200 / std::max(Speed, 5);
    return sidetone::CharacterLength(Ch, ms) + sidetone::CharacterLength(u'0', ms) + kEchoSlackMs;
}

TWinKeyer::~TWinKeyer()
{
    // The port is not deleted here and its handler captures this object, so the handler must go
    // before the object does.
    if (FCOMPort)
        FCOMPort->OnRxChar = nullptr;
}

// The old port is detached before the new one is taken, otherwise its bytes would still arrive
// here and be read from the wrong port. Null only detaches.
void TWinKeyer::SetCOMPort(platform::TComPort* Value)
{
    if (Value == FCOMPort)
        return;
    if (FCOMPort)
        FCOMPort->OnRxChar = nullptr;
    FCOMPort = Value;
    if (FCOMPort)
        FCOMPort->OnRxChar = [this](int Count) { DoRxCharFromCOMPort(Count); };
}

// Puts the paddle mode and the switches into one byte. IambicA with contest spacing and serial
// echo, for example, gives 16 + 1 + 4 = 21.
uint8_t TWinKeyer::ModeRegister() const
{
    // Bits 4-5 are the keyer's own numbering, not the enumeration's order.
    static constexpr uint8_t kModeBits[] = {16, 0, 32, 48}; // IambicA, IambicB, Ultimatic, Bug
    uint8_t mr = kModeBits[int(FKeyerMode)];
    if (FContestSpacing) mr |= 1;
    if (FAutoSpace) mr |= 2;
    if (FSerialEchoback) mr |= 4;
    if (FSwapPaddles) mr |= 8;
    if (FPaddleEchoBack) mr |= 64;
    if (FPaddleWatchDog) mr |= 128;
    return mr;
}

// --- opening

void TWinKeyer::WKOpen()
{
    if (FActive || Opening())
        return;
    // A remote client has no keyer of its own to open; it only reports the speed and leaves the
    // port alone.
    if (IsRemoteClient()) {
        RaiseSpeed(OnWKSpeed);
        return;
    }
    if (!FCOMPort)
        return;
    if (FCOMPort->Port.isEmpty()) {
        Raise(OnComPortState, TCOMPortState::comInvalid);
        return;
    }
    FCOMPort->BaudRate = platform::TBaudRate::br1200;
    FCOMPort->DataBits = platform::TDataBits::dbEight;
    FCOMPort->StopBits = platform::TStopBits::sbOneStopBit;
    FCOMPort->Parity = platform::TParityBits::prNone;
    FCOMPort->FlowControl = platform::TFlowControl{};
    FCOMPort->FlowControl.ControlDTR = platform::TDTRFlowControl::dtrEnable;
    FCOMPort->FlowControl.ControlRTS = platform::TRTSFlowControl::rtsDisable;
    QString why;
    if (!FCOMPort->Open(&why)) {
        FLoss.OpenFailed(why, true);
        Raise(OnComPortState, TCOMPortState::comWaiting);
        SetStatus(TWKStatus::wksError);
        return;
    }
    // A keyer still in host mode from an earlier run gets time to settle.
    StartStep(THandshake::Settle, kSettleMs);
}

// All steps share one timer. Switching it off and on around the new interval makes the wait start
// afresh, so the step before cannot cut it short.
void TWinKeyer::StartStep(THandshake Step, int Milliseconds)
{
    FStep = Step;
    FHandshakeTimer->SetEnabled(false);
    FHandshakeTimer->SetInterval(Milliseconds);
    FHandshakeTimer->SetEnabled(true);
}

// What a timeout means depends on the step: after Settle and Calibrate it is the normal way
// onward, in Echo it is a failure, and in Version the open is completed without a version.
void TWinKeyer::HandshakeTimerTimer()
{
    FHandshakeTimer->SetEnabled(false);
    switch (FStep) {
    case THandshake::Idle:
        return;
    case THandshake::Settle:
        if (!WriteBytes(Bytes({kAdmin, kAdminHostClose})) || !WriteBytes(Bytes({kAdmin, kAdminCalibrate})))
            return FailOpen(kNoWrite);
        StartStep(THandshake::Calibrate, kCalibrateMs);
        return;
    case THandshake::Calibrate:
        if (!WriteBytes(Bytes({0xFF})))
            return FailOpen(kNoWrite);
        // Whatever the keyer said before must not pass for the echo.
        FCOMPort->Read(FCOMPort->InputCount());
        // The step moves on before the write, so a reply however quick
        // finds the handshake waiting for it.
        StartStep(THandshake::Echo, kReplyMs);
        if (!WriteBytes(Bytes({kAdmin, kAdminEcho, kEchoTestByte})))
            return FailOpen(kNoWrite);
        return;
    case THandshake::Echo:
        return FailOpen(QStringLiteral("no answer from a keyer"));
    case THandshake::Version:
        // A keyer that keeps its version to itself.
        FinishOpen();
        if (FActive && FCOMPort->InputCount() > 0)
            DoRxCharFromCOMPort(FCOMPort->InputCount());
        return;
    }
}

// Bytes that come before the echo test are thrown away. From then on a single byte is taken per
// call, so whatever follows the version byte stays in the port for ReceiveBatch.
void TWinKeyer::HandshakeRx()
{
    if (FStep == THandshake::Settle || FStep == THandshake::Calibrate) {
        FCOMPort->Read(FCOMPort->InputCount());
        return;
    }
    const QByteArray byte = FCOMPort->Read(1);
    if (byte.isEmpty())
        return;
    if (FStep == THandshake::Echo) {
        // Any other byte at this point ends the open, which is why the input is emptied before the
        // test is sent.
        if (byte[0] != kEchoTestByte)
            return FailOpen(QStringLiteral("the device does not answer as a keyer"));
        StartStep(THandshake::Version, kReplyMs);
        if (!WriteBytes(Bytes({kAdmin, kAdminHostOpen})))
            return FailOpen(kNoWrite);
        return;
    }
    FWKVersion = byte[0];
    FinishOpen();
}

// Ends the handshake first and sets FActive only after all four setup writes succeed. The chain
// stops at the first failed write, so handlers never hear of an open keyer that was only partly
// set up.
void TWinKeyer::FinishOpen()
{
    FHandshakeTimer->SetEnabled(false);
    FStep = THandshake::Idle;
    const uint8_t mr = ModeRegister();
    FWKState.ModeRegister = mr;
    FWKState.Speed = FSpeed;
    FWKState.SidetoneFrequency = SidetoneFrequencyAsByte();
    FWKState.Weighting = FWeighting;
    FWKState.MinWPM = FMinWPM;
    FWKState.WPMRange = FWPMRange;
    FWKState.FirstExtension = FFirstExtension;
    FWKState.KeyCompensation = FKeyingCompensation;
    FWKState.FarnsworthWPM = FFarnsworthSpeed;
    FWKState.PaddleSetpoint = FPaddleSetPoint;
    if (!WriteBytes(Bytes({kSetMode, mr})) || !WriteBytes(Bytes({kSetupPot, FMinWPM, FWPMRange, 0xFF}))
        || !WriteBytes(Bytes({kSetSpeed, SpeedCommandValue()})) || !WriteBytes(Bytes({kGetPot, 0x15})))
        return FailOpen(kNoWrite);
    FActive = true;
    FLoss.Opened();
    SetStatus(TWKStatus::wksOpen);
    RaiseSpeed(OnWKSpeed);
}

// Ends a failed handshake and closes the port. The first test covers a write that found the port
// closed: WriteBytes has then run PortLost, and its caller still comes here with the false result,
// which must not be reported a second time.
void TWinKeyer::FailOpen(const QString& Reason)
{
    if (FLoss.Lost() && FCOMPort && !FCOMPort->Connected())
        return; // told as lost already
    FHandshakeTimer->SetEnabled(false);
    FStep = THandshake::Idle;
    FActive = false;
    FLoss.OpenFailed(Reason, FLoss.Lost() || FLoss.Retrying());
    SetStatus(TWKStatus::wksError);
    if (FCOMPort)
        FCOMPort->Close();
    // A device that answers wrongly at the start is no keyer; one followed
    // since it went away may still be starting up when its port is back.
    if (FLoss.Lost())
        Raise(OnComPortState, TCOMPortState::comWaiting);
}

// Acts only when the port is really disconnected and the keyer was open or opening. Since it
// clears both of those conditions, a second call for the same loss does nothing.
void TWinKeyer::PortLost(const QString& Reason)
{
    if (IsRemoteClient() || !FCOMPort || FCOMPort->Connected() || (!FActive && !Opening()))
        return;
    FHandshakeTimer->SetEnabled(false);
    FStep = THandshake::Idle;
    FActive = false;
    FLoss.Lose(Reason);
    // What waited for the keyer is not keyed later, when nobody expects it.
    FTXBuffer.clear();
    FEchoTimer->SetEnabled(false);
    // The status is reset before any event is raised, so handlers already see the idle state. Only
    // the signals that were on are reported as off.
    const TWinKeyStatus was = std::exchange(FWinKeyStatus, TWinKeyStatus{});
    if (was.BreakIn) Raise(OnWKBreakIn, false);
    if (was.Busy) Raise(OnWKBusy, false);
    if (was.KeyDown) Raise(OnWKKeyDown, false);
    SetStatus(TWKStatus::wksError);
    Raise(OnComPortState, TCOMPortState::ComError);
}

void TWinKeyer::WaitForCOMPortTimerTimer()
{
    if (IsRemoteClient() || !FCOMPort)
        return;
    // Once the keyer is open, or no port is chosen any more, there is nothing left to retry.
    if (FActive || FCOMPort->Port.isEmpty()) {
        FLoss.StopRetry();
        return;
    }
    if (Opening())
        return;
    // The open raises events, and an exception from it is dropped here so that it does not leave
    // the timer callback.
    try {
        WKOpen();
    } catch (...) {
    }
}

void TWinKeyer::WKClose()
{
    // A closed keyer must not come back by itself.
    const bool retrying = FLoss.Retrying();
    // Whether a retry was running is noted before this call, because the branch for a keyer that
    // is not open uses it to decide if a close must still be reported.
    FLoss.Closed();
    if (Opening()) {
        FHandshakeTimer->SetEnabled(false);
        FStep = THandshake::Idle;
        if (FCOMPort)
            FCOMPort->Close();
        SetStatus(TWKStatus::wksClosed);
        return;
    }
    if (!FActive || IsRemoteClient()) {
        // A port that is away raises no close of its own: what was said of
        // its loss ends here.
        if (retrying) {
            SetStatus(TWKStatus::wksClosed);
            Raise(OnComPortState, TCOMPortState::comClosed);
        }
        return;
    }
    // The farewell is sent only over a connected port; on a closed one WriteBytes would report a
    // loss in the middle of a wanted close. Clearing comes first, while the keyer still takes host
    // commands.
    if (FCOMPort->Connected()) {
        WKClear();
        WriteBytes(Bytes({kSetSpeed, 0}));
        WriteBytes(Bytes({kAdmin, kAdminHostClose}));
    }
    FCOMPort->Close();
    FActive = false;
    SetStatus(TWKStatus::wksClosed);
}

// --- writing

bool TWinKeyer::WriteBytes(const QByteArray& Data)
{
    if (!FCOMPort)
        return false;
    if (!FCOMPort->Connected()) {
        // Closed under an open keyer without a word from the port: gone all
        // the same, and nothing written.
        PortLost(QStringLiteral("the port closed"));
        return false;
    }
    if (FCOMPort->Write(Data))
        return true;
    // A write refused by a connected port sets the error status but leaves FActive alone. The
    // false result lets the handshake turn it into a failed open, while sending simply stops.
    SetStatus(TWKStatus::wksError);
    return false;
}

// Sends one character and starts the wait for its echo. Keeping the rest here means that a clear
// can still drop it. Under XOff nothing is taken, and a later batch from the keyer tries again.
void TWinKeyer::SendNextFromBuffer()
{
    if (FTXBuffer.isEmpty() || FWinKeyStatus.XOff)
        return;
    const QByteArray next = FTXBuffer.left(1);
    // The character is removed before the write because a write can run PortLost, which empties
    // the buffer.
    FTXBuffer.remove(0, 1);
    if (!WriteBytes(next))
        return;
    FAwaitedEcho = QChar(next[0]);
    FEchoTimer->SetEnabled(false);
    FEchoTimer->SetInterval(EchoTimeoutMs(FAwaitedEcho, FSpeed));
    FEchoTimer->SetEnabled(true);
}

// A character lost on the line, or one the keyer would not key after all,
// must not hold back the rest of the text.
void TWinKeyer::EchoTimerTimer()
{
    // With nothing left to send, a missing echo holds nothing back, so the wait just ends.
    if (!FActive || IsRemoteClient() || FTXBuffer.isEmpty()) {
        FEchoTimer->SetEnabled(false);
        return;
    }
    if (FWinKeyStatus.XOff || FWinKeyStatus.BreakIn)
        return; // the keyer holds its buffer; keep waiting
    qInfo().noquote() << QStringLiteral("Keyer: no echo of \"%1\" within %2 ms; sending goes on")
                             .arg(FAwaitedEcho)
                             .arg(FEchoTimer->Interval());
    SendNextFromBuffer();
}

void TWinKeyer::WKSend(const QString& Buffer)
{
    if (IsRemoteClient() || !FActive || FTXBuffer.size() >= kTXBufferSize)
        return;
    // Text beyond the free space is cut off, not kept for later: with room for three, "CQ TEST"
    // leaves "CQ ". Filtering comes first, so dropped characters use up no room.
    FTXBuffer.append(Keyable(Buffer).left(kTXBufferSize - int(FTXBuffer.size())));
    SendNextFromBuffer();
}

void TWinKeyer::WKSendChar(QChar Ch)
{
    if (IsRemoteClient() || !FActive)
        return;
    // When the buffer is full the new character is lost, but the call still pushes out the next
    // one waiting.
    if (FTXBuffer.size() < kTXBufferSize)
        FTXBuffer.append(Keyable(QString(Ch)));
    SendNextFromBuffer();
}

void TWinKeyer::ClearKeyer()
{
    if (!FActive || IsRemoteClient())
        return;
    // Clearing the keyer's buffer is a separate command from the immediate key, so a key held down
    // that way is released on its own first.
    if (FKeyDown) {
        PrepareTX();
        SetKeyDown(false);
    }
    WriteBytes(Bytes({kClearBuffer}));
    FTXBuffer.clear();
    FEchoTimer->SetEnabled(false);
}

// Does the same to the keyer as WKEscape and differs in the events raised. They are raised even
// when no keyer is open, as ClearKeyer returns without telling.
void TWinKeyer::WKClear()
{
    ClearKeyer();
    Raise(OnClear);
    Raise(OnWKClear);
}

void TWinKeyer::WKEscape()
{
    ClearKeyer();
    Raise(OnEscape);
}

void TWinKeyer::RemoteEcho(QChar Ch) { Raise(OnCharacterRemote, Ch); }

// --- receiving

void TWinKeyer::DoRxCharFromCOMPort(int /*Count*/)
{
    if (!FCOMPort)
        return;
    // Bytes left over when the handshake ends are the open keyer's.
    while (Opening() && FCOMPort->InputCount() > 0)
        HandshakeRx();
    // A batch handler may close the keyer; what is left then stays unread.
    while (FActive && FCOMPort->InputCount() > 0) {
        const QByteArray batch = FCOMPort->Read(kTXBufferSize);
        // An empty read despite a positive count would otherwise keep this loop going for ever.
        if (batch.isEmpty())
            break;
        ReceiveBatch(batch);
    }
}

// Sorts the bytes by their top two bits: 0xC4 is a status byte, 0x8A a pot position 10 above
// FMinWPM, and 0x41 the echo of "A". Any batch stops the echo timer and releases the next
// character, not just the awaited echo.
void TWinKeyer::ReceiveBatch(const QByteArray& Data)
{
    FEchoTimer->SetEnabled(false);
    FRcvdFromRemote = true;
    Raise(OnRxBuf, Data);
    for (char c : Data) {
        const auto b = uint8_t(c);
        if ((b & 0xC0) == 0xC0)
            TakeStatusByte(b);
        else if ((b & 0xC0) == 0x80)
            SetSpeedPot(FMinWPM + (b & 0x3F));
        else if (Keys(QChar(b)))
            Raise(OnCharacterLocal, QChar(b));
    }
    FRcvdFromRemote = false;
    // Checked again because a handler called in the loop may have closed the keyer.
    if (!IsRemoteClient() && FActive)
        SendNextFromBuffer();
}

// Stores the whole new status before raising events, so a handler sees all signals up to date.
// Each event is raised only for a signal that changed.
void TWinKeyer::TakeStatusByte(uint8_t Byte)
{
    TWinKeyStatus next;
    next.XOff = Byte & 0x01;
    next.BreakIn = Byte & 0x02;
    // Break-in hides busy: 0xC6 has both bits set and yields BreakIn without Busy.
    next.Busy = (Byte & 0x04) && !next.BreakIn;
    next.KeyDown = Byte & 0x08;
    next.Wait = Byte & 0x10;
    const TWinKeyStatus old = FWinKeyStatus;
    FWinKeyStatus = next;
    if (next.XOff != old.XOff) Raise(OnWKXOff, next.XOff);
    if (next.BreakIn != old.BreakIn) Raise(OnWKBreakIn, next.BreakIn);
    if (next.Busy != old.Busy) Raise(OnWKBusy, next.Busy);
    if (next.KeyDown != old.KeyDown) Raise(OnWKKeyDown, next.KeyDown);
    if (next.Wait != old.Wait) Raise(OnWKWait, next.Wait);
}

// --- setters

void TWinKeyer::RaiseSpeed(const TSpeedEvent& Event) const { Raise(Event, FMinWPM, FSpeed, FMaxWPM, FSpeedPot); }

void TWinKeyer::SetStatus(TWKStatus Value)
{
    if (Value == FWKStatus)
        return;
    FWKStatus = Value;
    Raise(OnWKStatus, Value);
    Raise(OnChanged);
}

void TWinKeyer::SetRemoteStatus(TWKStatus Value)
{
    if (Value == FRemoteStatus)
        return;
    FRemoteStatus = Value;
    Raise(OnRemoteStatus, Value);
}

void TWinKeyer::SetSpeed(int32_t Value)
{
    if (Value == FSpeed)
        return;
    // In mode 2 the pot decides and the value passed in is ignored.
    FSpeed = uint8_t(FSynchronizeSpeed == 2 ? FSpeedPot : Clamp(Value, FMinWPM, FMaxWPM));
    // A received speed is neither written back nor raised through OnSpeed, which would send it
    // round in a circle. The flag is used up here, so the next change counts as local.
    if (FRcvdFromRemote) {
        RaiseSpeed(OnWKSpeed);
        FRcvdFromRemote = false;
        return;
    }
    if (FActive && !IsRemoteClient())
        WriteBytes(Bytes({kSetSpeed, SpeedCommandValue()}));
    RaiseSpeed(OnSpeed);
    RaiseSpeed(OnWKSpeed);
}

void TWinKeyer::SetSpeedPot(int32_t Value)
{
    Value = Clamp(Value, 0, 255);
    if (Value == FSpeedPot)
        return;
    FSpeedPot = uint8_t(Value);
    // The pot turned at this station is a local change, whoever reports it:
    // the far side must hear of it like of any other.
    const bool turnedHere = FRcvdFromRemote && !IsRemoteClient();
    // SetSpeed reads FSpeedPot in this mode, so the pot had to be stored first. It can also clear
    // FRcvdFromRemote, which is why turnedHere is worked out before the call.
    if (FSynchronizeSpeed == 2)
        SetSpeed(Value);
    Raise(OnWKSpeedPot);
    if (turnedHere)
        RaiseSpeed(OnSpeed);
}

void TWinKeyer::SetSynchronizeSpeed(int32_t Value)
{
    Value = Clamp(Value, 0, 2);
    if (Value == FSynchronizeSpeed)
        return;
    FSynchronizeSpeed = uint8_t(Value);
    if (FRcvdFromRemote) {
        Raise(OnChanged);
        return;
    }
    if (FActive && !IsRemoteClient())
        WriteBytes(Bytes({kSetSpeed, SpeedCommandValue()}));
    Raise(OnChanged);
    // Entering mode 2 takes over the pot's speed at once. Nothing more happens if the speed
    // already matches.
    if (FSynchronizeSpeed == 2)
        SetSpeed(FSpeedPot);
}

// A local change is written without an event; OnWKKeyDown follows when the keyer's status byte
// reports it. A received change raises the event and writes nothing.
void TWinKeyer::SetKeyDown(bool Value)
{
    if (Value == FKeyDown)
        return;
    FKeyDown = Value;
    if (FRcvdFromRemote) {
        Raise(OnWKKeyDown, Value);
        FRcvdFromRemote = false;
        return;
    }
    if (FActive && !IsRemoteClient())
        WriteBytes(Bytes({kKeyImmediate, Value ? 1 : 0}));
}

// Held between 5 and the maximum, so the range cannot go negative: with a maximum of 35, asking
// for 50 gives 35 and a range of 0. A speed below the new limit is raised without a write or a
// speed event.
void TWinKeyer::SetMinWPM(int32_t Value)
{
    Value = std::min<int32_t>(std::max<int32_t>(Value, 5), FMaxWPM);
    FMinWPM = uint8_t(Value);
    if (FSpeed < FMinWPM)
        FSpeed = FMinWPM;
    FWPMRange = uint8_t(FMaxWPM - FMinWPM);
    Raise(OnWKMinWPM);
}

// The mirror of SetMinWPM: never above 99 nor below the minimum, with the speed lowered to fit.
void TWinKeyer::SetMaxWPM(int32_t Value)
{
    Value = std::max<int32_t>(std::min<int32_t>(Value, 99), FMinWPM);
    FMaxWPM = uint8_t(Value);
    if (FSpeed > FMaxWPM)
        FSpeed = FMaxWPM;
    FWPMRange = uint8_t(FMaxWPM - FMinWPM);
    Raise(OnWKMaxWPM);
}

void TWinKeyer::SetWPMRange(int32_t Value)
{
    FWPMRange = uint8_t(Clamp(Value, 0, 94));
    // SetMaxWPM works the range out again from the limit it accepted. From a minimum of 10, a
    // range of 94 asks for 104, gets 99 and ends as 89.
    SetMaxWPM(FMinWPM + FWPMRange);
}

void TWinKeyer::SetDitDahRatio(int32_t Value) { FDitDahRatio = Clamp(Value, 200, 400); }

void TWinKeyer::SetFarnsworth(bool Value)
{
    FFarnsworth = Value;
    // Switching on starts at 26, even if another speed was set before; 0 stands for off.
    FFarnsworthSpeed = Value ? 26 : 0;
}

// While Farnsworth is off the speed is forced to 0, so the switch must be set before the speed.
void TWinKeyer::SetFarnsworthSpeed(int32_t Value) { FFarnsworthSpeed = uint8_t(FFarnsworth ? Clamp(Value, 10, 99) : 0); }
void TWinKeyer::SetFirstExtension(int32_t Value) { FFirstExtension = uint8_t(Clamp(Value, 0, 250)); }
void TWinKeyer::SetKeyingCompensation(int32_t Value) { FKeyingCompensation = uint8_t(Clamp(Value, 0, 250)); }
void TWinKeyer::SetPaddleSetPoint(int32_t Value) { FPaddleSetPoint = uint8_t(Clamp(Value, 0, 100)); }
void TWinKeyer::SetWeighting(int32_t Value) { FWeighting = uint8_t(Clamp(Value, 10, 90)); }

void TWinKeyer::SetSidetoneFrequencyAsByte(int32_t Value)
{
    // The byte counts from 1 and the enumeration from 0: 1 selects 3759 Hz and 10 selects 375 Hz.
    // The clamp keeps the index inside the table of SidetoneFrequencyHz.
    FSidetoneFrequency = TSidetoneFrequency(Clamp(Value, 1, 10) - 1);
}
