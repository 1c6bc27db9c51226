/*
 * Builds logbook lines and spot look-ups from a seeded generator. SampleCall makes the calls for
 * both, so spots marked as worked come from the same pool of 6 x 3000 calls as the logbook lines.
 * The random draws share one generator per run, so adding or moving a draw changes the values that
 * follow it.
 */
#include "tests/support/LogbookSample.h"

#include "logbook/LogInterface.h"

#include <algorithm>
#include <random>

namespace testsupport {

namespace {

QString SampleCall(std::mt19937& rng, bool worked)
{
    static const char* prefixes[] = {"XX", "XY", "XZ", "QX", "QY", "QZ"};
    std::uniform_int_distribution<int> p(0, 5), d(0, 9), l(0, 25), n(0, 2999);
    // Worked calls come from a pool of 3000 per prefix; spots of unworked
    // calls use a suffix the pool never makes.
    const int k = n(rng);
    // With k = 1234 the digit is 4, the first letter is T (123 % 26 = 19) and the second E (1234 /
    // 260 = 4), as in XX4TE. Different k give different endings.
    QString call = QString::fromLatin1(prefixes[p(rng)]) + QChar('0' + k % 10) + QChar('A' + k / 10 % 26) +
                   QChar('A' + k / 260);
    if (!worked)
        call += QChar('A' + l(rng)) + QString::number(d(rng));
    return call;
}

} // namespace

QStringList SampleQSOLines(int Count, uint32_t Seed, const QString& OwnCall)
{
    std::mt19937 rng(Seed);
    static const char* bands[] = {"160m", "80m", "40m", "30m", "20m", "17m", "15m", "12m", "10m", "6m"};
    static const char* modes[] = {"CW", "SSB", "FT8", "FT4", "RTTY", "FM", "PSK31"};
    static const char* names[] = {"", "Bob", "Anna", "José", "Jürgen", "Mike", ""};
    std::uniform_int_distribution<int> band(0, 9), mode(0, 6), name(0, 6), day(0, 3650), sec(0, 86399), rst(1, 9);
    TLogRecord r;
    QStringList lines;
    lines.reserve(Count);
    const QDate start(2014, 1, 1);
    for (int i = 0; i < Count; ++i) {
        // The record is reused, and the comment is set only in one round of seven, so without this
        // it would carry over to the next lines.
        r.Clear();
        r.SetStationCallsign(OwnCall);
        r.SetCall(SampleCall(rng, true));
        // Days 0 to 3650 reach from 2014-01-01 to 2023-12-30.
        r.SetQSODate(start.addDays(day(rng)));
        r.SetTimeOn(sec(rng));
        r.SetBandAsString(bands[band(rng)]);
        r.SetModeAsString(modes[mode(rng)]);
        r.SetFreq(int64_t(14000000 + sec(rng) * 3));
        r.SetRSTSent(QString("5%1").arg(rst(rng)));
        r.SetRSTRcvd("59");
        r.SetName(names[name(rng)]);
        if (i % 7 == 0)
            r.SetComment("tnx for QSO #" + QString::number(i));
        r.SetGridSquare("JO62");
        r.SetDXCC("230");
        r.SetContAsString("EU");
        r.SetCQZ("14");
        lines << r.QSOLine();
    }
    std::sort(lines.begin(), lines.end(), LogLineLess);
    // Drops only neighbouring duplicates, so it must follow the sort. The result can hold fewer
    // than Count lines.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

QByteArray SampleLogbookFile(const QStringList& Lines)
{
    QString text = TLogRecord::FileHeader() + QStringLiteral("\r\n");
    for (const QString& l : Lines)
        text += l + QStringLiteral("\r\n");
    return text.toUtf8();
}

std::vector<SampleSpot> SampleSpots(int Count, uint32_t Seed)
{
    std::mt19937 rng(Seed);
    std::uniform_int_distribution<int> band(1, 11), type(1, 3), hit(0, 1);
    std::vector<SampleSpot> spots;
    spots.reserve(Count);
    // The braces fix the order of the draws from left to right: hit, call, band, type.
    for (int i = 0; i < Count; ++i)
        spots.push_back({SampleCall(rng, hit(rng) == 1), band(rng), type(rng)});
    return spots;
}

} // namespace testsupport
