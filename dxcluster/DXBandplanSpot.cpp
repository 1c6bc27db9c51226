/*
 * Derives a spot's mode by asking the band plan with its band, frequency and comment.
 */
#include "core/DXBandplan.h"
#include "countrydata/DXSpot.h"
#include "dxcluster/DXSpotFilter.h"

#include <limits>

TModeType GetModeType(const TDXBandplan& ABandplan, const TDXSpot& ADXSpot)
{
    const int64_t hz = ADXSpot.FrequencyA();
    // The cast below needs 32 bits, so 10 GHz, for example, gives mtAll.
    if (hz < 0 || hz > std::numeric_limits<int32_t>::max())
        return TModeType::mtAll;
    return ABandplan.GetModeType(ADXSpot.Band(), static_cast<int32_t>(hz), ADXSpot.Comments());
}
