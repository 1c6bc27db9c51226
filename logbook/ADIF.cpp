#include "logbook/ADIF.h"

#include "countrydata/DXSpot.h"

#include "platform/core/TextCodec.h"

#include <QFile>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <memory>
#include <queue>
#include <unordered_map>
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

// The fields ADIF gives a header (and its end), as against a record's.
bool HeaderField(QStringView Name)
{
    for (const QStringView own : {u"ADIF_VER", u"CREATED_TIMESTAMP", u"PROGRAMID", u"PROGRAMVERSION", u"EOH"})
        if (IsTag(Name, own))
            return true;
    return Name.startsWith(u"USERDEF", Qt::CaseInsensitive) || Name.startsWith(u"APP_", Qt::CaseInsensitive);
}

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

// Whether a tag of a QSO's field starts in [From, To).
bool FieldTagIn(QStringView Text, qsizetype From, qsizetype To)
{
    const QStringView span = Text.mid(From, std::max<qsizetype>(0, To - From));
    TTag tag;
    for (qsizetype i = span.indexOf(u'<'); i >= 0; i = span.indexOf(u'<', i + 1))
        if (TagAt(Text, From + i, tag) && tag.HasLength && FieldOf(tag.Name) >= 0)
            return true;
    return false;
}

// The first header end in [From, To); -1 when none.
qsizetype HeaderEndIn(QStringView Text, qsizetype From, qsizetype To)
{
    const QStringView span = Text.mid(From, std::max<qsizetype>(0, To - From));
    TTag tag;
    for (qsizetype i = span.indexOf(u'<'); i >= 0; i = span.indexOf(u'<', i + 1))
        if (TagAt(Text, From + i, tag) && !tag.HasLength && IsTag(tag.Name, u"EOH"))
            return From + i;
    return -1;
}

// Where a reading ending at End inside a record end's tag stops: before
// that tag (the record end is the file's, not text of the value); -1 when
// End is inside none.
qsizetype RecordEndCut(QStringView Text, qsizetype Start, qsizetype End)
{
    TTag cut;
    for (qsizetype lt = std::max(Start, End - 4); lt < End; ++lt)
        if (Text[lt] == u'<' && TagAt(Text, lt, cut) && IsRecordEnd(cut) && cut.ValueStart > End)
            return lt;
    return -1;
}

// The tag with a length a reading ending at End stops inside (its value
// starts past End; at most one can); false when none.
bool LengthTagCut(QStringView Text, qsizetype Start, qsizetype End, TTag& Cut)
{
    for (qsizetype lt = std::max(Start, End - 40); lt < End; ++lt)
        if (Text[lt] == u'<' && TagAt(Text, lt, Cut) && Cut.ValueStart > End && Cut.HasLength)
            return true;
    return false;
}

bool HasLengthTag(QStringView Text, qsizetype From)
{
    TTag tag;
    for (qsizetype i = Text.indexOf(u'<', From); i >= 0; i = Text.indexOf(u'<', i + 1))
        if (TagAt(Text, i, tag) && tag.HasLength)
            return true;
    return false;
}

// The text's record ends and its CALL and QSO_DATE tags, found without
// lengths once: the walk asks where they are value after value, and a scan
// each time would cost a value's length per value (a file whose every record
// declares a length far past its end would take quadratic time).
class TRecordEndIndex {
public:
    explicit TRecordEndIndex(QStringView Text) : FText(Text)
    {
        const char16_t* p = Text.utf16();
        const qsizetype n = Text.size();
        TTag tag;
        for (qsizetype i = Text.indexOf(u'<'); i >= 0; i = Text.indexOf(u'<', i + 1)) {
            // Only tags starting E, C or Q are looked at closer.
            const char16_t first = i + 1 < n ? char16_t(p[i + 1] | 0x20) : 0;
            if ((first != u'e' && first != u'c' && first != u'q') || !TagAt(Text, i, tag))
                continue;
            if (IsRecordEnd(tag))
                FAt.push_back(i);
            else if (tag.HasLength && IsTag(tag.Name, u"CALL"))
                FCalls.push_back(i);
            else if (tag.HasLength && IsTag(tag.Name, u"QSO_DATE"))
                FDates.push_back(i);
        }
        FOpensBefore.assign(FAt.size() + 1, 0);
        for (size_t j = 0; j < FAt.size(); ++j) {
            const qsizetype next = j + 1 < FAt.size() ? FAt[j + 1] : n;
            const qsizetype call = FirstOf(FCalls, FAt[j] + 1), date = FirstOf(FDates, FAt[j] + 1);
            FOpensBefore[j + 1] = FOpensBefore[j] + (call >= 0 && call < next && date >= 0 && date < next);
        }
    }

    // Record ends starting in [From, To).
    qsizetype Count(qsizetype From, qsizetype To) const { return std::max<qsizetype>(0, Index(To) - Index(From)); }
    bool Any(qsizetype From, qsizetype To) const { return Count(From, To) > 0; }
    // The first record end from From on; the text's end when none.
    qsizetype First(qsizetype From) const
    {
        const int j = Index(From);
        return j < Size() ? FAt[size_t(j)] : FText.size();
    }
    int Size() const { return int(FAt.size()); }
    qsizetype At(int j) const { return FAt[size_t(j)]; }
    // The number of the first record end from Pos on.
    int Index(qsizetype Pos) const { return int(std::lower_bound(FAt.begin(), FAt.end(), Pos) - FAt.begin()); }
    qsizetype ValueStart(int j) const
    {
        TTag tag;
        return TagAt(FText, FAt[size_t(j)], tag) ? tag.ValueStart : FAt[size_t(j)] + 1;
    }
    // The first CALL or QSO_DATE tag from From on; -1 when none.
    qsizetype FirstCall(qsizetype From) const { return FirstOf(FCalls, From); }
    qsizetype FirstDate(qsizetype From) const { return FirstOf(FDates, From); }
    bool CallIn(qsizetype From, qsizetype To) const
    {
        const qsizetype at = FirstCall(From);
        return at >= 0 && at < To;
    }
    // Whether a record end in [From, To) has a CALL and a QSO_DATE tag
    // after it before the next, found without lengths.
    bool OpensQSO(qsizetype From, qsizetype To) const
    {
        return From < To && FOpensBefore[size_t(Index(To))] > FOpensBefore[size_t(Index(From))];
    }

private:
    static qsizetype FirstOf(const std::vector<qsizetype>& Tags, qsizetype From)
    {
        const auto at = std::lower_bound(Tags.begin(), Tags.end(), From);
        return at == Tags.end() ? -1 : *at;
    }

    QStringView FText;
    std::vector<qsizetype> FAt, FCalls, FDates;
    std::vector<int> FOpensBefore; // by record end: how many before it open a QSO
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

// UTF-8 bytes and characters before every kStep-th place of a text, made
// when a value's length is long: such a value's ends are looked up and then
// walked to over at most kStep characters, since a length that its record
// does not hold would be walked each time. A few bytes per kStep characters
// of the file.
struct TCounts {
    static constexpr qsizetype kStep = 64;
    std::vector<uint32_t> Bytes, Chars; // before 0, kStep, 2 kStep, ...
    uint64_t TotalChars = 0;
    explicit TCounts(QStringView Text);
};

// A pair of surrogates is one character, counted at its second half; a
// stray is one byte and one character.
int CharsAt(const char16_t* p, qsizetype n, qsizetype i)
{
    return QChar::isHighSurrogate(p[i]) && i + 1 < n && QChar::isLowSurrogate(p[i + 1]) ? 0 : 1;
}

TEnds EndsOf(QStringView Text, qsizetype Start, qsizetype Length, const TCounts* Counts = nullptr);

TEnds EndsOf(QStringView Text, qsizetype Start, qsizetype Length, const TCounts* Counts)
{
    const char16_t* p = Text.utf16();
    const qsizetype n = Text.size();
    TEnds e;
    if (Counts) {
        constexpr qsizetype step = TCounts::kStep;
        const qsizetype k = Start / step;
        uint64_t bytes = Counts->Bytes[size_t(k)], chars = Counts->Chars[size_t(k)];
        for (qsizetype i = k * step; i < Start; ++i) {
            bytes += uint64_t(Utf8SizeAt(Text, i));
            chars += uint64_t(CharsAt(p, n, i));
        }
        // Characters: the first place whose count reaches the length.
        const uint64_t charsTo = chars + uint64_t(Length);
        if (Counts->TotalChars < charsTo) {
            e.Chars = n;
            e.CharsBroken = e.CharsShort = true;
        } else {
            const qsizetype c = std::lower_bound(Counts->Chars.begin() + k, Counts->Chars.end(), charsTo) -
                                Counts->Chars.begin();
            qsizetype i = Start;
            uint64_t counted = chars;
            if (c - 1 > k) {
                i = (c - 1) * step;
                counted = Counts->Chars[size_t(c - 1)];
            }
            for (; counted < charsTo; ++i)
                counted += uint64_t(CharsAt(p, n, i));
            e.Chars = i;
        }
        // Bytes: the last place whose count stays within the length.
        const uint64_t bytesTo = bytes + uint64_t(Length);
        const qsizetype b =
            std::upper_bound(Counts->Bytes.begin() + k, Counts->Bytes.end(), bytesTo) - Counts->Bytes.begin();
        qsizetype i = Start;
        uint64_t counted = bytes;
        if (b - 1 > k) {
            i = (b - 1) * step;
            counted = Counts->Bytes[size_t(b - 1)];
        }
        while (i < n && counted + uint64_t(Utf8SizeAt(Text, i)) <= bytesTo)
            counted += uint64_t(Utf8SizeAt(Text, i++));
        e.Bytes = i;
        const qsizetype taken = qsizetype(counted - bytes);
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

TCounts::TCounts(QStringView Text)
{
    const char16_t* p = Text.utf16();
    const qsizetype n = Text.size();
    Bytes.reserve(size_t(n / kStep + 1));
    Chars.reserve(size_t(n / kStep + 1));
    uint64_t bytes = 0, chars = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (i % kStep == 0) {
            Bytes.push_back(uint32_t(bytes));
            Chars.push_back(uint32_t(chars));
        }
        bytes += uint64_t(Utf8SizeAt(Text, i));
        chars += uint64_t(CharsAt(p, n, i));
    }
    if (n % kStep == 0) {
        Bytes.push_back(uint32_t(bytes));
        Chars.push_back(uint32_t(chars));
    }
    TotalChars = chars;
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
    // A length past the end of the text is that tag's fault, not the
    // value's before it.
    if (e.BytesShort && e.CharsShort)
        return true;
    return FitAt(Text, Tag.ValueStart, e.Bytes, e.BytesBroken, false) <= TFit::End ||
           FitAt(Text, Tag.ValueStart, e.Chars, e.CharsBroken, false) <= TFit::End;
}

// Where a value runs over a record end, the records it runs into read by
// their own lengths from their record ends: a field there whose value holds
// text past the value's end and ends cleanly is where that end stands, by
// chance. The reading from every record end is made once per text, forward,
// each place keeping the latest record end that reaches it: a value asks only
// which of the fields read so hold its end, however many records it crosses.
class THeldPast {
public:
    explicit THeldPast(QStringView Text) : FText(Text) {}
    bool For(QStringView Text) const { return Text.data() == FText.data() && Text.size() == FText.size(); }
    // The field holding End read from a record end in [Start, End); -1 when none.
    qsizetype At(qsizetype Start, qsizetype End);
    // Whether a record end starts in [From, To).
    bool Crosses(qsizetype From, qsizetype To);
    // At, for a value holding a record end; the same reading is weighed
    // again and again, so the latest answers are kept.
    qsizetype Held(qsizetype Start, qsizetype End);
    // Whether a value from Start ends cleanly at End (FitAt, not deeper),
    // kept: a held end's fit asks the fit of the end its holder holds, and a
    // file of such ends asks each one again down the whole chain.
    bool Fits(qsizetype Start, qsizetype End);
    // The fit of a held end is told without this rule: one level deep, or a
    // file of such values nests as deep as it is long.
    static thread_local int Off;

private:
    struct TStep {
        qsizetype At, From; // a place, and the latest record end reaching it
        bool operator<(const TStep& o) const { return At != o.At ? At > o.At : From < o.From; }
    };
    struct THolder {
        qsizetype Tag, ValueStart, From;
        std::array<qsizetype, 2> To{-1, -1};   // the value's clean ends (bytes, characters)
        std::array<qsizetype, 2> Last{-1, -1}; // its last text before each
        std::array<int8_t, 2> Fits{-1, -1};    // whether it ends cleanly there; -1 until asked
    };
    void Reset(qsizetype Base);
    void Walk(qsizetype To);
    void Add(const THolder& Holder);
    bool Holds(THolder& Holder, int Way, qsizetype End);
    qsizetype Find(size_t Node, size_t From, size_t To, size_t Lo, size_t Hi, qsizetype Start, qsizetype End);

    QStringView FText;
    qsizetype FBase = -1, FWalked = -1; // record ends from FBase on read up to FWalked
    std::priority_queue<TStep> FSteps;
    qsizetype FLast = -1; // the place read last
    std::vector<THolder> FHolders; // in order of their tags
    std::vector<qsizetype> FTags;  // their tags, to look up
    struct TAnswer {
        qsizetype Start = -1, End = -1, At = -1;
    };
    std::vector<TAnswer> FAnswers = std::vector<TAnswer>(4096);
    TAnswer FLatest;
    struct TSpanHash {
        size_t operator()(const std::pair<qsizetype, qsizetype>& s) const
        {
            return size_t((uint64_t(s.first) * 0x9E3779B97F4A7C15ull) ^ uint64_t(s.second));
        }
    };
    std::unordered_map<std::pair<qsizetype, qsizetype>, bool, TSpanHash> FFits[2]; // by Off > 0
    std::vector<qsizetype> FMax;   // over FHolders: the farthest text held, a tree of FSize leaves
    size_t FSize = 0;
    std::vector<qsizetype> FEnds; // the text's record ends, found when a long value first asks
    bool FEndsFound = false;
};

bool THeldPast::Crosses(qsizetype From, qsizetype To)
{
    bool any = false;
    if (To - From <= 256) {
        ForRecordEnds(FText, From, To, [&](qsizetype) { any = true; });
        return any;
    }
    if (!FEndsFound) {
        ForRecordEnds(FText, 0, FText.size(), [&](qsizetype r) { FEnds.push_back(r); });
        FEndsFound = true;
    }
    const auto at = std::lower_bound(FEnds.begin(), FEnds.end(), From);
    return at != FEnds.end() && *at < To;
}

thread_local int THeldPast::Off = 0;

void THeldPast::Reset(qsizetype Base)
{
    FBase = FWalked = Base;
    FSteps = {};
    FLast = -1;
    FHolders.clear();
    FTags.clear();
    FMax.clear();
    FSize = 0;
}

void THeldPast::Add(const THolder& Holder)
{
    FHolders.push_back(Holder);
    FTags.push_back(Holder.Tag);
    if (FHolders.size() > FSize) {
        FSize = std::max<size_t>(64, FSize * 2);
        FMax.assign(2 * FSize, -1);
        for (size_t i = 0; i < FHolders.size(); ++i)
            FMax[FSize + i] = std::max(FHolders[i].Last[0], FHolders[i].Last[1]);
        for (size_t i = FSize - 1; i >= 1; --i)
            FMax[i] = std::max(FMax[2 * i], FMax[2 * i + 1]);
        return;
    }
    size_t i = FSize + FHolders.size() - 1;
    FMax[i] = std::max(Holder.Last[0], Holder.Last[1]);
    for (i /= 2; i >= 1; i /= 2)
        FMax[i] = std::max(FMax[2 * i], FMax[2 * i + 1]);
}

void THeldPast::Walk(qsizetype To)
{
    if (To <= FWalked)
        return;
    TTag tag;
    ForRecordEnds(FText, FWalked, To, [&](qsizetype r) {
        TagAt(FText, r, tag);
        FSteps.push({tag.ValueStart, r});
    });
    FWalked = To;
    const qsizetype n = FText.size();
    // Mostly a place leads to one place after it, before any other waiting:
    // that one is taken on at once, the queue kept for the others.
    TStep next{-1, -1};
    auto put = [&](const TStep& s) {
        if (next.At < 0)
            next = s;
        else
            FSteps.push(s);
    };
    for (;;) {
        TStep step;
        if (next.At >= 0 && (FSteps.empty() || !(next < FSteps.top()))) {
            step = next;
            next.At = -1;
        } else if (!FSteps.empty()) {
            step = FSteps.top();
            FSteps.pop();
        } else {
            break;
        }
        if (step.At >= To) {
            FSteps.push(step);
            break;
        }
        // The first time a place comes up it has its latest record end.
        if (step.At == FLast)
            continue;
        FLast = step.At;
        qsizetype q = step.At;
        while (q < n && Blank(FText[q]))
            ++q;
        if (q > step.At) {
            put({q, step.From});
            continue;
        }
        if (q >= n || !TagAt(FText, q, tag))
            continue;
        if (!tag.HasLength) {
            put({tag.ValueStart, step.From});
            continue;
        }
        if (tag.Length > kLookahead)
            continue;
        const TEnds e = EndsOf(FText, tag.ValueStart, tag.Length);
        THolder holder{q, tag.ValueStart, step.From};
        const std::array<std::pair<qsizetype, bool>, 2> ends{
            std::pair{e.Bytes, e.BytesBroken || e.BytesShort}, std::pair{e.Chars, e.CharsBroken || e.CharsShort}};
        for (int w = 0; w < 2; ++w) {
            const auto [to, bad] = ends[size_t(w)];
            if (bad || (w == 1 && to == holder.To[0]))
                continue;
            holder.To[size_t(w)] = to;
            qsizetype last = to - 1;
            while (last >= holder.ValueStart && FText[last].isSpace())
                --last;
            holder.Last[size_t(w)] = last;
            put({to, step.From});
        }
        Add(holder);
    }
    if (next.At >= 0)
        FSteps.push(next);
}

bool THeldPast::Holds(THolder& Holder, int Way, qsizetype End)
{
    const size_t w = size_t(Way);
    if (Holder.To[w] <= End || Holder.Last[w] < End)
        return false;
    if (Holder.Fits[w] < 0) {
        ++Off;
        Holder.Fits[w] = FitAt(FText, Holder.ValueStart, Holder.To[w], false, false) <= TFit::End;
        --Off;
    }
    return Holder.Fits[w] > 0;
}

qsizetype THeldPast::Find(size_t Node, size_t From, size_t To, size_t Lo, size_t Hi, qsizetype Start, qsizetype End)
{
    if (To <= Lo || Hi <= From || FMax[Node] < End)
        return -1;
    if (To - From == 1) {
        THolder& h = FHolders[From];
        return h.From >= Start && (Holds(h, 0, End) || Holds(h, 1, End)) ? h.Tag : -1;
    }
    const size_t mid = (From + To) / 2;
    const qsizetype held = Find(2 * Node, From, mid, Lo, Hi, Start, End);
    return held >= 0 ? held : Find(2 * Node + 1, mid, To, Lo, Hi, Start, End);
}

qsizetype THeldPast::At(qsizetype Start, qsizetype End)
{
    // Readings come in file order but for a few looks back: one from before
    // where the reading started reads the file again from its start, once.
    if (FBase < 0 || Start < FBase)
        Reset(FBase < 0 ? Start : 0);
    Walk(End);
    const size_t lo = size_t(std::lower_bound(FTags.begin(), FTags.end(), Start) - FTags.begin());
    const size_t hi = size_t(std::lower_bound(FTags.begin() + qsizetype(lo), FTags.end(), End) - FTags.begin());
    return lo < hi ? Find(1, 0, FSize, lo, hi, Start, End) : -1;
}

qsizetype THeldPast::Held(qsizetype Start, qsizetype End)
{
    if (FLatest.Start == Start && FLatest.End == End)
        return FLatest.At;
    TAnswer& a = FAnswers[size_t((uint64_t(Start) * 0x9E3779B97F4A7C15ull ^ uint64_t(End)) * 0xBF58476D1CE4E5B9ull >> 52)];
    if (a.Start != Start || a.End != End)
        a = {Start, End, Crosses(Start, End) ? At(Start, End) : -1};
    FLatest = a;
    return a.At;
}

bool THeldPast::Fits(qsizetype Start, qsizetype End)
{
    auto& fits = FFits[Off > 0];
    const auto at = fits.find({Start, End});
    if (at != fits.end())
        return at->second;
    const bool fit = FitAt(FText, Start, End, false, false) <= TFit::End;
    fits.emplace(std::pair{Start, End}, fit);
    return fit;
}

thread_local THeldPast* gHeldPast = nullptr;

// The reading from record ends kept for one text while it is read.
class THeldPastScope {
public:
    explicit THeldPastScope(QStringView Text)
    {
        if (!gHeldPast || !gHeldPast->For(Text)) {
            FOwn = std::make_unique<THeldPast>(Text);
            FOuter = gHeldPast;
            gHeldPast = FOwn.get();
        }
    }
    ~THeldPastScope()
    {
        if (FOwn)
            gHeldPast = FOuter;
    }
    THeldPastScope(const THeldPastScope&) = delete;
    THeldPastScope& operator=(const THeldPastScope&) = delete;

private:
    std::unique_ptr<THeldPast> FOwn;
    THeldPast* FOuter = nullptr;
};

qsizetype HeldPastRecordEnd(QStringView Text, qsizetype Start, qsizetype End)
{
    if (THeldPast::Off > 0 || Start >= End)
        return -1;
    // Most values are short and hold no record end: told without the memo,
    // by a bare look for "<eor" (ForRecordEnds here cost 7% of a read).
    if (End - Start <= 256) {
        const char16_t* p = Text.utf16();
        const qsizetype last = std::min(End, Text.size() - 4);
        qsizetype i = Start;
        while (i < last && !(p[i] == u'<' && (p[i + 1] | 0x20) == u'e' && (p[i + 2] | 0x20) == u'o' &&
                             (p[i + 3] | 0x20) == u'r'))
            ++i;
        if (i >= last)
            return -1;
    }
    const THeldPastScope scope(Text);
    return gHeldPast->Held(Start, End);
}

// Where the last tag of a value has a length that holds text past its end
// and ends cleanly there, that tag; -1 when none. A tag after it whose own
// value ends neither way where a tag follows is text of its value.
qsizetype HeldTagAt(QStringView Text, qsizetype Start, qsizetype End)
{
    auto tagAt = [&](qsizetype to, bool broken, bool shorter) {
        while (!broken && !shorter && to < Text.size() && Blank(Text[to]))
            ++to;
        TTag next;
        return !broken && !shorter && (to == Text.size() || TagAt(Text, to, next));
    };
    // Past a tag ending in time (or a record end) only the first value of a
    // record the value runs into holds the end: the value is cut short at
    // text that record's first value quotes.
    bool quoted = false;
    auto opensRecord = [&](qsizetype p) {
        while (p > Start && Blank(Text[p - 1]))
            --p;
        return p - 5 >= Start && RecordEndAt(Text, p - 5);
    };
    for (qsizetype p = End - 1; p >= Start && p >= End - 64; --p) {
        // A '<' that starts no tag is text of the last tag's value.
        TTag last;
        if (Text[p] != u'<' || !TagAt(Text, p, last))
            continue;
        if (last.HasLength && last.ValueStart <= End && last.Length > 0 &&
            last.Length <= kLookahead && !IsRecordEnd(last)) {
            const TEnds e = EndsOf(Text, last.ValueStart, last.Length);
            auto holds = [&](qsizetype to, bool broken, bool shorter) {
                if (shorter || broken || to <= End || Text.mid(End, to - End).trimmed().isEmpty())
                    return false;
                if (gHeldPast && gHeldPast->For(Text))
                    return gHeldPast->Fits(last.ValueStart, to);
                return FitAt(Text, last.ValueStart, to, false, false) <= TFit::End;
            };
            if (!tagAt(e.Bytes, e.BytesBroken, e.BytesShort) && !tagAt(e.Chars, e.CharsBroken, e.CharsShort))
                continue;
            auto past = [&](qsizetype to, bool broken, bool shorter) { return tagAt(to, broken, shorter) && to > End; };
            if (!past(e.Bytes, e.BytesBroken, e.BytesShort) && !past(e.Chars, e.CharsBroken, e.CharsShort)) {
                quoted = true;
                continue;
            }
            if ((!quoted || opensRecord(p)) &&
                (holds(e.Bytes, e.BytesBroken, e.BytesShort) || holds(e.Chars, e.CharsBroken, e.CharsShort)))
                return p;
        } else if (IsRecordEnd(last)) {
            quoted = true;
            continue;
        }
        break;
    }
    // Also a value of the record the value runs into that is not its first,
    // or stands farther back.
    return HeldPastRecordEnd(Text, Start, End);
}

TFit FitAt(QStringView Text, qsizetype Start, qsizetype End, bool Broken, bool Deeper)
{
    if (Broken)
        return TFit::Broken;
    // What follows is that tag's value, not blanks after this one (nor a
    // record end, where the tag quotes a record).
    if (HeldTagAt(Text, Start, End) >= 0)
        return TFit::Ragged;
    qsizetype q = End;
    while (q < Text.size() && Blank(Text[q]))
        ++q;
    if (q == Text.size())
        return TFit::End;
    TTag next;
    // A value ends before a field or a record end. A header end is text
    // between fields (a file without a header may have one in its first
    // record): the tag after it tells, or the end of the text.
    qsizetype t = q;
    while (TagAt(Text, t, next) && !next.HasLength && IsTag(next.Name, u"EOH")) {
        t = next.ValueStart;
        while (t < Text.size() && Blank(Text[t]))
            ++t;
    }
    if (t == Text.size())
        return TFit::End;
    if (TagAt(Text, t, next) && !IsTag(next.Name, u"EOH") && (!Deeper || NextFits(Text, next)))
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

// A record a note speaks of, marked so the import names it as its report
// does, and no text of the file is ever taken for one (Quoted doubles the
// marks a value holds). Unmarked takes the marks out.
constexpr char16_t kMarkOpen = 0xFDD0, kMarkClose = 0xFDD1;

QString Unmarked(const QString& Text, std::vector<TADIFRecordResult::TReference>& References)
{
    if (!Text.contains(QChar(kMarkOpen)) && !Text.contains(QChar(kMarkClose)))
        return Text;
    QString out;
    out.reserve(Text.size());
    qsizetype open = -1;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        const bool mark = c == QChar(kMarkOpen) || c == QChar(kMarkClose);
        if (mark && i + 1 < Text.size() && Text[i + 1] == c) {
            out += c;
            ++i;
        } else if (c == QChar(kMarkOpen)) {
            open = out.size();
        } else if (c == QChar(kMarkClose) && open >= 0) {
            // "record <n>" or "record <n> (<call>)"
            qsizetype d = open + 7;
            int number = 0;
            for (; d < out.size() && out[d].isDigit(); ++d)
                number = number * 10 + out[d].digitValue();
            References.push_back({open, out.size() - open, number});
            open = -1;
        } else if (!mark) {
            out += c;
        }
    }
    return out;
}

QString RecordMark(int Number, const QString& Call = {})
{
    QString out = QChar(kMarkOpen) + QStringLiteral("record %1").arg(Number);
    if (!Call.isEmpty())
        out += QStringLiteral(" (%1)").arg(Call);
    return out + QChar(kMarkClose);
}

// One record as the walk found it: its fields' values (the first of each),
// and what the report must say of it.
struct TRawRecord {
    int Number = 0;
    qsizetype Start = 0;
    int Spans = 1;
    bool Terminated = false;
    bool Fields = false;
    std::array<QStringView, kFieldCount> Values;
    std::array<bool, kFieldCount> Present{};
    std::array<bool, kFieldCount> InCharacters{};
    QStringList Notes;
    QString Cut; // a value not read whole: the record is skipped
    QString Call; // without a CALL read: the one its tags have, for the report
    // For the report: the other clean reading of a value would take in the
    // call tag in [QuotesFrom, QuotesTo), so the CALL read there may be
    // text; OrCall, a call tag a value holds that its other clean reading
    // leaves a field. Where both, the record is named with either call.
    qsizetype QuotesFrom = -1, QuotesTo = -1;
    QString OrCall;
    // Every value with its tag's name, of fields the log does not keep too.
    std::vector<std::pair<QStringView, QStringView>> All;
    // The fields read, one bit a field.
    uint64_t PresentFields() const
    {
        uint64_t has = 0;
        for (int i = 0; i < kFieldCount; ++i)
            if (Present[size_t(i)])
                has |= uint64_t(1) << i;
        return has;
    }
    void Reset()
    {
        Call.clear();
        OrCall.clear();
        QuotesFrom = QuotesTo = -1;
        All.clear();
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
// at a record end where a tag starts, never inside a value. A reading that
// ends cleanly over a record end is the writer's (a record quoted in it is
// text), unless it would make one QSO of two records.
class TWalker {
public:
    TWalker(QStringView Text, TADIFCount Count) : FText(Text), FCount(Count), FEnds(Text) {}

    // Reads the header, if any; true when it names LoTW as the program.
    bool ReadHeader();
    // The next record; false at the end of the text.
    bool NextRecord(TRawRecord& Record);
    qsizetype Position() const { return FPos; }
    // The call of the record that starts at From: tag by tag, values
    // skipped by their lengths, or when that finds none and Bare, the first
    // call tag before the next record end. Given To, the calls the bare text
    // of [From, To) may have, "A or B".
    QString CallAfter(qsizetype From, qsizetype To = -1, bool Bare = true);
    // Every call tag in [From, To), "A or B"; for a record read without a
    // call, whose call may be any of them.
    QString CallsIn(qsizetype From, qsizetype To);
    // Whether [From, To) holds a tag of a field the record from To on has
    // none of (a value a header length took in).
    bool TakesAField(qsizetype From, qsizetype To);
    // The log's fields whose tags start in [From, To), a bit each.
    uint64_t FieldTagsIn(qsizetype From, qsizetype To) const;
    // What the first record is told of the header; empty when nothing.
    const QString& HeaderNote() const { return FHeaderNote; }

private:
    // What a walk by lengths finds from a place up to the record end it
    // meets, each value ended the file's way where that ends cleanly, else
    // the other way where that does, else the file's way.
    struct TAhead {
        qsizetype End = -1;  // the record end met; -1 at the text's end
        qsizetype Call = -1; // the first CALL tag on the way
        uint64_t Fields = 0; // the log's fields on the way
        uint64_t Held = 0;   // the log's fields whose tags values on the way take in past their other clean end
        bool Twice = false;  // one of them twice
        bool Stuck = false;  // stopped at a length no reading holds
        qsizetype StuckAt = -1; // that length's tag
        bool Ragged = false; // a value on the way ends inside a field's tag
        bool Loose = false;  // a value on the way followed by text, not a tag
    };
    TAhead Ahead(qsizetype From);
    TAhead AheadHere(qsizetype From);
    // The log's fields whose tags a value read up to End takes in past
    // where its other reading ends cleanly, up to the record end after it:
    // read so, they would be the record's; past that end, another record's.
    // Kept out of Ahead, whose frame stands once per record in a deep walk.
    [[gnu::noinline]] uint64_t HeldPastOther(const TTag& Tag, qsizetype End);
    // Clean: false when the value ends inside the tag of a field.
    qsizetype AheadEnd(const TTag& Tag, bool* Clean = nullptr);
    // Also inside a record end's tag; Clean: where a tag or the end follows.
    // Plain: the file's way where it ends cleanly, not weighing records.
    qsizetype AheadEndAnyway(const TTag& Tag, bool* Clean = nullptr, bool Plain = false);
    // Whether the walk from End meets a record end after which, up to the
    // next it meets, stand fields of the log but no CALL tag: a reading
    // leaving such a piece has cut its record in two. Empty: a piece with
    // no field before a record end counts too.
    bool LeavesPiece(qsizetype End, bool Empty = false);
    // Whether a value read from Start to End over its record's only CALL
    // holds the tag of a log field its record, so read, then lacks: the
    // record has a CALL after it that a record end without a CALL after it
    // shows to be text, or (Bare, for a reading the file's count does not
    // make) none.
    bool Hides(const TRawRecord& Record, qsizetype Start, qsizetype End, bool Bare);
    // The first record end from j on after which a walk finds a call and a
    // date (Once: and no field twice, which shows it text a value quotes);
    // the count of record ends when none.
    int NextQSOEnd(int j, bool Once = false);
    // Whether the walk by lengths from the record end At, on over the
    // record ends it meets, runs over End inside a value that ends cleanly
    // past it, in a record with a call and a date, and that value holds a
    // record end a call and a date tag follow (a bare look: a cut tag may
    // hide one from a walk): a reading ending at End may make a QSO of that
    // value's text.
    bool CutsQSOAt(qsizetype At, qsizetype End);
    // The first record end in [From, To) where a record with a call and a
    // date of its own starts, while the record being read has its own
    // before it (read, or tags the value holds): a value reaching over it
    // would make one QSO of two. -1 when none.
    qsizetype QSOInside(const TRawRecord& Record, qsizetype From, qsizetype To);
    // The walk by lengths from From up to the first value on its way that
    // reads over a record end and, counted the other way, ends cleanly
    // before it: that record end (Bound, -1 where the walk meets a record
    // end or stops first), and the log's fields on the way, that value's
    // own among them. A value read over record-end text that neither count
    // ends before leaves that text to the value: the walk goes on.
    struct TDoubt {
        qsizetype Bound = -1;
        uint64_t Fields = 0;
    };
    TDoubt DoubtAfter(qsizetype From);
    // Whether reading a value from Start to End makes one QSO of two. A
    // clean reading does only when the fields after it repeat the record's
    // (or each other), or when Apart (the other reading ends cleanly too,
    // a record end between them).
    bool Steals(const TRawRecord* Record, qsizetype Start, qsizetype End, bool Clean, bool Apart);
    const TCounts* CountsFor(qsizetype Length);
    // Where Tag's value ends the file's way; the text's end for a length
    // past it.
    qsizetype Reach(const TTag& Tag);
    // ", holding the tags CALL, QSO_DATE" for the log's fields whose tags
    // stand in [From, To); empty when none.
    QString Holding(qsizetype From, qsizetype To) const;
    // Holding for a length past the end of the file, up to the record end
    // after it; once per tag, however many values' readings lead to it.
    const QString& HoldingPast(const TTag& Tag);
    bool NextTag(TTag& Tag);
    // Where the value of Tag ends; what is in doubt goes to Record.
    qsizetype ValueEnd(const TTag& Tag, TRawRecord* Record, bool& InCharacters);
    // End, unless the value would reach into a record with a call and a
    // date of its own: then it ends at that record's start, and is named.
    qsizetype Bounded(const TTag& Tag, TRawRecord* Record, qsizetype End);
    // A value read up to End over its record's only CALL, not cleanly:
    // it ends where the record's own fields go on, and is named; -1 when
    // they go on nowhere. Over: a place those fields must reach past. A
    // Clean reading hiding fields (Hides) ends so only before any record
    // end, where no field cuts a tag, and not for a walk ending inside the
    // reading at a record end no QSO follows (a record the value quotes).
    qsizetype Resynced(const TTag& Tag, TRawRecord* Record, qsizetype End, qsizetype Over = -1, bool Clean = false);
    // A value read cleanly up to End that leaves its record no QSO, while
    // from the record's call inside it the walk reads End as text of a
    // value: Resynced there, else -1. Never after a value of its record that
    // took in a call tag.
    qsizetype Uncalled(const TTag& Tag, TRawRecord* Record, qsizetype End);
    // Walks tag by tag, each value skipped by its length, from the tag at or
    // after Lt while before To, calling Each(tag, its value's end) until it
    // says false. Where the walk stopped: kAtRecordEnd, kStuck (a length no
    // reading holds), kStopped (Each), or the next '<' (-1 at the text's end).
    template <typename F>
    qsizetype WalkTags(qsizetype Lt, qsizetype To, F&& Each);
    static constexpr qsizetype kAtRecordEnd = -2, kStuck = -3, kStopped = -4;
    // A length no reading can hold: the record is skipped, and the walk
    // goes on at the next record end found without lengths.
    qsizetype PastTheEnd(const TTag& Tag, TRawRecord* Record);
    // The record end At, or past it while the walk after it meets a field
    // twice; the end of the text when At is -1.
    qsizetype OnAfterOwn(qsizetype At);
    // Whether the walk after the record end at At meets a field twice.
    bool TwiceAfter(qsizetype At);
    // The log's fields whose tags stand in the record holding At
    // (RecordStart) from its last CALL tag before At on, but for tags a
    // value before them holds by a reading ending cleanly (quoted); tags
    // before a CALL may be text of a value declared past it. Once per tag.
    uint64_t FieldsBefore(qsizetype At);
    // Where a tag read from the text stands: its '<'.
    qsizetype LtOf(const TTag& Tag) const { return Tag.Name.utf16() - FText.utf16() - 1; }
    // Where the record holding Pos starts, by a bare look: the last record
    // end before it that no value before it ends cleanly over, either count
    // (else it may be text a value quotes); the text's start when none.
    qsizetype RecordStart(qsizetype Pos);
    // Whether a reading of Tag's value, read up to End over a record end,
    // ends cleanly before one of the record ends it reads over.
    bool EndsBefore(const TTag& Tag, qsizetype End);
    // Whether neither reading of Tag's value ends inside the text.
    bool RunsPastTheEnd(const TTag& Tag);
    // Whether a tag in [From, To) has such a length.
    bool PastTheEndIn(qsizetype From, qsizetype To);
    // Whether a reading ending at Longer, over a record end the one ending
    // at Shorter stops before, ends where the walk meets such a length that
    // a call and a date tag follow before the next record end, or where the
    // walk meets neither though such tags stand before that end (a value on
    // the way holds them), while the walk from Shorter ends its record:
    // those tags are the next record's, and read so the value would make
    // one record of two (where its record has a call before it).
    bool JoinsPastTheEnd(qsizetype Shorter, qsizetype Longer);
    // EndsInsideOwn, or a reading [Start, End) taking in a call and a
    // length past the end of the file, over a record end or leaving its
    // record (Dated: with a date before the value) no call and date after it.
    bool OverOwn(qsizetype Start, qsizetype End, bool Dated);
    // Whether a reading [Start, End) over a CALL tag, ending where a tag
    // follows, ends inside a value of the fields from that CALL on read by
    // their lengths: the tag after it is text of that value, the clean end
    // chance.
    bool EndsInsideOwn(qsizetype Start, qsizetype End);
    // Where a value read up to End by one count ends cleanly the other way
    // too, that other end (and that count in Other); else -1.
    qsizetype OtherCleanEnd(const TTag& Tag, qsizetype End, TADIFCount* Other = nullptr);
    // Records starting before Until may be text of record Number's value
    // Field (of the record as a whole without one) read with lengths in
    // Count: they are named so.
    void DoubtUntil(qsizetype Until, const QString& Field, int Number, TADIFCount Count);
    // Whether a value after the last record end before End ends at End (or
    // only blanks before it, with Blanks), by its length: a reading ending
    // there ends inside the next record.
    bool OpensRecordAt(qsizetype End, bool Blanks = true);

    QStringView FText;
    TADIFCount FCount;
    TRecordEndIndex FEnds;
    // Made at the first long length (a walk of up to kWalked is cheaper).
    std::unique_ptr<TCounts> FCounts;
    static constexpr qsizetype kWalked = 4096;
    // Walks ahead, by the tag they pass; made only where a value reads
    // over a record end, or a record lacks its call.
    std::unordered_map<qsizetype, TAhead> FAhead;
    std::unordered_map<qsizetype, TDoubt> FDoubtAfter; // by the tag walked
    std::vector<int> FNextQSO, FNextOnce; // by record end; -1 not known yet
    std::vector<int> FStartOf; // by record ends before a place: those before its record's start
    std::vector<qsizetype> FReach; // by record end: the furthest clean end of a value starting before it
    std::unordered_map<qsizetype, QString> FHeldPast; // by value start
    // Where the tags whose length runs past the end stand; made at the first need.
    std::vector<qsizetype> FPastTheEnd;
    bool FPastTheEndKnown = false;
    qsizetype FPos = 0;
    int FRecordEnds = 0;
    // A value read short of a record end its other reading holds: the
    // records starting before Until are named for it.
    qsizetype FDoubtUntil = -1;
    QString FDoubt;
    // A value read short of its length at a record end, its record with no
    // CALL before that end: the records starting after From and before
    // Until start inside it as its length has it, and their call may be its
    // record's.
    qsizetype FInsideFrom = -1, FInsideUntil = -1;
    QString FInside;
    // Said of every record after a length past the end of the file.
    QString FReadAgain;
    // The record end the walk went on at after a length past the end of
    // the file had no CALL and QSO_DATE of its record before it: the record
    // after may start inside the value, its fields before its CALL text of it.
    bool FAgainUncalled = false;
    // Where that value's declared length ends: no tag after it is its text.
    qsizetype FAgainUntil = 0;
    // Where the record holding a length past the end of the file starts.
    qsizetype FAgainFrom = 0;
    QString FHeaderNote;
    // Where a header value cut at its EOH ends by its length, and its name.
    qsizetype FHeaderReach = -1;
    QString FHeaderOver;
    // FieldsBefore, by the record start it looked from: each field tag not
    // quoted, with the fields from the last CALL up to and with it.
    struct TBefore {
        qsizetype Scanned = 0;
        qsizetype Quoted = 0; // where the farthest clean reading so far ends
        std::vector<std::pair<qsizetype, uint64_t>> Tags;
    };
    std::unordered_map<qsizetype, TBefore> FBefore;
};

const TCounts* TWalker::CountsFor(qsizetype Length)
{
    // The counts hold below 2^32; a longer text is walked.
    if (Length <= kWalked || FText.size() >= qsizetype(UINT32_MAX) / 4)
        return nullptr;
    if (!FCounts)
        FCounts = std::make_unique<TCounts>(FText);
    return FCounts.get();
}

qsizetype TWalker::Reach(const TTag& Tag)
{
    const qsizetype n = FText.size(), start = Tag.ValueStart;
    if (FCount == TADIFCount::Single)
        return Tag.Length > n - start ? n : start + Tag.Length;
    if (Tag.Length > 3 * (n - start))
        return n;
    const TEnds e = EndsOf(FText, start, Tag.Length, CountsFor(Tag.Length));
    if (FCount == TADIFCount::Utf8Bytes)
        return e.BytesShort ? n : e.Bytes;
    return e.CharsShort ? n : e.Chars;
}

QString TWalker::Holding(qsizetype From, qsizetype To) const
{
    QStringList names;
    TTag tag;
    for (qsizetype i = FText.indexOf(u'<', From); i >= 0 && i < To; i = FText.indexOf(u'<', i + 1))
        if (TagAt(FText, i, tag) && tag.HasLength)
            if (const int field = FieldOf(tag.Name); field >= 0 && !names.contains(kFieldNames[field]))
                names << kFieldNames[field].toString();
    return names.isEmpty() ? QString() : QStringLiteral(", holding the tags %1").arg(names.join(QStringLiteral(", ")));
}

const QString& TWalker::HoldingPast(const TTag& Tag)
{
    const auto known = FHeldPast.find(Tag.ValueStart);
    if (known != FHeldPast.end())
        return known->second;
    return FHeldPast.emplace(Tag.ValueStart, Holding(Tag.ValueStart, FEnds.First(Tag.ValueStart))).first->second;
}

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

qsizetype TWalker::AheadEnd(const TTag& Tag, bool* Clean)
{
    // As the walk has it: a value ending inside a record end's tag ends
    // before it.
    bool clean = false;
    const qsizetype end = AheadEndAnyway(Tag, &clean);
    if (end < 0)
        return end;
    const qsizetype cut = RecordEndCut(FText, Tag.ValueStart, end);
    if (Clean) {
        TTag inside;
        *Clean = clean || cut >= 0 || !LengthTagCut(FText, Tag.ValueStart, end, inside) || FieldOf(inside.Name) < 0;
    }
    return cut >= 0 ? cut : end;
}

qsizetype TWalker::AheadEndAnyway(const TTag& Tag, bool* Clean, bool Plain)
{
    const qsizetype n = FText.size(), start = Tag.ValueStart;
    if (Clean)
        *Clean = false;
    if (FCount == TADIFCount::Single)
        return Tag.Length > n - start ? -1 : start + Tag.Length;
    if (Tag.Length > 3 * (n - start))
        return -1;
    const TEnds e = EndsOf(FText, start, Tag.Length, CountsFor(Tag.Length));
    const bool fileBytes = FCount == TADIFCount::Utf8Bytes;
    const qsizetype fileEnd = fileBytes ? e.Bytes : e.Chars, otherEnd = fileBytes ? e.Chars : e.Bytes;
    const bool fileBroken = fileBytes ? e.BytesBroken : e.CharsBroken;
    const bool otherBroken = fileBytes ? e.CharsBroken : e.BytesBroken;
    const bool otherClean = !otherBroken && FitAt(FText, start, otherEnd, false, false) <= TFit::End;
    // Where the other way ends cleanly before a date tag, the only one up
    // to the record end (a bare look), the file's way taking it in would
    // leave the record without a date, as in the walk.
    auto hidesDate = [&] {
        if (otherEnd >= fileEnd || FEnds.Any(otherEnd, fileEnd))
            return false;
        const qsizetype date = FEnds.FirstDate(otherEnd), after = FEnds.FirstDate(fileEnd);
        return date >= 0 && date < fileEnd && (after < 0 || after >= FEnds.First(fileEnd));
    };
    // Both end cleanly (the other where the value after it fits too, as the
    // walk asks), and only the file's way reaches over a record end that a
    // record with a call and a date follows: as in the walk, that way would
    // make one QSO of two, unless the other leaves its record a field twice
    // on the way there (the value's own among them).
    auto twiceOtherWay = [&] {
        const int own = FieldOf(Tag.Name);
        uint64_t seen = own >= 0 ? uint64_t(1) << own : 0;
        TTag tag;
        for (qsizetype lt = FText.indexOf(u'<', otherEnd); lt >= 0 && lt < fileEnd;) {
            if (!TagAt(FText, lt, tag)) {
                lt = FText.indexOf(u'<', lt + 1);
                continue;
            }
            if (IsRecordEnd(tag))
                return false;
            if (const int field = tag.HasLength ? FieldOf(tag.Name) : -1; field >= 0) {
                if (seen >> field & 1)
                    return true;
                seen |= uint64_t(1) << field;
            }
            const qsizetype end = tag.HasLength ? AheadEndAnyway(tag, nullptr, true) : tag.ValueStart;
            if (end < 0)
                return false;
            lt = FText.indexOf(u'<', end);
        }
        return false;
    };
    // The call and date of such a record must be ones the walk meets: one
    // only a value of it quotes leaves no QSO there to keep apart, and a
    // date tag only the bare look finds may be text of a value. Nor is a
    // record whose walk meets a field twice one: that record end is quoted
    // text. Nor one whose call tag the file's way takes in while its date
    // tag stands after it, where the record has no date tag before it (a
    // bare look from the record's start, past record ends a value before
    // it may quote): read so, that call is text of the value quoting it,
    // and the date the record's own.
    auto borrowsDate = [&](int q) {
        const qsizetype at = FEnds.At(q), call = FEnds.FirstCall(at), date = FEnds.FirstDate(RecordStart(start));
        return FEnds.FirstDate(at) >= fileEnd && call >= 0 && call < fileEnd && !(date >= 0 && date < at);
    };
    auto walkedCall = [&] {
        const int q = NextQSOEnd(FEnds.Index(otherEnd), true);
        return q < FEnds.Index(fileEnd) && !borrowsDate(q);
    };
    if (!Plain && otherClean && otherEnd < fileEnd && FEnds.Any(otherEnd, fileEnd) && !fileBroken &&
        FitAt(FText, start, fileEnd, false, false) <= TFit::End && FitAt(FText, start, otherEnd, false) <= TFit::End &&
        !twiceOtherWay() && walkedCall()) {
        if (Clean)
            *Clean = true;
        return otherEnd;
    }
    // The record's fields before the value, its own among them.
    auto fieldsBefore = [&] {
        const int own = FieldOf(Tag.Name);
        return FieldsBefore(LtOf(Tag)) | (own >= 0 ? uint64_t(1) << own : 0);
    };
    // Both end cleanly with a record end between them, and only the file's
    // way leads the walk on to a field twice: that way read tag text of the
    // value (a record it quotes) as fields. Past the record end it reads
    // over, a field its record has before the value counts too (as the walk
    // weighs the record's own): that way joins two records.
    if (!Plain && otherClean && !fileBroken && FEnds.Any(std::min(fileEnd, otherEnd), std::max(fileEnd, otherEnd)) &&
        FitAt(FText, start, fileEnd, false, false) <= TFit::End) {
        const TAhead atFile = Ahead(fileEnd), atOther = Ahead(otherEnd);
        auto joins = [&] {
            if (fileEnd < otherEnd)
                return false;
            const uint64_t before = fieldsBefore();
            return (atFile.Fields & before) != 0 && (atOther.Fields & before) == 0;
        };
        if ((atFile.Twice || joins()) && !atOther.Twice && !atOther.Stuck) {
            if (Clean)
                *Clean = true;
            return otherEnd;
        }
    }
    // Both end cleanly with no record end between them, and only the file's
    // way leads the walk on to a field its record has before the value (a
    // bare look: the walk may start anywhere in the record) or to a field
    // twice: that way read tag text of the value as a field again.
    if (!Plain && otherClean && otherEnd != fileEnd && !fileBroken &&
        !FEnds.Any(std::min(fileEnd, otherEnd), std::max(fileEnd, otherEnd)) &&
        FitAt(FText, start, fileEnd, false, false) <= TFit::End) {
        const uint64_t before = fieldsBefore();
        const TAhead atFile = Ahead(fileEnd), atOther = Ahead(otherEnd);
        if ((atFile.Twice || (atFile.Fields & before) != 0) && !atOther.Twice && (atOther.Fields & before) == 0 &&
            !atOther.Stuck) {
            if (Clean)
                *Clean = true;
            return otherEnd;
        }
    }
    // Both end at a tag with a record end between them, and only the file's
    // way cuts its record in two (fields but no call past that record end):
    // as in the walk, the other reads the record whole.
    if (!Plain && otherClean && !fileBroken && FEnds.Any(std::min(fileEnd, otherEnd), std::max(fileEnd, otherEnd)) &&
        FitAt(FText, start, fileEnd, false, false) == TFit::Tag &&
        FitAt(FText, start, otherEnd, false, false) == TFit::Tag && LeavesPiece(fileEnd) && !LeavesPiece(otherEnd) &&
        Ahead(fileEnd).Twice == Ahead(otherEnd).Twice) {
        if (Clean)
            *Clean = true;
        return otherEnd;
    }
    // Over a record end and a length past the end of the text a clean end
    // is chance, as in the walk, where the other way ends cleanly too; so
    // is one at the very end of the text over a record end (the walk ranks
    // it below one at a tag).
    const TFit fileFit = fileBroken ? TFit::Broken : FitAt(FText, start, fileEnd, false, false);
    // So is one ending where the walk meets the next record's length past
    // the end, where a call stands before the value (a bare look).
    auto joinsPastTheEnd = [&] {
        const qsizetype lt = LtOf(Tag);
        return otherEnd < fileEnd && JoinsPastTheEnd(otherEnd, fileEnd) && FEnds.CallIn(RecordStart(lt), lt);
    };
    if (fileFit <= TFit::End &&
        (!otherClean || ((!FEnds.Any(start, fileEnd) ||
                          (!PastTheEndIn(start, fileEnd) && fileFit == TFit::Tag && !joinsPastTheEnd())) &&
                         !hidesDate()))) {
        if (Clean)
            *Clean = true;
        return fileEnd;
    }
    if (otherClean) {
        if (Clean)
            *Clean = true;
        return otherEnd;
    }
    if (!fileBroken)
        return fileEnd;
    return otherBroken ? -1 : otherEnd;
}

// The walk ahead reads on record by record by calling itself (the end of a
// value it weighs asks the walk from there): a file whose records each lean
// on the next goes as deep as it is long, a few hundred bytes of stack a
// record, past the 8 MB a thread has. Past a depth any stack holds, the
// rest of the walk goes on a thread with room for a file of some hundred
// megabytes of such records, the caller waiting; other files never start it.
thread_local int gAheadDepth = 0;
thread_local bool gOnDeepStack = false;
constexpr int kShallowDepth = 1000;

TWalker::TAhead TWalker::Ahead(qsizetype From)
{
    if (gAheadDepth >= kShallowDepth && !gOnDeepStack) {
        TAhead deep;
        THeldPast* const held = gHeldPast;
        const int off = THeldPast::Off;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            gHeldPast = held;
            THeldPast::Off = off;
            gOnDeepStack = true;
            deep = Ahead(From);
        }));
        thread->setStackSize(512u << 20);
        thread->start();
        if (thread->isRunning() || thread->isFinished()) {
            thread->wait();
            return deep;
        }
    }
    ++gAheadDepth;
    const TAhead ahead = AheadHere(From);
    --gAheadDepth;
    return ahead;
}

TWalker::TAhead TWalker::AheadHere(qsizetype From)
{
    // The tags on the way, then what they add to the walk's rest, each one
    // kept: a walk that meets a tag walked before stops there.
    struct TStep {
        qsizetype At;
        int Field;
        bool Ragged;
        bool Loose;
        uint64_t Held;
    };
    std::vector<TStep> chain;
    TAhead rest;
    qsizetype pos = From;
    TTag tag;
    for (;;) {
        qsizetype lt = FText.indexOf(u'<', pos);
        while (lt >= 0 && !TagAt(FText, lt, tag))
            lt = FText.indexOf(u'<', lt + 1);
        if (lt < 0)
            break;
        if (const auto known = FAhead.find(lt); known != FAhead.end()) {
            rest = known->second;
            break;
        }
        if (IsRecordEnd(tag)) {
            rest.End = lt;
            FAhead.emplace(lt, rest);
            break;
        }
        bool clean = true;
        const qsizetype end = tag.HasLength ? AheadEnd(tag, &clean) : tag.ValueStart;
        const uint64_t held = tag.HasLength && end > 0 ? HeldPastOther(tag, end) : 0;
        chain.push_back({lt, tag.HasLength ? FieldOf(tag.Name) : -1, !clean,
                         end >= 0 && tag.HasLength && FitAt(FText, tag.ValueStart, end, false, false) > TFit::End,
                         held});
        if (end < 0) {
            rest.Stuck = true;
            rest.StuckAt = lt;
            break;
        }
        pos = end;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it->Field >= 0) {
            const uint64_t bit = uint64_t(1) << it->Field;
            rest.Twice = rest.Twice || (rest.Fields & bit) != 0;
            rest.Fields |= bit;
            if (it->Field == fdCall)
                rest.Call = it->At;
        }
        rest.Held |= it->Held;
        rest.Ragged = rest.Ragged || it->Ragged;
        rest.Loose = rest.Loose || it->Loose;
        FAhead.emplace(it->At, rest);
    }
    return rest;
}

uint64_t TWalker::HeldPastOther(const TTag& Tag, qsizetype End)
{
    const qsizetype lt = FText.indexOf(u'<', Tag.ValueStart);
    if (FCount == TADIFCount::Single || lt < 0 || lt >= End)
        return 0;
    const TEnds e = EndsOf(FText, Tag.ValueStart, Tag.Length, CountsFor(Tag.Length));
    const qsizetype other = End == e.Bytes ? e.Chars : e.Bytes;
    if (other >= End || (End == e.Bytes ? e.CharsBroken : e.BytesBroken) ||
        FitAt(FText, Tag.ValueStart, other, false, false) > TFit::End)
        return 0;
    uint64_t held = 0;
    TTag inside;
    for (qsizetype i = FText.indexOf(u'<', other), to = std::min(End, FEnds.First(other)); i >= 0 && i < to;
         i = FText.indexOf(u'<', i + 1))
        if (TagAt(FText, i, inside) && inside.HasLength)
            if (const int field = FieldOf(inside.Name); field >= 0)
                held |= uint64_t(1) << field;
    return held;
}

bool TWalker::LeavesPiece(qsizetype End, bool Empty)
{
    const qsizetype end = Ahead(End).End;
    if (end < 0)
        return false;
    TTag tag;
    const qsizetype next = TagAt(FText, end, tag) ? tag.ValueStart : end + 1;
    // Up to the record end the walk meets there: a bare one may be text.
    const TAhead piece = Ahead(next);
    return (piece.Fields != 0 || (Empty && piece.End >= 0)) && piece.Call < 0 &&
           !FEnds.CallIn(next, piece.End < 0 ? FText.size() : piece.End);
}

bool TWalker::Hides(const TRawRecord& Record, qsizetype Start, qsizetype End, bool Bare)
{
    if (Record.Present[fdCall] || !FEnds.CallIn(Start, End))
        return false;
    const TAhead after = Ahead(End);
    if (after.Call >= 0 ? !LeavesPiece(End, true) : !Bare)
        return false;
    const uint64_t has = after.Fields | Record.PresentFields();
    TTag tag;
    for (qsizetype i = FText.indexOf(u'<', Start); i >= 0 && i < End; i = FText.indexOf(u'<', i + 1))
        if (TagAt(FText, i, tag) && tag.HasLength)
            if (const int field = FieldOf(tag.Name); field >= 0 && (has & (uint64_t(1) << field)) == 0)
                return true;
    return false;
}

int TWalker::NextQSOEnd(int j, bool Once)
{
    const int m = FEnds.Size();
    std::vector<int>& next = Once ? FNextOnce : FNextQSO;
    if (next.empty()) {
        next.assign(size_t(m) + 1, -1);
        next[size_t(m)] = m;
    }
    constexpr uint64_t kKeys = (uint64_t(1) << fdCall) | (uint64_t(1) << fdQSODate);
    std::vector<int> passed;
    int k = j;
    while (next[size_t(k)] < 0) {
        if (const TAhead after = Ahead(FEnds.ValueStart(k)); (after.Fields & kKeys) == kKeys && !(Once && after.Twice)) {
            next[size_t(k)] = k;
            break;
        }
        passed.push_back(k++);
    }
    for (const int p : passed)
        next[size_t(p)] = next[size_t(k)];
    return next[size_t(k)];
}

bool TWalker::CutsQSOAt(qsizetype At, qsizetype End)
{
    constexpr uint64_t kKeys = (uint64_t(1) << fdCall) | (uint64_t(1) << fdQSODate);
    qsizetype record = -1;
    TTag tag;
    for (qsizetype lt = At; lt >= 0 && lt < End;) {
        if (!TagAt(FText, lt, tag)) {
            lt = FText.indexOf(u'<', lt + 1);
            continue;
        }
        if (IsRecordEnd(tag)) {
            record = tag.ValueStart;
            lt = FText.indexOf(u'<', record);
            continue;
        }
        const qsizetype end = tag.HasLength ? AheadEnd(tag) : tag.ValueStart;
        if (end < 0)
            return false;
        if (end > End)
            return record >= 0 && FitAt(FText, tag.ValueStart, end, false, false) <= TFit::End &&
                   (Ahead(record).Fields & kKeys) == kKeys && FEnds.OpensQSO(End, end);
        lt = FText.indexOf(u'<', end);
    }
    return false;
}

qsizetype TWalker::QSOInside(const TRawRecord& Record, qsizetype From, qsizetype To)
{
    const int b = FEnds.Index(To);
    int j = FEnds.Index(From);
    if (j >= b)
        return -1;
    // The record's own call and date: read before the value, or tags in it
    // before the record end.
    for (const auto& [present, first] : {std::pair{Record.Present[fdCall], FEnds.FirstCall(From)},
                                         std::pair{Record.Present[fdQSODate], FEnds.FirstDate(From)}}) {
        if (present)
            continue;
        if (first < 0 || first >= To)
            return -1;
        j = std::max(j, FEnds.Index(first + 1));
    }
    if (j >= b)
        return -1;
    j = NextQSOEnd(j);
    return j < b ? FEnds.At(j) : -1;
}

TWalker::TDoubt TWalker::DoubtAfter(qsizetype From)
{
    std::vector<std::pair<qsizetype, int>> chain;
    TDoubt rest;
    TTag tag;
    for (qsizetype lt = FText.indexOf(u'<', From); lt >= 0;) {
        if (!TagAt(FText, lt, tag)) {
            lt = FText.indexOf(u'<', lt + 1);
            continue;
        }
        if (const auto known = FDoubtAfter.find(lt); known != FDoubtAfter.end()) {
            rest = known->second;
            break;
        }
        if (IsRecordEnd(tag))
            break;
        chain.emplace_back(lt, tag.HasLength ? FieldOf(tag.Name) : -1);
        const qsizetype end = tag.HasLength ? AheadEnd(tag) : tag.ValueStart;
        if (end < 0)
            break;
        if (const qsizetype next = FEnds.First(lt); end > next) {
            const qsizetype other = OtherCleanEnd(tag, end);
            if (other >= 0 && other < next) {
                rest.Bound = next;
                break;
            }
        }
        lt = FText.indexOf(u'<', end);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it->second >= 0)
            rest.Fields |= uint64_t(1) << it->second;
        FDoubtAfter.emplace(it->first, rest);
    }
    return rest;
}

qsizetype TWalker::OtherCleanEnd(const TTag& Tag, qsizetype End, TADIFCount* Other)
{
    const TEnds e = EndsOf(FText, Tag.ValueStart, Tag.Length, CountsFor(Tag.Length));
    if (End != e.Bytes && End != e.Chars)
        return -1;
    const qsizetype other = End == e.Bytes ? e.Chars : e.Bytes;
    if (Other)
        *Other = End == e.Bytes ? TADIFCount::Utf8Characters : TADIFCount::Utf8Bytes;
    const bool broken = End == e.Bytes ? e.CharsBroken : e.BytesBroken;
    return other != End && !broken && FitAt(FText, Tag.ValueStart, other, false, false) <= TFit::End ? other : -1;
}

void TWalker::DoubtUntil(qsizetype Until, const QString& Field, int Number, TADIFCount Count)
{
    FDoubtUntil = Until;
    FDoubt = Field.isEmpty() ? QStringLiteral("starts inside %1 read with lengths in %2").arg(RecordMark(Number), CountName(Count))
                             : QStringLiteral("starts inside the %1 of %2 read with lengths in %3")
                                   .arg(Field, RecordMark(Number), CountName(Count));
}

bool TWalker::Steals(const TRawRecord* Record, qsizetype Start, qsizetype End, bool Clean, bool Apart)
{
    if (!Record || !FEnds.Any(Start, End))
        return false;
    const qsizetype inside = QSOInside(*Record, Start, End);
    // A tag right after it is clean enough, whether its own value fits or
    // not (a length past the end is that value's fault).
    Clean = Clean || FitAt(FText, Start, End, false, false) == TFit::Tag;
    // A length past the end of the file inside it is no writer's quote:
    // a record written with it lost its record end, so the clean end is
    // chance.
    auto pastTheEndIn = [&] {
        TTag tag;
        for (qsizetype i = FText.indexOf(u'<', Start); i >= 0 && i < End; i = FText.indexOf(u'<', i + 1))
            if (TagAt(FText, i, tag) && tag.HasLength && !IsRecordEnd(tag) && AheadEnd(tag) < 0)
                return true;
        return false;
    };
    // Fields after its last record end whose lengths end where it ends
    // begin the next record of the file: the clean end is theirs.
    if (Clean && !Apart && !pastTheEndIn() && !OpensRecordAt(End, false)) {
        // The record's fields as this reading leaves it: those read before
        // the value and those after it (what the value holds is text).
        const uint64_t own = Record->PresentFields();
        // Taking in the record's only call, nor may the record end it leads
        // to: one a field twice follows is text of a value.
        const TAhead after = Ahead(End);
        const bool callTaken = !Record->Present[fdCall] && FEnds.CallIn(Start, End);
        // Past a record end the walk reads as text of a value whose other
        // reading ends cleanly before it, a field again proves nothing: the
        // record may end there.
        auto repeats = [&] {
            uint64_t fields = own;
            bool twice = false;
            WalkTags(FText.indexOf(u'<', End), FText.size(), [&](const TTag& tag, qsizetype end) {
                if (const int field = tag.HasLength ? FieldOf(tag.Name) : -1; field >= 0) {
                    twice = (fields >> field & 1) != 0;
                    fields |= uint64_t(1) << field;
                }
                return !twice && !(tag.HasLength && FEnds.Any(tag.ValueStart, end) && EndsBefore(tag, end));
            });
            return twice;
        };
        // Nor does a field again prove it where the record the value would
        // hold starts with a value ending inside a tag or meets a field
        // twice itself (that record end is text too, both readings flawed,
        // and the clean one stands), nor where that record end is the
        // value's last text and the record, ended there, would keep no call
        // and date of its own: cut or not, the same fields follow, and cut
        // they only make a QSO of the record's own fields.
        auto quoteStands = [&] {
            TTag end;
            if (inside < 0 || !TagAt(FText, inside, end))
                return false;
            if (const TAhead cut = Ahead(end.ValueStart); cut.Ragged || cut.Twice)
                return true;
            return end.ValueStart <= End &&
                   std::all_of(FText.begin() + end.ValueStart, FText.begin() + End, [](QChar c) { return Blank(c); }) &&
                   !(Record->Present[fdCall] && Record->Present[fdQSODate]);
        };
        // Nor may it end inside a value of a QSO that starts in it, read
        // by lengths from its start, where the rest of that value would
        // be read as a QSO: there the clean end is chance.
        if (!(callTaken && TwiceAfter(after.End)) && (inside < 0 || !CutsQSOAt(inside, End)) &&
            ((!after.Twice && (own & after.Fields) == 0) || !repeats() || quoteStands()))
            return false;
    }
    return inside >= 0;
}

qsizetype TWalker::PastTheEnd(const TTag& Tag, TRawRecord* Record)
{
    const qsizetype n = FText.size();
    if (!Record)
        return n;
    const QString name = Tag.Name.toString().toUpper();
    if (Record->Cut.isEmpty())
        Record->Cut = QStringLiteral("%1 length %2 runs past the end of the file").arg(name, Tag.Digits);
    FReadAgain = QStringLiteral("read from its own start: the %1 (length %2) of %3 runs past the end of the file")
                     .arg(name, Tag.Digits, RecordMark(Record->Number));
    // On at the record end the record's next fields lead to: the first
    // record end after the tag may be text of one of them. Where they lead
    // to the end of the text, the rest is the record's.
    TTag tag;
    auto on = [&](qsizetype At) {
        const qsizetype at = OnAfterOwn(At);
        // A value on the way whose other count ends cleanly past that record
        // end: the record after it may be text of that value, and is named.
        if (FCount != TADIFCount::Single)
            WalkTags(FText.indexOf(u'<', Tag.ValueStart), At, [&](const TTag& step, qsizetype end) {
                TADIFCount otherCount;
                if (const qsizetype other = step.HasLength ? OtherCleanEnd(step, end, &otherCount) : -1; other > At)
                    DoubtUntil(other, step.Name.toString().toUpper(), Record->Number, otherCount);
                return true;
            });
        // With no call and date of its own up to that record end (read, or
        // tags after the value's), the record ends no QSO there: that call
        // tag may be text of the value as well as the record end.
        const qsizetype date = FEnds.FirstDate(Tag.ValueStart);
        FAgainUncalled = !(Record->Present[fdCall] || FEnds.CallIn(Tag.ValueStart, at)) ||
                         !(Record->Present[fdQSODate] || (date >= 0 && date < at));
        FAgainUntil = FText.size();
        FAgainFrom = Record->Start;
        return at;
    };
    for (qsizetype i = FText.indexOf(u'<', Tag.ValueStart); i >= 0; i = FText.indexOf(u'<', i + 1)) {
        if (!TagAt(FText, i, tag))
            continue;
        if (IsRecordEnd(tag))
            return on(i);
        if (!tag.HasLength)
            continue;
        const qsizetype end = AheadEnd(tag);
        if (end < 0)
            continue;
        // Where it ends cleanly both ways, a reading ending inside a value
        // of the fields from a CALL it takes in ends there by chance: the
        // walk goes on from the other.
        if (FCount != TADIFCount::Single) {
            const qsizetype other = OtherCleanEnd(tag, end);
            if (other >= 0 && EndsInsideOwn(tag.ValueStart, end) && !EndsInsideOwn(tag.ValueStart, other))
                return on(Ahead(other).End);
        }
        return on(Ahead(i).End);
    }
    return n;
}

bool TWalker::EndsBefore(const TTag& Tag, qsizetype End)
{
    if (FCount == TADIFCount::Single)
        return false;
    const TEnds e = EndsOf(FText, Tag.ValueStart, Tag.Length, CountsFor(Tag.Length));
    const qsizetype other = std::min(e.Bytes, e.Chars);
    const bool broken = other == e.Bytes ? e.BytesBroken : e.CharsBroken;
    // A record end both readings hold is text of the value: the one after
    // it may still be the record's end.
    return other < End && !broken && FEnds.Any(other, End) &&
           FitAt(FText, Tag.ValueStart, other, false, false) <= TFit::End;
}

bool TWalker::TwiceAfter(qsizetype At)
{
    // A field twice after a record end is the record's own beside a field
    // a value quotes: that record end is text of the value.
    TTag tag;
    return At >= 0 && TagAt(FText, At, tag) && Ahead(tag.ValueStart).Twice;
}

uint64_t TWalker::FieldsBefore(qsizetype At)
{
    const qsizetype from = RecordStart(At);
    TBefore& known = FBefore[from];
    known.Scanned = std::max(known.Scanned, from);
    const qsizetype n = FText.size();
    TTag tag;
    for (qsizetype i = FText.indexOf(u'<', known.Scanned); i >= 0 && i < At; i = FText.indexOf(u'<', i + 1)) {
        known.Scanned = i + 1;
        if (!TagAt(FText, i, tag) || !tag.HasLength || IsRecordEnd(tag))
            continue;
        if (const int field = FieldOf(tag.Name); field >= 0 && i >= known.Quoted) {
            const uint64_t fields = known.Tags.empty() ? 0 : known.Tags.back().second;
            known.Tags.emplace_back(i, field == fdCall ? uint64_t(1) << fdCall
                                                       : fields == 0 ? 0 : fields | uint64_t(1) << field);
        }
        if (tag.Length > 3 * (n - tag.ValueStart))
            continue;
        qsizetype ends[2] = {tag.ValueStart + tag.Length, -1};
        bool broken[2] = {tag.Length > n - tag.ValueStart, true};
        if (FCount != TADIFCount::Single) {
            const TEnds e = EndsOf(FText, tag.ValueStart, tag.Length, CountsFor(tag.Length));
            ends[0] = e.Bytes, ends[1] = e.Chars;
            broken[0] = e.BytesBroken || e.BytesShort, broken[1] = e.CharsBroken || e.CharsShort;
        }
        for (int w = 0; w < 2; ++w)
            if (!broken[w] && ends[w] > known.Quoted && FitAt(FText, tag.ValueStart, ends[w], false, false) <= TFit::End)
                known.Quoted = ends[w];
    }
    known.Scanned = std::max(known.Scanned, At);
    const auto after = std::lower_bound(known.Tags.begin(), known.Tags.end(), std::pair<qsizetype, uint64_t>(At, 0));
    return after == known.Tags.begin() ? 0 : std::prev(after)->second;
}

qsizetype TWalker::RecordStart(qsizetype Pos)
{
    const qsizetype n = FText.size();
    // A value may quote several record ends: one is quoted where any value
    // before it, from however many records back, ends cleanly past it. The
    // furthest such end, carried from record end to record end, is found
    // once for the text: a scan of the tags between each and the one before.
    auto reach = [&](int j) {
        if (FReach.empty())
            FReach.reserve(size_t(FEnds.Size()));
        for (int i = int(FReach.size()); i <= j; ++i) {
            qsizetype furthest = i > 0 ? FReach[size_t(i - 1)] : -1;
            const qsizetype at = FEnds.At(i);
            TTag tag;
            for (qsizetype lt = FText.indexOf(u'<', i > 0 ? FEnds.ValueStart(i - 1) : 0); lt >= 0 && lt < at;
                 lt = FText.indexOf(u'<', lt + 1)) {
                if (!TagAt(FText, lt, tag) || !tag.HasLength || IsRecordEnd(tag) || tag.Length > 3 * (n - tag.ValueStart))
                    continue;
                qsizetype ends[2] = {tag.ValueStart + tag.Length, -1};
                bool broken[2] = {false, true};
                if (FCount != TADIFCount::Single) {
                    const TEnds e = EndsOf(FText, tag.ValueStart, tag.Length, CountsFor(tag.Length));
                    ends[0] = e.Bytes, ends[1] = e.Chars;
                    broken[0] = e.BytesBroken || e.BytesShort, broken[1] = e.CharsBroken || e.CharsShort;
                }
                for (int w = 0; w < 2; ++w)
                    if (!broken[w] && ends[w] > furthest && ends[w] >= FEnds.ValueStart(i) && ends[w] <= n &&
                        FitAt(FText, tag.ValueStart, ends[w], false, false) <= TFit::End)
                        furthest = ends[w];
            }
            FReach.push_back(furthest);
        }
        return FReach[size_t(j)];
    };
    auto quoted = [&](int j) { return reach(j) >= FEnds.ValueStart(j); };
    if (FStartOf.empty())
        FStartOf.assign(size_t(FEnds.Size()) + 1, -1);
    const int k0 = FEnds.Index(Pos);
    std::vector<int> passed;
    int k = k0;
    while (k > 0 && FStartOf[size_t(k)] < 0) {
        if (!quoted(k - 1)) {
            FStartOf[size_t(k)] = k;
            break;
        }
        passed.push_back(k--);
    }
    if (k == 0)
        FStartOf[0] = 0;
    for (const int p : passed)
        FStartOf[size_t(p)] = FStartOf[size_t(k)];
    const int s = FStartOf[size_t(k0)];
    return s > 0 ? FEnds.At(s - 1) : 0;
}

qsizetype TWalker::OnAfterOwn(qsizetype At)
{
    // Only a field twice among values that end cleanly: after a value that
    // does not, a record's own wrong length may have read anything.
    // Nor after one the other way ends cleanly too: which reading holds
    // tag text of it, the walk cannot tell. Nor after one taking in a CALL
    // tag before the walk met one: a length declared past its record's
    // CALL ends by chance in the text of a value after it.
    auto twoClean = [this](const TTag& tag) {
        if (FCount == TADIFCount::Single)
            return false;
        const TEnds e = EndsOf(FText, tag.ValueStart, tag.Length, CountsFor(tag.Length));
        return e.Bytes != e.Chars && !e.BytesBroken && !e.CharsBroken &&
               FitAt(FText, tag.ValueStart, e.Bytes, false, false) <= TFit::End &&
               FitAt(FText, tag.ValueStart, e.Chars, false, false) <= TFit::End;
    };
    // A value ending inside the tag of a field met before it: whether its
    // length is wrong or that tag quoted, the record has the field twice.
    auto cutsMet = [this](qsizetype Start, qsizetype End, uint64_t Met) {
        TTag cut;
        const int field = LengthTagCut(FText, Start, End, cut) ? FieldOf(cut.Name) : -1;
        return field >= 0 && (Met >> field & 1);
    };
    auto cleanTwice = [&](qsizetype From) {
        uint64_t fields = 0;
        bool twice = false;
        WalkTags(FText.indexOf(u'<', From), FText.size(), [&](const TTag& tag, qsizetype end) {
            if (const int field = tag.HasLength ? FieldOf(tag.Name) : -1; field >= 0) {
                twice = (fields & (uint64_t(1) << field)) != 0;
                fields |= uint64_t(1) << field;
            }
            if (!twice && tag.HasLength && cutsMet(tag.ValueStart, end, fields))
                twice = true;
            return !twice && !(tag.HasLength && (FitAt(FText, tag.ValueStart, end, false, false) > TFit::End ||
                                                  twoClean(tag) ||
                                                  (!(fields >> fdCall & 1) && FEnds.CallIn(tag.ValueStart, end))));
        });
        return twice;
    };
    TTag tag;
    while (At >= 0 && TagAt(FText, At, tag) && cleanTwice(tag.ValueStart))
        At = Ahead(tag.ValueStart).End;
    return At >= 0 ? At : FText.size();
}

qsizetype TWalker::Uncalled(const TTag& Tag, TRawRecord* Record, qsizetype End)
{
    if (!Record || Record->Present[fdCall] || !FEnds.CallIn(Tag.ValueStart, End))
        return -1;
    // A value before it in its record, read whole, took in a call tag: the
    // call this one quotes is no surer the record's than that one (neither
    // is; the record is named with both).
    if (FEnds.CallIn(Record->Start, LtOf(Tag)))
        return -1;
    const TAhead after = Ahead(End);
    const bool date = Record->Present[fdQSODate] || (after.Fields & (uint64_t(1) << fdQSODate)) != 0;
    if (after.Call >= 0 && date)
        return -1;
    TRawRecord probe = *Record;
    const qsizetype own = Resynced(Tag, &probe, End, End);
    // The walk from there must read End as text of one of its values: where
    // it meets the tag after End, both readings are one from there on. Then
    // only a value that took in both the record's only call and its only
    // date, each value of that walk ending where a tag follows, while the
    // record's fields go on after it, is cut: a quote is no such run.
    TTag tag;
    qsizetype next = FText.indexOf(u'<', End);
    while (next >= 0 && !TagAt(FText, next, tag))
        next = FText.indexOf(u'<', next + 1);
    auto keysTaken = [&] {
        const TAhead walk = Ahead(own);
        return after.Call < 0 && !date && after.Fields != 0 && !walk.Loose && !walk.Ragged;
    };
    // A walk reading End inside a value that itself ends inside a tag is
    // the quote's misfit, no run over: the value stays whole.
    bool misfit = false;
    const bool meets = own >= 0 && next >= 0 && WalkTags(own, next, [&](const TTag& on, qsizetype end) {
                                                    if (end <= End)
                                                        return true;
                                                    misfit = on.HasLength &&
                                                             FitAt(FText, on.ValueStart, end, false, false) > TFit::End;
                                                    return false;
                                                }) == next;
    if (own < 0 || next < 0 || (meets && !keysTaken()) || misfit)
        return -1;
    *Record = std::move(probe);
    return own;
}

template <typename F>
qsizetype TWalker::WalkTags(qsizetype Lt, qsizetype To, F&& Each)
{
    TTag tag;
    while (Lt >= 0 && Lt < To) {
        if (!TagAt(FText, Lt, tag)) {
            Lt = FText.indexOf(u'<', Lt + 1);
            continue;
        }
        if (IsRecordEnd(tag))
            return kAtRecordEnd;
        const qsizetype end = tag.HasLength ? AheadEnd(tag) : tag.ValueStart;
        if (end < 0)
            return kStuck;
        if (!Each(tag, end))
            return kStopped;
        Lt = FText.indexOf(u'<', end);
    }
    return Lt;
}

bool TWalker::RunsPastTheEnd(const TTag& Tag)
{
    const qsizetype left = FText.size() - Tag.ValueStart;
    // No character takes more than two units, nor more than three bytes per unit.
    if (FCount == TADIFCount::Single || Tag.Length > 3 * left || Tag.Length <= left / 2)
        return Tag.Length > left;
    const TEnds e = EndsOf(FText, Tag.ValueStart, Tag.Length, CountsFor(Tag.Length));
    return e.BytesShort && e.CharsShort;
}

bool TWalker::PastTheEndIn(qsizetype From, qsizetype To)
{
    if (!FPastTheEndKnown) {
        FPastTheEndKnown = true;
        TTag tag;
        for (qsizetype i = FText.indexOf(u'<'); i >= 0; i = FText.indexOf(u'<', i + 1))
            if (TagAt(FText, i, tag) && tag.HasLength && !IsRecordEnd(tag) && RunsPastTheEnd(tag))
                FPastTheEnd.push_back(i);
    }
    const auto it = std::lower_bound(FPastTheEnd.begin(), FPastTheEnd.end(), From);
    return it != FPastTheEnd.end() && *it < To;
}

bool TWalker::JoinsPastTheEnd(qsizetype Shorter, qsizetype Longer)
{
    if (!FEnds.Any(Shorter, Longer))
        return false;
    const TAhead longer = Ahead(Longer);
    TTag past;
    qsizetype from = Longer;
    if (longer.Stuck) {
        if (!PastTheEndIn(longer.StuckAt, longer.StuckAt + 1) || !TagAt(FText, longer.StuckAt, past))
            return false;
        from = past.ValueStart;
    } else if (longer.Call >= 0 || (longer.Fields >> fdQSODate & 1)) {
        return false;
    }
    if (const TAhead shorter = Ahead(Shorter); shorter.End < 0 || shorter.Stuck)
        return false;
    const qsizetype end = FEnds.First(from), date = FEnds.FirstDate(from);
    if (!longer.Stuck) {
        // Held by a value inside their own record, or by one read alike
        // either way, they are text it quotes; a length whose two counts
        // part may be one the writer counted the other way, running over them.
        if (longer.End >= 0 && longer.End <= end)
            return false;
        const qsizetype call = FEnds.FirstCall(Longer);
        if (call < 0 || call >= end || FCount == TADIFCount::Single)
            return false;
        TTag on;
        qsizetype lt = FText.indexOf(u'<', Longer);
        for (;;) {
            while (lt >= 0 && lt < call && !TagAt(FText, lt, on))
                lt = FText.indexOf(u'<', lt + 1);
            if (lt < 0 || lt >= call || !on.HasLength || IsRecordEnd(on))
                return false;
            const qsizetype e = AheadEnd(on);
            if (e < 0)
                return false;
            if (e > call)
                break;
            lt = FText.indexOf(u'<', e);
        }
        if (const TEnds e = EndsOf(FText, on.ValueStart, on.Length, CountsFor(on.Length)); e.Bytes == e.Chars)
            return false;
    }
    return FEnds.CallIn(from, end) && date >= 0 && date < end;
}

bool TWalker::EndsInsideOwn(qsizetype Start, qsizetype End)
{
    const qsizetype call = FEnds.FirstCall(Start);
    if (call < 0 || call >= End)
        return false;
    qsizetype q = End;
    while (q < FText.size() && Blank(FText[q]))
        ++q;
    // A walk over the value's own length at most: once per value.
    TTag tag;
    for (qsizetype pos = call; pos <= q;) {
        qsizetype lt = FText.indexOf(u'<', pos);
        while (lt >= 0 && lt < q && !TagAt(FText, lt, tag))
            lt = FText.indexOf(u'<', lt + 1);
        if (lt < 0 || lt >= q || IsRecordEnd(tag))
            return false;
        if (!tag.HasLength) {
            pos = tag.ValueStart;
            continue;
        }
        pos = AheadEnd(tag);
        // A length past the end of the file is the record's fault: its
        // fields go on at the next tag (a call tag before it may be a quote).
        if (pos < 0 && RunsPastTheEnd(tag)) {
            pos = tag.ValueStart;
            continue;
        }
        if (pos < 0)
            return false;
        // The value over it ends cleanly, as a field of the record's would.
        if (pos > q)
            return FitAt(FText, tag.ValueStart, pos, false, false) <= TFit::End;
    }
    return true;
}

bool TWalker::OverOwn(qsizetype Start, qsizetype End, bool Dated)
{
    // Also a reading taking in a call and a length past the end of the
    // file: a walk from a call it quotes stops at that length, and a clean
    // end inside a later value of the record (at a record end or a tag that
    // value quotes) is chance. Not where the record's own call and date go
    // on after it: the value holds the length as text.
    if (EndsInsideOwn(Start, End))
        return true;
    if (!FEnds.CallIn(Start, End) || !PastTheEndIn(Start, End))
        return false;
    if (FEnds.Any(Start, End))
        return true;
    const TAhead after = Ahead(End);
    return after.Call < 0 || !(Dated || (after.Fields >> fdQSODate & 1));
}

bool TWalker::OpensRecordAt(qsizetype End, bool Blanks)
{
    const int j = FEnds.Index(End);
    if (j == 0)
        return false;
    TTag tag;
    qsizetype pos = FEnds.ValueStart(j - 1);
    for (qsizetype lt = FText.indexOf(u'<', pos); lt >= 0 && lt < End; lt = FText.indexOf(u'<', pos)) {
        if (!TagAt(FText, lt, tag)) {
            pos = lt + 1;
            continue;
        }
        pos = tag.HasLength ? AheadEnd(tag) : tag.ValueStart;
        if (pos < 0 || pos > End)
            return false;
        if (tag.HasLength && (pos == End || (Blanks && std::all_of(FText.begin() + pos, FText.begin() + End,
                                                                     [](QChar c) { return Blank(c); }))))
            return true;
    }
    return false;
}

qsizetype TWalker::Resynced(const TTag& Tag, TRawRecord* Record, qsizetype End, qsizetype Over, bool Clean)
{
    const qsizetype start = Tag.ValueStart;
    if (!Record)
        return -1;
    TTag tag;
    // A length past the end of the file the reading takes in is the
    // record's: the record is skipped for it.
    // Against a clean reading, such a length leaves it as it is.
    for (qsizetype i = FText.indexOf(u'<', start); i >= 0 && i < End; i = FText.indexOf(u'<', i + 1))
        if (TagAt(FText, i, tag) && tag.HasLength && !IsRecordEnd(tag) && AheadEnd(tag) < 0)
            return Over < 0 ? PastTheEnd(tag, Record) : -1;
    if (Record->Present[fdCall] || !FEnds.CallIn(start, End))
        return -1;
    // The tag in the value from which a walk by lengths meets the record's
    // call before its record end and the most of its fields (record-end
    // text before it is text of the value). Tag text the value holds names
    // the record's fields again, or hides some of them.
    const qsizetype recordEnd = FEnds.First(End);
    // A reading ending at a tag whose own value fits nowhere, with a call
    // tag after it: a cut whose walk meets that tag reads the same misfit
    // on, and only makes a call this value quotes the record's (the misfit
    // is that value's, cut itself at the call after it).
    qsizetype misfit = -1;
    if (Over < 0 && !Clean && FitAt(FText, start, End, false, false) == TFit::Tag &&
        FitAt(FText, start, End, false) > TFit::End) {
        // Past blanks and header-end text, as FitAt looks.
        TTag next;
        qsizetype q = End;
        for (;;) {
            while (q < FText.size() && Blank(FText[q]))
                ++q;
            if (!TagAt(FText, q, next) || next.HasLength || !IsTag(next.Name, u"EOH"))
                break;
            q = next.ValueStart;
        }
        if (TagAt(FText, q, next) && next.HasLength && FEnds.CallIn(q, recordEnd))
            misfit = q;
    }
    // Whether the walk from a tag meets it; each tag's answer kept.
    std::unordered_map<qsizetype, bool> meets;
    auto meetsMisfit = [&](qsizetype From) {
        std::vector<qsizetype> passed;
        bool met = false;
        WalkTags(From, misfit + 1, [&](const TTag& on, qsizetype) {
            const qsizetype lt = LtOf(on);
            if (const auto known = meets.find(lt); known != meets.end()) {
                met = known->second;
                return false;
            }
            if (lt == misfit) {
                met = true;
                return false;
            }
            passed.push_back(lt);
            return true;
        });
        for (const qsizetype p : passed)
            meets[p] = met;
        return met;
    };
    qsizetype best = -1, call = -1;
    int most = -1;
    TAhead bestAhead;
    // Whether the value of a walk holding Pos holds it by either count; the
    // walk is followed along as Pos grows, from where it has got to.
    struct TFollowed {
        qsizetype Walk = -1, HeldEnd = -1, HeldOther = -1;
    };
    auto holds = [&](TFollowed& F, qsizetype Pos) {
        TTag on;
        while (F.HeldEnd <= Pos && F.Walk >= 0 && F.Walk < Pos && TagAt(FText, F.Walk, on) && !IsRecordEnd(on)) {
            const qsizetype e = on.HasLength ? AheadEnd(on) : on.ValueStart;
            if (e < 0)
                return false;
            if (e > Pos) {
                F.HeldEnd = e;
                F.HeldOther = on.HasLength ? OtherCleanEnd(on, e) : -1;
                break;
            }
            F.Walk = FText.indexOf(u'<', e);
            while (F.Walk >= 0 && !TagAt(FText, F.Walk, on))
                F.Walk = FText.indexOf(u'<', F.Walk + 1);
        }
        return F.HeldEnd > Pos && (F.HeldOther < 0 || F.HeldOther > Pos);
    };
    // The best walk, followed once per best.
    TFollowed onBest;
    // Whether the walk by lengths from record end k (the last before Over,
    // or where the cut's record ends: record-end text between may be text of
    // a value that walk reads) reads Over as text of a value; once per k.
    std::unordered_map<int, bool> insideFrom;
    auto walksOver = [&](int k) {
        if (const auto known = insideFrom.find(k); known != insideFrom.end())
            return known->second;
        bool& inside = insideFrom[k];
        inside = false;
        TTag on;
        for (qsizetype lt = k >= 0 ? FText.indexOf(u'<', FEnds.ValueStart(k)) : -1; lt >= 0 && lt < Over;) {
            if (!TagAt(FText, lt, on) || !on.HasLength) {
                lt = FText.indexOf(u'<', lt + 1);
                continue;
            }
            const qsizetype end = AheadEnd(on);
            if (end < 0 || end > Over) {
                inside = end > Over;
                break;
            }
            lt = FText.indexOf(u'<', end);
        }
        return inside;
    };
    auto overInside = [&](qsizetype cutEnd) {
        const int j = FEnds.Index(Over);
        return walksOver(j - 1) || (cutEnd >= 0 && FEnds.Index(cutEnd) < j - 1 && walksOver(FEnds.Index(cutEnd)));
    };
    // Whether a walk meeting a field twice the file's way leaves every field
    // once with one value on it read the other way, ending cleanly before
    // the same record end and short of the call (as the walk itself reads
    // such a value); once per place and fields before it. A walk goes at
    // most kSteps tags (a record has fewer): tags the log keeps no field
    // for would else let each start walk the whole value. Also one read the
    // other way over the record end the file's way stops before, where no
    // record with a call and a date of its own starts inside it: the walk
    // takes it so too. Found: the fields of that walk.
    std::unordered_map<qsizetype, std::tuple<uint64_t, bool, uint64_t>> onceFrom;
    TRawRecord keys;
    auto onceOtherWay = [&](qsizetype From, qsizetype Call, uint64_t& Found) {
        constexpr size_t kSteps = 256;
        uint64_t fields = 0;
        bool once = false;
        Found = 0;
        std::vector<std::pair<qsizetype, uint64_t>> seen;
        auto noQSOInside = [&](qsizetype At, qsizetype To) {
            keys.Present[fdCall] = Record->Present[fdCall] || (fields >> fdCall & 1);
            keys.Present[fdQSODate] = Record->Present[fdQSODate] || (fields >> fdQSODate & 1);
            return QSOInside(keys, At, To) < 0;
        };
        WalkTags(From, FText.size(), [&](const TTag& on, qsizetype end) {
            const qsizetype lt = LtOf(on);
            if (seen.size() >= kSteps)
                return false;
            if (const auto known = onceFrom.find(lt); known != onceFrom.end() && std::get<0>(known->second) == fields) {
                once = std::get<1>(known->second);
                Found = std::get<2>(known->second);
                return false;
            }
            seen.emplace_back(lt, fields);
            const int field = on.HasLength ? FieldOf(on.Name) : -1;
            const uint64_t bit = field >= 0 ? uint64_t(1) << field : 0;
            if ((fields & bit) != 0)
                return false;
            fields |= bit;
            if (const qsizetype other = on.HasLength ? OtherCleanEnd(on, end) : -1;
                other >= 0 && (Call < lt || Call > other) &&
                (!FEnds.Any(on.ValueStart, std::max(end, other)) ||
                 (other > end && FEnds.Any(end, other) && noQSOInside(on.ValueStart, other)))) {
                const TAhead rest = Ahead(other);
                // Stuck at a length past the end of the file, the walk is its
                // record's all the same: the record is skipped for it.
                TTag past;
                const bool stuck = rest.Stuck && !(TagAt(FText, rest.StuckAt, past) && RunsPastTheEnd(past));
                once = !rest.Twice && !stuck && (rest.Fields & fields) == 0;
                Found = once ? fields | rest.Fields : 0;
            }
            return !once;
        });
        for (const auto& [at, before] : seen)
            onceFrom[at] = {before, once, Found};
        return once;
    };
    // The first walk meeting a field twice only the file's way, one value
    // read the other way leaving every field once: a later call inside one
    // of its values is one that record's value quotes, not its own. Followed
    // along as Pos grows, as the best walk is.
    qsizetype ownFrom = -1, ownCall = -1;
    TFollowed ownWalk;
    // Against a clean reading, the first walk meeting the record's call and
    // date that stops only at a length past the end of the file: no cut
    // itself, yet a call inside one of its values is one it quotes.
    qsizetype pastFrom = -1, pastCall = -1, notPastAt = -1;
    TFollowed pastWalk;
    // Only where no walk meets every field once may one do so with a value
    // read the other way: else that one stands.
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
        ownWalk = {ownFrom, -1, -1};
        pastWalk = {pastFrom, -1, -1};
        for (qsizetype i = FText.indexOf(u'<', start); i >= 0 && i < End; i = FText.indexOf(u'<', i + 1)) {
            if (!TagAt(FText, i, tag) || !tag.HasLength)
                continue;
            // Its value would end inside a record end's tag: no field.
            const qsizetype end = AheadEndAnyway(tag);
            if (end >= 0) {
                const int j = FEnds.Index(end);
                if (j > 0 && FEnds.At(j - 1) < end && end < FEnds.ValueStart(j - 1))
                    continue;
            }
            const TAhead ahead = Ahead(i);
            // Read the other way, the walk's fields are that walk's.
            uint64_t found = ahead.Fields;
            const auto date = [&] { return Record->Present[fdQSODate] || (found & (uint64_t(1) << fdQSODate)) != 0; };
            if (pass == 0 && ownFrom < 0 && ahead.Twice && ahead.Call >= 0 && ahead.Call < recordEnd && !Clean &&
                Over < 0) {
                uint64_t own = 0;
                if (onceOtherWay(i, ahead.Call, own) && (Record->Present[fdQSODate] || (own >> fdQSODate & 1))) {
                    ownFrom = ownWalk.Walk = i;
                    ownCall = ahead.Call;
                }
            }
            if (ownFrom >= 0 && ahead.Call != ownCall && holds(ownWalk, i))
                continue;
            if (Over >= 0 && pastFrom < 0 && ahead.Stuck && ahead.StuckAt != notPastAt && ahead.Call >= 0 &&
                ahead.Call < recordEnd && !ahead.Twice && date()) {
                // Walks stuck alike are asked once.
                TTag past;
                if (TagAt(FText, ahead.StuckAt, past) && RunsPastTheEnd(past)) {
                    pastFrom = pastWalk.Walk = i;
                    pastCall = ahead.Call;
                } else {
                    notPastAt = ahead.StuckAt;
                }
            }
            if (pastFrom >= 0 && ahead.Call != pastCall && holds(pastWalk, i))
                continue;
            if (misfit >= 0 && meetsMisfit(i))
                continue;
            if (ahead.Call < 0 || ahead.Call >= recordEnd ||
                (ahead.Twice && !(pass == 1 && onceOtherWay(i, ahead.Call, found))) || !date() ||
                (Clean && (ahead.Ragged || FEnds.Any(start, i) ||
                           (ahead.End >= 0 && ahead.End < End &&
                            NextQSOEnd(FEnds.Index(ahead.End)) != FEnds.Index(ahead.End)))))
                continue;
            // Against a clean reading, only a cut that makes no one QSO of two.
            // Its record may end before Over where the record the bare text has
            // there reads Over as text of a value: that clean end is chance.
            // And only one giving the record a call the value took in: a call
            // past the clean end is one the clean walk reads as text.
            if (Over >= 0 && (ahead.Stuck || ahead.Call >= End ||
                              (ahead.End >= 0 && ahead.End < Over && !overInside(ahead.End)) ||
                              QSOInside(*Record, start, i) >= 0))
                continue;
            // A walk whose values all end outside tags beats one cutting the
            // tag of a field (it may hide the record's call), then one whose own
            // value ends cleanly (a tag quoted in a value cuts a word), then one
            // whose walk has every value end where a tag follows. Of two alike,
            // the earlier: a later one starts in a value of the earlier's, whose
            // tag text it reads as fields (a quoted call among them). So too
            // where the later reads more: inside a value of a walk whose every
            // value ends where a tag follows, its call is a quote, unless that
            // value's other count ends cleanly before it. (With another first
            // call, it lies off that walk: inside one of its values.)
            bool clean = end >= 0 && FitAt(FText, tag.ValueStart, end, false, false) <= TFit::End;
            // Cut before it, the value would read as nothing, its text being
            // somewhere: a tag there whose value ends cleanly only counted the
            // other way than the file is that text.
            if (clean && FCount != TADIFCount::Single && LogTrim(FText.mid(start, i - start)).isEmpty()) {
                const TEnds e = EndsOf(FText, tag.ValueStart, tag.Length, CountsFor(tag.Length));
                const bool fileBytes = FCount == TADIFCount::Utf8Bytes;
                clean = !(fileBytes ? e.BytesBroken || e.BytesShort : e.CharsBroken || e.CharsShort) &&
                        FitAt(FText, tag.ValueStart, fileBytes ? e.Bytes : e.Chars, false, false) <= TFit::End;
            }
            const int kind = (ahead.Ragged ? 0 : 512) + (clean ? 256 : 0) + (ahead.Loose ? 0 : 128);
            const bool quoted = best >= 0 && ahead.Call != call && !bestAhead.Ragged && !bestAhead.Loose &&
                                !bestAhead.Stuck && (bestAhead.End < 0 || bestAhead.End > i) &&
                                kind <= most / 128 * 128 && holds(onBest, i);
            if (const int score = std::popcount(ahead.Fields) + kind; score > most && !quoted) {
                best = i;
                call = ahead.Call;
                most = score;
                bestAhead = ahead;
                onBest = {i, -1, -1};
            }
        }
    }
    if (best < 0 || !TagAt(FText, best, tag))
        return -1;
    // A call inside the value of a tag the cut leaves as text of this one,
    // that value ending before the tag of a later call the cut's walk reads
    // as text of a value: by that length the cut call is a quote and the
    // later one the record's own, so the cut makes neither sure.
    if (const qsizetype callEnd = AheadEnd(tag); callEnd >= 0) {
        qsizetype heldTo = -1;
        TTag left;
        for (qsizetype i = FText.indexOf(u'<', start); i >= 0 && i < best; i = FText.indexOf(u'<', i + 1)) {
            if (!TagAt(FText, i, left) || !left.HasLength || IsRecordEnd(left) ||
                left.Length > 3 * (FText.size() - left.ValueStart))
                continue;
            const TEnds e = EndsOf(FText, left.ValueStart, left.Length, CountsFor(left.Length));
            for (const qsizetype to : {e.BytesShort ? qsizetype(-1) : e.Bytes, e.CharsShort ? qsizetype(-1) : e.Chars})
                if (to >= callEnd)
                    heldTo = std::max(heldTo, to);
        }
        // At most as many tags as a record has: a text without record ends
        // is not walked to its end from every value.
        bool hides = false;
        int steps = 256;
        if (heldTo >= 0)
            WalkTags(FText.indexOf(u'<', callEnd), recordEnd, [&](const TTag& on, qsizetype end) {
                TTag later;
                const qsizetype at = on.HasLength ? FEnds.FirstCall(on.ValueStart) : -1;
                hides = at >= 0 && at < end && end <= recordEnd && TagAt(FText, at, later) && heldTo < later.ValueStart;
                return !hides && --steps > 0;
            });
        if (hides)
            return -1;
    }
    // The fields taken from tags after the first and before the CALL may
    // be text of the value too: named; the first as well when the value
    // reads as nothing (its text is somewhere).
    QStringList before;
    TTag field;
    const bool nothing = LogTrim(FText.mid(start, best - start)).isEmpty();
    for (qsizetype i = nothing ? best : FText.indexOf(u'<', tag.ValueStart); i >= 0 && i < call;
         i = FText.indexOf(u'<', i + 1))
        if (TagAt(FText, i, field) && field.HasLength)
            if (const int f = FieldOf(field.Name); f >= 0 && f != fdCall && !before.contains(kFieldNames[f]))
                before << kFieldNames[f].toString();
    Record->Notes << QStringLiteral("%1 length %2 runs over its record's CALL: read as \"%3\", up to %4%5")
                         .arg(Tag.Name.toString().toUpper(), Tag.Digits, Quoted(FText, FText.mid(start, best - start)),
                              FText.mid(best, tag.ValueStart - best),
                              before.isEmpty() ? QString()
                                               : QStringLiteral("; %1 read from tags before its CALL")
                                                     .arg(before.join(QStringLiteral(", "))));
    return best;
}

qsizetype TWalker::Bounded(const TTag& Tag, TRawRecord* Record, qsizetype End)
{
    if (!Record)
        return End;
    const qsizetype start = Tag.ValueStart;
    qsizetype at = QSOInside(*Record, start, End);
    // A record inside whose call or date the walk meets only past a value
    // it reads over a record end, where that value's other count ends
    // cleanly before it, is a QSO by one of two readings only: where this
    // value ends at a tag, its call is text the value quotes, and the value
    // stays whole. Record-end text a value on the way holds by either count
    // ends no record there.
    auto doubtful = [&](qsizetype At) {
        constexpr uint64_t kKeys = (uint64_t(1) << fdCall) | (uint64_t(1) << fdQSODate);
        TTag tag;
        if (FCount == TADIFCount::Single || !TagAt(FText, At, tag))
            return false;
        const TDoubt doubt = DoubtAfter(tag.ValueStart);
        return doubt.Bound >= 0 && (doubt.Fields & kKeys) != kKeys;
    };
    while (at >= 0 && FitAt(FText, start, End, false, false) == TFit::Tag && doubtful(at)) {
        const int j = NextQSOEnd(FEnds.Index(at) + 1);
        at = j < FEnds.Index(End) ? FEnds.At(j) : -1;
    }
    if (at < 0)
        return End;
    if (const qsizetype own = Resynced(Tag, Record, at); own >= 0)
        return own;
    const int before = int(FEnds.Count(start, at));
    const QString call = CallAfter(at + 1);
    // Its record with no CALL before it, the call after that end may be its own.
    if (const qsizetype lt = LtOf(Tag), j = FEnds.Index(lt);
        !FEnds.CallIn(j > 0 ? FEnds.At(int(j) - 1) : 0, lt)) {
        FInsideFrom = at;
        FInsideUntil = End;
        FInside = QStringLiteral("read from a record end inside the %1 of %2 (length %3)")
                      .arg(Tag.Name.toString().toUpper(), RecordMark(FRecordEnds + 1), Tag.Digits);
    }
    Record->Notes << QStringLiteral("%1 length %2 runs into %3: read as \"%4\", up to its record end%5")
                         .arg(Tag.Name.toString().toUpper(), Tag.Digits,
                              RecordMark(FRecordEnds + before + 2, call.isEmpty() ? QStringLiteral("no CALL") : call),
                              Quoted(FText, FText.mid(start, at - start)), Holding(start, at));
    return at;
}

qsizetype TWalker::ValueEnd(const TTag& Tag, TRawRecord* Record, bool& InCharacters)
{
    const qsizetype n = FText.size(), start = Tag.ValueStart;
    InCharacters = false;
    auto cut = [&](qsizetype end) {
        if (const qsizetype own = Resynced(Tag, Record, end); own >= 0)
            return own;
        if (Record && Record->Cut.isEmpty())
            Record->Cut = QStringLiteral("%1 not read whole (length %2)").arg(Tag.Name.toString().toUpper(), Tag.Digits);
        return end;
    };
    // One reading: it stands, unless over a record end it makes one QSO of
    // two, or it takes the record's only call without ending cleanly.
    auto one = [&](qsizetype end) {
        if (!Record)
            return end;
        const bool over = FEnds.Any(start, end);
        if (!over && (Record->Present[fdCall] || !FEnds.CallIn(start, end))) {
            // Not ending cleanly over a tag whose length runs past the end
            // of the file: that tag is the record's.
            if (FText.mid(start, end - start).contains(u'<') && FitAt(FText, start, end, false) > TFit::End) {
                if (const qsizetype own = Resynced(Tag, Record, end); own >= 0)
                    return own;
                // Taking in the tag of a value that holds the text after
                // it: that tag is the record's (a record its value quotes
                // stays its text).
                if (const qsizetype lt = HeldTagAt(FText, start, end); lt >= 0) {
                    TTag held;
                    TagAt(FText, lt, held);
                    Record->Notes << QStringLiteral("%1 length %2 ends inside the value of %3: read as \"%4\", up to it")
                                         .arg(Tag.Name.toString().toUpper(), Tag.Digits,
                                              FText.mid(lt, held.ValueStart - lt), Quoted(FText, FText.mid(start, lt - start)));
                    return lt;
                }
            }
            return end;
        }
        // Its only reading ending the text over a record end is clean too:
        // a last record without a record end may quote one.
        const TFit fit = FitAt(FText, start, end, false);
        if (over && Steals(Record, start, end, fit <= TFit::End, false))
            return Bounded(Tag, Record, end);
        qsizetype own = -1;
        if (fit > TFit::End ||
            (fit == TFit::Tag && !Record->Present[fdCall] && OverOwn(start, end, Record->Present[fdQSODate])))
            own = Resynced(Tag, Record, end);
        else if (Hides(*Record, start, end, false))
            own = Resynced(Tag, Record, end, -1, true);
        if (own < 0 && fit <= TFit::End)
            own = Uncalled(Tag, Record, end);
        if (own >= 0)
            return own;
        return end;
    };
    if (FCount == TADIFCount::Single)
        return Tag.Length > n - start ? PastTheEnd(Tag, Record) : one(start + Tag.Length);
    // No character is more than three bytes per unit of the text: past that
    // neither way can end, told without walking to the end each time.
    if (Tag.Length > 3 * (n - start))
        return PastTheEnd(Tag, Record);
    const TEnds e = EndsOf(FText, start, Tag.Length, CountsFor(Tag.Length));
    if (e.BytesShort && e.CharsShort)
        return PastTheEnd(Tag, Record);
    const bool fileBytes = FCount == TADIFCount::Utf8Bytes;
    // One reading, or readings apart only by blanks (one value once
    // trimmed): no proof of either way. Where the file's way cuts a
    // character or runs out, the other may still end cleanly.
    if (e.Bytes == e.Chars ||
        (!e.BytesBroken && !e.CharsBroken &&
         std::all_of(FText.begin() + e.Bytes, FText.begin() + e.Chars, [](QChar c) { return Blank(c); }))) {
        const bool fileBroken = fileBytes ? e.BytesBroken : e.CharsBroken;
        const bool otherBroken = fileBytes ? e.CharsBroken : e.BytesBroken;
        const qsizetype end = fileBytes != (fileBroken && !otherBroken) ? e.Bytes : e.Chars;
        return fileBroken && otherBroken ? cut(end) : one(end);
    }
    TFit bytes = FitAt(FText, start, e.Bytes, e.BytesBroken);
    TFit chars = FitAt(FText, start, e.Chars, e.CharsBroken);
    // A reading that runs to the end of the text over a record end leaves
    // its record without one.
    if (bytes == TFit::End && FEnds.Any(start, e.Bytes))
        bytes = TFit::EndOver;
    if (chars == TFit::End && FEnds.Any(start, e.Chars))
        chars = TFit::EndOver;
    // Where both end cleanly with a record end between them, the bytes
    // allow both: neither may make one QSO of two.
    const bool apart = FEnds.Any(std::min(e.Bytes, e.Chars), std::max(e.Bytes, e.Chars));
    const bool bytesClean = bytes <= TFit::End, charsClean = chars <= TFit::End;
    if (bytes < TFit::Steals && Steals(Record, start, e.Bytes, bytesClean, charsClean && apart))
        bytes = TFit::Steals;
    if (chars < TFit::Steals && Steals(Record, start, e.Chars, charsClean, bytesClean && apart))
        chars = TFit::Steals;
    bool takeBytes = fileBytes;
    // Both end cleanly, and only one leaves the record a field twice (tag
    // text of the value read as a field beside the record's own), also
    // where a record end lies between them: the shorter then leaves the
    // text after it, a record it quotes among it, to be read as fields.
    auto twiceApart = [&] {
        if (!Record || bytes > TFit::End)
            return false;
        const uint64_t own = Record->PresentFields();
        const TAhead b = Ahead(e.Bytes), c = Ahead(e.Chars);
        const bool bytesTwice = b.Twice || (own & b.Fields) != 0, charsTwice = c.Twice || (own & c.Fields) != 0;
        if (bytesTwice == charsTwice)
            return false;
        takeBytes = charsTwice;
        return true;
    };
    // Only one leaves the record a call; a walk stopped by a length no
    // reading holds before any call tells nothing: that length is the
    // record's fault either way.
    auto callApart = [&] {
        const TAhead atBytes = Ahead(e.Bytes), atChars = Ahead(e.Chars);
        const bool bytesCall = atBytes.Call >= 0;
        // A call past a record end the reading holds, the reading ending
        // with a value of the record after it, is that record's.
        const qsizetype withCall = bytesCall ? e.Bytes : e.Chars;
        if (FEnds.Any(start, withCall) && OpensRecordAt(withCall))
            return false;
        // So is one whose record, joined to this one over that record end,
        // has a field twice: the twice look weighs the two readings.
        if (FEnds.Any(start, withCall)) {
            const TAhead& joined = bytesCall ? atBytes : atChars;
            if (joined.Twice || (joined.Fields & Record->PresentFields()) != 0)
                return false;
        }
        return bytesCall != (atChars.Call >= 0) && !(atBytes.Stuck && !bytesCall) && !(atChars.Stuck && bytesCall);
    };
    // The shorter leaves the record a date, the longer takes its tag in.
    constexpr uint64_t kDate = uint64_t(1) << fdQSODate;
    auto dateApart = [&] {
        const qsizetype shorter = std::min(e.Bytes, e.Chars), longer = std::max(e.Bytes, e.Chars);
        const qsizetype date = FEnds.FirstDate(shorter);
        if (date < 0 || date >= longer || FEnds.Any(shorter, longer))
            return false;
        const TAhead atShorter = Ahead(shorter), atLonger = Ahead(longer);
        return (atShorter.Fields & kDate) != 0 && (atLonger.Fields & kDate) == 0 && !atShorter.Stuck && !atLonger.Stuck;
    };
    // Both end cleanly with a record end between them, and only the longer
    // takes in a length past the end of the file: as in the walk, its clean
    // end is chance (a record written with that length lost its end). So
    // is one ending at the next record's, after the record's own call.
    auto pastTheEndApart = [&] {
        const qsizetype shorter = std::min(e.Bytes, e.Chars), longer = std::max(e.Bytes, e.Chars);
        if (!apart || bytes > TFit::End ||
            !(PastTheEndIn(shorter, longer) || (Record && Record->Present[fdCall] && JoinsPastTheEnd(shorter, longer))))
            return false;
        takeBytes = e.Bytes < e.Chars;
        return true;
    };
    if (bytes != chars) {
        takeBytes = bytes < chars;
    } else if (pastTheEndApart()) {
    } else if (bytes == TFit::Tag && Record && !Record->Present[fdCall] && callApart()) {
        // Both end at a tag, and only one leaves the record a call of its
        // own: one takes it into the value, or ends the record before it.
        takeBytes = Ahead(e.Bytes).Call >= 0;
    } else if (bytes == TFit::Tag && Record && !Record->Present[fdQSODate] && dateApart()) {
        takeBytes = e.Bytes < e.Chars;
    } else if (twiceApart()) {
    } else if (bytes == TFit::Tag && Record) {
        // Both end at a tag, and one cuts the record in two where the other
        // reads it whole.
        if (const bool bytesPiece = LeavesPiece(e.Bytes); bytesPiece != LeavesPiece(e.Chars))
            takeBytes = !bytesPiece;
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
    qsizetype own = -1;
    if (taken > TFit::End ||
        (taken == TFit::Tag && !Record->Present[fdCall] && FEnds.CallIn(start, end) &&
         OverOwn(start, end, Record->Present[fdQSODate])))
        own = Resynced(Tag, Record, end);
    else if (Hides(*Record, start, end, takeBytes != fileBytes))
        own = Resynced(Tag, Record, end, -1, true);
    if (own < 0 && taken <= TFit::End)
        own = Uncalled(Tag, Record, end);
    if (own >= 0)
        return own;
    const QString name = Tag.Name.toString().toUpper();
    const TADIFCount takenCount = takeBytes ? TADIFCount::Utf8Bytes : TADIFCount::Utf8Characters;
    const TADIFCount otherCount = takeBytes ? TADIFCount::Utf8Characters : TADIFCount::Utf8Bytes;
    const qsizetype otherEnd = takeBytes ? e.Chars : e.Bytes;
    // Call tags between two clean readings of a value: see TRawRecord.
    if (other <= TFit::End && !FEnds.Any(std::min(end, otherEnd), std::max(end, otherEnd))) {
        if (otherEnd > end && Record->QuotesFrom < 0 && FEnds.CallIn(end, otherEnd)) {
            Record->QuotesFrom = end;
            Record->QuotesTo = otherEnd;
        } else if (otherEnd < end && Record->OrCall.isEmpty() && FEnds.CallIn(otherEnd, end)) {
            Record->OrCall = CallsIn(otherEnd, end);
        }
    }
    // A reading not ending cleanly names the fields whose tags it takes in.
    const QString holding = taken > TFit::End ? Holding(start, end) : QString();
    auto both = [&](const QString& how) {
        Record->Notes << how.arg(name, Quoted(FText, FText.mid(start, end - start)), CountName(takenCount),
                                 CountName(otherCount), Quoted(FText, FText.mid(start, otherEnd - start))) +
                             holding;
    };
    // The other way ends cleanly too, past a record end: the record that
    // starts there may be text of this value.
    // Its own record is named with both readings too. Running to the end
    // of the text over the last record end is clean too where the record
    // keeps its call so: a last record without a record end may quote one.
    const bool doubt = (other <= TFit::End || (other == TFit::EndOver && Record->Present[fdCall])) && otherEnd > end &&
                       FEnds.Any(end, otherEnd);
    // Read against the file's count in a record without a call up to the
    // record end that count runs over: the call after it may be this
    // record's own, however raggedly that count ends (never past the text).
    const bool againstCount = takeBytes != fileBytes && !(fileBytes ? e.BytesShort : e.CharsShort) &&
                              otherEnd > end && FEnds.Any(end, otherEnd) && !Record->Present[fdCall] &&
                              !FEnds.CallIn(end, FEnds.First(end));
    if (doubt || againstCount)
        DoubtUntil(otherEnd, name, Record->Number, otherCount);
    // The other way ends cleanly too and its walk goes on over the record
    // end this one stops at: the fields it would give the record past it.
    // Where that walk meets a length past the end of the file, the record
    // so read ends there: that length is named, and the fields whose tags
    // it takes in up to the next record end.
    QString past;
    if (other <= TFit::End) {
        const TAhead here = Ahead(end), there = Ahead(otherEnd);
        TTag stuck;
        const bool pastTheEnd = there.Stuck && here.End >= 0 && there.StuckAt > here.End &&
                                TagAt(FText, there.StuckAt, stuck) && RunsPastTheEnd(stuck);
        if (here.End >= 0 && (!there.Stuck || pastTheEnd) && (there.End < 0 || there.End > here.End)) {
            // Those it holds already too where it took in another record
            // end: the value it holds may be that record's.
            // So are fields whose tags a value on that walk takes in past
            // its other clean end: read so, it leaves them to the record.
            QStringList names, held;
            for (int i = 0; i < kFieldCount; ++i)
                if (!Record->Present[size_t(i)] || Record->Spans > 1) {
                    if (there.Fields >> i & 1)
                        names << kFieldNames[i].toString();
                    else if (there.Held >> i & 1)
                        held << kFieldNames[i].toString();
                }
            const QString heldText = held.isEmpty() ? QString()
                                                    : QStringLiteral(", a value there holding the tags %1")
                                                          .arg(held.join(QStringLiteral(", ")));
            if (!names.isEmpty())
                past = QStringLiteral(", and its record goes on past the record end with %1").arg(names.join(QStringLiteral(", "))) +
                       heldText;
            if (pastTheEnd)
                past = (names.isEmpty() ? QStringLiteral(", and its record goes on past the record end") + heldText : past) +
                       QStringLiteral(", where %1 length %2 runs past the end of the file%3")
                           .arg(stuck.Name.toString().toUpper(), stuck.Digits, HoldingPast(stuck));
            // A record starting past the record end this reading stops at,
            // before the other's, may be text of this one.
            if (!past.isEmpty() && !doubt)
                DoubtUntil(std::max(FDoubtUntil, pastTheEnd ? FText.size() : there.End), QString(), Record->Number,
                           otherCount);
        }
    }
    if (takeBytes != fileBytes) {
        both(QStringLiteral("%1 read as \"%2\" (lengths in %3); the file counts in %4: \"%5\""));
    } else if ((other <= TFit::End && !FEnds.Any(std::min(end, otherEnd), std::max(end, otherEnd))) ||
               taken >= TFit::Ragged || !past.isEmpty() || doubt) {
        both(QStringLiteral("%1 read as \"%2\" (lengths in %3, as the file counts); with lengths in %4: \"%5\""));
    }
    if (!past.isEmpty())
        Record->Notes.last() += past;
    return end;
}

bool TakenIn(QStringView Text, const TTag& Tag, qsizetype HolderEnd);

QString TWalker::CallsIn(qsizetype From, qsizetype To)
{
    QStringList calls;
    TTag tag;
    for (qsizetype at = FEnds.FirstCall(From); at >= 0 && at < To; at = FEnds.FirstCall(at + 1)) {
        if (!TagAt(FText, at, tag))
            continue;
        const TEnds e = EndsOf(FText, tag.ValueStart, std::min<qsizetype>(tag.Length, 20));
        QStringView value = FText.mid(tag.ValueStart, (FCount == TADIFCount::Utf8Characters ? e.Chars : e.Bytes) - tag.ValueStart);
        value = value.left(value.indexOf(u'<') < 0 ? value.size() : value.indexOf(u'<'));
        const QString call = Quoted(FText, value).toUpper();
        if (!call.isEmpty() && !calls.contains(call))
            calls << call;
    }
    return calls.join(QStringLiteral(" or "));
}

QString TWalker::CallAfter(qsizetype From, qsizetype To, bool Bare)
{
    // No call holds a "<": a length too long stops at the next tag.
    auto call = [&](qsizetype valueStart, qsizetype end) {
        QStringView value = FText.mid(valueStart, std::clamp<qsizetype>(end - valueStart, 0, 20));
        value = value.left(value.indexOf(u'<') < 0 ? value.size() : value.indexOf(u'<'));
        return Quoted(FText, value).toUpper();
    };
    TTag tag;
    if (To < 0) {
        // A call tag in a value before the record's own is not taken.
        if (const qsizetype at = Ahead(From).Call; at >= 0 && TagAt(FText, at, tag)) {
            const qsizetype end = AheadEnd(tag);
            return call(tag.ValueStart, end < 0 ? FText.size() : end);
        }
        To = FEnds.First(From);
    } else {
        // Tag by tag, each value skipped by its length where it ends cleanly
        // in the span. A call that does so before any value fails to is the
        // record's; after a value (a call's too) that does not, a call tag
        // may be text of that value or a field: every one is named. Without
        // a call standing clean, the record's may be inside a value read
        // cleanly before that doubt, by a wrong length that happens to end
        // cleanly: those are named too.
        QStringList calls;
        bool doubt = false, clean = false;
        qsizetype sure = To; // where the first value not ending cleanly starts
        // Past the span's last call tag the walk can name nothing more.
        qsizetype nextCall = FEnds.FirstCall(From);
        for (qsizetype i = FText.indexOf(u'<', From); i >= 0 && i < To; i = FText.indexOf(u'<', i + 1)) {
            if (nextCall >= 0 && nextCall < i)
                nextCall = FEnds.FirstCall(i);
            if (nextCall < 0 || nextCall >= To)
                break;
            if (!TagAt(FText, i, tag))
                continue;
            if (IsRecordEnd(tag))
                break;
            if (!tag.HasLength)
                continue;
            // A UTF-8 character takes at most three bytes per UTF-16 unit: a
            // longer length runs out of the span.
            const qsizetype room = 3 * (To - tag.ValueStart);
            const bool longer = tag.Length > room;
            const qsizetype length = longer ? room + 1 : tag.Length;
            const TEnds e = EndsOf(FText, tag.ValueStart, length, CountsFor(length));
            const bool chars = FCount == TADIFCount::Utf8Characters;
            const qsizetype end = chars ? e.Chars : e.Bytes;
            const bool fits = !longer && end <= To &&
                              FitAt(FText, tag.ValueStart, end, chars ? e.CharsBroken : e.BytesBroken, false) <= TFit::End;
            if (IsTag(tag.Name, u"CALL")) {
                clean = clean || (fits && !doubt);
                if (const QString found = call(tag.ValueStart, end); !found.isEmpty() && !calls.contains(found))
                    calls << found;
            }
            // In doubt, a value that ends cleanly both ways is skipped by the
            // shorter: a call tag the longer takes in may be the record's.
            const qsizetype otherEnd = chars ? e.Bytes : e.Chars;
            const bool otherFits = fits && doubt && otherEnd < end &&
                                   FitAt(FText, tag.ValueStart, otherEnd, chars ? e.BytesBroken : e.CharsBroken, false) <=
                                       TFit::End;
            // A value ending cleanly both ways whose longer reading takes in
            // a call tag: that call may be its text, and the record's one a
            // value before it quotes.
            if (fits && !doubt && otherEnd > end && otherEnd <= To && FEnds.CallIn(end, otherEnd) &&
                FitAt(FText, tag.ValueStart, otherEnd, chars ? e.BytesBroken : e.CharsBroken, false) <= TFit::End) {
                doubt = true;
                sure = tag.ValueStart;
            }
            if (fits) {
                // A value before any call taking in a call tag as a field,
                // and the tag of a value whose length runs over the call
                // after it: the value may be declared past its record's
                // CALL, and that call text of the value whose tag it took.
                const qsizetype skipped = otherFits ? otherEnd : end, after = FEnds.FirstCall(skipped);
                TTag held;
                bool over = false;
                // (A length of at most half the way cannot reach: a character
                // takes at most two UTF-16 units.)
                for (qsizetype lt = FText.indexOf(u'<', tag.ValueStart);
                     calls.isEmpty() && after >= 0 && after < To && !over && lt >= 0 && lt < skipped;
                     lt = FText.indexOf(u'<', lt + 1))
                    over = TagAt(FText, lt, held) && held.HasLength && !IsRecordEnd(held) &&
                           held.ValueStart <= skipped && held.Length > (after - held.ValueStart) / 2 &&
                           Reach(held) > after;
                for (qsizetype at = over ? FEnds.FirstCall(tag.ValueStart) : -1; at >= 0 && at < skipped;
                     at = FEnds.FirstCall(at + 1))
                    if (TagAt(FText, at, held) && held.Length <= 20 && TakenIn(FText, held, skipped))
                        if (const QString found =
                                call(held.ValueStart, std::min(held.ValueStart + held.Length, skipped));
                            !found.isEmpty() && !calls.contains(found))
                            calls << found;
                i = std::max(i, skipped - 1);
            } else if (!doubt) {
                doubt = true;
                sure = tag.ValueStart;
            }
        }
        if (clean)
            return calls.size() == 1 ? calls.front() : calls.join(QStringLiteral(" or "));
        // In file order: the ones before that doubt first.
        QStringList all = CallsIn(From, sure).split(QStringLiteral(" or "), Qt::SkipEmptyParts);
        for (const QString& found : calls)
            if (!all.contains(found))
                all << found;
        return all.join(QStringLiteral(" or "));
    }
    // A value whose length takes the call in: the call a bare look finds.
    for (qsizetype i = FText.indexOf(u'<', From); Bare && i >= 0 && i < To; i = FText.indexOf(u'<', i + 1)) {
        if (!TagAt(FText, i, tag))
            continue;
        if (IsRecordEnd(tag))
            break;
        if (tag.HasLength && IsTag(tag.Name, u"CALL"))
            return call(tag.ValueStart, To);
    }
    return {};
}

bool TWalker::ReadHeader()
{
    // A header ends with EOH before any EOR and holds no field of a QSO; a
    // text without one is all records (also one starting with "<", as ADIF
    // allows, and one whose first record holds EOH text).
    bool lotw = false;
    TTag tag;
    // The first header value whose length runs over an EOH, and that EOH.
    TTag over;
    qsizetype overEnd = -1, overEoh = -1, eohAt = -1;
    bool tookField = false; // a header value took in a field tag
    // A value after it that neither way ends where a tag follows: read from
    // past that EOH, the header is off.
    bool raggedAfterOver = false;
    // A text opening with a tag: ADIF's sign of no header.
    const auto text = std::find_if_not(FText.begin(), FText.end(), Blank);
    const bool startsWithTag = text != FText.end() && *text == u'<';
    // Some writers open a header with its own fields, none with a field of
    // a QSO: a text opening with one has no header.
    if (TTag first; startsWithTag && TagAt(FText, text - FText.begin(), first) && !HeaderField(first.Name)) {
        FPos = 0;
        return false;
    }
    while (NextTag(tag)) {
        if (IsTag(tag.Name, u"EOH")) {
            eohAt = tag.ValueStart;
            break;
        }
        if (IsRecordEnd(tag) || FieldOf(tag.Name) >= 0)
            break;
        bool unused = false;
        const qsizetype end = ValueEnd(tag, nullptr, unused);
        // A header holds no field of a QSO: a value that takes in, before
        // any EOH, tags of fields the record after it lacks (read by their
        // lengths: tags its values quote are none of its fields) is the
        // first record's, read with a wrong length (EOH text in that record).
        // So is one taking in a field tag from which a walk by lengths reads
        // over where it stops, in a text that opens with a tag (ADIF's sign
        // of no header): the EOH, or the tag it cuts, is text of a value of
        // that record; and one there taking in a CALL tag and ending where
        // no tag follows: a record's length declared past its CALL.
        const qsizetype eoh = HeaderEndIn(FText, tag.ValueStart, end), upTo = eoh >= 0 ? eoh : end;
        auto walksOver = [&] {
            if (!startsWithTag)
                return false;
            TTag on;
            qsizetype lt = FText.indexOf(u'<', tag.ValueStart);
            while (lt >= 0 && lt < upTo && !(TagAt(FText, lt, on) && on.HasLength && FieldOf(on.Name) >= 0))
                lt = FText.indexOf(u'<', lt + 1);
            bool over = false;
            WalkTags(lt, upTo, [&](const TTag& step, qsizetype e) {
                over = e > upTo && step.HasLength;
                return !over;
            });
            return over;
        };
        // Past an EOH an earlier value ran over, a value may be the first
        // record's (that EOH ending the header): what its own length takes
        // in is no sign of a file without a header.
        if (overEoh < 0 && ((FieldTagsIn(tag.ValueStart, upTo) & ~Ahead(upTo).Fields) != 0 ||
                            (startsWithTag && FEnds.CallIn(tag.ValueStart, upTo) &&
                             FitAt(FText, tag.ValueStart, end, false) > TFit::End) ||
                            walksOver())) {
            FPos = 0;
            return false;
        }
        if (overEoh >= 0 && FitAt(FText, tag.ValueStart, end, false) > TFit::End)
            raggedAfterOver = true;
        if (const qsizetype eoh = overEoh < 0 ? HeaderEndIn(FText, tag.ValueStart, end) : -1; eoh >= 0) {
            over = tag;
            overEnd = end;
            overEoh = eoh;
        }
        if (IsTag(tag.Name, u"PROGRAMID") && FText.mid(tag.ValueStart, end - tag.ValueStart) == u"LoTW")
            lotw = true;
        tookField = tookField || FieldTagIn(FText, tag.ValueStart, end);
        FPos = end;
    }
    // A header value taking in field tags up to an EOH after which the
    // record has a field twice took a record's own fields: that EOH is text
    // of the record's value.
    const bool twiceAfter = tookField && eohAt >= 0 && Ahead(eohAt).Twice;
    // A header value that runs over an EOH and does not end where a tag
    // follows, or takes in a field the record after it lacks, or leaves the
    // header no EOH of its own, or a value after it ending nowhere clean,
    // has a wrong length: the header ends at that EOH. One quoting "<EOH>"
    // keeps it.
    auto cleanEnd = [this](qsizetype q) {
        while (q < FText.size() && Blank(FText[q]))
            ++q;
        TTag next;
        return q == FText.size() || TagAt(FText, q, next);
    };
    // A header ends before any record end: in a text that opens with a tag
    // (ADIF's sign of no header), header values whose lengths take one in
    // are the first record's.
    if (startsWithTag && eohAt >= 0 && (FEnds.Any(0, eohAt) || twiceAfter)) {
        FPos = 0;
        return false;
    }
    // So has one ending inside a value of the record after that EOH, read
    // by its lengths, that itself ends cleanly: EOH text it meets there is
    // that value's, and the tags it took in are the record's own.
    auto endsInRecordsValue = [&] {
        TTag eoh;
        if (!TagAt(FText, overEoh, eoh))
            return false;
        bool inside = false;
        WalkTags(FText.indexOf(u'<', eoh.ValueStart), overEnd, [&](const TTag& step, qsizetype e) {
            inside = e > overEnd && step.HasLength && FieldOf(step.Name) >= 0 &&
                     FitAt(FText, step.ValueStart, e, false) <= TFit::End;
            return e <= overEnd;
        });
        return inside;
    };
    if (overEoh >= 0 && !FieldTagIn(FText, over.ValueStart, overEoh) &&
        (!cleanEnd(overEnd) || eohAt < 0 || raggedAfterOver || TakesAField(overEoh, overEnd) || twiceAfter ||
         endsInRecordsValue())) {
        // Read up to it, the header would hold a record end; or leave the
        // record after it a field twice, or no field before its record end,
        // in a text that opens with a tag (ADIF's sign of no header).
        TTag eoh, next;
        auto emptyAfter = [&] {
            qsizetype lt = FText.indexOf(u'<', eoh.ValueStart);
            while (lt >= 0 && !TagAt(FText, lt, next))
                lt = FText.indexOf(u'<', lt + 1);
            return lt >= 0 && IsRecordEnd(next);
        };
        // A length ending cleanly past a record end, in a text that opens
        // with a tag, is a record's value quoting EOH and record end text.
        if (FEnds.Any(over.ValueStart, overEoh) ||
            (startsWithTag && overEnd < FText.size() && cleanEnd(overEnd) && FEnds.Any(overEoh, overEnd)) ||
            (startsWithTag && TagAt(FText, overEoh, eoh) && (Ahead(eoh.ValueStart).Twice || emptyAfter()))) {
            FPos = 0;
            return false;
        }
        FHeaderNote = QStringLiteral("the header's %1 length %2 runs past its EOH: read up to it")
                          .arg(over.Name.toString().toUpper(), over.Digits);
        FPos = TagAt(FText, overEoh, eoh) ? eoh.ValueStart : overEoh + 1;
        // Its length taking in a record end or a CALL tag, in a text that
        // opens with a tag, the value may be the first record's: that
        // record's fields before its CALL, up to where the length ends, may
        // be the value's text. So may where it ends nowhere clean past a
        // field it takes in whole (not only cutting the first one's value).
        auto fieldWhole = [&] {
            TTag in;
            for (qsizetype lt = FText.indexOf(u'<', FPos); lt >= 0 && lt < overEnd; lt = FText.indexOf(u'<', lt + 1))
                if (TagAt(FText, lt, in) && in.HasLength && FieldOf(in.Name) >= 0)
                    if (const qsizetype e = AheadEnd(in); e >= 0 && e <= overEnd)
                        return true;
            return false;
        };
        FAgainUncalled = startsWithTag && (FEnds.Any(overEoh, overEnd) || FEnds.CallIn(FPos, overEnd) ||
                                          (!cleanEnd(overEnd) && fieldWhole()));
        FAgainUntil = overEnd;
        // The first record left without a CALL may be its text: so may the
        // records after it up to where its length ends.
        if (FEnds.Any(FPos, overEnd)) {
            FHeaderReach = overEnd;
            FHeaderOver = over.Name.toString().toUpper();
        }
        // Its length ending cleanly before a record end, the fields it takes
        // in past that EOH may be its text.
        const bool alike = overEnd < FText.size() && cleanEnd(overEnd) && !FEnds.Any(FPos, overEnd);
        if (const QString holding = alike ? Holding(FPos, overEnd) : QString(); !holding.isEmpty())
            FHeaderNote += QStringLiteral("; read by its length") + holding;
        return IsTag(over.Name, u"PROGRAMID") && FText.mid(over.ValueStart, overEoh - over.ValueStart) == u"LoTW";
    }
    if (eohAt >= 0) {
        FPos = eohAt;
        return lotw;
    }
    FPos = 0;
    return false;
}

uint64_t TWalker::FieldTagsIn(qsizetype From, qsizetype To) const
{
    uint64_t fields = 0;
    TTag tag;
    for (qsizetype i = FText.indexOf(u'<', From); i >= 0 && i < To; i = FText.indexOf(u'<', i + 1))
        if (TagAt(FText, i, tag) && tag.HasLength)
            if (const int field = FieldOf(tag.Name); field >= 0)
                fields |= uint64_t(1) << field;
    return fields;
}

bool TWalker::TakesAField(qsizetype From, qsizetype To)
{
    // Where every value of the record after it ends cleanly, the record's
    // fields are those its walk by lengths meets: a tag one of them quotes
    // is none of its own.
    if (const TAhead after = Ahead(To);
        !after.Stuck && !after.Ragged && !after.Loose && (FieldTagsIn(From, To) & ~after.Fields) != 0)
        return true;
    // The tags in the value, and the record's own after it up to its end
    // (a bare look: a wrong length there hides none of them).
    std::vector<QStringView> inside, own;
    TTag tag;
    for (qsizetype i = FText.indexOf(u'<', From); i >= 0 && i < To; i = FText.indexOf(u'<', i + 1))
        if (TagAt(FText, i, tag) && tag.HasLength)
            inside.push_back(tag.Name);
    for (qsizetype i = FText.indexOf(u'<', To); i >= 0 && !inside.empty(); i = FText.indexOf(u'<', i + 1)) {
        if (!TagAt(FText, i, tag))
            continue;
        if (IsRecordEnd(tag))
            break;
        if (tag.HasLength)
            own.push_back(tag.Name);
    }
    return std::any_of(inside.begin(), inside.end(), [&](QStringView name) {
        return std::none_of(own.begin(), own.end(), [&](QStringView o) { return IsTag(name, o); });
    });
}

bool TWalker::NextRecord(TRawRecord& Record)
{
    Record.Reset();
    Record.Number = FRecordEnds + 1;
    Record.Start = FPos;
    // A record starting where the other reading ends holds that reading's
    // record end too.
    if (FPos <= FDoubtUntil)
        Record.Notes << FDoubt;
    if (FPos > FInsideFrom && FPos < FInsideUntil)
        Record.Notes << FInside;
    if (!FReadAgain.isEmpty())
        Record.Notes << FReadAgain;
    QStringList beforeCall;
    const bool uncalled = std::exchange(FAgainUncalled, false);
    auto beforeItsCall = [&] {
        if (uncalled && Record.Present[fdCall] && !beforeCall.isEmpty())
            Record.Notes << QStringLiteral("%1 read from tags before its CALL").arg(beforeCall.join(QStringLiteral(", ")));
    };
    const qsizetype from = FPos;
    bool lengthTag = false;
    TTag tag;
    while (NextTag(tag)) {
        if (IsRecordEnd(tag)) {
            ++FRecordEnds;
            Record.Terminated = true;
            beforeItsCall();
            // Record-end text the value held leaves records without a
            // CALL (no QSO, maybe its text too): the tags before the call
            // are still the next record's to name.
            if (uncalled && !Record.Present[fdCall])
                FAgainUncalled = true;
            if (const qsizetype reach = std::exchange(FHeaderReach, -1);
                reach > FPos && !Record.Present[fdCall] && FDoubtUntil < FPos) {
                FDoubtUntil = reach;
                FDoubt = QStringLiteral("starts inside the header's %1 read by its length").arg(FHeaderOver);
            }
            if (!Record.Present[fdCall])
                Record.Call = CallsIn(from, FPos);
            return true;
        }
        if (!tag.HasLength)
            continue;
        lengthTag = true;
        bool inCharacters = false;
        const qsizetype start = tag.ValueStart;
        qsizetype end = ValueEnd(tag, &Record, inCharacters);
        // A reading that ends inside a record end's tag stops before it:
        // that record end is the file's, not text of the value.
        if (const qsizetype lt = RecordEndCut(FText, start, end); lt >= 0) {
            Record.Notes << QStringLiteral("%1 length %2 ends inside a record end: read as \"%3\", up to it")
                                .arg(tag.Name.toString().toUpper(), tag.Digits, Quoted(FText, FText.mid(start, lt - start)));
            end = lt;
        }
        const int field = FieldOf(tag.Name);
        const QStringView value = FText.mid(start, end - start);
        // Read from inside a value, a record's CALL may be text of it; a
        // value cutting a call tag after it then hides the record's own.
        TTag cut;
        if (uncalled && Record.Present[fdCall] && Record.Cut.isEmpty() && LengthTagCut(FText, start, end, cut) &&
            IsTag(cut.Name, u"CALL")) {
            const qsizetype lt = LtOf(cut);
            Record.Cut = QStringLiteral("CALL twice: \"%1\" and \"%2\" (%3 ends inside its tag)")
                             .arg(Quoted(FText, Record.Values[fdCall]), CallsIn(lt, lt + 1), tag.Name.toString().toUpper());
        }
        // Or, after a value past the end of the file (its text may run on
        // to the end) in a record with no call tag before this one's,
        // holding a call tag whole: either may be the record's.
        if (uncalled && !FReadAgain.isEmpty() && Record.Present[fdCall] && Record.Cut.isEmpty() &&
            !FEnds.CallIn(FAgainFrom, from))
            for (qsizetype i = value.indexOf(u'<'); i >= 0; i = value.indexOf(u'<', i + 1))
                if (TagAt(FText, start + i, cut) && cut.HasLength && cut.ValueStart + cut.Length <= end &&
                    IsTag(cut.Name, u"CALL") &&
                    LogTrim(FText.mid(cut.ValueStart, cut.Length))
                            .compare(LogTrim(Record.Values[fdCall]), Qt::CaseInsensitive) != 0) {
                    Record.Cut = QStringLiteral("CALL twice: \"%1\" and \"%2\" (%3 holds its tag)")
                                     .arg(Quoted(FText, Record.Values[fdCall]), CallsIn(start + i, start + i + 1),
                                          tag.Name.toString().toUpper());
                    break;
                }
        Record.All.emplace_back(tag.Name, value);
        if (uncalled && field >= 0 && field != fdCall && !Record.Present[fdCall] &&
            tag.Name.utf16() - FText.utf16() < FAgainUntil && !beforeCall.contains(kFieldNames[field]))
            beforeCall << kFieldNames[field].toString();
        // A value read cleanly over a tag whose length runs past the end of
        // the file may quote it, or have taken in the record's own: named.
        for (qsizetype i = value.indexOf(u'<'); i >= 0 && Record.Cut.isEmpty(); i = value.indexOf(u'<', i + 1)) {
            TTag held;
            if (TagAt(FText, start + i, held) && held.HasLength && !IsRecordEnd(held) && held.ValueStart <= end &&
                RunsPastTheEnd(held)) {
                Record.Notes << QStringLiteral("%1 holds \"%2\": %3 length %4 runs past the end of the file")
                                    .arg(tag.Name.toString().toUpper(),
                                         Quoted(FText, FText.mid(start + i, held.ValueStart - start - i)),
                                         held.Name.toString().toUpper(), held.Digits);
                break;
            }
        }
        // A tag of a record the value takes in whose own length runs over
        // the record end the walk meets next: the records after that end
        // start inside its value as its length has it. (A length of at most
        // half the way there cannot reach it.)
        for (qsizetype lt = FText.indexOf(u'<', FEnds.First(start) + 1), next = FEnds.First(end);
             next < FText.size() && lt >= 0 && lt < end; lt = FText.indexOf(u'<', lt + 1)) {
            TTag held;
            if (!TagAt(FText, lt, held) || !held.HasLength || IsRecordEnd(held) || held.ValueStart > end ||
                held.Length <= (next - held.ValueStart) / 2)
                continue;
            if (const qsizetype reach = Reach(held); reach > next) {
                FInsideFrom = next;
                FInsideUntil = reach;
                FInside = QStringLiteral("read from a record end inside the %1 of %2 (length %3)")
                              .arg(held.Name.toString().toUpper(),
                                   RecordMark(FRecordEnds + 1 + int(FEnds.Count(start, lt))), held.Digits);
                break;
            }
        }
        // A value over the record's call ending in no clean place skips the
        // record, the walk going on at the next record end: a value whose
        // tag it takes in (walked from after its last record end) may, its
        // other count ending cleanly past that end, hold it, so the record
        // after it is named as one the value may quote.
        if (FCount != TADIFCount::Single && !Record.Present[fdCall] && FEnds.CallIn(start, end) &&
            FitAt(FText, start, end, false) > TFit::End) {
            const int j = FEnds.Index(end);
            const qsizetype next = FEnds.First(end);
            const qsizetype from = FEnds.Any(start, end) ? FEnds.ValueStart(j - 1) : start;
            WalkTags(FText.indexOf(u'<', from), end, [&](const TTag& step, qsizetype stepEnd) {
                TADIFCount otherCount;
                if (const qsizetype other = step.HasLength ? OtherCleanEnd(step, stepEnd, &otherCount) : -1;
                    other > next && other > FDoubtUntil)
                    DoubtUntil(other, step.Name.toString().toUpper(), Record.Number, otherCount);
                return true;
            });
        }
        // Record ends inside the value: the file's records there are read
        // as part of this one, and named.
        // The first names the log's fields whose tags are text of it.
        QString holding = FEnds.Any(start, end) ? Holding(start, end) : QString();
        ForRecordEnds(FText, start, end, [&](qsizetype at) {
            ++FRecordEnds;
            const int inside = Record.Number + Record.Spans++;
            const QString call = CallAfter(at + 1);
            Record.Notes << QStringLiteral("%1 holds a record end (\"%2\"%4): %3 of the file is read as part of it")
                                .arg(tag.Name.toString().toUpper(), Quoted(FText, value),
                                     RecordMark(inside, call.isEmpty() ? QStringLiteral("no CALL") : call), holding);
            holding = QString(); // said once
        });
        if (field >= 0) {
            Record.Fields = true;
            if (!Record.Present[field]) {
                Record.Present[field] = true;
                Record.Values[field] = value;
                Record.InCharacters[field] = inCharacters;
            } else if (field == fdCall) {
                // Two calls: whose QSO it is, the record cannot tell.
                if (Record.Cut.isEmpty() &&
                    LogTrim(Record.Values[field]).compare(LogTrim(value), Qt::CaseInsensitive) != 0)
                    Record.Cut = QStringLiteral("CALL twice: \"%1\" and \"%2\"")
                                     .arg(Quoted(FText, Record.Values[field]), Quoted(FText, value));
            } else if (LogTrim(Record.Values[field]) != LogTrim(value)) {
                Record.Notes << QStringLiteral("%1 twice: \"%2\" taken, \"%3\" not")
                                    .arg(kFieldNames[field].toString(), Quoted(FText, Record.Values[field]),
                                         Quoted(FText, value));
            }
        }
        FPos = end;
    }
    beforeItsCall();
    if (!Record.Present[fdCall])
        Record.Call = CallsIn(from, FPos);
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
    const THeldPastScope held(Text);
    const char16_t* p = Text.utf16();
    const qsizetype n = Text.size();
    int bytes = 0, chars = 0;
    qsizetype pos = 0;
    qsizetype other = -1; // the next character beyond ASCII
    TTag tag;
    std::unique_ptr<TCounts> counts;
    std::unique_ptr<TRecordEndIndex> ends;
    // A header value reaching over the header's end tells no count.
    qsizetype headerEnd = -1;
    for (qsizetype i = Text.indexOf(u'<'); i >= 0 && headerEnd < 0; i = Text.indexOf(u'<', i + 1)) {
        if (!TagAt(Text, i, tag) || tag.HasLength)
            continue;
        if (IsRecordEnd(tag))
            break;
        headerEnd = i;
    }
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
        // A long length is looked up, not walked: the walk goes on after
        // each that runs past the end of the text.
        if (tag.Length > 4096 && !counts && n < qsizetype(UINT32_MAX) / 4)
            counts = std::make_unique<TCounts>(Text);
        const TEnds e = EndsOf(Text, tag.ValueStart, tag.Length, tag.Length > 4096 ? counts.get() : nullptr);
        // Also where both ways run past the end of the text alike.
        if (tag.ValueStart < headerEnd && std::max(e.Bytes, e.Chars) > headerEnd) {
            pos = headerEnd;
            continue;
        }
        // A length past the end of the text either way tells nothing, and
        // what follows its tag is read again, as the records' walk does.
        if (e.BytesShort && e.CharsShort)
            continue;
        if (e.Bytes == e.Chars) {
            pos = e.Bytes;
            continue;
        }
        const TFit b = FitAt(Text, tag.ValueStart, e.Bytes, e.BytesBroken);
        const TFit c = FitAt(Text, tag.ValueStart, e.Chars, e.CharsBroken);
        // A wrong length ends anywhere either way: only a clean end votes.
        // One taking in its record's first CALL and a date either way is
        // declared past them: where it ends is chance too.
        auto overOwn = [&] {
            if (!ends)
                ends = std::make_unique<TRecordEndIndex>(Text);
            const int j = ends->Index(tag.ValueStart);
            const qsizetype start = std::max(j > 0 ? ends->At(j - 1) : qsizetype(0), headerEnd);
            const qsizetype nearer = std::min(e.Bytes, e.Chars), call = ends->FirstCall(start),
                            date = ends->FirstDate(tag.ValueStart);
            return call >= tag.ValueStart && call < nearer && date >= 0 && date < nearer;
        };
        if (c < b && c <= TFit::End && !overOwn())
            ++chars;
        else if (b < c && b <= TFit::End && !overOwn())
            ++bytes;
        // Both at a tag: the farther inside the value after the nearer, a
        // value read alike either way, is a tag that value quotes.
        else if (b == TFit::Tag && c == TFit::Tag) {
            const bool bytesNearer = e.Bytes < e.Chars;
            const qsizetype nearer = bytesNearer ? e.Bytes : e.Chars, farther = bytesNearer ? e.Chars : e.Bytes;
            TTag next;
            const qsizetype lt = Text.indexOf(u'<', nearer);
            if (lt >= 0 && TagAt(Text, lt, next) && next.HasLength && next.ValueStart <= farther) {
                if (next.Length > 4096 && !counts && n < qsizetype(UINT32_MAX) / 4)
                    counts = std::make_unique<TCounts>(Text);
                const TEnds held = EndsOf(Text, next.ValueStart, next.Length, next.Length > 4096 ? counts.get() : nullptr);
                if (!held.BytesShort && held.Bytes == held.Chars && held.Bytes > farther) {
                    ++(bytesNearer ? bytes : chars);
                    pos = nearer;
                    continue;
                }
            }
        }
        // Ending cleanly neither way, the value's end is unknown: the tags
        // it holds may be its record's own (a value running over them), and
        // they vote.
        if (std::min(b, c) <= TFit::End)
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
    for (qsizetype i = 0; i < out.size(); ++i)
        if (const QChar c = out[i]; c == QChar(kMarkOpen) || c == QChar(kMarkClose))
            out.insert(i++, c);
    if (trimmed.size() > shown)
        out += QStringLiteral("...");
    return out;
}

bool IsListField(int field)
{
    return field == fdPropMode || field == fdCont || field == fdQSLSent || field == fdQSLRcvd ||
           field == fdLoTWQSLSent || field == fdLoTWQSLRcvd;
}

// Fields whose setters drop a value they cannot hold (a band or continent
// the log lacks, a frequency that is no number, a locator of the wrong form).
bool CanDrop(int field)
{
    return IsListField(field) || field == fdBand || field == fdBandRX || field == fdFreq || field == fdFreqRX ||
           field == fdGridSquare || field == fdDXCC || field == fdCQZ;
}

// The log's band of a frequency: the band plan's edges up to 6 m, ADIF's
// for the bands above; none off every band.
TBand BandOfFrequency(int64_t Hz)
{
    struct TAbove {
        TBand Band;
        int64_t Low, High;
    };
    static constexpr TAbove kAbove[] = {
        {TBand::bd4, 70000000, 71000000}, {TBand::bd2, 144000000, 148000000}, {TBand::bd70c, 420000000, 450000000}};
    if (Hz > 0 && Hz <= INT32_MAX)
        if (const TBand band = FrequencyToBand(int32_t(Hz)); band != TBand::bdAll)
            return band;
    for (const TAbove& b : kAbove)
        if (Hz >= b.Low && Hz <= b.High)
            return b.Band;
    return TBand::bdAll;
}

// Whether a tag inside a value that ends at HolderEnd stands as a field the
// value's length took in: its own value reaches that end, or blanks and
// further tags follow it there. Text straight after it is a quote
// ("<NAME:3>b52x!").
bool TakenIn(QStringView Text, const TTag& Tag, qsizetype HolderEnd)
{
    auto reaches = [&](qsizetype q) {
        if (q >= HolderEnd)
            return true;
        while (q < HolderEnd && Blank(Text[q]))
            ++q;
        TTag next;
        return q == HolderEnd || TagAt(Text, q, next);
    };
    if (reaches(Tag.ValueStart + Tag.Length))
        return true;
    // Its length counted in bytes or in characters (a character past the
    // first plane takes two places here): walked no further than the holder.
    const TEnds e = EndsOf(Text, Tag.ValueStart, Tag.Length);
    return reaches(e.Chars) || reaches(e.Bytes);
}

// Tags a value of the record took in for a field the record has no value
// of its own for, and tags a value ends inside (its length cut the tag):
// each is a value the QSO does not get. The first per field goes to
// ByField, the rest to Notes.
void HiddenTags(QStringView Text, const TRawRecord& raw, std::array<QString, kFieldCount>& ByField,
                QStringList& Notes)
{
    TTag tag;
    for (const auto& [name, value] : raw.All) {
        const qsizetype from = value.data() - Text.data(), to = from + value.size();
        for (qsizetype i = value.indexOf(u'<'); i >= 0; i = value.indexOf(u'<', i + 1)) {
            if (!TagAt(Text, from + i, tag))
                continue;
            const int field = tag.HasLength ? FieldOf(tag.Name) : -1;
            // Ending inside a call's value past its tag text cuts that call
            // too: the record's own, maybe, beside the one it has.
            const bool cut =
                tag.ValueStart > to || (field == fdCall && raw.Present[fdCall] && tag.ValueStart + tag.Length > to);
            const bool lost = field >= 0 && !raw.Present[field] && (cut || TakenIn(Text, tag, to));
            // A record end inside a value is the walk's to name.
            if (!cut && !lost)
                continue;
            const qsizetype end = std::min(tag.ValueStart + tag.Length, cut ? Text.size() : to);
            const QString quoted = Quoted(Text, Text.mid(from + i, end - from - i));
            const QString holder = name.toString().toUpper();
            const QString what = cut ? QStringLiteral("%1 \"%2\" ends inside \"%3\"").arg(holder, Quoted(Text, value), quoted)
                                     : QStringLiteral("%1 holds \"%2\"").arg(holder, quoted);
            if (lost && ByField[field].isEmpty())
                ByField[field] = what;
            else
                Notes << what;
        }
    }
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
    if (const qsizetype at = raw.Present[fdCall] ? raw.Values[fdCall].utf16() - Text.utf16() : -1;
        at > raw.QuotesFrom && at < raw.QuotesTo)
        for (const QString& call : raw.OrCall.split(QStringLiteral(" or "), Qt::SkipEmptyParts))
            if (!result.Call.split(QStringLiteral(" or ")).contains(call))
                result.Call += QStringLiteral(" or ") + call;
    result.Called = raw.Present[fdCall];
    auto fail = [&](const QString& why) {
        result.Ok = false;
        QStringList all{why};
        if (!raw.Terminated)
            all.prepend(QStringLiteral("no EOR at the end of the file"));
        result.Why = Unmarked((all + notes).join(QStringLiteral("; ")), result.WhyRecords);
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
    // Without a MODE, the mode its SUBMODE belongs to ("USB": SSB).
    bool modeTaken = present[fdMode];
    if (const QStringView sub = present[fdSubMode] ? LogTrim(values[fdSubMode]) : QStringView();
        !modeTaken && !sub.isEmpty()) {
        record.SetModeAsString(sub.toString().toUpper());
        modeTaken = record.Mode() != TQSOMode::qmNone;
        record.SetChanged(fdMode, modeTaken);
        if (!modeTaken)
            record.SetMode(TQSOMode::qmCW);
    }
    // Without a band the log has, the band of its FREQ.
    const TBand fromFreq = record.Band() == TBand::bdAll || !present[fdBand] ? BandOfFrequency(record.Freq())
                                                                              : TBand::bdAll;
    if (fromFreq != TBand::bdAll) {
        record.SetBand(fromFreq);
        record.SetChanged(fdBand, true);
    }
    const TBand rxFromFreq = record.BandRX() == TBand::bdAll ? BandOfFrequency(record.FreqRX()) : TBand::bdAll;
    if (rxFromFreq != TBand::bdAll) {
        record.SetBandRX(rxFromFreq);
        record.SetChanged(fdBandRX, true);
    }
    // Values a setter could not hold: named, not dropped unsaid.
    for (int i = 0; i < kFieldCount; ++i) {
        const QStringView given = present[i] && CanDrop(i) ? LogTrim(values[i]) : QStringView();
        if (given.isEmpty())
            continue;
        const QString kept = record.FieldText(i);
        if (i == fdBand && fromFreq != TBand::bdAll)
            notes << QStringLiteral("BAND \"%1\" not kept (the log has no such value), taken from FREQ as %2")
                         .arg(given, kept);
        else if (i == fdBandRX && rxFromFreq != TBand::bdAll)
            notes << QStringLiteral("BAND_RX \"%1\" not kept (the log has no such value), taken from FREQ_RX as %2")
                         .arg(given, kept);
        else if (kept.isEmpty())
            notes << QStringLiteral("%1 \"%2\" not kept (the log has no such value)").arg(kFieldNames[i], given);
        else if (IsListField(i) && given.compare(kept, Qt::CaseInsensitive) != 0)
            notes << QStringLiteral("%1 \"%2\" kept as \"%3\"").arg(kFieldNames[i], given, kept);
    }
    // What its own values hide of a field the record lacks; those of the
    // fields the record's defaults stand in for follow the default's note.
    std::array<QString, kFieldCount> hidden;
    HiddenTags(Text, raw, hidden, notes);
    const bool defaultTime = !present[fdTimeOn], defaultBand = !present[fdBand] && fromFreq == TBand::bdAll;
    const bool defaultMode = !modeTaken;
    for (int i = 0; i < kFieldCount; ++i)
        if (!hidden[i].isEmpty() && !(i == fdTimeOn && defaultTime) && !(i == fdBand && defaultBand) &&
            !(i == fdMode && defaultMode))
            notes << hidden[i];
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
    // What the record's defaults gave it, first.
    QStringList defaults;
    auto said = [&](bool taken, int field, const QString& what) {
        if (!taken)
            return;
        defaults << what;
        if (!hidden[field].isEmpty())
            defaults << hidden[field];
    };
    if (!raw.Terminated)
        defaults << QStringLiteral("no EOR at the end of the file");
    said(defaultTime, fdTimeOn, QStringLiteral("no TIME_ON, taken as 000000"));
    const QStringView freq = record.Freq() > 0 ? LogTrim(values[fdFreq]) : QStringView();
    said(defaultBand, fdBand,
         freq.isEmpty() ? QStringLiteral("no BAND, taken as 40m")
                        : QStringLiteral("no BAND, taken as 40m (FREQ %1 is on no band of the log)").arg(freq));
    said(defaultMode, fdMode, QStringLiteral("no MODE, taken as CW"));
    result.Note = Unmarked((defaults + notes).join(QStringLiteral("; ")), result.NoteRecords);
    result.Line = record.QSOLine();
    return result;
}

} // namespace

bool ReadADIFRecords(QStringView Text, bool Utf8,
                     const std::function<void(const TADIFRecordResult&, TLogRecord&)>& Record, bool Parallel,
                     const QString& DefaultStation, TADIFAccount* Account)
{
    const THeldPastScope held(Text);
    const TADIFCount count = Utf8 ? DecideUtf8Count(Text) : TADIFCount::Single;
    const TStrays strays = Utf8 ? StraysOf(Text) : TStrays();
    TWalker walker(Text, count);
    const bool lotw = walker.ReadHeader();
    const qsizetype body = walker.Position();
    if (Account) {
        Account->Calls.clear();
        Account->HeaderCalls = walker.CallsIn(0, body);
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
            if (TRawRecord& raw = b.Raw[size_t(b.Count)]; raw.Number == 1 && !walker.HeaderNote().isEmpty())
                raw.Notes.prepend(walker.HeaderNote());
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
