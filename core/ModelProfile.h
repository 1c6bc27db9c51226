// Everything the program knows about how the models differ, one record per
// model: code asks the record instead of comparing the model, so what an
// FT-950 lacks is read here and nowhere else.
#pragma once

#include "core/FTCATEngineTypes.h"

#include <array>
#include <cstdint>
#include <span>

// Ten poll texts, one per poll step; ";" is appended on sending.
using TParameterRequests = std::array<const char*, 10>;

// Power setting up to Last gives Watts; steps ascend and end at 255.
struct TWattStep {
    uint8_t Last;
    uint8_t Watts;
};

// The keyer's pitch: step 0..MaxStep is BaseHz + step * HzPerStep.
struct TPitchScale {
    int32_t MaxStep;
    int32_t HzPerStep;
    int32_t BaseHz;
};

// How a model speaks of its sub dial ("SF"): the FT-2000's nine functions as
// one digit, the FT-950's first four and off, or the FT DX 5000's five as a
// receiver digit and a function digit.
enum class TSubDialCodes { sdcFT2000, sdcFT950, sdcFTDX5000 };

// How a model reports its DSP keys ("KC"): not at all, the FT-950's key
// number, or the FT DX 5000's receiver, key, state and shown function.
enum class TDSPKeyReport { dkrNone, dkrFT950, dkrFTDX5000 };

// The microphone and processor equaliser's menus.
struct TEqualizerMenu {
    int32_t FirstItem; // menu of the first equaliser item; item i lies at FirstItem + i
    int32_t Bandwidth; // menu of the TX bandwidth
};

// What the engine does with a menu value the radio reports.
enum class TMenuAction {
    RotatorOffset, TransverterOffset, ContourGain, NarrowCW, NarrowPacket, NarrowRTTY, NarrowSSB,
    Bands, MaximumPower, CWBreakInDelay
};

struct TAppliedMenu {
    int32_t MenuNo;
    TMenuAction Action;
};

// ---- Receiver filter widths

// Modes that share a width table.
enum class TModeGroup { SSB, CW, RTTY, Packet, FM, AM };
constexpr int kModeGroups = 6;

// One step covers the indexes after the previous step's Last up to its own
// Last. Indexes below the table's First or past its last step have no width.
struct TWidthStep {
    uint8_t Last;
    int32_t Hz;
};

struct TWidthTable {
    uint8_t First = 0;
    std::span<const TWidthStep> Steps{};
};

constexpr bool StepsAscend(std::span<const TWidthStep> steps)
{
    for (size_t i = 1; i < steps.size(); ++i)
        if (steps[i].Last <= steps[i - 1].Last)
            return false;
    return true;
}

// Where a width comes from: a fixed table, or one of the narrow defaults
// that the FT-2000 / FT-2000D menu sets.
enum class TWidthSource { Table, CWNarrowRow, SSBNarrowDefault, RTTYNarrowDefault, PacketNarrowDefault };

struct TWidthRule {
    TWidthSource Source = TWidthSource::Table;
    TWidthTable Table{};  // empty: no width
    uint8_t Min = 1;      // index range a width control offers
    uint8_t Max = 31;
};

// [mode group][narrow]
using TFilterRules = std::array<std::array<TWidthRule, 2>, kModeGroups>;

struct TModelProfile {
    TTransceiver Model;
    const char* Identification; // parameter of the "ID" answer
    const char* Name;           // TransceiverAsString and the settings file
    const char* Caption;        // shown to the operator
    const TParameterRequests* ParameterRequests;

    // --- transmitter
    uint8_t MaximumPowerWatt;
    // Watts of the maximum-power menu's values 0..2 (value 3 is
    // MaximumPowerWatt); all zero when the model has no such menu.
    std::array<uint8_t, 3> ReducedPowerWatts;
    // Empty: the power setting is the power in watts.
    std::span<const TWattStep> WattSteps;
    uint8_t PowerControlMin;
    uint8_t PowerControlMax;
    uint8_t LevelMax;  // processor level and VOX gain
    int32_t DelayMin;  // break-in and VOX delay, ms
    int32_t DelayMax;
    int32_t DelayUnit; // ms per step of the front panel's delay control

    // --- receivers and display
    uint8_t FilterWidthMax;      // highest "SH" width index
    const TFilterRules* FilterRules; // the width of an "SH" index, by mode group, wide and narrow
    uint8_t ContourLevelMax;
    int32_t NotchLevelMax;
    // The FT DX 5000's main receiver: front-end steps follow the selected VFO
    // and its IPO and roofing cycles are longer.
    bool DualFrontEnd;
    bool WidthDefaultCommand;    // the width default is "SH000"
    bool PerReceiverWidthReset;  // the width default is "SH000" / "SH100" per receiver
    bool SubReceiver;            // a second receiver (VFO B listens on its own)
    bool AnalogMeter;            // a pointer meter beside the bar meter
    bool DigitalMeterByDefault;  // the meter style of a first start
    bool ReceiverInformation;    // reports which receiver listens and transmits ("RI5".."RI8")
    bool WidthAfterModeB;        // a mode change of VFO B asks for B's width and narrow again

    // --- commands
    char VFOBSwitchOff, VFOBSwitchOn; // the "FS"/"LK" codes switching VFO B
    bool VFOBToACommand;              // "BA" copies B to A; otherwise swap, then A to B
    bool EnterAndFunctionKeys;        // "EK" and "FK"
    bool APFOffsetInContour;          // "CO" with selector 2 is the APF offset
    TPitchScale KeyPitch;
    TSubDialCodes SubDialCodes;
    TDSPKeyReport DSPKeyReport;

    // --- the radio's menu
    bool MenuEditing; // its menu can be read and written from the program
    TEqualizerMenu EqualizerMenu;
    // The menus whose values the engine uses (poll step 10 asks for them).
    std::span<const TAppliedMenu> AppliedMenus;

    bool HasReducedPowerMenu() const { return ReducedPowerWatts[0] != 0; }
    // Watts of the maximum-power menu value 0..3.
    uint8_t PowerMenuWatts(uint8_t value) const
    {
        return value < 3 ? ReducedPowerWatts[value] : MaximumPowerWatt;
    }
};

// The record of a model; the FT-2000's for a value outside the enumeration.
const TModelProfile& ModelProfile(TTransceiver model);
// Every model's record, in TTransceiver order.
std::span<const TModelProfile> ModelProfiles();
