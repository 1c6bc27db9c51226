/*
 * Matches a frequency to its band through a table of edges and turns the UTC clock into a
 * fractional day count.
 */
#include "core/RCTypes.h"

#include "platform/core/Clock.h"

#include <QDateTime>
#include <array>

namespace {

struct BandEdge {
    TBand band;
    int32_t low;
    int32_t high;
};

// Tested from the lowest band upwards; 4 m, 2 m and 70 cm have no row.
constexpr std::array<BandEdge, 11> kBandEdges{{
    {TBand::bd160, 1800000, 2000000},
    {TBand::bd80, 3500000, 4000000},
    {TBand::bd60, 5200000, 5450000},
    {TBand::bd40, 7000000, 7300000},
    {TBand::bd30, 10100000, 10150000},
    {TBand::bd20, 14000000, 14350000},
    {TBand::bd17, 18068000, 18168000},
    {TBand::bd15, 21000000, 21450000},
    {TBand::bd12, 24890000, 24990000},
    {TBand::bd10, 28000000, 29700000},
    {TBand::bd6, 50000000, 54000000},
}};

} // namespace

TBand FrequencyToBand(int32_t frequencyHz)
{
    // Both edges belong to the band: 7300000 Hz is still bd40, while 7300001 Hz matches no row and
    // ends as bdAll.
    for (const auto& edge : kBandEdges)
        if (frequencyHz >= edge.low && frequencyHz <= edge.high)
            return edge.band;
    return TBand::bdAll;
}

double UTCNow()
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Noon on 31 December 1899 gives 129600000 ms, so 1.5 days.
    const qint64 ms = epoch.msecsTo(platform::CurrentUTC());
    return double(ms) / 86400000.0;
}
