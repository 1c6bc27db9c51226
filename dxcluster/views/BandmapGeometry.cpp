/*
 * Turns frequencies in Hz into pixel rows and back, and works out ticks, label places and texts
 * from those numbers alone. Rows grow downwards while frequencies grow upwards, from BaseFrequency
 * on the bottom row. The methods read Width, Height, BaseFrequency and Resolution afresh at each
 * call, so a change to a field shows in the next result and nothing has to be rebuilt. KeepOnRow
 * is the one method here that changes them.
 */
#include "dxcluster/views/BandmapGeometry.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

constexpr int kResolutions[TBandmapGeometry::kResolutionCount] = {10,  50,  100, 200,  300,  400,  500,  600,  700,
                                                                  800, 900, 1000, 2000, 4000, 5000, 7000, 10000};

// Rounds the quotient towards minus infinity, where C++ division cuts towards zero: -150 by 100
// gives -2 and not -1. Without it the bins on either side of zero would merge.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

int TBandmapGeometry::ResolutionOf(int Index)
{
    return kResolutions[std::clamp(Index, 1, kResolutionCount) - 1];
}

int TBandmapGeometry::RowOf(int64_t Frequency) const
{
    // Multiplies before dividing, so that less is lost to integer division. With height 800, base
    // 7000000 and resolution 200, 7010000 lies 500 rows above the bottom row, on row 260.
    return int(Height - (Frequency - BaseFrequency) * 10 / Resolution - kBottomMargin);
}

int64_t TBandmapGeometry::FrequencyOf(int Row) const
{
    return int64_t(Height - Row - kBottomMargin) * StepHzPerY() + BaseFrequency;
}

int64_t TBandmapGeometry::RoundToStep(int64_t Frequency) const
{
    const int64_t step = std::max(1, StepHzPerY());
    const int64_t below = FloorDiv(Frequency, step) * step;
    return (Frequency - below) * 2 >= step ? below + step : below;
}

int64_t TBandmapGeometry::RoundDownToStep(int64_t Frequency) const
{
    const int64_t step = std::max(1, StepHzPerY());
    return FloorDiv(Frequency, step) * step;
}

int64_t TBandmapGeometry::DisplayBandwidth() const
{
    return int64_t(BottomRow() - TopRow()) * Resolution / 10;
}

void TBandmapGeometry::KeepOnRow(int64_t Frequency, int Row)
{
    BaseFrequency = Frequency - int64_t(Resolution) * (Height - Row - kBottomMargin) / 10;
}

int TBandmapGeometry::TickInterval(int Resolution)
{
    switch (Resolution) {
    case 10: return 100;
    case 50: return 500;
    case 1000:
    case 2000:
    case 4000:
    case 7000: return 10000;
    case 5000: return 50000;
    case 10000: return 100000;
    default: return 1000;
    }
}

std::vector<TBandmapTick> TBandmapGeometry::Ticks() const
{
    std::vector<TBandmapTick> ticks;
    const int interval = TickInterval(Resolution);
    const int tenth = std::max(1, interval / 10);
    // Starting on a multiple of the step lets the walk land exactly on multiples of the interval,
    // which the remainder tests need. At resolution 200 the step is 20 Hz, so a long tick comes
    // every 50 rows and a short one every 5.
    int64_t f = RoundToStep(BaseFrequency);
    for (int row = BottomRow(); row >= TopRow(); --row, f += StepHzPerY()) {
        if (f % interval == 0)
            ticks.push_back({row, true, ScaleLabel(f, Resolution)});
        else if (f % tenth == 0)
            ticks.push_back({row, false, {}});
    }
    return ticks;
}

// Places the VFO bin first, on its true row, and then works outwards from it, so that the shifts
// fall on the labels around it.
std::vector<TBandmapLabelPlace> TBandmapGeometry::Stack(const std::vector<TBandmapLabelInput>& Labels,
                                                        int64_t VFOFrequency, int TextHeight) const
{
    std::vector<TBandmapLabelPlace> places(Labels.size());
    std::map<int64_t, std::vector<size_t>> bins; // bin -> label indexes, newest first
    for (size_t i = 0; i < Labels.size(); ++i)
        bins[FloorDiv(Labels[i].Frequency, kBinHz)].push_back(i);

    const int pitch = TextHeight + 2;
    auto place = [&](int64_t bin, const std::vector<size_t>& members, int toY, bool vfoBin) {
        int x = kLabelX;
        for (size_t i : members) {
            places[i] = {x, RowOf(bin * kBinHz), toY, vfoBin};
            x += Labels[i].TextWidth + kLabelGap;
        }
    };

    const int64_t vfoBin = FloorDiv(VFOFrequency, kBinHz);
    std::optional<int> upward;
    std::optional<int> first; // text row of the first label drawn overall
    if (const auto it = bins.find(vfoBin); it != bins.end()) {
        const int row = RowOf(vfoBin * kBinHz);
        place(vfoBin, it->second, row, true);
        upward = first = row;
    }
    for (auto it = bins.upper_bound(vfoBin); it != bins.end(); ++it) {
        const int row = RowOf(it->first * kBinHz);
        int toY = row;
        // A text that would touch the one below is pushed up by one pitch. With pitch 14 and the
        // last text on row 260, a bin on row 255 gets 246, while one on row 240 keeps its own.
        if (upward && row + pitch >= *upward)
            toY = *upward - pitch;
        place(it->first, it->second, toY, false);
        upward = toY;
        if (!first)
            first = toY;
    }
    // The downward walk starts from the first text placed, so labels below an empty VFO bin also
    // keep clear of the nearest one above it.
    std::optional<int> downward = first;
    // The reversed lower_bound begins just below the VFO bin, so that bin is not placed twice.
    for (auto it = std::make_reverse_iterator(bins.lower_bound(vfoBin)); it != bins.rend(); ++it) {
        const int row = RowOf(it->first * kBinHz);
        int toY = row;
        if (downward && *downward >= row - pitch)
            toY = *downward + pitch;
        place(it->first, it->second, toY, false);
        downward = toY;
    }
    return places;
}

QRect TBandmapGeometry::LatestBox() const
{
    return QRect(QPoint(Width - 128, Height - 363), QPoint(Width - 4, Height - kBottomMargin));
}

int TBandmapGeometry::BoxLineTop(int Line, int TextHeight) const
{
    return LatestBox().top() + 4 + Line * (TextHeight + 2);
}

QRect TBandmapGeometry::BoxEntryRect(int Index, int TextHeight) const
{
    const int left = LatestBox().left() + 4;
    return QRect(left, BoxLineTop(Index + 1, TextHeight), Width - 4 - left, TextHeight + 2);
}

QString TBandmapGeometry::Thousands(int64_t Value)
{
    const bool negative = Value < 0;
    QString digits = QString::number(negative ? -Value : Value);
    // Works from the right, so a new comma does not shift the next position: 7012300 becomes
    // 7012,300 and then 7,012,300. The sign stays out, or -123456 would get a comma right after
    // the minus.
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return negative ? u'-' + digits : digits;
}

QString TBandmapGeometry::ScaleLabel(int64_t Frequency, int Resolution)
{
    QString text = Thousands(Frequency);
    text.chop(Resolution < 100 ? 2 : 4);
    return u' ' + text + u' ';
}

QString TBandmapGeometry::Readout(int64_t Frequency)
{
    QString text = Thousands(Frequency);
    text.chop(1);
    return text;
}

QString TBandmapGeometry::BoxFrequency(int64_t Frequency)
{
    QString text = QString::number(Frequency / 100);
    if (text.size() < 2)
        text.prepend(u'0');
    text.insert(text.size() - 1, u'.');
    return text;
}

QString TBandmapGeometry::BoxHeading(int BandSpots)
{
    if (BandSpots <= 0)
        return {};
    if (BandSpots == 1)
        return QStringLiteral("Last spot");
    if (BandSpots < 20)
        return QStringLiteral("Last %1 spots").arg(BandSpots);
    return QStringLiteral("Last 20 spots of %1").arg(BandSpots);
}

QString TBandmapGeometry::BandwidthText() const
{
    const int64_t span = DisplayBandwidth();
    if (span >= 1000)
        return QStringLiteral("[ BW %1 kHz ]").arg(span / 1000);
    return QStringLiteral("[ BW %1 Hz ]").arg(span);
}
