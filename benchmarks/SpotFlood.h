// A contest-peak flood of cluster lines for the spot benchmarks: about
// 20,000 calls on every band with realistic comments (skimmers' figures and
// people's free text), a WWV report every 5,000 lines and talk every 97.
#pragma once

#include <QString>
#include <QStringList>

#include <cmath>
#include <random>

namespace spotflood {

// A plain call: one of the prefixes, a digit unless it ends in one, and
// one to three letters.
template <size_t N>
QString PlainCall(std::mt19937& rng, const char* const (&prefixes)[N])
{
    QString call = QString::fromLatin1(prefixes[rng() % N]);
    // "DL" gets a digit, as does "3A", whose last character is a letter, while "UA9" goes straight
    // to its letters. The random draws skip the digit too, so a change to the prefixes shifts
    // every later call of the sequence.
    if (!call.back().isDigit())
        call += QChar(u'0' + char16_t(rng() % 10));
    const int letters = 1 + int(rng() % 3);
    for (int l = 0; l < letters; ++l)
        call += QChar(u'A' + char16_t(rng() % 26));
    return call;
}

// With the default seed a shorter list is the start of a longer one, so a benchmark that calls
// this itself can log the very calls the flood will spot. Duplicates stay in the list.
inline QStringList MakeCalls(int count, unsigned seed = 36)
{
    static const char* const prefixes[] = {"DL", "F",  "G",  "GM", "I",  "IT9", "JA", "K",  "N",   "W",  "AA", "KH6",
                                           "VE", "VA", "VK", "ZL", "UA", "UA9", "RA", "SV", "EA",  "4X", "OE", "PY",
                                           "LU", "ZS", "VU", "3A", "KL", "TA",  "JW", "KG4", "1A", "3B8", "UA2"};
    std::mt19937 rng(seed);
    QStringList calls;
    for (int i = 0; i < count; ++i) {
        QString call = PlainCall(rng, prefixes);
        if (rng() % 25 == 0)
            call += QLatin1String("/P");
        calls << call;
    }
    return calls;
}

// A spot line in the cluster's columns, "hhmmZ" at the end.
inline QString SpotLine(const QString& spotter, double khz, const QString& call, const QString& comment, int hhmm)
{
    // Padding never cuts: a spotter of more than seven characters pushes all later columns to the
    // right.
    QString line = (QStringLiteral("DX de ") + spotter + u':').leftJustified(14, u' ');
    line += QString::number(khz, 'f', 1).rightJustified(10, u' ') + QStringLiteral("  ");
    line += call.leftJustified(13, u' ');
    // Padded, then cut, so the time starts exactly 31 characters after the comment does, whatever
    // its length.
    line += comment.leftJustified(31, u' ').left(31);
    return line + QStringLiteral("%1Z").arg(hhmm, 4, 10, QChar(u'0'));
}

// Count lines stamped between hhmm and 29 minutes later.
inline QStringList FloodLines(int count, int hhmm)
{
    const QStringList calls = MakeCalls(20000);
    const QStringList spotters = MakeCalls(300);
    static const char* comments[] = {
        "CW 14 dB 22 WPM CQ", "CW 27 dB 30 WPM CQ", "FT8 -12 dB 1234 Hz", "CQ TEST", "up 2", "tnx qso 73",
        "5nn tu", "599 CQWW", "cq dx up 5", "RTTY 45 baud", "", "pse qsl", "dlff 123", "loud in jo62",
        "ssb 59", "QSX 14..5 up", "new one tnx", "IOTA EU-005", "BEACON", "73 gl"};
    static const struct {
        double low, high;
    } bands[] = {{1800, 1850}, {3500, 3800}, {5351.5, 5366}, {7000, 7200}, {10100, 10150}, {14000, 14350},
                 {18068, 18168}, {21000, 21450}, {24890, 24990}, {28000, 29000}, {50000, 50500}};
    std::mt19937 rng(3600);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Tested before the talk lines, so WWV wins where both fall due, first at i = 484999. The
        // flux rises by one with each report: 150 at i = 4999, 151 at i = 9999.
        if (i % 5000 == 4999) {
            lines << QStringLiteral("WWV de QX9CL <12>:   SFI=%1, A=8, K=2, No Storms -> No Storms").arg(150 + i / 5000);
            continue;
        }
        if (i % 97 == 96) {
            lines << QStringLiteral("To ALL de %1: anyone heard %2 on 20?").arg(spotters[int(rng() % 300)],
                                                                                calls[int(rng() % 20000)]);
            continue;
        }
        const auto& band = bands[rng() % std::size(bands)];
        // Rounded to the 0.1 kHz that SpotLine prints: a draw of 5000 on 14000 to 14350 gives
        // 14175.0.
        const double khz = std::round((band.low + (band.high - band.low) * double(rng() % 10000) / 10000.0) * 10) / 10;
        QString comment;
        // A quarter each for the two figure patterns, half for the fixed texts.
        switch (rng() % 4) {
        case 0: comment = QStringLiteral("CW %1 dB %2 WPM CQ").arg(rng() % 40 + 3).arg(rng() % 25 + 16); break;
        // The cast comes before the minus because rng() is unsigned and negating it would wrap to
        // a huge number; the range is 0 to -23 dB.
        case 1: comment = QStringLiteral("FT8 %1 dB %2 Hz").arg(-int(rng() % 24)).arg(rng() % 2500 + 300); break;
        default: comment = QString::fromLatin1(comments[rng() % std::size(comments)]); break;
        }
        lines << SpotLine(spotters[int(rng() % 300)] + (rng() % 3 == 0 ? QStringLiteral("-#") : QString()), khz,
                          calls[int(rng() % 20000)], comment, hhmm + int(rng() % 30));
    }
    return lines;
}

} // namespace spotflood
