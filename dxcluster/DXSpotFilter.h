// Which incoming cluster spots pass, and which listed spots the spot grid
// shows. Owned by the spot engine; the data module loads and saves the
// incoming-spot settings, the spot grid sets the grid filters. Main thread.
#pragma once

#include "core/RCTypes.h"

#include <bitset>
#include <cstdint>

class TDXBandplan;
class TDXSpot;
class TSpot;

enum class TCountryFilter { cfNone, cfContinent, cfCountry };

// A set over an enumeration, by ordinal.
template <typename E, size_t N>
class TEnumSet {
public:
    TEnumSet() = default;
    TEnumSet(std::initializer_list<E> values)
    {
        for (E v : values)
            Include(v);
    }
    bool Contains(E v) const { return bits_.test(size_t(v)); }
    void Include(E v) { bits_.set(size_t(v)); }
    void Exclude(E v) { bits_.reset(size_t(v)); }
    void Clear() { bits_.reset(); }
    bool operator==(const TEnumSet&) const = default;

private:
    std::bitset<N> bits_;
};

using TBandFilter = TEnumSet<TBand, 15>;
using TShowBands = TBandFilter;
using TContinentFilter = TEnumSet<TContinent, 8>;
using TModeFilter = TEnumSet<TModeType, 4>;

class TDXSpotFilter {
public:
    // Incoming spots: outside the own continent or country when asked,
    // then on a band ShowBands lets through.
    bool FilterIncomingTelnetSpots(const TDXSpot& ADXSpot) const;
    // Listed spots the grid shows: band, mode and continent buttons, then
    // outside the own country when asked.
    bool FilterDXSpotsGrid(const TSpot& ASpot) const;

    TBandFilter FilterBand{TBand::bdAll};
    TContinentFilter FilterContinent{TContinent::coAll};
    TModeFilter FilterMode{TModeType::mtAll};
    bool FilterOutsideMyCountry = false;
    // Set by the spot engine from the own call; coAll and 0 when unknown.
    TContinent MyCont = TContinent::coAll;
    int32_t MyDXCCNo = 0;
    TShowBands ShowBands{TBand::bdAll};
    TCountryFilter ShowContinent = TCountryFilter::cfNone;
};

// The mode class of a spot by its band, frequency and comment.
TModeType GetModeType(const TDXBandplan& ABandplan, const TDXSpot& ADXSpot);
