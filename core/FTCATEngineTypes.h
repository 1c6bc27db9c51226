// The CAT engine's own enumerations and event types. Included by the
// engine's unit; kept apart so widgets can use them without the engine.
// The LCD state class also named TDisplay lives in namespace lcd.
#pragma once

#include "core/FTCATTypes.h"
#include "core/RCTypes.h"

#include <QString>
#include <cstdint>
#include <functional>

enum class TComState { csInitializing, csOffline, csConnected };
// The ordinals are the digits at P[2] of a "CT" answer, so the order is part of the protocol: "2"
// is ctcssEnc.
enum class TCTCSSState { ctcssOff, ctcssEncDec, ctcssEnc };
// DecodeDP converts the digits 0..6 by ordinal and names dpMemoryChannel as the upper limit. A new
// last entry needs both limits there raised.
enum class TDisplay { dpWorldClock, dpBandScope, dpAFOscilloscope, dpLogBook, dpTemperatureSWR, dpRotator, dpMemoryChannel };
// Key reports carry these ordinals, 1..5 in one layout and 0..7 in the other. btnNone also stands
// for "no button shown" in TDSPButtonEvent.
enum class TDSPButton { btnNone, btnSHIFT, btnWIDTH, btnCONTOUR_APF, btnNOTCH, btnVRF_UTUNE, btnDNR, btnDNF };
// Ordered as the "FR" digits 0..5: "4" is frxAOff_BRX.
enum class TFunctionRX { frxARX_BOFF, frxAMute_BOFF, frxARX_BRX, frxAMute_BRX, frxAOff_BRX, frxAOff_BMute };
enum class TIPCInformation { ipcFrequencyA, ipcFrequencyB, ipcModeA, ipcModeB, ipcPowerLevel, ipcPowerSwitch, ipcSplit, ipcTX };
enum class TModeKey { mkLSB, mkUSB, mkCW, mkAM, mkFM, mkRTTY, mkPKT };
enum class TPresetMode { pmCW, pmSSB, pmRTTY, pmJT65 };
enum class TRadioStatus { rsNormalMode, rsMenuMode };
// The "OS" digit at P[2] is the ordinal, so "1" must stay the plus shift and "2" the minus shift.
enum class TRepeaterShift { rsSimplex, rsPlusShift, rsMinusShift };
// The last two entries are in the opposite order to the radio's codes: code 3 is speed down, but
// ordinal 3 is rcSpeedUp. DecodeRO therefore maps through a table, and a plain cast would swap
// them.
enum class TRotatorState { rcOff, rcCounterClockwise, rcClockwise, rcSpeedUp, rcSpeedDown };
// Matches the "SC" digits 0..2, with scDownward as the decoder's limit.
enum class TScan { scOff, scUpward, scDownward };
// The entries up to sdfOff have ordinals 0..8 and are cast straight from the radio's digit on most
// paths. sdfBand, sdfDIAL and sdfCLAR lie beyond that range and are reached only through the code
// table in DecodeSF, so new entries belong at the end.
enum class TSubDialFunction {
    sdfBandVFOA, sdfMHzVFOA, sdfGRP, sdfMCH, sdfBandVFOB, sdfMHzVFOB, sdfFastVFOB,
    sdfAB, sdfOff, sdfBand, sdfDIAL, sdfCLAR
};

// A forward declaration is enough because TMemoryChannelEvent passes the channel by reference;
// code that uses its members needs the full class.
class TMemoryChannel;

// AVFO is 0 for VFO A (main receiver) and 1 for VFO B (sub receiver).
using TAGCEvent = std::function<void(uint8_t AVFO, TAGC Value)>;
using TAntennaEvent = std::function<void(uint8_t AVFO, TAntenna Value)>;
using TAntennaTunerEvent = std::function<void(TAntennaTuner Value)>;
using TAttenuatorEvent = std::function<void(uint8_t AVFO, TAttenuator Value)>;
using TBandEvent = std::function<void(uint8_t AVFO, TBand Value)>;
using TBusyEvent = std::function<void(bool ABusyA, bool ABusyB)>;
using TComStateEvent = std::function<void(TComState ComState)>;
using TContourEvent = std::function<void(uint8_t AVFO, TContour Value)>;
using TDisplayEvent = std::function<void(TDisplay Value)>;
using TDSPButtonEvent = std::function<void(uint8_t AVFO, TDSPButton Value, bool OnOff, TDSPButton Display)>;
using TFilterEvent = std::function<void(uint8_t AVFO, int32_t AFilterWidth, uint8_t AMin, uint8_t AMax,
                                        uint8_t APosition, uint8_t ABars)>;
using TFunctionRXEvent = std::function<void(TFunctionRX Value)>;
using TIPCEvent = std::function<void(TIPCInformation Value)>;
using TIPOEvent = std::function<void(uint8_t AVFO, TIPO Value)>;
using TMemoryChannelEvent = std::function<void(TMemoryChannel& MemoryChannel)>;
using TMenuSettingsEvent = std::function<void(int32_t MenuNo, const QString& MenuParameter)>;
using TMeterSwitchEvent = std::function<void(TMeterSwitch Value)>;
using TModeEvent = std::function<void(TMode Mode)>;
using TModeTypeEvent = std::function<void(TModeType ModeType)>;
using TNoiseBlankerEvent = std::function<void(uint8_t AVFO, TNoiseBlanker Value)>;
using TProcessorEvent = std::function<void(TProcessor Value)>;
using TRadioStatusEvent = std::function<void(TRadioStatus Value)>;
using TRepeaterShiftEvent = std::function<void(TRepeaterShift Value)>;
using TRoofingFilterEvent = std::function<void(uint8_t AVFO, TRoofingFilter Value)>;
using TRotatorEvent = std::function<void(TRotatorState RotatorState, int32_t Direction, int32_t Speed)>;
using TScanEvent = std::function<void(TScan Value)>;
using TSubDialFunctionEvent = std::function<void(TSubDialFunction Value)>;
using TTransceiverEvent = std::function<void(TTransceiver Value)>;
using TVFOEvent = std::function<void(TVFO VFO)>;
using TVFOMemoryModeEvent = std::function<void(TVFOMemoryMode Value)>;
using TVRFEvent = std::function<void(TVFO VFO, TVRFType VRFType, TVRFState VRFState, int32_t VRFPosition)>;
