#include "logbook/ADIF.h"

#include "countrydata/DXSpot.h"

#include "platform/core/TextCodec.h"

#include <QFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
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

// Tags a look ahead reads at most: a record holds far fewer, and a text
// without record ends must not be read once per value.
constexpr int kLookAhead = 200;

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
        if (!Tag.HasLength) {
            FRecordStart = start;
            return true;
        }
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
        if (!FChecks) {
            const qsizetype end = bytesTaken ? byteEnd : charEnd;
            Tag.Value = FText.mid(start, end - start);
            FPos = end;
            return true;
        }
        auto fit = [&](qsizetype end, bool broken) { return broken ? TADIFFit::Broken : FitAt(start, end); };
        if (!Tag.Differs) {
            const qsizetype end = bytesTaken ? byteEnd : charEnd;
            Tag.Fit = Tag.OtherFit = bytesTaken ? fit(byteEnd, bytesShort || bytesCut) : fit(charEnd, charsShort);
            Tag.Value = FText.mid(start, end - start);
            FPos = end;
            return true;
        }
        TADIFFit charFit = fit(charEnd, charsShort);
        TADIFFit byteFit = fit(byteEnd, bytesShort || bytesCut);
        const bool bothClean = std::max(charFit, byteFit) <= TADIFFit::Loose;
        // The characters reach further. A record end between the two ends
        // belongs to the value when more fields and another record end
        // follow it (the bytes would cut the record in two), and ends the
        // record when another QSO or nothing at all follows (the characters
        // would swallow it). In a file counted in characters, taking in
        // whole fields that the bytes reading reads on cleanly to the record
        // end leaves both readings whole: the value is the file's no more
        // than the other.
        const qsizetype recordEnd = RecordEndIn(byteEnd, charEnd);
        if (recordEnd >= 0) {
            TADIFFit& wrong = QSOFollows(recordEnd) ? charFit : byteFit;
            wrong = std::max(wrong, TADIFFit::Loose);
        }
        if (!bytesTaken && recordEnd < 0 && charFit == TADIFFit::Exact && byteFit == TADIFFit::Exact &&
            ReadsOnCleanly(byteEnd))
            charFit = TADIFFit::Loose;
        const qsizetype end = bytesTaken ? byteEnd : charEnd;
        Tag.Fit = bytesTaken ? byteFit : charFit;
        Tag.OtherFit = bytesTaken ? charFit : byteFit;
        Tag.Value = FText.mid(start, end - start);
        FPos = end;
        // A value not read whole: the record goes on from where the other
        // reading ends when that one fits better, else from the earlier end,
        // so a record end that either reading leaves is found. When both end
        // cleanly with a record end between them, that one may be the
        // value's text: the record runs on from the later end, so no part
        // of it is read as a QSO of its own.
        if (!ReadWhole(Tag)) {
            Tag.EndUnclear = recordEnd >= 0 && bothClean && !TailRepeatsHead(lt, recordEnd);
            FPos = Tag.EndUnclear ? charEnd : Tag.OtherFit < Tag.Fit ? (bytesTaken ? charEnd : byteEnd) : byteEnd;
        }
        return true;
    }
}

qsizetype TADIFReader::RecordEndIn(qsizetype From, qsizetype To) const
{
    TADIFReader bytes(FText, TADIFCount::Utf8Bytes);
    bytes.FChecks = false;
    bytes.Seek(From);
    TADIFTag tag;
    while (bytes.Next(tag) && tag.Name.data() - FText.data() <= To)
        if (IsTag(tag.Name, u"EOR"))
            return bytes.Position();
    return -1;
}

bool TADIFReader::QSOFollows(qsizetype Pos) const
{
    // Tag by tag to the next record end: a CALL, or the end of the text
    // (a record that never ends).
    TADIFReader rest(FText, FCount);
    rest.FChecks = false;
    rest.Seek(Pos);
    TADIFTag tag;
    for (int n = 0; rest.Next(tag); ++n) {
        if (IsTag(tag.Name, u"EOR") || n == kLookAhead)
            return false;
        if (tag.HasLength && IsTag(tag.Name, u"CALL"))
            return true;
    }
    return true;
}

bool TADIFReader::TailRepeatsHead(qsizetype ValueTag, qsizetype Tail) const
{
    // The fields from the record's start up to the value, then those from
    // Tail to the next record end.
    std::uint64_t head = 0;
    TADIFReader rest(FText, FCount);
    rest.FChecks = false;
    rest.Seek(FRecordStart);
    TADIFTag tag;
    for (int n = 0; n < kLookAhead && rest.Next(tag) && tag.Name.data() - FText.data() < ValueTag; ++n)
        if (const int field = tag.HasLength ? FieldOf(tag.Name) : -1; field >= 0)
            head |= std::uint64_t(1) << field;
    rest.Seek(Tail);
    for (int n = 0; n < kLookAhead && rest.Next(tag) && !IsTag(tag.Name, u"EOR"); ++n)
        if (const int field = tag.HasLength ? FieldOf(tag.Name) : -1; field >= 0 && (head >> field & 1))
            return true;
    return false;
}

bool TADIFReader::ReadsOnCleanly(qsizetype Pos) const
{
    TADIFReader rest(FText, TADIFCount::Utf8Bytes);
    rest.FChecks = false;
    rest.Seek(Pos);
    TADIFTag tag;
    for (int n = 0; rest.Next(tag) && !IsTag(tag.Name, u"EOR"); ++n) {
        const qsizetype start = tag.Value.data() - FText.data();
        if (n == kLookAhead || (tag.HasLength && FitAt(start, start + tag.Value.size()) != TADIFFit::Exact))
            return false;
    }
    return true;
}

bool TADIFReader::ReadWhole(const TADIFTag& Tag)
{
    return !Tag.Differs || (Tag.Fit <= TADIFFit::Loose && Tag.Fit <= Tag.OtherFit);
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

// Value with its strays read as Windows-1252; empty when it has none.
QString WithoutStrays(QStringView Text, QStringView value)
{
    const QChar* p = Text.data();
    const qsizetype from = value.data() - p;
    QString out;
    for (qsizetype i = from; i < from + value.size(); ++i) {
        if (!IsStray(p, i))
            continue;
        if (out.isEmpty())
            out = value.toString();
        out[i - from] = platform::DecodeWindows1252(QByteArray(1, char(p[i].unicode() - 0xDC00)))[0];
    }
    return out;
}

// The record starting at Start, through the record's setters in field order.
// Strays: the text holds bytes that are not UTF-8.
TADIFRecordResult ParseRecordAt(QStringView Text, TADIFCount Count, qsizetype Start, TLogRecord& record,
                                const QString& defaultStation, bool strays, qsizetype& end)
{
    TADIFReader reader(Text, Count);
    reader.Seek(Start);
    std::array<QStringView, kFieldCount> values;
    std::array<bool, kFieldCount> present{};
    // The first value not read whole; and, for a record where the two
    // readings part somewhere, the first that ends Ragged or Broken.
    bool differs = false;
    std::optional<TADIFTag> doubtful, ragged;
    TADIFTag tag;
    while (reader.Next(tag) && !IsTag(tag.Name, u"EOR")) {
        differs = differs || tag.Differs;
        if (!doubtful && !TADIFReader::ReadWhole(tag))
            doubtful = tag;
        if (!ragged && tag.HasLength && tag.Fit > TADIFFit::Loose)
            ragged = tag;
        const int field = tag.HasLength ? FieldOf(tag.Name) : -1;
        if (field >= 0 && !present[field]) {
            present[field] = true;
            values[field] = tag.Value;
        }
    }
    end = reader.Position();
    TADIFRecordResult result;
    record.Clear();
    if (!doubtful && differs)
        doubtful = ragged;
    if (doubtful) {
        result.Ok = false;
        result.Why = QStringLiteral("%1 not read whole (length %2)%3")
                         .arg(doubtful->Name.toString().toUpper())
                         .arg(doubtful->Length)
                         .arg(doubtful->EndUnclear ? QStringLiteral(", nor where its record ends") : QString());
        return result;
    }
    // Values with strays are read from a copy, and named.
    std::array<QString, kFieldCount> fixed;
    QStringList notes;
    for (int i = 0; strays && i < kFieldCount; ++i) {
        if (!present[i] || (fixed[i] = WithoutStrays(Text, values[i])).isEmpty())
            continue;
        values[i] = fixed[i];
        notes << QStringLiteral("%1 not UTF-8, read as Windows-1252: \"%2\"").arg(kFieldNames[i], LogTrim(values[i]));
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
    const bool strays = Utf8 && std::any_of(Text.begin(), Text.end(), [](QChar c) {
                            return c.unicode() >= kStrayFirst && c.unicode() <= kStrayLast;
                        });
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
                p.Result = ParseRecordAt(Text, count, b.Starts[size_t(k)], p.Record, DefaultStation, strays, p.End);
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
// of a character kept as a stray; false (and nothing decoded) when strays
// outnumber the characters beyond ASCII, as in a file of Windows-1252.
bool DecodeWithStrays(const QByteArray& bytes, QString& decoded)
{
    QString text;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        p += 3;
    text.resize(end - p);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype characters = 0, strays = 0;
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
            ++strays;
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
        ++characters;
        p += n;
    }
    if (characters < strays)
        return false;
    text.truncate(out - reinterpret_cast<char16_t*>(text.data()));
    decoded = std::move(text);
    return true;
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
    // A UTF-8 file with a few bytes that are not (a record edited by a
    // program of Windows-1252): read as UTF-8, those bytes as Windows-1252.
    Utf8 = encoding == platform::TTextEncoding::Utf8 || DecodeWithStrays(bytes, Text);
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
