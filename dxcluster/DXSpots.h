// The spot engine: turns the text lines of a DX cluster into spots, decides
// which are wanted, logged, beacons or the station's own, and keeps the DX
// list (the spot grid's) and the band-map list. It also keeps the newest
// WWV report, tunes the radio to a spot, marks spots logged when a QSO is
// logged, and answers call look-ups for the logging panel. Owned by the DX
// cluster module, which hands it each received line. Main thread only; no
// event processing happens inside Add.
#pragma once

#include "core/DXBandplan.h"
#include "core/RCTypes.h"
#include "countrydata/DXCallParser.h"
#include "dxcluster/DXLocatorList.h"
#include "countrydata/DXSpot.h"
#include "dxcluster/DXSpotFilter.h"
#include "dxcluster/DXSpotList.h"
#include "dxcluster/DXWWV.h"
#include "platform/core/Timer.h"

#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TFTCATInterface;
class TLogInterface;

enum class TClearSpots {
    clearNone,
    clearOneHour,
    clearLogged,
    clearDuplicates,
    clearIntracontinental,
    clearBeacons,
    clearAwards,
    clearUseless,
    clearAll
};
enum class TShowSpot { showCleanComments, hideAwardSpots };
using TShowSpots = TEnumSet<TShowSpot, 2>;

using TDXSpotEvent = std::function<void(const TDXSpot& ADXSpot)>;
using TSpotEvent = std::function<void(const TSpot& ASpot)>;
using TTelnetGridEvent = std::function<void(const QString& ALine, const TDXSpot& ADXSpot)>;
using TUpdateWantedListEvent = std::function<void(const QStringList& WantedList)>;

class TDXSpots : public IRangeAndPathText {
public:
    TDXSpots();
    ~TDXSpots();
    TDXSpots(const TDXSpots&) = delete;
    TDXSpots& operator=(const TDXSpots&) = delete;

    // Loads the country data and resolves the own call with it.
    void Open();
    // One line from the cluster (or "Disconnected" when the link ends).
    void Add(const QString& Msg);
    // A line for the console that is no cluster text (a connection error).
    void ShowConsoleLine(const QString& ALine);

    void CallsignLookup(const QString& HisCall);
    void DXSpotLookup(const QString& HisCall);
    void AddSpotToBandmap(const TSpot& ASpot);
    void UpdateLocator(const TSpot& ASpot);
    QString GetRangeAndPath(TSpot& ASpot);
    QString GetRangeAndPathText(const QString& ALocator) const override;
    void SendSpotToTransceiver(uint16_t AID, bool ToVFOA, bool ToVFOB);
    bool CheckSpotFilter(const TSpot& ASpot) const;
    void ClearSpots(TClearSpots AClearSpot);
    void RemoveSpot(uint16_t AID, bool RemoveFromBandmap);
    void BandmapSpotLookup(uint16_t AID, QString& Info) const;
    void LoadWantedList(const QString& FilePath);

    // --- owned objects
    TSpotList BandmapSpotList{true, TSortOrder::soFrequency};
    TSpotList SpotList{false, TSortOrder::soTimestamp};
    TDXBandplan DXBandplan;
    TDXCallParser& DXCallParser() { return FDXCallParser; }
    const TDXCallParser& DXCallParser() const { return FDXCallParser; }
    TDXSpot DXSpot;
    TDXSpotFilter DXSpotFilter;
    TDXWWV WWV;
    TDXLocatorList& LocatorList() { return FLocatorList; }
    platform::TTimer& BandmapTimer() { return *FBandmapTimer; }
    platform::TTimer& CleanupTimer() { return *FCleanupTimer; }

    // --- links (not owned)
    TFTCATInterface* FTCATInterface = nullptr;
    TLogInterface* LogInterface() const { return FLogInterface; }
    // Also binds the logbook's OnLogQSO to the engine; nullptr is ignored.
    void SetLogInterface(TLogInterface* Value);

    // --- settings
    uint16_t BandmapLifetime() const { return FBandmapLifetime; }
    void SetBandmapLifetime(uint16_t Value);
    uint16_t BandmapRefreshTime() const { return FBandmapRefreshTime; }
    void SetBandmapRefreshTime(uint16_t Value);
    uint16_t DXSpotsLifetime() const { return FDXSpotsLifetime; }
    void SetDXSpotsLifetime(uint16_t Value);
    int32_t MaxTelnetSpots = 1000;
    const QString& MyCall() const { return FMyCall; }
    void SetMyCall(const QString& Value);
    const QString& MyLocator() const { return FMyLocator; }
    void SetMyLocator(const QString& Value);
    // False while no valid own locator is set: spots then have no path to show.
    bool MyPositionKnown() const { return FDXCallParser.MyPositionKnown(); }
    TContinent MyCont() const { return FMyCont; }
    int32_t MyDXCCNo() const { return FMyDXCCNo; }
    bool NewestSpotsFirst = false;
    TRangeUnit RangeUnit() const { return FRangeUnit; }
    void SetRangeUnit(TRangeUnit Value);
    TShowSpots ShowSpots() const { return FShowSpots; }
    void SetShowSpots(const TShowSpots& Value);
    bool WantedFilter = false;
    int32_t WantedListItemIndex = 0;
    const QStringList& WantedList() const { return FWantedList; }
    const QStringList& WantedListPrefix() const { return FWantedListPrefix; }
    bool ShowDX() const { return FShowDX; }
    int32_t ShowDXSpots() const { return FShowDXSpots; }
    // The 32-bit counter behind the spot numbers.
    uint32_t SpotCounter() const { return FSpotCounter; }
    void SetSpotCounter(uint32_t Value) { FSpotCounter = Value; }

    // --- events
    TNotifyEvent OnBandmapChange;
    TWordEvent OnBandmapRefreshTime;
    TDXSpotEvent OnCallsignLookup;
    TDXSpotEvent OnDXSpotLookup;
    TDXSpotEvent OnMessage;
    TSpotEvent OnSpotDblClick;
    TNotifyEvent OnSpotTotal;
    TNotifyEvent OnShowSpots;
    TNotifyEvent OnTelnetCleanup;
    TNotifyEvent OnUpdateDXSpotGrid;
    TTelnetGridEvent OnUpdateTelnetGrid;
    TUpdateWantedListEvent OnUpdateWantedList;
    TNotifyEvent OnWWVData;

    // Also used by tests and the benchmark.
    bool IsWantedSpot(const QString& ACall, TBand ABand) const;
    static bool IsBeaconSpot(const TDXSpot& ASpot);
    void DoLogQSO(const QString& ACall, TBand ABand, TModeType AModeType);

private:
    void SetShowDX(bool Value);
    bool CompleteDXSpot(TDXSpot& ASpot);
    uint16_t NextSpotID();
    void AddToSpotLists(TDXSpot& ASpot, bool AddOnTop);
    void BandmapTimerTimer();
    void CleanupTimerTimer();
    void ClearDuplicateSpots();
    void UpdateWantedSpots();
    void UpdateDXSpotGrid();
    void UpdateTelnetGrid(const QString& ALine, const TDXSpot& ADXSpot);
    void StartTimers();
    void RefreshLocators(const TDXSpot& ASpot);

    bool AddWWVLine(const QString& ALine);
    bool AddShWWVLine(const QString& ALine);
    void AddDXLine(const QString& ALine);
    void AddShDXLine(const QString& ALine);

    TDXCallParser FDXCallParser;
    TDXSpot FSpotterSpot;
    static constexpr qsizetype kMaxSpotterCountries = 10000;
    QHash<QString, std::pair<TContinent, int32_t>> FSpotterCountries;
    TDXLocatorList FLocatorList;
    std::unique_ptr<platform::TTimer> FBandmapTimer;
    std::unique_ptr<platform::TTimer> FCleanupTimer;
    TLogInterface* FLogInterface = nullptr;

    uint16_t FBandmapLifetime = 60;
    uint16_t FBandmapRefreshTime = 0;
    uint16_t FDXSpotsLifetime = 120;
    QString FMyCall;
    QString FMyLocator;
    TContinent FMyCont = TContinent::coAll;
    int32_t FMyDXCCNo = 0;
    TRangeUnit FRangeUnit = TRangeUnit::ruKM;
    TShowSpots FShowSpots;
    bool FShowDX = false;
    int32_t FShowDXSpots = 0;
    uint32_t FSpotCounter = 0;
    QStringList FWantedList;
    QStringList FWantedListPrefix;
    // The prefix of each wanted line, and the lines by their prefix's first
    // character, for the test every spot goes through.
    std::vector<QString> FWantedPrefixOf;
    std::unordered_map<char16_t, std::vector<qsizetype>> FWantedByFirst;
};

// A clock time stamped on a line ("1234Z", "<18>") as a date: today's UTC
// date, or yesterday's when that would lie more than an hour ahead of now.
TDateTime StampedToday(int AHour, int AMinute);
