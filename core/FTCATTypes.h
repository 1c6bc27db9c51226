// Enumerations of the radio's settings. Ordinals are decoded from and
// encoded into CAT text and stored in presets: keep the order.
#pragma once

enum class TAntenna { ant1, ant2, ant3, ant4 };
enum class TAntennaTuner { atOff, atOn, atStart };
enum class TAGC { agcOff, agcFast, agcMid, agcSlow, agcAuto, agcAutoFast, agcAutoMid, agcAutoSlow };
enum class TAttenuator { attOff, att6dB, att12dB, att18dB };
enum class TContour { conOff, conOn, conAPF };
enum class TIPO { ipo1, ipoAmp1, ipoAmp2, ipo2 };
enum class TMeterSwitch { mtCOMP, mtALC, mtPO, mtSWR, mtID, mtVDD };
enum class TMicEQ {
    meqMicLowF, meqMicLowG, meqMicLowQ, meqMicMidF, meqMicMidG, meqMicMidQ,
    meqMicHighF, meqMicHighG, meqMicHighQ, meqProcLowF, meqProcLowG, meqProcLowQ,
    meqProcMidF, meqProcMidG, meqProcMidQ, meqProcHighF, meqProcHighG, meqProcHighQ,
    meqTXBandwidth, meqNone
};
enum class TMode { mdLSB, mdUSB, mdCW, mdFM, mdAM, mdFSK, mdCW_R, mdPKT_L, mdFSK_R, mdPKT_FM, mdFM_N, mdPKT_U };
enum class TNoiseBlanker { nbOff, nbOn, nbWide };
enum class TProcessor { pOff, pOn, pMicEq };
enum class TRoofingFilter {
    rfltAuto, rflt15kHz, rflt6kHz, rflt3kHz, rfltAuto15kHz, rfltAuto6kHz, rfltAuto3kHz,
    rflt600Hz, rflt300Hz, rfltAuto600Hz, rfltAuto300Hz
};
enum class TTransceiver { FT2000, FT2000D, FT950, FTDX5000 };
enum class TVFOMemoryMode { vmVFOMode, vmMemoryMode, vmMemoryTune, vmQMB, vmQMBMT };
enum class TVRFState { vrfStateOff, vrfStateOn, vrfStateDefault };
enum class TVRFType { vrfTypeVRF, vrfuTuneTypeOn };

// Number of values of an enumeration whose last value is given, for tables
// indexed by ordinal.
template <typename E>
constexpr int EnumCount(E last) { return static_cast<int>(last) + 1; }

// Maps a decoded ordinal to the enumeration; false when it lies outside
// 0..last, so a value from the wire never becomes an invalid enum.
template <typename E>
constexpr bool OrdinalToEnum(int ordinal, E last, E& out)
{
    if (ordinal < 0 || ordinal > static_cast<int>(last))
        return false;
    out = static_cast<E>(ordinal);
    return true;
}
