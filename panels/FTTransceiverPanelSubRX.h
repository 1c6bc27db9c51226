// What the front panels of the models with a sub receiver (FT-2000 and
// FT DX 5000) share beyond the base: readout B, the sub receiver's AF gain,
// RF gain and squelch sliders, the meter knob, and the knob row following
// the radio (mic gain and monitor level on the inner faces, power on the
// outer). The models create these widgets where their fronts have them.
// Main thread only.
#pragma once

#include "panels/FTTransceiverPanelBase.h"

namespace panels {

class TFTTransceiverPanelSubRX : public TFTTransceiverPanelBase {
public:
    using TFTTransceiverPanelBase::TFTTransceiverPanelBase;

    widgets::TFTPanelKnob* KnobMeterSwitch = nullptr;
    widgets::TRCTrackBar* AFGainBBar = nullptr;
    widgets::TRCTrackBar* RFGainBBar = nullptr;
    widgets::TRCTrackBar* SquelchBBar = nullptr; // the FT-2000 shows it in SquelchABar's place

    void FTCATInterfaceAFGain(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceFrequency(uint8_t AVFO, int32_t Value) override;
    void FTCATInterfaceIsTuning(uint8_t AVFO, bool Value) override;
    void FTCATInterfaceMeterSwitch(TMeterSwitch Value) override;
    void FTCATInterfaceMicGain(uint8_t Value) override;
    void FTCATInterfaceMonitorLevel(uint8_t Value) override;
    void FTCATInterfacePowerControl(uint8_t Value) override;
    void FTCATInterfaceProcessorLevel(uint8_t Value) override;
    void FTCATInterfaceResolution(uint8_t AVFO, int32_t Value) override;
    void FTCATInterfaceRFGain(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceSquelch(uint8_t AVFO, uint8_t Value) override;
    void FTCATInterfaceVoxGain(int32_t Value) override;
};

} // namespace panels
