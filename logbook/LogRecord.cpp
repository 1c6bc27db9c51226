/*
 * Holds one QSO as typed values and turns it to and from a logbook line, whose fields are parted
 * by semicolons in the order of the logtables indexes. ExplodeQSOLine clears the record, cuts the
 * line and gives the fields to SetFieldText, which picks the setter; QSOLine goes the other way
 * through AppendFieldText. A bad date or time stops the reading with a reason, while other setters
 * correct, drop or ignore a text they cannot use. Separators and control characters are replaced
 * on writing, so a text cannot shift the fields after it.
 */
#include "logbook/LogRecord.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

using namespace logtables;

namespace {

// Only ASCII digits pass, and at least one is needed. toInt alone would also take a sign, so "+5"
// could pass as part of a date.
bool AllDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A whole number of digits only; -1 otherwise.
int Number(QStringView s) { return AllDigits(s) ? s.toInt() : -1; }

// Number gives -1 for a part that is not digits, and the first test catches it together with zero.
// QDate then judges the day, so 30 February gives false.
bool MakeDate(int y, int m, int d, QDate& date)
{
    if (y < 1 || m < 1 || d < 1)
        return false;
    date = QDate(y, m, d);
    return date.isValid();
}

bool IsUpperAZ(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsLowerAZ(QChar c) { return c >= u'a' && c <= u'z'; }
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A field text that cannot break the line: no separator, no line break.
bool BreaksLine(QChar c) { return c == u';' || c.unicode() < 0x20 || c.unicode() == 0x7F; }

// Mends text from From on, in place.
void SanitiseFrom(QString& text, qsizetype From)
{
    const auto end = text.cend();
    // Returns before the non-const begin() below, which would detach a shared string and copy it
    // even with nothing to mend.
    if (std::none_of(text.cbegin() + From, end, BreaksLine))
        return;
    for (auto c = text.begin() + From; c != text.end(); ++c)
        if (BreaksLine(*c))
            *c = *c == u';' ? u',' : u' ';
}

// Copies only when something has to change (this runs for every field).
QString Sanitised(const QString& text)
{
    QString out = text;
    SanitiseFrom(out, 0);
    return out;
}

// An index past the table gives an empty text instead of a read outside it, so an enum value
// without a name is written as an empty field.
template <size_t N>
QStringView NameOf(const std::array<QStringView, N>& table, size_t index)
{
    return index < N ? table[index] : QStringView();
}

// Zero-padded decimal digits, without the cost of a format string.
void AppendDigits(QString& out, int value, int width)
{
    // width may be 8 at most and value must not be negative. Digits that do not fit are lost on
    // the left; 7 with width 2 gives "07".
    QChar digits[8];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out.append(digits, width);
}

bool IsFlagLetter(QChar c, QStringView allowed) { return allowed.contains(c); }

// The first letter counts, in capitals only, and anything else leaves the flag as it was: "Yes"
// sets Y, while "yes" and an empty text change nothing.
void SetFlag(QString& flag, const QString& value, QStringView allowed)
{
    // A one-letter value is shared, not copied (every record has several).
    if (!value.isEmpty() && IsFlagLetter(value.at(0), allowed))
        flag = value.size() == 1 ? value : value.left(1);
}

constexpr QStringView kSentFlags = u"YNRQI";
constexpr QStringView kRcvdFlags = u"YNRIV";
// ADIF's sent values ("Q": queued for upload) and the V older logs hold.
constexpr QStringView kLoTWSentFlags = u"YNRQIV";

} // namespace

// Cuts tabs and control characters as well as spaces at both ends. The result is a view into text
// and is valid only as long as that is.
QStringView LogTrim(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && text.at(e - 1).unicode() <= 0x20)
        --e;
    return text.mid(b, e - b);
}

// The length decides the form. 8 is yyyyMMdd and 6 is yyMMdd; 10 has separators that are not
// looked at, so "2024-01-05" and "2024/01/05" read alike. date is null or invalid unless a real
// date was read.
bool ParseQSODateText(QStringView t, QDate& date)
{
    date = QDate();
    switch (t.size()) {
    case 8:
        return MakeDate(Number(t.mid(0, 4)), Number(t.mid(4, 2)), Number(t.mid(6, 2)), date);
    case 10:
        return MakeDate(Number(t.mid(0, 4)), Number(t.mid(5, 2)), Number(t.mid(8, 2)), date);
    case 6:
        // The two-digit year is the year number itself; no century is added.
        return MakeDate(Number(t.mid(0, 2)), Number(t.mid(2, 2)), Number(t.mid(4, 2)), date);
    default:
        // Any other length, such as an empty field, means no date rather than a bad one, so the
        // line is still read. False comes only from a text of 6, 8 or 10 characters.
        return true;
    }
}

// The 10-character form is no QSL date here: "2024-01-05" gives a null date and true, where a QSO
// date field would take it.
bool ParseQSLDateText(QStringView t, QDate& date)
{
    if (t.size() != 8 && t.size() != 6) {
        date = QDate();
        return true;
    }
    return ParseQSODateText(t, date);
}

// Minutes are read from four digits on and seconds only from exactly six; otherwise they are zero.
// "12:34:56" loses its colons and gives 12 * 3600 + 34 * 60 + 56 = 45296. An empty text is
// refused, unlike an empty date, and leaves secondsOfDay at 0.
bool ParseTimeText(QStringView text, int& secondsOfDay)
{
    secondsOfDay = 0;
    QString stripped;
    QStringView t = text;
    if (text.contains(u':')) {
        stripped = text.toString();
        stripped.remove(u':');
        t = stripped;
    }
    const int h = Number(t.left(2));
    const int m = t.size() >= 4 ? Number(t.mid(2, 2)) : 0;
    const int s = t.size() == 6 ? Number(t.mid(4, 2)) : 0;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    secondsOfDay = h * 3600 + m * 60 + s;
    return true;
}

// The two LogWindow texts are set here and not in Clear, so they outlast the Clear that begins
// each ExplodeQSOLine.
TLogRecord::TLogRecord() : LogWindowRST(QStringLiteral("599")), LogWindowSTX(QStringLiteral("599")) { Clear(); }

// ExplodeQSOLine starts from these values, and fields that are not wanted, or come after a bad
// one, keep them. A record whose reading stopped early may therefore show bd40, qmCW or an "N"
// that the line never held.
void TLogRecord::Clear()
{
    FStationCallsign.clear();
    FQSODate = QDate();
    FTimeOn = 0;
    FCall.clear();
    FBand = TBand::bd40;
    FMode = TQSOMode::qmCW;
    FBandRX = TBand::bdAll;
    FFreq = FFreqRX = 0;
    FPropMode = TPropMode::pmNone;
    for (QString* s : {&FSATName, &FRSTSent, &FSTX, &FRSTRcvd, &FSRX, &FComment, &FContactedOP, &FName, &FQTH,
                       &FGridSquare, &FDXCC, &FCQZ, &FState, &FQSLVia, &FContestID, &FIOTA, &FSubMode,
                       &FRememberedMode})
        s->clear();
    FDXCCNo = 0;
    FWAECountry = false;
    FCont = TContinent::coAll;
    for (QString* s : {&FQSLSent, &FQSLRcvd, &FLoTWQSLSent, &FLoTWQSLRcvd, &FeQSLQSLSent, &FeQSLQSLRcvd})
        *s = QStringLiteral("N");
    FQSLSDate = FQSLRDate = QDate();
    FChanged.fill(false);
}

QString TLogRecord::NoSemicolon(const QString& Value)
{
    QString v = Value;
    v.replace(u';', u',');
    return v;
}

namespace {

// Trimmed and in capitals; shares Value when it already is.
QString TrimmedUpper(const QString& Value)
{
    const QStringView t = LogTrim(Value);
    return t.size() == Value.size() ? Value.toUpper() : t.toString().toUpper();
}

} // namespace

void TLogRecord::SetStationCallsign(const QString& Value) { FStationCallsign = TrimmedUpper(Value); }

namespace {

void AppendDate(QString& out, const QDate& date)
{
    if (!date.isValid())
        return;
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    AppendDigits(out, y, 4);
    AppendDigits(out, m, 2);
    AppendDigits(out, d, 2);
}

// 45296 gives 45296 / 3600 = 12, 754 % 60 = 34 and 45296 % 60 = 56, so "123456".
void AppendTime(QString& out, int secondsOfDay)
{
    AppendDigits(out, secondsOfDay / 3600, 2);
    AppendDigits(out, secondsOfDay / 60 % 60, 2);
    AppendDigits(out, secondsOfDay % 60, 2);
}

} // namespace

QString TLogRecord::DateToText(const QDate& Value)
{
    QString text;
    text.reserve(8);
    AppendDate(text, Value);
    return text;
}

QString TLogRecord::QSODateAsString() const { return DateToText(FQSODate); }

bool TLogRecord::SetQSODateAsString(const QString& Value) { return ParseQSODateText(Value, FQSODate); }

QString TLogRecord::QSODateCabrillo() const
{
    if (!FQSODate.isValid())
        return {};
    return QString::asprintf("%04d-%02d-%02d", FQSODate.year(), FQSODate.month(), FQSODate.day());
}

void TLogRecord::SetTimeOn(int SecondsOfDay) { FTimeOn = qBound(0, SecondsOfDay, 86399); }

// The integer division drops the seconds: 45296 / 60 * 60 = 45240, which is 12:34:00.
void TLogRecord::SetTimeOnHHMM(int SecondsOfDay) { FTimeOn = qBound(0, SecondsOfDay, 86399) / 60 * 60; }

QString TLogRecord::TimeOnAsString() const
{
    QString text;
    text.reserve(6);
    AppendTime(text, FTimeOn);
    return text;
}

bool TLogRecord::SetTimeOnAsString(const QString& Value) { return ParseTimeText(Value, FTimeOn); }

QString TLogRecord::TimeOnAsStringHHMM() const { return TimeOnAsString().left(4); }

void TLogRecord::SetCall(const QString& Value) { FCall = TrimmedUpper(Value); }

// Enum values double as table indexes here and in the Lookup casts below, so the enums and their
// name tables must keep the same order.
QString TLogRecord::BandToQSOBand(TBand ABand)
{
    return NameOf(kBandNames, size_t(ABand)).toString();
}

void TLogRecord::SetBandAsString(const QString& Value) { FBand = TBand(Lookup(kBandNames, Value)); }

void TLogRecord::SetBandRXAsString(const QString& Value) { FBandRX = TBand(Lookup(kBandNames, Value)); }

QString TLogRecord::ModeAsString() const { return NameOf(kModeNames, size_t(FMode)).toString(); }

// Names in the table win; the rules are tried only when Lookup gives qmNone. A text that fits
// neither leaves FMode at qmNone, and IsComplete then refuses the record.
void TLogRecord::SetModeAsString(const QString& Value)
{
    FMode = TQSOMode(Lookup(kModeNames, Value));
    if (FMode != TQSOMode::qmNone)
        return;
    // Submode names reach here (older ADIF had them as modes); these rules
    // heed case, so "psk31" is no mode while "PSK31" is PSK.
    struct TRule {
        enum { Equal, Begins, Contains } How;
        QStringView Text;
        TQSOMode Mode;
    };
    static constexpr TRule kRules[] = {
        {TRule::Equal, u"LSB", TQSOMode::qmSSB},      {TRule::Equal, u"USB", TQSOMode::qmSSB},
        {TRule::Begins, u"CHIP", TQSOMode::qmCHIP},    {TRule::Begins, u"DOMINO", TQSOMode::qmDOMINO},
        {TRule::Contains, u"HELL", TQSOMode::qmHELL},  {TRule::Equal, u"HFSK", TQSOMode::qmHELL},
        {TRule::Equal, u"PCW", TQSOMode::qmCW},        {TRule::Begins, u"ISCAT", TQSOMode::qmISCAT},
        {TRule::Begins, u"JT4", TQSOMode::qmJT4},      {TRule::Begins, u"JT9", TQSOMode::qmJT9},
        {TRule::Begins, u"JT65", TQSOMode::qmJT65},    {TRule::Contains, u"MFSK", TQSOMode::qmMFSK},
        {TRule::Begins, u"OLIVIA", TQSOMode::qmOLIVIA}, {TRule::Begins, u"OPERA", TQSOMode::qmOPERA},
        {TRule::Begins, u"PAC", TQSOMode::qmPAC},      {TRule::Begins, u"PAX", TQSOMode::qmPAX},
        {TRule::Contains, u"PSK", TQSOMode::qmPSK},    {TRule::Equal, u"FSK31", TQSOMode::qmPSK},
        {TRule::Equal, u"SIM31", TQSOMode::qmPSK},     {TRule::Begins, u"QRA64", TQSOMode::qmQRA64},
        {TRule::Begins, u"ROS", TQSOMode::qmROS},      {TRule::Equal, u"ASCI", TQSOMode::qmRTTY},
        {TRule::Equal, u"THRBX", TQSOMode::qmTHRB},    {TRule::Equal, u"AMTORFEC", TQSOMode::qmTOR},
        {TRule::Equal, u"GTOR", TQSOMode::qmTOR},
    };
    // The first rule that fits wins, so a wide Contains rule must not stand before a narrower one
    // it would swallow. The full name is kept too: "PSK31" sets qmPSK and goes into
    // FRememberedMode, from which SetSubMode fills an empty submode.
    for (const TRule& r : kRules) {
        const bool fits = r.How == TRule::Equal    ? Value == r.Text
                          : r.How == TRule::Begins ? Value.startsWith(r.Text)
                                                   : Value.contains(r.Text);
        if (fits) {
            FMode = r.Mode;
            FRememberedMode = Value;
            return;
        }
    }
}

TModeType TLogRecord::ModeType() const
{
    switch (FMode) {
    case TQSOMode::qmNone:
        return TModeType::mtAll;
    case TQSOMode::qmCW:
        return TModeType::mtCW;
    case TQSOMode::qmSSB:
    case TQSOMode::qmAM:
    case TQSOMode::qmFM:
        return TModeType::mtPhone;
    // A mode added to TQSOMode counts as digital until it gets a case above.
    default:
        return TModeType::mtDigital;
    }
}

// The mode has to be set before this call, or FRememberedMode is still empty and the submode name
// given in the mode field is lost.
void TLogRecord::SetSubMode(const QString& Value) { FSubMode = Value.isEmpty() ? FRememberedMode : Value; }

// Rounds to whole kHz, so single Hz are lost when a line is written: 14074500 becomes 14075 and
// "14.075", 7030400 becomes 7030 and "7.030". Zero or less means no frequency and gives an empty
// text.
QString TLogRecord::FreqToText(int64_t Hz)
{
    if (Hz <= 0)
        return {};
    // Whole numbers so the text is exact and never follows a locale.
    const int64_t kHz = (Hz + 500) / 1000;
    QString text = QString::number(kHz / 1000);
    text += u'.';
    AppendDigits(text, int(kHz % 1000), 3);
    return text;
}

// Zero stands for every text that is no usable number of MHz: empty, "14,074" with a comma,
// negative or not finite. The limit of 1e9 MHz keeps the product within 1e15, well inside int64_t.
int64_t TLogRecord::TextToFreq(const QString& Text)
{
    bool ok = false;
    const double mhz = Text.toDouble(&ok); // C locale: "." only
    if (!ok || !std::isfinite(mhz) || mhz <= 0 || mhz > 1e9)
        return 0;
    // A value such as 14.074 has no exact double. If the product came out just below the whole
    // number, the cast alone would cut off 1 Hz, so it is rounded first.
    return static_cast<int64_t>(std::nearbyint(mhz * 1e6));
}

QString TLogRecord::PropModeAsString() const { return NameOf(kPropModeNames, size_t(FPropMode)).toString(); }

void TLogRecord::SetPropModeAsString(const QString& Value) { FPropMode = TPropMode(Lookup(kPropModeNames, Value)); }

void TLogRecord::SetRSTSent(const QString& Value) { FRSTSent = NoSemicolon(Value); }
void TLogRecord::SetSTX(const QString& Value) { FSTX = NoSemicolon(Value); }
void TLogRecord::SetRSTRcvd(const QString& Value) { FRSTRcvd = NoSemicolon(Value); }
void TLogRecord::SetSRX(const QString& Value) { FSRX = NoSemicolon(Value); }
void TLogRecord::SetComment(const QString& Value) { FComment = NoSemicolon(Value); }
void TLogRecord::SetContactedOP(const QString& Value) { FContactedOP = NoSemicolon(Value); }
void TLogRecord::SetName(const QString& Value) { FName = NoSemicolon(Value); }
void TLogRecord::SetQTH(const QString& Value) { FQTH = NoSemicolon(Value); }
void TLogRecord::SetQSLVia(const QString& Value) { FQSLVia = NoSemicolon(Value); }

// Takes 4 or 6 characters; a text of another size or form is ignored and the stored one stays.
// "jn58TD" becomes "JN58td".
void TLogRecord::SetGridSquare(const QString& Value)
{
    if (Value.size() != 4 && Value.size() != 6)
        return;
    // Field letters in capitals, subsquare letters small.
    auto upper = [](QChar c) { return IsLowerAZ(c) ? QChar(c.unicode() - 32) : c; };
    auto lower = [](QChar c) { return IsUpperAZ(c) ? QChar(c.unicode() + 32) : c; };
    QChar g[6];
    g[0] = upper(Value[0]);
    g[1] = upper(Value[1]);
    g[2] = Value[2];
    g[3] = Value[3];
    if (!IsUpperAZ(g[0]) || !IsUpperAZ(g[1]) || !IsDigit(g[2]) || !IsDigit(g[3]))
        return;
    if (Value.size() == 6) {
        g[4] = lower(Value[4]);
        g[5] = lower(Value[5]);
        if (!IsLowerAZ(g[4]) || !IsLowerAZ(g[5]))
            return;
    }
    FGridSquare = std::equal(g, g + Value.size(), Value.cbegin()) ? Value : QString(g, Value.size());
}

// Unlike the grid square, a bad or empty text clears the field. Text, number and FWAECountry are
// set together and must agree. Nine digits are the limit because 999999999 still fits an int.
// Leading zeros stay in the text: "005" has the number 5.
void TLogRecord::SetDXCC(const QString& Value)
{
    FDXCC.clear();
    FDXCCNo = 0;
    FWAECountry = false;
    if (!AllDigits(Value) || Value.size() > 9)
        return;
    FDXCC = Value;
    FDXCCNo = Value.toInt();
    static constexpr int kWAE[] = {206, 248, 259, 279, 296, 390};
    FWAECountry = std::find(std::begin(kWAE), std::end(kWAE), FDXCCNo) != std::end(kWAE);
}

QString TLogRecord::ContAsString() const { return NameOf(kContinentNames, size_t(FCont)).toString(); }

void TLogRecord::SetContAsString(const QString& Value) { FCont = TContinent(Lookup(kContinentNames, Value)); }

void TLogRecord::SetCQZ(const QString& Value)
{
    // A single character gets a leading zero, so "5" becomes "05", and a longer text is cut to
    // two. z therefore has two characters or none, and z[1] exists whenever z is not empty.
    QString z = Value.size() == 1 ? QStringLiteral("0") + Value : Value.left(2);
    if (!z.isEmpty() && !IsDigit(z[0]) && !IsDigit(z[1]))
        z.clear();
    FCQZ = z;
}

int TLogRecord::CQZAsInteger() const
{
    const int n = Number(FCQZ);
    return n < 0 ? 0 : n;
}

void TLogRecord::SetQSLSent(const QString& Value) { SetFlag(FQSLSent, Value, kSentFlags); }
void TLogRecord::SetQSLRcvd(const QString& Value) { SetFlag(FQSLRcvd, Value, kRcvdFlags); }
void TLogRecord::SetLoTWQSLSent(const QString& Value) { SetFlag(FLoTWQSLSent, Value, kLoTWSentFlags); }
void TLogRecord::SetLoTWQSLRcvd(const QString& Value) { SetFlag(FLoTWQSLRcvd, Value, kRcvdFlags); }

bool TLogRecord::SetQSLSDateAsString(const QString& Value) { return ParseQSLDateText(Value, FQSLSDate); }
bool TLogRecord::SetQSLRDateAsString(const QString& Value) { return ParseQSLDateText(Value, FQSLRDate); }

bool TLogRecord::GetChanged(int Index) const { return Index >= 0 && Index < kFieldCount && FChanged[Index]; }

void TLogRecord::SetChanged(int Index, bool Value)
{
    if (Index >= 0 && Index < kFieldCount)
        FChanged[Index] = Value;
}

// Gives the member itself for fields kept as text, and nullptr for those held as an enum, number
// or date, which AppendFieldText converts. A new field needs a case in one of the two and another
// in SetFieldText; without them it is written empty and ignored on reading.
const QString* TLogRecord::StoredText(int Index) const
{
    switch (Index) {
    case fdStationCallsign: return &FStationCallsign;
    case fdCall: return &FCall;
    case fdSATName: return &FSATName;
    case fdRSTSent: return &FRSTSent;
    case fdSTX: return &FSTX;
    case fdRSTRcvd: return &FRSTRcvd;
    case fdSRX: return &FSRX;
    case fdComment: return &FComment;
    case fdContactedOP: return &FContactedOP;
    case fdName: return &FName;
    case fdQTH: return &FQTH;
    case fdGridSquare: return &FGridSquare;
    case fdDXCC: return &FDXCC;
    case fdCQZ: return &FCQZ;
    case fdState: return &FState;
    case fdQSLVia: return &FQSLVia;
    case fdQSLSent: return &FQSLSent;
    case fdQSLRcvd: return &FQSLRcvd;
    case fdLoTWQSLSent: return &FLoTWQSLSent;
    case fdLoTWQSLRcvd: return &FLoTWQSLRcvd;
    case fdContestID: return &FContestID;
    case fdIOTA: return &FIOTA;
    case fdSubMode: return &FSubMode;
    case fdEQSLQSLSent: return &FeQSLQSLSent;
    case fdEQSLQSLRcvd: return &FeQSLQSLRcvd;
    default: return nullptr;
    }
}

void TLogRecord::AppendFieldText(QString& Out, int Index) const
{
    // Names from the tables go in without a temporary string: an import
    // builds a line per record.
    if (const QString* text = StoredText(Index)) {
        Out += *text;
        return;
    }
    switch (Index) {
    case fdQSODate: AppendDate(Out, FQSODate); break;
    case fdTimeOn: AppendTime(Out, FTimeOn); break;
    case fdBand: Out += NameOf(kBandNames, size_t(FBand)); break;
    case fdMode: Out += NameOf(kModeNames, size_t(FMode)); break;
    case fdBandRX: Out += NameOf(kBandNames, size_t(FBandRX)); break;
    case fdFreq: Out += FreqToText(FFreq); break;
    case fdFreqRX: Out += FreqToText(FFreqRX); break;
    case fdPropMode: Out += NameOf(kPropModeNames, size_t(FPropMode)); break;
    case fdCont: Out += NameOf(kContinentNames, size_t(FCont)); break;
    case fdQSLSDate: AppendDate(Out, FQSLSDate); break;
    case fdQSLRDate: AppendDate(Out, FQSLRDate); break;
    default: break;
    }
}

QString TLogRecord::FieldText(int Index) const
{
    QString text;
    AppendFieldText(text, Index);
    return text;
}

// False comes only from the four date and time fields; the others return true even when the setter
// ignored the text. canStop in ExplodeQSOLine lists the same four and has to be kept in step with
// this switch.
bool TLogRecord::SetFieldText(int Index, const QString& Text)
{
    switch (Index) {
    case fdStationCallsign: SetStationCallsign(Text); break;
    case fdQSODate: return SetQSODateAsString(Text);
    case fdTimeOn: return SetTimeOnAsString(Text);
    case fdCall: SetCall(Text); break;
    case fdBand: SetBandAsString(Text); break;
    case fdMode: SetModeAsString(Text); break;
    case fdBandRX: SetBandRXAsString(Text); break;
    case fdFreq: SetFreqAsString(Text); break;
    case fdFreqRX: SetFreqRXAsString(Text); break;
    case fdPropMode: SetPropModeAsString(Text); break;
    case fdSATName: FSATName = Text; break;
    case fdRSTSent: SetRSTSent(Text); break;
    case fdSTX: SetSTX(Text); break;
    case fdRSTRcvd: SetRSTRcvd(Text); break;
    case fdSRX: SetSRX(Text); break;
    case fdComment: SetComment(Text); break;
    case fdContactedOP: SetContactedOP(Text); break;
    case fdName: SetName(Text); break;
    case fdQTH: SetQTH(Text); break;
    case fdGridSquare: SetGridSquare(Text); break;
    case fdDXCC: SetDXCC(Text); break;
    case fdCont: SetContAsString(Text); break;
    case fdCQZ: SetCQZ(Text); break;
    case fdState: FState = Text; break;
    case fdQSLVia: SetQSLVia(Text); break;
    case fdQSLSent: SetQSLSent(Text); break;
    case fdQSLSDate: return SetQSLSDateAsString(Text);
    case fdQSLRcvd: SetQSLRcvd(Text); break;
    case fdQSLRDate: return SetQSLRDateAsString(Text);
    case fdLoTWQSLSent: SetLoTWQSLSent(Text); break;
    case fdLoTWQSLRcvd: SetLoTWQSLRcvd(Text); break;
    case fdContestID: FContestID = Text; break;
    case fdIOTA: FIOTA = Text; break;
    case fdSubMode: SetSubMode(Text); break;
    case fdEQSLQSLSent: FeQSLQSLSent = Text; break;
    case fdEQSLQSLRcvd: FeQSLQSLRcvd = Text; break;
    default: break;
    }
    return true;
}

TExplodeResult TLogRecord::ExplodeQSOLine(QStringView LogLine) { return ExplodeQSOLine(LogLine, TFieldSet().set()); }

// Cuts the line only as far as the highest wanted field. Dates and times before that are checked
// even when not wanted, so a bad one stops a partial read as it would a full one. With nothing
// wanted, the record is just cleared.
TExplodeResult TLogRecord::ExplodeQSOLine(QStringView LogLine, const TFieldSet& Wanted)
{
    Clear();
    TExplodeResult result;
    int last = kFieldCount - 1;
    while (last >= 0 && !Wanted[size_t(last)])
        --last;
    qsizetype pos = 0;
    bool ended = false;
    for (int i = 0; i <= last; ++i) {
        QStringView field;
        if (!ended) {
            // Fields are short: a plain walk beats a vectorised search's set-up.
            qsizetype sep = -1;
            // The last field of the table takes the rest of the line, semicolons included.
            if (i < kFieldCount - 1) {
                sep = pos;
                while (sep < LogLine.size() && LogLine[sep] != u';')
                    ++sep;
                if (sep == LogLine.size())
                    sep = -1;
            }
            // No separator follows, so this is the last text in the line and later fields are read
            // as empty. "A;B" gives "A", then "B", then empty ones. A missing date passes that
            // way, a missing time does not.
            if (sep < 0) {
                field = LogLine.mid(pos);
                ended = true;
            } else {
                field = LogLine.mid(pos, sep - pos);
                pos = sep + 1;
            }
        } else {
            field = {};
        }
        const bool canStop = i == fdQSODate || i == fdTimeOn || i == fdQSLSDate || i == fdQSLRDate;
        if (!Wanted[size_t(i)] && !canStop)
            continue;
        const QString text = LogTrim(field).toString();
        if (!SetFieldText(i, text)) {
            result.Ok = false;
            result.StopField = i;
            result.Why = QStringLiteral("bad %1 \"%2\"").arg(kFieldNames[i], text);
            return result;
        }
    }
    return result;
}

QString TLogRecord::QSOLine() const
{
    QString line;
    line.reserve(256);
    for (int i = 0; i < kFieldCount; ++i) {
        if (i)
            line += u';';
        // Only the text just added is mended. Starting at 0 would turn the separators already in
        // the line into commas.
        const qsizetype from = line.size();
        AppendFieldText(line, i);
        SanitiseFrom(line, from);
    }
    return line;
}

QString TLogRecord::FileHeader()
{
    QString header;
    for (int i = 0; i < kFieldCount; ++i) {
        if (i)
            header += u';';
        header += kFieldNames[i];
    }
    return header;
}

// AM and FM get D here, although ModeType calls them phone. The semicolons at both ends let a
// search for ";call;" match a whole call and not a part of a longer one.
QString TLogRecord::CallbookLine() const
{
    const QChar cls = FMode == TQSOMode::qmCW ? u'C' : FMode == TQSOMode::qmSSB ? u'S' : u'D';
    return u';' + Sanitised(FCall) + u';' + BandAsString() + u';' + cls + u';';
}

// The result equals the start of QSOLine for the same record, as both mend the fields alike and
// put a semicolon after each of these.
QString TLogRecord::QSOLineToFind() const
{
    QString text;
    for (int i = 0; i <= fdMode; ++i)
        text += Sanitised(FieldText(i)) + u';';
    return text;
}

QString TLogRecord::AllInfos() const
{
    QString text = FComment + u' ' + FName + u' ' + FQTH + u' ' + FIOTA;
    if (!FQSLVia.isEmpty())
        text += QStringLiteral(" via ") + FQSLVia;
    text = LogTrim(text).toString();
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

bool TLogRecord::IsComplete() const
{
    return FCall.size() >= 3 && FQSODate.isValid() && FBand != TBand::bdAll && FMode != TQSOMode::qmNone;
}

// Copies just the fields marked in FChanged and leaves the marks of t as they are.
void TLogRecord::CopyLogRecord(TLogRecord& t) const
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (!FChanged[i])
            continue;
        // The default case needs the setters: SetDXCC, for one, also renews FDXCCNo and
        // FWAECountry in t.
        switch (i) {
        case fdQSODate: t.FQSODate = FQSODate; break;
        case fdTimeOn: t.FTimeOn = FTimeOn; break;
        case fdBand: t.FBand = FBand; break;
        case fdMode: t.FMode = FMode; break;
        case fdBandRX: t.FBandRX = FBandRX; break;
        // Copied as a number, because going through the text would round it to whole kHz.
        case fdFreq: t.FFreq = FFreq; break;
        case fdFreqRX: t.FFreqRX = FFreqRX; break;
        case fdPropMode: t.FPropMode = FPropMode; break;
        case fdCont: t.FCont = FCont; break;
        case fdQSLSDate: t.FQSLSDate = FQSLSDate; break;
        case fdQSLRDate: t.FQSLRDate = FQSLRDate; break;
        // The rest go through the target's setters; their texts equal the values.
        default: t.SetFieldText(i, FieldText(i)); break;
        }
    }
}

void TLogRecord::CopyToLogInfo(TLogInfo& i) const
{
    i.SetCQZ(FCQZ);
    i.SetDXCCNo(FDXCCNo);
    i.SetGridSquare(FGridSquare);
    i.SetIOTA(FIOTA);
    i.SetName(FName);
    i.SetSRX(FSRX);
    i.SetState(FState);
    i.SetQSLVia(FQSLVia);
}
