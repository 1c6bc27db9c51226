// An owning list of spot records with a lifetime and an insertion rule.
// The spot engine keeps two: the DX list the spot grid shows (live spots
// appended in arrival order, reply spots placed by time) and the band-map
// list (one record per call and band, the newest). Both are capped, so a
// flood of skimmer spots cannot grow them without bound. Main thread only.
#pragma once

#include "countrydata/DXSpot.h"

#include <unordered_map>
#include <cstdint>
#include <memory>
#include <deque>

enum class TSortOrder { soCallsign, soFrequency, soTimestamp };

class TSpotList {
public:
    // Records a list holds at most; the oldest record that is not the
    // station's own goes first.
    static constexpr int kMaxSpots = 5000;

    explicit TSpotList(bool AIsBandmap = false, TSortOrder ASortOrder = TSortOrder::soTimestamp);

    bool IsBandmap() const { return FIsBandmap; }
    TSortOrder SortOrder() const { return FSortOrder; }
    // Re-sorts the list at once; nothing else sorts it.
    void SetSortOrder(TSortOrder Value);
    // Minutes; 0 keeps records for ever.
    uint16_t SpotLifetime() const { return FSpotLifetime; }
    void SetSpotLifetime(uint16_t Value) { FSpotLifetime = Value; }

    qsizetype Count() const { return qsizetype(FItems.size()); }
    TSpot& Item(qsizetype Index) { return *FItems[size_t(Index)]; }
    const TSpot& Item(qsizetype Index) const { return *FItems[size_t(Index)]; }
    TSpot& First() { return *FItems.front(); }
    TSpot& Last() { return *FItems.back(); }
    qsizetype IndexOf(const TSpot* ASpot) const;
    void Delete(qsizetype Index);
    void Clear();

    // Takes the record when the insertion rule lets it in (true); a refused
    // record comes back to the caller through NewSpot.
    bool InsertNewSpot(std::unique_ptr<TSpot>& NewSpot, bool AddOnTop);
    // A record for the next insertion: the one the cap pushed out last, or
    // a new one. Its fields are stale; the caller sets every one.
    std::unique_ptr<TSpot> NewRecord();
    // Deletes the records older than the lifetime, in whole minutes either
    // way against UTC now.
    void CleanExpiredSpots();
    // Deletes the last record with this number; nothing for 0.
    void RemoveSpot(uint16_t AID);
    void SortSpots();

    // Whole minutes between a time stamp and now, either way.
    static int64_t MinutesFromNow(TDateTime ATimeStamp);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    bool Expired(const TSpot& ASpot) const;
    struct TBandKey {
        QString Call;
        TBand Band;
        bool operator==(const TBandKey&) const = default;
    };
    struct TBandKeyHash {
        size_t operator()(const TBandKey& k) const noexcept
        {
            uint64_t h = 1469598103934665603ull ^ uint64_t(k.Band);
            for (QChar c : k.Call)
                h = (h ^ c.unicode()) * 1099511628211ull;
            return size_t(h);
        }
    };
    static TBandKey BandKey(const TSpot& ASpot) { return {ASpot.Call(), ASpot.Band}; }
    void Forget(const TSpot& ASpot);
    std::unique_ptr<TSpot> Take(qsizetype Index);
    void Adopt(qsizetype Index, std::unique_ptr<TSpot> ASpot);
    void EnforceCap();

    bool FIsBandmap;
    TSortOrder FSortOrder;
    uint16_t FSpotLifetime = 0;
    std::deque<std::unique_ptr<TSpot>> FItems;
    // At the cap every new record pushes one out; it is filled anew rather
    // than freed and allocated again.
    std::unique_ptr<TSpot> FSpare;
    // Band map: the one record of each call and band.
    std::unordered_map<TBandKey, TSpot*, TBandKeyHash> FByCallAndBand;
};
