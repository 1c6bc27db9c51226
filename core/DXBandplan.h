// The band plan: which part of each band from 160 m to 6 m is CW, phone
// and digital. Owned by the spot engine, which classifies spots with it;
// the band map and the tuning ruler draw its segments, and the settings
// page edits it edge by edge. Bands without a row (bdAll, 4 m, 2 m, 70 cm)
// are never read or written. Main thread only.
#pragma once

#include "core/RCTypes.h"

#include <QString>
#include <array>
#include <cstdint>

struct TBandEdges {
    int32_t Low = 0;
    int32_t High = 0;
    bool operator==(const TBandEdges&) const = default;
};

// Edges in Hz of one band's CW, phone and digital segments, in that order.
struct TBandSegment {
    std::array<TBandEdges, 3> Mode{};

    // mtCW, mtPhone or mtDigital; nullptr for mtAll.
    TBandEdges* Edges(TModeType modeType);
    const TBandEdges* Edges(TModeType modeType) const;
    bool operator==(const TBandSegment&) const = default;
};

class TDXBandplan {
public:
    TDXBandplan(); // the default plan

    // Copies the band's segment into ASegment; a band without a row leaves
    // ASegment as it was.
    void GetBandSegment(TBand ABand, TBandSegment& ASegment) const;

    // The mode class of a spot: by keywords of its comment first, then by
    // which segment holds its frequency (digital before phone before CW).
    TModeType GetModeType(TBand ABand, int32_t AFrequency, const QString& AComment) const;

    // "%d-%d %d-%d %d-%d" (CW, phone, digital); "" for a band without a row.
    QString GetIniString(TBand ABand) const;
    // Parses the ini form edge by edge; the first edge that is no number
    // ends the parse and leaves the rest unchanged. An empty value and a
    // band without a row are ignored.
    void SetIniString(TBand ABand, const QString& AValue);

    // One edge as the settings page shows it: kHz, on 60 m units of 100 Hz;
    // "0" for a band without a row or mtAll.
    QString GetBandModeSegment(TBand ABand, bool ALow, TModeType AModeType) const;
    // The inverse; ignored unless the text is a whole number whose value
    // lies inside the band's edges.
    void SetBandModeSegment(TBand ABand, bool ALow, const QString& AText, TModeType AModeType);

private:
    // Rows for bd160 .. bd6 (ordinals 1..11).
    static constexpr int kBands = 11;
    using TSegments = std::array<TBandSegment, kBands>;

    TBandSegment* Row(TBand band);
    const TBandSegment* Row(TBand band) const;

    TSegments FSegments{};
};
