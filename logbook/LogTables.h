// The value tables the QSO record, the logbook file, ADIF and Cabrillo share.
// Index 0 of each is the empty text ("none" or "all"); lookups by text ignore
// case. The orders are part of the file formats: a mode is stored as its
// index, and a field's number is its place in the line and in ADIF.
#pragma once

#include "core/RCTypes.h"

#include <QStringView>
#include <array>
#include <cstdint>

// Names ADIF added later come last: ordinals keep their meaning.
enum class TPropMode : uint8_t {
    pmNone, pmAUR, pmAUE, pmBS, pmECH, pmEME, pmES, pmFAI, pmF2, pmINTERNET,
    pmION, pmIRL, pmMS, pmRPT, pmRS, pmSAT, pmTEP, pmTR, pmAS, pmGWAVE, pmLOS,
};

enum class TQSOMode : uint8_t {
    qmNone, qmCW, qmSSB, qmRTTY, qmFT8, qmFT4, qmPSK, qmJT65, qmJT9, qmAM, qmFM,
    qmARDOP, qmATV, qmC4FM, qmCHIP, qmCLO, qmCONTESTI, qmDIGITALVOICE, qmDOMINO,
    qmDSTAR, qmFAX, qmFSK441, qmHELL, qmISCAT, qmJT4, qmJT6M, qmJT44, qmMFSK,
    qmMSK144, qmMT63, qmOLIVIA, qmOPERA, qmPAC, qmPAX, qmPKT, qmPSK2K, qmQ15,
    qmQRA64, qmROS, qmRTTYM, qmSSTV, qmT10, qmTHOR, qmTHRB, qmTOR, qmV4, qmVOI,
    qmWINMOR, qmWSPR,
};

namespace logtables {

inline constexpr std::array<QStringView, 15> kBandNames = {
    u"", u"160m", u"80m", u"60m", u"40m", u"30m", u"20m", u"17m", u"15m", u"12m", u"10m", u"6m", u"4m", u"2m", u"70cm",
};

inline constexpr std::array<QStringView, 8> kContinentNames = {u"", u"AF", u"AS", u"EU", u"NA", u"OC", u"SA", u"AN"};

inline constexpr std::array<QStringView, 21> kPropModeNames = {
    u"", u"AUR", u"AUE", u"BS", u"ECH", u"EME", u"ES", u"FAI", u"F2", u"INTERNET",
    u"ION", u"IRL", u"MS", u"RPT", u"RS", u"SAT", u"TEP", u"TR", u"AS", u"GWAVE", u"LOS",
};

inline constexpr std::array<QStringView, 49> kModeNames = {
    u"", u"CW", u"SSB", u"RTTY", u"FT8", u"FT4", u"PSK", u"JT65", u"JT9", u"AM", u"FM",
    u"ARDOP", u"ATV", u"C4FM", u"CHIP", u"CLO", u"CONTESTI", u"DIGITALVOICE", u"DOMINO",
    u"DSTAR", u"FAX", u"FSK441", u"HELL", u"ISCAT", u"JT4", u"JT6M", u"JT44", u"MFSK",
    u"MSK144", u"MT63", u"OLIVIA", u"OPERA", u"PAC", u"PAX", u"PKT", u"PSK2K", u"Q15",
    u"QRA64", u"ROS", u"RTTYM", u"SSTV", u"T10", u"THOR", u"THRB", u"TOR", u"V4", u"VOI",
    u"WINMOR", u"WSPR",
};
static_assert(kModeNames.size() == size_t(TQSOMode::qmWSPR) + 1);
static_assert(kPropModeNames.size() == size_t(TPropMode::pmLOS) + 1);
static_assert(kBandNames.size() == size_t(TBand::bd70c) + 1);
static_assert(kContinentNames.size() == size_t(TContinent::coAN) + 1);

// Ground wave and line of sight are plain radio contacts that TQSL's list
// (2.6.5) lacks: sent without a mode, since TQSL refuses a log naming them.
// INTERNET and RPT stay in the upload: left out, such a contact would be
// signed as a radio QSO; TQSL says in its own words why it refuses them.
inline constexpr bool LoTWTakes(TPropMode Mode)
{
    switch (Mode) {
    case TPropMode::pmNone: case TPropMode::pmGWAVE: case TPropMode::pmLOS:
        return false;
    default:
        return true;
    }
}

// "MODE:SUB1,SUB2,...": split at commas only; blanks belong to a submode.
inline constexpr std::array<QStringView, 19> kSubModes = {
    u"CHIP:CHIP64,CHIP128",
    u"DOMINO:DOMINOEX,DOMINOF",
    u"HELL:FMHELL,FSKHELL,HELL80,HFSK,PSKHELL",
    u"ISCAT:ISCAT-A,ISCAT-B",
    u"JT4:JT4A,JT4B,JT4C,JT4D,JT4E,JT4F,JT4G",
    u"JT9:JT9-1,JT9-2,JT9-5,JT9-10,JT9-30,JT9A,JT9B,JT9C,JT9D,JT9E,JT9E FAST,JT9F,JT9F FAST,JT9G,JT9G FAST,JT9H,JT9H FAST",
    u"JT65:JT65A,JT65B,JT65B2,JT65C,JT65C2",
    u"MFSK:FSQCALL,FT4,JS8,MFSK4,MFSK8,MFSK11,MFSK16,MFSK22,MFSK31,MFSK32,MFSK64,MFSK128",
    u"OLIVIA:OLIVIA 4/125,OLIVIA 4/250,OLIVIA 8/250,OLIVIA 8/500,OLIVIA 16/500,OLIVIA 16/1000,OLIVIA 32/1000",
    u"OPERA:OPERA-BEACON,OPERA-QSO",
    u"PAC:PAC2,PAC3,PAC4",
    u"PAX:PAX2",
    u"PSK:FSK31,PSK10,PSK31,PSK63,PSK63F,PSK125,PSK250,PSK500,PSK1000,PSKAM10,PSKAM31,PSKAM50,PSKFEC31,QPSK31,QPSK63,QPSK125,QPSK250,QPSK500,SIM31",
    u"QRA64:QRA64A,QRA64B,QRA64C,QRA64D,QRA64E",
    u"ROS:ROS-EME,ROS-HF,ROS-MF",
    u"RTTY:ASCI",
    u"SSB:LSB,USB",
    u"THRB:THRBX",
    u"TOR:AMTORFEC,GTOR",
};

// The 36 fields of a QSO in line, changed-flag and ADIF order.
inline constexpr int kFieldCount = 36;
inline constexpr std::array<QStringView, kFieldCount> kFieldNames = {
    u"STATION_CALLSIGN", u"QSO_DATE", u"TIME_ON", u"CALL", u"BAND", u"MODE", u"BAND_RX", u"FREQ", u"FREQ_RX",
    u"PROP_MODE", u"SAT_NAME", u"RST_SENT", u"STX", u"RST_RCVD", u"SRX", u"COMMENT", u"CONTACTED_OP", u"NAME",
    u"QTH", u"GRIDSQUARE", u"DXCC", u"CONT", u"CQZ", u"STATE", u"QSL_VIA", u"QSL_SENT", u"QSLSDATE", u"QSL_RCVD",
    u"QSLRDATE", u"LOTW_QSL_SENT", u"LOTW_QSL_RCVD", u"CONTEST_ID", u"IOTA", u"SUBMODE", u"EQSL_QSL_SENT",
    u"EQSL_QSL_RCVD",
};

enum TField : int {
    fdStationCallsign, fdQSODate, fdTimeOn, fdCall, fdBand, fdMode, fdBandRX, fdFreq, fdFreqRX, fdPropMode,
    fdSATName, fdRSTSent, fdSTX, fdRSTRcvd, fdSRX, fdComment, fdContactedOP, fdName, fdQTH, fdGridSquare,
    fdDXCC, fdCont, fdCQZ, fdState, fdQSLVia, fdQSLSent, fdQSLSDate, fdQSLRcvd, fdQSLRDate, fdLoTWQSLSent,
    fdLoTWQSLRcvd, fdContestID, fdIOTA, fdSubMode, fdEQSLQSLSent, fdEQSLQSLRcvd,
};
static_assert(fdEQSLQSLRcvd == kFieldCount - 1);

// Index of a name in a table ignoring case; 0 when absent.
template <size_t N>
int Lookup(const std::array<QStringView, N>& table, QStringView text)
{
    // Lines hold the names as the table does: try that first.
    for (size_t i = 1; i < N; ++i)
        if (table[i] == text)
            return int(i);
    // Case folding keeps the length, so only names of that length can match.
    for (size_t i = 1; i < N; ++i)
        if (table[i].size() == text.size() && table[i].compare(text, Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

} // namespace logtables
