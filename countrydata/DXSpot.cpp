/*
 * Gives the spot records their behaviour: time conversion, display texts, colour, and the setters
 * that keep a raw value and what is derived from it in step. A spot is filled through TDXSpot,
 * whose setters work out validity, band and comment flags, and is then copied into a TSpot. The
 * way back runs through the same setters, so derived values are worked out again and some are then
 * overwritten with the stored ones.
 */
#include "countrydata/DXSpot.h"

#include <cmath>
#include <limits>

namespace {
// Day zero of TDateTime values, which count days with the time of day as a fraction: 1.5 is noon
// on 31 December 1899.
const QDateTime& Epoch()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return epoch;
}
} // namespace

TDateTime EncodeDateTime(const QDateTime& AUtc) { return double(Epoch().msecsTo(AUtc)) / 86400000.0; }

QDateTime DecodeDateTime(TDateTime AValue)
{
    // Rounds to the nearest millisecond; cutting off instead could lose one whenever the double
    // lies just below the whole value. Negative values count straight back, so -0.25 is 18:00 on
    // 29 December 1899.
    return Epoch().addMSecs(static_cast<qint64>(std::llround(AValue * 86400000.0)));
}

QString FormatDistance(uint16_t AKilometres, TRangeUnit AUnit)
{
    // The conversion is rounded to whole miles: 100 km is 62.1371 and shows as "62 mi".
    if (AUnit == TRangeUnit::ruMiles)
        return QStringLiteral("%1 mi").arg(static_cast<int64_t>(std::nearbyint(AKilometres * 0.621371)));
    return QStringLiteral("%1 km").arg(AKilometres);
}

QString FormatBearing(int16_t ADegrees) { return QStringLiteral("%1\u00b0").arg(ADegrees); }

// ---------------------------------------------------------------------------
// TSpot

uint32_t TSpot::GetColor() const
{
    // The order of the tests is the priority. An own spot beats everything, and the combined test
    // must precede the single ones or a spot both logged and wanted would show as merely logged.
    if (IsMySpot)
        return 0xFFFFFF;
    if (IsLogged && IsWanted)
        return 0x00FFFF;
    if (IsLogged)
        return 0x00FF99;
    if (IsWanted)
        return 0xFFFF99;
    // Reached only by spots neither logged nor wanted, so a wanted beacon keeps its wanted colour.
    if (IsBeacon || IsUseless)
        return 0x808080;
    return 0x83DBFC;
}

// ---------------------------------------------------------------------------
// TDXSpot

void TDXSpot::Clear()
{
    // Not every default is zero or false: AddDXSpot and IsValid start true, and the time stamp
    // becomes the current time. IsValid thus stays true with an empty call until SetCall checks
    // one.
    AddDXSpot = true;
    FBand = TBand::bdAll;
    FBearing = {};
    CQZone.clear();
    FCall.clear();
    FCleanComments.clear();
    FComments.clear();
    Cont = TContinent::coAll;
    CountryName.clear();
    CountryRegion.clear();
    DistanceSP = 0;
    DistanceLP = 0;
    DXCCItemIndex = 0;
    DXCCNo = 0;
    FFrequencyA = 0;
    FFrequencyAsString.clear();
    FrequencyB = 0;
    ID = 0;
    ITUZone.clear();
    IsAward = false;
    IsBeacon = false;
    IsLogged = false;
    IsMySpot = false;
    IsUseless = false;
    HasPath = false;
    IsValid = true;
    IsWanted = false;
    Latitude = 0;
    Locator.clear();
    Longitude = 0;
    ModeType = TModeType::mtAll;
    Prefix.clear();
    Split = false;
    Spotter.clear();
    SpotterCont = TContinent::coAll;
    SpotterDXCCNo = 0;
    TimeStamp = UTCNow();
    UTCDiff = 0;
}

// Accepts only A to Z, 0 to 9 and the slash, so a lower-case call fails and must be upper-cased
// beforehand. "K1A" passes, "K1" is too short.
bool TDXSpot::IsValidCall(const QString& Value)
{
    int letters = 0;
    int digits = 0;
    for (const QChar c : Value) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z')
            ++letters;
        else if ((u >= '0' && u <= '9') || u == '/')
            ++digits;
        else
            return false;
    }
    return Value.size() >= 3 && letters > 0 && digits > 0;
}

void TDXSpot::SetCall(const QString& Value)
{
    // An invalid call is stored all the same; only IsValid tells the difference.
    FCall = Value;
    IsValid = IsValidCall(Value);
}

void TDXSpot::SetComments(const QString& Value)
{
    FComments = Value;
    // The cleaning uses Spotter as it stands at this moment, and the two flags below are read from
    // the result of this same call, so it has to come first.
    FCleanComments = FDXSpotComment.DefineCleanComment(Value, Spotter);
    IsUseless = FDXSpotComment.IsUselessSpot();
    IsAward = FDXSpotComment.IsAwardSpot();
}

static TBand BandOf(int64_t hz)
{
    // FrequencyToBand gets a 32-bit value, so anything above 2147483647 Hz would be mangled by the
    // cast; it counts as no particular band instead.
    if (hz < 0 || hz > std::numeric_limits<int32_t>::max())
        return TBand::bdAll;
    return FrequencyToBand(static_cast<int32_t>(hz));
}

void TDXSpot::SetFrequencyA(int64_t Value)
{
    FFrequencyA = Value;
    FBand = BandOf(Value);
    // The text is in kHz with one decimal, cut off rather than rounded: 14025570 Hz gives 140255
    // tenths and "14025.5".
    const int64_t tenths = Value / 100;
    FFrequencyAsString = QStringLiteral("%1.%2").arg(tenths / 10).arg(std::abs(tenths % 10));
}

void TDXSpot::SetFrequencyAsString(const QString& Value)
{
    // Band and frequency are reset first, so each early return below leaves the trimmed text with
    // frequency 0 and no particular band.
    FBand = TBand::bdAll;
    FFrequencyA = 0;
    FFrequencyAsString = Value.trimmed();
    const qsizetype dot = FFrequencyAsString.indexOf(u'.');
    if (dot < 0)
        return;
    bool ok = false;
    const QStringView text(FFrequencyAsString);
    const int64_t khz = text.left(dot).toLongLong(&ok);
    // The upper limit leaves room for the multiplication by 1000 and the added hundreds of hertz
    // without overflow.
    if (!ok || khz < 0 || khz > std::numeric_limits<int64_t>::max() / 1000 - 1)
        return;
    // Only the first decimal counts: "14025.57" gives 14025 and 5, hence 14025500 Hz. With nothing
    // after the dot the conversion fails.
    const int digit = text.mid(dot + 1, 1).toInt(&ok);
    if (!ok || digit < 0)
        return;
    FFrequencyA = khz * 1000 + digit * 100;
    FBand = BandOf(FFrequencyA);
}

void TDXSpot::CopyToTSpot(TSpot& ASpot) const
{
    // Zones, country name, prefix, position, long-path distance and IsValid are not carried over,
    // so read them from the TDXSpot itself.
    ASpot.Band = FBand;
    ASpot.BearingSP = FBearing[0];
    ASpot.SetCall(FCall);
    ASpot.SetCleanComment(FCleanComments);
    ASpot.SetComment(FComments);
    ASpot.Cont = Cont;
    ASpot.DistanceSP = DistanceSP;
    ASpot.HasPath = HasPath;
    ASpot.DXCCNo = DXCCNo;
    ASpot.FrequencyA = FFrequencyA;
    ASpot.FrequencyB = FrequencyB;
    ASpot.SetFrequencyText(FFrequencyAsString);
    ASpot.ID = ID;
    ASpot.IsAward = IsAward;
    ASpot.IsBeacon = IsBeacon;
    ASpot.IsLogged = IsLogged;
    ASpot.IsMySpot = IsMySpot;
    ASpot.IsWanted = IsWanted;
    ASpot.IsUseless = IsUseless;
    ASpot.Locator = Locator;
    ASpot.ModeType = ModeType;
    ASpot.Split = Split;
    ASpot.SetSpotter(Spotter);
    ASpot.SpotterCont = SpotterCont;
    ASpot.SpotterDXCCNo = SpotterDXCCNo;
    ASpot.TimeStamp = TimeStamp;
}

void TDXSpot::CopyFromTSpot(const TSpot& ASpot)
{
    FBand = ASpot.Band;
    FBearing[0] = ASpot.BearingSP;
    // Going through the setter works out IsValid again, which a TSpot does not hand back. Fields
    // not assigned in this method keep their earlier values, as nothing is cleared here.
    SetCall(ASpot.Call());
    FCleanComments = ASpot.CleanComment();
    SetComments(ASpot.Comment());
    Cont = ASpot.Cont;
    DXCCNo = ASpot.DXCCNo;
    DistanceSP = ASpot.DistanceSP;
    HasPath = ASpot.HasPath;
    // Rebuilds band and frequency text from the number, so the band set at the top gives way to
    // the derived one.
    SetFrequencyA(ASpot.FrequencyA);
    FrequencyB = ASpot.FrequencyB;
    ID = ASpot.ID;
    // This and IsUseless must be copied after SetComments, which sets both from the comment; the
    // stored flags are meant to win.
    IsAward = ASpot.IsAward;
    IsBeacon = ASpot.IsBeacon;
    IsLogged = ASpot.IsLogged;
    IsMySpot = ASpot.IsMySpot;
    IsWanted = ASpot.IsWanted;
    IsUseless = ASpot.IsUseless;
    Locator = ASpot.Locator;
    ModeType = ASpot.ModeType;
    Split = ASpot.Split;
    Spotter = ASpot.Spotter();
    SpotterCont = ASpot.SpotterCont;
    SpotterDXCCNo = ASpot.SpotterDXCCNo;
    TimeStamp = ASpot.TimeStamp;
}
