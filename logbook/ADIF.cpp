#include "logbook/ADIF.h"

#include "countrydata/DXSpot.h"

#include "platform/core/TextCodec.h"

#include <QFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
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

namespace {

bool Blank(QChar c) { return c.unicode() <= 0x20; }

bool AsciiLetter(char16_t c) { return (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }

// What a field name may hold: printable ASCII but the signs that delimit
// tags (and so no blank at either end). "<3>" and "<:5>" stay text.
bool NameChar(char16_t c)
{
    return c > 0x20 && c < 0x7F && c != u',' && c != u':' && c != u'<' && c != u'>' && c != u'{' && c != u'}';
}

struct TTag {
    QStringView Name;
    bool HasLength = false;
    qsizetype Length = 0; // as written (a huge one held at kHugeLength)
    QStringView Digits;   // the length as the file writes it
    qsizetype ValueStart = 0;
};

constexpr qsizetype kHugeLength = qsizetype(1) << 40;

bool TagAt(QStringView Text, qsizetype Pos, TTag& Tag)
{
    const char16_t* p = Text.utf16();
    const qsizetype n = Text.size();
    qsizetype i = Pos + 1;
    if (i >= n || p[Pos] != u'<' || !NameChar(p[i]))
        return false;
    const qsizetype nameStart = i;
    while (i < n && NameChar(p[i]))
        ++i;
    if (i >= n)
        return false;
    const QStringView name = Text.mid(nameStart, i - nameStart);
    if (p[i] == u'>') {
        if (!IsTag(name, u"EOR") && !IsTag(name, u"EOH"))
            return false;
        Tag = TTag();
        Tag.Name = name;
        Tag.ValueStart = i + 1;
        return true;
    }
    if (p[i] != u':')
        return false;
    const qsizetype digits = ++i;
    qsizetype length = 0;
    for (; i < n && p[i] >= u'0' && p[i] <= u'9'; ++i)
        length = std::min<qsizetype>(length * 10 + (p[i] - u'0'), kHugeLength);
    if (i == digits)
        return false;
    const qsizetype digitsEnd = i;
    if (i < n && p[i] == u':')
        for (++i; i < n && AsciiLetter(p[i]);)
            ++i;
    if (i >= n || p[i] != u'>')
        return false;
    Tag = TTag();
    Tag.Name = name;
    Tag.HasLength = true;
    Tag.Length = length;
    Tag.Digits = Text.mid(digits, digitsEnd - digits);
    Tag.ValueStart = i + 1;
    return true;
}

bool IsRecordEnd(const TTag& Tag) { return IsTag(Tag.Name, u"EOR"); }

// A record end starts at Pos: "<EOR>" (or one written with a length).
bool RecordEndAt(QStringView Text, qsizetype Pos)
{
    const char16_t* p = Text.utf16();
    TTag tag;
    return Pos + 4 < Text.size() && (p[Pos + 1] | 0x20) == u'e' && (p[Pos + 2] | 0x20) == u'o' &&
           (p[Pos + 3] | 0x20) == u'r' && TagAt(Text, Pos, tag) && IsRecordEnd(tag);
}

// The record ends in [From, To), where each starts.
template <typename F>
void ForRecordEnds(QStringView Text, qsizetype From, qsizetype To, F&& Each)
{
    const QStringView span = Text.mid(From, std::max<qsizetype>(0, To - From));
    for (qsizetype i = span.indexOf(u'<'); i >= 0; i = span.indexOf(u'<', i + 1))
        if (RecordEndAt(Text, From + i))
            Each(From + i);
}

bool HasLengthTag(QStringView Text, qsizetype From)
{
    TTag tag;
    for (qsizetype i = Text.indexOf(u'<', From); i >= 0; i = Text.indexOf(u'<', i + 1))
        if (TagAt(Text, i, tag) && tag.HasLength)
            return true;
    return false;
}

// Which of CALL and QSO_DATE stand as tags between From and the next
// record end (a bounded look).
struct TKeys {
    bool Call = false, Date = false;
};

TKeys KeysFrom(QStringView Text, qsizetype From)
{
    constexpr qsizetype kMost = 4096; // looked at
    const QStringView span = Text.mid(From, std::min(Text.size() - From, kMost));
    TKeys keys;
    TTag tag;
    for (qsizetype i = span.indexOf(u'<'); i >= 0 && !(keys.Call && keys.Date); i = span.indexOf(u'<', i + 1)) {
        if (!TagAt(Text, From + i, tag))
            continue;
        if (IsRecordEnd(tag))
            break;
        keys.Call = keys.Call || (tag.HasLength && IsTag(tag.Name, u"CALL"));
        keys.Date = keys.Date || (tag.HasLength && IsTag(tag.Name, u"QSO_DATE"));
    }
    return keys;
}

// Whether CALL and QSO_DATE stand as tags in [From, To) (a bounded look
// back from To).
TKeys KeysIn(QStringView Text, qsizetype From, qsizetype To)
{
    constexpr qsizetype kMost = 4096; // looked at
    From = std::max(From, To - kMost);
    const QStringView span = Text.mid(From, std::max<qsizetype>(0, To - From));
    TKeys keys;
    TTag tag;
    for (qsizetype i = span.indexOf(u'<'); i >= 0 && !(keys.Call && keys.Date); i = span.indexOf(u'<', i + 1)) {
        if (!TagAt(Text, From + i, tag) || !tag.HasLength)
            continue;
        keys.Call = keys.Call || IsTag(tag.Name, u"CALL");
        keys.Date = keys.Date || IsTag(tag.Name, u"QSO_DATE");
    }
    return keys;
}

// The text's record ends, found without lengths once: the walk asks where
// they are and what the records between them hold value after value, and a
// scan each time would cost a value's length per value (a file whose every
// record declares a length far past its end would take quadratic time).
class TRecordEndIndex {
public:
    explicit TRecordEndIndex(QStringView Text) : FText(Text)
    {
        for (qsizetype i = Text.indexOf(u'<'); i >= 0; i = Text.indexOf(u'<', i + 1))
            if (RecordEndAt(Text, i))
                FAt.push_back(i);
        const int m = int(FAt.size());
        FNextAfter.assign(m + 1, m);
        FNextOwn.assign(m + 1, m);
        for (int j = m - 1; j >= 0; --j) {
            const TKeys after = KeysFrom(Text, ValueStart(j));
            FNextAfter[j] = after.Call && after.Date ? j : FNextAfter[j + 1];
            const TKeys own = j > 0 ? KeysIn(Text, ValueStart(j - 1), FAt[j]) : TKeys();
            FNextOwn[j] = own.Call && own.Date ? j : FNextOwn[j + 1];
        }
    }

    // Record ends starting in [From, To).
    qsizetype Count(qsizetype From, qsizetype To) const { return std::max<qsizetype>(0, Index(To) - Index(From)); }
    bool Any(qsizetype From, qsizetype To) const { return Count(From, To) > 0; }
    // The first record end from From on; the text's end when none.
    qsizetype First(qsizetype From) const
    {
        const int j = Index(From);
        return j < int(FAt.size()) ? FAt[j] : FText.size();
    }

    // The first record end in [From, To) before a record with a call and a
    // date of its own, where such a record (started at Segment, or after a
    // record end since) comes before it too: a value reaching over it would
    // make one QSO of two. -1 when none.
    qsizetype QSOInside(qsizetype Segment, qsizetype From, qsizetype To) const
    {
        const int a = Index(From), b = Index(To);
        if (a >= b)
            return -1;
        const TKeys first = KeysIn(FText, Segment, FAt[a]);
        int own = a;
        if (!(first.Call && first.Date)) {
            own = FNextOwn[a + 1];
            if (own >= b)
                return -1;
        }
        const int j = FNextAfter[own];
        return j < b ? FAt[j] : -1;
    }

private:
    int Index(qsizetype Pos) const { return int(std::lower_bound(FAt.begin(), FAt.end(), Pos) - FAt.begin()); }
    qsizetype ValueStart(int j) const
    {
        TTag tag;
        return TagAt(FText, FAt[j], tag) ? tag.ValueStart : FAt[j] + 1;
    }

    QStringView FText;
    std::vector<qsizetype> FAt;
    // From each record end on: the first one followed by a record with a
    // call and a date (FNextAfter), the first one ending such a record
    // since the record end before it (FNextOwn); the count of them when none.
    std::vector<int> FNextAfter, FNextOwn;
};

// Where a value of Length ends, counted in UTF-8 bytes and in characters
// (code points; a stray byte is one of each), and whether that way runs out
// of text or cuts a character in two.
struct TEnds {
    qsizetype Bytes = 0, Chars = 0;
    bool BytesBroken = false, CharsBroken = false;
    // That way runs out of text: the length reaches past the end.
    bool BytesShort = false, CharsShort = false;
};

// UTF-8 bytes and characters before each place of a text, made when a
// value's length is long: such a value's ends are looked up, not walked to,
// since a length that its record does not hold would be walked each time.
struct TCounts {
    std::vector<uint32_t> Bytes, Chars;
    explicit TCounts(QStringView Text);
};

TEnds EndsOf(QStringView Text, qsizetype Start, qsizetype Length, const TCounts* Counts = nullptr);

TEnds EndsOf(QStringView Text, qsizetype Start, qsizetype Length, const TCounts* Counts)
{
    const char16_t* p = Text.utf16();
    const qsizetype n = Text.size();
    TEnds e;
    if (Counts) {
        // As the walk below counts: a pair of surrogates is one character
        // (counted at its second half), a stray one byte and one character.
        const uint64_t chars = uint64_t(Counts->Chars[Start]) + uint64_t(Length);
        if (Counts->Chars[n] < chars) {
            e.Chars = n;
            e.CharsBroken = e.CharsShort = true;
        } else {
            e.Chars = std::lower_bound(Counts->Chars.begin() + Start, Counts->Chars.end(), chars) - Counts->Chars.begin();
        }
        const uint64_t bytes = uint64_t(Counts->Bytes[Start]) + uint64_t(Length);
        e.Bytes = std::upper_bound(Counts->Bytes.begin() + Start, Counts->Bytes.end(), bytes) - Counts->Bytes.begin() - 1;
        const qsizetype taken = qsizetype(Counts->Bytes[e.Bytes] - Counts->Bytes[Start]);
        e.BytesShort = e.Bytes == n && taken < Length;
        e.BytesBroken = taken < Length || (e.Bytes > Start && QChar::isHighSurrogate(p[e.Bytes - 1]));
        return e;
    }
    qsizetype i = Start;
    const qsizetype asciiEnd = Start + std::min(Length, n - Start);
    while (i < asciiEnd && p[i] < 0x80)
        ++i;
    if (i == Start + Length) {
        e.Bytes = e.Chars = i;
        return e;
    }
    if (i == n) {
        e.Bytes = e.Chars = n;
        e.BytesBroken = e.CharsBroken = e.BytesShort = e.CharsShort = true;
        return e;
    }
    qsizetype chars = i - Start, ce = i;
    for (; chars < Length && ce < n; ++chars)
        ce += QChar::isHighSurrogate(p[ce]) && ce + 1 < n && QChar::isLowSurrogate(p[ce + 1]) ? 2 : 1;
    e.Chars = ce;
    e.CharsBroken = e.CharsShort = chars < Length;
    qsizetype bytes = i - Start, be = i;
    for (; be < n; ++be) {
        const int size = Utf8SizeAt(Text, be);
        if (bytes + size > Length)
            break;
        bytes += size;
    }
    e.Bytes = be;
    e.BytesShort = be == n && bytes < Length;
    e.BytesBroken = bytes < Length || (be > Start && QChar::isHighSurrogate(p[be - 1]));
    return e;
}

TCounts::TCounts(QStringView Text) : Bytes(Text.size() + 1), Chars(Text.size() + 1)
{
    const char16_t* p = Text.utf16();
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        Bytes[i + 1] = Bytes[i] + uint32_t(Utf8SizeAt(Text, i));
        const bool firstHalf = QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]);
        Chars[i + 1] = Chars[i] + (firstHalf ? 0 : 1);
    }
}

// How well the end of a value fits the text after it, the best first.
enum class TFit {
    Tag,     // blanks, then a field whose own value fits, or a record end
    End,     // blanks, then the end of the text
    EndOver, // the end of the text, over a record end the value holds
    Loose,   // other text follows, with a blank between
    Ragged,  // other text follows straight on: a word cut in two
    Steals,  // reaches over a record end into a record with its own call and date
    Broken,  // a character cut in two, or a length past the end of the text
};

// Lookahead into the next field stops here: its value is taken as fitting.
constexpr qsizetype kLookahead = 1024;

TFit FitAt(QStringView Text, qsizetype Start, qsizetype End, bool Broken, bool Deeper = true);

// Whether the value of the tag after a value ends, either way, where a tag or
// the text's end follows.
bool NextFits(QStringView Text, const TTag& Tag)
{
    if (!Tag.HasLength || IsRecordEnd(Tag) || Tag.Length > kLookahead)
        return true;
    const TEnds e = EndsOf(Text, Tag.ValueStart, Tag.Length);
    return FitAt(Text, Tag.ValueStart, e.Bytes, e.BytesBroken, false) <= TFit::End ||
           FitAt(Text, Tag.ValueStart, e.Chars, e.CharsBroken, false) <= TFit::End;
}

TFit FitAt(QStringView Text, qsizetype Start, qsizetype End, bool Broken, bool Deeper)
{
    if (Broken)
        return TFit::Broken;
    qsizetype q = End;
    while (q < Text.size() && Blank(Text[q]))
        ++q;
    if (q == Text.size())
        return TFit::End;
    TTag next;
    // A value ends before a field or a record end; a header end stands
    // after no value but the header's own.
    if (TagAt(Text, q, next) && !IsTag(next.Name, u"EOH") && (!Deeper || NextFits(Text, next)))
        return TFit::Tag;
    if (q > End || (End > Start && Blank(Text[End - 1])))
        return TFit::Loose;
    return TFit::Ragged;
}

QString CountName(TADIFCount Count)
{
    return Count == TADIFCount::Utf8Bytes ? QStringLiteral("bytes") : QStringLiteral("characters");
}

// A value as the report quotes it: its strays as Windows-1252, trimmed, and
// cut short when long.
QString Quoted(QStringView Text, QStringView Value);

// One record as the walk found it: its fields' values (the first of each),
// and what the report must say of it.
struct TRawRecord {
    int Number = 0;
    int Spans = 1;
    bool Terminated = false;
    bool Fields = false;
    std::array<QStringView, kFieldCount> Values;
    std::array<bool, kFieldCount> Present{};
    std::array<bool, kFieldCount> InCharacters{};
    QStringList Notes;
    QString Cut; // a value not read whole: the record is skipped
    QString Call; // without a CALL read: the one its tags have, for the report
    void Reset()
    {
        Call.clear();
        Number = 0;
        Spans = 1;
        Terminated = Fields = false;
        Present.fill(false);
        Notes.clear();
        Cut.clear();
    }
};

// Walks a text tag by tag, value by value, once from its start to its end.
// Each value ends where its length says, read the file's way or the other
// way, whichever makes it end where a tag (or the end of the text) follows;
// where both do, the file's way, and the record is named. A record ends only
// at a record end where a tag starts, never inside a value.
class TWalker {
public:
    TWalker(QStringView Text, TADIFCount Count) : FText(Text), FCount(Count), FEnds(Text) {}

    // Reads the header, if any; true when it names LoTW as the program.
    bool ReadHeader();
    // The next record; false at the end of the text.
    bool NextRecord(TRawRecord& Record);
    qsizetype Position() const { return FPos; }

private:
    bool NextTag(TTag& Tag);
    // Where the value of Tag ends; what is in doubt goes to Record.
    qsizetype ValueEnd(const TTag& Tag, TRawRecord* Record, bool& InCharacters);
    // End, unless the value would reach into a record with a call and a
    // date of its own: then it ends at that record's start, and is named.
    qsizetype Bounded(const TTag& Tag, TRawRecord* Record, qsizetype End);
    // A length no reading can hold: the record is skipped, and the walk
    // goes on at the next record end found without lengths.
    qsizetype PastTheEnd(const TTag& Tag, TRawRecord* Record);
public:
    // The call of the record that starts at From, as far as a length-free
    // look finds it before To or the next record end: tag by tag, values
    // skipped by their lengths, or when that finds none and Bare, the
    // first call tag.
    QString CallAfter(qsizetype From, qsizetype To = -1, bool Bare = true) const;

private:

    QStringView FText;
    TADIFCount FCount;
    TRecordEndIndex FEnds;
    // Made at the first long length (a walk of up to kWalked is cheaper).
    std::unique_ptr<TCounts> FCounts;
    static constexpr qsizetype kWalked = 4096;
    qsizetype FPos = 0;
    int FRecordEnds = 0;
    // A value read short of a record end its other reading holds: the
    // records starting before Until are named for it.
    qsizetype FDoubtUntil = -1;
    QString FDoubt;
    // Said of every record after a length past the end of the file.
    QString FReadAgain;
    // Where the file's record being read started: the record's start, or a
    // record end a value of it holds.
    qsizetype FSegment = 0;
};

bool TWalker::NextTag(TTag& Tag)
{
    for (;;) {
        const qsizetype lt = FText.indexOf(u'<', FPos);
        if (lt < 0) {
            FPos = FText.size();
            return false;
        }
        if (TagAt(FText, lt, Tag)) {
            FPos = Tag.ValueStart;
            return true;
        }
        FPos = lt + 1;
    }
}

qsizetype TWalker::PastTheEnd(const TTag& Tag, TRawRecord* Record)
{
    const qsizetype n = FText.size();
    if (!Record)
        return n;
    const QString name = Tag.Name.toString().toUpper();
    if (Record->Cut.isEmpty())
        Record->Cut = QStringLiteral("%1 length %2 runs past the end of the file").arg(name, Tag.Digits);
    FReadAgain = QStringLiteral("read from its own start: the %1 of record %2 (length %3) runs past the end of the file")
                     .arg(name, QString::number(Record->Number), Tag.Digits);
    return FEnds.First(Tag.ValueStart);
}

qsizetype TWalker::Bounded(const TTag& Tag, TRawRecord* Record, qsizetype End)
{
    if (!Record)
        return End;
    const qsizetype start = Tag.ValueStart;
    const qsizetype at = FEnds.QSOInside(FSegment, start, End);
    if (at < 0)
        return End;
    const int before = int(FEnds.Count(start, at));
    const QString call = CallAfter(at + 1);
    Record->Notes << QStringLiteral("%1 length %2 runs into record %3 (%4): read as \"%5\", up to its record end")
                         .arg(Tag.Name.toString().toUpper(), Tag.Digits, QString::number(FRecordEnds + before + 2),
                              call.isEmpty() ? QStringLiteral("no CALL") : call, Quoted(FText, FText.mid(start, at - start)));
    return at;
}

qsizetype TWalker::ValueEnd(const TTag& Tag, TRawRecord* Record, bool& InCharacters)
{
    const qsizetype n = FText.size(), start = Tag.ValueStart;
    InCharacters = false;
    if (FCount == TADIFCount::Single)
        return Tag.Length > n - start ? PastTheEnd(Tag, Record) : Bounded(Tag, Record, start + Tag.Length);
    // No character is more than three bytes per unit of the text: past that
    // neither way can end, told without walking to the end each time.
    if (Tag.Length > 3 * (n - start))
        return PastTheEnd(Tag, Record);
    // The counts hold below 2^32; a longer text is walked.
    if (Tag.Length > kWalked && !FCounts && FText.size() < qsizetype(UINT32_MAX) / 4)
        FCounts = std::make_unique<TCounts>(FText);
    const TEnds e = EndsOf(FText, start, Tag.Length, Tag.Length > kWalked ? FCounts.get() : nullptr);
    if (e.BytesShort && e.CharsShort)
        return PastTheEnd(Tag, Record);
    const bool fileBytes = FCount == TADIFCount::Utf8Bytes;
    auto cut = [&](qsizetype end) {
        if (Record && Record->Cut.isEmpty())
            Record->Cut = QStringLiteral("%1 not read whole (length %2)").arg(Tag.Name.toString().toUpper(), Tag.Digits);
        return end;
    };
    // One reading, or readings apart only by blanks (one value once
    // trimmed): no proof of either way. Where the file's way cuts a
    // character or runs out, the other may still end cleanly.
    if (e.Bytes == e.Chars ||
        (!e.BytesBroken && !e.CharsBroken &&
         std::all_of(FText.begin() + e.Bytes, FText.begin() + e.Chars, [](QChar c) { return Blank(c); }))) {
        const bool fileBroken = fileBytes ? e.BytesBroken : e.CharsBroken;
        const bool otherBroken = fileBytes ? e.CharsBroken : e.BytesBroken;
        const qsizetype end = fileBytes != (fileBroken && !otherBroken) ? e.Bytes : e.Chars;
        return fileBroken && otherBroken ? cut(end) : Bounded(Tag, Record, end);
    }
    TFit bytes = FitAt(FText, start, e.Bytes, e.BytesBroken);
    TFit chars = FitAt(FText, start, e.Chars, e.CharsBroken);
    // A reading that runs to the end of the text over a record end leaves
    // its record without one.
    if (bytes == TFit::End && FEnds.Any(start, e.Bytes))
        bytes = TFit::EndOver;
    if (chars == TFit::End && FEnds.Any(start, e.Chars))
        chars = TFit::EndOver;
    if (bytes < TFit::Steals && FEnds.QSOInside(FSegment, start, e.Bytes) >= 0)
        bytes = TFit::Steals;
    if (chars < TFit::Steals && FEnds.QSOInside(FSegment, start, e.Chars) >= 0)
        chars = TFit::Steals;
    bool takeBytes = fileBytes;
    if (bytes != chars) {
        takeBytes = bytes < chars;
    } else if (bytes == TFit::Tag && Record && !Record->Present[fdCall]) {
        // Both end at a tag, and only one leaves the record a call of its
        // own: one takes it into the value, or ends the record before it.
        const bool bytesCall = !CallAfter(e.Bytes, -1, false).isEmpty();
        if (bytesCall != !CallAfter(e.Chars, -1, false).isEmpty())
            takeBytes = bytesCall;
    } else if (bytes == TFit::Broken && (fileBytes ? e.BytesShort : e.CharsShort)) {
        // A character cut in two is nearer the truth than a length past the end.
        takeBytes = !fileBytes;
    }
    const TFit taken = takeBytes ? bytes : chars;
    const TFit other = takeBytes ? chars : bytes;
    const qsizetype end = takeBytes ? e.Bytes : e.Chars;
    InCharacters = !takeBytes;
    if (taken == TFit::Broken)
        return cut(end);
    if (taken == TFit::Steals)
        return Bounded(Tag, Record, end);
    if (!Record)
        return end;
    const QString name = Tag.Name.toString().toUpper();
    const TADIFCount takenCount = takeBytes ? TADIFCount::Utf8Bytes : TADIFCount::Utf8Characters;
    const TADIFCount otherCount = takeBytes ? TADIFCount::Utf8Characters : TADIFCount::Utf8Bytes;
    const qsizetype otherEnd = takeBytes ? e.Chars : e.Bytes;
    auto both = [&](const QString& how) {
        Record->Notes << how.arg(name, Quoted(FText, FText.mid(start, end - start)), CountName(takenCount),
                                 CountName(otherCount), Quoted(FText, FText.mid(start, otherEnd - start)));
    };
    // The other way ends cleanly too, past a record end: the record that
    // starts there may be text of this value.
    if (other <= TFit::End && otherEnd > end && FEnds.Any(end, otherEnd)) {
        FDoubtUntil = otherEnd;
        FDoubt = QStringLiteral("starts inside the %1 of record %2 read with lengths in %3")
                     .arg(name)
                     .arg(Record->Number)
                     .arg(CountName(otherCount));
    }
    if (takeBytes != fileBytes) {
        both(QStringLiteral("%1 read as \"%2\" (lengths in %3); the file counts in %4: \"%5\""));
    } else if ((other <= TFit::End && !FEnds.Any(std::min(end, otherEnd), std::max(end, otherEnd))) ||
               taken >= TFit::Ragged) {
        both(QStringLiteral("%1 read as \"%2\" (lengths in %3, as the file counts); with lengths in %4: \"%5\""));
    }
    return end;
}

QString TWalker::CallAfter(qsizetype From, qsizetype To, bool Bare) const
{
    constexpr qsizetype kMost = 4096; // looked at for the call
    const qsizetype to = std::min(To < 0 ? FText.size() : To, From + kMost);
    TTag tag;
    // Tag by tag, each value skipped by its length where that stays in the
    // span: a call tag in a value before the record's own is not taken.
    for (qsizetype i = FText.indexOf(u'<', From); i >= 0 && i < to; i = FText.indexOf(u'<', i + 1)) {
        if (!TagAt(FText, i, tag))
            continue;
        if (IsRecordEnd(tag))
            break;
        if (!tag.HasLength)
            continue;
        const TEnds e = EndsOf(FText, tag.ValueStart, std::min(tag.Length, to - tag.ValueStart));
        const qsizetype end = FCount == TADIFCount::Utf8Characters ? e.Chars : e.Bytes;
        if (IsTag(tag.Name, u"CALL")) {
            // No call holds a "<": a length too long stops at the next tag.
            QStringView value = FText.mid(tag.ValueStart, std::min<qsizetype>(end, tag.ValueStart + 20) - tag.ValueStart);
            value = value.left(value.indexOf(u'<') < 0 ? value.size() : value.indexOf(u'<'));
            return Quoted(FText, value).toUpper();
        }
        if (tag.ValueStart + tag.Length <= to)
            i = std::max(i, end - 1);
    }
    // A value whose length takes the call in: the call a bare look finds.
    for (qsizetype i = FText.indexOf(u'<', From); Bare && i >= 0 && i < to; i = FText.indexOf(u'<', i + 1)) {
        if (!TagAt(FText, i, tag))
            continue;
        if (IsRecordEnd(tag))
            break;
        if (tag.HasLength && IsTag(tag.Name, u"CALL")) {
            QStringView value = FText.mid(tag.ValueStart, std::min<qsizetype>(20, to - tag.ValueStart));
            value = value.left(value.indexOf(u'<') < 0 ? value.size() : value.indexOf(u'<'));
            return Quoted(FText, value).toUpper();
        }
    }
    return {};
}

bool TWalker::ReadHeader()
{
    // A header ends with EOH before any EOR; a text without one (also one
    // starting with "<", as ADIF allows) is all records.
    bool lotw = false;
    TTag tag;
    while (NextTag(tag)) {
        if (IsTag(tag.Name, u"EOH"))
            return lotw;
        if (IsRecordEnd(tag))
            break;
        bool unused = false;
        const qsizetype end = ValueEnd(tag, nullptr, unused);
        if (IsTag(tag.Name, u"PROGRAMID") && FText.mid(tag.ValueStart, end - tag.ValueStart) == u"LoTW")
            lotw = true;
        FPos = end;
    }
    FPos = 0;
    return false;
}

bool TWalker::NextRecord(TRawRecord& Record)
{
    Record.Reset();
    Record.Number = FRecordEnds + 1;
    if (FPos < FDoubtUntil)
        Record.Notes << FDoubt;
    if (!FReadAgain.isEmpty())
        Record.Notes << FReadAgain;
    const qsizetype from = FPos;
    FSegment = from;
    bool lengthTag = false;
    TTag tag;
    while (NextTag(tag)) {
        if (IsRecordEnd(tag)) {
            ++FRecordEnds;
            Record.Terminated = true;
            if (!Record.Present[fdCall])
                Record.Call = CallAfter(from, -1, false);
            return true;
        }
        if (!tag.HasLength)
            continue;
        lengthTag = true;
        bool inCharacters = false;
        const qsizetype start = tag.ValueStart;
        const qsizetype end = ValueEnd(tag, &Record, inCharacters);
        const int field = FieldOf(tag.Name);
        const QStringView value = FText.mid(start, end - start);
        // Record ends inside the value: the file's records there are read
        // as part of this one, and named.
        ForRecordEnds(FText, start, end, [&](qsizetype at) {
            ++FRecordEnds;
            TTag recordEnd;
            FSegment = TagAt(FText, at, recordEnd) ? recordEnd.ValueStart : at + 1;
            const int inside = Record.Number + Record.Spans++;
            const QString call = CallAfter(at + 1);
            Record.Notes << QStringLiteral("%1 holds a record end (\"%2\"): record %3%4 of the file is read as part "
                                           "of it")
                                .arg(tag.Name.toString().toUpper(), Quoted(FText, value), QString::number(inside),
                                     call.isEmpty() ? QStringLiteral(" (no CALL)") : QStringLiteral(" (%1)").arg(call));
        });
        if (field >= 0) {
            Record.Fields = true;
            if (!Record.Present[field]) {
                Record.Present[field] = true;
                Record.Values[field] = value;
                Record.InCharacters[field] = inCharacters;
            } else if (LogTrim(Record.Values[field]) != LogTrim(value)) {
                Record.Notes << QStringLiteral("%1 twice: \"%2\" taken, \"%3\" not")
                                    .arg(kFieldNames[field].toString(), Quoted(FText, Record.Values[field]),
                                         Quoted(FText, value));
            }
        }
        FPos = end;
    }
    if (!Record.Present[fdCall])
        Record.Call = CallAfter(from, -1, false);
    // Tags after the last record end are a record (named when no QSO), as
    // the file's count of records has it.
    return lengthTag;
}

} // namespace

TADIFCount DecideUtf8Count(QStringView Text)
{
    // Every value that the two ways read apart votes for the way that ends
    // it where a tag follows, the walk going on from there; until one way
    // leads by so much that the rest cannot matter. Bytes (as this program
    // writes) when they tie.
    constexpr int kDecisive = 256;
    const char16_t* p = Text.utf16();
    const qsizetype n = Text.size();
    int bytes = 0, chars = 0;
    qsizetype pos = 0;
    qsizetype other = -1; // the next character beyond ASCII
    TTag tag;
    while (std::abs(bytes - chars) < kDecisive) {
        // Values of ASCII alone read alike either way: from the last record
        // end before the next other character on.
        if (pos > other) {
            other = std::find_if(p + pos, p + n, [](char16_t c) { return c >= 0x80; }) - p;
            if (other == n)
                break;
            const qsizetype end = Text.mid(pos, other - pos).lastIndexOf(u"<EOR>", -1, Qt::CaseInsensitive);
            if (end >= 0)
                pos += end + 5;
        }
        const qsizetype lt = Text.indexOf(u'<', pos);
        if (lt < 0)
            break;
        if (!TagAt(Text, lt, tag)) {
            pos = lt + 1;
            continue;
        }
        pos = tag.ValueStart;
        if (!tag.HasLength || IsRecordEnd(tag))
            continue;
        const TEnds e = EndsOf(Text, tag.ValueStart, tag.Length);
        if (e.Bytes == e.Chars) {
            pos = e.Bytes;
            continue;
        }
        const TFit b = FitAt(Text, tag.ValueStart, e.Bytes, e.BytesBroken);
        const TFit c = FitAt(Text, tag.ValueStart, e.Chars, e.CharsBroken);
        if (c < b)
            ++chars;
        else if (b < c)
            ++bytes;
        pos = c < b ? e.Chars : e.Bytes;
    }
    return chars > bytes ? TADIFCount::Utf8Characters : TADIFCount::Utf8Bytes;
}

namespace {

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
    // Nor do values of UTF-8 clearly lead: which a file is, is in doubt.
    bool Doubtful = false;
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
    return {with1252 > 0, with1252 > withUtf8, with1252 > 0 && with1252 <= withUtf8 && withUtf8 < 2 * with1252};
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
// reading. A value wholly UTF-8 is UTF-8: such byte runs are rare in
// Windows-1252 text, and no guess by its letters beats that.

QString DecodeValue(QStringView Text, QStringView value, const TStrays& strays, bool countedInCharacters,
                    QStringView name, QStringList& notes)
{
    bool stray = false, utf8 = false;
    const QChar* p = Text.data();
    for (qsizetype i = value.data() - p; i < value.data() - p + value.size(); ++i)
        if (p[i].unicode() >= 0x80)
            (IsStray(p, i) ? stray : utf8) = true;
    const bool mostly1252 = strays.Mostly1252 && !countedInCharacters;
    if (!stray) {
        if (utf8 && strays.Mostly1252)
            notes << QStringLiteral("%1 read as UTF-8, unlike the rest of the file: \"%2\" (as Windows-1252: \"%3\")")
                         .arg(name, LogTrim(value), LogTrim(platform::DecodeWindows1252(FileBytes(Text, value))));
        else if (utf8 && strays.Doubtful && !countedInCharacters)
            notes << QStringLiteral("%1 read as UTF-8: \"%2\" (as Windows-1252: \"%3\")")
                         .arg(name, LogTrim(value), LogTrim(platform::DecodeWindows1252(FileBytes(Text, value))));
        return {};
    }
    const QString all1252 = platform::DecodeWindows1252(FileBytes(Text, value));
    if (!utf8 || mostly1252) {
        if (!strays.Mostly1252)
            notes << QStringLiteral("%1 not UTF-8, read as Windows-1252: \"%2\"").arg(name, LogTrim(all1252));
        return all1252;
    }
    const QString mixed = WithoutStrays(Text, value);
    notes << QStringLiteral("%1 not all UTF-8, its other bytes read as Windows-1252: \"%2\" (all as Windows-1252: \"%3\")")
                 .arg(name, LogTrim(mixed), LogTrim(all1252));
    return mixed;
}

QString Quoted(QStringView Text, QStringView Value)
{
    constexpr qsizetype kMost = 80; // characters quoted
    QStringView trimmed = LogTrim(Value);
    // Whole characters only: a reading may start or end inside one.
    if (!trimmed.isEmpty() && trimmed.front().isLowSurrogate() && !IsStray(Text.data(), trimmed.data() - Text.data()))
        trimmed = trimmed.mid(1);
    if (!trimmed.isEmpty() && trimmed.back().isHighSurrogate())
        trimmed.chop(1);
    const qsizetype shown = kMost + (trimmed.size() > kMost && trimmed[kMost - 1].isHighSurrogate());
    // Line breaks and controls stay as the file has them: the report shows
    // them as escapes, so the quote tells them from blanks.
    QString out = WithoutStrays(Text, trimmed.left(shown));
    if (trimmed.size() > shown)
        out += QStringLiteral("...");
    return out;
}

bool IsListField(int field)
{
    return field == fdPropMode || field == fdCont || field == fdQSLSent || field == fdQSLRcvd ||
           field == fdLoTWQSLSent || field == fdLoTWQSLRcvd;
}

// One record of the walk through the record's setters, in field order.
TADIFRecordResult ParseRaw(QStringView Text, const TRawRecord& raw, const TStrays& strays,
                           const QString& defaultStation, TLogRecord& record)
{
    TADIFRecordResult result;
    result.Number = raw.Number;
    result.Spans = raw.Spans;
    record.Clear();
    QStringList notes = raw.Notes;
    result.Call = raw.Present[fdCall] ? Quoted(Text, raw.Values[fdCall]).toUpper() : raw.Call;
    auto fail = [&](const QString& why) {
        result.Ok = false;
        QStringList all{why};
        if (!raw.Terminated)
            all.prepend(QStringLiteral("no EOR at the end of the file"));
        result.Why = (all + notes).join(QStringLiteral("; "));
    };
    if (!raw.Cut.isEmpty()) {
        fail(raw.Cut);
        return result;
    }
    std::array<QStringView, kFieldCount> values = raw.Values;
    std::array<bool, kFieldCount> present = raw.Present;
    // Values with strays are read from a copy, and named.
    std::array<QString, kFieldCount> fixed;
    for (int i = 0; strays.Any && i < kFieldCount; ++i) {
        if (!present[i])
            continue;
        fixed[i] = DecodeValue(Text, values[i], strays, raw.InCharacters[i], kFieldNames[i], notes);
        if (!fixed[i].isNull())
            values[i] = fixed[i];
    }
    // An empty TIME_ON is no time: the QSO keeps 000000 (with a note below).
    if (present[fdTimeOn] && LogTrim(values[fdTimeOn]).isEmpty())
        present[fdTimeOn] = false;
    for (int i = 0; i < kFieldCount; ++i) {
        if (!present[i])
            continue;
        // Values the setters only parse are read in place; the others are
        // kept by the record and get a copy.
        const QStringView trimmed = LogTrim(values[i]);
        QString text = ParsedOnly(i) ? QString::fromRawData(trimmed.data(), trimmed.size()) : trimmed.toString();
        // ADIF's list values are read in either case; the log writes them upper.
        if (IsListField(i) || i == fdMode)
            text = text.toUpper();
        if (!record.SetFieldText(i, text)) {
            fail(QStringLiteral("bad %1 \"%2\"").arg(kFieldNames[i], text));
            return result;
        }
        record.SetChanged(i, true);
    }
    // A mode of older ADIF is a mode and its submode now ("PSK31": PSK and
    // PSK31); a SUBMODE the record gives wins.
    if (present[fdMode] && !present[fdSubMode]) {
        record.SetSubMode(QString());
        record.SetChanged(fdSubMode, !record.SubMode().isEmpty());
    }
    if (const QStringView mode = present[fdMode] ? LogTrim(values[fdMode]) : QStringView();
        !mode.isEmpty() && record.Mode() == TQSOMode::qmNone)
        notes << QStringLiteral("MODE \"%1\" not kept (the log has no such value)").arg(mode);
    // Values of a list the log holds: one it lacks is named, not dropped unsaid.
    for (int i = 0; i < kFieldCount; ++i) {
        const QStringView given = present[i] && IsListField(i) ? LogTrim(values[i]) : QStringView();
        if (given.isEmpty())
            continue;
        const QString kept = record.FieldText(i);
        if (kept.isEmpty())
            notes << QStringLiteral("%1 \"%2\" not kept (the log has no such value)").arg(kFieldNames[i], given);
        else if (given.compare(kept, Qt::CaseInsensitive) != 0)
            notes << QStringLiteral("%1 \"%2\" kept as \"%3\"").arg(kFieldNames[i], given, kept);
    }
    if (!TDXSpot::IsValidCall(record.Call())) {
        fail(record.Call().isEmpty() ? QStringLiteral("no CALL") : QStringLiteral("bad CALL \"%1\"").arg(record.Call()));
        return result;
    }
    if (!record.QSODate().isValid()) {
        fail(present[fdQSODate] ? QStringLiteral("bad QSO_DATE \"%1\"").arg(LogTrim(values[fdQSODate]))
                                : QStringLiteral("no QSO_DATE"));
        return result;
    }
    if (record.StationCallsign().isEmpty() && !defaultStation.isEmpty())
        record.SetStationCallsign(defaultStation);
    if (!present[fdTimeOn])
        notes.prepend(QStringLiteral("no TIME_ON, taken as 000000"));
    if (!raw.Terminated)
        notes.prepend(QStringLiteral("no EOR at the end of the file"));
    result.Note = notes.join(QStringLiteral("; "));
    result.Line = record.QSOLine();
    return result;
}

} // namespace

bool ReadADIFRecords(QStringView Text, bool Utf8,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record, bool Parallel,
                     const QString& DefaultStation, TADIFAccount* Account)
{
    const TADIFCount count = Utf8 ? DecideUtf8Count(Text) : TADIFCount::Single;
    const TStrays strays = Utf8 ? StraysOf(Text) : TStrays();
    TWalker walker(Text, count);
    const bool lotw = walker.ReadHeader();
    const qsizetype body = walker.Position();
    if (Account) {
        Account->Calls.clear();
        qsizetype start = body;
        ForRecordEnds(Text, body, Text.size(), [&](qsizetype at) {
            Account->Calls << walker.CallAfter(start, at);
            TTag end;
            start = TagAt(Text, at, end) ? end.ValueStart : at + 1;
        });
        if (HasLengthTag(Text, start))
            Account->Calls << walker.CallAfter(start, Text.size());
    }

    // The walk is one pass on this thread; the records it found are put
    // through their setters by a few threads a batch at a time meanwhile.
    // The callback still sees them one by one, in file order, on this thread.
    const qsizetype batchSize = Parallel ? 4096 : 64;
    const int helpers = Parallel ? std::max(0, QThread::idealThreadCount() - 1) : 0;
    constexpr qsizetype kChunk = 64; // records taken at a time
    struct TParsed {
        TADIFRecordResult Result;
        TLogRecord Record;
    };
    struct TBatch {
        qsizetype Count = 0;
        std::vector<TRawRecord> Raw;
        std::vector<TParsed> Items;
        std::atomic<qsizetype> NextChunk{0};
        std::vector<QFuture<void>> Helpers;
    };
    auto fill = [&](TBatch& b) {
        b.Count = 0;
        for (;;) {
            if (b.Raw.size() <= size_t(b.Count))
                b.Raw.resize(size_t(b.Count) + 1);
            if (b.Count >= batchSize || !walker.NextRecord(b.Raw[size_t(b.Count)]))
                break;
            ++b.Count;
        }
        if (b.Items.size() < size_t(b.Count))
            b.Items.resize(size_t(b.Count));
        b.NextChunk = 0;
    };
    // Reads the chunks of b nobody has taken yet; on any thread.
    auto work = [Text, strays, &DefaultStation](TBatch& b) {
        for (qsizetype c = b.NextChunk.fetch_add(1); c * kChunk < b.Count; c = b.NextChunk.fetch_add(1)) {
            for (qsizetype k = c * kChunk; k < std::min(b.Count, (c + 1) * kChunk); ++k) {
                TParsed& p = b.Items[size_t(k)];
                p.Result = ParseRaw(Text, b.Raw[size_t(k)], strays, DefaultStation, p.Record);
            }
        }
    };
    std::array<TBatch, 2> batches;
    fill(batches[0]);
    for (int cur = 0; batches[cur].Count > 0; cur = 1 - cur) {
        TBatch& b = batches[cur];
        for (int h = 0; h < helpers && h * kChunk < b.Count; ++h)
            b.Helpers.push_back(QtConcurrent::run([&work, &b] { work(b); }));
        fill(batches[1 - cur]);
        work(b);
        for (QFuture<void>& f : b.Helpers)
            f.waitForFinished();
        b.Helpers.clear();
        for (qsizetype k = 0; k < b.Count; ++k) {
            TParsed& p = b.Items[size_t(k)];
            p.Result.LoTW = lotw;
            Record(p.Result, p.Record);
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
    if (LoTWTakes(FPropMode)) {
        Field(out, u"PROP_MODE", PropModeAsString(), Lengths);
        if (FPropMode == TPropMode::pmSAT && !FSATName.isEmpty())
            Field(out, u"SAT_NAME", FSATName, Lengths);
    }
    return out + QStringLiteral("<EOR>");
}
