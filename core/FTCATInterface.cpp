/*
 * Keeps a picture of a radio's state in step with the radio over a text protocol whose messages
 * end in a semicolon. DoRxChar gathers received characters in FRXCommand, cuts them at each
 * semicolon and hands them to HandleCATCommand, which finds a catalogue row and lets it decode the
 * answer against this object. Many setters serve both operator and radio: FUserCommand and
 * FCmdRcvd decide whether a call sends a command or stores a value and raises its event, so
 * PrepareTX or PrepareRX has to run first. Outgoing text leaves through OnCATCommandTX. Four
 * timers created here drive port retries, the power query, the ten poll steps and the pause
 * between poll rounds.
 */
#include "core/FTCATInterface.h"

#include "core/FTCATCommands.h"
#include "core/RCUtils.h"
#include "core/TwoModeSetter.h"
#include "platform/core/ComPort.h"
#include "platform/core/Timer.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCAT, "mavrotel.cat", QtInfoMsg)

namespace {

// Pads the number with zeros to a fixed field width, so 7100000 Hz with code "FA" and width 8
// becomes "FA07100000". The closing semicolon is left to SendCATCommand.
QString Cmd(const char* code, int32_t value, int width)
{
    return QLatin1String(code) + ZeroPad(width, value);
}

// Chosen by the two-argument form alone: a number passed without a width would convert to bool and
// go out as a switch.
QString Cmd(const char* code, bool value) { return QLatin1String(code) + BoolToCATChar(value); }

bool IsBlankOrControl(QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f; }

// For text that is blank throughout, first runs past last and the length comes out as 0, so the
// result is empty. With three spaces, first ends at 3, last stays at 2, and mid(3, 0) yields
// nothing.
QString TrimAnswer(const QString& text)
{
    int first = 0, last = int(text.size()) - 1;
    while (first <= last && IsBlankOrControl(text[first]))
        ++first;
    while (last >= first && IsBlankOrControl(text[last]))
        --last;
    return text.mid(first, last - first + 1);
}

bool IsUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }

// Restores the operator mode however decoding ends.
class TPrepareTXOnExit {
public:
    explicit TPrepareTXOnExit(TFTCATInterface& engine) : engine_(engine) {}
    // Runs on a normal return and also while an exception from a decoder unwinds, so the flags are
    // back in operator mode before DoRxChar's catch block sees the failure.
    ~TPrepareTXOnExit() { engine_.PrepareTX(); }
    TPrepareTXOnExit(const TPrepareTXOnExit&) = delete;
    TPrepareTXOnExit& operator=(const TPrepareTXOnExit&) = delete;

private:
    TFTCATInterface& engine_;
};

// VFO B's "FS"/"LK" code; the answers are read the same way, so command
// and report agree.
QString VFOBSwitchCommand(const char* code, TTransceiver model, bool on)
{
    const TModelProfile& profile = ModelProfile(model);
    return QLatin1String(code) + QLatin1Char(on ? profile.VFOBSwitchOn : profile.VFOBSwitchOff);
}

// Folds each nonzero VFO number to 1, which keeps it a valid index into the two-element state
// arrays and a single digit in the command text.
uint8_t VFOIndex(uint8_t AVFO) { return AVFO == 0 ? 0 : 1; }

// The radio's own port is used and not open (lost, or never opened).
bool PortClosed(bool Using, const platform::TComPort* Port) { return Using && Port && !Port->Connected(); }

} // namespace

TFTCATInterface::TFTCATInterface()
{
    FCTCSS = std::make_unique<TCTCSS>(*this);
    FDimmer = std::make_unique<TDimmer>(*this);
    FGUISettings = std::make_unique<TGUISettings>(*this);
    FKeyer = std::make_unique<TKeyer>(*this);
    FMemoryChannel = std::make_unique<TMemoryChannel>(*this);
    FMenuSettings = std::make_unique<TMenuSettings>(*this);
    FMicrophoneEqualizer = std::make_unique<TMicrophoneEqualizer>(*this);
    FRadioInformation = std::make_unique<TRadioInformation>(*this);
    FTuning = std::make_unique<TTuning>(*this);
    // The timer callbacks capture this, so the timers may not outlive the object; the destructor
    // resets them before the parts their callbacks reach.
    FCOMPortTimer = platform::CreateTimer(kCOMPortRetryInterval, false);
    FCOMPortTimer->OnTimer = [this] { COMPortTimerTimer(); };
    FRequestTimer = platform::CreateTimer(kRequestInterval, false);
    FRequestTimer->OnTimer = [this] { RequestTimerTimer(); };
    FPowerSwitchTimer = platform::CreateTimer(kPowerSwitchInterval, true);
    FPowerSwitchTimer->OnTimer = [this] { PowerSwitchTimerTimer(); };
    FPollRequestTimer = platform::CreateTimer(kPollRequestInterval, false);
    FPollRequestTimer->OnTimer = [this] { PollRequestTimerTimer(); };
    FPresets = std::make_unique<TPresets>(*this);
    FRotator = std::make_unique<TRotator>(*this);
    FRX = std::make_unique<TRX>(*this);
    FTX = std::make_unique<TTX>(*this);
}

TFTCATInterface::~TFTCATInterface()
{
    // The port is not owned: the pointer is dropped without closing or deleting the port. The
    // timers go next, so that no tick can reach a part already destroyed.
    FCOMPort = nullptr;
    FCOMPortTimer.reset();
    FRequestTimer.reset();
    FPowerSwitchTimer.reset();
    FPollRequestTimer.reset();
    FTuning.reset();
    FTX.reset();
    FRX.reset();
    FRotator.reset();
    FRadioInformation.reset();
    FMenuSettings.reset();
    FMemoryChannel.reset();
    FKeyer.reset();
    FDimmer.reset();
    FCTCSS.reset();
    FGUISettings.reset();
    FPresets.reset();
    FMicrophoneEqualizer.reset();
}

// --- Lifecycle and transport ------------------------------------------------

bool TFTCATInterface::Open()
{
    // Stays true when no port is used or when the port has no name, because in those cases no
    // attempt to open has failed.
    bool result = true;
    // Opening a port that is already open (the front panel host does so on
    // a model change, from inside the answer that changed it) keeps the
    // answers still to be decoded and the radio's known power state: the
    // radio did not go off because its panel changed.
    const bool wasOpen = FUsingCOMPort && FCOMPort && FCOMPort->Connected();
    if (!wasOpen)
        FRXCommand.clear();
    if (FUsingCOMPort && FCOMPort) {
        try {
            // Without a port name there is nothing to retry, so the retry timer is not started on
            // this path.
            if (FCOMPort->Port.isEmpty()) {
                FCOMPortError.clear();
                FCOMPortLost = false;
                Raise(OnComPortState, TCOMPortState::comInvalid);
            } else {
                // Opened anew (at start, after the settings): what fails now
                // merely does not open, whichever port went away before.
                FCOMPortLost = false;
                QString error;
                if (!FCOMPort->Open(&error)) {
                    qCWarning(lcCAT) << "cannot open" << FCOMPort->Port << error;
                    result = false;
                    PortOpenFailed(error);
                } else {
                    FCOMPortError.clear();
                    FCOMPortLost = false;
                    if (const int stale = FCOMPort->InputCount(); !wasOpen && stale > 0)
                        // Left from before: answers to nothing asked since the port opened.
                        FCOMPort->Read(stale);
                }
            }
        } catch (...) {
            PortOpenFailed(QString());
        }
    }
    // With the power state back to false, a radio reporting "on" counts as a change in
    // SetPowerSwitch, and that change is what starts the polling.
    if (!wasOpen)
        Reset();
    StartPowerSwitchQuery();
    return result;
}

void TFTCATInterface::PortLost(const QString& reason)
{
    // A report of loss is ignored while the port is still connected, so a late or doubled notice
    // cannot tear down a working line.
    if (!FUsingCOMPort || !FCOMPort || FCOMPort->Connected())
        return;
    // Set before the retries begin, so that PortOpenFailed keeps this reason instead of replacing
    // it with that of each failed retry.
    FCOMPortLost = true;
    FCOMPortError = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    // Whatever answers behind the port next may be another radio: it is
    // asked for, identified and polled as at start.
    FRXCommand.clear();
    FRequestStep = 0;
    FRequestTimer->SetEnabled(false);
    FPollRequestTimer->SetEnabled(false);
    Reset();
    // SetIdentification ignores a value it already holds. Clearing it makes the next radio's
    // answer count as new, even if it is the same model, so that detection runs again.
    FIdentification.clear();
    // On a change to offline this enables the power switch timer, which is why that timer is
    // switched off after this call and not together with the others above.
    SetComState(TComState::csOffline);
    // Asked again once the port is back.
    FPowerSwitchTimer->SetEnabled(false);
    Raise(OnComPortState, TCOMPortState::ComError);
    FCOMPortTimer->SetEnabled(true);
}

void TFTCATInterface::PortOpenFailed(const QString& reason)
{
    // A lost port keeps the words of its loss: what a retry meets is only
    // that the device is still away.
    if (!FCOMPortLost || FCOMPortError.isEmpty())
        FCOMPortError = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
    // Each failed attempt comes back here by way of COMPortTimerTimer, so the waiting state is
    // raised again on every retry until the port opens or Close stops the timer.
    Raise(OnComPortState, TCOMPortState::comWaiting);
    FCOMPortTimer->SetEnabled(true);
}

// Whatever the connection state was before a Close, an open line is asked
// for the power switch again, or a radio silent at the restart (or switched
// off by the operator) would never be polled again: the connection state
// may not change, so it cannot be left to that.
void TFTCATInterface::StartPowerSwitchQuery()
{
    // Without a port in use there is no connection to wait for, and the query starts at once.
    if (!FUsingCOMPort || (FCOMPort && FCOMPort->Connected()))
        FPowerSwitchTimer->SetEnabled(true);
}

void TFTCATInterface::Close()
{
    // The timers stop before the port closes, or a tick could reopen the port or send into a
    // closing line. FComState is left as it was, so Open has to start the power query itself and
    // cannot wait for a state change.
    FCOMPortTimer->SetEnabled(false);
    FRequestTimer->SetEnabled(false);
    FPowerSwitchTimer->SetEnabled(false);
    FPollRequestTimer->SetEnabled(false);
    if (FUsingCOMPort && FCOMPort) {
        try {
            FCOMPort->Close();
        } catch (...) {
        }
    }
    FRXCommand.clear();
}

void TFTCATInterface::Reset() { FPowerSwitch = false; }

void TFTCATInterface::ResetDisplay()
{
    // Raises events only: FMeter and FBargraph keep their stored values.
    Raise(OnMeter, uint8_t(0));
    Raise(OnSMeter, uint8_t(0), uint8_t(0));
    Raise(OnSMeter, uint8_t(1), uint8_t(0));
    Raise(OnBargraph, QStringLiteral("200"));
}

// The two flags are set as opposites. While connected, setters turn a call into a command and wait
// for the radio to report the result; in any other state they store the value and raise the event
// directly, as there is no radio to confirm it.
void TFTCATInterface::PrepareTX()
{
    if (FComState == TComState::csConnected) {
        FCmdRcvd = false;
        FUserCommand = true;
    } else {
        FCmdRcvd = true;
        FUserCommand = false;
    }
}

// Many setters clear FCmdRcvd once they have stored a value, so this has to be called again before
// each further setter that is fed from the same answer.
void TFTCATInterface::PrepareRX()
{
    FCmdRcvd = true;
    FUserCommand = false;
}

// Does not look at FCmdRcvd or FUserCommand, so it also sends while an answer is being decoded.
// One string may hold several commands: "CH0;IF;OI" leaves as "CH0;IF;OI;".
void TFTCATInterface::SendCATCommand(const QString& command)
{
    if (command.isEmpty())
        return;
    QString text = command;
    if (!text.endsWith(u';'))
        text += u';';
    Raise(OnCATCommandTX, text);
    // A poll step waits its interval after the last command, whoever sent
    // it, counted from the write and not from the step before: a step late
    // behind a busy moment must not pull the next one forward, nor go out
    // on the heels of the reactions to an answer.
    if (FRequestTimer && FRequestTimer->Enabled()) {
        FRequestTimer->SetEnabled(false);
        FRequestTimer->SetEnabled(true);
    }
}

void TFTCATInterface::DoRxChar(int32_t Count)
{
    if (!FCOMPort || !FCOMPort->Connected())
        return;
    try {
        // Count may lag behind what has arrived since the notice was raised, so the larger of the
        // two numbers is read.
        const QByteArray data = FCOMPort->Read(std::max<int>(Count, FCOMPort->InputCount()));
        // Latin-1 turns each byte into exactly one character, so a damaged byte cannot swallow its
        // neighbours or the semicolon after it.
        FRXCommand += QString::fromLatin1(data);
    } catch (...) {
        return;
    }
    // Each answer leaves the buffer before it is decoded, so one that fails
    // cannot hold up the ones behind it.
    for (qsizetype end; (end = FRXCommand.indexOf(u';')) >= 0;) {
        // With "FA07100000;MD" in the buffer, the first answer is taken including its semicolon,
        // and "MD" waits for the rest to arrive. The loop searches the buffer afresh each time, so
        // it also copes with a handler that clears it.
        const QString answer = FRXCommand.left(end + 1);
        FRXCommand.remove(0, end + 1);
        try {
            HandleCATCommand(answer);
        } catch (...) {
            qCWarning(lcCAT) << "answer dropped:" << answer;
        }
    }
    // Complete answers are gone by now, so only the unfinished tail is measured. The limit keeps a
    // noisy line without semicolons from growing the buffer for ever.
    if (FRXCommand.size() > kMaxRXCommand) {
        qCWarning(lcCAT) << "dropped" << FRXCommand.size() << "characters without an answer end";
        FRXCommand.clear();
    }
}

void TFTCATInterface::HandleCATCommand(const QString& text)
{
    QString S = TrimAnswer(text);
    if (OnCATCommandRX) {
        // Judged by the first two letters of the whole text, and only for the OnCATCommandRX
        // event. Meter answers are decoded below even when they are kept out of that event.
        const bool meter = S.startsWith(u"BG") || S.startsWith(u"RM") || S.startsWith(u"SM");
        if (!meter || FShowMeter)
            OnCATCommandRX(S);
    }
    TPrepareTXOnExit restore(*this);
    qsizetype pos = 0;
    while (pos < S.size()) {
        // Text behind the last semicolon is not decoded. From DoRxChar each call brings one
        // answer, but SetShowMeter passes several in one string.
        const qsizetype end = S.indexOf(u';', pos);
        if (end < 0)
            break;
        // This is a view into S and not a copy, so S must stay unchanged for the whole loop.
        const QStringView answer = QStringView(S).mid(pos, end - pos);
        pos = end + 1;
        while (pos < S.size() && IsBlankOrControl(S[pos]))
            ++pos;
        // Two letters, then the parameters; anything else ("?;") is no answer.
        if (answer.size() < 2 || (!IsUpperLetter(answer[0]) && !IsUpperLetter(answer[1])))
            continue;
        // A real answer proves that a radio is on the line. The change to connected sends "PS" and
        // leaves the flags in sending mode, so decoding cannot rely on flags set before this
        // point.
        if (!FInternalText)
            SetComState(TComState::csConnected);
        const QStringView P = answer.mid(2);
        // A code without parameters has served its purpose by marking the radio as connected;
        // there is no value in it to decode.
        if (P.isEmpty())
            continue;
        const cat::TCatalogueRow* row = answer[0] <= u'X' ? cat::FindAnswer(answer[0], answer[1]) : nullptr;
        if (!row)
            continue;
        // The current model goes along because answers are read by model. An earlier answer in the
        // same text may have changed it, so it is taken afresh for each one.
        if (!row->Decode(*this, cat::TAnswer(P, FTransceiver)))
            qCDebug(lcCAT) << "malformed answer dropped:" << answer;
    }
}

void TFTCATInterface::ParameterRequest()
{
    // Starts a round from its first step, even in the middle of another. The pause timer is
    // stopped so that it cannot restart the round while the steps are running.
    FRequestStep = 0;
    FRequestTimer->SetEnabled(true);
    FPollRequestTimer->SetEnabled(false);
}

void TFTCATInterface::PowerSwitchRequest()
{
    // A bare "PS" asks for the switch, while "PS1" and "PS0" set it.
    PrepareTX();
    SendCATCommand(QStringLiteral("PS"));
}

void TFTCATInterface::COMPortTimerTimer()
{
    if (!FUsingCOMPort || !FCOMPort)
        return;
    // The port may have been opened elsewhere or lost its name since the timer started; either way
    // there is nothing left to retry.
    if (FCOMPort->Connected() || FCOMPort->Port.isEmpty()) {
        FCOMPortTimer->SetEnabled(false);
        return;
    }
    bool opened = false;
    QString error;
    try {
        // An exception leaves opened false and counts as one more failed attempt. If no error text
        // was filled in, PortOpenFailed supplies its own words.
        opened = FCOMPort->Open(&error);
    } catch (...) {
    }
    if (opened) {
        FRXCommand.clear();
        FCOMPortError.clear();
        FCOMPortLost = false;
        FCOMPortTimer->SetEnabled(false);
        StartPowerSwitchQuery();
    } else {
        PortOpenFailed(error);
    }
}

void TFTCATInterface::PollRequestTimerTimer() { ParameterRequest(); }

// A closed port is tried by its own timer, which starts the power query
// once it opens; nothing is sent to it meanwhile.
void TFTCATInterface::PowerSwitchTimerTimer()
{
    if (PortClosed(FUsingCOMPort, FCOMPort)) {
        FPowerSwitchTimer->SetEnabled(false);
        return;
    }
    PowerSwitchRequest();
}

void TFTCATInterface::RequestTimerTimer()
{
    if (PortClosed(FUsingCOMPort, FCOMPort)) {
        FRequestStep = 0;
        FRequestTimer->SetEnabled(false);
        return;
    }
    // The step runs from 1 to 10: the first tick raises it from 0 to 1 and sends table entry 0,
    // and the tenth sends entry 9, resets the step and hands over to the pause timer, whose tick
    // begins the next round.
    ++FRequestStep;
    if (FRequestStep <= 10)
        SendPollStep(FRequestStep);
    if (FRequestStep >= 10) {
        FRequestStep = 0;
        FRequestTimer->SetEnabled(false);
        FPollRequestTimer->SetEnabled(true);
    }
}

void TFTCATInterface::SendPollStep(int step)
{
    // The table is chosen per step: a model detected in step 1 polls with its
    // own texts from step 2 on.
    const auto& requests = *cat::Traits(FTransceiver).ParameterRequests;
    SendCATCommand(QLatin1String(requests[size_t(step - 1)]));
}

// --- User-flag setters ------------------------------------------------------

void TFTCATInterface::SetAntenna(uint8_t AVFO, TAntenna value)
{
    const uint8_t i = VFOIndex(AVFO);
    SetByUserFlag(
        *this, FAntenna[i], value,
        [&] { SendCATCommand(QStringLiteral("AN%1%2").arg(int(i)).arg(static_cast<int>(value) + 1)); }, OnAntenna, i);
}

void TFTCATInterface::SetBreakIn(bool value)
{
    SetByUserFlag(*this, FBreakIn, value, [&] { SendCATCommand(Cmd("BI", value)); }, OnBreakIn);
}

void TFTCATInterface::SetClarifierRX(bool value)
{
    SetByUserFlag(*this, FClarifierRX, value, [&] { SendCATCommand(Cmd("RT", value)); }, OnClarifierRX);
}

void TFTCATInterface::SetClarifierTX(bool value)
{
    SetByUserFlag(*this, FClarifierTX, value, [&] { SendCATCommand(Cmd("XT", value)); }, OnClarifierTX);
}

void TFTCATInterface::SetCWSpot(bool value)
{
    SetByUserFlag(*this, FCWSpot, value, [&] { SendCATCommand(Cmd("CS", value)); }, OnCWSpot);
}

void TFTCATInterface::SetFastStepA(bool value)
{
    SetByUserFlag(*this, FFastStepA, value, [&] { SendCATCommand(Cmd("FS", value)); }, OnFastStepA);
}

void TFTCATInterface::SetLockA(bool value)
{
    // When the helper returns true, the received mark is used up too, so a following setter that
    // goes by FCmdRcvd sends unless PrepareRX is called first.
    if (SetByUserFlag(*this, FLockA, value, [&] { SendCATCommand(Cmd("LK", value)); }, OnLockA))
        FCmdRcvd = false;
}

void TFTCATInterface::SetMOX(bool value)
{
    if (value == FMOX)
        return;
    // Sending leaves FMOX as it is. The value changes, and both events are raised, when a call
    // arrives in receiving mode.
    if (FUserCommand)
        return SendCATCommand(Cmd("MX", value));
    FMOX = value;
    Raise(OnMOX, value);
    Raise(OnMOXChange, value);
}

void TFTCATInterface::SetPLLUnlockStatus(bool value)
{
    SetByUserFlag(*this, FPLLUnlockStatus, value, [&] { SendCATCommand(Cmd("UL", value)); }, OnPLLUnlockStatus);
}

void TFTCATInterface::SetTXWatch(bool value)
{
    SetByUserFlag(*this, FTXWatch, value, [&] { SendCATCommand(Cmd("TS", value)); }, OnTXWatch);
}

void TFTCATInterface::SetFrequency(uint8_t AVFO, int32_t value)
{
    const uint8_t i = VFOIndex(AVFO);
    // While the operator tunes, steps leave faster than the radio answers, so
    // the stored frequency may not be where the radio is heading: a step back
    // to it still has to go out.
    const bool tuning = i == 0 ? FTuning->IsTuningA() : FTuning->IsTuningB();
    if (value == FFrequency[i] && !(FUserCommand && tuning))
        return;
    // Limits the value to 30 kHz through 60 MHz, which also fits the eight digits of the command:
    // 60000000 is the longest text possible.
    value = ClampValue(value, 30000, 60000000);
    // The stored frequency is not touched on sending; it follows when a reported value comes
    // through here in receiving mode.
    if (FUserCommand)
        return SendCATCommand(Cmd(i == 0 ? "FA" : "FB", value, 8));
    FFrequency[i] = value;
    Raise(OnFrequency, i, value);
    // A report that arrives during tuning belongs to an earlier step, so it is not passed on to
    // the tuning part, which is already further ahead.
    if (!tuning)
        FTuning->SetFrequency(i, value);
    // The band is derived from the stored frequency, and it is updated before the last event so
    // that its listeners find both values matching.
    SetBand(i, FrequencyToBand(value));
    Raise(OnIPCInformation, i == 0 ? TIPCInformation::ipcFrequencyA : TIPCInformation::ipcFrequencyB);
}

void TFTCATInterface::SetTXSet(uint8_t value)
{
    if (value == FTXSet)
        return;
    value = uint8_t(ClampValue(value, 0, 3));
    if (FUserCommand)
        return SendCATCommand(QStringLiteral("TX%1").arg(int(value)));
    FTXSet = value;
    // Only 2 counts as transmitting; 0, 1 and 3 are stored with FTransmitting false. Values above
    // 3 have already been cut down to 3.
    FTransmitting = value == 2;
    Raise(OnTransmitting, FTransmitting);
    Raise(OnTXSet, value);
    Raise(OnIPCInformation, TIPCInformation::ipcTX);
}

// --- Report-flag setters ----------------------------------------------------

void TFTCATInterface::SetAntennaRX(bool value)
{
    SetByReportFlag(*this, FAntennaRX, value, [&] { SendCATCommand(QStringLiteral("AN05")); }, OnAntennaRX);
}

void TFTCATInterface::SetAntennaTuner(TAntennaTuner value)
{
    if (value == FAntennaTuner)
        return;
    if (FCmdRcvd) {
        FAntennaTuner = value;
        Raise(OnAntennaTuner, value);
        FCmdRcvd = false;
        return;
    }
    switch (value) {
    case TAntennaTuner::atOff: SendCATCommand(QStringLiteral("AC000")); break;
    case TAntennaTuner::atOn: SendCATCommand(QStringLiteral("AC001")); break;
    case TAntennaTuner::atStart:
        SendCATCommand(QStringLiteral("AC002"));
        // The tuner is on while it tunes; the radio reports no state for that.
        FAntennaTuner = TAntennaTuner::atOn;
        Raise(OnAntennaTuner, TAntennaTuner::atOn);
        break;
    }
}

void TFTCATInterface::SetDisplay(TDisplay value)
{
    SetByReportFlag(
        *this, FDisplay, value,
        [&] {
            // Values beyond dpMemoryChannel have no command here, and asking for one sends
            // nothing.
            if (static_cast<int>(value) <= static_cast<int>(TDisplay::dpMemoryChannel))
                SendCATCommand(QStringLiteral("DP%1").arg(static_cast<int>(value)));
        },
        OnDisplay);
}

void TFTCATInterface::SetFastStepB(bool value)
{
    SetByReportFlag(
        *this, FFastStepB, value, [&] { SendCATCommand(VFOBSwitchCommand("FS", FTransceiver, value)); }, OnFastStepB);
}

void TFTCATInterface::SetLockB(bool value)
{
    SetByReportFlag(
        *this, FLockB, value, [&] { SendCATCommand(VFOBSwitchCommand("LK", FTransceiver, value)); }, OnLockB);
}

void TFTCATInterface::SetFunctionRX(TFunctionRX value)
{
    // Stands before the comparison, so a repeated report still tells the sub receiver's state on
    // models that have one, even when the function itself has not changed.
    if (FCmdRcvd && OnSubReceiver && ModelProfile(FTransceiver).SubReceiver)
        OnSubReceiver(value == TFunctionRX::frxARX_BRX || value == TFunctionRX::frxAMute_BRX);
    if (value == FFunctionRX)
        return;
    if (!FCmdRcvd)
        return SendCATCommand(QStringLiteral("FR%1").arg(static_cast<int>(value)));
    FFunctionRX = value;
    // Both flags are derived from the one value. For frxAMute_BRX, FRXAOn becomes false and FRXBOn
    // true.
    FRXAOn = value == TFunctionRX::frxARX_BOFF || value == TFunctionRX::frxARX_BRX;
    FRXBOn = value == TFunctionRX::frxARX_BRX || value == TFunctionRX::frxAMute_BRX ||
             value == TFunctionRX::frxAOff_BRX || value == TFunctionRX::frxAOff_BMute;
    Raise(OnFunctionRX, value);
    FCmdRcvd = false;
}

void TFTCATInterface::SetFunctionTX(TVFO value)
{
    if (value == FFunctionTX)
        return;
    if (!FCmdRcvd)
        return SendCATCommand(value == TVFO::vfoA ? QStringLiteral("FT2") : QStringLiteral("FT3"));
    FFunctionTX = value;
    // Split is not a state of its own here: it simply means that VFO B transmits.
    FSplit = value == TVFO::vfoB;
    Raise(OnFunctionTX, value);
    Raise(OnIPCInformation, TIPCInformation::ipcSplit);
    FCmdRcvd = false;
}

void TFTCATInterface::SetIdentification(const QString& value)
{
    if (value == FIdentification)
        return;
    // An identification cannot be set, so a call outside an answer becomes the question "ID".
    if (!FCmdRcvd)
        return SendCATCommand(QStringLiteral("ID"));
    FIdentification = value;
    Raise(OnIdentification, value);
    // Reached only for a new identification. One that matches no known model leaves the current
    // model in place.
    if (FTransceiverAutoDetect)
        if (const auto model = cat::ModelFromIdentification(value))
            SetTransceiver(*model);
}

void TFTCATInterface::SetMeterSwitch(TMeterSwitch value)
{
    SetByReportFlag(
        *this, FMeterSwitch, value,
        [&] {
            // Values beyond mtVDD have no command here and send nothing.
            if (static_cast<int>(value) <= static_cast<int>(TMeterSwitch::mtVDD))
                SendCATCommand(QStringLiteral("MS%1").arg(static_cast<int>(value)));
        },
        OnMeterSwitch);
}

void TFTCATInterface::SetModeA(TMode value)
{
    if (value == FMode[0])
        return;
    if (!FCmdRcvd)
        return SendCATCommand(QStringLiteral("MD0") + ModeToCATChar(value));
    FMode[0] = value;
    // Phone is the default: LSB, USB, FM and AM only pick their key below, while the CW, FSK and
    // packet modes also change the type.
    TModeType type = TModeType::mtPhone;
    TModeKey key = TModeKey::mkCW;
    switch (value) {
    case TMode::mdLSB: key = TModeKey::mkLSB; break;
    case TMode::mdUSB: key = TModeKey::mkUSB; break;
    case TMode::mdCW:
    case TMode::mdCW_R: type = TModeType::mtCW; key = TModeKey::mkCW; break;
    case TMode::mdFM:
    case TMode::mdFM_N: key = TModeKey::mkFM; break;
    case TMode::mdAM: key = TModeKey::mkAM; break;
    case TMode::mdFSK:
    case TMode::mdFSK_R: type = TModeType::mtDigital; key = TModeKey::mkRTTY; break;
    case TMode::mdPKT_L:
    case TMode::mdPKT_FM:
    case TMode::mdPKT_U: type = TModeType::mtDigital; key = TModeKey::mkPKT; break;
    }
    // Going from USB to LSB keeps the type and raises only OnModeA; going from USB to CW raises
    // OnModeChange as well.
    if (type != FModeType) {
        FModeType = type;
        Raise(OnModeChange, type);
    }
    FModeKey = key;
    Raise(OnModeA, value);
    FRX->UpdateFilterWidth(0);
    Raise(OnIPCInformation, TIPCInformation::ipcModeA);
    FCmdRcvd = false;
    // A new mode is followed by queries for this VFO's filter settings. They go out even while an
    // answer is being decoded, because SendCATCommand does not look at the flags.
    SendCATCommand(QStringLiteral("SH0"));
    SendCATCommand(QStringLiteral("NA0"));
}

void TFTCATInterface::SetModeB(TMode value)
{
    if (value == FMode[1])
        return;
    if (!FCmdRcvd)
        return SendCATCommand(QStringLiteral("MD1") + ModeToCATChar(value));
    FMode[1] = value;
    Raise(OnModeB, value);
    FRX->UpdateFilterWidth(1);
    Raise(OnIPCInformation, TIPCInformation::ipcModeB);
    FCmdRcvd = false;
    if (ModelProfile(FTransceiver).WidthAfterModeB) {
        SendCATCommand(QStringLiteral("SH1"));
        SendCATCommand(QStringLiteral("NA1"));
    }
}

void TFTCATInterface::SetPowerSwitch(bool value)
{
    if (value == FPowerSwitch)
        return;
    // Without a radio to answer, the switch still goes out, or it could
    // never be switched on.
    if (FComState != TComState::csConnected)
        FCmdRcvd = false;
    if (FCmdRcvd) {
        StorePowerSwitch(value);
        FCmdRcvd = false;
        return;
    }
    if (value) {
        // FPowerSwitch stays false until the radio reports that it is on, so repeated presses send
        // the command again.
        SendCATCommand(QStringLiteral("PS1"));
    } else {
        SendCATCommand(QStringLiteral("PS0"));
        // Going offline also keeps the power query running, which notices the radio when it starts
        // answering again.
        SetComState(TComState::csOffline);
        // A radio switched off falls silent and never reports it: take the
        // switch as off now, or the next press would send "PS0" again
        // instead of switching the radio back on.
        StorePowerSwitch(false);
    }
}

void TFTCATInterface::StorePowerSwitch(bool value)
{
    FPowerSwitch = value;
    Raise(OnPowerSwitch, value);
    Raise(OnIPCInformation, TIPCInformation::ipcPowerSwitch);
    // Switching on starts a poll round to read the radio's settings; switching off ends the round
    // in progress.
    if (value) {
        ParameterRequest();
    } else {
        FRequestStep = 0;
        FRequestTimer->SetEnabled(false);
    }
}

void TFTCATInterface::SetRadioStatus(TRadioStatus value)
{
    if (value == FRadioStatus)
        return;
    // The status can only be asked for, so a call outside an answer sends the query.
    if (!FCmdRcvd)
        return SendCATCommand(QStringLiteral("RS"));
    FRadioStatus = value;
    Raise(OnRadioStatus, value);
    FCmdRcvd = false;
    // A return to normal mode reads all polled parameters again from step 1.
    if (value == TRadioStatus::rsNormalMode)
        ParameterRequest();
}

void TFTCATInterface::SetRepeaterShift(uint8_t AVFO, TRepeaterShift value)
{
    const uint8_t i = VFOIndex(AVFO);
    SetByReportFlag(
        *this, FRepeaterShift[i], value,
        [&] { SendCATCommand(QStringLiteral("OS%1%2").arg(int(i)).arg(static_cast<int>(value))); },
        i == 0 ? OnRepeaterShiftA : OnRepeaterShiftB);
}

void TFTCATInterface::SetSubDialFunction(TSubDialFunction value)
{
    using S = TSubDialFunction;
    // The value sdfAB is let through even when it is already stored, so each request for it sends
    // its command.
    if (value == FSubDialFunction && value != S::sdfAB)
        return;
    if (FCmdRcvd) {
        FSubDialFunction = value;
        Raise(OnSubDialFunction, value);
        FCmdRcvd = false;
        return;
    }
    const int ordinal = static_cast<int>(value);
    // The models number these functions differently. Two of them take the ordinal directly up to
    // their own last function, while the third needs fixed two-digit codes; a function without a
    // code sends nothing.
    switch (ModelProfile(FTransceiver).SubDialCodes) {
    case TSubDialCodes::sdcFT2000:
        if (ordinal <= static_cast<int>(S::sdfAB))
            SendCATCommand(QStringLiteral("SF%1").arg(ordinal));
        break;
    case TSubDialCodes::sdcFT950:
        if (ordinal <= static_cast<int>(S::sdfMCH))
            SendCATCommand(QStringLiteral("SF%1").arg(ordinal));
        break;
    case TSubDialCodes::sdcFTDX5000:
        switch (value) {
        case S::sdfBand: SendCATCommand(QStringLiteral("SF00")); break;
        case S::sdfGRP: SendCATCommand(QStringLiteral("SF02")); break;
        case S::sdfMCH: SendCATCommand(QStringLiteral("SF03")); break;
        case S::sdfDIAL: SendCATCommand(QStringLiteral("SF07")); break;
        case S::sdfCLAR: SendCATCommand(QStringLiteral("SF08")); break;
        default: break;
        }
        break;
    }
}

void TFTCATInterface::SetVFOSelect(TVFO value)
{
    SetByReportFlag(
        *this, FVFOSelect, value,
        [&] { SendCATCommand(value == TVFO::vfoA ? QStringLiteral("VS0") : QStringLiteral("VS1")); }, OnVFOSelect);
}

namespace {
// Raw "FS"/"LK" code → (A, B); nullopt keeps that VFO as it is. Codes 2
// and 3 mean what they mean as commands (B on, B off); the radios report
// both VFOs at once with 4..7.
struct TCodeStates {
    // An empty value means that the code says nothing about that VFO. Code 2 is {none, true} and
    // switches B on without touching A, while code 6 is {false, true} and sets both.
    std::optional<bool> A, B;
};
constexpr std::array<TCodeStates, 8> kCodeStates{{
    {false, std::nullopt},
    {true, std::nullopt},
    {std::nullopt, true},
    {std::nullopt, false},
    {false, false},
    {true, false},
    {false, true},
    {true, true},
}};
} // namespace

void TFTCATInterface::SetFastStep(uint8_t value)
{
    // The range check comes first because the value is used as an index below. There is no sending
    // path: operators use SetFastStepA and SetFastStepB, and a call outside an answer does
    // nothing.
    if (value >= kCodeStates.size() || value == FFastStep || !FCmdRcvd)
        return;
    FFastStep = value;
    // If A is on and code 2 arrives, A has no entry and stays on while B becomes on. Both events
    // are raised, even for the VFO that did not change.
    FFastStepA = kCodeStates[value].A.value_or(FFastStepA);
    FFastStepB = kCodeStates[value].B.value_or(FFastStepB);
    Raise(OnFastStepA, FFastStepA);
    Raise(OnFastStepB, FFastStepB);
    FCmdRcvd = false;
}

void TFTCATInterface::SetLock(uint8_t value)
{
    // Same rules as in SetFastStep: FLock holds the raw code from 0 to 7, while FLockA and FLockB
    // hold the states taken from it.
    if (value >= kCodeStates.size() || value == FLock || !FCmdRcvd)
        return;
    FLock = value;
    FLockA = kCodeStates[value].A.value_or(FLockA);
    FLockB = kCodeStates[value].B.value_or(FLockB);
    Raise(OnLockA, FLockA);
    Raise(OnLockB, FLockB);
    FCmdRcvd = false;
}

void TFTCATInterface::SetScan(TScan value)
{
    // Scan states come from the radio only; a call in sending mode is ignored.
    if (value == FScan || !FCmdRcvd)
        return;
    FScan = value;
    Raise(OnScan, value);
    FCmdRcvd = false;
}

// --- Setters fed by the decoder ---------------------------------------------

void TFTCATInterface::SetClarifierOffset(int32_t value)
{
    // Takes the absolute offset the radio reports. Operator steps go through SetClarifier, which
    // sends relative commands instead.
    if (!FCmdRcvd || value == FClarifierOffset)
        return;
    FClarifierOffset = value;
    Raise(OnClarifierOffset, value);
    FCmdRcvd = false;
}

void TFTCATInterface::SetMeter(uint8_t value)
{
    if (!FCmdRcvd)
        return;
    // Stored even while the meter is hidden; only the event is held back. There is no comparison
    // with the old value, so each report raises it again.
    FMeter = value;
    if (FShowMeter)
        Raise(OnMeter, value);
    FCmdRcvd = false;
}

void TFTCATInterface::SetVFOMemoryMode(TVFOMemoryMode value)
{
    if (!FCmdRcvd || value == FVFOMemoryMode)
        return;
    FVFOMemoryMode = value;
    Raise(OnVFOMemoryMode, value);
    FCmdRcvd = false;
}

void TFTCATInterface::SetBand(uint8_t AVFO, TBand value)
{
    // Sends nothing and ignores the flags, since the band here only follows the frequency;
    // BandSelect is the way to change it on the radio.
    const uint8_t i = VFOIndex(AVFO);
    if (value == FBand[i])
        return;
    FBand[i] = value;
    Raise(OnBand, i, value);
}

void TFTCATInterface::SetBargraph(const QString& value)
{
    if (value == FBargraph)
        return;
    FBargraph = value;
    Raise(OnBargraph, value);
}

void TFTCATInterface::SetBusy(bool ABusyA, bool ABusyB)
{
    if (ABusyA == FBusy[0] && ABusyB == FBusy[1])
        return;
    FBusy = {ABusyA, ABusyB};
    Raise(OnBusy, ABusyA, ABusyB);
}

void TFTCATInterface::SetInformation(const QString& value)
{
    // The radio can repeat the same record many times, and an unchanged text is dropped before it
    // is parsed.
    if (value == FInformation)
        return;
    // Parsed before anything is stored, so a malformed record changes no state.
    const auto record = cat::ParseInformation(value);
    if (!record)
        return;
    FInformation = value;
    // Repeated before each setter because the one before may have used up FCmdRcvd. Without it,
    // the next reported value would be sent back to the radio as a command.
    PrepareRX();
    FMemoryChannel->RequestMemoryChannel(record->MemoryChannel);
    PrepareRX();
    SetFrequency(0, record->Frequency);
    PrepareRX();
    SetClarifierOffset(record->ClarifierOffset);
    PrepareRX();
    SetClarifierRX(record->ClarifierRX);
    PrepareRX();
    SetClarifierTX(record->ClarifierTX);
    PrepareRX();
    SetModeA(record->Mode);
    if (record->VFOMemoryMode) {
        PrepareRX();
        SetVFOMemoryMode(*record->VFOMemoryMode);
    }
    // A setter that finds its value unchanged returns without clearing the flag, so it is cleared
    // here for all cases.
    FCmdRcvd = false;
}

void TFTCATInterface::SetInformationOpposite(const QString& value)
{
    if (value == FInformation)
        return;
    const auto record = cat::ParseInformation(value);
    if (!record)
        return;
    FInformation = value;
    PrepareRX();
    // The opposite record updates VFO B's frequency and mode and the memory mode; its clarifier
    // and memory channel fields are not used.
    SetFrequency(1, record->Frequency);
    PrepareRX();
    SetModeB(record->Mode);
    if (record->VFOMemoryMode) {
        PrepareRX();
        SetVFOMemoryMode(*record->VFOMemoryMode);
    }
    FCmdRcvd = false;
}

// --- Engine-side setters ----------------------------------------------------

void TFTCATInterface::SetCAT(bool value)
{
    StoreAndRaise(FCAT, value, OnCAT);
}

void TFTCATInterface::SetComState(TComState value)
{
    // Acting only on a change keeps every answer from sending another "PS".
    if (value == FComState)
        return;
    // Stored before the switch below because PowerSwitchRequest calls PrepareTX, which reads this
    // state to choose between sending and storing.
    FComState = value;
    Raise(OnComState, value);
    switch (value) {
    case TComState::csOffline:
        // The query keeps running while offline, so that a radio switched on later is found by its
        // answer.
        FPowerSwitchTimer->SetEnabled(true);
        SetCAT(false);
        break;
    case TComState::csConnected:
        PowerSwitchRequest();
        FPowerSwitchTimer->SetEnabled(true);
        SetCAT(true);
        break;
    case TComState::csInitializing:
        break;
    }
}

void TFTCATInterface::SetCOMPort(platform::TComPort* value)
{
    if (value == FCOMPort)
        return;
    FCOMPort = value;
    // Characters left from the former port must not be joined to the first answer of the new one.
    // The new port is not opened here; that is left to Open.
    FRXCommand.clear();
}

void TFTCATInterface::SetUsingCOMPort(bool value)
{
    if (value == FUsingCOMPort)
        return;
    if (value) {
        // The request is granted only if a port has been set, so SetCOMPort has to come before
        // this call.
        FUsingCOMPort = FCOMPort != nullptr;
        return;
    }
    FUsingCOMPort = false;
    if (FCOMPort && FCOMPort->Connected()) {
        FCOMPort->Close();
        FRXCommand.clear();
    }
}

void TFTCATInterface::SetDigitalMeter(bool value)
{
    if (value == FDigitalMeter)
        return;
    // The FT-950 has no analogue meter to switch to.
    FDigitalMeter = value || !ModelProfile(FTransceiver).AnalogMeter;
    // Carries the stored value and not the requested one: on a model without an analogue meter,
    // asking for false raises true, which puts the control that asked back in place.
    Raise(OnDigitalMeter, FDigitalMeter);
    Raise(OnDigitalMeterChange, FDigitalMeter);
}

void TFTCATInterface::SetShowMeter(bool value)
{
    if (value == FShowMeter)
        return;
    if (!value) {
        // Zero the meters through the decoder while they still show. This
        // text is the engine's own, not a sign of a radio on the line.
        FInternalText = true;
        try {
            HandleCATCommand(QStringLiteral("RM0000;SM0000;SM1000;"));
        } catch (...) {
        }
        // Placed after the catch so that it is reset in either case. Left set, it would keep real
        // answers from marking the radio as connected.
        FInternalText = false;
    }
    FShowMeter = value;
    Raise(OnShowMeter, value);
    Raise(OnShowMeterMeter, value);
}

void TFTCATInterface::SetTransceiver(TTransceiver value)
{
    FTransceiver = value;
    // The power limit is set before the event, so that its listeners already find the limit of the
    // new model.
    FTX->SetMaximumPowerWatt(ModelProfile(value).MaximumPowerWatt);
    Raise(OnTransceiver, value);
}

void TFTCATInterface::SetTransceiverAsString(const QString& value)
{
    // A name that matches no model selects the FT-2000.
    SetTransceiver(cat::ModelFromName(value).value_or(TTransceiver::FT2000));
}

QString TFTCATInterface::GetTransceiverAsString() const { return QLatin1String(cat::Traits(FTransceiver).Name); }

QString TFTCATInterface::GetTransceiverCaption() const { return QLatin1String(cat::Traits(FTransceiver).Caption); }

void TFTCATInterface::SetTransceiverAutoDetect(bool value)
{
    if (value == FTransceiverAutoDetect)
        return;
    FTransceiverAutoDetect = value;
    // Forgetting the identification makes the next "ID" answer count as new, so detection also
    // works for the radio that is already connected.
    if (value)
        FIdentification.clear();
}

void TFTCATInterface::SetTransverterIsOn(bool value)
{
    StoreAndRaise(FTransverterIsOn, value, OnTransverterIsOn);
}

void TFTCATInterface::SetTransverterOffset(int32_t value)
{
    StoreAndRaise(FTransverterOffset, value, OnTransverterOffset);
}

void TFTCATInterface::SetMyBands(const QString& value)
{
    if (value == FMyBands)
        return;
    FMyBands = value;
    // The thirteenth character is the transverter's switch: twelve characters followed by '1'
    // enable it, and a shorter text disables it.
    FTransverterEnabled = value.size() >= 13 && value[12] == u'1';
}

void TFTCATInterface::SetClarifierRange(int32_t value)
{
    if (value == FClarifierRange)
        return;
    // A request for 10 is stored as 50 and one for 12000 as 9999. The event carries the limited
    // value, and the clarifier is then cleared.
    FClarifierRange = ClampValue(value, 50, 9999);
    Raise(OnClarifierRange, FClarifierRange);
    ClarifierClear();
}

void TFTCATInterface::SetAutoInformation(bool value)
{
    // A report of "on" is stored and ends here. A report of "off" is stored too, but falls through
    // to switch the reports on again; an operator call goes straight there, whichever value it
    // brings.
    if (!FUserCommand) {
        FAutoInformation = value;
        Raise(OnAutoInformation, value);
        if (value)
            return;
    }
    // The engine relies on the radio's own reports: keep them switched on.
    SendCATCommand(QStringLiteral("AI1"));
}

void TFTCATInterface::SetModeKey(TModeKey value)
{
    // Stores and sends whatever the flags say, so it is for operator calls only; SetModeA writes
    // the field directly when the radio reports a mode.
    FModeKey = value;
    SendCATCommand(QStringLiteral("MK%1").arg(static_cast<int>(value)));
}

// --- Commands -----------------------------------------------------------------

void TFTCATInterface::AntennaDown()
{
    PrepareTX();
    const uint8_t i = FVFOSelect == TVFO::vfoA ? 0 : 1;
    // Steps through four antennas and wraps round: ordinal 3 is followed by 0. The selected VFO
    // decides whose antenna changes.
    SetAntenna(i, static_cast<TAntenna>((static_cast<int>(FAntenna[i]) + 1) % 4));
}

void TFTCATInterface::AntennaUp()
{
    PrepareTX();
    const uint8_t i = FVFOSelect == TVFO::vfoA ? 0 : 1;
    // Adding 3 modulo 4 is one step back without a negative remainder: 2 gives 5 % 4 = 1, and 0
    // gives 3.
    SetAntenna(i, static_cast<TAntenna>((static_cast<int>(FAntenna[i]) + 3) % 4));
}

void TFTCATInterface::BandDown(uint8_t AVFO) { SendCATCommand(AVFO == 0 ? QStringLiteral("BD0") : QStringLiteral("BD1")); }

void TFTCATInterface::BandUp(uint8_t AVFO) { SendCATCommand(AVFO == 0 ? QStringLiteral("BU0") : QStringLiteral("BU1")); }

void TFTCATInterface::BandSelect(TBand value)
{
    const int ordinal = static_cast<int>(value);
    if (value == TBand::bdAll)
        SendCATCommand(QStringLiteral("BS11"));
    else if (ordinal <= static_cast<int>(TBand::bd6))
        SendCATCommand(Cmd("BS", ordinal - 1, 2));
    Raise(OnBandSelect);
}

void TFTCATInterface::ClarifierClear() { SendCATCommand(QStringLiteral("RC")); }

void TFTCATInterface::SetClarifier(int32_t step)
{
    step = ClampValue(step, -9999, 9999);
    // The argument has two meanings: in receiving mode it is the absolute offset, otherwise a step
    // relative to the present one. As a step, -50 becomes "RD0050", 50 becomes "RU0050" and 0
    // clears the offset.
    if (FCmdRcvd)
        return SetClarifierOffset(step);
    if (step == 0)
        SendCATCommand(QStringLiteral("RC"));
    else if (step < 0)
        SendCATCommand(Cmd("RD", -step, 4));
    else
        SendCATCommand(Cmd("RU", step, 4));
}

void TFTCATInterface::Down() { SendCATCommand(QStringLiteral("DN")); }

void TFTCATInterface::Up() { SendCATCommand(QStringLiteral("UP")); }

// Goes through SetFrequency, so the flags decide between sending and storing, and nothing is sent
// when both VFOs already agree and B is not being tuned.
void TFTCATInterface::FrequencyAToB() { SetFrequency(1, FFrequency[0]); }

void TFTCATInterface::FrequencyBToA() { SetFrequency(0, FFrequency[1]); }

void TFTCATInterface::KeyerMemory(const QString& memory) { SendCATCommand(QStringLiteral("KY") + memory); }

void TFTCATInterface::PlaybackMemory(const QString& memory) { SendCATCommand(QStringLiteral("PB0") + memory); }

// The added "IF" and "OI" ask for both information records, because changing the channel can alter
// what either of them holds.
void TFTCATInterface::MemoryChannelUp() { SendCATCommand(QStringLiteral("CH0;IF;OI")); }

void TFTCATInterface::MemoryChannelDown() { SendCATCommand(QStringLiteral("CH1;IF;OI")); }

void TFTCATInterface::MemoryChannelToVFOA() { SendCATCommand(QStringLiteral("MA;OI")); }

void TFTCATInterface::VFOAToMemoryChannel() { SendCATCommand(QStringLiteral("AM;IF;OI")); }

void TFTCATInterface::VMKeyFunction() { SendCATCommand(QStringLiteral("VM;IF;OI")); }

void TFTCATInterface::QMBStore() { SendCATCommand(QStringLiteral("QI;IF;OI")); }

void TFTCATInterface::QMBRecall() { SendCATCommand(QStringLiteral("QR;IF;OI")); }

void TFTCATInterface::QuickSplit() { SendCATCommand(QStringLiteral("QS")); }

void TFTCATInterface::SwapVFOs() { SendCATCommand(QStringLiteral("SV")); }

void TFTCATInterface::VFOAToB() { SendCATCommand(QStringLiteral("AB")); }

void TFTCATInterface::VFOBToA()
{
    if (ModelProfile(FTransceiver).VFOBToACommand) {
        SendCATCommand(QStringLiteral("BA"));
        return;
    }
    // Models without "BA" get there in two steps, whose order matters. With A on 7 MHz and B on 14
    // MHz, the swap gives A 14 and B 7, and copying A to B then leaves both on 14.
    SendCATCommand(QStringLiteral("SV"));
    SendCATCommand(QStringLiteral("AB"));
}

void TFTCATInterface::SetEnterKey()
{
    if (ModelProfile(FTransceiver).EnterAndFunctionKeys)
        SendCATCommand(QStringLiteral("EK"));
}

void TFTCATInterface::SetFunctionKey(uint8_t key)
{
    // Key numbers are limited to 1 through 7: 0 becomes 1 and 9 becomes 7. Models without these
    // keys are sent nothing.
    if (ModelProfile(FTransceiver).EnterAndFunctionKeys)
        SendCATCommand(QStringLiteral("FK%1").arg(ClampValue(key, 1, 7)));
}
