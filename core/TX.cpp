/*
 * Sends transmitter settings to the radio or stores what it reports. The setters built on
 * SetByUserFlag and SetClampedByUserFlag pass in the stored field, a lambda that sends the command
 * and the event to raise; SetProcessor picks its path itself. Limits come from the current
 * transceiver's model profile, read at each call. Power has a second stage, which turns the
 * control value into watts, capped by the maximum-power menu.
 */
#include "core/TX.h"

#include "core/FTCATInterface.h"
#include "core/ModelProfile.h"
#include "core/RCUtils.h"
#include "core/TwoModeSetter.h"

#include <algorithm>

TTX::TTX(TFTCATInterface& engine) : FFTCATInterface(engine) {}

void TTX::Send(const QString& command) { FFTCATInterface.SendCATCommand(command); }

void TTX::SetClassA(bool Value)
{
    SetByUserFlag(
        FFTCATInterface, FClassA, Value, [&] { Send(QStringLiteral("CA000") + BoolToCATChar(Value)); },
        FFTCATInterface.OnClassA);
}

void TTX::SetCWBreakInDelay(int32_t Value)
{
    const auto& traits = ModelProfile(FFTCATInterface.Transceiver());
    // The lambda receives the clamped delay, padded to four digits, so 200 goes out as SD0200.
    SetClampedByUserFlag(
        FFTCATInterface, FCWBreakInDelay, Value,
        [&](int32_t v) { return ClampValue(v, traits.DelayMin, traits.DelayMax); },
        [&](int32_t delay) { Send(QStringLiteral("SD") + ZeroPad(4, delay)); }, FFTCATInterface.OnCWBreakInDelay);
}

void TTX::SetMicGain(uint8_t Value)
{
    if (SetByUserFlag(
            FFTCATInterface, FMicGain, Value, [&] { Send(QStringLiteral("MG") + ZeroPad(3, Value)); },
            FFTCATInterface.OnMicGain))
        FFTCATInterface.SetCmdRcvd(false);
}

void TTX::SetMonitor(bool Value)
{
    SetByUserFlag(
        FFTCATInterface, FMonitor, Value, [&] { Send(QStringLiteral("ML000") + BoolToCATChar(Value)); },
        FFTCATInterface.OnMonitor);
}

void TTX::SetMonitorLevel(uint8_t Value)
{
    // Level 0 is raised to 1, sent as ML1001. The digit after ML separates the level from the
    // on/off switch, which SetMonitor sends with ML0.
    SetClampedByUserFlag(
        FFTCATInterface, FMonitorLevel, Value, [](uint8_t v) { return uint8_t(ClampValue(v, 1, 255)); },
        [&](uint8_t level) { Send(QStringLiteral("ML1") + ZeroPad(3, level)); }, FFTCATInterface.OnMonitorLevel);
}

void TTX::SetPowerControl(uint8_t Value)
{
    // An unchanged value skips the watt conversion and its events too.
    if (Value == FPowerControl)
        return;
    const auto& traits = ModelProfile(FFTCATInterface.Transceiver());
    SetClampedByUserFlag(
        FFTCATInterface, FPowerControl, Value,
        [&](uint8_t v) { return uint8_t(ClampValue(v, traits.PowerControlMin, traits.PowerControlMax)); },
        [&](uint8_t power) { Send(QStringLiteral("PC") + ZeroPad(3, power)); }, FFTCATInterface.OnPowerControl);
    // Must follow the setter, because the conversion reads FPowerControl, not Value.
    UpdatePowerControlWatt();
}

void TTX::SetProcessorLevel(uint8_t Value)
{
    const auto& traits = ModelProfile(FFTCATInterface.Transceiver());
    SetClampedByUserFlag(
        FFTCATInterface, FProcessorLevel, Value, [&](uint8_t v) { return uint8_t(ClampValue(v, 0, traits.LevelMax)); },
        [&](uint8_t level) { Send(QStringLiteral("PL") + ZeroPad(3, level)); }, FFTCATInterface.OnProcessorLevel);
}

void TTX::SetVox(bool Value)
{
    // OnVoxChange is an extra event, raised only when SetByUserFlag returns true.
    if (SetByUserFlag(
            FFTCATInterface, FVox, Value, [&] { Send(QStringLiteral("VX") + BoolToCATChar(Value)); },
            FFTCATInterface.OnVox))
        Raise(FFTCATInterface.OnVoxChange, Value);
}

void TTX::SetVoxDelay(int32_t Value)
{
    const auto& traits = ModelProfile(FFTCATInterface.Transceiver());
    if (SetClampedByUserFlag(
            FFTCATInterface, FVoxDelay, Value,
            [&](int32_t v) { return ClampValue(v, traits.DelayMin, traits.DelayMax); },
            [&](int32_t delay) { Send(QStringLiteral("VD") + ZeroPad(4, delay)); }, FFTCATInterface.OnVoxDelay))
        FFTCATInterface.SetCmdRcvd(false);
}

void TTX::SetVoxGain(int32_t Value)
{
    const auto& traits = ModelProfile(FFTCATInterface.Transceiver());
    if (SetClampedByUserFlag(
            FFTCATInterface, FVoxGain, Value, [&](int32_t v) { return ClampValue(v, 0, traits.LevelMax); },
            [&](int32_t gain) { Send(QStringLiteral("VG") + ZeroPad(3, gain)); }, FFTCATInterface.OnVoxGain))
        FFTCATInterface.SetCmdRcvd(false);
}

void TTX::SetProcessor(TProcessor Value)
{
    if (Value == FProcessor)
        return;
    if (FFTCATInterface.CmdRcvd()) {
        // pMicEq is never stored, so a request for it always passes the equality test above and
        // sends PR2 each time.
        FProcessor = Value == TProcessor::pMicEq ? TProcessor::pOff : Value;
        Raise(FFTCATInterface.OnProcessor, FProcessor);
        return;
    }
    switch (Value) {
    case TProcessor::pOff: Send(QStringLiteral("PR0")); break;
    case TProcessor::pOn: Send(QStringLiteral("PR1")); break;
    case TProcessor::pMicEq: Send(QStringLiteral("PR2")); break;
    }
}

void TTX::SetMaximumPowerMenu(uint8_t Value)
{
    if (Value == FMaximumPowerMenu || Value > 3)
        return;
    FMaximumPowerMenu = Value;
    const TModelProfile& model = ModelProfile(FFTCATInterface.Transceiver());
    // The menu position is kept for every model, but the watt limit changes only where the profile
    // has a reduced-power menu. The watts already shown stay as they are until the next
    // conversion.
    if (model.HasReducedPowerMenu())
        FMaximumPowerWatt = model.PowerMenuWatts(Value);
}

void TTX::UpdatePowerControlWatt()
{
    uint8_t watts = 5;
    const TModelProfile& model = ModelProfile(FFTCATInterface.Transceiver());
    // Without a step table the control value is itself the watt figure.
    if (model.WattSteps.empty()) {
        watts = FPowerControl;
    } else {
        // The first step whose Last reaches the control value wins, so the steps must be in
        // ascending order. Past the last step the initial 5 watts remain.
        for (const TWattStep& step : model.WattSteps)
            if (FPowerControl <= step.Last) {
                watts = step.Watts;
                break;
            }
        // Menu position 3 leaves the step's watts uncapped. Below it, a step of 80 watts with
        // FMaximumPowerWatt at 50 gives 50.
        if (model.HasReducedPowerMenu() && FMaximumPowerMenu < 3)
            watts = uint8_t(ClampValue(watts, 5, FMaximumPowerWatt));
    }
    if (watts != FPowerControlWatt) {
        FPowerControlWatt = watts;
        Raise(FFTCATInterface.OnPowerControlWatt, watts);
    }
    // Raised on every conversion, even when the watts did not change.
    Raise(FFTCATInterface.OnIPCInformation, TIPCInformation::ipcPowerLevel);
}

int32_t TTX::VoxDelayPosition() const
{
    const int32_t unit = ModelProfile(FFTCATInterface.Transceiver()).DelayUnit;
    const int32_t delay = FFTCATInterface.ModeType() == TModeType::mtCW ? FCWBreakInDelay : FVoxDelay;
    // Integer division rounds down to a whole step: with a unit of 30, a delay of 200 gives
    // position 6, and setting position 6 gives 180. The unit must not be zero.
    return delay / unit;
}

void TTX::SetVoxDelayPosition(int32_t Value)
{
    // The 64-bit unit makes the product below 64-bit, so a large position cannot overflow before
    // the clamp.
    const int64_t unit = ModelProfile(FFTCATInterface.Transceiver()).DelayUnit;
    // Far outside any delay; the setters clamp it to the model's range.
    const int32_t delay = int32_t(std::clamp<int64_t>(Value * unit, -1000000, 1000000));
    if (FFTCATInterface.ModeType() == TModeType::mtCW)
        SetCWBreakInDelay(delay);
    else
        SetVoxDelay(delay);
}
