/*
 * Turns logbook lines into the lines of a Cabrillo log, and holds the TLogRecord methods that
 * write one contact in fixed columns. PrepareCabrillo puts the header lines first, then loads each
 * logbook line into the caller's one Record and asks GetCabrilloRecord for its text, so a QSO line
 * must be taken before the next line is loaded. Lines that can't be read and texts that had to be
 * cut are gathered on the way and handed back beside the result.
 */
#include "logbook/Cabrillo.h"

#include "logbook/LogRecord.h"

namespace cabrillo {

// PrepareCabrillo writes header values as they come and does not check them against these lists.
const QStringList kContests = {
    "AP-SPRINT", "ARRL-10", "ARRL-160", "ARRL-DX-CW", "ARRL-DX-SSB", "ARRL-SS-CW", "ARRL-SS-SSB", "ARRL-UHF-AUG",
    "ARRL-VHF-JAN", "ARRL-VHF-JUN", "ARRL-VHF-SEP", "ARRL-RTTY", "CQ-160-CW", "CQ-160-SSB", "CQ-WPX-CW",
    "CQ-WPX-RTTY", "CQ-WPX-SSB", "CQ-VHF", "CQ-WW-CW", "CQ-WW-RTTY", "CQ-WW-SSB", "IARU-HF", "JIDX-CW", "JIDX-SSB",
    "NAQP-CW", "NAQP-SSB", "NA-SPRINT-CW", "NA-SPRINT-SSB", "NEQP", "OCEANIA-DX-CW", "OCEANIA-DX-SSB", "SAC-CW",
    "SAC-SSB", "STEW-PERRY",
};
const QStringList kOperators = {"SINGLE-OP", "MULTI-OP", "CHECKLOG"};
const QStringList kTransmitters = {"ONE", "TWO", "LIMITED", "UNLIMITED", "SWL"};
const QStringList kAssisted = {"ASSISTED", "NON-ASSISTED"};
const QStringList kBands = {"ALL", "160M", "80M", "40M", "20M", "15M", "10M", "6M", "2M", "222", "432", "902",
                            "1.2G", "2.3G", "3.4G", "5.7G", "10G", "24G", "47G", "75G", "119G", "142G", "241G", "LIGHT"};
const QStringList kPowers = {"HIGH", "LOW", "QRP"};
const QStringList kModes = {"SSB", "CW", "RTTY", "MIXED"};
const QStringList kStations = {"FIXED", "MOBILE", "PORTABLE", "ROVER", "EXPEDITION", "HQ", "SCHOOL"};

// Record is working storage: it is overwritten for each logbook line and afterwards holds whatever
// the last one left in it. QSOs and Problems may both be null.
QStringList PrepareCabrillo(const TCabrilloHeader& h, const std::vector<QString>& LogBook, TLogRecord& Record,
                            int* QSOs, TCabrilloProblems* Problems)
{
    TCabrilloProblems problems;
    QStringList lines = {QStringLiteral("START-OF-LOG: 3.0"), QStringLiteral("CREATED-BY: Mavrotel"),
                         QStringLiteral("CONTEST: ") + h.Contest, QStringLiteral("CALLSIGN: ") + h.Callsign};
    // The order here is the order in the log. The pointers refer into h, so nothing is copied
    // until a line is built.
    const std::pair<const char*, const QString*> optional[] = {
        {"CATEGORY-OPERATOR: ", &h.CategoryOperator}, {"CATEGORY-TRANSMITTER: ", &h.CategoryTransmitter},
        {"CATEGORY-ASSISTED: ", &h.CategoryAssisted}, {"CATEGORY-BAND: ", &h.CategoryBand},
        {"CATEGORY-POWER: ", &h.CategoryPower},       {"CATEGORY-MODE: ", &h.CategoryMode},
        {"CATEGORY-STATION: ", &h.CategoryStation},   {"CLUB: ", &h.Club},
    };
    // An empty value drops its whole line, whereas CONTEST, CALLSIGN and NAME are written even
    // when empty.
    for (const auto& [label, value] : optional)
        if (!value->isEmpty())
            lines << QString::fromLatin1(label) + *value;
    lines << QStringLiteral("NAME: ") + h.Name;
    for (const QString& a : h.Address)
        lines << QStringLiteral("ADDRESS: ") + a;
    int count = 0;
    for (const QString& line : LogBook) {
        const TExplodeResult read = Record.ExplodeQSOLine(line);
        // The comparison is exact, including case. It comes before the check of read.Ok, so a
        // failed line is reported only if the record's station call matches.
        if (Record.StationCallsign() != h.Callsign)
            continue;
        // Never a QSO line from the defaults of fields that were not read.
        if (!read.Ok) {
            problems.Unread.emplace_back(line, read.Why);
            continue;
        }
        const QString qso = Record.GetCabrilloRecord(h.Callsign, &problems.Cut);
        if (!qso.isEmpty()) {
            lines << qso;
            ++count;
        }
    }
    // Both results are handed over before the empty return below, so a caller that gets no log can
    // still learn why. Problems is replaced, not added to.
    if (QSOs)
        *QSOs = count;
    if (Problems)
        *Problems = std::move(problems);
    if (count == 0)
        return {};
    lines << QStringLiteral("END-OF-LOG:");
    return lines;
}

QString ProposedFileName(const QString& Callsign)
{
    // A slash would act as a folder separator in a file name.
    return QString(Callsign).toUpper().replace(u'/', u'_') + QStringLiteral(".LOG");
}

} // namespace cabrillo

// ---------------------------------------------------------------------------
// The record's Cabrillo forms

QString TLogRecord::FreqCabrillo() const
{
    // The result is five characters wide, or empty for a band without a case here.
    switch (FBand) {
    case TBand::bd6: return QStringLiteral("   50");
    case TBand::bd2: return QStringLiteral("  144");
    case TBand::bd160: case TBand::bd80: case TBand::bd40: case TBand::bd20: case TBand::bd15: case TBand::bd10: break;
    default: return {};
    }
    static const std::pair<TBand, int> edges[] = {{TBand::bd160, 1800}, {TBand::bd80, 3500}, {TBand::bd40, 7000},
                                                  {TBand::bd20, 14000}, {TBand::bd15, 21000}, {TBand::bd10, 28000}};
    // The switch has let through only the six bands of the table, so the loop always finds an
    // edge.
    int edge = 0;
    for (const auto& [band, kHz] : edges)
        if (band == FBand)
            edge = kHz;
    // FFreq is in Hz: 7025000 gives "7025", padded on the left to " 7025". With no frequency set,
    // 40 m gives " 7000".
    const QString text = QString::number(FFreq > 0 ? FFreq / 1000 : edge);
    // Five columns: a frequency that does not fit becomes the band edge.
    return (text.size() <= 5 ? text : QString::number(edge)).rightJustified(5, u' ');
}

QString TLogRecord::ModeCabrillo() const
{
    switch (FMode) {
    case TQSOMode::qmCW: return QStringLiteral("CW");
    case TQSOMode::qmSSB: return QStringLiteral("PH");
    case TQSOMode::qmRTTY: return QStringLiteral("RY");
    case TQSOMode::qmFM: return QStringLiteral("FM");
    default: return QStringLiteral("  ");
    }
}

// Returns an empty string for a band or mode outside the two checks below; PrepareCabrillo then
// adds no line and does not count the QSO.
QString TLogRecord::GetCabrilloRecord(const QString& MyCallsign, QStringList* Cut) const
{
    static const TBand bands[] = {TBand::bd160, TBand::bd80, TBand::bd40, TBand::bd20,
                                  TBand::bd15,  TBand::bd10, TBand::bd6,  TBand::bd2};
    const bool band = std::find(std::begin(bands), std::end(bands), FBand) != std::end(bands);
    const bool mode = FMode == TQSOMode::qmCW || FMode == TQSOMode::qmSSB || FMode == TQSOMode::qmRTTY ||
                      FMode == TQSOMode::qmFM;
    if (!band || !mode)
        return {};
    // Starting from 81 blanks keeps the gaps between fields and fills up short texts.
    QString line(81, u' ');
    // A text longer than its columns is cut there; the cut is listed, as a
    // cut call is a busted QSO.
    const QString qso = QStringLiteral("%1 %2 %3").arg(QSODateCabrillo(), TimeOnAsStringHHMM(), FCall);
    // Columns count from 1. As many characters are replaced as are put in, so later fields never
    // shift: a call of 15 characters at column 56 keeps 13, ends at column 68 and leaves 69 blank
    // before RST_RCVD.
    auto put = [&](int column, int width, const QString& text, const char* field = nullptr) {
        line.replace(column - 1, std::min<qsizetype>(width, text.size()), text.left(width));
        if (text.size() > width && Cut)
            *Cut << QStringLiteral("%1: %2 \"%3\" cut to \"%4\"").arg(qso, QLatin1String(field), text, text.left(width));
    };
    put(1, 4, QStringLiteral("QSO:"));
    put(6, 5, FreqCabrillo());
    // 6 m and 2 m always give the band; elsewhere a frequency of more than
    // five digits becomes the band edge.
    if (Cut && FFreq > 0 && FBand != TBand::bd6 && FBand != TBand::bd2 &&
        FreqCabrillo().trimmed() != QString::number(FFreq / 1000))
        *Cut << QStringLiteral("%1: FREQ %2 kHz written as the band edge \"%3\"")
                    .arg(qso, QString::number(FFreq / 1000), FreqCabrillo().trimmed());
    put(12, 2, ModeCabrillo());
    put(15, 10, QSODateCabrillo());
    put(26, 4, TimeOnAsStringHHMM());
    put(31, 13, MyCallsign, "sent call");
    put(45, 3, FRSTSent, "RST_SENT");
    put(49, 6, FSTX, "STX");
    put(56, 13, FCall, "CALL");
    put(70, 3, FRSTRcvd, "RST_RCVD");
    put(74, 6, FSRX, "SRX");
    put(81, 1, QStringLiteral("0"));
    return line;
}
