// Made-up but realistic logbooks for the kill check and the benchmarks:
// a few thousand distinct calls over ten years, all bands and the common
// modes, some names and comments. The same seed gives the same logbook.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace testsupport {

// QSO lines of station OwnCall, sorted as the logbook keeps them.
QStringList SampleQSOLines(int Count, uint32_t Seed = 1, const QString& OwnCall = QStringLiteral("XX1AA"));

// A whole logbook file (header, lines, CR LF) in UTF-8.
QByteArray SampleLogbookFile(const QStringList& Lines);

// Spot-like look-ups: calls of the sample (hits) and calls never worked.
struct SampleSpot {
    QString Call;
    int Band;     // TBand
    int ModeType; // TModeType
};
std::vector<SampleSpot> SampleSpots(int Count, uint32_t Seed = 2);

} // namespace testsupport
