/*
 * Decides by set membership whether a spot passes; a set holding its "all" value lets everything
 * through its test, and own-country or own-continent tests are skipped while those are unknown.
 */
#include "dxcluster/DXSpotFilter.h"

#include "countrydata/DXSpot.h"

bool TDXSpotFilter::FilterIncomingTelnetSpots(const TDXSpot& ADXSpot) const
{
    if (ShowContinent == TCountryFilter::cfContinent && MyCont != TContinent::coAll && ADXSpot.Cont == MyCont)
        return false;
    if (ShowContinent == TCountryFilter::cfCountry && MyDXCCNo > 0 && ADXSpot.DXCCNo == MyDXCCNo)
        return false;
    return ShowBands.Contains(TBand::bdAll) || ShowBands.Contains(ADXSpot.Band());
}

bool TDXSpotFilter::FilterDXSpotsGrid(const TSpot& ASpot) const
{
    const bool band = FilterBand.Contains(TBand::bdAll) || FilterBand.Contains(ASpot.Band);
    // A spot that itself carries mtAll passes only while the filter holds mtAll too, not through a
    // single mode.
    const bool mode = FilterMode.Contains(TModeType::mtAll)
                      || (ASpot.ModeType != TModeType::mtAll && FilterMode.Contains(ASpot.ModeType));
    const bool cont = FilterContinent.Contains(TContinent::coAll) || FilterContinent.Contains(ASpot.Cont);
    if (!(band && mode && cont))
        return false;
    return !(FilterOutsideMyCountry && MyDXCCNo > 0 && ASpot.DXCCNo == MyDXCCNo);
}
