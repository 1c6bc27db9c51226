/*
 * Turns tuning steps, resolution changes and timer ticks into a stored frequency per VFO, events
 * and frequency commands to the engine. Tune marks a VFO as being tuned and moves it through
 * SetFrequency, the one place that changes the stored frequency. Realign, run by each VFO's timer,
 * clears the mark and takes the engine's frequency back by the same path.
 */
#include "core/Tuning.h"

#include "core/FTCATInterface.h"
#include "core/RCUtils.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int kTuningTimerInterval = 500;
// Keep in ascending order: StepResolution takes the neighbouring entry as the next step up or
// down.
constexpr int32_t kResolutions[] = {1, 10, 100, 1000, 10000};
// The radio's frequency range; the engine clamps its own frequency the same way.
constexpr int32_t kMinimumFrequency = 30000;
constexpr int32_t kMaximumFrequency = 60000000;

} // namespace

TTuning::TTuning(TFTCATInterface& engine)
    : FFTCATInterface(engine),
      TuningTimerA(platform::CreateTimer(kTuningTimerInterval, true)),
      TuningTimerB(platform::CreateTimer(kTuningTimerInterval, true))
{
    TuningTimerA->OnTimer = [this] { TuningTimerATimer(); };
    TuningTimerB->OnTimer = [this] { TuningTimerBTimer(); };
}

TTuning::~TTuning() = default;

void TTuning::SetFrequency(uint8_t Index, int32_t Value)
{
    if (Index > 1)
        return;
    // Stepping past a band edge must not show a frequency the radio can't take.
    FFrequency[Index] = ClampValue(Value, kMinimumFrequency, kMaximumFrequency);
    Raise(FFTCATInterface.OnTuningFrequency, Index, FFrequency[Index]);
    FFTCATInterface.PrepareTX();
    if (Index == 0)
        FFTCATInterface.SetFrequencyA(FFrequency[0]);
    else
        FFTCATInterface.SetFrequencyB(FFrequency[1]);
}

void TTuning::SetIsTuning(uint8_t Index, bool Value)
{
    if (Index > 1 || Value == FIsTuning[Index])
        return;
    FIsTuning[Index] = Value;
    Raise(FFTCATInterface.OnIsTuning, Index, Value);
}

void TTuning::SetResolution(uint8_t Index, int32_t Value)
{
    if (Index > 1 || Value == FResolution[Index])
        return;
    FResolution[Index] = Value;
    Raise(FFTCATInterface.OnResolution, Index, Value);
}

void TTuning::StepResolution(uint8_t Index, bool Up)
{
    // SetResolution accepts any value, so the stored step may be off this list, say 25; it then
    // stays as it is.
    const auto* at = std::find(std::begin(kResolutions), std::end(kResolutions), FResolution[Index]);
    if (at == std::end(kResolutions))
        return;
    if (Up && at + 1 != std::end(kResolutions))
        SetResolution(Index, *(at + 1));
    else if (!Up && at != std::begin(kResolutions))
        SetResolution(Index, *(at - 1));
}

void TTuning::Tune(uint8_t Index, int Direction)
{
    SetIsTuning(Index, true);
    // Summed in 64 bits and clamped before narrowing, so a large step can't overflow int32_t. One
    // step down from 7000000 at 100 gives 6999900.
    const int64_t target = int64_t(FFrequency[Index]) + int64_t(Direction) * FResolution[Index];
    SetFrequency(Index, int32_t(std::clamp<int64_t>(target, kMinimumFrequency, kMaximumFrequency)));
}

void TTuning::Realign(uint8_t Index)
{
    int32_t& elapsed = Index == 0 ? FElapsedTuningTimeA : FElapsedTuningTimeB;
    // With the interval at 2000, four ticks raise elapsed from 0 to 2000 and the fifth realigns.
    if (elapsed < FTuningInterval) {
        elapsed += kTuningTimerInterval;
        return;
    }
    SetIsTuning(Index, false);
    SetFrequency(Index, Index == 0 ? FFTCATInterface.FrequencyA() : FFTCATInterface.FrequencyB());
    elapsed = 0;
}
