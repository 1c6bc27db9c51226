// Transmitter settings: RF power and its watts, the maximum-power menu,
// microphone, monitor, processor, VOX, class A and break-in delay. Owned by
// the CAT engine; sends through its SendCATCommand and announces through its
// events. Main thread only.
//
// Setters follow the engine's two-mode protocol (user-command flag: send and
// keep; otherwise store and raise); SetProcessor tests the report flag.
#pragma once

#include "core/FTCATTypes.h"

#include <QString>
#include <cstdint>

class TFTCATInterface;

class TTX {
public:
    explicit TTX(TFTCATInterface& engine);
    TTX(const TTX&) = delete;
    TTX& operator=(const TTX&) = delete;

    bool ClassA() const { return FClassA; }
    int32_t CWBreakInDelay() const { return FCWBreakInDelay; }
    uint8_t MaximumPowerMenu() const { return FMaximumPowerMenu; }
    uint8_t MaximumPowerWatt() const { return FMaximumPowerWatt; }
    uint8_t MicGain() const { return FMicGain; }
    bool Monitor() const { return FMonitor; }
    uint8_t MonitorLevel() const { return FMonitorLevel; }
    uint8_t PowerControl() const { return FPowerControl; }
    uint8_t PowerControlWatt() const { return FPowerControlWatt; }
    TProcessor Processor() const { return FProcessor; }
    uint8_t ProcessorLevel() const { return FProcessorLevel; }
    bool Vox() const { return FVox; }
    int32_t VoxDelay() const { return FVoxDelay; }
    int32_t VoxGain() const { return FVoxGain; }

    void SetClassA(bool Value);
    void SetCWBreakInDelay(int32_t Value);
    void SetMicGain(uint8_t Value);
    void SetMonitor(bool Value);
    void SetMonitorLevel(uint8_t Value);
    // Both paths end with the watt conversion.
    void SetPowerControl(uint8_t Value);
    void SetProcessorLevel(uint8_t Value);
    void SetVox(bool Value);
    void SetVoxDelay(int32_t Value);
    void SetVoxGain(int32_t Value);

    // Report flag set: store (a reported pMicEq is kept as pOff) and raise;
    // clear: send.
    void SetProcessor(TProcessor Value);
    // Fed by the radio's maximum-power menu; no command, no event. Values
    // above 3 are ignored.
    void SetMaximumPowerMenu(uint8_t Value);
    void SetMaximumPowerWatt(uint8_t Value) { FMaximumPowerWatt = Value; }

    // The VOX delay, or the break-in delay in CW, in steps of the front
    // panel's delay control.
    int32_t VoxDelayPosition() const;
    void SetVoxDelayPosition(int32_t Value);

private:
    void UpdatePowerControlWatt();
    void Send(const QString& command);

    TFTCATInterface& FFTCATInterface;
    bool FClassA = false;
    int32_t FCWBreakInDelay = 200;
    uint8_t FMaximumPowerMenu = 3;
    uint8_t FMaximumPowerWatt = 100;
    uint8_t FMicGain = 0;
    bool FMonitor = false;
    uint8_t FMonitorLevel = 1;
    uint8_t FPowerControl = 5;
    uint8_t FPowerControlWatt = 5;
    TProcessor FProcessor = TProcessor::pOff;
    uint8_t FProcessorLevel = 0;
    bool FVox = false;
    int32_t FVoxDelay = 200;
    int32_t FVoxGain = 0;
};
