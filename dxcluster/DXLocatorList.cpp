/*
 * Remembers the last locator given for a call and copies a spot's position data onto the listed
 * spots of the same call, on whatever band.
 */
#include "dxcluster/DXLocatorList.h"

#include "countrydata/DXSpot.h"
#include "dxcluster/DXSpotList.h"

void TDXLocatorList::AddLocator(const QString& ACall, const QString& ALocator)
{
    if (ACall.isEmpty() || ALocator.isEmpty())
        return;
    auto it = FLocators.find(ACall);
    if (it != FLocators.end() && *it == ALocator)
        return;
    FLocators.insert(ACall, ALocator);
}

QString TDXLocatorList::FindLocator(const QString& ACall) const
{
    // Cut only when read: the full text stays stored, and an unknown call gives an empty string.
    return FLocators.value(ACall).left(6);
}

void TDXLocatorList::UpdateLocator(const TDXSpot& ADXSpot, TSpotList& ASpotList) const
{
    if (ADXSpot.Locator.isEmpty())
        return;
    for (qsizetype i = ASpotList.Count() - 1; i >= 0; --i) {
        TSpot& spot = ASpotList.Item(i);
        if (spot.Call() != ADXSpot.Call())
            continue;
        spot.BearingSP = ADXSpot.Bearing(0);
        spot.DistanceSP = ADXSpot.DistanceSP;
        spot.HasPath = ADXSpot.HasPath;
        spot.Locator = ADXSpot.Locator;
    }
}
