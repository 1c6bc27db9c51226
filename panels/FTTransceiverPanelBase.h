// The common base of the model front panels (FT-2000/FT-2000D, FT DX 5000,
// FT-950). It builds every widget the models share at default places on a
// panel-sized background picture, binds the CAT engine's events to its
// handlers, turns operator actions into engine calls and engine events into
// widget states. It is never created alone: a model panel derives from it,
// loads its background into FTxImage, moves the shared widgets to its
// radio's places, adds its own and overrides the virtual hooks.
//
// Two construction phases: the constructor builds the widgets (no virtual
// calls), then whoever creates the panel calls CreateWnd() once it has made
// the panel its child; a model overrides CreateWnd and calls the base first.
//
// The engine, band map and logging panel are references, not owned. The
// engine must outlive the panel, or be detached first with
// SetFTCATInterface(nullptr): the destructor unbinds the engine events the
// panel bound. The band map's bindings simply do nothing once the panel is
// gone, so the map may go first. Main thread only.
#pragma once

#include "core/DXBandplan.h"
#include "core/FTCATInterface.h"
#include "panels/FrontPanelNeighbours.h"
#include "widgets/FTPanelDial.h"
#include "widgets/FTPanelFrequency.h"
#include "widgets/FTPanelKnob.h"
#include "widgets/FTxDisplay.h"
#include "widgets/FTxMeter2.h"
#include "widgets/MemoryChannelPanel.h"
#include "widgets/RCButton.h"
#include "widgets/RCLabel.h"
#include "widgets/RCSpeedButton.h"
#include "widgets/RCTrackBar.h"
#include "widgets/TuningPanel.h"
#include "widgets/VFOABButton.h"

#include <QChar>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QAction;
class QLabel;
class QMenu;

namespace platform {
class TTimer;
}

namespace panels {

class TFTTransceiverPanelBase;

// A bound handler of the panel: calls the handler (virtually, for a hook)
// while the panel lives; once the panel is gone it does nothing. The panel
// recognises its own bindings by this type when it unbinds.
template <typename... Args>
struct TPanelSlot {
    std::shared_ptr<TFTTransceiverPanelBase*> Panel;
    void (TFTTransceiverPanelBase::*Handler)(Args...);
    void operator()(Args... args) const
    {
        if (Panel && *Panel)
            ((*Panel)->*Handler)(args...);
    }
};

class TFTTransceiverPanelBase : public QWidget {
    Q_OBJECT
public:
    // AOwner is the front panel host, which also becomes the parent.
    explicit TFTTransceiverPanelBase(QWidget* AOwner = nullptr);
    ~TFTTransceiverPanelBase() override;

    // Second construction phase: ranges, labels and, with an engine already
    // attached, the event binding. A model overrides it and calls this first.
    virtual void CreateWnd();
    bool WindowCreated() const { return FWindowCreated; }

    // --- Published properties -------------------------------------------------

    IBandmap* Bandmap() const { return FBandmap; }
    // Null is ignored: a band map once set stays bound.
    void SetBandmap(IBandmap* Value);
    const TDXBandplan* DXSpots() const { return FDXSpots; }
    void SetDXSpots(const TDXBandplan* Value);
    TFTCATInterface* FTCATInterface() const { return FFTCATInterface; }
    // Attaches the engine (null detaches): binds its events and copies the
    // power switch and meter flags. Unbinds the previous engine first.
    virtual void SetFTCATInterface(TFTCATInterface* Value);
    ILogPanel* LogPanel() const { return FLogPanel; }
    void SetLogPanel(ILogPanel* Value) { FLogPanel = Value; }

    // The Menu button; the host assigns it (its own OnMenuButton) and
    // receives the button as Sender.
    std::function<void(QObject* Sender)> OnMenuButton;

    // Called by the host after a new panel is attached: the two values the
    // radio never reports (clarifier range, meter display switch).
    void UpdateTransceiverPanel();

    // Tunes VFO A unless it is locked.
    void TuneFrequencyA(int32_t Frequency);

    // The owner given to the constructor.
    QWidget* Owner() const { return FOwner; }

    // --- Widgets (owned children of the panel unless said otherwise) ----------

    QLabel* FTxImage = nullptr; // background picture, panel-sized at (0,0)
    widgets::TFTPanelDial* VFOMain = nullptr;
    widgets::TFTPanelDial* VFOSub = nullptr;
    widgets::TFTxDisplay* FTxDisplay = nullptr;
    widgets::TMemoryChannelPanel* MemoryChannelPanel = nullptr;
    // Children of the LCD.
    widgets::TFTPanelFrequency* PanelClarifier = nullptr;
    widgets::TFTPanelFrequency* PanelFrequencyA = nullptr;
    widgets::TFTPanelFrequency* PanelFrequencyB = nullptr;
    widgets::TFTxMeter2* PanelMeter = nullptr;
    widgets::TTuningPanel3* TuningPanelB = nullptr;

    widgets::TFTPanelKnob* KnobAFGainRFGainA = nullptr;
    widgets::TFTPanelKnob* KnobAFGainRFGainB = nullptr;
    widgets::TFTPanelKnob* KnobMicPwr = nullptr;
    widgets::TFTPanelKnob* KnobMonitorProcessor = nullptr;
    widgets::TFTPanelKnob* KnobNBSQLA = nullptr;
    widgets::TFTPanelKnob* KnobSpeedPitch = nullptr;
    widgets::TFTPanelKnob* KnobVOXDelay = nullptr;

    widgets::TRCSpeedButton* AntennaTunerButton = nullptr;
    // Antenna 1/2 of the FT-2000 and FT-950, which create it where their fronts have it.
    widgets::TRCSpeedButton* AntennaButton = nullptr;
    widgets::TRCSpeedButton* AToBButton = nullptr;
    widgets::TRCSpeedButton* AutoNotchAButton = nullptr;
    widgets::TRCSpeedButton* Band160Button = nullptr;
    widgets::TRCSpeedButton* Band80Button = nullptr;
    widgets::TRCSpeedButton* Band40Button = nullptr;
    widgets::TRCSpeedButton* Band30Button = nullptr;
    widgets::TRCSpeedButton* Band20Button = nullptr;
    widgets::TRCSpeedButton* Band17Button = nullptr;
    widgets::TRCSpeedButton* Band15Button = nullptr;
    widgets::TRCSpeedButton* Band12Button = nullptr;
    widgets::TRCSpeedButton* Band10Button = nullptr;
    widgets::TRCSpeedButton* Band6Button = nullptr;
    widgets::TRCSpeedButton* BandGenButton = nullptr;
    widgets::TRCSpeedButton* BreakInButton = nullptr;
    widgets::TRCSpeedButton* ClarifierClearButton = nullptr;
    widgets::TRCSpeedButton* ClarifierRXButton = nullptr;
    widgets::TRCSpeedButton* ClarifierTXButton = nullptr;
    widgets::TRCSpeedButton* CWSpotButton = nullptr;
    widgets::TRCSpeedButton* DimmerSwitchButton = nullptr;
    widgets::TRCSpeedButton* DNRAButton = nullptr;
    widgets::TRCSpeedButton* EnterButton = nullptr;
    widgets::TRCSpeedButton* F1Button = nullptr;
    widgets::TRCSpeedButton* F2Button = nullptr;
    widgets::TRCSpeedButton* F3Button = nullptr;
    widgets::TRCSpeedButton* F4Button = nullptr;
    widgets::TRCSpeedButton* F5Button = nullptr;
    widgets::TRCSpeedButton* FastStepButton = nullptr;
    widgets::TRCSpeedButton* KeyerButton = nullptr;
    widgets::TRCSpeedButton* LockButton = nullptr;
    widgets::TRCSpeedButton* MemoryChannelToVFOAButton = nullptr;
    widgets::TRCSpeedButton* MenuButton = nullptr;
    widgets::TRCSpeedButton* ModeAMFMButton = nullptr;
    widgets::TRCSpeedButton* ModeCWButton = nullptr;
    widgets::TRCSpeedButton* ModeLSBButton = nullptr;
    widgets::TRCSpeedButton* ModePKTButton = nullptr;
    widgets::TRCSpeedButton* ModeRTTYButton = nullptr;
    widgets::TRCSpeedButton* ModeUSBButton = nullptr;
    widgets::TRCSpeedButton* MonitorButton = nullptr;
    widgets::TRCSpeedButton* MOXButton = nullptr;
    widgets::TRCSpeedButton* NarrowButton = nullptr;
    widgets::TRCSpeedButton* NoiseBlankerButton = nullptr;
    widgets::TRCSpeedButton* PowerSwitchButton = nullptr;
    widgets::TRCSpeedButton* ProcessorButton = nullptr;
    widgets::TRCSpeedButton* QMBRecallButton = nullptr;
    widgets::TRCSpeedButton* QMBStoreButton = nullptr;
    widgets::TRCSpeedButton* SDF1Button = nullptr;
    widgets::TRCSpeedButton* SDF2Button = nullptr;
    widgets::TRCSpeedButton* SDF3Button = nullptr;
    widgets::TRCSpeedButton* SDF4Button = nullptr;
    widgets::TRCSpeedButton* SDF5Button = nullptr;
    widgets::TRCSpeedButton* SDF6Button = nullptr;
    widgets::TRCSpeedButton* SDF7Button = nullptr;
    widgets::TRCSpeedButton* SDF8Button = nullptr;
    widgets::TRCSpeedButton* SplitButton = nullptr;
    widgets::TRCSpeedButton* SwapVFOButton = nullptr;
    widgets::TRCSpeedButton* TXWatchButton = nullptr;
    widgets::TRCSpeedButton* VFOSelectAButton = nullptr;
    widgets::TRCSpeedButton* VFOSelectBButton = nullptr;
    widgets::TRCSpeedButton* VFOAToMemoryButton = nullptr;
    widgets::TRCSpeedButton* VMButton = nullptr;
    widgets::TRCSpeedButton* VOXButton = nullptr;

    widgets::TRCTrackBar* AFGainABar = nullptr;
    widgets::TRCTrackBar* ClarifierBar = nullptr;
    widgets::TRCTrackBar* ContourLevelABar = nullptr;
    widgets::TRCTrackBar* DNRABar = nullptr;
    widgets::TRCTrackBar* FilterWidthABar = nullptr;
    widgets::TRCTrackBar* IFShiftABar = nullptr;
    widgets::TRCTrackBar* KeyPitchBar = nullptr;
    widgets::TRCTrackBar* KeySpeedBar = nullptr;
    widgets::TRCTrackBar* MonitorBar = nullptr;
    widgets::TRCTrackBar* MicGainBar = nullptr;
    widgets::TRCTrackBar* NoiseBlankerABar = nullptr;
    widgets::TRCTrackBar* NotchABar = nullptr;
    widgets::TRCTrackBar* PowerControlBar = nullptr;
    widgets::TRCTrackBar* ProcessorLevelBar = nullptr;
    widgets::TRCTrackBar* RFGainABar = nullptr;
    widgets::TRCTrackBar* SquelchABar = nullptr;
    widgets::TRCTrackBar* VoxDelayBar = nullptr;
    widgets::TRCTrackBar* VoxGainBar = nullptr;
    widgets::TRCTrackBar* VRFABar = nullptr;

    // Rocker keys: upper half OnClickUp, lower half OnClickDown.
    widgets::TRCButton* AGCButton = nullptr;
    widgets::TRCButton* AttenuatorButton = nullptr;
    widgets::TRCButton* IPOButton = nullptr;
    widgets::TRCButton* RoofingFilterButton = nullptr;

    widgets::TVFOABButton* FunctionRXAButton = nullptr;
    widgets::TVFOABButton* FunctionRXBButton = nullptr;
    widgets::TVFOABButton* FunctionTXAButton = nullptr;
    widgets::TVFOABButton* FunctionTXBButton = nullptr;

    widgets::TRCLabel* ClarifierLabel = nullptr;
    widgets::TRCLabel* ContourLevelALabel = nullptr;
    widgets::TRCLabel* DNRALabel = nullptr;
    widgets::TRCLabel* FilterWidthALabel = nullptr;
    widgets::TRCLabel* IFShiftALabel = nullptr;
    widgets::TRCLabel* KeyPitchLabel = nullptr;
    widgets::TRCLabel* KeySpeedLabel = nullptr;
    widgets::TRCLabel* MicGainLabel = nullptr;
    widgets::TRCLabel* MonitorLabel = nullptr;
    widgets::TRCLabel* NoiseBlankerALabel = nullptr;
    widgets::TRCLabel* NotchALabel = nullptr;
    widgets::TRCLabel* PowerControlLabel = nullptr;
    widgets::TRCLabel* ProcessorLevelLabel = nullptr;
    widgets::TRCLabel* VoxDelayLabel = nullptr;
    widgets::TRCLabel* VoxGainLabel = nullptr;
    widgets::TRCLabel* VRFALabel = nullptr;

    // Popup menus (owned by the panel) and their items; an item's Tag is its data().
    QMenu* PopupAGCOff = nullptr;
    QAction* MIAGCOff = nullptr;
    QMenu* PopupTunerStart = nullptr;
    QAction* MIStartTuner = nullptr;
    QMenu* PopupKeyer1 = nullptr;
    QMenu* PopupKeyer2 = nullptr;
    QMenu* PopupKeyer3 = nullptr;
    QMenu* PopupKeyer4 = nullptr;
    QMenu* PopupKeyer5 = nullptr;
    QAction* MICWMessage1 = nullptr;
    QAction* MICWMessage2 = nullptr;
    QAction* MICWMessage3 = nullptr;
    QAction* MICWMessage4 = nullptr;
    QAction* MICWMessage5 = nullptr;

    // Disables the power switch for 3000 ms after each click.
    platform::TTimer& PowerSwitchTimer() { return *FPowerSwitchTimer; }

    // Number of engine events the panel binds.
    static constexpr int kBoundCATEvents = 83;

    // --- Operator actions (widget events) ----------------------------------------
    // Every handler does nothing without an engine, unless said otherwise.

    void AGCButtonClickDown(QObject* Sender);
    void AGCButtonClickUp(QObject* Sender);
    void MIAGCOffClick(QObject* Sender);
    void AntennaRXButtonClick(QObject* Sender);
    void AntennaTunerButtonClick(QObject* Sender);
    void MIStartTunerClick(QObject* Sender);
    void AToBButtonClick(QObject* Sender);
    void AttenuatorButtonClickDown(QObject* Sender);
    void AttenuatorButtonClickUp(QObject* Sender);
    void BandButtonClick(QObject* Sender);
    void BreakInButtonClick(QObject* Sender);
    void ClarifierClearButtonClick(QObject* Sender);
    void CWSpotButtonClick(QObject* Sender);
    void DimmerSwitchButtonClick(QObject* Sender);
    void EnterButtonClick(QObject* Sender);
    void FastStepButtonClick(QObject* Sender);
    void FunctionTXButtonClick(QObject* Sender);
    void IPOButtonClickDown(QObject* Sender);
    void IPOButtonClickUp(QObject* Sender);
    void KeyerButtonClick(QObject* Sender);
    void LockButtonClick(QObject* Sender);
    void MemoryChannelToVFOAButtonClick(QObject* Sender);
    // Raises OnMenuButton with the button as Sender, engine or not.
    void MenuButtonClick(QObject* Sender);
    void MICWMessageClick(QObject* Sender);
    void MonitorButtonClick(QObject* Sender);
    void MOXButtonClick(QObject* Sender);
    void NarrowButtonClick(QObject* Sender);
    void NoiseBlankerButtonClick(QObject* Sender);
    void PowerSwitchButtonClick(QObject* Sender);
    void PowerSwitchTimerTimer();
    void ProcessorButtonClick(QObject* Sender);
    void QMBRecallButtonClick(QObject* Sender);
    void QMBStoreButtonClick(QObject* Sender);
    void RoofingFilterButtonClickDown(QObject* Sender);
    void RoofingFilterButtonClickUp(QObject* Sender);
    void SplitButtonClick(QObject* Sender);
    void SplitButtonDblClick(QObject* Sender);
    void SwapVFOButtonClick(QObject* Sender);
    void TXWatchButtonClick(QObject* Sender);
    void VFOAToMemoryButtonClick(QObject* Sender);
    void VFOSelectAButtonClick(QObject* Sender);
    void VFOSelectBButtonClick(QObject* Sender);
    void VMButtonClick(QObject* Sender);
    void VOXButtonClick(QObject* Sender);

    void AFGainABarChange(QObject* Sender);
    void ClarifierBarChange(QObject* Sender);
    void ClarifierBarEnter(QObject* Sender);
    // Key is the typed character; the handlers never consume it.
    void ClarifierBarKeyPress(QObject* Sender, QChar& Key);
    void DNRABarChange(QObject* Sender);
    void FilterWidthABarChange(QObject* Sender);
    void IFShiftABarChange(QObject* Sender);
    void IFShiftABarKeyPress(QObject* Sender, QChar& Key);
    void KeyPitchBarChange(QObject* Sender);
    void KeySpeedBarChange(QObject* Sender);
    void MicGainBarChange(QObject* Sender);
    void MonitorBarChange(QObject* Sender);
    void NoiseBlankerABarChange(QObject* Sender);
    void NotchABarChange(QObject* Sender);
    void PowerControlBarChange(QObject* Sender);
    void ProcessorLevelBarChange(QObject* Sender);
    void RFGainABarChange(QObject* Sender);
    void SquelchABarChange(QObject* Sender);
    void VoxDelayBarChange(QObject* Sender);
    void VoxGainBarChange(QObject* Sender);
    void VRFABarChange(QObject* Sender);

    void PanelClarifierClarifierChange(int32_t Value);
    void PanelFrequencyATuning(int32_t Frequency);
    void PanelFrequencyBTuning(int32_t Frequency);
    void PanelMeterShowMeter(bool Value);
    void VFOMainTuningStep(widgets::TFTPanelDial* Sender, int32_t Step);
    void TuningPanelBClarifierChange(int32_t Value);
    void TuningPanelBFrequencyChange(TVFO AVFO, int32_t Frequency);
    void TuningPanelBFrequencyRequest();
    void TuningPanelBSplit();
    void TuningPanelBSplitClick(int32_t Tag);
    void BandmapFrequencyChange(TVFO AVFO, int32_t Frequency);
    void BandmapFrequencyRequest();

    // --- Virtual hooks, user side (widget events), in declaration order ------------

    virtual void AFGainBBarChange(QObject* Sender);
    virtual void AntennaButtonClick(QObject* Sender);
    virtual void AntennaButtonClickDown(QObject* Sender);
    virtual void AntennaButtonClickUp(QObject* Sender);
    virtual void AutoNotchAButtonClick(QObject* Sender);
    virtual void ClarifierRXButtonClick(QObject* Sender);
    virtual void ClarifierTXButtonClick(QObject* Sender);
    virtual void ContourAButtonClick(QObject* Sender);
    virtual void ContourBButtonClick(QObject* Sender);
    virtual void ContourLevelABarChange(QObject* Sender);
    virtual void ContourLevelBBarChange(QObject* Sender);
    virtual void DownButtonClick(QObject* Sender);
    virtual void FilterWidthABarEnter(QObject* Sender);
    virtual void FilterWidthABarExit(QObject* Sender);
    virtual void FilterWidthBBarChange(QObject* Sender);
    virtual void TuneFrequencyB(int32_t Frequency);
    virtual void FunctionRXAButtonClick(QObject* Sender);
    virtual void FunctionRXBButtonClick(QObject* Sender);
    virtual void IFShiftABarEnter(QObject* Sender);
    virtual void IFShiftABarExit(QObject* Sender);
    virtual void IFShiftBBarChange(QObject* Sender);
    virtual void IFShiftBBarKeyPress(QObject* Sender, QChar& Key);
    virtual void KnobMeterSwitchClick(QObject* Sender);
    virtual void KnobMeterSwitchClickBack(QObject* Sender);
    virtual void ModeButtonClick(QObject* Sender);
    virtual void NoiseBlankerBBarChange(QObject* Sender);
    virtual void DNRAButtonClick(QObject* Sender);
    virtual void DNRBBarChange(QObject* Sender);
    virtual void NotchABarEnter(QObject* Sender);
    virtual void NotchAButtonClick(QObject* Sender);
    virtual void NotchBBarChange(QObject* Sender);
    virtual void NotchBButtonClick(QObject* Sender);
    virtual void RFGainBBarChange(QObject* Sender);
    virtual void SDFButtonClick(QObject* Sender);
    virtual void UpdateSubDial();
    virtual void SquelchBBarChange(QObject* Sender);
    virtual void SubDialATuningStep(widgets::TFTPanelDial* Sender, int32_t Step);
    virtual void SubDialBTuningStep(widgets::TFTPanelDial* Sender, int32_t Step);
    virtual void UpButtonClick(QObject* Sender);
    virtual void VFOSubTuningStep(widgets::TFTPanelDial* Sender, int32_t Step);
    virtual void VRFAButtonClick(QObject* Sender);
    virtual void VRFBarEnter(QObject* Sender);
    virtual void VRFBBarChange(QObject* Sender);
    virtual void VRFBButtonClick(QObject* Sender);

    // --- Virtual hooks, engine side (42) ------------------------------------------

    virtual void FTCATInterfaceAFGain(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceAntenna(uint8_t AVFO, TAntenna Value);
    virtual void FTCATInterfaceAntennaRX(bool Value);
    virtual void FTCATInterfaceAPFOffset(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceAttenuator(uint8_t AVFO, TAttenuator Value);
    virtual void FTCATInterfaceAutoNotch(uint8_t AVFO, bool Value);
    virtual void FTCATInterfaceBusy(bool ABusyA, bool ABusyB);
    virtual void FTCATInterfaceCAT(bool Value);
    virtual void FTCATInterfaceClassA(bool Value);
    virtual void FTCATInterfaceContour(uint8_t AVFO, TContour Value);
    virtual void FTCATInterfaceContourLevel(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceDSPButton(uint8_t AVFO, TDSPButton Value, bool OnOff, TDSPButton Display);
    virtual void FTCATInterfaceFilterChange(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin, uint8_t AMax,
                                            uint8_t APosition, uint8_t ABars);
    virtual void FTCATInterfaceFilterWidth(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceFrequency(uint8_t AVFO, int32_t Value);
    virtual void FTCATInterfaceFunctionRX(TFunctionRX Value);
    virtual void FTCATInterfaceIFShift(uint8_t AVFO, int32_t Value);
    virtual void FTCATInterfaceIPO(uint8_t AVFO, TIPO Value);
    virtual void FTCATInterfaceIsTuning(uint8_t AVFO, bool Value);
    virtual void FTCATInterfaceMeterSwitch(TMeterSwitch Value);
    virtual void FTCATInterfaceMicGain(uint8_t Value);
    virtual void FTCATInterfaceModeA(TMode Mode);
    virtual void FTCATInterfaceMonitorLevel(uint8_t Value);
    virtual void FTCATInterfaceNoiseBlanker(uint8_t AVFO, TNoiseBlanker Value);
    virtual void FTCATInterfaceNoiseBlankerLevel(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceNoiseReduction(uint8_t AVFO, bool Value);
    virtual void FTCATInterfaceNoiseReductionLevel(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceNotch(uint8_t AVFO, bool Value);
    virtual void FTCATInterfaceNotchLevel(uint8_t AVFO, int32_t Value);
    virtual void FTCATInterfacePowerControl(uint8_t Value);
    virtual void FTCATInterfacePowerControlWatt(uint8_t Value);
    virtual void FTCATInterfaceProcessorLevel(uint8_t Value);
    virtual void FTCATInterfaceRadioInformationClassA(bool Value);
    virtual void FTCATInterfaceResolution(uint8_t AVFO, int32_t Value);
    virtual void FTCATInterfaceRFGain(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceRoofingFilter(uint8_t AVFO, TRoofingFilter Value);
    virtual void FTCATInterfaceSquelch(uint8_t AVFO, uint8_t Value);
    virtual void FTCATInterfaceSubDialFunction(TSubDialFunction Value);
    virtual void FTCATInterfaceTXSet(uint8_t Value);
    virtual void FTCATInterfaceVFOSelect(TVFO VFO);
    virtual void FTCATInterfaceVoxGain(int32_t Value);
    virtual void FTCATInterfaceVRF(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition);

    // --- Engine event handlers that are not hooks (41) -----------------------------

    void FTCATInterfaceAGC(uint8_t AVFO, TAGC Value);
    void FTCATInterfaceAntennaTuner(TAntennaTuner Value);
    void FTCATInterfaceBand(uint8_t AVFO, TBand Value);
    void FTCATInterfaceBandSelect();
    void FTCATInterfaceBargraph(const QString& Value);
    void FTCATInterfaceBreakIn(bool Value);
    void FTCATInterfaceClarifierOffset(int32_t Value);
    void FTCATInterfaceClarifierRange(int32_t Value);
    void FTCATInterfaceClarifierRX(bool Value);
    void FTCATInterfaceClarifierTX(bool Value);
    void FTCATInterfaceContourGain(int32_t Value);
    void FTCATInterfaceCWBreakInDelay(int32_t Value);
    void FTCATInterfaceCWSpot(bool Value);
    void FTCATInterfaceDigitalMeter(bool Value);
    void FTCATInterfaceDimmerSwitch(bool Value);
    void FTCATInterfaceFastStepA(bool Value);
    void FTCATInterfaceFastStepB(bool Value);
    void FTCATInterfaceFunctionTX(TVFO VFO);
    void FTCATInterfaceKeyer(bool Value);
    void FTCATInterfaceKeyPitch(int32_t Value);
    void FTCATInterfaceKeySpeed(int32_t Value);
    void FTCATInterfaceLockA(bool Value);
    void FTCATInterfaceLockB(bool Value);
    void FTCATInterfaceMemoryChannel(TMemoryChannel& MemoryChannel);
    // Also called by the panel with 0 to clear the meters.
    void FTCATInterfaceMeter(uint8_t Value);
    void FTCATInterfaceModeB(TMode Mode);
    void FTCATInterfaceMonitor(bool Value);
    void FTCATInterfaceMOX(bool Value);
    void FTCATInterfaceNarrow(uint8_t AVFO, bool Value);
    void FTCATInterfacePowerSwitch(bool Value);
    void FTCATInterfaceProcessor(TProcessor Value);
    void FTCATInterfaceRadioInformationHiSWR(bool Value);
    void FTCATInterfaceRadioInformationMicEq(bool Value);
    void FTCATInterfaceRadioInformationPlay(bool Value);
    void FTCATInterfaceRadioInformationRec(bool Value);
    void FTCATInterfaceShowMeterMeter(bool Value);
    void FTCATInterfaceSMeter(uint8_t AVFO, uint8_t Value);
    void FTCATInterfaceTXWatch(bool Value);
    void FTCATInterfaceVFOMemoryMode(TVFOMemoryMode Value);
    void FTCATInterfaceVox(bool Value);
    void FTCATInterfaceVoxDelay(int32_t Value);

protected:
    // The clarifier widgets from the engine's clarifier state.
    void UpdateClarifier();

    // Operator steps on the engine; without one they do nothing. A mode key
    // while offline sets the selected VFO's mode, as it raises no event.
    void SendModeKey(TModeKey Key);
    void StepNoiseBlanker(uint8_t AVFO);

    // Radio values into bars without echo: the write is marked so no
    // change handler runs, and a bar the operator drags keeps his value.
    static void SetBarPosition(widgets::TRCTrackBar* Bar, int32_t Value);
    static void SetBarPositionExp(widgets::TRCTrackBar* Bar, int32_t Value);
    // Min and Max with the change handler held back, so a clamp sends nothing.
    static void SetBarRange(widgets::TRCTrackBar* Bar, int32_t Min, int32_t Max);

    // A key drawn whole by its glyph strip (up, disabled, pressed, down side
    // by side); an empty glyph name keeps the picture it has.
    static void PlaceGlyphKey(widgets::TRCSpeedButton* Button, const QString& Glyph, const QRect& Geometry);
    struct TGlyphKey {
        widgets::TRCSpeedButton* Button;
        const char* Glyph;
        int Left, Top, Width, Height;
    };
    static void PlaceGlyphKeys(std::span<const TGlyphKey> Keys);
    struct TKnobPlace {
        widgets::TFTPanelKnob* Knob;
        widgets::TKnobType Type;
        int Left, Top;
    };
    static void PlaceKnobs(std::span<const TKnobPlace> Knobs);
    // The RX and TX lamps of both VFOs in the model's pictures, lit or dark.
    struct TIndicatorPlace {
        widgets::TVFOABButton* Button;
        widgets::TVFOState State;
        int Left, Top;
    };
    static void PlaceIndicators(TTransceiver Model, std::span<const TIndicatorPlace> Indicators);

    // Enter, exit and key events of the bars that have handlers for them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreatePopupMenus();
    void CreateDisplays();
    void CreateDials();
    void CreateBandButtons();
    void CreateModeButtons();
    void CreateButtons();
    void CreateKnobs();
    void CreateTrackBars();
    void CreateLabels();
    void InitTrackBars();
    void InitLabels();
    void AssignCATEvents();
    // Clears the engine events still bound to this panel.
    void UnassignCATEvents(TFTCATInterface& engine);
    // Calls visit(event, handler) for each of the bound engine events.
    template <typename Visit>
    static void VisitCATEvents(TFTCATInterface& engine, Visit&& visit);
    template <typename... Args>
    void Bind(std::function<void(Args...)>& event, void (TFTTransceiverPanelBase::*handler)(Args...));
    template <typename... Args>
    void Unbind(std::function<void(Args...)>& event);

    QPointer<QWidget> FOwner;
    // Shared with every binding; cleared first in the destructor.
    std::shared_ptr<TFTTransceiverPanelBase*> FSelf;
    std::unique_ptr<platform::TTimer> FPowerSwitchTimer;
    bool FWindowCreated = false;

    IBandmap* FBandmap = nullptr;
    const TDXBandplan* FDXSpots = nullptr;
    ILogPanel* FLogPanel = nullptr;
    TFTCATInterface* FFTCATInterface = nullptr;
};

} // namespace panels
