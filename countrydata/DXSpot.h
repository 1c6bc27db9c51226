// The two spot records. TDXSpot is the working record a cluster line is
// parsed into; the call parser fills its country data, the filters test it
// and the logging panel receives it. TSpot is the compact record the spot
// and band-map lists keep, its texts cut to fixed lengths. Records move
// between the two kinds only through CopyToTSpot, CopyFromTSpot and
// CopySpot. Main thread only.
#pragma once

#include "core/RCTypes.h"
#include "countrydata/DXSpotComment.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// Days since 30 December 1899 with the time of day as the fraction.
using TDateTime = double;

// A UTC date and time as a TDateTime, and back.
TDateTime EncodeDateTime(const QDateTime& AUtc);
QDateTime DecodeDateTime(TDateTime AValue);

// "%d km", or "%d mi" of the kilometres x 0.621371 rounded half to even.
QString FormatDistance(uint16_t AKilometres, TRangeUnit AUnit);
// "%d°".
QString FormatBearing(int16_t ADegrees);

class TSpot {
public:
    static constexpr int kCallLength = 14;
    static constexpr int kCleanCommentLength = 31;
    static constexpr int kCommentLength = 31;
    static constexpr int kFrequencyTextLength = 8;
    static constexpr int kSpotterLength = 12;

    TSpot() : TimeStamp(UTCNow()) {}
    // Everything zero or empty, the time stamp now (UTC).
    void Clear() { *this = TSpot(); }
    // Copies every field into ASpot.
    void CopySpot(TSpot& ASpot) const { ASpot = *this; }

    // RGB: mine, logged and wanted, logged, wanted, beacon, useless, other;
    // the first that holds wins.
    uint32_t GetColor() const;
    // Empty without a path (HasPath).
    QString GetDistance(TRangeUnit AUnit) const { return HasPath ? FormatDistance(DistanceSP, AUnit) : QString(); }
    QString GetBearing() const { return HasPath ? FormatBearing(BearingSP) : QString(); }

    const QString& Call() const { return FCall; }
    void SetCall(const QString& Value) { FCall = Value.left(kCallLength); }
    const QString& CleanComment() const { return FCleanComment; }
    void SetCleanComment(const QString& Value) { FCleanComment = Value.left(kCleanCommentLength); }
    const QString& Comment() const { return FComment; }
    void SetComment(const QString& Value) { FComment = Value.left(kCommentLength); }
    const QString& FrequencyText() const { return FFrequencyText; }
    void SetFrequencyText(const QString& Value) { FFrequencyText = Value.left(kFrequencyTextLength); }
    const QString& Spotter() const { return FSpotter; }
    void SetSpotter(const QString& Value) { FSpotter = Value.left(kSpotterLength); }

    TBand Band = TBand::bdAll;
    int16_t BearingSP = 0;
    TContinent Cont = TContinent::coAll;
    uint16_t DistanceSP = 0;
    int32_t DXCCNo = 0;
    // Hz; 64 bits so microwave texts stay what they say.
    int64_t FrequencyA = 0;
    int64_t FrequencyB = 0;
    uint16_t ID = 0;
    bool IsAward = false;
    bool IsBeacon = false;
    bool IsLogged = false;
    bool IsMySpot = false;
    bool IsWanted = false;
    bool IsUseless = false;
    QString Locator;
    TModeType ModeType = TModeType::mtAll;
    bool Split = false;
    // Bearing and distance were made from a known own position; without it
    // they are 0 and are not shown.
    bool HasPath = false;
    TContinent SpotterCont = TContinent::coAll;
    int32_t SpotterDXCCNo = 0;
    TDateTime TimeStamp = 0;

private:
    QString FCall;
    QString FCleanComment;
    QString FComment;
    QString FFrequencyText;
    QString FSpotter;
};

class TDXSpot {
public:
    TDXSpot() { Clear(); }
    // AddDXSpot and IsValid on, every other flag off, numbers 0, texts
    // empty, continent coAll, mode mtAll, the time stamp UTC now.
    void Clear();

    const QString& Call() const { return FCall; }
    // Stores the call as given and sets IsValid: at least three characters,
    // only A-Z, 0-9 and "/", at least one letter and one digit or "/".
    void SetCall(const QString& Value);
    static bool IsValidCall(const QString& Value);

    const QString& Comments() const { return FComments; }
    // Stores the comment and cleans it with the spotter held now.
    void SetComments(const QString& Value);
    const QString& CleanComments() const { return FCleanComments; }
    void SetCleanComments(const QString& Value) { FCleanComments = Value; }

    int64_t FrequencyA() const { return FFrequencyA; }
    // Hz; also sets Band and the kHz text with one decimal.
    void SetFrequencyA(int64_t Value);
    const QString& FrequencyAsString() const { return FFrequencyAsString; }
    // Whole kHz before "." x 1000 plus the one digit after it x 100; a text
    // without "." or that is no number gives 0 Hz and band bdAll.
    void SetFrequencyAsString(const QString& Value);
    TBand Band() const { return FBand; }
    void SetBand(TBand Value) { FBand = Value; }

    int16_t Bearing(int Index) const { return FBearing[Index]; }
    void SetBearing(int Index, int16_t Value) { FBearing[Index] = Value; }
    // Empty without a path (HasPath). Index 0 short path, 1 long path.
    QString GetDistanceSP(TRangeUnit AUnit) const { return HasPath ? FormatDistance(DistanceSP, AUnit) : QString(); }
    QString GetDistanceLP(TRangeUnit AUnit) const { return HasPath ? FormatDistance(DistanceLP, AUnit) : QString(); }
    QString GetBearing(int Index) const { return HasPath ? FormatBearing(FBearing[Index]) : QString(); }

    void CopyToTSpot(TSpot& ASpot) const;
    void CopyFromTSpot(const TSpot& ASpot);

    const TDXSpotComment& DXSpotComment() const { return FDXSpotComment; }

    bool AddDXSpot = true;
    QString CQZone;
    TContinent Cont = TContinent::coAll;
    QString CountryName;
    QString CountryRegion;
    uint16_t DistanceSP = 0;
    uint16_t DistanceLP = 0;
    int32_t DXCCItemIndex = 0;
    int32_t DXCCNo = 0;
    int64_t FrequencyB = 0;
    uint16_t ID = 0;
    QString ITUZone;
    bool IsAward = false;
    bool IsBeacon = false;
    bool IsLogged = false;
    bool IsMySpot = false;
    bool IsUseless = false;
    bool IsValid = true;
    bool IsWanted = false;
    // As TSpot::HasPath.
    bool HasPath = false;
    double Latitude = 0;
    QString Locator;
    // Degrees, west positive.
    double Longitude = 0;
    TModeType ModeType = TModeType::mtAll;
    QString Prefix;
    bool Split = false;
    QString Spotter;
    TContinent SpotterCont = TContinent::coAll;
    int32_t SpotterDXCCNo = 0;
    TDateTime TimeStamp = 0;
    double UTCDiff = 0;

private:
    TBand FBand = TBand::bdAll;
    std::array<int16_t, 2> FBearing{};
    QString FCall;
    QString FCleanComments;
    QString FComments;
    TDXSpotComment FDXSpotComment;
    int64_t FFrequencyA = 0;
    QString FFrequencyAsString;
};
