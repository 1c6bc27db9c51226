// Operator actions of the front panel base: each asks one thing of the engine.
#include "panels/FTTransceiverPanelBase.h"

namespace panels {

void TFTTransceiverPanelBase::TuneFrequencyA(int32_t Frequency) {} // pending
void TFTTransceiverPanelBase::AGCButtonClickDown(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AGCButtonClickUp(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MIAGCOffClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AntennaRXButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AntennaTunerButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MIStartTunerClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AToBButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AttenuatorButtonClickDown(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AttenuatorButtonClickUp(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::BandButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::BreakInButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ClarifierClearButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::CWSpotButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::DimmerSwitchButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::EnterButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::FastStepButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::FunctionTXButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IPOButtonClickDown(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IPOButtonClickUp(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::KeyerButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::LockButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MemoryChannelToVFOAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MenuButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MICWMessageClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MonitorButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MOXButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NarrowButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NoiseBlankerButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::PowerSwitchButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::PowerSwitchTimerTimer() {} // pending
void TFTTransceiverPanelBase::ProcessorButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::QMBRecallButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::QMBStoreButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::RoofingFilterButtonClickDown(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::RoofingFilterButtonClickUp(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::SplitButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::SplitButtonDblClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::SwapVFOButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::TXWatchButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VFOAToMemoryButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VFOSelectAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VFOSelectBButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VMButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VOXButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AFGainABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ClarifierBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ClarifierBarEnter(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ClarifierBarKeyPress(QObject* Sender, QChar& Key) {} // pending
void TFTTransceiverPanelBase::DNRABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::FilterWidthABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IFShiftABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IFShiftABarKeyPress(QObject* Sender, QChar& Key) {} // pending
void TFTTransceiverPanelBase::KeyPitchBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::KeySpeedBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MicGainBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::MonitorBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NoiseBlankerABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NotchABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::PowerControlBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ProcessorLevelBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::RFGainABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::SquelchABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VoxDelayBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VoxGainBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VRFABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::PanelClarifierClarifierChange(int32_t Value) {} // pending
void TFTTransceiverPanelBase::PanelFrequencyATuning(int32_t Frequency) {} // pending
void TFTTransceiverPanelBase::PanelFrequencyBTuning(int32_t Frequency) {} // pending
void TFTTransceiverPanelBase::PanelMeterShowMeter(bool Value) {} // pending
void TFTTransceiverPanelBase::VFOMainTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) {} // pending
void TFTTransceiverPanelBase::TuningPanelBClarifierChange(int32_t Value) {} // pending
void TFTTransceiverPanelBase::TuningPanelBFrequencyChange(TVFO AVFO, int32_t Frequency) {} // pending
void TFTTransceiverPanelBase::TuningPanelBSplit() {} // pending
void TFTTransceiverPanelBase::TuningPanelBSplitClick(int32_t Tag) {} // pending
void TFTTransceiverPanelBase::BandmapFrequencyChange(TVFO AVFO, int32_t Frequency) {} // pending
void TFTTransceiverPanelBase::AFGainBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AntennaButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AntennaButtonClickDown(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AntennaButtonClickUp(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::AutoNotchAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ClarifierRXButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ClarifierTXButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ContourAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ContourBButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ContourLevelABarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ContourLevelBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::DownButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::FilterWidthABarEnter(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::FilterWidthABarExit(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::FilterWidthBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::TuneFrequencyB(int32_t Frequency) {} // pending
void TFTTransceiverPanelBase::FunctionRXAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::FunctionRXBButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IFShiftABarEnter(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IFShiftABarExit(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IFShiftBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::IFShiftBBarKeyPress(QObject* Sender, QChar& Key) {} // pending
void TFTTransceiverPanelBase::KnobMeterSwitchClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::KnobMeterSwitchClickBack(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::ModeButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NoiseBlankerBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::DNRAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::DNRBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NotchABarEnter(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NotchAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NotchBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::NotchBButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::RFGainBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::SDFButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::UpdateSubDial() {} // pending
void TFTTransceiverPanelBase::SquelchBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::SubDialATuningStep(widgets::TFTPanelDial* Sender, int32_t Step) {} // pending
void TFTTransceiverPanelBase::SubDialBTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) {} // pending
void TFTTransceiverPanelBase::UpButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step) {} // pending
void TFTTransceiverPanelBase::VRFAButtonClick(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VRFBarEnter(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VRFBBarChange(QObject* Sender) {} // pending
void TFTTransceiverPanelBase::VRFBButtonClick(QObject* Sender) {} // pending

} // namespace panels
