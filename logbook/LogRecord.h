// TLogRecord: the one QSO record. It renders itself as a logbook line and
// reads itself back from one, builds the worked-before key and the search
// prefix, and normalises every value through its setters, so a value from a
// file, an ADIF record or the logging panel ends up in the same form. It does
// no input or output. Not shared between threads: the logbook engine reuses
// one on the main thread, ADIF workers make their own.
//
// TLogInfo sums up earlier QSOs with one call; TLogFilter holds the grid's
// filter values and the logging panel's search values.
#pragma once

#include "logbook/LogTables.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <bitset>
#include <cstdint>

// Strips every character up to 0x20 at both ends (blanks and controls).
QStringView LogTrim(QStringView text);

// The date and time forms of a logbook line, shared by the record and the
// engine's line check. False means a conversion error: text that is no
// number or no possible date or time. A length the form does not know gives
// no date and true.
bool ParseQSODateText(QStringView text, QDate& date);   // 8, 10 or 6 characters
bool ParseQSLDateText(QStringView text, QDate& date);   // 8 or 6 characters
bool ParseTimeText(QStringView text, int& secondsOfDay); // hh[mm[ss]], ":" ignored

// Why a line stopped the reader; Ok when it was read whole.
struct TExplodeResult {
    bool Ok = true;
    int StopField = -1; // the field whose text did not convert
    QString Why;        // e.g. "bad TIME_ON \"14x\""
};

class TLogInfo;

// What an ADIF length counts: characters (a Windows-1252 file, where they
// are bytes too), or the bytes of a UTF-8 file.
enum class TADIFLengths { Characters, Utf8Bytes };

class TLogRecord {
public:
    TLogRecord();

    void Clear();
    // Reads one logbook line; a bad date or time ends the reading there,
    // with the fields read so far kept and the rest at their defaults.
    TExplodeResult ExplodeQSOLine(QStringView LogLine);
    // Reads the fields in Wanted and, as they can end the reading, the dates
    // and times before the last of them: each wanted field ends up as the
    // whole reading leaves it. The other fields keep their defaults.
    using TFieldSet = std::bitset<logtables::kFieldCount>;
    TExplodeResult ExplodeQSOLine(QStringView LogLine, const TFieldSet& Wanted);
    // Copies into ALogRecord every field whose changed flag is set here.
    void CopyLogRecord(TLogRecord& ALogRecord) const;
    void CopyToLogInfo(TLogInfo& ALogInfo) const;
    static QString BandToQSOBand(TBand ABand);

    bool GetChanged(int Index) const;
    void SetChanged(int Index, bool Value);

    // Fields, in line order.
    QString StationCallsign() const { return FStationCallsign; }
    void SetStationCallsign(const QString& Value);
    QDate QSODate() const { return FQSODate; }
    void SetQSODate(const QDate& Value) { FQSODate = Value; }
    QString QSODateAsString() const;
    bool SetQSODateAsString(const QString& Value);
    QString QSODateCabrillo() const;
    // Seconds since midnight UTC; 0 also means unset.
    int TimeOn() const { return FTimeOn; }
    void SetTimeOn(int SecondsOfDay);
    void SetTimeOnHHMM(int SecondsOfDay);
    QString TimeOnAsString() const;
    bool SetTimeOnAsString(const QString& Value);
    QString TimeOnAsStringHHMM() const;
    bool TimeONHasSeconds() const { return FTimeOn % 60 != 0; }
    QString Call() const { return FCall; }
    void SetCall(const QString& Value);
    TBand Band() const { return FBand; }
    void SetBand(TBand Value) { FBand = Value; }
    QString BandAsString() const { return BandToQSOBand(FBand); }
    void SetBandAsString(const QString& Value);
    TBand BandRX() const { return FBandRX; }
    void SetBandRX(TBand Value) { FBandRX = Value; }
    QString BandRXAsString() const { return BandToQSOBand(FBandRX); }
    void SetBandRXAsString(const QString& Value);
    TQSOMode Mode() const { return FMode; }
    void SetMode(TQSOMode Value) { FMode = Value; }
    QString ModeAsString() const;
    void SetModeAsString(const QString& Value);
    TModeType ModeType() const;
    QString SubMode() const { return FSubMode; }
    void SetSubMode(const QString& Value);
    // Hz, held in 64 bits.
    int64_t Freq() const { return FFreq; }
    void SetFreq(int64_t Value) { FFreq = Value < 0 ? 0 : Value; }
    QString FreqAsString() const { return FreqToText(FFreq); }
    void SetFreqAsString(const QString& Value) { FFreq = TextToFreq(Value); }
    int64_t FreqRX() const { return FFreqRX; }
    void SetFreqRX(int64_t Value) { FFreqRX = Value < 0 ? 0 : Value; }
    QString FreqRXAsString() const { return FreqToText(FFreqRX); }
    void SetFreqRXAsString(const QString& Value) { FFreqRX = TextToFreq(Value); }
    TPropMode PropMode() const { return FPropMode; }
    void SetPropMode(TPropMode Value) { FPropMode = Value; }
    QString PropModeAsString() const;
    void SetPropModeAsString(const QString& Value);
    QString SATName() const { return FSATName; }
    void SetSATName(const QString& Value) { FSATName = Value; }
    QString RSTSent() const { return FRSTSent; }
    void SetRSTSent(const QString& Value);
    QString STX() const { return FSTX; }
    void SetSTX(const QString& Value);
    QString RSTRcvd() const { return FRSTRcvd; }
    void SetRSTRcvd(const QString& Value);
    QString SRX() const { return FSRX; }
    void SetSRX(const QString& Value);
    QString Comment() const { return FComment; }
    void SetComment(const QString& Value);
    QString ContactedOP() const { return FContactedOP; }
    void SetContactedOP(const QString& Value);
    QString Name() const { return FName; }
    void SetName(const QString& Value);
    QString QTH() const { return FQTH; }
    void SetQTH(const QString& Value);
    QString GridSquare() const { return FGridSquare; }
    void SetGridSquare(const QString& Value);
    QString DXCC() const { return FDXCC; }
    void SetDXCC(const QString& Value);
    int DXCCNo() const { return FDXCCNo; }
    bool WAECountry() const { return FWAECountry; }
    TContinent Cont() const { return FCont; }
    void SetCont(TContinent Value) { FCont = Value; }
    QString ContAsString() const;
    void SetContAsString(const QString& Value);
    QString CQZ() const { return FCQZ; }
    void SetCQZ(const QString& Value);
    // 0 when empty or not a number.
    int CQZAsInteger() const;
    QString State() const { return FState; }
    void SetState(const QString& Value) { FState = Value; }
    QString QSLVia() const { return FQSLVia; }
    void SetQSLVia(const QString& Value);
    QString QSLSent() const { return FQSLSent; }
    void SetQSLSent(const QString& Value);
    QString QSLRcvd() const { return FQSLRcvd; }
    void SetQSLRcvd(const QString& Value);
    QDate QSLSDate() const { return FQSLSDate; }
    void SetQSLSDate(const QDate& Value) { FQSLSDate = Value; }
    QString QSLSDateAsString() const { return DateToText(FQSLSDate); }
    bool SetQSLSDateAsString(const QString& Value);
    QDate QSLRDate() const { return FQSLRDate; }
    void SetQSLRDate(const QDate& Value) { FQSLRDate = Value; }
    QString QSLRDateAsString() const { return DateToText(FQSLRDate); }
    bool SetQSLRDateAsString(const QString& Value);
    QString LoTWQSLSent() const { return FLoTWQSLSent; }
    void SetLoTWQSLSent(const QString& Value);
    QString LoTWQSLRcvd() const { return FLoTWQSLRcvd; }
    void SetLoTWQSLRcvd(const QString& Value);
    QString ContestID() const { return FContestID; }
    void SetContestID(const QString& Value) { FContestID = Value; }
    QString IOTA() const { return FIOTA; }
    void SetIOTA(const QString& Value) { FIOTA = Value; }
    QString eQSLQSLSent() const { return FeQSLQSLSent; }
    void SeteQSLQSLSent(const QString& Value) { FeQSLQSLSent = Value; }
    QString eQSLQSLRcvd() const { return FeQSLQSLRcvd; }
    void SeteQSLQSLRcvd(const QString& Value) { FeQSLQSLRcvd = Value; }

    // What the logging panel shows, for the message macros; kept by Clear.
    QString LogWindowCall, LogWindowName, LogWindowRST, LogWindowSTX;

    // The text of field Index as the line holds it (before sanitising).
    QString FieldText(int Index) const;
    // Sets field Index from its line text; false on a conversion error.
    bool SetFieldText(int Index, const QString& Text);

    QString QSOLine() const;
    static QString FileHeader();
    // ADIF record of a logbook line: every non-empty field as it stands.
    static QString GetADIFRecord(QStringView Line, TADIFLengths Lengths = TADIFLengths::Characters);
    // The record TQSL signs; reads Line into this record first.
    QString GetLoTWRecord(QStringView Line, TADIFLengths Lengths = TADIFLengths::Characters);
    // Cabrillo 3.0 QSO line (81 characters); empty for a band or mode a
    // contest log does not carry. Texts cut to their columns are added to Cut.
    QString GetCabrilloRecord(const QString& MyCallsign, QStringList* Cut = nullptr) const;
    QString FreqCabrillo() const;
    QString ModeCabrillo() const;
    QString CallbookLine() const;
    QString QSOLineToFind() const;
    QString AllInfos() const;
    bool IsComplete() const;

    static QString DateToText(const QDate& Value);
    static QString FreqToText(int64_t Hz);
    static int64_t TextToFreq(const QString& Text);

private:
    static QString NoSemicolon(const QString& Value);
    // The member holding field Index as text; null for fields kept otherwise.
    const QString* StoredText(int Index) const;
    // The field's text as the logbook line holds it (before sanitising).
    void AppendFieldText(QString& Out, int Index) const;

    QString FStationCallsign;
    QDate FQSODate;
    int FTimeOn = 0;
    QString FCall;
    TBand FBand = TBand::bd40;
    TQSOMode FMode = TQSOMode::qmCW;
    TBand FBandRX = TBand::bdAll;
    int64_t FFreq = 0;
    int64_t FFreqRX = 0;
    TPropMode FPropMode = TPropMode::pmNone;
    QString FSATName, FRSTSent, FSTX, FRSTRcvd, FSRX, FComment, FContactedOP, FName, FQTH, FGridSquare, FDXCC;
    int FDXCCNo = 0;
    bool FWAECountry = false;
    TContinent FCont = TContinent::coAll;
    QString FCQZ, FState, FQSLVia;
    QString FQSLSent, FQSLRcvd;
    QDate FQSLSDate, FQSLRDate;
    QString FLoTWQSLSent, FLoTWQSLRcvd, FContestID, FIOTA, FSubMode, FeQSLQSLSent, FeQSLQSLRcvd;
    QString FRememberedMode;
    std::array<bool, logtables::kFieldCount> FChanged{};
};

// First value offered wins for each field.
class TLogInfo {
public:
    QString FCQZ;
    int FDXCCNo = 0;
    QString FGridSquare, FIOTA, FName, FQSLVia, FSRX, FState;

    void SetCQZ(const QString& v) { Keep(FCQZ, v); }
    void SetDXCCNo(int v)
    {
        if (FDXCCNo == 0)
            FDXCCNo = v;
    }
    void SetGridSquare(const QString& v) { Keep(FGridSquare, v); }
    void SetIOTA(const QString& v) { Keep(FIOTA, v); }
    void SetName(const QString& v) { Keep(FName, v); }
    void SetQSLVia(const QString& v) { Keep(FQSLVia, v); }
    void SetSRX(const QString& v) { Keep(FSRX, v); }
    void SetState(const QString& v) { Keep(FState, v); }

private:
    static void Keep(QString& field, const QString& v)
    {
        if (field.isEmpty())
            field = v;
    }
};

// The grid's filter row and the logging panel's search; all empty = no filter.
struct TLogFilter {
    QString Band, BandToFind, Call, CallToFind, Comment, Continent, CQZ, DXCC, GridSquare, LoTWQSLRcvd,
        LoTWQSLSent, Mode, ModeToFind, QSLRcvd, QSLSent, QSODate, RSTRcvd, RSTSent, SRX, STX, State, TimeOn;
    void Clear() { *this = TLogFilter(); }
};
