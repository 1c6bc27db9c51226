#include "logbook/ADIF.h"

#include "countrydata/DXSpot.h"

#include "platform/core/TextCodec.h"

#include <QFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

using namespace logtables;

namespace {

int Utf8Size(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    if (c.isSurrogate())
        return 2; // half of a four-byte sequence
    return 3;
}

// A byte of a UTF-8 file that is no part of a UTF-8 character stays in the
// text as a lone low surrogate, U+DC00 plus the byte, until its value is
// read (as Windows-1252): it counts one byte and one character.
constexpr char16_t kStrayFirst = 0xDC80, kStrayLast = 0xDCFF;

bool IsStray(const QChar* p, qsizetype i)
{
    return p[i].unicode() >= kStrayFirst && p[i].unicode() <= kStrayLast && (i == 0 || !p[i - 1].isHighSurrogate());
}

// The UTF-8 size of the character at i, a stray counted as the one byte.
int Utf8SizeAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isSurrogate() && IsStray(text.data(), i))
        return 1;
    return Utf8Size(c);
}

bool IsTag(QStringView name, QStringView tag)
{
    if (name.size() != tag.size())
        return false;
    // ASCII inline (every tag name is ASCII); anything else the way Qt folds it.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t a = name[i].unicode(), b = tag[i].unicode();
        if (a >= 0x80 || b >= 0x80)
            return name.compare(tag, Qt::CaseInsensitive) == 0;
        const char16_t fa = a >= u'A' && a <= u'Z' ? char16_t(a + 32) : a;
        const char16_t fb = b >= u'A' && b <= u'Z' ? char16_t(b + 32) : b;
        if (fa != fb)
            return false;
    }
    return true;
}

// Field numbers by name length and first letter, so a tag is compared with
// a name or two at most.
struct TFieldIndex {
    std::array<std::array<std::vector<int>, 26>, 20> ByLengthAndLetter;
    TFieldIndex()
    {
        for (int i = 0; i < kFieldCount; ++i)
            ByLengthAndLetter[size_t(kFieldNames[i].size())][size_t(kFieldNames[i][0].unicode() - u'A')].push_back(i);
    }
};
const TFieldIndex kFieldIndex;

int FieldOf(QStringView name)
{
    if (name.isEmpty() || name.size() >= qsizetype(kFieldIndex.ByLengthAndLetter.size()))
        return -1;
    const char16_t first = name[0].unicode() | 0x20;
    if (first < u'a' || first > u'z') // every field name starts with a letter
        return -1;
    for (const int i : kFieldIndex.ByLengthAndLetter[size_t(name.size())][size_t(first - u'a')])
        if (IsTag(name, kFieldNames[i]))
            return i;
    return -1;
}

} // namespace

TADIFReader::TADIFReader(QStringView Text, TADIFCount Count) : FText(Text), FCount(Count) {}

namespace {

bool Blank(QChar c) { return c.unicode() <= 0x20; }

bool AsciiLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }

// What a field name may hold: printable ASCII but the signs that delimit
// tags (and so no blank at either end). "<3>" and "<:5>" stay text.
bool NameChar(char16_t c)
{
    return c > 0x20 && c < 0x7F && c != u',' && c != u':' && c != u'<' && c != u'>' && c != u'{' && c != u'}';
}

} // namespace

bool TADIFReader::TagAt(qsizetype Pos, TADIFTag& Tag, qsizetype& ValueStart) const
{
    const char16_t* p = FText.utf16();
    const qsizetype n = FText.size();
    qsizetype i = Pos + 1;
    if (i >= n || p[Pos] != u'<' || !NameChar(p[i]))
        return false;
    const qsizetype nameStart = i;
    while (i < n && NameChar(p[i]))
        ++i;
    if (i >= n)
        return false;
    const QStringView name = FText.mid(nameStart, i - nameStart);
    if (p[i] == u'>') {
        if (!IsTag(name, u"EOR") && !IsTag(name, u"EOH"))
            return false;
        Tag = TADIFTag();
        Tag.Name = name;
        ValueStart = i + 1;
        return true;
    }
    if (p[i] != u':')
        return false;
    const qsizetype digits = ++i;
    qsizetype length = 0;
    for (; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i)
        length = std::min<qsizetype>(length * 10 + (p[i] - u'0'), n);
    if (i == digits)
        return false;
    if (i < n && p[i] == u':')
        for (++i; i < n && AsciiLetter(p[i]);)
            ++i;
    if (i >= n || p[i] != u'>')
        return false;
    Tag = TADIFTag();
    Tag.Name = name;
    Tag.HasLength = true;
    Tag.Length = length;
    ValueStart = i + 1;
    return true;
}

TADIFFit TADIFReader::FitAt(qsizetype Start, qsizetype End) const
{
    qsizetype p = End;
    while (p < FText.size() && Blank(FText[p]))
        ++p;
    // A value ends before a field or a record end; a header end stands
    // after no value but the header's own.
    TADIFTag next;
    qsizetype unused = 0;
    if (p == FText.size() || (TagAt(p, next, unused) && !IsTag(next.Name, u"EOH")))
        return TADIFFit::Exact;
    if (p > End || (End > Start && Blank(FText[End - 1])))
        return TADIFFit::Loose;
    return TADIFFit::Ragged;
}

bool TADIFReader::Next(TADIFTag& Tag)
{
    const qsizetype n = FText.size();
    for (;;) {
        const qsizetype lt = FText.indexOf(u'<', FPos);
        if (lt < 0) {
            FPos = n;
            return false;
        }
        qsizetype start = 0;
        if (!TagAt(lt, Tag, start)) {
            FPos = lt + 1;
            continue;
        }
        FPos = start;
        if (!Tag.HasLength)
            return true;
        if (FCount == TADIFCount::Single) {
            const qsizetype length = std::min(Tag.Length, n - start);
            Tag.Value = FText.mid(start, length);
            FPos += length;
            return true;
        }
        // Where the length ends counted in characters (a surrogate pair is
        // one) and counted in UTF-8 bytes, and whether either runs out of
        // text or the bytes cut a character in two.
        qsizetype charEnd = start, chars = 0;
        for (; chars < Tag.Length && charEnd < n; ++chars)
            charEnd += FText[charEnd].isHighSurrogate() && charEnd + 1 < n ? 2 : 1;
        qsizetype byteEnd = start, bytes = 0;
        while (byteEnd < n && bytes + Utf8SizeAt(FText, byteEnd) <= Tag.Length)
            bytes += Utf8SizeAt(FText, byteEnd++);
        const bool charsShort = chars < Tag.Length;
        const bool bytesShort = bytes < Tag.Length && byteEnd == n;
        const bool bytesCut =
            (bytes < Tag.Length && byteEnd < n) || (byteEnd > start && FText[byteEnd - 1].isHighSurrogate());
        const bool bytesTaken = FCount == TADIFCount::Utf8Bytes;
        // Readings apart only by blanks give one value once trimmed.
        Tag.Differs = !std::all_of(FText.begin() + byteEnd, FText.begin() + charEnd, Blank);
        const qsizetype end = bytesTaken ? byteEnd : charEnd;
        Tag.Value = FText.mid(start, end - start);
        FPos = end;
        if (FChecks)
            Tag.Fit = (bytesTaken ? bytesShort || bytesCut : charsShort) ? TADIFFit::Broken : FitAt(start, end);
        return true;
    }
}

namespace {

// The first character beyond ASCII at or after From; the text's size for
// none.
qsizetype BeyondAscii(QStringView Text, qsizetype From)
{
    const char16_t* p = Text.utf16();
    return std::find_if(p + From, p + Text.size(), [](char16_t c) { return c >= 0x80; }) - p;
}

} // namespace

TADIFCount DecideUtf8Count(QStringView Text)
{
    // Both readings side by side through the text, every value's end
    // weighed, until one fits so much worse that the rest cannot matter.
    // Where they go tag for tag alike, one plain walk stands for both.
    constexpr qint64 kDecisive = 256;
    TADIFReader alike(Text, TADIFCount::Utf8Bytes);
    alike.FChecks = false;
    std::array<TADIFReader, 2> readers = {TADIFReader(Text, TADIFCount::Utf8Bytes),
                                          TADIFReader(Text, TADIFCount::Utf8Characters)};
    std::array<qint64, 2> misfits{};
    std::array<bool, 2> more = {true, true};
    bool together = true;
    qsizetype other = -1; // the next character beyond ASCII
    TADIFTag tag;
    while ((more[0] || more[1]) && std::abs(misfits[0] - misfits[1]) < kDecisive) {
        if (together) {
            // Values of ASCII alone read alike either way (a text of ASCII
            // alone is read in bytes): from the last record end before the
            // next other character on.
            qsizetype from = alike.Position();
            if (from > other) {
                other = BeyondAscii(Text, from);
                if (other == Text.size())
                    break;
                const qsizetype recordEnd =
                    Text.mid(from, other - from).lastIndexOf(u"<EOR>", -1, Qt::CaseInsensitive);
                if (recordEnd >= 0)
                    alike.Seek(from += recordEnd + 5);
            }
            if (!alike.Next(tag))
                break;
            if (!tag.Differs)
                continue;
            // The tag where they part, read again by each.
            for (TADIFReader& r : readers)
                r.Seek(from);
            together = false;
        }
        const size_t k = !more[0] || (more[1] && readers[1].Position() < readers[0].Position()) ? 1 : 0;
        more[k] = readers[k].Next(tag);
        if (more[k] && tag.HasLength)
            misfits[k] += int(tag.Fit);
        if (more[0] && more[1] && readers[0].Position() == readers[1].Position()) {
            alike.Seek(readers[0].Position());
            together = true;
        }
    }
    return misfits[1] < misfits[0] ? TADIFCount::Utf8Characters : TADIFCount::Utf8Bytes;
}

bool TADIFReader::ReadHeader()
{
    // A header ends with EOH before any EOR; a text without one (also one
    // starting with "<", as ADIF allows) is all records.
    bool lotw = false;
    TADIFTag tag;
    while (Next(tag)) {
        if (IsTag(tag.Name, u"EOH"))
            return lotw;
        if (IsTag(tag.Name, u"EOR"))
            break;
        if (IsTag(tag.Name, u"PROGRAMID") && tag.Value == u"LoTW")
            lotw = true;
    }
    FPos = 0;
    return false;
}

namespace {

// Record boundaries: record k runs from Bounds[k] to Bounds[k + 1]. A last
// record without EOR runs to the end of the text.
struct TADIFLayout {
    std::vector<qsizetype> Bounds;
    bool LastUnterminated = false;
    qsizetype Count() const { return qsizetype(Bounds.size()) - 1; }
};

// The exact boundaries from From on, tag by tag.
void ScanFrom(QStringView Text, TADIFCount Count, qsizetype From, TADIFLayout& layout)
{
    TADIFReader reader(Text, Count);
    reader.Seek(From);
    layout.Bounds.push_back(From);
    bool fields = false; // since the last EOR
    TADIFTag tag;
    while (reader.Next(tag)) {
        if (IsTag(tag.Name, u"EOR")) {
            layout.Bounds.push_back(reader.Position());
            fields = false;
        } else if (tag.HasLength && FieldOf(tag.Name) >= 0) {
            fields = true;
        }
    }
    // A file cut short: its last record is read as far as it goes.
    layout.LastUnterminated = fields;
    if (fields)
        layout.Bounds.push_back(Text.size());
}

// Likely boundaries: just after every "<EOR>". A value holding that text
// misleads this; reading the records finds out (see ReadADIFRecords).
TADIFLayout SplitAtEOR(QStringView Text, qsizetype From)
{
    TADIFLayout layout;
    layout.Bounds.push_back(From);
    const char16_t* p = Text.utf16();
    const qsizetype end = Text.size() - 4;
    for (qsizetype i = From; i < end; ++i) {
        if (p[i] == u'<' && (p[i + 1] | 0x20) == u'e' && (p[i + 2] | 0x20) == u'o' && (p[i + 3] | 0x20) == u'r' &&
            p[i + 4] == u'>')
            layout.Bounds.push_back(i += 5);
    }
    return layout;
}

// Fields whose setters turn the text into a number, date or table entry and
// keep nothing of it.
bool ParsedOnly(int field)
{
    switch (field) {
    case fdQSODate: case fdTimeOn: case fdBand: case fdBandRX: case fdFreq: case fdFreqRX: case fdPropMode:
    case fdCont: case fdQSLSDate: case fdQSLRDate:
        return true;
    default:
        return false;
    }
}

// What the bytes that are no UTF-8 say about a text's values.
struct TStrays {
    bool Any = false;
    // More values hold such bytes than hold UTF-8 beyond ASCII: a file of
    // Windows-1252 with a few values from UTF-8.
    bool Mostly1252 = false;
};

TStrays StraysOf(QStringView Text)
{
    // A value is what lies between two "<": near enough to weigh the two.
    qsizetype with1252 = 0, withUtf8 = 0;
    bool stray = false, utf8 = false;
    const QChar* p = Text.data();
    for (qsizetype i = 0; i <= Text.size(); ++i) {
        if (i == Text.size() || p[i] == u'<') {
            with1252 += stray;
            withUtf8 += !stray && utf8;
            stray = utf8 = false;
        } else if (p[i].unicode() >= 0x80) {
            (IsStray(p, i) ? stray : utf8) = true;
        }
    }
    return {with1252 > 0, with1252 > withUtf8};
}

// The bytes a piece of the text had in the file.
QByteArray FileBytes(QStringView Text, QStringView value)
{
    const QChar* p = Text.data();
    const qsizetype from = value.data() - p;
    QByteArray out;
    qsizetype run = from;
    for (qsizetype i = from; i <= from + value.size(); ++i) {
        if (i < from + value.size() && !IsStray(p, i))
            continue;
        out += Text.mid(run, i - run).toUtf8();
        if (i < from + value.size())
            out += char(p[i].unicode() - 0xDC00);
        run = i + 1;
    }
    return out;
}

// Value with its strays read as Windows-1252.
QString WithoutStrays(QStringView Text, QStringView value)
{
    const QChar* p = Text.data();
    const qsizetype from = value.data() - p;
    QString out = value.toString();
    for (qsizetype i = from; i < from + value.size(); ++i)
        if (IsStray(p, i))
            out[i - from] = platform::DecodeWindows1252(QByteArray(1, char(p[i].unicode() - 0xDC00)))[0];
    return out;
}

// A value of a text with strays as its writer most likely encoded it; a
// null text when it stays as it is. A value with a stray was not written in
// UTF-8, unless it also holds UTF-8 and either its length counts that in
// characters (proof) or most of the file is UTF-8 (then both readings are
// named). UTF-8 in a file mostly of Windows-1252 is named with its other
// reading.
QString DecodeValue(QStringView Text, QStringView value, const TStrays& strays, bool countedInCharacters,
                    QStringView name, QStringList& notes)
{
    bool stray = false, utf8 = false;
    const QChar* p = Text.data();
    for (qsizetype i = value.data() - p; i < value.data() - p + value.size(); ++i)
        if (p[i].unicode() >= 0x80)
            (IsStray(p, i) ? stray : utf8) = true;
    const bool mostly1252 = strays.Mostly1252 && !countedInCharacters;
    if (!stray && !(utf8 && mostly1252))
        return {};
    const QString all1252 = platform::DecodeWindows1252(FileBytes(Text, value));
    if (!stray) {
        notes << QStringLiteral("%1 read as UTF-8, unlike the rest of the file: \"%2\" (as Windows-1252: \"%3\")")
                     .arg(name, LogTrim(value), LogTrim(all1252));
        return {};
    }
    if (!utf8 || mostly1252) {
        if (!strays.Mostly1252)
            notes << QStringLiteral("%1 not UTF-8, read as Windows-1252: \"%2\"").arg(name, LogTrim(all1252));
        return all1252;
    }
    const QString mixed = WithoutStrays(Text, value);
    QString note = QStringLiteral("%1 not all UTF-8, its other bytes read as Windows-1252: \"%2\"").arg(name, LogTrim(mixed));
    if (!countedInCharacters)
        note += QStringLiteral(" (all as Windows-1252: \"%1\")").arg(LogTrim(all1252));
    notes << note;
    return mixed;
}

// A record read one way: its tags with a length up to its record end, and
// the worst end of a value.
struct TRecordReading {
    TADIFCount Count = TADIFCount::Single;
    qsizetype End = 0;
    std::vector<TADIFTag> Tags;
    TADIFFit Worst = TADIFFit::Exact;
};

TRecordReading ReadRecord(QStringView Text, TADIFCount Count, qsizetype Start)
{
    TRecordReading r;
    r.Count = Count;
    TADIFReader reader(Text, Count);
    reader.Seek(Start);
    TADIFTag tag;
    while (reader.Next(tag) && !IsTag(tag.Name, u"EOR")) {
        if (!tag.HasLength)
            continue;
        r.Worst = std::max(r.Worst, tag.Fit);
        r.Tags.push_back(tag);
    }
    r.End = reader.Position();
    return r;
}

// Whether a reading holds together as a writer writes a QSO: a call and a
// date, and no tag twice.
bool HoldsTogether(const TRecordReading& r)
{
    constexpr size_t kMost = 100; // tags a record holds at most
    bool call = false, date = false;
    for (size_t i = 0; i < r.Tags.size(); ++i) {
        const TADIFTag& t = r.Tags[i];
        if (i >= kMost)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (IsTag(r.Tags[j].Name, t.Name))
                return false;
        const QStringView v = LogTrim(t.Value);
        if (IsTag(t.Name, u"CALL"))
            call = TDXSpot::IsValidCall(v.toString().toUpper());
        else if (IsTag(t.Name, u"QSO_DATE"))
            date = v.size() == 8 && std::all_of(v.begin(), v.end(), [](QChar c) { return c.isDigit(); });
    }
    return call && date;
}

// The first tag where two readings part (the size of the shorter when one
// only has more); -1 when they read alike, values compared once trimmed.
qsizetype FirstDifference(const TRecordReading& a, const TRecordReading& b)
{
    const size_t n = std::min(a.Tags.size(), b.Tags.size());
    for (size_t i = 0; i < n; ++i) {
        const QStringView x = LogTrim(a.Tags[i].Value), y = LogTrim(b.Tags[i].Value);
        if (a.Tags[i].Name.data() != b.Tags[i].Name.data() || x.data() != y.data() || x.size() != y.size())
            return qsizetype(i);
    }
    return a.Tags.size() != b.Tags.size() || a.End != b.End ? qsizetype(n) : -1;
}

bool ByEnd(const TRecordReading& a, const TRecordReading& b) { return a.End < b.End; }

// Whether the records that Early's way of counting finds from its end on,
// up to To (where the other reading ends), each hold together: a split
// that leaves a piece that is no QSO was no record end.
bool SplitHolds(QStringView Text, const TRecordReading& Early, qsizetype To)
{
    constexpr int kMost = 8; // records looked at
    qsizetype from = Early.End;
    for (int n = 0; from < To && n < kMost; ++n) {
        const TRecordReading next = ReadRecord(Text, Early.Count, from);
        if (next.End <= from || next.Worst > TADIFFit::Loose || !HoldsTogether(next))
            return false;
        from = next.End;
    }
    return from >= To;
}

// Whether a record starts at a reading's start: one way of counting reads
// it cleanly and whole, or meets its call and date, the call before any
// text of a record end (a reading that runs on through one has left its
// record).
bool StartsARecord(QStringView Text, const TRecordReading& r, qsizetype Start)
{
    if (r.Worst <= TADIFFit::Loose && HoldsTogether(r))
        return true;
    const qsizetype recordEnd = Text.indexOf(u"<EOR>", Start, Qt::CaseInsensitive);
    bool call = false, date = false;
    for (const TADIFTag& t : r.Tags) {
        if (IsTag(t.Name, u"CALL") && (recordEnd < 0 || t.Name.data() - Text.data() < recordEnd))
            call = true;
        date = date || IsTag(t.Name, u"QSO_DATE");
    }
    return call && date;
}

// Where the next record starts after one whose readings part and whose
// reading taken ended at From: the first record end from there on after
// which a record starts (StartsARecord), read either way. What lies before
// it was part of a value that holds a record end.
qsizetype NextQSOStart(QStringView Text, TADIFCount Count, qsizetype From)
{
    constexpr int kMost = 8; // record ends looked at
    const TADIFCount other = Count == TADIFCount::Utf8Bytes ? TADIFCount::Utf8Characters : TADIFCount::Utf8Bytes;
    qsizetype at = From;
    for (int n = 0; n < kMost && at < Text.size(); ++n) {
        if (StartsARecord(Text, ReadRecord(Text, Count, at), at) ||
            StartsARecord(Text, ReadRecord(Text, other, at), at))
            return at;
        const qsizetype eor = Text.indexOf(u"<EOR>", at, Qt::CaseInsensitive);
        if (eor < 0)
            break;
        at = eor + 5;
    }
    return at >= Text.size() ? Text.size() : From;
}

QString CountName(TADIFCount Count)
{
    return Count == TADIFCount::Utf8Bytes ? QStringLiteral("bytes") : QStringLiteral("characters");
}

// The record starting at Start, through the record's setters in field order.
// In a text from UTF-8 it is read both ways where it holds more than ASCII:
// a reading that holds together (HoldsTogether) beats one that does not,
// then the one whose values end better. Where both end alike well and part,
// the file's way is taken for the values, and the earlier record end for
// the end unless what it leaves up to the later one is no QSO (a record end
// is never swallowed on a doubt); the note says so, and DoubtEnd is then
// where the other reading ends, so the records up to there are named too.
// A record end taken where the readings part is followed by a record, or
// the text up to the next one belongs to this record (NextQSOStart).
TADIFRecordResult ParseRecordAt(QStringView Text, TADIFCount Count, qsizetype Start, TLogRecord& record,
                                const QString& defaultStation, const TStrays& strays, qsizetype& end,
                                qsizetype& doubtEnd)
{
    doubtEnd = -1;
    TRecordReading a = ReadRecord(Text, Count, Start), b;
    const TRecordReading* taken = &a;
    QStringList notes;
    bool parted = false;
    if (Count != TADIFCount::Single && BeyondAscii(Text, Start) < a.End) {
        b = ReadRecord(Text, Count == TADIFCount::Utf8Bytes ? TADIFCount::Utf8Characters : TADIFCount::Utf8Bytes,
                       Start);
        const qsizetype at = FirstDifference(a, b);
        if (at >= 0) {
            parted = true;
            const bool aHolds = HoldsTogether(a), bHolds = HoldsTogether(b);
            const QStringView name = size_t(at) < a.Tags.size()   ? a.Tags[size_t(at)].Name
                                     : size_t(at) < b.Tags.size() ? b.Tags[size_t(at)].Name
                                                                  : u"EOR";
            if (aHolds != bHolds) {
                taken = bHolds ? &b : &a;
            } else if (a.Worst != b.Worst) {
                taken = b.Worst < a.Worst ? &b : &a;
                // The other ends its values cleanly too, at a record end
                // this one reads as text: say so.
                if (aHolds && taken->End > std::min(a.End, b.End) && std::max(a.Worst, b.Worst) <= TADIFFit::Loose)
                    notes << QStringLiteral("%1 holds a record end (lengths in %2); with lengths in %3 the record "
                                            "would end there")
                                 .arg(name.toString().toUpper(), CountName(taken->Count),
                                      CountName(taken == &a ? b.Count : a.Count));
            } else if (a.End != b.End && !SplitHolds(Text, std::min(a, b, ByEnd), std::max(a, b, ByEnd).End)) {
                taken = &std::max(a, b, ByEnd);
            } else if (a.End != b.End) {
                const TRecordReading& early = std::min(a, b, ByEnd);
                const TRecordReading& late = std::max(a, b, ByEnd);
                taken = &early;
                doubtEnd = late.End;
                notes << QStringLiteral("read to its first record end (lengths in %1); with lengths in %2 its %3 "
                                        "runs on past it")
                             .arg(CountName(early.Count), CountName(late.Count), name.toString().toUpper());
            } else {
                const QStringView x = size_t(at) < a.Tags.size() ? LogTrim(a.Tags[size_t(at)].Value) : QStringView();
                const QStringView y = size_t(at) < b.Tags.size() ? LogTrim(b.Tags[size_t(at)].Value) : QStringView();
                notes << QStringLiteral("%1 read as \"%2\" (lengths in %3, as the file counts); with lengths in "
                                        "%4: \"%5\"")
                             .arg(name.toString().toUpper(), WithoutStrays(Text, x), CountName(a.Count),
                                  CountName(b.Count), WithoutStrays(Text, y));
            }
            // Where the readings part at a value and meet again at a later
            // tag, the other reading clean between, that value is in doubt
            // however the rest reads: a record may mix values counted both
            // ways.
            const TRecordReading& other = taken == &a ? b : a;
            if (notes.isEmpty() && taken->Worst <= TADIFFit::Loose && size_t(at) < other.Tags.size() &&
                size_t(at) < taken->Tags.size()) {
                bool clean = true, meet = false;
                for (size_t k = size_t(at); k < other.Tags.size() && clean && !meet; ++k) {
                    meet = std::any_of(taken->Tags.begin() + at + 1, taken->Tags.end(), [&](const TADIFTag& t) {
                        return t.Name.data() == other.Tags[k].Name.data();
                    });
                    clean = meet || other.Tags[k].Fit == TADIFFit::Exact;
                }
                if (meet && clean) {
                    const TADIFTag& t = taken->Tags[size_t(at)];
                    notes << QStringLiteral("%1 read as \"%2\" (lengths in %3); with lengths in %4: \"%5\"")
                                 .arg(t.Name.toString().toUpper(), WithoutStrays(Text, LogTrim(t.Value)),
                                      CountName(taken->Count), CountName(other.Count),
                                      WithoutStrays(Text, LogTrim(other.Tags[size_t(at)].Value)));
                }
            }
            if (taken == &b && notes.isEmpty())
                notes << QStringLiteral("read with lengths in %1; the file counts in %2")
                             .arg(CountName(b.Count), CountName(a.Count));
        }
    }
    end = taken->End;
    TADIFRecordResult result;
    record.Clear();
    // Read apart, the reading taken must leave no value cut.
    if (parted && taken->Worst > TADIFFit::Loose) {
        const TADIFTag& cut = *std::find_if(taken->Tags.begin(), taken->Tags.end(),
                                            [](const TADIFTag& t) { return t.Fit > TADIFFit::Loose; });
        result.Ok = false;
        result.Why = QStringLiteral("%1 not read whole (length %2)").arg(cut.Name.toString().toUpper()).arg(cut.Length);
        end = NextQSOStart(Text, Count, end);
        if (end != taken->End)
            result.Why += QStringLiteral(", nor where its record ends: skipped up to the next record");
        return result;
    }
    // Where the readings part, the record end taken must be followed by a
    // QSO: what lies between it and the next one belongs to this record.
    if (parted) {
        end = NextQSOStart(Text, Count, end);
        if (end != taken->End)
            notes << QStringLiteral("what follows its record end up to the next record is no QSO: taken as part of it");
    }
    std::array<QStringView, kFieldCount> values;
    std::array<bool, kFieldCount> present{};
    for (const TADIFTag& tag : taken->Tags) {
        const int field = FieldOf(tag.Name);
        if (field >= 0 && !present[field]) {
            present[field] = true;
            values[field] = tag.Value;
        }
    }
    // Values with strays are read from a copy, and named.
    std::array<QString, kFieldCount> fixed;
    for (int i = 0; strays.Any && i < kFieldCount; ++i) {
        if (!present[i])
            continue;
        fixed[i] = DecodeValue(Text, values[i], strays, taken->Count == TADIFCount::Utf8Characters, kFieldNames[i],
                               notes);
        if (!fixed[i].isNull())
            values[i] = fixed[i];
    }
    // An empty TIME_ON is no time: the QSO keeps 000000 (with a note below).
    if (present[fdTimeOn] && LogTrim(values[fdTimeOn]).isEmpty())
        present[fdTimeOn] = false;
    for (int i = 0; i < kFieldCount && result.Ok; ++i) {
        if (!present[i])
            continue;
        // Values the setters only parse are read in place; the others are
        // kept by the record and get a copy.
        const QStringView trimmed = LogTrim(values[i]);
        const QString text = ParsedOnly(i) ? QString::fromRawData(trimmed.data(), trimmed.size()) : trimmed.toString();
        if (!record.SetFieldText(i, text)) {
            result.Ok = false;
            result.Why = QStringLiteral("bad %1 \"%2\"").arg(kFieldNames[i], text);
        }
        record.SetChanged(i, true);
    }
    if (result.Ok && !TDXSpot::IsValidCall(record.Call())) {
        result.Ok = false;
        result.Why = record.Call().isEmpty() ? QStringLiteral("no CALL")
                                             : QStringLiteral("bad CALL \"%1\"").arg(record.Call());
    }
    if (result.Ok && !record.QSODate().isValid()) {
        result.Ok = false;
        result.Why = present[fdQSODate] ? QStringLiteral("bad QSO_DATE \"%1\"").arg(LogTrim(values[fdQSODate]))
                                        : QStringLiteral("no QSO_DATE");
    }
    if (result.Ok) {
        if (record.StationCallsign().isEmpty() && !defaultStation.isEmpty())
            record.SetStationCallsign(defaultStation);
        if (!present[fdTimeOn])
            notes.prepend(QStringLiteral("no TIME_ON, taken as 000000"));
        result.Note = notes.join(QStringLiteral("; "));
        result.Line = record.QSOLine();
    }
    return result;
}

} // namespace

bool ReadADIFRecords(QStringView Text, bool Utf8,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record, bool Parallel,
                     const QString& DefaultStation)
{
    const TADIFCount count = Utf8 ? DecideUtf8Count(Text) : TADIFCount::Single;
    const TStrays strays = Utf8 ? StraysOf(Text) : TStrays();
    TADIFReader header(Text, count);
    const bool lotw = header.ReadHeader();
    // The quick split is checked as the records are read: record k read from
    // a right start ends where the split says record k + 1 starts, or the
    // split was wrong there and the rest is scanned tag by tag.
    TADIFLayout layout = SplitAtEOR(Text, header.Position());
    // Bounds from record k on, scanned tag by tag from where it starts.
    auto rescan = [&](qsizetype k, qsizetype from) {
        layout.Bounds.resize(size_t(k));
        TADIFLayout rest;
        ScanFrom(Text, count, from, rest);
        layout.Bounds.insert(layout.Bounds.end(), rest.Bounds.begin(), rest.Bounds.end());
        layout.LastUnterminated = rest.LastUnterminated;
    };
    // What follows the last "<EOR>" may be a record cut short.
    rescan(layout.Count(), layout.Bounds.back());

    // Records are read in batches, each by several threads, the next batch
    // while this thread hands on the last one; the callback still sees them
    // one by one, in file order, on this thread.
    const qsizetype batchSize = Parallel ? 8192 : 1;
    const int helpers = Parallel ? std::max(0, QThread::idealThreadCount() - 1) : 0;
    constexpr qsizetype kChunk = 64; // records taken at a time
    struct TParsed {
        TADIFRecordResult Result;
        TLogRecord Record;
        qsizetype End = 0;
        qsizetype DoubtEnd = -1;
    };
    struct TBatch {
        qsizetype First = 0, Count = 0;
        std::vector<qsizetype> Starts; // a copy: the bounds may be rescanned meanwhile
        std::vector<TParsed> Items;
        std::atomic<qsizetype> NextChunk{0};
        std::vector<QFuture<void>> Helpers;
    };
    // Reads the chunks of b nobody has taken yet; on any thread.
    auto work = [Text, count, strays, &DefaultStation](TBatch& b) {
        for (qsizetype c = b.NextChunk.fetch_add(1); c * kChunk < b.Count; c = b.NextChunk.fetch_add(1)) {
            for (qsizetype k = c * kChunk; k < std::min(b.Count, (c + 1) * kChunk); ++k) {
                TParsed& p = b.Items[size_t(k)];
                p.Result = ParseRecordAt(Text, count, b.Starts[size_t(k)], p.Record, DefaultStation, strays, p.End,
                                         p.DoubtEnd);
            }
        }
    };
    // This thread reads what is left, then waits for the chunks in hand.
    auto finish = [&work](TBatch& b) {
        work(b);
        for (QFuture<void>& f : b.Helpers)
            f.waitForFinished();
        b.Helpers.clear();
    };
    std::array<TBatch, 2> batches;
    qsizetype next = 0;
    auto launch = [&](TBatch& b) {
        b.First = next;
        b.Count = std::min(batchSize, layout.Count() - next);
        if (b.Count <= 0)
            return;
        next += b.Count;
        b.Starts.assign(layout.Bounds.begin() + b.First, layout.Bounds.begin() + b.First + b.Count);
        if (b.Items.size() < size_t(b.Count))
            b.Items.resize(size_t(b.Count));
        b.NextChunk = 0;
        for (int h = 0; h < helpers && h * kChunk < b.Count; ++h)
            b.Helpers.push_back(QtConcurrent::run([&work, &b] { work(b); }));
    };
    launch(batches[0]);
    // Records up to where a doubtful record might end are named for it.
    qsizetype doubtUntil = -1;
    int doubtFrom = 0;
    for (int cur = 0; batches[cur].Count > 0; cur = 1 - cur) {
        TBatch& b = batches[cur];
        TBatch& ahead = batches[1 - cur];
        finish(b);
        launch(ahead);
        for (qsizetype k = 0; k < b.Count; ++k) {
            const qsizetype index = b.First + k;
            TParsed& p = b.Items[size_t(k)];
            TADIFRecordResult& r = p.Result;
            r.Number = int(index + 1);
            r.LoTW = lotw;
            if (layout.LastUnterminated && index == layout.Count() - 1) {
                const QString cut = QStringLiteral("no EOR at the end of the file");
                if (r.Ok)
                    r.Note = r.Note.isEmpty() ? cut : cut + QStringLiteral("; ") + r.Note;
                else
                    r.Why = cut + QStringLiteral("; ") + r.Why;
            }
            if (b.Starts[size_t(k)] < doubtUntil) {
                const QString part = QStringLiteral("may be part of record %1").arg(doubtFrom);
                if (r.Ok)
                    r.Note = r.Note.isEmpty() ? part : part + QStringLiteral("; ") + r.Note;
                else
                    r.Why += QStringLiteral("; ") + part;
            }
            if (p.DoubtEnd > p.End) {
                doubtUntil = p.DoubtEnd;
                doubtFrom = r.Number;
            }
            Record(r, p.Record);
            if (p.End != layout.Bounds[index + 1]) {
                // The split was wrong after this record: what was read
                // ahead goes, the rest is scanned and read again.
                ahead.NextChunk = ahead.Count;
                finish(ahead);
                rescan(index + 1, p.End);
                next = index + 1;
                launch(ahead);
                break;
            }
        }
        b.Count = 0;
    }
    return lotw;
}

namespace {

// Bytes not wholly UTF-8, decoded as UTF-8 with every byte that is no part
// of a character kept as a stray: a file of Windows-1252 is all strays and
// pairs that look like UTF-8, and its values are decoded one by one.
QString DecodeWithStrays(const QByteArray& bytes)
{
    QString text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        p += 3;
    text.resize(end - p);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            *out++ = c;
            ++p;
            continue;
        }
        const int n = platform::Utf8SequenceAt(p, end);
        if (n == 0) {
            *out++ = char16_t(0xDC00 + c);
            ++p;
            continue;
        }
        char32_t u = c & (0x7F >> n);
        for (int i = 1; i < n; ++i)
            u = (u << 6) | (p[i] & 0x3F);
        if (u >= 0x10000) {
            *out++ = QChar::highSurrogate(u);
            *out++ = QChar::lowSurrogate(u);
        } else {
            *out++ = char16_t(u);
        }
        p += n;
    }
    text.truncate(out - reinterpret_cast<char16_t*>(text.data()));
    return text;
}

} // namespace

bool ReadADIFFile(const QString& Path, QString& Text, bool& Utf8)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    platform::TTextEncoding encoding;
    // Decoded straight from the mapped file when it can be mapped: no copy
    // of the bytes first.
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray bytes =
        mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : file.readAll();
    Text = platform::DecodeText(bytes, &encoding);
    // Not all UTF-8: Windows-1252, or UTF-8 with a few records edited by a
    // program of Windows-1252, or the other way round; told apart value by
    // value.
    if (encoding != platform::TTextEncoding::Utf8)
        Text = DecodeWithStrays(bytes);
    Utf8 = true;
    return true;
}

QString ADIFExportHeader(TADIFLengths Lengths)
{
    // The Windows-1252 header stays as it always was: peers compare files.
    return Lengths == TADIFLengths::Utf8Bytes
               ? QStringLiteral("ADIF Export from Mavrotel (UTF-8, field lengths in bytes)\r\n"
                                "<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n")
               : QStringLiteral("ADIF Export from Mavrotel\r\n<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n");
}

// ---------------------------------------------------------------------------
// Record forms

namespace {

qsizetype Utf8Length(QStringView value)
{
    qsizetype bytes = 0;
    for (const QChar c : value)
        bytes += Utf8Size(c);
    return bytes;
}

void Field(QString& out, QStringView tag, const QString& value, TADIFLengths lengths)
{
    out += u'<';
    out += tag;
    out += u':';
    out += QString::number(lengths == TADIFLengths::Utf8Bytes ? Utf8Length(value) : value.size());
    out += u'>';
    out += value;
    out += u' ';
}

} // namespace

QString TLogRecord::GetADIFRecord(QStringView Line, TADIFLengths Lengths)
{
    QString out;
    qsizetype pos = 0;
    for (int i = 0; i < kFieldCount && pos <= Line.size(); ++i) {
        const qsizetype sep = i < kFieldCount - 1 ? Line.indexOf(u';', pos) : -1;
        const qsizetype end = sep < 0 ? Line.size() : sep;
        const QString value = Line.mid(pos, end - pos).toString();
        if (!value.isEmpty())
            Field(out, kFieldNames[i], value, Lengths);
        pos = end + 1;
        if (sep < 0)
            break;
    }
    return out + QStringLiteral("<EOR>");
}

QString TLogRecord::GetLoTWRecord(QStringView Line, TADIFLengths Lengths)
{
    ExplodeQSOLine(Line);
    QString out;
    Field(out, u"CALL", FCall, Lengths);
    Field(out, u"BAND", BandAsString(), Lengths);
    Field(out, u"MODE", ModeAsString(), Lengths);
    Field(out, u"QSO_DATE", QSODateAsString(), Lengths);
    Field(out, u"TIME_ON", TimeOnAsString(), Lengths);
    if (!FSubMode.isEmpty())
        Field(out, u"SUBMODE", FSubMode, Lengths);
    if (FBandRX != TBand::bdAll && FBandRX != FBand)
        Field(out, u"BAND_RX", BandRXAsString(), Lengths);
    if (FFreq > 0)
        Field(out, u"FREQ", FreqAsString(), Lengths);
    if (FPropMode != TPropMode::pmNone) {
        Field(out, u"PROP_MODE", PropModeAsString(), Lengths);
        if (FPropMode == TPropMode::pmSAT && !FSATName.isEmpty())
            Field(out, u"SAT_NAME", FSATName, Lengths);
    }
    return out + QStringLiteral("<EOR>");
}
