/*
 * Mirrors the state of an RTTY engine and passes commands to it through a channel. FUserCommand
 * decides what the switch, squelch level and PTT setters do: as a command they post and leave the
 * field alone, as a report they store the value and raise the event. WndProc switches to report
 * mode before it handles a message, so a command's effect shows only when the engine reports it.
 * The link counts as connected from the kStarted report until Lost, which the channel or Stop
 * calls.
 */
#include "accessories/MMTTYInterface.h"

namespace {

template <typename Event, typename... Args>
void Fire(const Event& e, Args&&... args)
{
    if (e)
        e(std::forward<Args>(args)...);
}

} // namespace

bool IsRTTYReceiveCode(int32_t Code)
{
    // Lower-case letters and the line feed (10) are refused, while the carriage return (13)
    // passes.
    if (Code == 13 || Code == ' ' || Code == '\'' || Code == '(' || Code == ')' || Code == '=' || Code == '?')
        return true;
    if (Code >= '+' && Code <= ':') // + , - . / 0..9 :
        return true;
    return Code >= 'A' && Code <= 'Z';
}

TMMTTYInterface::TMMTTYInterface() : LevelTimer(platform::CreateTimer(500))
{
    // The timer repeats the stored level even when it has not changed, whereas OnSignalLevel fires
    // only on a change.
    LevelTimer->OnTimer = [this] { Fire(OnSignalLevelTimer, FSignalLevel); };
}

TMMTTYInterface::~TMMTTYInterface()
{
    // The channel is not owned: it must still exist here, or have been taken away before with
    // Prepare(nullptr).
    if (FChannel) {
        FChannel->OnMessage = nullptr;
        FChannel->OnLost = nullptr;
    }
}

void TMMTTYInterface::Prepare(platform::TRttyEngineChannel* Channel)
{
    if (FChannel) {
        FChannel->OnMessage = nullptr;
        FChannel->OnLost = nullptr;
    }
    FChannel = Channel;
    if (FChannel) {
        FChannel->OnMessage = [this](uint32_t w, int32_t l) { WndProc(w, l); };
        FChannel->OnLost = [this] { Lost(); };
    }
}

int32_t TMMTTYInterface::CodeOf(QChar Ch)
{
    const char16_t c = Ch.unicode();
    // Lower case becomes upper case by subtracting 32, so 'a' (97) goes out as 65; other
    // characters keep their code.
    return (c >= u'a' && c <= u'z') ? int32_t(c - 32) : int32_t(c);
}

void TMMTTYInterface::Post(uint32_t WParam, int32_t LParam)
{
    // Commands are dropped, not queued, while the engine is not connected.
    if (FConnected && FChannel)
        FChannel->Post(WParam, LParam);
}

void TMMTTYInterface::WndProc(uint32_t WParam, int32_t LParam)
{
    // Without this, the setters below would send the engine's own report back to it as a command.
    // The flag stays that way, so a user operation needs PrepareTX first.
    PrepareRX();
    switch (WParam) {
    case kEngineHandle:
        FEngineHandle = uint16_t(LParam);
        // The reply bypasses Post, which would drop it: the engine may ask before kStarted has set
        // FConnected.
        if (FChannel)
            FChannel->Post(kHandle, OwnHandle);
        break;
    case kAskHandle:
        if (FChannel)
            FChannel->Post(kHandle, OwnHandle);
        break;
    case kStarted: SetConnected(true); break;
    case kCharacterReport:
        if (IsRTTYReceiveCode(LParam))
            Fire(OnRXText, QString::number(LParam));
        break;
    case kPTTReport: SetPTT(LParam == 1); break;
    case kBaudReport: FBaudRate = LParam; break;
    case kMarkReport: FMark = LParam; break;
    case kSpaceReport: FSpace = LParam; break;
    case kSwitchReport: SetSwitchInformation(LParam); break;
    // One report packs two values: 0x00400010 gives signal level 16 from the low half and squelch
    // level 64 from the high half.
    case kLevelReport:
        SetSignalLevel(uint16_t(LParam & 0xFFFF));
        SetSquelchLevel(uint16_t((uint32_t(LParam) >> 16) & 0xFFFF));
        break;
    default: break;
    }
}

void TMMTTYInterface::Start()
{
    if (FConnected || !FChannel)
        return;
    platform::TRttyEngineStartOptions o;
    o.ControlButtons = FMMTTYStartOptions.ControlButtons;
    o.ControlMenues = FMMTTYStartOptions.ControlMenues;
    o.Hidden = FMMTTYStartOptions.Hidden;
    o.StayOnTop = FMMTTYStartOptions.StayOnTop;
    // This only asks for a start; FConnected changes when the engine reports kStarted.
    FChannel->Start(FMMTTYPath, o);
}

void TMMTTYInterface::Stop()
{
    if (!FConnected)
        return;
    // The end command must precede Lost, since Post drops everything once FConnected is false.
    Post(kEnd, 0);
    Lost();
}

void TMMTTYInterface::Lost()
{
    FEngineHandle = kBroadcastHandle;
    SetConnected(false);
    SetSignalLevel(0);
}

void TMMTTYInterface::Clear()
{
    Post(kTransmit, 4);
    Post(kTransmit, 0);
}

void TMMTTYInterface::RX() { Post(kTransmit, 1); }

// The toggle relies on the last reported PTT, so two quick calls before a report post the same
// value twice.
void TMMTTYInterface::TX() { Post(kTransmit, FPTT ? 0 : 2); }

void TMMTTYInterface::Send(const QString& Value)
{
    if (!FConnected)
        return;
    for (const QChar ch : Value) {
        // An underscore is a return to receive, not a character: "cq_" posts 67, 81 and then the
        // same command as RX.
        if (ch == u'_')
            Post(kTransmit, 1);
        else
            Post(kCharacter, CodeOf(ch));
    }
}

void TMMTTYInterface::SendMessage(const QString& Value)
{
    // Unlike Send, this brackets the text with the transmit and receive commands itself, and an
    // underscore goes out as a character.
    Post(kTransmit, 2);
    for (const QChar ch : Value)
        Post(kCharacter, CodeOf(ch));
    Post(kTransmit, 1);
}

void TMMTTYInterface::SetBandPassFilter(bool Value)
{
    if (Value == FBandPassFilter)
        return;
    // A command waits for the engine's report, which then raises the event.
    if (FUserCommand) {
        // The engine takes the whole switch word, so one bit is changed in the last reported one:
        // 0x80 with the band-pass bit set becomes 0xA0.
        Post(kSwitches, Value ? (FSwitchInformation | kBandPassBit) : (FSwitchInformation & ~kBandPassBit));
        return;
    }
    FBandPassFilter = Value;
    Fire(OnBandPassFilter, Value);
}

void TMMTTYInterface::SetSquelch(bool Value)
{
    if (Value == FSquelch)
        return;
    if (FUserCommand) {
        Post(kSwitches, Value ? (FSwitchInformation | kSquelchBit) : (FSwitchInformation & ~kSquelchBit));
        return;
    }
    FSquelch = Value;
    Fire(OnSquelch, Value);
}

void TMMTTYInterface::SetSquelchLevel(uint16_t Value)
{
    if (Value == FSquelchLevel)
        return;
    if (FUserCommand) {
        Post(kSquelchLevel, Value); // stored when the engine reports it
        return;
    }
    FSquelchLevel = Value;
    Fire(OnSquelchLevel, Value);
}

void TMMTTYInterface::SetPTT(bool Value)
{
    if (Value == FPTT)
        return;
    if (FUserCommand) {
        Post(kTransmit, Value ? 2 : 0);
        return;
    }
    FPTT = Value;
    Fire(OnPTT, Value);
}

void TMMTTYInterface::SetSwitchInformation(int32_t Value)
{
    if (Value == FSwitchInformation)
        return;
    // The word is stored first, so a command given from an event handler builds on the new bits.
    // Such a handler must not leave PrepareTX in force, or SetSquelch below would post instead of
    // store.
    FSwitchInformation = Value;
    PrepareRX();
    SetBandPassFilter((Value & kBandPassBit) != 0);
    SetSquelch((Value & kSquelchBit) != 0);
}

void TMMTTYInterface::SetConnected(bool Value)
{
    if (Value == FConnected)
        return;
    // The field is set before the event, so an OnConnected handler can already post commands.
    FConnected = Value;
    Fire(OnConnected, Value);
    UpdateLevelTimer();
}

void TMMTTYInterface::SetSignalLevel(uint16_t Value)
{
    if (Value == FSignalLevel)
        return;
    FSignalLevel = Value;
    Fire(OnSignalLevel, Value);
}

void TMMTTYInterface::SetLevelTimerInterval(uint16_t Value)
{
    FLevelTimerInterval = Value;
    // Zero switches the timer off through UpdateLevelTimer and leaves the timer's own interval
    // untouched.
    if (Value != 0)
        LevelTimer->SetInterval(Value);
    UpdateLevelTimer();
}

void TMMTTYInterface::UpdateLevelTimer() { LevelTimer->SetEnabled(FConnected && FLevelTimerInterval != 0); }
