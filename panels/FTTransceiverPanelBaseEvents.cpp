// Radio events of the front panel base: each turns an engine report into widget states.
#include "panels/FTTransceiverPanelBase.h"

namespace panels {

void TFTTransceiverPanelBase::UpdateTransceiverPanel() {} // pending
void TFTTransceiverPanelBase::UpdateClarifier() {} // pending
void TFTTransceiverPanelBase::TuningPanelBFrequencyRequest() {} // pending
void TFTTransceiverPanelBase::BandmapFrequencyRequest() {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAFGain(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAntenna(uint8_t AVFO, TAntenna Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAntennaRX(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAPFOffset(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAttenuator(uint8_t AVFO, TAttenuator Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAutoNotch(uint8_t AVFO, bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceBusy(bool ABusyA, bool ABusyB) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceCAT(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceClassA(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceContour(uint8_t AVFO, TContour Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceContourLevel(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceDSPButton(uint8_t AVFO, TDSPButton Value, bool OnOff, TDSPButton Display) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin, uint8_t AMax, uint8_t APosition, uint8_t ABars) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceFilterWidth(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceFrequency(uint8_t AVFO, int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceFunctionRX(TFunctionRX Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceIFShift(uint8_t AVFO, int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceIPO(uint8_t AVFO, TIPO Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceIsTuning(uint8_t AVFO, bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceMeterSwitch(TMeterSwitch Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceMicGain(uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceModeA(TMode Mode) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceMonitorLevel(uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceNoiseBlankerLevel(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceNoiseReduction(uint8_t AVFO, bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceNoiseReductionLevel(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceNotch(uint8_t AVFO, bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceNotchLevel(uint8_t AVFO, int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfacePowerControl(uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfacePowerControlWatt(uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceProcessorLevel(uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationClassA(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceResolution(uint8_t AVFO, int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceRFGain(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceRoofingFilter(uint8_t AVFO, TRoofingFilter Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceSquelch(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceSubDialFunction(TSubDialFunction Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceTXSet(uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceVFOSelect(TVFO VFO) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceVoxGain(int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAGC(uint8_t AVFO, TAGC Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceAntennaTuner(TAntennaTuner Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceBand(uint8_t AVFO, TBand Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceBandSelect() {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceBargraph(const QString& Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceBreakIn(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceClarifierOffset(int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceClarifierRange(int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceClarifierRX(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceClarifierTX(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceContourGain(int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceCWBreakInDelay(int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceCWSpot(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceDigitalMeter(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceDimmerSwitch(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceFastStepA(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceFastStepB(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceFunctionTX(TVFO VFO) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceKeyer(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceKeyPitch(int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceKeySpeed(int32_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceLockA(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceLockB(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceMemoryChannel(TMemoryChannel& MemoryChannel) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceMeter(uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceModeB(TMode Mode) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceMonitor(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceMOX(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceNarrow(uint8_t AVFO, bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfacePowerSwitch(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceProcessor(TProcessor Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationHiSWR(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationMicEq(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationPlay(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceRadioInformationRec(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceShowMeterMeter(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceSMeter(uint8_t AVFO, uint8_t Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceTXWatch(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceVFOMemoryMode(TVFOMemoryMode Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceVox(bool Value) {} // pending
void TFTTransceiverPanelBase::FTCATInterfaceVoxDelay(int32_t Value) {} // pending

} // namespace panels
