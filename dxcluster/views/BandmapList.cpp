/*
 * Keeps owned label records in a given order and finds them by address or by a point, with linear
 * searches from the front.
 */
#include "dxcluster/views/BandmapList.h"

#include <algorithm>

int TBandmapList::Add(std::unique_ptr<TBandmapSpot> Value)
{
    FItems.push_back(std::move(Value));
    return Count() - 1;
}

int TBandmapList::Remove(const TBandmapSpot* Value)
{
    const int index = IndexOf(Value);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
    return index;
}

int TBandmapList::IndexOf(const TBandmapSpot* Value) const
{
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const auto& p) { return p.get() == Value; });
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TBandmapList::Insert(int Index, std::unique_ptr<TBandmapSpot> Value)
{
    // An index out of range is clamped: -1 inserts at the front, and 9 in a list of 3 at the end.
    FItems.insert(FItems.begin() + std::clamp(Index, 0, Count()), std::move(Value));
}

const TBandmapSpot* TBandmapList::At(const QPoint& P) const
{
    for (const auto& item : FItems)
        if (item->SpotRect.contains(P))
            return item.get();
    return nullptr;
}
