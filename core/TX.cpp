#include "core/TX.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"
#include "core/TwoModeSetter.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// PowerControl up to Last gives Watts; steps ascend and end at 255.
struct TWattStep {
    uint8_t Last;
    uint8_t Watts;
};

constexpr TWattStep k100WattSteps[] = {
    {29, 5},   {32, 6},   {42, 7},   {54, 8},   {58, 9},   {66, 10},  {70, 12},  {74, 14},  {82, 16},
    {94, 18},  {98, 20},  {106, 25}, {114, 30}, {118, 35}, {130, 40}, {141, 45}, {148, 50}, {153, 55},
    {161, 60}, {169, 65}, {173, 70}, {177, 75}, {193, 80}, {201, 85}, {217, 90}, {229, 95}, {255, 100}};
// There is no 16 W step on the 200 W radios.
constexpr TWattStep k200WattSteps[] = {
    {30, 10},   {41, 12},   {44, 14},   {49, 18},   {54, 20},   {62, 25},   {70, 30},   {78, 35},
    {82, 40},   {86, 45},   {94, 50},   {98, 55},   {102, 60},  {106, 65},  {110, 70},  {116, 75},
    {119, 80},  {123, 85},  {127, 90},  {139, 95},  {143, 100}, {147, 110}, {151, 120}, {159, 130},
    {167, 140}, {171, 150}, {179, 160}, {191, 170}, {203, 180}, {215, 190}, {255, 200}};

constexpr bool CoversAllSettings(std::span<const TWattStep> steps)
{
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].Last <= steps[i - 1].Last || steps[i].Watts <= steps[i - 1].Watts)
            return false;
    return !steps.empty() && steps.back().Last == 255;
}
static_assert(CoversAllSettings(k100WattSteps) && CoversAllSettings(k200WattSteps));

struct TTransmitterTraits {
    int32_t DelayMin;              // break-in and VOX delay, ms
    int32_t DelayMax;
    int32_t DelayUnit;             // ms per step of the front panel's delay control
    uint8_t PowerControlMin;
    uint8_t PowerControlMax;
    uint8_t LevelMax;              // processor level and VOX gain
    // Empty: the setting is the power in watts.
    std::span<const TWattStep> WattSteps;
    // Watts per maximum-power menu value; all zero when the model has no such menu.
    std::array<uint8_t, 4> MaximumPowerWatts;
};

constexpr TTransmitterTraits kFT2000Traits{0, 5000, 20, 0, 255, 255, k100WattSteps, {10, 20, 50, 100}};
constexpr TTransmitterTraits kFT2000DTraits{0, 5000, 20, 0, 255, 255, k200WattSteps, {20, 50, 100, 200}};
constexpr TTransmitterTraits kFT950Traits{30, 3000, 10, 5, 100, 100, {}, {0, 0, 0, 0}};
constexpr TTransmitterTraits kFTDX5000Traits{20, 5000, 20, 0, 255, 255, k200WattSteps, {20, 50, 100, 200}};

const TTransmitterTraits* TraitsOf(TTransceiver model)
{
    switch (model) {
    case TTransceiver::FT2000: return &kFT2000Traits;
    case TTransceiver::FT2000D: return &kFT2000DTraits;
    case TTransceiver::FT950: return &kFT950Traits;
    case TTransceiver::FTDX5000: return &kFTDX5000Traits;
    }
    return nullptr;
}

const TTransmitterTraits& TraitsOrDefault(TTransceiver model)
{
    const TTransmitterTraits* traits = TraitsOf(model);
    return traits ? *traits : kFT2000Traits;
}

bool HasMaximumPowerMenu(const TTransmitterTraits& traits) { return traits.MaximumPowerWatts[3] != 0; }

} // namespace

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
    const auto& traits = TraitsOrDefault(FFTCATInterface.Transceiver());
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
    SetClampedByUserFlag(
        FFTCATInterface, FMonitorLevel, Value, [](uint8_t v) { return uint8_t(ClampValue(v, 1, 255)); },
        [&](uint8_t level) { Send(QStringLiteral("ML1") + ZeroPad(3, level)); }, FFTCATInterface.OnMonitorLevel);
}

void TTX::SetPowerControl(uint8_t Value)
{
    if (Value == FPowerControl)
        return;
    const auto& traits = TraitsOrDefault(FFTCATInterface.Transceiver());
    SetClampedByUserFlag(
        FFTCATInterface, FPowerControl, Value,
        [&](uint8_t v) { return uint8_t(ClampValue(v, traits.PowerControlMin, traits.PowerControlMax)); },
        [&](uint8_t power) { Send(QStringLiteral("PC") + ZeroPad(3, power)); }, FFTCATInterface.OnPowerControl);
    UpdatePowerControlWatt();
}

void TTX::SetProcessorLevel(uint8_t Value)
{
    const auto& traits = TraitsOrDefault(FFTCATInterface.Transceiver());
    SetClampedByUserFlag(
        FFTCATInterface, FProcessorLevel, Value, [&](uint8_t v) { return uint8_t(ClampValue(v, 0, traits.LevelMax)); },
        [&](uint8_t level) { Send(QStringLiteral("PL") + ZeroPad(3, level)); }, FFTCATInterface.OnProcessorLevel);
}

void TTX::SetVox(bool Value)
{
    if (SetByUserFlag(
            FFTCATInterface, FVox, Value, [&] { Send(QStringLiteral("VX") + BoolToCATChar(Value)); },
            FFTCATInterface.OnVox))
        Raise(FFTCATInterface.OnVoxChange, Value);
}

void TTX::SetVoxDelay(int32_t Value)
{
    const auto& traits = TraitsOrDefault(FFTCATInterface.Transceiver());
    if (SetClampedByUserFlag(
            FFTCATInterface, FVoxDelay, Value,
            [&](int32_t v) { return ClampValue(v, traits.DelayMin, traits.DelayMax); },
            [&](int32_t delay) { Send(QStringLiteral("VD") + ZeroPad(4, delay)); }, FFTCATInterface.OnVoxDelay))
        FFTCATInterface.SetCmdRcvd(false);
}

void TTX::SetVoxGain(int32_t Value)
{
    const auto& traits = TraitsOrDefault(FFTCATInterface.Transceiver());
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
    const TTransmitterTraits* traits = TraitsOf(FFTCATInterface.Transceiver());
    if (traits && HasMaximumPowerMenu(*traits))
        FMaximumPowerWatt = traits->MaximumPowerWatts[Value];
}

void TTX::UpdatePowerControlWatt()
{
    uint8_t watts = 5;
    if (const TTransmitterTraits* traits = TraitsOf(FFTCATInterface.Transceiver())) {
        if (traits->WattSteps.empty()) {
            watts = FPowerControl;
        } else {
            for (const TWattStep& step : traits->WattSteps)
                if (FPowerControl <= step.Last) {
                    watts = step.Watts;
                    break;
                }
            if (HasMaximumPowerMenu(*traits) && FMaximumPowerMenu < 3)
                watts = uint8_t(ClampValue(watts, 5, FMaximumPowerWatt));
        }
    }
    if (watts != FPowerControlWatt) {
        FPowerControlWatt = watts;
        Raise(FFTCATInterface.OnPowerControlWatt, watts);
    }
    Raise(FFTCATInterface.OnIPCInformation, TIPCInformation::ipcPowerLevel);
}

int32_t TTX::VoxDelayPosition() const
{
    const int32_t unit = TraitsOrDefault(FFTCATInterface.Transceiver()).DelayUnit;
    const int32_t delay = FFTCATInterface.ModeType() == TModeType::mtCW ? FCWBreakInDelay : FVoxDelay;
    return delay / unit;
}

void TTX::SetVoxDelayPosition(int32_t Value)
{
    const int64_t unit = TraitsOrDefault(FFTCATInterface.Transceiver()).DelayUnit;
    // Far outside any delay; the setters clamp it to the model's range.
    const int32_t delay = int32_t(std::clamp<int64_t>(Value * unit, -1000000, 1000000));
    if (FFTCATInterface.ModeType() == TModeType::mtCW)
        SetCWBreakInDelay(delay);
    else
        SetVoxDelay(delay);
}
