// The CAT engine: the whole state of the connected transceiver, the radio's
// CAT text in both directions, polling, model detection and one event per
// state change. Owned by the radio data module; called on the main thread
// only. It never writes to a port: every command leaves through
// OnCATCommandTX and the owner decides where it goes. Answers come in
// through DoRxChar (the radio's port) or HandleCATCommand (any other source).
//
// Setters work in two modes. PrepareTX before an operator's request: while
// the radio is connected the setter only sends the command, otherwise it
// stores and announces at once. PrepareRX before a value the radio reported:
// the setter stores and announces. The mode holds until the next call of
// either.
#pragma once

#include "core/CTCSS.h"
#include "core/Dimmer.h"
#include "core/FTCATEngineTypes.h"
#include "core/GUISettings.h"
#include "core/Keyer.h"
#include "core/MemoryChannel.h"
#include "core/MenuSettings.h"
#include "core/MicrophoneEqualizer.h"
#include "core/Presets.h"
#include "core/RX.h"
#include "core/RadioInformation.h"
#include "core/Rotator.h"
#include "core/TX.h"
#include "core/Tuning.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace platform {
class TComPort;
class TTimer;
} // namespace platform

class TFTCATInterface {
public:
    TFTCATInterface();
    ~TFTCATInterface();
    TFTCATInterface(const TFTCATInterface&) = delete;
    TFTCATInterface& operator=(const TFTCATInterface&) = delete;

    // Timer intervals in milliseconds.
    static constexpr int kCOMPortRetryInterval = 3000;
    static constexpr int kRequestInterval = 50;
    static constexpr int kPowerSwitchInterval = 4000;
    static constexpr int kPollRequestInterval = 240000;
    // Received text without a ";" beyond this length is garbage and dropped.
    static constexpr int kMaxRXCommand = 1024;

    // --- Lifecycle and transport --------------------------------------------

    // Opens the radio's port when one is used and set, then Reset, and
    // starts the power-switch query. False only when a named port failed to
    // open; it is then tried again every kCOMPortRetryInterval, each failure
    // raising OnComPortState with comWaiting and the reason in COMPortError.
    // A port already open stays open and keeps the power switch.
    bool Open();
    // Why the radio's port last failed to open or was lost; empty once it
    // opened.
    const QString& COMPortError() const { return FCOMPortError; }
    // The open port went away under the line (an adapter pulled, a radio
    // switched off with its USB port): the radio is offline, and the port is
    // tried again as after a failed Open, OnComPortState raising ComError
    // with the reason in COMPortError, then comWaiting for each retry that
    // fails. Whatever answers next is asked for as at start, its
    // identification counting as new. Nothing happens while the port is open.
    void PortLost(const QString& reason);
    // From a loss until the port is open again, or Open tries a port anew.
    bool COMPortLost() const { return FCOMPortLost; }
    // Stops all four timers and closes the port when one is used. Never throws.
    void Close();
    // Clears PowerSwitch without an event, so the next "PS1" starts a poll.
    void Reset();
    // Zeroes the meters on the panel without changing the state.
    void ResetDisplay();

    void PrepareTX();
    void PrepareRX();
    bool UserCommand() const { return FUserCommand; }
    bool CmdRcvd() const { return FCmdRcvd; }
    void SetCmdRcvd(bool value) { FCmdRcvd = value; }

    // The one exit of outgoing text: appends ";" when missing.
    void SendCATCommand(const QString& command);
    // Reads Count characters from the port and decodes every complete answer.
    void DoRxChar(int32_t Count);
    // Decodes one text holding one or more answers.
    void HandleCATCommand(const QString& text);

    void ParameterRequest();
    void PowerSwitchRequest();

    // Timer handlers; public so the owner and tests can reach them.
    void COMPortTimerTimer();
    void PollRequestTimerTimer();
    void PowerSwitchTimerTimer();
    void RequestTimerTimer();

    // Poll step of the running full poll (0..10) and the timers, for
    // inspection.
    uint16_t RequestStep() const { return FRequestStep; }
    const platform::TTimer& COMPortTimer() const { return *FCOMPortTimer; }
    const platform::TTimer& RequestTimer() const { return *FRequestTimer; }
    const platform::TTimer& PowerSwitchTimer() const { return *FPowerSwitchTimer; }
    const platform::TTimer& PollRequestTimer() const { return *FPollRequestTimer; }
    // Received text not yet cut into answers.
    const QString& RXCommand() const { return FRXCommand; }

    // --- State objects --------------------------------------------------------

    TCTCSS& CTCSS() { return *FCTCSS; }
    const TCTCSS& CTCSS() const { return *FCTCSS; }
    TDimmer& Dimmer() { return *FDimmer; }
    const TDimmer& Dimmer() const { return *FDimmer; }
    TGUISettings& GUISettings() { return *FGUISettings; }
    const TGUISettings& GUISettings() const { return *FGUISettings; }
    TKeyer& Keyer() { return *FKeyer; }
    const TKeyer& Keyer() const { return *FKeyer; }
    TMemoryChannel& MemoryChannel() { return *FMemoryChannel; }
    const TMemoryChannel& MemoryChannel() const { return *FMemoryChannel; }
    TMenuSettings& MenuSettings() { return *FMenuSettings; }
    const TMenuSettings& MenuSettings() const { return *FMenuSettings; }
    TMicrophoneEqualizer& MicrophoneEqualizer() { return *FMicrophoneEqualizer; }
    const TMicrophoneEqualizer& MicrophoneEqualizer() const { return *FMicrophoneEqualizer; }
    TRadioInformation& RadioInformation() { return *FRadioInformation; }
    const TRadioInformation& RadioInformation() const { return *FRadioInformation; }
    TTuning& Tuning() { return *FTuning; }
    const TTuning& Tuning() const { return *FTuning; }
    TPresets& Presets() { return *FPresets; }
    const TPresets& Presets() const { return *FPresets; }
    TRotator& Rotator() { return *FRotator; }
    const TRotator& Rotator() const { return *FRotator; }
    TRX& RX() { return *FRX; }
    const TRX& RX() const { return *FRX; }
    TTX& TX() { return *FTX; }
    const TTX& TX() const { return *FTX; }

    // --- Published properties -------------------------------------------------

    TAntenna AntennaA() const { return FAntenna[0]; }
    TAntenna AntennaB() const { return FAntenna[1]; }
    void SetAntennaA(TAntenna value) { SetAntenna(0, value); }
    void SetAntennaB(TAntenna value) { SetAntenna(1, value); }
    void SetAntenna(uint8_t AVFO, TAntenna value);

    bool AntennaRX() const { return FAntennaRX; }
    void SetAntennaRX(bool value);

    TAntennaTuner AntennaTuner() const { return FAntennaTuner; }
    void SetAntennaTuner(TAntennaTuner value);

    bool AutoInformation() const { return FAutoInformation; }
    void SetAutoInformation(bool value);

    TBand BandA() const { return FBand[0]; }
    TBand BandB() const { return FBand[1]; }
    void SetBandA(TBand value) { SetBand(0, value); }
    void SetBandB(TBand value) { SetBand(1, value); }
    void SetBand(uint8_t AVFO, TBand value);

    const QString& Bargraph() const { return FBargraph; }
    void SetBargraph(const QString& value);

    bool BreakIn() const { return FBreakIn; }
    void SetBreakIn(bool value);

    bool BusyA() const { return FBusy[0]; }
    bool BusyB() const { return FBusy[1]; }
    void SetBusy(bool ABusyA, bool ABusyB);

    bool CAT() const { return FCAT; }
    void SetCAT(bool value);

    // Not owned. The owner clears it (SetCOMPort(nullptr)) before the port goes.
    platform::TComPort* COMPort() const { return FCOMPort; }
    void SetCOMPort(platform::TComPort* value);

    TComState ComState() const { return FComState; }
    void SetComState(TComState value);

    bool CWSpot() const { return FCWSpot; }
    void SetCWSpot(bool value);

    int32_t ClarifierOffset() const { return FClarifierOffset; }
    void SetClarifierOffset(int32_t value);

    int32_t ClarifierRange() const { return FClarifierRange; }
    void SetClarifierRange(int32_t value);

    bool ClarifierRX() const { return FClarifierRX; }
    void SetClarifierRX(bool value);
    bool ClarifierTX() const { return FClarifierTX; }
    void SetClarifierTX(bool value);

    bool DigitalMeter() const { return FDigitalMeter; }
    void SetDigitalMeter(bool value);

    TDisplay Display() const { return FDisplay; }
    void SetDisplay(TDisplay value);

    bool FastStepA() const { return FFastStepA; }
    void SetFastStepA(bool value);
    bool FastStepB() const { return FFastStepB; }
    void SetFastStepB(bool value);
    // Raw "FS" code 0..7 of the radio; codes outside are ignored.
    uint8_t FastStep() const { return FFastStep; }
    void SetFastStep(uint8_t value);

    int32_t FrequencyA() const { return FFrequency[0]; }
    int32_t FrequencyB() const { return FFrequency[1]; }
    void SetFrequencyA(int32_t value) { SetFrequency(0, value); }
    void SetFrequencyB(int32_t value) { SetFrequency(1, value); }
    void SetFrequency(uint8_t AVFO, int32_t value);

    TFunctionRX FunctionRX() const { return FFunctionRX; }
    void SetFunctionRX(TFunctionRX value);

    TVFO FunctionTX() const { return FFunctionTX; }
    void SetFunctionTX(TVFO value);

    const QString& Identification() const { return FIdentification; }
    void SetIdentification(const QString& value);

    // The last information record, from an "IF" or an "OI" answer.
    const QString& Information() const { return FInformation; }
    void SetInformation(const QString& value);
    const QString& InformationOpposite() const { return FInformation; }
    void SetInformationOpposite(const QString& value);

    bool LockA() const { return FLockA; }
    void SetLockA(bool value);
    bool LockB() const { return FLockB; }
    void SetLockB(bool value);
    // Raw "LK" code 0..7 of the radio; codes outside are ignored.
    uint8_t Lock() const { return FLock; }
    void SetLock(uint8_t value);

    bool MOX() const { return FMOX; }
    void SetMOX(bool value);

    uint8_t Meter() const { return FMeter; }
    void SetMeter(uint8_t value);

    TMeterSwitch MeterSwitch() const { return FMeterSwitch; }
    void SetMeterSwitch(TMeterSwitch value);

    TMode ModeA() const { return FMode[0]; }
    TMode ModeB() const { return FMode[1]; }
    void SetModeA(TMode value);
    void SetModeB(TMode value);
    void SetMode(uint8_t AVFO, TMode value) { AVFO == 0 ? SetModeA(value) : SetModeB(value); }

    TModeKey ModeKey() const { return FModeKey; }
    // Stores and sends "MK0".."MK6", always.
    void SetModeKey(TModeKey value);

    TModeType ModeType() const { return FModeType; }
    void SetModeType(TModeType value) { FModeType = value; }

    const QString& MyBands() const { return FMyBands; }
    void SetMyBands(const QString& value);

    bool PLLUnlockStatus() const { return FPLLUnlockStatus; }
    void SetPLLUnlockStatus(bool value);

    bool PowerSwitch() const { return FPowerSwitch; }
    void SetPowerSwitch(bool value);

    TRadioStatus RadioStatus() const { return FRadioStatus; }
    void SetRadioStatus(TRadioStatus value);

    TRepeaterShift RepeaterShiftA() const { return FRepeaterShift[0]; }
    TRepeaterShift RepeaterShiftB() const { return FRepeaterShift[1]; }
    void SetRepeaterShiftA(TRepeaterShift value) { SetRepeaterShift(0, value); }
    void SetRepeaterShiftB(TRepeaterShift value) { SetRepeaterShift(1, value); }
    void SetRepeaterShift(uint8_t AVFO, TRepeaterShift value);

    bool RXAOn() const { return FRXAOn; }
    bool RXBOn() const { return FRXBOn; }

    TScan Scan() const { return FScan; }
    void SetScan(TScan value);

    bool ShowMeter() const { return FShowMeter; }
    void SetShowMeter(bool value);

    bool Split() const { return FSplit; }

    TSubDialFunction SubDialFunction() const { return FSubDialFunction; }
    void SetSubDialFunction(TSubDialFunction value);

    TTransceiver Transceiver() const { return FTransceiver; }
    void SetTransceiver(TTransceiver value);
    QString TransceiverAsString() const { return GetTransceiverAsString(); }
    void SetTransceiverAsString(const QString& value);
    QString GetTransceiverAsString() const;
    QString GetTransceiverCaption() const;

    bool TransceiverAutoDetect() const { return FTransceiverAutoDetect; }
    void SetTransceiverAutoDetect(bool value);

    bool Transmitting() const { return FTransmitting; }

    bool TransverterEnabled() const { return FTransverterEnabled; }
    void SetTransverterEnabled(bool value) { FTransverterEnabled = value; }

    bool TransverterIsOn() const { return FTransverterIsOn; }
    void SetTransverterIsOn(bool value);

    int32_t TransverterOffset() const { return FTransverterOffset; }
    void SetTransverterOffset(int32_t value);

    uint8_t TXSet() const { return FTXSet; }
    void SetTXSet(uint8_t value);

    bool TXWatch() const { return FTXWatch; }
    void SetTXWatch(bool value);

    bool UsingCOMPort() const { return FUsingCOMPort; }
    void SetUsingCOMPort(bool value);

    TVFOMemoryMode VFOMemoryMode() const { return FVFOMemoryMode; }
    void SetVFOMemoryMode(TVFOMemoryMode value);

    TVFO VFOSelect() const { return FVFOSelect; }
    void SetVFOSelect(TVFO value);

    // --- Commands ---------------------------------------------------------------

    void AntennaDown();
    void AntennaUp();
    void BandDown(uint8_t AVFO);
    void BandUp(uint8_t AVFO);
    void BandSelect(TBand value);
    void ClarifierClear();
    void SetClarifier(int32_t step);
    void Down();
    void Up();
    void FrequencyAToB();
    void FrequencyBToA();
    void KeyerMemory(const QString& memory);
    void PlaybackMemory(const QString& memory);
    void MemoryChannelUp();
    void MemoryChannelDown();
    void MemoryChannelToVFOA();
    void VFOAToMemoryChannel();
    void VMKeyFunction();
    void QMBStore();
    void QMBRecall();
    void QuickSplit();
    void SwapVFOs();
    void VFOAToB();
    void VFOBToA();
    void SetEnterKey();
    void SetFunctionKey(uint8_t key);

    // --- Events -------------------------------------------------------------------

    TVFOByteEvent OnAFGain;
    TAGCEvent OnAGC;
    TAntennaEvent OnAntenna;
    TSwitchEvent OnAntennaRX;
    TAntennaTunerEvent OnAntennaTuner;
    TVFOByteEvent OnAPFOffset;
    TAttenuatorEvent OnAttenuator;
    TSwitchEvent OnAutoInformation;
    TVFOBoolEvent OnAutoNotch;
    TBandEvent OnBand;
    TVFOEvent OnBandmapVFO;
    TNotifyEvent OnBandSelect;
    TStringEvent OnBargraph;
    TSwitchEvent OnBreakIn;
    TBusyEvent OnBusy;
    TSwitchEvent OnCAT;
    TStringEvent OnCATCommandRX;
    TStringEvent OnCATCommandTX;
    TSwitchEvent OnClassA;
    TCOMPortEvent OnComPortState;
    TComStateEvent OnComState;
    TContourEvent OnContour;
    TIntegerEvent OnContourGain;
    TVFOByteEvent OnContourLevel;
    TIntegerEvent OnCWBreakInDelay;
    TSwitchEvent OnCWSpot;
    TIntegerEvent OnClarifierOffset;
    TIntegerEvent OnClarifierRange;
    TSwitchEvent OnClarifierRX;
    TSwitchEvent OnClarifierTX;
    TSwitchEvent OnDigitalMeter;
    TSwitchEvent OnDigitalMeterChange;
    TIntegerEvent OnDimmerDisplay;
    TIntegerEvent OnDimmerMeter;
    TSwitchEvent OnDimmerSwitch;
    TDisplayEvent OnDisplay;
    TDSPButtonEvent OnDSPButton;
    TSwitchEvent OnFastStepA;
    TSwitchEvent OnFastStepB;
    TFilterEvent OnFilterChange;
    TVFOByteEvent OnFilterWidth;
    TVFOIntegerEvent OnFrequency;
    TFunctionRXEvent OnFunctionRX;
    TVFOEvent OnFunctionTX;
    TStringEvent OnIdentification;
    TVFOIntegerEvent OnIFShift;
    TIPCEvent OnIPCInformation;
    TIPOEvent OnIPO;
    TVFOBoolEvent OnIsTuning;
    TIntegerEvent OnKeyPitch;
    TIntegerEvent OnKeySpeed;
    TSwitchEvent OnKeyer;
    TVFOStringEvent OnKeyerMemory;
    TSwitchEvent OnLockA;
    TSwitchEvent OnLockB;
    TMemoryChannelEvent OnMemoryChannel;
    TMemoryChannelEvent OnMemoryChannel2;
    TMenuSettingsEvent OnMenuSettings;
    TByteEvent OnMeter;
    TMeterSwitchEvent OnMeterSwitch;
    TByteEvent OnMicGain;
    TModeEvent OnModeA;
    TModeEvent OnModeB;
    TModeTypeEvent OnModeChange;
    TSwitchEvent OnMonitor;
    TByteEvent OnMonitorLevel;
    TSwitchEvent OnMOX;
    TSwitchEvent OnMOXChange;
    TVFOBoolEvent OnNarrow;
    TNoiseBlankerEvent OnNoiseBlanker;
    TVFOByteEvent OnNoiseBlankerLevel;
    TVFOBoolEvent OnNoiseReduction;
    TVFOByteEvent OnNoiseReductionLevel;
    TVFOBoolEvent OnNotch;
    TVFOIntegerEvent OnNotchLevel;
    TByteEvent OnPowerControl;
    TByteEvent OnPowerControlWatt;
    TSwitchEvent OnPLLUnlockStatus;
    TSwitchEvent OnPowerSwitch;
    TProcessorEvent OnProcessor;
    TByteEvent OnProcessorLevel;
    TVFOIntegerEvent OnResolution;
    TVFOByteEvent OnRFGain;
    TSwitchEvent OnRadioInformationClassA;
    TSwitchEvent OnRadioInformationHiSWR;
    TSwitchEvent OnRadioInformationMainRX;
    TSwitchEvent OnRadioInformationMainTX;
    TSwitchEvent OnRadioInformationMicEq;
    TSwitchEvent OnRadioInformationPlay;
    TSwitchEvent OnRadioInformationRec;
    TSwitchEvent OnRadioInformationSubRX;
    TSwitchEvent OnRadioInformationSubTX;
    TRadioStatusEvent OnRadioStatus;
    TRepeaterShiftEvent OnRepeaterShiftA;
    TRepeaterShiftEvent OnRepeaterShiftB;
    TRoofingFilterEvent OnRoofingFilter;
    TRotatorEvent OnRotator;
    TScanEvent OnScan;
    TSwitchEvent OnShowMeter;
    TSwitchEvent OnShowMeterMeter;
    TVFOByteEvent OnSMeter;
    TVFOByteEvent OnSquelch;
    TSubDialFunctionEvent OnSubDialFunction;
    TSwitchEvent OnSubReceiver;
    TTransceiverEvent OnTransceiver;
    TSwitchEvent OnTransmitting;
    TSwitchEvent OnTransverterIsOn;
    TIntegerEvent OnTransverterOffset;
    TVFOIntegerEvent OnTuningFrequency;
    TByteEvent OnTXSet;
    TSwitchEvent OnTXWatch;
    TVFOMemoryModeEvent OnVFOMemoryMode;
    TVFOEvent OnVFOSelect;
    TVRFEvent OnVRF;
    TSwitchEvent OnVox;
    TSwitchEvent OnVoxChange;
    TIntegerEvent OnVoxDelay;
    TIntegerEvent OnVoxGain;

private:
    void SendPollStep(int step);
    void PortOpenFailed(const QString& reason);
    void StartPowerSwitchQuery();
    // Stores the switch and starts (on) or stops (off) the poll steps.
    void StorePowerSwitch(bool value);

    // Sub-objects, created in this order.
    std::unique_ptr<TCTCSS> FCTCSS;
    std::unique_ptr<TDimmer> FDimmer;
    std::unique_ptr<TGUISettings> FGUISettings;
    std::unique_ptr<TKeyer> FKeyer;
    std::unique_ptr<TMemoryChannel> FMemoryChannel;
    std::unique_ptr<TMenuSettings> FMenuSettings;
    std::unique_ptr<TMicrophoneEqualizer> FMicrophoneEqualizer;
    std::unique_ptr<TRadioInformation> FRadioInformation;
    std::unique_ptr<TTuning> FTuning;
    std::unique_ptr<platform::TTimer> FCOMPortTimer;
    std::unique_ptr<platform::TTimer> FRequestTimer;
    std::unique_ptr<platform::TTimer> FPowerSwitchTimer;
    std::unique_ptr<platform::TTimer> FPollRequestTimer;
    std::unique_ptr<TPresets> FPresets;
    std::unique_ptr<TRotator> FRotator;
    std::unique_ptr<TRX> FRX;
    std::unique_ptr<TTX> FTX;

    platform::TComPort* FCOMPort = nullptr;

    QString FRXCommand;
    QString FCOMPortError;
    bool FCOMPortLost = false;
    bool FCmdRcvd = false;
    bool FUserCommand = true;
    // Set while the engine decodes text of its own (the meter zeroing), which
    // is no sign of a radio on the line.
    bool FInternalText = false;
    uint8_t FFastStep = 0;
    uint8_t FLock = 0;
    TScan FScan = TScan::scOff;
    uint16_t FRequestStep = 0;

    std::array<TAntenna, 2> FAntenna{TAntenna::ant1, TAntenna::ant1};
    bool FAntennaRX = false;
    TAntennaTuner FAntennaTuner = TAntennaTuner::atOff;
    bool FAutoInformation = false;
    std::array<TBand, 2> FBand{TBand::bd40, TBand::bd40};
    QString FBargraph = QStringLiteral("000");
    bool FBreakIn = false;
    std::array<bool, 2> FBusy{false, false};
    bool FCAT = false;
    TComState FComState = TComState::csInitializing;
    bool FCWSpot = false;
    int32_t FClarifierOffset = 0;
    int32_t FClarifierRange = 9999;
    bool FClarifierRX = false;
    bool FClarifierTX = false;
    bool FDigitalMeter = true;
    TDisplay FDisplay = TDisplay::dpWorldClock;
    bool FFastStepA = false;
    bool FFastStepB = false;
    std::array<int32_t, 2> FFrequency{7000000, 7000000};
    TFunctionRX FFunctionRX = TFunctionRX::frxARX_BOFF;
    TVFO FFunctionTX = TVFO::vfoA;
    QString FIdentification;
    QString FInformation;
    bool FLockA = false;
    bool FLockB = false;
    bool FMOX = false;
    uint8_t FMeter = 0;
    TMeterSwitch FMeterSwitch = TMeterSwitch::mtSWR;
    std::array<TMode, 2> FMode{TMode::mdCW, TMode::mdCW};
    TModeKey FModeKey = TModeKey::mkCW;
    TModeType FModeType = TModeType::mtCW;
    QString FMyBands = QStringLiteral("1111111111110");
    bool FPLLUnlockStatus = false;
    bool FPowerSwitch = false;
    TRadioStatus FRadioStatus = TRadioStatus::rsNormalMode;
    std::array<TRepeaterShift, 2> FRepeaterShift{TRepeaterShift::rsSimplex, TRepeaterShift::rsSimplex};
    bool FRXAOn = true;
    bool FRXBOn = false;
    bool FShowMeter = true;
    bool FSplit = false;
    TSubDialFunction FSubDialFunction = TSubDialFunction::sdfOff;
    TTransceiver FTransceiver = TTransceiver::FT2000;
    bool FTransceiverAutoDetect = true;
    bool FTransmitting = false;
    bool FTransverterEnabled = false;
    bool FTransverterIsOn = false;
    int32_t FTransverterOffset = 44;
    uint8_t FTXSet = 0;
    bool FTXWatch = false;
    bool FUsingCOMPort = false;
    TVFOMemoryMode FVFOMemoryMode = TVFOMemoryMode::vmVFOMode;
    TVFO FVFOSelect = TVFO::vfoA;
};
