// Turns a callsign into its DXCC country, zones, continent, position,
// bearing and distance, from the four derived look-up files in the common
// data folder (rebuilt from the country list when it is newer). Also turns
// Maidenhead locators into positions. Owned by the spot engine, which
// resolves every spot line with it. Main thread only.
#pragma once

#include "core/RCTypes.h"

#include <QHash>
#include <unordered_map>
#include <vector>
#include <QString>
#include <cstdint>

class TDXSpot;
class TSpot;

// Degrees north and degrees west (west positive); (0, 0) means unknown.
struct TGeoPosition {
    double Latitude = 0;
    double Longitude = 0;
};

// A Maidenhead locator AA99 or AA99AA (either case) as a position; any
// other text gives (0, 0).
TGeoPosition LocatorToCoordinates(const QString& ALocator);
bool IsValidLocator(const QString& ALocator);

// Great-circle course from one position to another, longitudes west
// positive. Bearings in degrees (0..360), distances in km, not rounded.
struct TGreatCircle {
    double BearingSP = 0;
    double DistanceSP = 0;
    double BearingLP = 0;
    double DistanceLP = 0;
};
TGreatCircle GreatCircle(const TGeoPosition& AFrom, const TGeoPosition& ATo);

// Bearing and distance text from the own locator to another, in the
// station's unit; the callsign lookup shows it beside the answered grid.
class IRangeAndPathText {
public:
    virtual ~IRangeAndPathText() = default;
    virtual QString GetRangeAndPathText(const QString& ALocator) const = 0;
};

// A hashed name list: names (upper-cased by the caller) to values, the
// first of a name kept. Looked up by QStringView with a cheap hash, since
// every spot probes it several times. Values do not move once inserted.
template <typename T>
class TNameList {
public:
    const T* Find(QStringView AName) const
    {
        const auto it = FMap.find(AName);
        return it == FMap.end() ? nullptr : &it->second;
    }
    bool Contains(QStringView AName) const { return FMap.find(AName) != FMap.end(); }
    void Insert(const QString& AName, const T& AValue) { FMap.emplace(AName, AValue); }
    qsizetype size() const { return qsizetype(FMap.size()); }
    bool isEmpty() const { return FMap.empty(); }
    void clear() { FMap.clear(); }
    template <typename F>
    void ForEach(F f)
    {
        for (auto& [name, value] : FMap)
            f(name, value);
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(QStringView s) const noexcept
        {
            uint64_t h = 1469598103934665603ull;
            for (QChar c : s)
                h = (h ^ c.unicode()) * 1099511628211ull;
            return size_t(h);
        }
        size_t operator()(const QString& s) const noexcept { return (*this)(QStringView(s)); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
    };
    std::unordered_map<QString, T, Hash, Equal> FMap;
};

class TDXCallParser {
public:
    // Rebuilds the derived files that are stale, then loads them.
    void Open();
    // Rebuilds all four derived files; the lists stay until the next Open.
    void CreateDataFiles();

    // Fills the spot's country fields from its call; false for no country.
    bool FindCountry(TDXSpot& ASpot) const;

    const QString& MyLocator() const { return FMyLocator; }
    void SetMyLocator(const QString& Value);
    const TGeoPosition& MyPosition() const { return FMyPosition; }
    // False until a valid own locator is set: every bearing and distance is
    // then 0 and means nothing.
    bool MyPositionKnown() const { return FMyPosition.Latitude != 0 || FMyPosition.Longitude != 0; }

    // "%d° %d km" (or mi) from the own locator to the spot's locator; stores
    // the bearing and the distance in the spot. Without either one they are
    // zero and the text is empty.
    QString GetRangeAndPath(TSpot& ASpot, TRangeUnit ARangeUnit) const;
    QString GetRangeAndPathText(const QString& ALocator, TRangeUnit ARangeUnit) const;

    int CountryCount() const { return int(FCountries.size()); }
    int PrefixCount() const { return int(HashListPfx.size()); }
    int CallCount() const { return int(HashListCalls.size()); }
    int AreaCount() const { return int(HashListAreas.size()); }

private:
    struct TZoned {
        QString Primary;
        QString CQ;
        QString ITU;
        // Linked after loading: the entity line of Primary (an index into
        // FCountries) and, for an exact call, the prefix line of Primary.
        int Country = -1;
        const TZoned* PrimaryEntry = nullptr;
    };
    struct TCountry {
        QString Name;
        QString CQ;
        QString ITU;
        QString Cont;
        double Latitude = 0;
        double Longitude = 0;
        double UTC = 0;
        bool HasLatitude = false;
        bool HasLongitude = false;
        bool HasUTC = false;
        int32_t DXCCNo = 0;
        int32_t Index = 0;
        bool HasAreas = false;
        // From the own position, made when it or the lists change.
        TGreatCircle Course;
    };
    struct TArea {
        QString Primary;
        QString Area;
        QString CQ;
        QString ITU;
        double Latitude = 0;
        double Longitude = 0;
        bool HasLatitude = false;
        bool HasLongitude = false;
        TGreatCircle Course;
    };

    void LoadCountries(const QString& Path);
    static void LoadZoned(const QString& Path, TNameList<TZoned>& AList);
    void LoadAreas(const QString& Path);
    void Link();
    void MakeCourses();
    QString RangeText(const QString& ALocator, TRangeUnit ARangeUnit, TSpot* ASpot) const;

    QString FMyLocator;
    TGeoPosition FMyPosition;
    // Names upper-cased; the first line of a name wins. The entity lines
    // sit in FCountries, found by name through HashListCty. Prefix entries
    // are pointed at by the exact calls, so the lists change only in Open,
    // which links them again.
    std::vector<TCountry> FCountries;
    QHash<QString, int> HashListCty;
    TNameList<TZoned> HashListPfx;
    TNameList<TZoned> HashListCalls;
    TNameList<TArea> HashListAreas;
    // Longest prefix name, and the primaries that have call areas: each
    // resolution probes only lengths and entities that can match.
    qsizetype FMaxPrefixLength = 0;
    qsizetype FMaxAreaLength = 0;
};
