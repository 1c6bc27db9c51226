/*
 * Finds the country, zones, position, bearing and distance for a radio call from look-up files
 * held in memory. Open rebuilds those files if needed, loads them into name lists and ends with
 * Link, which ties exact calls to prefixes and prefixes to countries. FindCountry then reduces a
 * call to its deciding part, takes the longest matching prefix and fills the spot from the linked
 * entries. Paths to country and area centres are computed beforehand by MakeCourses, so a new own
 * locator has to go through SetMyLocator. The path arithmetic counts west longitude as positive.
 */
#include "countrydata/DXCallParser.h"

#include "countrydata/DXDataFiles.h"
#include "countrydata/DXSpot.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

Q_DECLARE_LOGGING_CATEGORY(lcCountryData)

namespace {

// The single-precision angle constants of the country data's own tools,
// kept so bearings agree to the degree with theirs.
constexpr double kDegToRad = double(0.0174532924f);
constexpr double kRadToDeg = double(57.29578f);
constexpr double kEarthRadiusKm = 6367.0;
constexpr double kKmToMiles = 0.621371;
constexpr double kPi = 3.14159265358979323846;

// Pads a one-digit zone, "5" to "05"; an empty or longer text stays as it is.
QString TwoDigits(const QString& zone) { return zone.size() == 1 ? u'0' + zone : zone; }

// "(n)" and "[n]" anywhere in the value; the primary prefix ends at the
// first of them.
void ParseZoned(const QString& value, QString& primary, QString& cq, QString& itu)
{
    // The brackets may come in either order, as the cut is the smaller of the two positions:
    // "K(5)[8]" gives primary "K", CQ "05" and ITU "08". A bracket that is never closed still ends
    // the primary prefix but sets no zone.
    qsizetype cut = value.size();
    const qsizetype open = value.indexOf(u'(');
    if (open >= 0) {
        const qsizetype close = value.indexOf(u')', open + 1);
        if (close > open)
            cq = TwoDigits(value.mid(open + 1, close - open - 1));
        cut = std::min(cut, open);
    }
    const qsizetype square = value.indexOf(u'[');
    if (square >= 0) {
        const qsizetype close = value.indexOf(u']', square + 1);
        if (close > square)
            itu = TwoDigits(value.mid(square + 1, close - square - 1));
        cut = std::min(cut, square);
    }
    primary = value.left(cut);
}

// The first letter decides except for A, which needs the second one to tell AF, AN and AS apart.
// coAll stands for an unknown continent, and FindCountry then leaves the spot's own value alone.
TContinent ContinentOf(const QString& field)
{
    if (field.isEmpty())
        return TContinent::coAll;
    switch (field.at(0).unicode()) {
    case 'E': return TContinent::coEU;
    case 'N': return TContinent::coNA;
    case 'O': return TContinent::coOC;
    case 'S': return TContinent::coSA;
    case 'A':
        if (field.size() > 1)
            switch (field.at(1).unicode()) {
            case 'F': return TContinent::coAF;
            case 'N': return TContinent::coAN;
            case 'S': return TContinent::coAS;
            default: break;
            }
        break;
    default: break;
    }
    return TContinent::coAll;
}

bool StartsWithAny(const QString& s, QChar first, const char* seconds)
{
    if (s.size() < 2 || s.at(0) != first)
        return false;
    for (const char* p = seconds; *p; ++p)
        if (s.at(1) == QLatin1Char(*p))
            return true;
    return false;
}

// Step 2: a suffix counts only where its first occurrence ends the call.
bool EndsWithOnly(const QString& c, QLatin1String suffix)
{
    // "/M" is first found in "DL1ABC/MM" before the last letter, so it does not count as that
    // call's suffix.
    const qsizetype at = c.indexOf(suffix);
    return at >= 0 && at + suffix.size() == c.size();
}

int16_t RoundBearing(double degrees) { return static_cast<int16_t>(std::nearbyint(degrees)); }

uint16_t RoundDistance(double km)
{
    // The clamp comes before the cast because converting a double outside the range of uint16_t is
    // undefined. Half the globe is about 20002 km here, so real paths stay well below the limit.
    return static_cast<uint16_t>(std::clamp(std::nearbyint(km), 0.0, 65535.0));
}

// Distances to a country's centre are shown no finer than the centre means.
double CoarseDistance(double km)
{
    // For example 1234 km becomes 1200, 567 becomes 570, and 85 stays 85.
    if (km > 1000)
        return std::nearbyint(km / 100) * 100;
    if (km > 100)
        return std::nearbyint(km / 10) * 10;
    return km;
}

} // namespace

// Accepts four or six characters in either case: two letters A to R, two digits and, in the long
// form, two letters A to X.
bool IsValidLocator(const QString& ALocator)
{
    if (ALocator.size() != 4 && ALocator.size() != 6)
        return false;
    const QString l = ALocator.toUpper();
    auto inRange = [&](int i, char lo, char hi) { return l.at(i) >= QLatin1Char(lo) && l.at(i) <= QLatin1Char(hi); };
    if (!inRange(0, 'A', 'R') || !inRange(1, 'A', 'R') || !inRange(2, '0', '9') || !inRange(3, '0', '9'))
        return false;
    return l.size() == 4 || (inRange(4, 'A', 'X') && inRange(5, 'A', 'X'));
}

TGeoPosition LocatorToCoordinates(const QString& ALocator)
{
    if (!IsValidLocator(ALocator))
        return {};
    QString l = ALocator.toUpper();
    // A four-character locator names a whole square; "LL" picks a point near its middle.
    if (l.size() == 4)
        l += QLatin1String("LL");
    const int l1 = l.at(0).unicode() - 'A', l2 = l.at(1).unicode() - 'A';
    const int d1 = l.at(2).unicode() - '0', d2 = l.at(3).unicode() - '0';
    const int s1 = l.at(4).unicode() - 'A', s2 = l.at(5).unicode() - 'A';
    TGeoPosition p;
    // East comes out negative. JO62, taken as JO62LL, gives 180 - (180 + 12 + 0.917 + 0.004),
    // about -12.92, and a latitude of 140 + 2 + 0.458 - 90 + 0.002, about 52.46.
    p.Longitude = 180 - (l1 * 20 + d1 * 2 + s1 * 0.0833333 + 0.00416667);
    p.Latitude = l2 * 10 + d2 + s2 * 0.0416667 - 90 + 0.00208333;
    return p;
}

TGreatCircle GreatCircle(const TGeoPosition& AFrom, const TGeoPosition& ATo)
{
    auto rad = [](double deg) {
        // An angle of exactly zero is replaced by a tiny one, which moves the point by about 6 cm.
        const double r = deg * kDegToRad;
        return r == 0 ? 1e-8 : r;
    };
    const double lat1 = rad(AFrom.Latitude), lon1 = rad(AFrom.Longitude);
    const double lat2 = rad(ATo.Latitude), lon2 = rad(ATo.Longitude);
    // Rounding can carry the cosine just past +-1.
    const double x = std::clamp(std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon2 - lon1),
                                -1.0, 1.0);
    // d is the angle between the two points in radians; times the earth's radius it gives the
    // distance.
    double d = std::acos(x);
    double bearing = 0;
    // For two equal points sin(d) is zero and the division below would fail, so the bearing stays
    // 0. Rounding can also push y past 1 or -1, where acos has no result; those cases mean due
    // north and due south.
    if (d != 0) {
        const double y = (std::sin(lat2) - std::sin(lat1) * x) / (std::cos(lat1) * std::sin(d));
        bearing = y >= 1 ? 0 : (y <= -1 ? kPi : std::acos(y));
    }
    // acos covers only 0 to 180 degrees. A target further west makes this sine negative and
    // mirrors the bearing: from 0, 0 to a point 90 degrees west on the equator, 90 becomes 270.
    if (std::sin(lon1 - lon2) < 0)
        bearing = 2 * kPi - bearing;
    TGreatCircle g;
    g.BearingSP = bearing * kRadToDeg;
    g.DistanceSP = kEarthRadiusKm * d;
    // The long path runs the other way round the same circle: the rest of the full turn, with the
    // opposite bearing wrapped back below 360, so 270 becomes 90.
    d = 2 * kPi - d;
    bearing += kPi;
    if (bearing > 2 * kPi)
        bearing -= 2 * kPi;
    g.BearingLP = bearing * kRadToDeg;
    g.DistanceLP = kEarthRadiusKm * d;
    return g;
}

// ---------------------------------------------------------------------------

void TDXCallParser::Open()
{
    // Any other country list than the one the look-up files were made from
    // (a download may have replaced it, with an older date), rebuilds them.
    const QString source = CountryListFile();
    if (!source.isEmpty()
        && (!QFileInfo::exists(CommonDataFilePath(QStringLiteral("country.dat")))
            || RecordedCountryListStamp(CommonDataFolder()) != CountryListStamp(source)))
        TDXDataFiles().CreateDataFiles();

    LoadCountries(CommonDataFilePath(QStringLiteral("country.dat")));
    LoadZoned(CommonDataFilePath(QStringLiteral("prefix.dat")), HashListPfx);
    // The longest name limits how many leading characters of a call FindCountry has to try.
    FMaxPrefixLength = 0;
    HashListPfx.ForEach([this](const QString& name, TZoned&) { FMaxPrefixLength = std::max(FMaxPrefixLength, name.size()); });
    LoadZoned(CommonDataFilePath(QStringLiteral("call.dat")), HashListCalls);

    const QString areas = CommonDataFilePath(QStringLiteral("callarea.dat"));
    if (!QFileInfo::exists(areas))
        TDXDataFiles().CreateCallAreaFile();
    LoadAreas(areas);
    // Must come last, since it looks up entries across all the lists loaded above.
    Link();
}

void TDXCallParser::Link()
{
    // The index points into FCountries, and -1 marks a prefix whose country is not in the list;
    // FindCountry then stops after the prefix's own data.
    HashListPfx.ForEach([this](const QString&, TZoned& z) { z.Country = HashListCty.value(z.Primary.toUpper(), -1); });
    // PrimaryEntry points into HashListPfx, so this has to run again after that list is reloaded.
    // It is null when the primary prefix is unknown.
    HashListCalls.ForEach([this](const QString&, TZoned& z) { z.PrimaryEntry = HashListPfx.Find(z.Primary.toUpper()); });
    // The flags are cleared first because Link may run again with other areas. HasAreas spares
    // FindCountry the area search for countries that have none.
    for (TCountry& c : FCountries)
        c.HasAreas = false;
    HashListAreas.ForEach([this](const QString&, TArea& a) {
        const int country = HashListCty.value(a.Primary.toUpper(), -1);
        if (country >= 0)
            FCountries[size_t(country)].HasAreas = true;
    });
    MakeCourses();
}

void TDXCallParser::MakeCourses()
{
    // Without an own position the courses are emptied, so none is left over from an earlier
    // locator.
    const bool ownKnown = MyPositionKnown();
    for (TCountry& c : FCountries)
        c.Course = ownKnown ? GreatCircle(FMyPosition, {c.Latitude, c.Longitude}) : TGreatCircle{};
    HashListAreas.ForEach([&](const QString&, TArea& a) {
        a.Course = ownKnown ? GreatCircle(FMyPosition, {a.Latitude, a.Longitude}) : TGreatCircle{};
    });
}

// Writes the files only; the lists in memory stay as they are until Open loads them again.
void TDXCallParser::CreateDataFiles()
{
    TDXDataFiles().CreateDataFiles();
    TDXDataFiles().CreateCallAreaFile();
}

void TDXCallParser::LoadCountries(const QString& Path)
{
    // A missing file leaves the list from an earlier load in place.
    if (!QFileInfo::exists(Path))
        return;
    HashListCty.clear();
    FCountries.clear();
    for (const QString& line : ReadTextLines(Path)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).toUpper();
        // The first line for a name wins. A line too short to be used does not take the name,
        // because it is inserted only further down.
        if (HashListCty.contains(name))
            continue;
        const QStringList f = line.mid(eq + 1).split(u':');
        if (f.size() < 9)
            continue;
        TCountry c;
        c.Name = f[0];
        c.CQ = f[1];
        c.ITU = f[2];
        c.Cont = f[3];
        // Text that is no number gives 0 and a false flag, so FindCountry can tell a missing
        // coordinate from a real zero.
        c.Latitude = f[4].toDouble(&c.HasLatitude);
        c.Longitude = f[5].toDouble(&c.HasLongitude);
        c.UTC = f[6].toDouble(&c.HasUTC);
        bool ok = false;
        c.DXCCNo = f[7].toInt(&ok);
        if (!ok)
            qCWarning(lcCountryData).noquote() << "country.dat: no DXCC number in" << line;
        c.Index = f[8].toInt();
        // The index is taken before the entry is added, so it is the place the entry is about to
        // get.
        HashListCty.insert(name, int(FCountries.size()));
        FCountries.push_back(c);
    }
}

void TDXCallParser::LoadZoned(const QString& Path, TNameList<TZoned>& AList)
{
    if (!QFileInfo::exists(Path))
        return;
    AList.clear();
    for (const QString& line : ReadTextLines(Path)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).toUpper();
        if (AList.Contains(name))
            continue;
        TZoned z;
        ParseZoned(line.mid(eq + 1), z.Primary, z.CQ, z.ITU);
        AList.Insert(name, z);
    }
}



void TDXCallParser::LoadAreas(const QString& Path)
{
    if (!QFileInfo::exists(Path))
        return;
    HashListAreas.clear();
    FMaxAreaLength = 0;
    for (const QString& line : ReadTextLines(Path)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).toUpper();
        if (HashListAreas.Contains(name))
            continue;
        const QStringList f = line.mid(eq + 1).split(u';');
        if (f.size() < 6)
            continue;
        TArea a;
        a.Primary = f[0];
        a.Area = f[1];
        a.CQ = f[2];
        a.ITU = f[3];
        a.Latitude = f[4].toDouble(&a.HasLatitude);
        a.Longitude = f[5].toDouble(&a.HasLongitude);
        HashListAreas.Insert(name, a);
        // Limits the area search in FindCountry, as FMaxPrefixLength does for prefixes.
        FMaxAreaLength = std::max(FMaxAreaLength, name.size());
    }
}

void TDXCallParser::SetMyLocator(const QString& Value)
{
    FMyLocator = Value;
    FMyPosition = LocatorToCoordinates(Value);
    MakeCourses();
}

bool TDXCallParser::FindCountry(TDXSpot& ASpot) const
{
    // False means no country was found, but zones set from an exact call may already be in the
    // spot by then.
    if (HashListPfx.isEmpty() || ASpot.Call().size() < 2)
        return false;
    QString c = ASpot.Call();
    QString upper = c.toUpper();
    const TZoned* found = nullptr;

    // 1. Exact call.
    if (!HashListCalls.isEmpty()) {
        if (const TZoned* call = HashListCalls.Find(upper)) {
            if (!call->CQ.isEmpty())
                ASpot.CQZone = call->CQ;
            if (!call->ITU.isEmpty())
                ASpot.ITUZone = call->ITU;
            // May be null when the call's primary prefix is not in the prefix list; the steps
            // below then treat the call like any other.
            found = call->PrimaryEntry;
        }
    } else {
        found = HashListPfx.Find(upper);
    }

    // 2. Portable suffixes.
    if (!found && c.contains(u'/')) {
        // Stations in the air or at sea belong to no country, so the search ends here.
        if (EndsWithOnly(c, QLatin1String("/AM")) || EndsWithOnly(c, QLatin1String("/MM")))
            return false;
        for (const char* suffix : {"/A", "/B", "/M", "/P", "/R", "/QRP", "/BCN", "/LH"}) {
            const QLatin1String s(suffix);
            if (EndsWithOnly(c, s)) {
                c.chop(s.size());
                break;
            }
        }
    }

    // 3. A call-area digit after "/".
    const qsizetype n = c.size();
    // isDigit also accepts digits of other scripts, so the code is limited to ASCII.
    if (n > 2 && c.at(n - 2) == u'/' && c.at(n - 1).isDigit() && c.at(n - 1).unicode() < 128) {
        const QChar d = c.at(n - 1);
        // The digit replaces the call's own area: "W1AW/4" becomes "WA4" and "VE3ABC/7" becomes
        // "VE7". Where the digit does not change the prefix it is dropped, so "DL1ABC/5" becomes
        // "DL1ABC".
        if (StartsWithAny(c, u'A', "ABCDEFGIJK"))
            c = QLatin1String("AA") + d;
        else if (c.startsWith(u'K') || c.startsWith(u'N') || c.startsWith(u'W'))
            c = c.at(0) + QLatin1String("A") + d;
        else if (c.startsWith(QLatin1String("J4")))
            c = QLatin1String("J4") + d;
        else if (StartsWithAny(c, u'S', "VWXYZ"))
            c = QLatin1String("SV") + d;
        else if (c.startsWith(QLatin1String("VA")) || c.startsWith(QLatin1String("VE")))
            c = QLatin1String("VE") + d;
        else if (c.startsWith(QLatin1String("VK")))
            c = QLatin1String("VK") + d;
        else if (c.startsWith(u'R') || c.startsWith(u'U'))
            c = QLatin1String("RA") + d;
        else
            c.chop(2);
    }

    // 4. What remains around a "/".
    const qsizetype slash = c.indexOf(u'/');
    if (slash >= 0) {
        const QString before = c.left(slash);
        const QString after = c.mid(slash + 1);
        // The shorter side is taken as the prefix: "DL/W1AW" gives "DL" and "W1AW/KH6" gives
        // "KH6". With equal lengths the left side wins unless the right one starts with VP2.
        if (after.isEmpty() || after.size() > before.size())
            c = before;
        else if (after.size() < before.size())
            c = after;
        else
            c = after.startsWith(QLatin1String("VP2")) ? after : before;
    }

    // 5. Guantanamo: only KG4 plus two letters keeps its prefix.
    if (c.startsWith(QLatin1String("KG4")) && c.size() != 5)
        c.remove(1, 1);

    // 6. Longest known prefix.
    upper = c.toUpper();
    // Tries the longest piece first, so a special prefix beats the general one it starts with.
    // With a limit of 4, "DL1ABC" is tried as DL1A, DL1, DL and D. An entry found in step 1 skips
    // the loop, but the area search below still needs upper.
    for (qsizetype len = std::min(upper.size(), FMaxPrefixLength); !found && len > 0; --len) {
        found = HashListPfx.Find(QStringView(upper).left(len));
    }
    if (!found)
        return false;

    // 7. The prefix's own zones and its entity.
    if (!found->CQ.isEmpty())
        ASpot.CQZone = found->CQ;
    if (!found->ITU.isEmpty())
        ASpot.ITUZone = found->ITU;
    ASpot.Prefix = found->Primary;

    // 8. The entity's line, refined by call area.
    if (found->Country < 0)
        return true;
    const TCountry& country = FCountries[size_t(found->Country)];
    const TArea* matchedArea = nullptr;
    for (qsizetype len = std::min(upper.size(), FMaxAreaLength); country.HasAreas && len >= 2; --len) {
        const TArea* area = HashListAreas.Find(QStringView(upper).left(len));
        if (!area)
            continue;
        // An area name can belong to another entity, so the area counts only when its primary
        // prefix is the one just found.
        if (area->Primary == ASpot.Prefix) {
            matchedArea = area;
            if (ASpot.Prefix != QLatin1String("K"))
                ASpot.CountryRegion = area->Area;
            if (!area->CQ.isEmpty())
                ASpot.CQZone = area->CQ;
            if (!area->ITU.isEmpty())
                ASpot.ITUZone = area->ITU;
            if (area->HasLatitude)
                ASpot.Latitude = area->Latitude;
            if (area->HasLongitude)
                ASpot.Longitude = area->Longitude;
        }
        // The longest known area name decides, even if it was for another prefix; shorter names
        // are not tried, and the country's own line is then used.
        break;
    }
    ASpot.CountryName = country.Name;
    // The country's zones only fill gaps, so zones from the call, prefix or area are kept.
    if (ASpot.CQZone.isEmpty())
        ASpot.CQZone = country.CQ;
    if (ASpot.ITUZone.isEmpty())
        ASpot.ITUZone = country.ITU;
    const TContinent cont = ContinentOf(country.Cont);
    if (cont != TContinent::coAll)
        ASpot.Cont = cont;
    // The country's centre must not overwrite the position of a matched area.
    if (!matchedArea) {
        if (country.HasLatitude)
            ASpot.Latitude = country.Latitude;
        if (country.HasLongitude)
            ASpot.Longitude = country.Longitude;
        if (country.HasUTC)
            ASpot.UTCDiff = country.UTC;
    }
    ASpot.DXCCNo = country.DXCCNo;
    ASpot.DXCCItemIndex = country.Index;

    // 9. Bearings and distances: to the spot's locator, else to the centre
    // of its area or country (made beforehand, and shown coarser).
    const bool ownKnown = MyPositionKnown();
    const bool byLocator = ownKnown && IsValidLocator(ASpot.Locator);
    // The most exact target wins: the spot's locator, then the matched area, then the country.
    // Stored courses save computing a path for each spot; an area without both coordinates has no
    // usable one, so its path is computed from the spot's position.
    TGreatCircle g;
    if (byLocator)
        g = GreatCircle(FMyPosition, LocatorToCoordinates(ASpot.Locator));
    else if (matchedArea && matchedArea->HasLatitude && matchedArea->HasLongitude)
        g = matchedArea->Course;
    else if (matchedArea)
        g = ownKnown ? GreatCircle(FMyPosition, {ASpot.Latitude, ASpot.Longitude}) : TGreatCircle{};
    else
        g = country.Course;
    ASpot.HasPath = ownKnown;
    ASpot.SetBearing(0, RoundBearing(g.BearingSP));
    ASpot.SetBearing(1, RoundBearing(g.BearingLP));
    // Only a path to a locator keeps its full kilometres.
    ASpot.DistanceSP = RoundDistance(byLocator ? g.DistanceSP : CoarseDistance(g.DistanceSP));
    ASpot.DistanceLP = RoundDistance(byLocator ? g.DistanceLP : CoarseDistance(g.DistanceLP));
    return true;
}

QString TDXCallParser::RangeText(const QString& ALocator, TRangeUnit ARangeUnit, TSpot* ASpot) const
{
    int16_t bearing = 0;
    uint16_t distance = 0;
    const bool path = MyPositionKnown() && IsValidLocator(ALocator);
    if (path) {
        const TGreatCircle g = GreatCircle(FMyPosition, LocatorToCoordinates(ALocator));
        bearing = RoundBearing(g.BearingSP);
        distance = RoundDistance(g.DistanceSP);
    }
    // The spot is written even without a path, so that values from an earlier locator do not
    // remain. Its distance is in kilometres whatever unit is shown.
    if (ASpot) {
        ASpot->BearingSP = bearing;
        ASpot->DistanceSP = distance;
        ASpot->HasPath = path;
    }
    if (!path)
        return {};
    // Miles come from the rounded kilometres: 1000 km shows as 621 mi.
    const qint64 shown = ARangeUnit == TRangeUnit::ruMiles ? qint64(std::nearbyint(distance * kKmToMiles)) : distance;
    return QStringLiteral("%1\u00b0 %2 %3").arg(bearing).arg(shown).arg(ARangeUnit == TRangeUnit::ruMiles ? "mi" : "km");
}

QString TDXCallParser::GetRangeAndPath(TSpot& ASpot, TRangeUnit ARangeUnit) const
{
    return RangeText(ASpot.Locator, ARangeUnit, &ASpot);
}

// Passes no spot, so the text is made without storing anything.
QString TDXCallParser::GetRangeAndPathText(const QString& ALocator, TRangeUnit ARangeUnit) const
{
    return RangeText(ALocator, ARangeUnit, nullptr);
}
