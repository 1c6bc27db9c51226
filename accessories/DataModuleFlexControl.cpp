/*
 * Turns knob events into tuning and into actions on the CAT engine. A click selects an option
 * slot, and ExecuteAction carries out the action number stored there; a turn goes to the clarifier
 * or to a VFO, depending on the knob mode. TuneVFO and the two timers share the pulse counts, dial
 * step and dial frequency: turns are counted, the step timer makes a step from the recent counts,
 * and the elapsed timer brings the dial back to the engine's frequency after a rest. Opening the
 * port starts the timers and closing it stops them.
 */
#include "accessories/DataModuleFlexControl.h"

#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "core/Tuning.h"
#include "platform/serial/SerialComPort.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("FlexControl");

} // namespace

TDMFlexControl::TDMFlexControl(TFTCATInterface& Engine, std::unique_ptr<platform::TComPort> Port)
    : FEngine(Engine),
      FComPort(Port ? std::move(Port) : std::make_unique<platform::TSerialComPort>()),
      FDialStepTimer(platform::CreateTimer(kDialStepInterval, false)),
      FDialElapsedTimer(platform::CreateTimer(kDialElapsedInterval, false))
{
    FComPort->BaudRate = platform::TBaudRate::br9600;
    FComPort->DataBits = platform::TDataBits::dbEight;
    FComPort->StopBits = platform::TStopBits::sbOneStopBit;
    FComPort->Parity = platform::TParityBits::prNone;
    FlexControl.SetCOMPort(FComPort.get());
    FlexControl.OnKnob = [this](int32_t Value) { FlexControlKnob(Value); };
    FlexControl.OnSwitch = [this](TSwitch s, TClickType c) { FlexControlSwitch(s, c); };
    // A knob back after its port went away turns the dial as before.
    FlexControl.OnPortState = [this](TCOMPortState Value) {
        // Any state but open stops both timers, so the dial step and dial frequency are not
        // refreshed while the port is away.
        const bool open = Value == TCOMPortState::comOpen;
        FDialStepTimer->SetEnabled(open);
        FDialElapsedTimer->SetEnabled(open);
        Raise(OnKnobPortState, Value);
    };
    platform::TPortLoss::Watch(*FComPort, [this](const QString& Reason) { FlexControl.PortLost(Reason); });
    FDialStepTimer->OnTimer = [this] { DialStepTimerTimer(); };
    FDialElapsedTimer->OnTimer = [this] { DialElapsedTimerTimer(); };
    // The position in this list is the action number that ExecuteAction takes, so the order here
    // and the cases there must change together. Tuning Acceleration, for example, is entry 5 and
    // case 5.
    FButtonOptions = {QStringLiteral("none"),
                      QStringLiteral("Tune VFO A"),
                      QStringLiteral("Tune VFO B"),
                      QStringLiteral("Tune Step Up"),
                      QStringLiteral("Tune Step Down"),
                      QStringLiteral("Tuning Acceleration"),
                      QStringLiteral("Swap VFOs"),
                      QStringLiteral("Copy VFO A to B"),
                      QStringLiteral("Toggle Split"),
                      QStringLiteral("Toggle Sub RX On/Off"),
                      QStringLiteral("Tune Clarifier"),
                      QStringLiteral("Clear Clarifier"),
                      QStringLiteral("Toggle TX Clarifier On/Off"),
                      QStringLiteral("Toggle RX Clarifier On/Off")};
}

TDMFlexControl::~TDMFlexControl()
{
    FDialStepTimer->SetEnabled(false);
    FDialElapsedTimer->SetEnabled(false);
    // Cleared before Close, so that closing the port here neither raises OnKnobPortState nor
    // touches the timers.
    FlexControl.OnPortState = nullptr;
    FlexControl.Close();
    FlexControl.OnKnob = nullptr;
    FlexControl.OnSwitch = nullptr;
    FComPort->OnError = nullptr;
    // FlexControl is declared before the port and so outlives it; it must not keep the pointer.
    FlexControl.SetCOMPort(nullptr);
}

// --- settings

void TDMFlexControl::SetPort(const QString& Value)
{
    if (Value == FPort)
        return;
    FPort = Value;
    FComPort->Port = Value;
    // No port means no knob. Choosing a port later does not switch the knob on again by itself.
    if (Value.isEmpty())
        FUseFlexControl = false;
}

int32_t TDMFlexControl::GetOption(int Index) const
{
    // Slots count from 1 and the array from 0. An index outside the range gives 0, an action that
    // does nothing.
    return Index >= 1 && Index <= kSlots ? FOptions[size_t(Index - 1)] : 0;
}

void TDMFlexControl::SetOption(int Index, int32_t Value)
{
    if (Index >= 1 && Index <= kSlots)
        FOptions[size_t(Index - 1)] = Value;
}

void TDMFlexControl::IniRead() { IniRead(DMIni().Ini()); }
void TDMFlexControl::IniWrite() { IniWrite(DMIni().Ini()); }

void TDMFlexControl::IniRead(const platform::TMemIniFile& Ini)
{
    SetPort(Ini.ReadString(kSection, QStringLiteral("Port"), QString()));
    // The port component keeps the name even when the stored one is unchanged.
    FComPort->Port = FPort;
    FUseFlexControl = Ini.ReadBool(kSection, QStringLiteral("UseFlexControl"), FUseFlexControl);
    // The flag just read may say true although no port is stored, so the rule of SetPort is
    // applied once more.
    if (FPort.isEmpty())
        FUseFlexControl = false;
    FAcceleratedTuningFactor = Ini.ReadInteger(kSection, QStringLiteral("Acceleration"), FAcceleratedTuningFactor);
    // A slot without a stored key keeps the action it has now.
    for (int i = 1; i <= kSlots; ++i)
        SetOption(i, Ini.ReadInteger(kSection, QStringLiteral("Option%1").arg(i), GetOption(i)));
}

void TDMFlexControl::IniWrite(platform::TMemIniFile& Ini)
{
    // Unticked, the knob is not opened; its port stays chosen for the day
    // it is ticked again.
    Ini.WriteBool(kSection, QStringLiteral("UseFlexControl"), FUseFlexControl);
    Ini.WriteString(kSection, QStringLiteral("Port"), FComPort->Port);
    Ini.WriteInteger(kSection, QStringLiteral("Acceleration"), FAcceleratedTuningFactor);
    for (int i = 1; i <= kSlots; ++i)
        Ini.WriteInteger(kSection, QStringLiteral("Option%1").arg(i), GetOption(i));
}

// --- life cycle

void TDMFlexControl::Open()
{
    if (!FComPort->Port.isEmpty() && FUseFlexControl)
        FlexControl.Open();
    // Asked apart from the opening above, so the timers also start when the knob was open already,
    // and stay untouched when it did not open.
    if (FlexControl.Active()) {
        FDialStepTimer->SetEnabled(true);
        FDialElapsedTimer->SetEnabled(true);
    }
}

void TDMFlexControl::Close()
{
    FDialStepTimer->SetEnabled(false);
    FDialElapsedTimer->SetEnabled(false);
    FlexControl.Close();
}

void TDMFlexControl::Restart()
{
    // The port is closed under its old name before IniRead may change it. Settings not yet written
    // are replaced by the stored ones where a key exists.
    Close();
    IniRead();
    Open();
}

// --- actions

void TDMFlexControl::ExecuteAction(int32_t Action)
{
    TFTCATInterface& e = FEngine;
    const bool vfoB = FKnobMode == TFlexControlKnobMode::fcVFOB;
    switch (Action) {
    case 1:
        FKnobMode = TFlexControlKnobMode::fcVFOA;
        // The dial starts from the chosen VFO's own frequency; otherwise the first accelerated
        // turn would carry over the frequency of the other VFO. The lamps show the mode: 1 for VFO
        // A, 3 for VFO B, both for the clarifier.
        FDialFrequency = e.FrequencyA();
        FlexControl.SetAUXLED(1, true);
        FlexControl.SetAUXLED(3, false);
        break;
    case 2:
        FKnobMode = TFlexControlKnobMode::fcVFOB;
        FDialFrequency = e.FrequencyB();
        FlexControl.SetAUXLED(1, false);
        FlexControl.SetAUXLED(3, true);
        break;
    case 3:
        // The clarifier step moves in decades from 1 to 1000. Starting at 10, two steps up give
        // 1000 and a third changes nothing.
        if (FKnobMode == TFlexControlKnobMode::fcClarifier) {
            if (FClarifierStep < 1000)
                FClarifierStep *= 10;
        } else if (vfoB) {
            e.Tuning().ResolutionBUp();
        } else {
            e.Tuning().ResolutionAUp();
        }
        break;
    case 4:
        if (FKnobMode == TFlexControlKnobMode::fcClarifier) {
            if (FClarifierStep > 1)
                FClarifierStep /= 10;
        } else if (vfoB) {
            e.Tuning().ResolutionBDown();
        } else {
            e.Tuning().ResolutionADown();
        }
        break;
    case 5:
        FAcceleration = !FAcceleration;
        FlexControl.SetAUXLED(2, FAcceleration);
        break;
    case 6: e.SwapVFOs(); break;
    case 7: e.VFOAToB(); break;
    case 8:
        e.PrepareTX();
        e.SetFunctionTX(e.FunctionTX() == TVFO::vfoA ? TVFO::vfoB : TVFO::vfoA);
        break;
    case 9: {
        // Flips the B half of the state and keeps the A half, so frxAMute_BOFF becomes
        // frxAMute_BRX and back. A value not listed is sent back unchanged.
        TFunctionRX rx = e.FunctionRX();
        switch (rx) {
        case TFunctionRX::frxARX_BOFF: rx = TFunctionRX::frxARX_BRX; break;
        case TFunctionRX::frxAMute_BOFF: rx = TFunctionRX::frxAMute_BRX; break;
        case TFunctionRX::frxARX_BRX: rx = TFunctionRX::frxARX_BOFF; break;
        case TFunctionRX::frxAMute_BRX: rx = TFunctionRX::frxAMute_BOFF; break;
        default: break;
        }
        e.PrepareTX();
        e.SetFunctionRX(rx);
        break;
    }
    case 10:
        FKnobMode = TFlexControlKnobMode::fcClarifier;
        FlexControl.SetAUXLED(1, true);
        FlexControl.SetAUXLED(3, true);
        break;
    case 11:
        e.PrepareTX();
        e.ClarifierClear();
        break;
    case 12:
        e.PrepareTX();
        e.SetClarifierTX(!e.ClarifierTX());
        break;
    case 13:
        e.PrepareTX();
        e.SetClarifierRX(!e.ClarifierRX());
        break;
    default: break;
    }
}

void TDMFlexControl::FlexControlSwitch(TSwitch Switch, TClickType ClickType)
{
    int slot = 1;
    if (Switch == TSwitch::sKnob) {
        // Each click type owns two slots from 10 on, used in turn. The flag starts false, so click
        // type 0 runs slot 11 first and slot 10 next. With the default options that is VFO B
        // first, which suits a knob that starts on VFO A.
        bool& alternate = FKnobAlternate[size_t(ClickType)];
        slot = 10 + 2 * int(ClickType) + (alternate ? 0 : 1);
        alternate = !alternate;
    } else {
        // Three slots per click type: switch value 2 with click type value 1 gives 2 + 3 = slot 5.
        slot = int(Switch) + 3 * int(ClickType);
    }
    ExecuteAction(GetOption(slot));
}

// --- tuning

void TDMFlexControl::FlexControlKnob(int32_t Value)
{
    if (FKnobMode == TFlexControlKnobMode::fcClarifier)
        TuneClarifier(Value);
    else
        TuneVFO(Value);
}

void TDMFlexControl::TuneClarifier(int32_t Value)
{
    FEngine.PrepareTX();
    // Only the direction of Value counts; its size does not change the amount sent.
    FEngine.SetClarifier(Value > 0 ? FClarifierStep : -FClarifierStep);
}

int32_t TDMFlexControl::RoundToStep(int32_t f, int32_t Step)
{
    const int32_t s = std::abs(Step);
    // The limits are strict: a step of 100 still gives unit 10, and 101 gives 100. With a step of
    // 250, 7012345 becomes 7012300.
    const int32_t unit = s > 10000 ? 10000 : s > 1000 ? 1000 : s > 100 ? 100 : s > 10 ? 10 : 1;
    return f / unit * unit;
}

void TDMFlexControl::TuneVFO(int32_t Value)
{
    if (Value == 0)
        return;
    const int32_t d = Value > 0 ? 1 : -1;
    const bool vfoB = FKnobMode == TFlexControlKnobMode::fcVFOB;
    if (FAcceleration) {
        // Added in 64 bits and clamped before narrowing, because a large step could carry the sum
        // past the 32-bit range.
        const int64_t target = int64_t(FDialFrequency) + int64_t(d) * FDialStep;
        const int32_t value = RoundToStep(int32_t(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)), FDialStep);
        FEngine.PrepareTX();
        if (vfoB)
            FEngine.SetFrequencyB(value);
        else
            FEngine.SetFrequencyA(value);
    } else {
        // One resolution step from where the tuning has got to, as the wheel
        // tunes: knob messages come faster than the radio reports, and
        // stepping from the last report would drop the steps in between.
        // Not rounded to the dial step, which grows while the knob spins
        // and would cut the step back.
        FEngine.PrepareTX();
        TTuning& tuning = FEngine.Tuning();
        if (vfoB)
            d > 0 ? tuning.TuneUpB() : tuning.TuneDownB();
        else
            d > 0 ? tuning.TuneUpA() : tuning.TuneDownA();
    }
    // Keeps the unrounded sum, so what RoundToStep cuts off still counts on the next turn. From
    // 7000050 with step 148 the radio gets 7000100 but the dial holds 7000198; the next turn gives
    // 7000346 and sends 7000300.
    FDialFrequency = int32_t(std::clamp<int64_t>(int64_t(FDialFrequency) + int64_t(d) * FDialStep, INT32_MIN, INT32_MAX));
    FDialling = true;
    // Counts one pulse per knob message, whatever the size of Value. Clearing FElapsed restarts
    // the wait before the dial is taken from the engine again.
    FPulses.back() += 1;
    FElapsed = 0;
}

int32_t TDMFlexControl::AcceleratedStep(int32_t n, int32_t Factor)
{
    // A factor of zero would divide by zero below; it and negative factors give the smallest step.
    if (Factor <= 0)
        return 1;
    // The step grows exponentially with the count. At factor 31 a count of 0 gives 1, a count of
    // 10 gives exp(10 / 3.1), about 25, and from 43 on the result is held at kMaxDialStep.
    const double step = std::nearbyint(std::exp(double(n) / (double(Factor) / 10.0)));
    // A fast spin at a low factor gives more than an int holds.
    return int32_t(std::clamp(step, 1.0, double(kMaxDialStep)));
}

void TDMFlexControl::DialStepTimerTimer()
{
    int32_t sum = 0;
    // Shifts the window by one interval and sums the four latest finished ones; the last element
    // collects the pulses of the interval now starting. Counts of 8, 10, 12 and 11 sum to 41, and
    // 41 / 4 gives 10 in whole numbers.
    for (size_t i = 0; i + 1 < FPulses.size(); ++i) {
        FPulses[i] = FPulses[i + 1];
        sum += FPulses[i];
    }
    FPulses.back() = 0;
    FDialStep = AcceleratedStep(sum / 4, FAcceleratedTuningFactor);
}

void TDMFlexControl::DialElapsedTimerTimer()
{
    // A turn sets FElapsed to 0, and 20 ticks of 100 ms bring it to 2000; the tick after that
    // resyncs. FElapsed then stays there, so each further tick resyncs until the next turn. It
    // also starts at the limit, so the first tick after opening resyncs at once.
    if (FElapsed < kResyncAfterMs) {
        FElapsed += FDialElapsedTimer->Interval();
        return;
    }
    if (FKnobMode == TFlexControlKnobMode::fcVFOA)
        FDialFrequency = FEngine.FrequencyA();
    else if (FKnobMode == TFlexControlKnobMode::fcVFOB)
        FDialFrequency = FEngine.FrequencyB();
    // Reached in clarifier mode too, where the dial frequency is left as it is.
    FDialStep = 1;
    FDialling = false;
}
