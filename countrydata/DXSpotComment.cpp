/*
 * Reduces a comment in two stages: early exits settle whole comments that are greetings,
 * questions, keywords, web addresses or PSK modes, and the rest runs through a fixed chain of
 * edits. The chain holds the text twice, as written and in upper case, with equal lengths, so a
 * position found in one is valid in the other. Steps that edit only the written text leave the
 * upper-case one stale until UpperInto runs again. Blanks padded around the text let patterns with
 * blanks match at its ends. Results and both flags are cached by comment, after the special
 * spotters have been handled.
 */
#include "countrydata/DXSpotComment.h"

#include <array>
#include <unordered_map>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Text = std::string;

// Every loop that repeats "while the pattern remains" stops after this many
// passes; real comments need one or two.
constexpr int kMaxPasses = 64;

// Compared with the whole trimmed comment, so "TNX 73" is dropped here while "TNX 73 Bob" goes on
// to the later steps.
constexpr std::array<std::string_view, 10> kGreetings{
    "73", "73!", "TNX", "TNX!", "TNX QSO", "TNX QSO!", "TNX QSO 73", "TNX 73", "TU", "TU 73"};

constexpr std::array<std::string_view, 10> kKeywords{
    "CQ", "CQ DX", "CW", "SSB", "USB", "LSB", "RTTY", "JT65", "FT8", "SES"};

// The first word found is the result, so each BPSK form must stand before the PSK form it
// contains; otherwise "BPSK31" would come out as "PSK31".
constexpr std::array<std::string_view, 6> kModeWords{"BPSK31", "PSK31", "BPSK63", "PSK63", "BPSK125", "PSK125"};

// Removed wherever they occur; their blanks are part of the phrase, and the
// order matters (" tnx " after " tnxnewone").
constexpr std::array<std::string_view, 59> kFillers{
    "good contact", "good dx", "good luck", "good qso", " gl ", " nice qso", " fb qso", " tnxqso", " tnx4qso",
    " tu4qso", " ufb qso", " for ", " fer ", " fr ", " 4 ", "contact", "4qso", "qso", "atno", " new call",
    " new one", " new band", " new mode", " new dxcc", " new1", " newone", " mode", "my friend", "bingo",
    "danke", "ciao", "gracias", "grazie", " mci ", "merci", " many ", " mni ", " mny ", "regards", "saludos",
    " swl", "thank you", " thanks", " thank ", " the ", " thx ", " thnx ", " thks ", " thxs ", " tks ",
    " tnk ", " tnks ", " tnxnewone", " txx ", " tu ", " t u ", " tyvm ", " tnx ", " ultimas llamadas "};

struct Replacement {
    std::string_view from;
    std::string_view to;
};

// Applied from top to bottom, ignoring case, so " 5nn " and " 5NN " both become " 599 ". Patterns
// with outer blanks match whole words only and rely on the blanks DropSeventyThree leaves at both
// ends.
constexpr Replacement kNormaliseTable[] = {
    {"cq", "CQ"},     {" dx ", " DX "},  {"qrm", "QRM"},   {"qro", "QRO"},     {"qrp", "QRP"},
    {"qrx", "QRX"},   {"qrv", "QRV"},    {"qsb", "QSB"},   {"qsl", "QSL"},     {"qsx", "QSX"},
    {"qsy", "QSY"},   {" cw ", " CW "},  {"ssb", "SSB"},   {"usb", "USB"},     {"lsb", "LSB"},
    {"rtty", "RTTY"}, {"jt65", "JT65"},  {"jt-65", "JT65"}, {"jt65a", "JT65"}, {"ft8", "FT8"},
    {"ft-8", "FT8"},  {" - ", ""},       {"db ", "dB "},   {" 5/9 ", " 59 "},  {" 5.9 ", " 59 "},
    {" 5nn ", " 599 "}, {" s p ", " SP "}, {" l p ", " LP "},
};
constexpr size_t kNormaliseCount = std::size(kNormaliseTable);

// Keeps the order of kNormaliseTable, because Clean uses one index for the upper-case pattern here
// and its replacement there.
const std::array<std::string_view, kNormaliseCount>& NormaliseFrom()
{
    static const std::array<std::string_view, kNormaliseCount> from = [] {
        std::array<std::string_view, kNormaliseCount> out;
        for (size_t i = 0; i < kNormaliseCount; ++i)
            out[i] = kNormaliseTable[i].from;
        return out;
    }();
    return from;
}

// Changes ASCII letters only and never the length, which keeps positions in the upper-case copy
// valid in the original.
char Up(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

Text Upper(const Text& s)
{
    Text u = s;
    for (char& c : u)
        c = Up(c);
    return u;
}

// The upper-case copy in a buffer that keeps its room between calls.
void UpperInto(const Text& s, Text& upper)
{
    upper.assign(s);
    for (char& c : upper)
        c = Up(c);
}

// Room on both sides, in place.
void Pad(Text& s, size_t before, size_t after)
{
    s.insert(0, before, ' ');
    s.append(after, ' ');
}

// A word of its own: at the start or after a blank, and at the end or
// before a blank.
bool ContainsWord(const Text& upper, std::string_view word)
{
    // A hit inside a longer word does not end the search: in "NILS NIL" the hit at 0 is followed
    // by "S", and the one at 5 counts.
    for (size_t pos = upper.find(word); pos != Text::npos; pos = upper.find(word, pos + 1))
        if ((pos == 0 || upper[pos - 1] == ' ') && (pos + word.size() == upper.size() || upper[pos + word.size()] == ' '))
            return true;
    return false;
}

bool Contains(const Text& haystack, std::string_view needle)
{
    return haystack.find(needle) != Text::npos;
}

// Replaces every occurrence ignoring case, left to right without overlap;
// upper is the text in upper case and is kept so. upFrom is the pattern in
// upper case. Returns whether anything changed.
bool ReplaceAllNoCase(Text& s, Text& upper, std::string_view upFrom, std::string_view to)
{
    // An empty pattern is found at every position without moving forward, so the loop below would
    // never end.
    if (upFrom.empty())
        return false;
    size_t pos = upper.find(upFrom);
    if (pos == Text::npos)
        return false;
    Text out;
    out.reserve(s.size() + 8);
    size_t last = 0;
    while (pos != Text::npos) {
        out.append(s, last, pos - last);
        out.append(to);
        last = pos + upFrom.size();
        pos = upper.find(upFrom, last);
    }
    out.append(s, last, Text::npos);
    // A hit need not be a change: replacing "CQ" by "CQ" gives the same text. Reporting that as
    // unchanged lets ReplaceWhilePresent stop.
    const bool changed = out != s;
    s.swap(out);
    UpperInto(s, upper);
    return changed;
}

// Works on its own upper-case copy, so a caller that holds one must refresh it afterwards.
bool ReplaceAllNoCase(Text& s, std::string_view from, std::string_view to)
{
    Text upFrom(from);
    for (char& c : upFrom)
        c = Up(c);
    Text upper = Upper(s);
    return ReplaceAllNoCase(s, upper, upFrom, to);
}

// Repeats the replacement while a pass still changes the text.
void ReplaceWhilePresent(Text& s, Text& upper, std::string_view upFrom, std::string_view to)
{
    // One pass does not look at what it has just joined. "CQCQCQ" with CQCQ to CQ becomes "CQCQ",
    // then "CQ", and the third pass finds nothing.
    for (int pass = 0; pass < kMaxPasses; ++pass)
        if (!ReplaceAllNoCase(s, upper, upFrom, to))
            return;
}

// Which pairs of adjacent characters a text holds, hashed into 256 bits:
// a pattern with a pair the text lacks cannot occur in it, which spares
// most of the ninety searches per comment.
class TPairs {
public:
    TPairs() = default;
    explicit TPairs(const Text& upper)
    {
        for (size_t i = 1; i < upper.size(); ++i)
            Set(upper[i - 1], upper[i]);
    }
    // The pattern's pairs, made once per pattern, are all among the text's.
    bool MayContain(const TPairs& pattern) const
    {
        // A shared slot can only let a needless search through; it cannot hide a pattern that is
        // present. A pattern shorter than two characters has no pairs and always passes.
        for (size_t k = 0; k < 4; ++k)
            if (pattern.bits_[k] & ~bits_[k])
                return false;
        return true;
    }

private:
    // The slot picks one of four words by its upper two bits and a bit in it by the lower six.
    // "CQ" gives 67 x 31 + 81 = 2158, slot 110, so word 1, bit 46. The unsigned casts keep bytes
    // above 127 from counting as negative.
    static unsigned Slot(char a, char b) { return (unsigned(uint8_t(a)) * 31u + uint8_t(b)) & 255u; }
    void Set(char a, char b) { bits_[Slot(a, b) >> 6] |= 1ull << (Slot(a, b) & 63); }
    uint64_t bits_[4] = {};
};

template <size_t N>
std::array<TPairs, N> PairsOf(const std::array<Text, N>& patterns)
{
    std::array<TPairs, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = TPairs(patterns[i]);
    return out;
}

// The upper-case forms of a list of patterns.
template <size_t N>
std::array<Text, N> UpperForms(const std::array<std::string_view, N>& list)
{
    std::array<Text, N> out;
    for (size_t i = 0; i < N; ++i)
        out[i] = Upper(Text(list[i]));
    return out;
}

// Controls count as blanks too. The cast matters where char is signed, since letters 192-255 would
// otherwise be negative and be trimmed.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }

void Trim(Text& s)
{
    size_t e = s.size();
    while (e > 0 && IsSpace(s[e - 1]))
        --e;
    s.resize(e);
    size_t b = 0;
    while (b < e && IsSpace(s[b]))
        ++b;
    s.erase(0, b);
}

bool IsBlank(const Text& s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// strchr also finds the terminating zero of the set, so a zero byte has to be ruled out first.
bool InSet(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// The two sets differ on purpose of the result: a leading "+" or "-" stays, a trailing one goes.
// "#, -10dB.-" becomes "-10dB". Trimming after each removal exposes a mark that stood behind a
// blank.
void StripEnds(Text& s)
{
    Trim(s);
    while (!s.empty() && InSet(s.front(), "#',./")) {
        s.erase(0, 1);
        Trim(s);
    }
    while (!s.empty() && InSet(s.back(), "#'+,-./<")) {
        s.pop_back();
        Trim(s);
    }
    Trim(s);
}

// What each byte becomes in step 9: itself, a blank, or nothing (0).
const std::array<char, 256>& KeptTable()
{
    // Bytes 0-31 and 129-191 keep the initial zero and vanish, among them the 0x81 that ToText
    // writes for characters beyond Latin-1. A "?" or "(" becomes a blank, so the words around it
    // stay apart.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const char ch = char(c);
            if (c == ' ' || InSet(ch, "#'+,-./<>") || IsDigit(ch) || IsLetter(ch) || c >= 192)
                t[size_t(c)] = ch;
            else if (c >= 32 && c <= 128)
                t[size_t(c)] = ' ';
        }
        return t;
    }();
    return table;
}

// Step 9: characters outside the kept set go; controls and high bytes
// vanish, the rest of the printable ones become blanks.
void FilterCharacters(Text& s)
{
    // Compacts in place: each byte read writes at most one, so the write position cannot overtake
    // the read position.
    const std::array<char, 256>& kept = KeptTable();
    size_t out = 0;
    for (char ch : s)
        if (const char k = kept[static_cast<unsigned char>(ch)])
            s[out++] = k;
    s.resize(out);
}

// Step 12: "..." shrinks to ".."; a ".." not between two digits becomes two
// blanks. "14..5" keeps its dots, so the passes end when nothing changes.
void CleanDots(Text& s)
{
    // Every pass shortens the text, so this ends without a pass limit: five dots become four,
    // three, then two.
    while (s.find("...") != Text::npos)
        ReplaceAllNoCase(s, "...", "..");
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool changed = false;
        size_t pos = s.find("..");
        while (pos != Text::npos) {
            const bool between = pos > 0 && pos + 2 < s.size() && IsDigit(s[pos - 1]) && IsDigit(s[pos + 2]);
            if (!between) {
                s[pos] = ' ';
                s[pos + 1] = ' ';
                changed = true;
            }
            pos = s.find("..", pos + 1);
        }
        if (!changed)
            return;
    }
}

// Step 15: the first award reference such as "dlff 123" becomes DLFF-0123.
void FormatReference(Text& s)
{
    // The copy stays valid during the search because the text is edited only just before the
    // return.
    const Text upper = Upper(s);
    size_t ff = upper.find("FF");
    while (ff != Text::npos) {
        const size_t further = ff + 2;
        // The character after FF must not be a letter and the next must be a digit, which passes
        // over words such as "different".
        if (further + 1 < s.size() && !IsLetter(s[further]) && IsDigit(s[further + 1])) {
            size_t start = ff;
            while (start > 0 && IsLetter(s[start - 1]))
                --start;
            size_t dash;
            // A blank is turned into the dash, while a digit directly after FF gets a dash put
            // before it: "dlff 0123" and "dlff0123" both give "DLFF-0123". Another mark stays, and
            // then no zero is added.
            if (s[further] == ' ') {
                s[further] = '-';
                dash = further;
            } else if (IsDigit(s[further])) {
                s.insert(further, 1, '-');
                dash = further;
            } else {
                dash = further;
            }
            if (s[dash] == '-') {
                size_t digits = 0;
                while (dash + 1 + digits < s.size() && IsDigit(s[dash + 1 + digits]))
                    ++digits;
                // Only three digits are filled up to four; shorter and longer numbers stay as they
                // are.
                if (digits == 3)
                    s.insert(dash + 1, 1, '0');
            }
            for (size_t i = start; i < dash; ++i)
                s[i] = Up(s[i]);
            return;
        }
        ff = upper.find("FF", ff + 1);
    }
}

// Step 16: lower-case locator words ("jo62") get capital letters.
void UpperLocators(Text& s)
{
    // The blanks let a locator at either end pass the tests on its neighbours and keep i - 1 and i
    // + 4 inside the text.
    Pad(s, 2, 2);
    for (size_t i = 1; i + 4 < s.size(); ++i) {
        if (s[i - 1] != ' ')
            continue;
        const char a = s[i], b = s[i + 1];
        if (a < 'a' || a > 'z' || b < 'a' || b > 'r' || !IsDigit(s[i + 2]) || !IsDigit(s[i + 3]))
            continue;
        if (s[i + 4] != ' ' && s[i + 4] != '<')
            continue;
        // Words like "up10" have the shape of a locator but must stay in lower case.
        if (a == 'u' || b == 'p')
            continue;
        s[i] = Up(a);
        s[i + 1] = Up(b);
    }
}

// Step 17: greetings "73" and "vy 73" leave, with a following "s" or mark.
void DropSeventyThree(Text& s, Text& upper)
{
    Pad(s, 2, 2);
    UpperInto(s, upper);
    // Shortening "vy 73" to "73" first lets the single loop below remove both forms.
    ReplaceAllNoCase(s, upper, "VY 73", "73");
    ReplaceAllNoCase(s, upper, "VY73", "73");
    size_t pos = s.find("73");
    while (pos != Text::npos) {
        // A 73 that touches a digit or follows two letters is taken as part of a number or word,
        // so "14073" and "ab73" stay, while "73s" goes completely.
        const bool digitBefore = pos > 0 && IsDigit(s[pos - 1]);
        const bool digitAfter = pos + 2 < s.size() && IsDigit(s[pos + 2]);
        const bool twoLetters = pos >= 2 && IsLetter(s[pos - 1]) && IsLetter(s[pos - 2]);
        if (!digitBefore && !digitAfter && !twoLetters) {
            s[pos] = ' ';
            s[pos + 1] = ' ';
            const size_t next = pos + 2;
            if (next < s.size()) {
                if (s[next] == '\'' || s[next] == ',' || s[next] == '/') {
                    s.erase(next, 1);
                } else if (s[next] == 's' || s[next] == 'S') {
                    s[next] = ' ';
                    if (next + 1 < s.size() && (s[next + 1] == 's' || s[next + 1] == 'S'))
                        s[next + 1] = ' ';
                }
            }
        }
        pos = s.find("73", pos + 1);
    }
    // Leaves exactly one blank at each end for the normalising patterns. The upper-case copy is
    // out of step from here, so the caller rebuilds it.
    Trim(s);
    Pad(s, 1, 1);
}

// Every run of blanks becomes one blank.
void CollapseBlanks(Text& s)
{
    size_t out = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != ' ' || out == 0 || s[out - 1] != ' ')
            s[out++] = s[i];
    s.resize(out);
}

template <size_t N>
bool EqualsOneOf(std::string_view upper, const std::array<std::string_view, N>& list)
{
    for (std::string_view w : list)
        if (upper == w)
            return true;
    return false;
}

bool SameCall(const QString& a, const QString& b)
{
    // An empty first call matches nothing, so an unset special spotter does not catch spots
    // without a spotter.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

QString ToQString(const Text& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Latin-1 bytes of the comment; characters beyond Latin-1 become a byte the
// character filter removes.
Text ToText(const QString& s)
{
    Text out;
    out.resize(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        out[size_t(i)] = u < 256 ? char(u) : char(0x81);
    }
    return out;
}

} // namespace

QString& TDXSpotComment::PassThroughSpotter()
{
    static QString spotter;
    return spotter;
}

QStringList& TDXSpotComment::DroppedSpotters()
{
    static QStringList spotters;
    return spotters;
}

namespace {

// Skimmers repeat the same few hundred comments all day, so the last
// results are kept; the lists of special spotters are checked before.
struct TCleaned {
    QString Clean;
    bool Award = false;
    bool Useless = false;
};
// When this many results are held the whole cache is emptied, not just its oldest entry.
constexpr size_t kMaxCached = 4096;

// Case counts, as it does in the key comparison: "cw" and "CW" are separate entries. That is
// needed because a useless comment is returned just as it was written.
struct TTextHash {
    size_t operator()(const QString& s) const noexcept
    {
        uint64_t h = 1469598103934665603ull;
        for (QChar c : s)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return size_t(h);
    }
};
using TCache = std::unordered_map<QString, TCleaned, TTextHash>;

// One cache serves all TDXSpotComment objects and has no lock, so cleaning must stay on one
// thread.
TCache& Cache()
{
    static TCache cache;
    return cache;
}

} // namespace

QString TDXSpotComment::DefineCleanComment(const QString& AComment, const QString& ASpotter)
{
    // The special spotters come before the cache because its key is the comment alone; their
    // results must neither be read from it nor stored in it. Both flags are reset so that none
    // remains from the previous comment.
    if (SameCall(PassThroughSpotter(), ASpotter)) {
        FIsAwardSpot = false;
        FIsUselessSpot = false;
        return AComment.trimmed().isEmpty() ? QString() : AComment;
    }
    for (const QString& dropped : DroppedSpotters())
        if (SameCall(dropped, ASpotter)) {
            FIsAwardSpot = false;
            FIsUselessSpot = false;
            return QString();
        }
    TCache& cache = Cache();
    const auto hit = cache.find(AComment);
    if (hit != cache.end()) {
        // Clean does not run on a hit, so the flags have to be restored along with the text.
        FIsAwardSpot = hit->second.Award;
        FIsUselessSpot = hit->second.Useless;
        return hit->second.Clean;
    }
    const QString clean = Clean(AComment);
    if (cache.size() >= kMaxCached)
        cache.clear();
    // Must follow Clean, which has just set the two flags stored here.
    cache.emplace(AComment, TCleaned{clean, FIsAwardSpot, FIsUselessSpot});
    return clean;
}

QString TDXSpotComment::Clean(const QString& AComment)
{
    FIsAwardSpot = false;
    FIsUselessSpot = false;

    Text s = ToText(AComment);
    Text upper;
    UpperInto(s, upper);
    // Only the greeting test uses the trimmed range; the text itself keeps its outer blanks for
    // now.
    size_t b = 0, e = upper.size();
    while (e > 0 && IsSpace(upper[e - 1]))
        --e;
    while (b < e && IsSpace(upper[b]))
        ++b;
    if (b == e)
        return QString();
    if (EqualsOneOf(std::string_view(upper).substr(b, e - b), kGreetings))
        return QString();

    // The question mark decides which words count: "when qrv?" is useless but "qrv 14200" is not,
    // and "nil" counts only without one. NIL must be a word of its own, so "Nils" does not match.
    const bool question = Contains(upper, "?");
    if (Contains(upper, "PLEASE") || Contains(upper, "PSE ") || Contains(upper, "PLS ") || Contains(upper, " PSE")
        || (question
            && (Contains(upper, "ANY") || Contains(upper, "QRT") || Contains(upper, "QRV") || Contains(upper, "QSY")
                || Contains(upper, "WHEN")))
        || (!question
            && (ContainsWord(upper, "NIL") || Contains(upper, "NILL") || Contains(upper, "NOTHING")
                || Contains(upper, "NO COPY") || Contains(upper, "NO PROP")))) {
        // Returning here leaves the award flag off, so a comment is never both useless and an
        // award.
        FIsUselessSpot = true;
        return AComment;
    }

    // Set before the remaining exits, so it holds even when the text itself is dropped, as with an
    // award notice that carries a web address.
    FIsAwardSpot = Contains(upper, "AWARD") || Contains(upper, "DIPLOM");

    if (EqualsOneOf(upper, kKeywords))
        return ToQString(upper);
    // Has to run before FilterCharacters, which turns the ":" into a blank.
    if (Contains(upper, "HTTP:") || Contains(upper, "WWW."))
        return QString();

    // Joins the split spellings first, then returns the mode alone: "bpsk 31 tnx" gives "BPSK31".
    // A PSK comment without a listed mode continues below.
    if (Contains(upper, "PSK")) {
        ReplaceAllNoCase(s, "psk 31", "PSK31");
        ReplaceAllNoCase(s, "psk-31", "PSK31");
        ReplaceAllNoCase(s, "psk 63", "PSK63");
        ReplaceAllNoCase(s, "psk-63", "PSK63");
        ReplaceAllNoCase(s, "psk 125", "PSK125");
        ReplaceAllNoCase(s, "psk-125", "PSK125");
        UpperInto(s, upper);
        for (std::string_view word : kModeWords)
            if (Contains(upper, word))
                return ToQString(Text(word));
    }

    FilterCharacters(s);

    // The brackets stay only if both kinds occur somewhere, as in "JO62<>JN58"; a lone kind
    // becomes blanks.
    const bool hasOpen = s.find('<') != Text::npos;
    const bool hasClose = s.find('>') != Text::npos;
    for (char& c : s) {
        if (c == '<' && !hasClose)
            c = ' ';
        else if (c == '>' && !hasOpen)
            c = ' ';
    }

    StripEnds(s);

    Pad(s, 1, 4);
    CleanDots(s);

    UpperInto(s, upper);
    // The order counts: "cqdx cqdx" first becomes "CQ DX CQ DX", which the next line then reduces
    // to "CQ DX".
    ReplaceWhilePresent(s, upper, "CQDX", "CQ DX");
    ReplaceWhilePresent(s, upper, "CQ DX CQ DX", "CQ DX");
    ReplaceWhilePresent(s, upper, "CQCQ", "CQ");
    ReplaceWhilePresent(s, upper, "CQ CQ", "CQ");
    ReplaceWhilePresent(s, upper, "UPUP", " up ");

    // Padding both texts alike keeps their positions equal without a rebuild.
    Pad(s, 1, 1);
    Pad(upper, 1, 1);
    static const auto fillers = UpperForms(kFillers);
    static const auto fillerPairs = PairsOf(fillers);
    TPairs pairs(upper);
    for (size_t i = 0; i < fillers.size(); ++i) {
        const Text& phrase = fillers[i];
        // The pair test only spares searches; the find decides whether the phrase is there.
        if (!pairs.MayContain(fillerPairs[i]) || upper.find(phrase) == Text::npos)
            continue;
        ReplaceAllNoCase(s, upper, phrase, " ");
        // A comment made only of courtesies ends here: "tnx qso my friend" loses "qso", "my
        // friend" and " tnx " in turn and gives an empty result.
        if (IsBlank(s))
            return QString();
        // A removal puts characters side by side that were apart before. With the old pairs a
        // later phrase could be skipped although it now occurs.
        pairs = TPairs(upper);
    }

    if (upper.find("FF") != Text::npos)
        FormatReference(s);

    UpperLocators(s);
    DropSeventyThree(s, upper);

    // DropSeventyThree trims and pads after its last refresh, so positions would be wrong without
    // this.
    UpperInto(s, upper);
    static const auto normalise = UpperForms(NormaliseFrom());
    static const auto normalisePairs = PairsOf(normalise);
    pairs = TPairs(upper);
    for (size_t i = 0; i < kNormaliseCount; ++i)
        if (pairs.MayContain(normalisePairs[i]) && ReplaceAllNoCase(s, upper, normalise[i], kNormaliseTable[i].to))
            pairs = TPairs(upper);

    // The replacements leave runs of blanks and may bare a mark at either end, so both clean-ups
    // come last.
    CollapseBlanks(s);
    StripEnds(s);
    return ToQString(s);
}
