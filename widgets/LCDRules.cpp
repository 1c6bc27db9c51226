/*
 * Turns radio settings into flags for indicators and DSP segments. Indicator functions compare the
 * setting with each value that lights a lamp, so one setting can light several. For contour and
 * notch, a level first becomes a segment position through a table of upper bounds, and the row
 * function then spreads that position over the segments.
 */
#include "widgets/LCDRules.h"

#include <cmath>

namespace widgets {

namespace {

// Index of the first upper bound holding the value; NoPosition past the last.
template <size_t N>
int FirstBound(const std::array<int, N>& upper, int32_t value)
{
    // Bounds are inclusive and must ascend, since the first match wins: level 100 on the FT-2000's
    // notch table passes 19, 59 and 99 and stops at 139, giving 3.
    if (value < 0)
        return NoPosition;
    for (size_t i = 0; i < N; ++i)
        if (value <= upper[i])
            return static_cast<int>(i);
    return NoPosition;
}

} // namespace

std::array<bool, 4> AGCLit(TAGC agc)
{
    using enum TAGC;
    return {agc == agcAuto || agc == agcAutoFast || agc == agcAutoMid || agc == agcAutoSlow,
            agc == agcFast || agc == agcAutoFast, agc == agcMid || agc == agcAutoMid,
            agc == agcSlow || agc == agcAutoSlow};
}

std::array<bool, 7> ModeLit(TMode m)
{
    using enum TMode;
    // Flags overlap on purpose of the display: mdFSK_R lights USB and RTTY, mdPKT_FM lights FM and
    // PKT.
    return {m == mdLSB || m == mdFSK || m == mdCW_R || m == mdPKT_L,
            m == mdUSB || m == mdCW || m == mdFSK_R || m == mdPKT_U,
            m == mdCW || m == mdCW_R,
            m == mdAM,
            m == mdFM || m == mdPKT_FM || m == mdFM_N,
            m == mdFSK || m == mdFSK_R,
            m == mdPKT_L || m == mdPKT_FM || m == mdPKT_U};
}

std::array<bool, 6> RoofingLit(TRoofingFilter f)
{
    using enum TRoofingFilter;
    // An automatic choice with a known width lights AUTO and that width; plain rfltAuto lights
    // AUTO alone.
    return {f == rfltAuto || f == rfltAuto15kHz || f == rfltAuto6kHz || f == rfltAuto3kHz ||
                f == rfltAuto600Hz || f == rfltAuto300Hz,
            f == rflt300Hz || f == rfltAuto300Hz,
            f == rflt600Hz || f == rfltAuto600Hz,
            f == rflt3kHz || f == rfltAuto3kHz,
            f == rflt6kHz || f == rfltAuto6kHz,
            f == rflt15kHz || f == rfltAuto15kHz};
}

std::array<bool, 3> VRFLit(TVRFState state, TVRFType type)
{
    const bool on = state == TVRFState::vrfStateOn;
    // THRU depends on the state only, the other two on state and type together.
    return {on && type == TVRFType::vrfTypeVRF, on && type == TVRFType::vrfuTuneTypeOn,
            state == TVRFState::vrfStateOff};
}

int ContourPosition(TLCDLayout layout, uint8_t level)
{
    switch (layout) {
    case TLCDLayout::FT2000: {
        static constexpr std::array<int, 11> upper{1, 5, 9, 13, 17, 21, 25, 29, 33, 37, 41};
        const int p = FirstBound(upper, level);
        // 99 keeps every segment clear of the position and its neighbours, so a peak lights
        // nothing and a dip lights the full row.
        return p == NoPosition ? 99 : p;
    }
    case TLCDLayout::FT950:
        // Halves go to the even neighbour, as the radio's own rounding does.
        return static_cast<int>(std::nearbyint(level / 2.9));
    case TLCDLayout::FTDX5000: break;
    }
    return NoPosition;
}

TDSPRow ContourRow(int p, int32_t gain)
{
    TDSPRow row;
    for (int i = 0; i < DSPSegments; ++i) {
        const bool nearNotch = i >= p - 1 && i <= p + 1;
        // With p = 5 a dip darkens 4 to 6 above and 5 below, and a peak lights 5 above and 4 to 6
        // below. A gain of 0 counts as a peak.
        if (gain < 0) {
            row.Upper[i] = !nearNotch;
            row.Lower[i] = i != p;
        } else {
            row.Upper[i] = i == p;
            row.Lower[i] = nearNotch;
        }
    }
    return row;
}

int APFPosition(uint8_t keyPitch)
{
    return keyPitch < 6 ? 1 : keyPitch <= 13 ? 2 : 3;
}

int NotchPosition(TLCDLayout layout, int32_t level)
{
    static constexpr std::array<int, 11> ft2000{19, 59, 99, 139, 179, 219, 259, 299, 339, 379, 999};
    static constexpr std::array<int, 11> ft950{27, 54, 81, 108, 135, 162, 189, 216, 243, 270, 999};
    switch (layout) {
    case TLCDLayout::FT2000: return FirstBound(ft2000, level);
    case TLCDLayout::FT950: return FirstBound(ft950, level);
    case TLCDLayout::FTDX5000: break;
    }
    return NoPosition;
}

TDSPRow NotchRow(int p)
{
    TDSPRow row;
    for (int i = 0; i < DSPSegments; ++i) {
        // Without the NoPosition test, -1 + 1 would light segment 0. At either end only the one
        // existing neighbour lights.
        const bool lit = p != NoPosition && (i == p - 1 || i == p + 1);
        row.Upper[i] = lit;
        row.Lower[i] = lit;
    }
    return row;
}

TDSPRow WidthRow(uint8_t bars)
{
    // Bars count both sides and the centre, so 5 gives half = 2 and segments 3 to 7. Even 0 bars
    // leave the centre lit.
    const int half = bars <= 2 ? 0 : bars >= 11 ? 5 : (bars - 1) / 2;
    TDSPRow row;
    for (int i = 0; i < DSPSegments; ++i)
        row.Upper[i] = i >= 5 - half && i <= 5 + half;
    return row;
}

int ShiftSegment(int32_t hz)
{
    static constexpr std::array<int, 11> upper{-600, -400, -200, -100, -20, 19,
                                               99,   199,  399,  599,  9999};
    // Out-of-range shifts show as centred. Negative values are valid here, which rules out
    // FirstBound; -19 to 19 is the centre and 150 gives segment 7.
    if (hz < -9999 || hz > 9999)
        return 5;
    for (int i = 0; i < 11; ++i)
        if (hz <= upper[i])
            return i;
    return 5;
}

} // namespace widgets
