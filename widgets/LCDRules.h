// Which LCD indicators and DSP segments a radio setting lights. Pure
// functions, shared by the LCD's painters and checked by table tests.
// Values outside an enumeration light nothing.
#pragma once

#include "core/FTCATTypes.h"
#include "widgets/LCDElements.h"

#include <array>
#include <cstdint>

namespace widgets {

// AUTO, FAST, MID, SLOW.
std::array<bool, 4> AGCLit(TAGC agc);

// LSB, USB, CW, AM, FM, RTTY, PKT: the radio shows CW as USB + CW, FSK as
// LSB + RTTY, packet as its sideband (or FM) + PKT.
std::array<bool, 7> ModeLit(TMode mode);

// AUTO, 300, 600, 3k, 6k, 15k.
std::array<bool, 6> RoofingLit(TRoofingFilter filter);

// VRF, µ-tune, THRU.
std::array<bool, 3> VRFLit(TVRFState state, TVRFType type);

// The segment lines of a DSP row: upper and lower line (contour, notch) or
// the one filled row (width, shift, in Upper).
struct TDSPRow {
    std::array<bool, DSPSegments> Upper{};
    std::array<bool, DSPSegments> Lower{};
};

inline constexpr int NoPosition = -1;

// Contour position of a level; 99 (beyond every segment) for the FT-2000's
// top levels; NoPosition on a layout without DSP rows.
int ContourPosition(TLCDLayout layout, uint8_t level);
// A dip (gain below 0) lights all but the notch; a peak lights only it.
TDSPRow ContourRow(int position, int32_t gain);
// The APF sign's centre segment by keyer pitch: 1, 2 or 3.
int APFPosition(uint8_t keyPitch);

// Notch position of a level in 10 Hz steps, NoPosition outside 0..999.
int NotchPosition(TLCDLayout layout, int32_t level);
// The segments beside the notch lit, all others dim.
TDSPRow NotchRow(int position);

// Width row: lit from the centre outwards by the bar count.
TDSPRow WidthRow(uint8_t bars);
// Shift row: one segment by the IF shift in Hz.
int ShiftSegment(int32_t hz);

} // namespace widgets
