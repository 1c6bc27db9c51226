// Where things lie on the band map, without a screen: the rows of
// frequencies, the scale's ticks and labels, how spot labels stack in
// 100 Hz bins, the box of latest spots and the texts the map shows. The
// band map keeps one and draws from it; tests check it directly. Text
// sizes come in as numbers, so nothing here depends on a font.
#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

struct TBandmapTick {
    int Row = 0;
    bool Long = false;
    QString Label; // only on long ticks
};

struct TBandmapLabelInput {
    int64_t Frequency = 0; // Hz
    int TextWidth = 0;
};

struct TBandmapLabelPlace {
    int X = 0;
    int Y = 0;   // row of the label's bin
    int ToY = 0; // text row after stacking
    bool VFOBin = false;
};

class TBandmapGeometry {
public:
    static constexpr int kTopMargin = 10;    // scale top: row top + 10
    static constexpr int kBottomMargin = 40; // scale bottom: row bottom - 40
    static constexpr int kScaleLine = 92;
    static constexpr int kIndicatorLine = 102;
    static constexpr int kSpotAreaX = 142; // hit tests for spots start here
    static constexpr int kLabelX = 146;
    static constexpr int kLabelGap = 6;
    static constexpr int kBinHz = 100;
    static constexpr int kResolutionCount = 17;
    static constexpr int kDefaultResolutionIndex = 4;

    // Hz per 10 pixels of resolution index 1..17 (clamped).
    static int ResolutionOf(int Index);

    int Width = 400;
    int Height = 800;
    int64_t BaseFrequency = 7000000; // the frequency of the scale's bottom row
    int Resolution = 200;            // Hz per 10 pixels

    int StepHzPerY() const { return Resolution / 10; }
    int TopRow() const { return kTopMargin; }
    int BottomRow() const { return Height - kBottomMargin; }
    bool OnScale(int Row) const { return Row >= TopRow() && Row <= BottomRow(); }

    int RowOf(int64_t Frequency) const;
    int64_t FrequencyOf(int Row) const;
    // The nearer multiple of the step; a tie goes up.
    int64_t RoundToStep(int64_t Frequency) const;
    int64_t RoundDownToStep(int64_t Frequency) const;
    int64_t TopFrequency() const { return FrequencyOf(TopRow()); }
    // Hz shown between the scale's top and bottom rows.
    int64_t DisplayBandwidth() const;
    // Moves the scale so that the frequency lies on the row.
    void KeepOnRow(int64_t Frequency, int Row);

    // Hz between long ticks (and labels) at a resolution.
    static int TickInterval(int Resolution);
    std::vector<TBandmapTick> Ticks() const;

    // Stacks labels, given newest first and all on the scale, beside it.
    std::vector<TBandmapLabelPlace> Stack(const std::vector<TBandmapLabelInput>& Labels, int64_t VFOFrequency,
                                          int TextHeight) const;

    // The box of latest spots and its lines; line 0 is the heading.
    QRect LatestBox() const;
    int BoxLineTop(int Line, int TextHeight) const;
    // Hit rectangle of a box entry (Index 0 is the first spot).
    QRect BoxEntryRect(int Index, int TextHeight) const;

    // --- texts
    // Digits in groups of three with ",", as "#,#" would with a comma.
    static QString Thousands(int64_t Value);
    // A scale label: the frequency with groups, cut to hundreds of Hz below
    // 100 Hz per 10 pixels, to kHz otherwise, with a blank each side.
    static QString ScaleLabel(int64_t Frequency, int Resolution);
    // The readout under the mouse: grouped Hz without the last digit.
    static QString Readout(int64_t Frequency);
    // kHz with one decimal, as the box shows it.
    static QString BoxFrequency(int64_t Frequency);
    static QString BoxHeading(int BandSpots);
    QString BandwidthText() const;
};
