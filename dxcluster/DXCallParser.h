// Turns a callsign into its DXCC country, zones, continent, position,
// bearing and distance, from the four derived look-up files in the common
// data folder (rebuilt from the country list when it is newer). Also turns
// Maidenhead locators into positions. Owned by the spot engine, which
// resolves every spot line with it. Main thread only.
#pragma once

#include "core/RCTypes.h"

#include <QHash>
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

    // "%d° %d km" (or mi) from the own locator to the spot's locator; stores
    // the bearing and the distance in the spot. Zero without either one.
    QString GetRangeAndPath(TSpot& ASpot, TRangeUnit ARangeUnit) const;
    QString GetRangeAndPathText(const QString& ALocator, TRangeUnit ARangeUnit) const;

    int CountryCount() const { return int(HashListCty.size()); }
    int PrefixCount() const { return int(HashListPfx.size()); }
    int CallCount() const { return int(HashListCalls.size()); }
    int AreaCount() const { return int(HashListAreas.size()); }

private:
    struct TZoned {
        QString Primary;
        QString CQ;
        QString ITU;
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
    };

    void LoadCountries(const QString& Path);
    static void LoadZoned(const QString& Path, QHash<QString, TZoned>& AList);
    void LoadAreas(const QString& Path);
    void RefineByCallArea(TDXSpot& ASpot, const QString& C) const;
    QString RangeText(const QString& ALocator, TRangeUnit ARangeUnit, int16_t* ABearing, uint16_t* ADistance) const;

    QString FMyLocator;
    TGeoPosition FMyPosition;
    // Names upper-cased; the first line of a name wins.
    QHash<QString, TCountry> HashListCty;
    QHash<QString, TZoned> HashListPfx;
    QHash<QString, TZoned> HashListCalls;
    QHash<QString, TArea> HashListAreas;
};
