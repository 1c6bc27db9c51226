/*
 * Holds a table of CW, phone and digital edges per band and answers every query through Row, which
 * yields null for a band without a row. Spots are classified from their comment and then from the
 * table, while two pairs of methods convert edges to and from text: one handles a whole row for
 * the settings file, the other a single edge in display units. The order CW, phone, digital is
 * shared by ModeIndex, the default table and both ini methods, so it has to change in all of them
 * together.
 */
#include "core/DXBandplan.h"

#include <iterator>

#include <QStringList>
#include <limits>

namespace {

int ModeIndex(TModeType modeType)
{
    switch (modeType) {
    case TModeType::mtCW: return 0;
    case TModeType::mtPhone: return 1;
    case TModeType::mtDigital: return 2;
    case TModeType::mtAll: break;
    }
    return -1;
}

// 60 m channels sit on 100 Hz steps, so the settings page edits them finer.
int32_t EdgeUnit(TBand band) { return band == TBand::bd60 ? 100 : 1000; }
// Keeps the scaling inside 64 bits; anything larger is no frequency anyway.
constexpr int64_t kMaxUnits = int64_t(1) << 40;

// Both ends count as inside, so neighbouring segments share their common edge. A 0-0 segment
// matches no real frequency.
bool Inside(int32_t frequency, const TBandEdges& edges)
{
    return frequency >= edges.Low && frequency <= edges.High;
}

} // namespace

TBandEdges* TBandSegment::Edges(TModeType modeType)
{
    const int i = ModeIndex(modeType);
    return i < 0 ? nullptr : &Mode[static_cast<size_t>(i)];
}

const TBandEdges* TBandSegment::Edges(TModeType modeType) const
{
    const int i = ModeIndex(modeType);
    return i < 0 ? nullptr : &Mode[static_cast<size_t>(i)];
}

TDXBandplan::TDXBandplan()
{
    // Rows follow the band ordinals from bd160 on, because Row finds them by position. The 0-0
    // pair in the fifth row means no phone segment there.
    FSegments = {{
        {{{{1800000, 1840000}, {1840000, 2000000}, {1838000, 1842000}}}},
        {{{{3500000, 3600000}, {3600000, 4000000}, {3580000, 3620000}}}},
        {{{{5351500, 5366000}, {5354000, 5366000}, {5351500, 5366500}}}},
        {{{{7000000, 7040000}, {7100000, 7300000}, {7040000, 7100000}}}},
        {{{{10100000, 10140000}, {0, 0}, {10140000, 10150000}}}},
        {{{{14000000, 14070000}, {14100000, 14350000}, {14070000, 14100000}}}},
        {{{{18068000, 18095000}, {18120000, 18168000}, {18095000, 18120000}}}},
        {{{{21000000, 21080000}, {21150000, 21450000}, {21080000, 21150000}}}},
        {{{{24890000, 24915000}, {24931000, 24990000}, {24915000, 24931000}}}},
        {{{{28000000, 28070000}, {28300000, 29700000}, {28070000, 28190000}}}},
        {{{{50000000, 50110000}, {50110000, 50200000}, {50200000, 54000000}}}},
    }};
}

TBandSegment* TDXBandplan::Row(TBand band)
{
    // Ordinal 1 is row 0; ordinal 0 becomes -1 and fails the range test like those past the last
    // row.
    const int i = static_cast<int>(band) - 1;
    return i >= 0 && i < kBands ? &FSegments[static_cast<size_t>(i)] : nullptr;
}

const TBandSegment* TDXBandplan::Row(TBand band) const
{
    const int i = static_cast<int>(band) - 1;
    return i >= 0 && i < kBands ? &FSegments[static_cast<size_t>(i)] : nullptr;
}

void TDXBandplan::GetBandSegment(TBand ABand, TBandSegment& ASegment) const
{
    if (const TBandSegment* row = Row(ABand))
        ASegment = *row;
}

TModeType TDXBandplan::GetModeType(TBand ABand, int32_t AFrequency, const QString& AComment) const
{
    const TBandSegment* row = Row(ABand);
    if (!row)
        return TModeType::mtAll;
    // Every spot's comment passes here: a short one is folded to capitals on
    // the stack (the words are plain ASCII), only a long one gets a copy.
    char16_t folded[64];
    // Declared outside the branches because the view may point into it until the last keyword
    // test.
    QString longComment;
    QStringView comment;
    if (AComment.size() <= qsizetype(std::size(folded))) {
        for (qsizetype i = 0; i < AComment.size(); ++i) {
            const char16_t c = AComment.at(i).unicode();
            folded[i] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
        }
        // The view carries its own length, so a comment of exactly 64 characters fits without a
        // terminator.
        comment = QStringView(folded, AComment.size());
    } else {
        longComment = AComment.toUpper();
        comment = longComment;
    }
    const auto has = [comment](const char* word) { return comment.contains(QLatin1String(word)); };
    // On this band these two words are tested ahead of the digital ones, so "CW FT8" gives CW here
    // and digital elsewhere.
    if (ABand == TBand::bd6) {
        if (has("SSB"))
            return TModeType::mtPhone;
        if (has("CW"))
            return TModeType::mtCW;
    }
    // Words match anywhere in the comment: "JT6" also catches JT65, and "PSK" catches PSK31.
    for (const char* word : {"RTTY", "PSK", "SSTV", "JT6", "JT9", "FT8"})
        if (has(word))
            return TModeType::mtDigital;
    // Segments may overlap, so the order decides: 1839000 on 160 m lies in both CW and digital and
    // comes back as digital. Edges is never null for these three modes.
    for (TModeType mode : {TModeType::mtDigital, TModeType::mtPhone, TModeType::mtCW})
        if (Inside(AFrequency, *row->Edges(mode)))
            return mode;
    return TModeType::mtAll;
}

QString TDXBandplan::GetIniString(TBand ABand) const
{
    const TBandSegment* row = Row(ABand);
    if (!row)
        return QString();
    // Chained arg calls are fine here because the inserted numbers hold no percent sign that a
    // later call could replace.
    return QStringLiteral("%1-%2 %3-%4 %5-%6")
        .arg(row->Mode[0].Low)
        .arg(row->Mode[0].High)
        .arg(row->Mode[1].Low)
        .arg(row->Mode[1].High)
        .arg(row->Mode[2].Low)
        .arg(row->Mode[2].High);
}

void TDXBandplan::SetIniString(TBand ABand, const QString& AValue)
{
    TBandSegment* row = Row(ABand);
    if (!row || AValue.isEmpty())
        return;
    QString rest = AValue;
    // An all-zero 60 m row is what older settings files hold for "unset".
    if (ABand == TBand::bd60 && rest == QLatin1String("0-0 0-0 0-0"))
        rest = QStringLiteral("5351500-5366000 5354000-5366000 5351500-5366500");

    // Same order as GetIniString writes, so a saved row reads back into the same edges.
    int32_t* targets[6] = {&row->Mode[0].Low, &row->Mode[0].High, &row->Mode[1].Low,
                           &row->Mode[1].High, &row->Mode[2].Low, &row->Mode[2].High};
    // Even fields end at a dash, odd ones at a space, and the sixth takes what is left. Each edge
    // is stored as soon as it parses: "1810000-x" changes the CW low edge and then stops.
    for (int i = 0; i < 6; ++i) {
        QString field;
        if (i < 5) {
            const QChar delimiter = i % 2 == 0 ? QLatin1Char('-') : QLatin1Char(' ');
            const int at = rest.indexOf(delimiter);
            if (at < 0)
                return; // no delimiter: the field is empty, which is no number
            field = rest.left(at);
            rest = rest.mid(at + 1);
        } else {
            field = rest;
        }
        bool ok = false;
        const int32_t value = field.trimmed().toInt(&ok, 10);
        if (!ok)
            return;
        *targets[i] = value;
    }
}

QString TDXBandplan::GetBandModeSegment(TBand ABand, bool ALow, TModeType AModeType) const
{
    const TBandSegment* row = Row(ABand);
    const TBandEdges* edges = row ? row->Edges(AModeType) : nullptr;
    if (!edges)
        return QStringLiteral("0");
    // Whole-number division drops any remainder: 1840000 shows as 1840, while on 60 m 5366500
    // shows as 53665, which the kHz unit would cut to 5366.
    return QString::number((ALow ? edges->Low : edges->High) / EdgeUnit(ABand));
}

void TDXBandplan::SetBandModeSegment(TBand ABand, bool ALow, const QString& AText, TModeType AModeType)
{
    TBandSegment* row = Row(ABand);
    TBandEdges* edges = row ? row->Edges(AModeType) : nullptr;
    if (!edges)
        return;
    bool ok = false;
    const int64_t units = AText.trimmed().toLongLong(&ok, 10);
    if (!ok || units < -kMaxUnits || units > kMaxUnits)
        return;
    const int64_t value = units * EdgeUnit(ABand);
    // Tested in 64 bits before narrowing: 2200000 kHz scales to 2200000000, past the 32-bit
    // maximum of 2147483647, and is ignored instead of wrapping into some other frequency.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return;
    // Bands do not overlap, so "inside the band's edges" is "in this band".
    if (FrequencyToBand(static_cast<int32_t>(value)) != ABand)
        return;
    (ALow ? edges->Low : edges->High) = static_cast<int32_t>(value);
}
