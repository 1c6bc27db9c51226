// The antenna rotator that the radio drives ("RO"): direction, speed and
// turning state. Owned by the CAT engine; announces through OnRotator.
// Polled by the rotator panel. Main thread only.
#pragma once

#include "core/FTCATEngineTypes.h"

#include <cstdint>

class TFTCATInterface;

class TRotator {
public:
    static constexpr int32_t MaxDirection = 450;
    static constexpr int32_t MaxSpeed = 100;

    explicit TRotator(TFTCATInterface& engine);
    TRotator(const TRotator&) = delete;
    TRotator& operator=(const TRotator&) = delete;

    void PollRotator();

    TRotatorState RotatorState() const { return FRotatorState; }
    // Radio report: stores and announces, every time; user request: sends
    // the rotator command.
    void SetRotatorState(TRotatorState Value);

    // The radio's raw direction, degrees.
    int32_t Direction() const { return FDirection; }
    // Radio reports only; a user request does nothing.
    void SetDirection(int32_t Value);
    int32_t Speed() const { return FSpeed; }
    void SetSpeed(int32_t Value);

    // From the radio's menu; applied to the direction a report announces.
    int32_t Offset() const { return FOffset; }
    void SetOffset(int32_t Value) { FOffset = Value; }
    // Direction corrected by Offset.
    int32_t ShownDirection() const;

private:
    TFTCATInterface& FFTCATInterface;
    int32_t FDirection = 0;
    int32_t FOffset = 0;
    TRotatorState FRotatorState = TRotatorState::rcOff;
    int32_t FSpeed = 100;
};
