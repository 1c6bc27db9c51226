// VRF / u-tune state of both receivers. Owned by TRX; stores only what the
// radio reports (the decoder calls PrepareRX before each setter) and sends
// the VF step command on request. Main thread only.
#pragma once

#include "core/FTCATTypes.h"

#include <cstdint>

class TFTCATInterface;

class TVRF {
public:
    explicit TVRF(TFTCATInterface& engine);
    TVRF(const TVRF&) = delete;
    TVRF& operator=(const TVRF&) = delete;

    int32_t PositionA() const { return FPositionA; }
    int32_t PositionB() const { return FPositionB; }
    TVRFState StateA() const { return FStateA; }
    TVRFState StateB() const { return FStateB; }
    int32_t Step() const { return FStep; }
    TVRFType VRFTypeA() const { return FVRFTypeA; }
    TVRFType VRFTypeB() const { return FVRFTypeB; }

    // Report-only setters: they store while the engine's report flag is set
    // and clear it after storing; they never send.
    void SetPositionA(int32_t Value) { SetPosition(0, Value); }
    void SetPositionB(int32_t Value) { SetPosition(1, Value); }
    void SetStateA(TVRFState Value) { SetState(0, Value); }
    void SetStateB(TVRFState Value) { SetState(1, Value); }
    void SetStep(int32_t Value);
    // Raise OnVRF of that receiver on every call, stored or not, so one VF
    // answer (state, position, then type) gives one OnVRF.
    void SetVRFTypeA(TVRFType Value) { SetVRFType(0, Value); }
    void SetVRFTypeB(TVRFType Value) { SetVRFType(1, Value); }

    // Indexed forms for the answer decoder; AVFO other than 0 or 1 is ignored.
    void SetPosition(uint8_t AVFO, int32_t Value);
    void SetState(uint8_t AVFO, TVRFState Value);
    void SetVRFType(uint8_t AVFO, TVRFType Value);

    // Always sends (no flag test): "VF", receiver digit, state digit, signed step.
    void SendVRFCommand(uint8_t VFO, TVRFState State, int32_t Step);

private:
    TFTCATInterface& FFTCATInterface;
    int32_t FPositionA = 0;
    int32_t FPositionB = 0;
    TVRFState FStateA = TVRFState::vrfStateDefault;
    TVRFState FStateB = TVRFState::vrfStateDefault;
    int32_t FStep = 0;
    TVRFType FVRFTypeA = TVRFType::vrfTypeVRF;
    TVRFType FVRFTypeB = TVRFType::vrfTypeVRF;
};
