// CTCSS state and tone of both VFOs as the radio reports them, and the
// encoder step commands. Owned by the CAT engine. Main thread only.
#pragma once

#include "core/FTCATEngineTypes.h"

#include <cstdint>

class TFTCATInterface;

class TCTCSS {
public:
    explicit TCTCSS(TFTCATInterface& engine);
    TCTCSS(const TCTCSS&) = delete;
    TCTCSS& operator=(const TCTCSS&) = delete;

    // Plain stores of the radio's answers: no command, no event. The
    // indexed forms take the VFO digit of the answer; another one is ignored.
    TCTCSSState StateA() const { return FState[0]; }
    TCTCSSState StateB() const { return FState[1]; }
    void SetStateA(TCTCSSState Value) { SetState(0, Value); }
    void SetStateB(TCTCSSState Value) { SetState(1, Value); }
    void SetState(uint8_t AVFO, TCTCSSState Value);

    int32_t ToneFrequencyA() const { return FToneFrequency[0]; }
    int32_t ToneFrequencyB() const { return FToneFrequency[1]; }
    void SetToneFrequencyA(int32_t Value) { SetToneFrequency(0, Value); }
    void SetToneFrequencyB(int32_t Value) { SetToneFrequency(1, Value); }
    void SetToneFrequency(uint8_t AVFO, int32_t Value);

    // Step the tone encoder; sent whatever the flags, step held to 1..99.
    void EncoderADown(int32_t Value);
    void EncoderBDown(int32_t Value);
    void EncoderAUp(int32_t Value);
    void EncoderBUp(int32_t Value);

private:
    void SendEncoder(const char* command, int32_t Value);

    TFTCATInterface& FFTCATInterface;
    TCTCSSState FState[2] = {TCTCSSState::ctcssOff, TCTCSSState::ctcssOff};
    int32_t FToneFrequency[2] = {0, 0};
};
