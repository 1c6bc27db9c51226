// The operator's tuning per VFO (index 0 VFO A, 1 VFO B): the frequency the
// tuning has reached, its step, and whether the operator is tuning now. While
// a VFO is being tuned the radio's frequency reports don't pull its tuning
// frequency back; a 500 ms timer per VFO realigns it with the radio on a free
// cycle. Owned by the CAT engine; main thread only.
#pragma once

#include "platform/core/Timer.h"

#include <array>
#include <cstdint>
#include <memory>

class TFTCATInterface;

class TTuning {
public:
    explicit TTuning(TFTCATInterface& engine);
    ~TTuning();
    TTuning(const TTuning&) = delete;
    TTuning& operator=(const TTuning&) = delete;

    int32_t FrequencyA() const { return FFrequency[0]; }
    int32_t FrequencyB() const { return FFrequency[1]; }
    bool IsTuningA() const { return FIsTuning[0]; }
    bool IsTuningB() const { return FIsTuning[1]; }
    bool IsTuning(uint8_t Index) const { return FIsTuning[Index == 1 ? 1 : 0]; }
    int32_t ResolutionA() const { return FResolution[0]; }
    int32_t ResolutionB() const { return FResolution[1]; }
    int32_t TuningInterval() const { return FTuningInterval; }

    void SetFrequencyA(int32_t Value) { SetFrequency(0, Value); }
    void SetFrequencyB(int32_t Value) { SetFrequency(1, Value); }
    void SetIsTuningA(bool Value) { SetIsTuning(0, Value); }
    void SetIsTuningB(bool Value) { SetIsTuning(1, Value); }
    void SetResolutionA(int32_t Value) { SetResolution(0, Value); }
    void SetResolutionB(int32_t Value) { SetResolution(1, Value); }

    // Stores without comparing, raises OnTuningFrequency, then PrepareTX and
    // the engine's frequency setter of the same VFO. Index other than 0 or 1
    // is ignored.
    void SetFrequency(uint8_t Index, int32_t Value);
    void SetIsTuning(uint8_t Index, bool Value);
    void SetResolution(uint8_t Index, int32_t Value);
    void SetTuningInterval(int32_t Value) { FTuningInterval = Value; }

    // One decade through 1..10000 Hz; nothing at the ends or off the decades.
    void ResolutionADown() { StepResolution(0, false); }
    void ResolutionAUp() { StepResolution(0, true); }
    void ResolutionBDown() { StepResolution(1, false); }
    void ResolutionBUp() { StepResolution(1, true); }

    // Mark the VFO as being tuned, then move its tuning frequency one step.
    void TuneUpA() { Tune(0, +1); }
    void TuneDownA() { Tune(0, -1); }
    void TuneUpB() { Tune(1, +1); }
    void TuneDownB() { Tune(1, -1); }

private:
    void StepResolution(uint8_t Index, bool Up);
    void Tune(uint8_t Index, int Direction);
    void TuningTimerATimer() { Realign(0); }
    void TuningTimerBTimer() { Realign(1); }
    void Realign(uint8_t Index);

    TFTCATInterface& FFTCATInterface;
    std::unique_ptr<platform::TTimer> TuningTimerA;
    std::unique_ptr<platform::TTimer> TuningTimerB;
    int32_t FElapsedTuningTimeA = 0;
    int32_t FElapsedTuningTimeB = 0;
    std::array<int32_t, 2> FFrequency{7000000, 7000000};
    std::array<bool, 2> FIsTuning{false, false};
    std::array<int32_t, 2> FResolution{100, 100};
    int32_t FTuningInterval = 2000;
};
