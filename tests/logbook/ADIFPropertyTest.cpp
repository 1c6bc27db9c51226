// Files of random QSOs, written by a writer of this test's own in the styles
// other programs write, read back by the logbook's reader: every record
// comes back whole or is named (skipped, taken with a remark, or named by
// number and call in the remark of the record whose value took it in), no
// value gains a record end unsaid, and the import's counts add up to the
// file's records as its record ends count them. Value by value: each is in
// its own QSO or its field is named, one of another record names that
// record, and no QSO is made of text inside a value (a quoted record). The
// writer's Extras are where new shapes go. The seeds are fixed; each file's
// seed and counts are printed. MAVROTEL_ADIF_SWEEP=<n> reads n files per
// style and layout, and n rounds of the one-odd-value files at every length;
// MAVROTEL_ADIF_SEED=<seed> reads only the file of that seed;
// MAVROTEL_ADIF_KEEP=<folder> keeps each failing file there as <seed>.adi.
#include "tests/logbook/LogbookFixture.h"

#include "logbook/ADIF.h"
#include "logbook/LogADIFUtils.h"
#include "logbook/LogTables.h"
#include "platform/core/TextCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

enum class Code { Ascii, Windows1252, Utf8Bytes, Utf8Characters };

struct Style {
    const char* Name;
    Code Encoding;
    bool Strays; // some values written in the other code page
    int LeastWhole; // percent of the records read whole, at least
    bool LookAlike = false; // Windows-1252 whose bytes also make UTF-8, as often as not
};

const Style kStyles[] = {
    {"ASCII", Code::Ascii, false, 100},
    {"ASCII with stray bytes", Code::Ascii, true, 95},
    {"Windows-1252", Code::Windows1252, false, 90},
    {"Windows-1252 with UTF-8 values", Code::Windows1252, true, 85},
    // Values that are valid UTF-8 are read as UTF-8: a third of these
    // records hold one, and read as their bytes say.
    {"Windows-1252, as many values like UTF-8 as not", Code::Windows1252, false, 40, true},
    {"UTF-8, lengths in bytes", Code::Utf8Bytes, false, 90},
    {"UTF-8, lengths in bytes, with stray bytes", Code::Utf8Bytes, true, 85},
    {"UTF-8, lengths in characters", Code::Utf8Characters, false, 90},
    {"UTF-8, lengths in characters, with stray bytes", Code::Utf8Characters, true, 85},
};

// How a writer lays out its records, beside its code page.
struct Layout {
    bool Alphabetical; // else CALL, QSO_DATE, TIME_ON first
    bool LowerCase;    // tag names and record ends
    bool Crlf;
    bool TypeLetters; // "<NAME:3:S>"
    bool FieldPerLine;
};

const Layout kLayouts[] = {
    {false, false, true, false, false},
    {true, false, false, true, false},
    {false, true, false, true, true},
    {true, true, true, false, false},
};

// Text that a value may hold. Tags, record ends and what looks like them
// are there on purpose; whole quoted records come with Extras::Quote.
const char* const kAscii[] = {"Bob", "Hans", "Main St 5", "73", "tnx fer QSO", "de", "Springfield", "IC-7300", "5W",
                              "a", "x!", "<", ">", ":", "<EOR>", "<eor>", "<NAME:3>b52", "<CALL:5>XX9ZZ", "<3>",
                              "<QTH>", "<:5>:", "<eoh>", "<TIME_ON:4>0000", "a<b", "x>y", "</b>", "<COMMENT:2>",
                              "<CALL:4>ZZ9Z"};
const char* const k1252[] = {"Müller", "José", "Señor", "Ærø", "Gruß", "“CAFÉ”", "„Gruß“", "JOSÉ\u00A0GARCÍA",
                             "20°C", "5–10", "Éç", "Ö…", "tschüß", "Ça va", "déjà vu"};
// Windows-1252 whose bytes are UTF-8 too: "É" and a no-break space, "É”",
// "ß“", "Ö…", "Ü‰".
const char* const kLookAlike[] = {"JOSÉ\u00A0MARIA", "CAFÉ”", "Gruß“", "Ö…", "MÜ‰", "JOSÉ\u00A0GARCIA"};
const char* const kUtf8[] = {"Jürgen", "Zoë", "Москва", "Юра", "日本", "東京都千代田区", "😀", "👍🎉", "еłвβе",
                             "Łódź", "語—", "ЮЮЮЮ", "Ελλάδα", "Zürich", "ქართული"};
// Letters a guess by plausible letters took for Windows-1252: IPA and
// modifier letters, Hebrew and Arabic beside Latin.
const char* const kGenuine[] = {"Hilo, Hawaiʻi", "Марʼяна", "ʃɐʒɯ", "Shalom שלום", "Ali علي", "Dvir דביר", "ɓɗɠ",
                                "aʻa", "Omarعمر"};

// What a writer adds now and then beside its style.
struct Extras {
    bool Genuine = false;      // letters of kGenuine in UTF-8 values, and one value of Windows-1252
    int PastEnd = -1;          // this record holds a length past the end of the file
    int OtherWayLong = -1;     // this record holds a long value counted the other way
    int Long = -1;             // this record's comment is longer than 4,096 characters
    int EorText = -1;          // this record's comment holds record-end text
    int Quote = -1;            // this record's comment quotes a record, its length right
    int FirstRunsPast = -1;    // this record's address comes first, declared past its call
    bool LastWithoutEor = false;
    bool LastWithoutEol = false;
    bool Defaults = false;      // records with FREQ and no BAND, with neither, without MODE
    bool HeaderPastEoh = false; // the header's PROGRAMID length runs past its EOH
    bool Headerless = false;    // no header; the first record holds EOH text
};

struct Truth {
    QString Call, Date, Time, Band, Mode, Name, QTH, Comment;
    QString Line; // as the logbook keeps it
    // As the logbook keeps it with each value of Windows-1252 whose bytes
    // are UTF-8 too read as UTF-8: what such bytes are, read alone.
    QString AltLine;
    qsizetype Start = 0; // in the file's bytes
    bool PastEnd = false; // a length past the end of the file: named, never whole
    // The record's default stands in for a band or mode it does not give:
    // named.
    bool NoBand = false, NoMode = false;
};

class Writer {
public:
    Writer(const Style& style, const Layout& layout, quint32 seed, Extras extras = {})
        : S(style), L(layout), X(extras), Rng(seed)
    {
    }

    QByteArray File(int records, std::vector<Truth>& truth)
    {
        const QByteArray eol = L.Crlf ? "\r\n" : "\n";
        QByteArray out = Header(eol);
        OneOdd = X.Genuine ? Pick(records) : -1;
        for (int i = 0; i < records; ++i)
        {
            const qsizetype at = out.size();
            out += Record(i, truth, i == records - 1);
            truth.back().Start = at;
        }
        // The length past the end: what is left of the file, and more.
        const qsizetype mark = out.indexOf(kPastEndMark);
        if (mark >= 0) {
            const QByteArray length = QByteArray::number(out.size() - mark + 1 + Pick(1000));
            out.replace(mark, kPastEndMark.size(), length);
            for (Truth& t : truth)
                if (t.Start > mark)
                    t.Start -= kPastEndMark.size() - length.size();
        }
        return out;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Rng); }

    QByteArray Header(const QByteArray& eol)
    {
        if (X.Headerless)
            return {};
        const QByteArray eoh = L.LowerCase ? "<eoh>" : "<EOH>";
        // "test " and the EOH, and on into the first record, or past the end.
        const QByteArray programId =
            X.HeaderPastEoh ? "<PROGRAMID:" + QByteArray::number(Pick(4) ? 11 + Pick(40) : 100000) + ">test "
                            : Tag("PROGRAMID", "test", false, 'S');
        return "Generated by a test writer" + eol + Tag("ADIF_VER", "3.1.4", false, 'S') + programId + eoh + eol;
    }

    // A band only the FREQ gives, or none, or no mode.
    void Defaults(Truth& t, std::vector<std::pair<const char*, QByteArray>>& fields, TLogRecord& r)
    {
        static const std::map<QString, const char*> freqs = {{"20m", "14.074"}, {"40m", "7.030"}, {"80m", "3.573"},
                                                             {"15m", "21.074"}, {"2m", "144.300"}, {"70cm", "432.100"}};
        const auto drop = [&](const char* name) {
            fields.erase(std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return qstrcmp(f.first, name) == 0; }));
        };
        const int shape = Pick(4);
        if (shape == 0 || shape == 1) {
            // On the band, or off every band of the log (23 cm).
            const QString freq = shape == 0 ? freqs.at(t.Band) : QStringLiteral("1296.200");
            fields.push_back({"FREQ", Tag("FREQ", freq, false, 'N')});
            r.SetFreqAsString(freq);
            drop("BAND");
            t.NoBand = shape == 1;
        } else if (shape == 2) {
            drop("BAND");
            t.NoBand = true;
        }
        if (t.NoBand)
            t.Band = "40m";
        if (Pick(3) == 0) {
            drop("MODE");
            t.Mode = "CW";
            t.NoMode = true;
        }
    }

    template <size_t N>
    QString From(const char* const (&words)[N])
    {
        return QString::fromUtf8(words[Pick(int(N))]);
    }

    // Up to Most pieces of the file's own text (or of the other code page's).
    QString Text(int most, bool other)
    {
        const Code code = !other ? S.Encoding : S.Encoding == Code::Windows1252 ? Code::Utf8Bytes : Code::Windows1252;
        QString text;
        for (int n = Pick(most + 1); n > 0; --n) {
            const int kind = Pick(3);
            if (!text.isEmpty() && Pick(2))
                text += u' ';
            if (X.Genuine && !other && (code == Code::Utf8Bytes || code == Code::Utf8Characters) && Pick(2))
                text += From(kGenuine);
            else if (kind == 0 || code == Code::Ascii)
                text += From(kAscii);
            else if (S.LookAlike && !other && Pick(2))
                text += From(kLookAlike);
            else if (code == Code::Windows1252)
                text += From(k1252);
            else
                text += From(kUtf8);
        }
        // A long run of one word now and then, as an address in CJK.
        if (Pick(10) == 0 && code != Code::Ascii) {
            const QString word = code == Code::Windows1252 ? From(k1252) : From(kUtf8);
            for (int n = 4 + Pick(12); n > 0; --n)
                text += word;
        }
        text = text.trimmed();
        // Windows-1252 in a file of ASCII or UTF-8 holds a byte that is no
        // UTF-8: a value whose bytes are all UTF-8 is UTF-8 to any reader.
        if (code == Code::Windows1252 && S.Encoding != Code::Windows1252 &&
            platform::IsValidUtf8(platform::EncodeWindows1252(text)) && !platform::EncodeWindows1252(text).isEmpty())
            text += QString::fromUtf8(" Müller");
        return text;
    }

    QByteArray Tag(const char* name, const QString& value, bool other, char type)
    {
        // A value of the other code page: UTF-8 in a file of Windows-1252
        // (lengths in bytes or in characters, as its writer counted), or
        // Windows-1252 in one of ASCII or UTF-8.
        const bool inUtf8 = other ? S.Encoding == Code::Windows1252
                                  : S.Encoding == Code::Utf8Bytes || S.Encoding == Code::Utf8Characters;
        QByteArray bytes = inUtf8 ? value.toUtf8() : platform::EncodeWindows1252(value);
        qsizetype length = bytes.size();
        if (inUtf8 && (other ? Pick(2) == 0 : S.Encoding == Code::Utf8Characters))
            length = value.toUcs4().size();
        QByteArray name8 = name;
        if (L.LowerCase)
            name8 = name8.toLower();
        QByteArray tag = "<" + name8 + ":" + QByteArray::number(length);
        if (L.TypeLetters)
            tag += QByteArray(":") + type;
        return tag + ">" + bytes + (L.FieldPerLine ? (L.Crlf ? "\r\n" : "\n") : " ");
    }

    QByteArray Record(int index, std::vector<Truth>& truth, bool last)
    {
        static const char* const bands[] = {"20m", "40m", "80m", "15m", "2m", "70cm"};
        static const char* const modes[] = {"CW", "SSB", "RTTY", "FT8", "FM"};
        Truth t;
        t.Call = QString("XX%1Q").arg(index + 1);
        t.Date = QString("2024%1%2").arg(1 + Pick(12), 2, 10, QChar('0')).arg(1 + Pick(28), 2, 10, QChar('0'));
        t.Time = QString("%1%2").arg(Pick(24), 2, 10, QChar('0')).arg(Pick(60), 2, 10, QChar('0'));
        const bool seconds = Pick(2);
        if (seconds)
            t.Time += QString("%1").arg(Pick(60), 2, 10, QChar('0'));
        t.Band = bands[Pick(6)];
        t.Mode = modes[Pick(5)];
        // One text value in twelve records in the other code page.
        const int odd = (S.Strays && Pick(12) == 0) || index == OneOdd ? Pick(4) : -1;
        t.Name = Text(3, odd == 0);
        t.QTH = Text(3, odd == 1);
        t.Comment = Text(5, odd == 2);
        if (index == X.Long) {
            // Far past any look a reader might bound: words, blanks, tag text.
            QString words;
            // In the code page its tag is written in: a value of the other
            // one holds only letters that code page has.
            for (int n = 4100 + Pick(3000); words.size() < n;)
                words += Text(5, odd == 2) + u' ';
            t.Comment = words.trimmed();
        }
        if (index == X.EorText)
            t.Comment = Pick(2) ? QString("see <eor> ok") : QString("a <EOR> b");
        if (index == X.Quote)
            t.Comment = Pick(2) ? QString("see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok")
                                : QString("<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>");
        QString address = Text(4, odd == 3);
        if (index == X.FirstRunsPast && address.isEmpty())
            address = "Main St 5";

        std::vector<std::pair<const char*, QByteArray>> fields = {
            {"CALL", Tag("CALL", t.Call, false, 'S')},
            {"QSO_DATE", Tag("QSO_DATE", t.Date, false, 'D')},
            {"TIME_ON", Tag("TIME_ON", t.Time, false, 'T')},
            {"BAND", Tag("BAND", t.Band, false, 'E')},
            {"MODE", Tag("MODE", t.Mode, false, 'E')},
        };
        if (!t.Name.isEmpty() || Pick(4) == 0)
            fields.push_back({"NAME", Tag("NAME", t.Name, odd == 0, 'S')});
        if (!t.QTH.isEmpty())
            fields.push_back({"QTH", Tag("QTH", t.QTH, odd == 1, 'S')});
        if (!t.Comment.isEmpty())
            fields.push_back({"COMMENT", Tag("COMMENT", t.Comment, odd == 2, 'S')});
        if (!address.isEmpty())
            fields.push_back({"ADDRESS", Tag("ADDRESS", address, odd == 3, 'M')});
        if (index == X.FirstRunsPast) {
            // Declared longer than it is: read by its length it runs over
            // the record's call, maybe into the next record.
            QByteArray& tag = fields.back().second;
            const qsizetype colon = tag.indexOf(':');
            const qsizetype digits = colon + 1 + std::find_if(tag.begin() + colon + 1, tag.end(),
                                                              [](char c) { return c < '0' || c > '9'; }) -
                                     (tag.begin() + colon + 1);
            const int length = tag.mid(colon + 1, digits - colon - 1).toInt() + 20 + Pick(200);
            tag.replace(colon + 1, digits - colon - 1, QByteArray::number(length));
        }
        if (index == X.OtherWayLong) {
            // Letters of two or three bytes counted the other way than the
            // file: read the file's way, the length may reach past its end.
            const QString letters = QString(20 + Pick(200), Pick(2) ? QChar(0x6771) : QChar(0x0416));
            const bool inCharacters = S.Encoding != Code::Utf8Characters;
            fields.push_back({"APP_TEST_NOTE", "<APP_TEST_NOTE:" +
                                                   QByteArray::number(inCharacters ? letters.size()
                                                                                   : letters.toUtf8().size()) +
                                                   ">" + letters.toUtf8() + " "});
        }
        if (index == X.PastEnd) {
            t.PastEnd = true;
            fields.push_back({"APP_TEST_LONG", "<APP_TEST_LONG:" + kPastEndMark + ">x "});
        }
        TLogRecord r;
        if (X.Defaults)
            Defaults(t, fields, r);
        if (L.Alphabetical)
            std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return qstrcmp(a.first, b.first) < 0; });
        if (index == X.FirstRunsPast)
            std::stable_partition(fields.begin(), fields.end(), [](const auto& f) { return qstrcmp(f.first, "ADDRESS") == 0; });
        if (index == 0 && X.Headerless) {
            // After a field of the log's, anywhere before the record end.
            const auto kept = std::find_if(fields.begin(), fields.end(), [](const auto& f) {
                return qstrcmp(f.first, "ADDRESS") != 0 && qstrncmp(f.first, "APP_", 4) != 0;
            });
            const qsizetype after = kept - fields.begin() + 1;
            fields.insert(fields.begin() + after + Pick(int(fields.size() - after) + 1),
                          {"", (L.LowerCase ? "<eoh>" : "<EOH>") + QByteArray(L.FieldPerLine ? "\n" : " ")});
        }
        QByteArray out;
        for (const auto& f : fields)
            out += f.second;
        if (!(last && X.LastWithoutEor))
            out += QByteArray(L.LowerCase ? "<eor>" : "<EOR>");
        if (!(last && X.LastWithoutEol))
            out += L.Crlf ? "\r\n" : "\n";

        const qint64 freq = r.Freq();
        r.ExplodeQSOLine(logtest::QSO(t.Call, t.Date, seconds ? t.Time : t.Time + "00", t.Band, t.Mode, t.Comment));
        r.SetFreq(freq);
        r.SetName(t.Name);
        r.SetQTH(t.QTH);
        t.Line = r.QSOLine();
        auto alt = [&](const QString& value, bool other) {
            const bool in1252 = other ? S.Encoding != Code::Windows1252 : S.Encoding == Code::Windows1252;
            const QByteArray bytes = platform::EncodeWindows1252(value);
            return in1252 && platform::IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : value;
        };
        r.SetName(alt(t.Name, odd == 0));
        r.SetQTH(alt(t.QTH, odd == 1));
        r.SetComment(alt(t.Comment, odd == 2));
        t.AltLine = r.QSOLine();
        truth.push_back(t);
        return out;
    }

    const Style& S;
    const Layout& L;
    const Extras X;
    std::mt19937 Rng;
    int OneOdd = -1;
    static inline const QByteArray kPastEndMark = "LENGTH-PAST-THE-END";
};

struct Counts {
    // Whole: every value as written (with or without a remark).
    int Records = 0, Whole = 0, Remarked = 0, Skipped = 0, Inside = 0;
    // Never: a QSO the writer did not write, a value of another record in
    // a QSO unnamed, a value not in its QSO with neither record nor field
    // named.
    int Phantoms = 0, Elsewhere = 0, Lost = 0;
};

QString Misread(const QString& utf8) { return platform::DecodeWindows1252(utf8.toUtf8()); }

// The records of a file as the bare text has them: one per record end
// ("<eor>" in any case, also one a value holds), and the text after the
// last when it holds a tag with a length.
int FileRecordsOf(const QByteArray& bytes, qsizetype firstRecord)
{
    const QByteArray lower = bytes.toLower();
    // Without a header the first record's EOH text ends nothing.
    const qsizetype body = firstRecord == 0 ? 0 : lower.indexOf("<eoh>") + 5;
    const int ends = int(lower.mid(body).count("<eor>"));
    const qsizetype last = lower.lastIndexOf("<eor>");
    const QByteArray tail = lower.mid(last < body ? body : last + 5);
    static const QRegularExpression lengthTag("<[^<>:,{} ]+:[0-9]+(:[a-z]*)?>");
    return ends + (QString::fromLatin1(tail).contains(lengthTag) ? 1 : 0);
}

// Reads one file and holds the reader to it; returns what it counted. The
// file's records are numbered as a reader of the bare text numbers them, by
// its record ends, also those a value holds: every number has one outcome;
// a record of the writer is whole (every value as written), or named by its
// number and call; no QSO holds a value of another record without naming
// that one.
Counts ReadBack(const QString& path, const QByteArray& bytes, const std::vector<Truth>& truth,
                const std::string& what)
{
    SCOPED_TRACE(what);
    Counts c;
    c.Records = int(truth.size());
    const QByteArray lower = bytes.toLower();
    auto ends = [&](qsizetype to) { return int(lower.left(to).count("<eor>")); };
    const int fileRecords = FileRecordsOf(bytes, truth.empty() ? -1 : truth[0].Start);
    std::map<int, size_t> byNumber; // the writer's records by their number in the file
    std::vector<int> numberOf(truth.size());
    for (size_t i = 0; i < truth.size(); ++i) {
        numberOf[i] = ends(truth[i].Start) + 1;
        byNumber[numberOf[i]] = i;
    }
    QString text;
    bool utf8 = false;
    EXPECT_TRUE(ReadADIFFile(path, text, utf8));
    std::set<int> readTwoWays; // taken by one of two clean readings
    std::vector<qsizetype> eorAt; // each record end text, as the numbering counts them
    for (qsizetype at = lower.indexOf("<eor>"); at >= 0; at = lower.indexOf("<eor>", at + 1))
        eorAt.push_back(at);
    int next = 1;
    TADIFAccount account;
    ReadADIFRecords(text, utf8, [&](const TADIFRecordResult& r, TLogRecord& record) {
        // In file order, each record of the file in one result.
        EXPECT_EQ(r.Number, next);
        next = r.Number + r.Spans;
        // The words as the report has them: it names each record a note
        // speaks of by the CALL tags its text holds (every one it may be),
        // not by the call the walk put in the note.
        QString said = r.Ok ? r.Note : r.Why;
        const std::vector<TADIFRecordResult::TReference>& refs = r.Ok ? r.NoteRecords : r.WhyRecords;
        for (auto ref = refs.rbegin(); ref != refs.rend(); ++ref)
            if (const QString call = account.Calls.value(ref->Number - 1); !call.isEmpty())
                said.replace(ref->At, ref->Size, QString("record %1 (%2)").arg(ref->Number).arg(call));
        if (r.Spans > 1) {
            EXPECT_FALSE(said.isEmpty()) << "record " << r.Number << " holds record ends without a word";
        }
        auto own = byNumber.find(r.Number);
        // Where the reading starts: at its own record's start, or inside
        // the writer's record holding that place.
        int from = r.Number;
        if (own == byNumber.end()) {
            EXPECT_FALSE(said.isEmpty()) << "record " << r.Number << " is no record of the writer";
            // Text inside a value is no QSO, unless the bytes allow both
            // readings and the report names both. A writer's record read
            // from a record end inside it (after a length past the end of
            // the file) is its QSO, not a phantom.
            const bool written = std::any_of(truth.begin(), truth.end(), [&](const Truth& o) {
                return o.Call == record.Call() && o.Date == record.QSODateAsString();
            });
            if (r.Ok && !written && !said.contains("lengths in") && !said.contains("starts inside")) {
                ++c.Phantoms;
                ADD_FAILURE() << "record " << r.Number << " is no record of the writer, taken as a QSO: "
                              << record.QSOLine().toStdString() << "; said: " << said.toStdString();
            }
            // A writer's QSO read from inside another record is held to
            // that QSO's values as its own would be.
            own = std::find_if(byNumber.begin(), byNumber.end(), [&](const auto& n) {
                return truth[n.second].Call == record.Call() && truth[n.second].Date == record.QSODateAsString();
            });
            if (!r.Ok || own == byNumber.end() || byNumber.begin()->first > r.Number)
                return;
            from = std::prev(byNumber.upper_bound(r.Number))->first;
        }
        const Truth& t = truth[own->second];
        // A reading goes on from where it starts over the records of the
        // file it spans, and may run into the next one: only the writer's
        // records there can have put a value in its QSO. Text alike farther
        // off is the record's own.
        auto reaches = [&](const Truth& o) {
            const int m = numberOf[size_t(&o - truth.data())];
            return m >= from && m <= r.Number + r.Spans;
        };
        // The bytes of the records the reading spans, from its own record's
        // start to the record end it stops at.
        auto nthEnd = [&](int n) { // where the n-th record end text stands, -1 past the last
            return n >= 1 && n <= int(eorAt.size()) ? eorAt[size_t(n - 1)] : qsizetype(-1);
        };
        const qsizetype spanStart = r.Number == 1 ? (truth.empty() ? 0 : truth[0].Start) : nthEnd(r.Number - 1) + 5;
        const qsizetype spanEnd = nthEnd(r.Number + r.Spans - 1);
        const QByteArray span = lower.mid(spanStart, spanEnd < 0 ? -1 : spanEnd - spanStart);
        // A value that a tag of its field inside those bytes reads as is
        // text of the record's own: the record after them holding the same
        // value did not put it there (a reading stops at its record end).
        auto spanHolds = [&](const QString& field, const QString& value) {
            const QByteArray open = "<" + field.toLower().toUtf8() + ":";
            // Both sides lowered as ASCII only: letters keep their bytes.
            const QByteArray asUtf8 = value.toUtf8().toLower();
            const QByteArray as1252 =
                platform::CanEncodeWindows1252(value) ? platform::EncodeWindows1252(value).toLower() : QByteArray();
            for (qsizetype i = span.indexOf(open); i >= 0; i = span.indexOf(open, i + 1)) {
                qsizetype j = i + open.size();
                qsizetype digitsEnd = j;
                while (digitsEnd < span.size() && span[digitsEnd] >= '0' && span[digitsEnd] <= '9')
                    ++digitsEnd;
                const qsizetype close = span.indexOf('>', digitsEnd);
                if (digitsEnd == j || close < 0 || span.mid(digitsEnd, close - digitsEnd).contains('<'))
                    continue;
                const int length = span.mid(j, digitsEnd - j).toInt();
                // Blank as the import trims a value: any control or space.
                auto blank = [&](qsizetype at) { return at < span.size() && uchar(span[at]) <= 0x20; };
                qsizetype v = close + 1;
                while (blank(v))
                    ++v;
                // Read by its length in characters or in bytes, it is that
                // value between blanks: the length ends after the value and
                // before anything but blanks (a line end after a short value).
                const QByteArray rest = span.mid(v);
                const qsizetype blanks = v - close - 1;
                auto ends = [&](const QByteArray& as) {
                    if (as.isEmpty() || !rest.startsWith(as))
                        return false;
                    qsizetype after = v + as.size();
                    while (blank(after))
                        ++after;
                    const qsizetype trailing = after - v - as.size();
                    auto within = [&](qsizetype size) {
                        return blanks + size <= length && length <= blanks + size + trailing;
                    };
                    // Characters are code points: an emoji is one, not
                    // its two UTF-16 units.
                    return within(value.toUcs4().size()) || within(as.size());
                };
                if (ends(asUtf8) || ends(as1252))
                    return true;
            }
            return false;
        };
        // Past the span, only a record whose value no tag inside it reads as
        // can have put that value in.
        auto beyondOwnText = [&](const Truth& o, const QString& field, const QString& value) {
            return numberOf[size_t(&o - truth.data())] > r.Number + r.Spans - 1 && spanHolds(field, value);
        };
        if (!r.Ok) {
            EXPECT_FALSE(r.Why.isEmpty());
            return;
        }
        // No band or mode made up without a word: the default is named, or
        // the value is that of another record that wrote it and is named.
        auto ofNamedOther = [&](QString Truth::*field, bool Truth::*none, const QString& value) {
            return std::any_of(truth.begin(), truth.end(), [&](const Truth& o) {
                return &o != &t && !(o.*none) && o.*field == value && said.contains(o.Call);
            });
        };
        if (t.NoBand && record.BandAsString() == "40m") {
            EXPECT_TRUE(said.contains("no BAND, taken as 40m") || ofNamedOther(&Truth::Band, &Truth::NoBand, "40m"))
                << "record " << r.Number << ": " << said.toStdString();
        }
        if (t.NoMode && record.ModeAsString() == "CW") {
            EXPECT_TRUE(said.contains("no MODE, taken as CW") || ofNamedOther(&Truth::Mode, &Truth::NoMode, "CW"))
                << "record " << r.Number << ": " << said.toStdString();
        }
        // Unless a value read cleanly over it holds it: the bytes allow a
        // writer quoting it, and the report names it. Or the record ends at
        // a record end the other clean reading of a value walks over into
        // it: the bytes allow a record without it, and the report names
        // both readings, the length and (below) the record after that end.
        static const QRegularExpression otherReading("with lengths in [a-z]+: .*, and its record goes on past the "
                                                     "record end.*APP_TEST_LONG length \\d+ runs past the end of the file");
        const bool quoted = said.contains("holds \"<APP_TEST_LONG:") && said.contains("runs past the end of the file");
        const bool twoReadings = t.PastEnd && !quoted && said.contains(otherReading);
        if (twoReadings)
            readTwoWays.insert(r.Number);
        if (t.PastEnd && !quoted && !twoReadings) {
            ADD_FAILURE() << "record " << r.Number << " with a length past the end of the file taken: "
                          << record.QSOLine().toStdString() << "; said: " << said.toStdString();
        }
        const bool whole = record.QSOLine() == t.Line || record.QSOLine() == t.AltLine;
        // Counted once, at its own record.
        c.Whole += whole && from == r.Number;
        c.Remarked += !r.Note.isEmpty() && from == r.Number;
        if (!whole) {
            EXPECT_FALSE(r.Note.isEmpty()) << "record " << r.Number << " taken without a word: " << record.QSOLine().toStdString() << " instead of " << t.Line.toStdString();
        }
        // Valid UTF-8 is never read as Windows-1252.
        for (const auto& [got, wrote] : {std::pair{record.Name(), t.Name}, {record.QTH(), t.QTH}, {record.Comment(), t.Comment}})
            if (got != wrote && got == Misread(wrote)) {
                ADD_FAILURE() << "record " << r.Number << ": \"" << wrote.toStdString() << "\" read as \"" << got.toStdString() << "\"";
            }
        // A value of another record the reading reaches is named with that
        // record's call.
        using Get = QString Truth::*;
        const std::tuple<QString, Get, QString> fields[] = {{record.Name(), &Truth::Name, "NAME"},
                                                           {record.QTH(), &Truth::QTH, "QTH"},
                                                           {record.Comment(), &Truth::Comment, "COMMENT"},
                                                           {record.ModeAsString(), &Truth::Mode, "MODE"},
                                                           {record.BandAsString(), &Truth::Band, "BAND"}};
        for (const auto& [got, field, name] : fields) {
            // The record's own defaults are no other record's values.
            if (got == t.*field || got.isEmpty() || (field == &Truth::Band && got == "40m") ||
                (field == &Truth::Mode && got == "CW"))
                continue;
            // Of the other records that wrote it, one is named.
            QStringList writers;
            for (const Truth& o : truth)
                if (&o != &t && reaches(o) && o.*field == got && !beyondOwnText(o, name, got))
                    writers << o.Call;
            EXPECT_TRUE(writers.isEmpty() ||
                        std::any_of(writers.begin(), writers.end(), [&](const QString& w) { return said.contains(w); }))
                << "record " << r.Number << " (" << t.Call.toStdString() << ") holds \"" << got.toStdString() << "\" of "
                << writers.join(", ").toStdString() << " without naming one: " << said.toStdString();
        }
        // Value by value: each is its record's as written, or its field is
        // named; one of another record names that record's call.
        TLogRecord wrote, wroteAlt, blank;
        blank.Clear();
        wrote.ExplodeQSOLine(t.Line);
        wroteAlt.ExplodeQSOLine(t.AltLine);
        for (int i = 0; i < logtables::kFieldCount; ++i) {
            const QString got = record.FieldText(i);
            if (got == wrote.FieldText(i) || got == wroteAlt.FieldText(i))
                continue;
            const QString field = logtables::kFieldNames[i].toString();
            // Another record's value, as written or as its bytes read alone
            // (Windows-1252 that is UTF-8 too: no reader tells them apart).
            auto wroteIt = [&](const Truth& o) {
                TLogRecord other, otherAlt;
                other.ExplodeQSOLine(o.Line);
                otherAlt.ExplodeQSOLine(o.AltLine);
                return &o != &t && reaches(o) && (other.FieldText(i) == got || otherAlt.FieldText(i) == got) &&
                       !beyondOwnText(o, field, got);
            };
            // A value of another record named by its call is counted below.
            const bool ofNamed = std::any_of(truth.begin(), truth.end(),
                                             [&](const Truth& o) { return wroteIt(o) && said.contains(o.Call); });
            if (!ofNamed && !said.contains(field, Qt::CaseInsensitive)) {
                ++c.Lost;
                ADD_FAILURE() << "record " << r.Number << " (" << t.Call.toStdString() << "): " << field.toStdString()
                              << " \"" << got.toStdString() << "\" instead of \"" << wrote.FieldText(i).toStdString()
                              << "\", the field unnamed: " << said.toStdString();
            }
            // Of the other records that wrote it, one is named.
            QStringList writers;
            for (const Truth& o : truth)
                if (wroteIt(o))
                    writers << o.Call;
            if (got != blank.FieldText(i) && !writers.isEmpty() &&
                std::none_of(writers.begin(), writers.end(), [&](const QString& w) { return said.contains(w); })) {
                ++c.Elsewhere;
                ADD_FAILURE() << "record " << r.Number << " (" << t.Call.toStdString() << ") holds " << field.toStdString()
                              << " \"" << got.toStdString() << "\" of " << writers.join(", ").toStdString()
                              << " unnamed: " << said.toStdString();
            }
        }
        // Whatever is read, no value takes a record end unsaid.
        if (!said.contains("holds a record end")) {
            EXPECT_LE(record.QSOLine().count("<eor>", Qt::CaseInsensitive), t.Line.count("<eor>", Qt::CaseInsensitive))
                << "record " << r.Number << ": " << record.QSOLine().toStdString();
        }
    }, false, "XX1AA", &account);
    // The import's account, number by number.
    std::vector<QString> book;
    const TMergeResult merged = MergeADIF(book, text, utf8, "XX1AA");
    EXPECT_EQ(merged.FileRecords, fileRecords);
    EXPECT_EQ(int(merged.Records.size()), fileRecords);
    EXPECT_EQ(merged.Warnings, QStringList());
    const QStringList report = merged.SkipReasons + merged.InsideOf + merged.Remarks;
    for (int n = 1; n <= int(merged.Records.size()); ++n) {
        const TMergeResult::TRecord& o = merged.Records[size_t(n - 1)];
        EXPECT_NE(o.Outcome, TMergeResult::TOutcome::NotRead) << "record " << n << " has no outcome";
        const auto own = byNumber.find(n);
        if (own == byNumber.end())
            continue; // a piece of a record a value holds
        const Truth& t = truth[own->second];
        // Where the bare text and the reading disagree on the call, both are named.
        const QRegularExpression named(QString("^record %1 \\(([^)]* or )?%2( or [^)]*)?\\)").arg(n).arg(t.Call));
        const bool inLog = o.Outcome == TMergeResult::TOutcome::Inserted || o.Outcome == TMergeResult::TOutcome::Updated ||
                           o.Outcome == TMergeResult::TOutcome::Unchanged;
        c.Skipped += o.Outcome == TMergeResult::TOutcome::Skipped;
        c.Inside += o.Outcome == TMergeResult::TOutcome::Inside;
        const bool whole = inLog && (std::find(book.begin(), book.end(), t.Line) != book.end() ||
                                     std::find(book.begin(), book.end(), t.AltLine) != book.end());
        // Record ends its values hold split a writer's record into several of
        // the file: the piece holding its call may be the one named with it.
        const auto next = std::next(own);
        const int last = next == byNumber.end() ? int(merged.Records.size()) : next->first - 1;
        const QRegularExpression piece(QString("^record (\\d+) \\(([^)]* or )?%1( or [^)]*)?\\)").arg(t.Call));
        auto names = [&](const QString& l) {
            if (named.match(l).hasMatch())
                return true;
            const QRegularExpressionMatch m = piece.match(l);
            return m.hasMatch() && m.captured(1).toInt() > n && m.captured(1).toInt() <= last;
        };
        if (!whole) {
            EXPECT_TRUE(std::any_of(report.begin(), report.end(), names))
                << "record " << n << " (" << t.Call.toStdString() << ") not in the log whole and not named: " << report.join('\n').toStdString();
        }
        // Taken by one of two clean readings: a later record of the file,
        // read from inside the other, names this one.
        if (readTwoWays.count(n)) {
            const QRegularExpression later(
                QString("^record (\\d+)[^:]*: .*record %1 \\(([^)]* or )?%2( or [^)]*)?\\)").arg(n).arg(t.Call));
            EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const QString& l) {
                const QRegularExpressionMatch m = later.match(l);
                return m.hasMatch() && m.captured(1).toInt() > n;
            })) << "record " << n << " (" << t.Call.toStdString() << ") taken by one of two readings, named by no later record: "
                << report.join('\n').toStdString();
        }
    }
    return c;
}

} // namespace

TEST(ADIFProperty, RandomFilesOfEveryWriterStyleComeBackWholeOrNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int files = qEnvironmentVariableIsSet("MAVROTEL_ADIF_SWEEP") ? qEnvironmentVariableIntValue("MAVROTEL_ADIF_SWEEP")
                                                                       : 1;
    const bool one = qEnvironmentVariableIsSet("MAVROTEL_ADIF_SEED");
    const quint32 only = qEnvironmentVariable("MAVROTEL_ADIF_SEED").toUInt();
    constexpr int kRecords = 160;
    QElapsedTimer clock;
    clock.start();
    Counts all;
    for (size_t s = 0; s < std::size(kStyles); ++s) {
        const Style& style = kStyles[s];
        Counts styleCounts, plain;
        for (size_t l = 0; l < std::size(kLayouts); ++l) {
            for (int f = 0; f < files; ++f) {
                const quint32 seed = quint32(1000 + 100 * s + 10 * l) + quint32(f) * 10000u;
                if (one && seed != only)
                    continue;
                std::vector<Truth> truth;
                // Every file but the first of each style and layout gets the
                // shapes a reader finds hardest, at records of its seed.
                Extras x;
                if ((s + l + size_t(f)) % 2) {
                    std::mt19937 pick(seed);
                    auto below = [&](int n) { return int(pick() % quint32(n)); };
                    x.OtherWayLong = below(kRecords);
                    x.Long = below(kRecords);
                    x.EorText = std::min(kRecords - 1, x.OtherWayLong + 1);
                    x.Quote = below(kRecords);
                    x.FirstRunsPast = below(kRecords);
                }
                const QByteArray bytes = Writer(style, kLayouts[l], seed, x).File(kRecords, truth);
                // One file at a time: the sweep reads thousands.
                const QString path = dir.filePath(QString("s%1-l%2.adi").arg(s).arg(l));
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(bytes);
                out.close();
                const std::string what = std::string(style.Name) + ", layout " + std::to_string(l) + ", seed " +
                                         std::to_string(seed);
                const int failed = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
                const Counts c = ReadBack(path, bytes, truth, what);
                if (const QString keep = qEnvironmentVariable("MAVROTEL_ADIF_KEEP");
                    !keep.isEmpty() && ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failed)
                    QFile::copy(path, QDir(keep).filePath(QString("%1.adi").arg(seed)));
                std::cout << "[ seed " << seed << " ] " << style.Name << ", layout " << l << ": " << c.Records
                          << " records, " << c.Whole << " whole, " << c.Remarked << " with a remark, " << c.Skipped
                          << " skipped\n";
                // The share read whole is held over the files without the
                // hard shapes, whose records may be named instead.
                plain.Records += x.Long < 0 ? c.Records : 0;
                plain.Whole += x.Long < 0 ? c.Whole : 0;
                styleCounts.Records += c.Records;
                styleCounts.Whole += c.Whole;
                styleCounts.Remarked += c.Remarked;
                styleCounts.Skipped += c.Skipped;
                styleCounts.Phantoms += c.Phantoms;
                styleCounts.Elsewhere += c.Elsewhere;
                styleCounts.Lost += c.Lost;
            }
        }
        // Naming is no way out: most records of every style read whole.
        if (!one) {
            EXPECT_GE(plain.Whole * 100, plain.Records * style.LeastWhole) << style.Name;
        }
        all.Records += styleCounts.Records;
        all.Whole += styleCounts.Whole;
        all.Remarked += styleCounts.Remarked;
        all.Skipped += styleCounts.Skipped;
        all.Phantoms += styleCounts.Phantoms;
        all.Elsewhere += styleCounts.Elsewhere;
        all.Lost += styleCounts.Lost;
    }
    std::cout << "[ total ] " << all.Records << " records, " << all.Whole << " whole, " << all.Remarked
              << " with a remark, " << all.Skipped << " skipped, in " << clock.elapsed() << " ms" << ", " << all.Phantoms << " phantom QSOs, " << all.Elsewhere
              << " values in another QSO unnamed, " << all.Lost << " values lost unnamed" << "\n";
}

namespace {

// Files of the kind a reviewer writes by hand: seven QSOs of one writer
// style (UTF-8, lengths in characters or in bytes), one value of one record
// a run of letters counted the other way, at one length.
struct OddValue {
    int Letters;       // 1..300
    int Script;        // Greek, Cyrillic, CJK
    bool InCharacters; // the file's way; the odd value is counted the other way
    bool Alphabetical; // else CALL first
    int Field;         // ADDRESS, QTH, COMMENT
    int Record;        // which record holds it, 0..6
    int Place;         // where in a CALL-first record it stands
    bool LastValue;    // the last value of the file, then the file's end
    bool EolAtEnd;
};

QString Letters(int n, int script)
{
    static const QString scripts[] = {QString::fromUtf8("αβγδεζηθικλμνξοπρστυφχψω"),
                                      QString::fromUtf8("абвгдежзийклмнопрстуфхцчшщ"),
                                      QString::fromUtf8("東京都千代田区大阪市中央名古屋札幌福岡神戸横浜")};
    const QString& letters = scripts[script];
    QString out;
    for (int i = 0; i < n; ++i)
        out += letters[(i * 7 + n) % letters.size()];
    return out;
}

QByteArray Counted(const char* name, const QString& value, bool inCharacters)
{
    const QByteArray bytes = value.toUtf8();
    return "<" + QByteArray(name) + ":" + QByteArray::number(inCharacters ? value.toUcs4().size() : bytes.size()) +
           ">" + bytes;
}

QByteArray OddFile(const OddValue& v, std::vector<Truth>& truth)
{
    static const char* const calls[] = {"DL1AAA", "F2BBB", "OK1CCC", "DL1DDD", "UA3EEE", "JA2FFF", "K1K"};
    static const char* const bands[] = {"20m", "40m", "2m", "17m", "15m", "17m", "2m"};
    static const char* const names[] = {"Jürgen", "Zoë", "Jörg", "Hans", "Юра", "Tarō", "Bob"};
    static const char* const qths[] = {"Zürich", "Paris", "Brno", "Köln", "Москва", "東京", "Boston"};
    const char* const oddNames[] = {"ADDRESS", "QTH", "COMMENT"};
    QByteArray out = "reviewer file\r\n<ADIF_VER:5>3.1.4 <EOH>\r\n";
    for (int i = 0; i < 7; ++i) {
        Truth t;
        t.Call = calls[i];
        t.Date = QString("2024030%1").arg(i + 1);
        t.Time = QString("09%1").arg(11 + i);
        t.Band = bands[i];
        t.Mode = i % 2 ? "SSB" : "CW";
        t.Name = QString::fromUtf8(names[i]);
        t.QTH = QString::fromUtf8(qths[i]);
        t.Comment = i % 3 ? QString("tnx QSO") : QString::fromUtf8("73 de Jürgen");
        const bool odd = i == v.Record;
        const QString oddText = Letters(v.Letters, v.Script);
        if (odd && v.Field == 1)
            t.QTH = oddText;
        if (odd && v.Field == 2)
            t.Comment = oddText;
        std::vector<std::pair<const char*, QByteArray>> fields = {
            {"CALL", Counted("CALL", t.Call, v.InCharacters)},
            {"QSO_DATE", Counted("QSO_DATE", t.Date, v.InCharacters)},
            {"TIME_ON", Counted("TIME_ON", t.Time, v.InCharacters)},
            {"BAND", Counted("BAND", t.Band, v.InCharacters)},
            {"MODE", Counted("MODE", t.Mode, v.InCharacters)},
            {"NAME", Counted("NAME", t.Name, v.InCharacters)},
            {"QTH", Counted("QTH", t.QTH, v.InCharacters != (odd && v.Field == 1))},
            {"COMMENT", Counted("COMMENT", t.Comment, v.InCharacters != (odd && v.Field == 2))},
        };
        if (odd && v.Field == 0)
            fields.push_back({"ADDRESS", Counted("ADDRESS", oddText, !v.InCharacters)});
        if (v.Alphabetical)
            std::sort(fields.begin(), fields.end(),
                      [](const auto& a, const auto& b) { return qstrcmp(a.first, b.first) < 0; });
        if (odd) {
            // The odd value anywhere: at its place, or last of the file.
            const auto at = std::find_if(fields.begin(), fields.end(),
                                         [&](const auto& f) { return qstrcmp(f.first, oddNames[v.Field]) == 0; });
            auto moved = *at;
            fields.erase(at);
            const size_t place = v.LastValue ? fields.size() : v.Alphabetical ? size_t(at - fields.begin())
                                                                              : size_t(v.Place) % (fields.size() + 1);
            fields.insert(fields.begin() + qsizetype(place), moved);
        }
        t.Start = out.size();
        for (const auto& f : fields)
            out += f.second + " ";
        out += "<EOR>";
        if (i < 6 || v.EolAtEnd)
            out += "\r\n";
        TLogRecord r;
        r.ExplodeQSOLine(logtest::QSO(t.Call, t.Date, t.Time + "00", t.Band, t.Mode, t.Comment));
        r.SetName(t.Name);
        r.SetQTH(t.QTH);
        t.Line = r.QSOLine();
        truth.push_back(t);
    }
    return out;
}

} // namespace

TEST(ADIFProperty, OneValueCountedTheOtherWayLosesNoQSOAtAnyLength)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The suite: every length once, the other choices turning with it; the
    // sweep: every script and both file styles at every length, times more.
    const int sweep = qEnvironmentVariableIntValue("MAVROTEL_ADIF_SWEEP");
    const int rounds = std::max(1, sweep);
    Counts all;
    int files = 0;
    std::mt19937 rng(80);
    for (int round = 0; round < rounds; ++round) {
        for (int n = 1; n <= 300; ++n) {
            for (int variant = 0; variant < (sweep ? 6 : 1); ++variant) {
                const int k = sweep ? int(rng() % 1000000) : n + round;
                OddValue v;
                v.Letters = n;
                v.Script = sweep ? variant % 3 : k % 3;
                v.InCharacters = sweep ? variant / 3 : (k / 3) % 2;
                v.Alphabetical = (k / 7) % 2;
                v.Field = (k / 2) % 3;
                v.Record = (k / 5) % 4 == 0 ? 6 : (k / 5) % 4 == 1 ? 0 : 3 + (k % 3);
                v.Place = k / 11;
                v.LastValue = v.Record == 6 && (k / 13) % 2;
                v.EolAtEnd = (k / 17) % 2;
                std::vector<Truth> truth;
                const QByteArray bytes = OddFile(v, truth);
                const QString path = dir.filePath("odd.adi");
                ++files;
                QFile out(path);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(bytes);
                out.close();
                const std::string what = "letters " + std::to_string(n) + ", script " + std::to_string(v.Script) +
                                         (v.InCharacters ? ", file in characters" : ", file in bytes") +
                                         (v.Alphabetical ? ", alphabetical" : ", CALL first") + ", field " +
                                         std::to_string(v.Field) + ", record " + std::to_string(v.Record) +
                                         ", place " + std::to_string(v.Place) + (v.LastValue ? ", last value" : "") +
                                         (v.EolAtEnd ? ", line end" : ", no line end");
                const Counts c = ReadBack(path, bytes, truth, what);
                all.Records += c.Records;
                all.Whole += c.Whole;
                all.Remarked += c.Remarked;
                all.Skipped += c.Skipped;
                all.Phantoms += c.Phantoms;
                all.Elsewhere += c.Elsewhere;
                all.Lost += c.Lost;
            }
        }
    }
    std::cout << "[ odd values ] " << files << " files, " << all.Records << " records, " << all.Whole << " whole, "
              << all.Remarked << " with a remark, " << all.Skipped << " skipped" << ", " << all.Phantoms << " phantom QSOs, " << all.Elsewhere
              << " values in another QSO unnamed, " << all.Lost << " values lost unnamed" << "\n";
}

// Files of 1 to 10 records with what the files above lack: a field the log
// does not keep first, a long value counted the other way, a length past
// the end of the file, a last value with and without record end and line
// end, letters a guess took for Windows-1252 beside one value that is.
TEST(ADIFProperty, SmallFilesAccountForEveryRecordByNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int sweep = qEnvironmentVariableIntValue("MAVROTEL_ADIF_SWEEP");
    const bool one = qEnvironmentVariableIsSet("MAVROTEL_ADIF_SEED");
    const quint32 only = qEnvironmentVariable("MAVROTEL_ADIF_SEED").toUInt();
    const int files = sweep ? 200 * sweep : 400;
    // MAVROTEL_ADIF_SHARD=<k>/<n> reads only every n-th file from the k-th,
    // so that a long sweep runs in n processes; MAVROTEL_ADIF_FROM=<f> skips
    // the files a shorter sweep has read.
    const QStringList shard = qEnvironmentVariable("MAVROTEL_ADIF_SHARD", "0/1").split('/');
    const int shardAt = shard.value(0).toInt(), shards = std::max(1, shard.value(1).toInt());
    const int from = qEnvironmentVariableIntValue("MAVROTEL_ADIF_FROM");
    std::mt19937 rng(85);
    Counts all;
    for (int f = 0; f < files; ++f) {
        const quint32 seed = rng();
        if ((one && seed != only) || f % shards != shardAt || f < from)
            continue;
        std::mt19937 pick(seed);
        auto below = [&](int n) { return int(pick() % quint32(n)); };
        const size_t s = size_t(below(int(std::size(kStyles))));
        const size_t l = size_t(below(int(std::size(kLayouts))));
        const int records = 1 + below(10);
        Extras x;
        x.Genuine = below(2);
        x.PastEnd = below(4) == 0 ? below(records) : -1;
        x.OtherWayLong = below(3) == 0 ? below(records) : -1;
        x.Long = below(4) == 0 ? below(records) : -1;
        x.EorText = below(3) == 0 ? below(records) : -1;
        x.Quote = below(3) == 0 ? below(records) : -1;
        x.FirstRunsPast = below(3) == 0 ? below(records) : -1;
        x.LastWithoutEor = below(3) == 0;
        x.LastWithoutEol = below(2) == 0;
        x.Defaults = below(2);
        x.HeaderPastEoh = below(4) == 0;
        x.Headerless = !x.HeaderPastEoh && below(4) == 0;
        std::vector<Truth> truth;
        const QByteArray bytes = Writer(kStyles[s], kLayouts[l], seed, x).File(records, truth);
        const QString path = dir.filePath("small.adi");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const std::string what = std::string(kStyles[s].Name) + ", layout " + std::to_string(l) + ", seed " +
                                 std::to_string(seed) + ", " + std::to_string(records) + " records" +
                                 (x.Genuine ? ", genuine letters" : "") +
                                 (x.PastEnd >= 0 ? ", past the end in " + std::to_string(x.PastEnd + 1) : "") +
                                 (x.OtherWayLong >= 0 ? ", long other way in " + std::to_string(x.OtherWayLong + 1) : "") +
                                 (x.Long >= 0 ? ", long comment in " + std::to_string(x.Long + 1) : "") +
                                 (x.EorText >= 0 ? ", record-end text in " + std::to_string(x.EorText + 1) : "") +
                                 (x.Quote >= 0 ? ", quoted record in " + std::to_string(x.Quote + 1) : "") +
                                 (x.FirstRunsPast >= 0 ? ", address past the call in " + std::to_string(x.FirstRunsPast + 1) : "") +
                                 (x.LastWithoutEor ? ", no last EOR" : "") + (x.LastWithoutEol ? ", no last line end" : "") +
                                 (x.Defaults ? ", defaults" : "") + (x.HeaderPastEoh ? ", header past its EOH" : "") +
                                 (x.Headerless ? ", no header" : "");
        const int failed = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        const Counts c = ReadBack(path, bytes, truth, what);
        // MAVROTEL_ADIF_KEEP=<folder> keeps each file that failed there by its seed.
        if (const QString keep = qEnvironmentVariable("MAVROTEL_ADIF_KEEP");
            !keep.isEmpty() && ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > failed)
            QFile::copy(path, QDir(keep).filePath(QString("%1.adi").arg(seed)));
        all.Records += c.Records;
        all.Whole += c.Whole;
        all.Remarked += c.Remarked;
        all.Skipped += c.Skipped;
        all.Phantoms += c.Phantoms;
        all.Elsewhere += c.Elsewhere;
        all.Lost += c.Lost;
        all.Inside += c.Inside;
    }
    std::cout << "[ small files ] " << files << " files, " << all.Records << " records, " << all.Whole << " whole, "
              << all.Remarked << " with a remark, " << all.Skipped << " skipped, " << all.Inside << " inside another" << ", " << all.Phantoms << " phantom QSOs, " << all.Elsewhere
              << " values in another QSO unnamed, " << all.Lost << " values lost unnamed" << "\n";
}

namespace {

// Damages a file: bytes flipped, cut, doubled, dropped, tags and record
// ends put in.
QByteArray Mutated(QByteArray bytes, std::mt19937& rng)
{
    auto below = [&](qsizetype n) { return n <= 0 ? qsizetype(0) : qsizetype(rng() % quint32(n)); };
    static const char* const pieces[] = {"<EOR>", "<eor>", "<EOH>", "<CALL:", "<QSO_DATE:8>", ":", ">", "<", "<NAME:900>",
                                         "<ADDRESS:12>", "99", "\xC3", "\xE2\x80", "\xF0\x9F\x98\x80", "\xFC", "\r\n"};
    for (int n = 1 + int(below(6)); n > 0; --n) {
        const qsizetype at = below(bytes.size() + 1);
        switch (below(5)) {
        case 0:
            if (!bytes.isEmpty())
                bytes[std::min(at, bytes.size() - 1)] = char(rng());
            break;
        case 1:
            bytes.insert(at, pieces[below(qsizetype(std::size(pieces)))]);
            break;
        case 2:
            bytes.remove(at, below(40));
            break;
        case 3:
            bytes.insert(at, bytes.mid(below(bytes.size()), below(200)));
            break;
        default:
            bytes.truncate(std::max(at, bytes.size() - below(30)));
            break;
        }
    }
    return bytes;
}

} // namespace

// Whatever the bytes, every record number of the file has exactly one
// outcome. MAVROTEL_ADIF_FUZZ=<n> reads n inputs.
TEST(ADIFProperty, AnyBytesGiveEveryRecordNumberOneOutcome)
{
    const int inputs = qEnvironmentVariableIsSet("MAVROTEL_ADIF_FUZZ") ? qEnvironmentVariableIntValue("MAVROTEL_ADIF_FUZZ")
                                                                       : 300;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 rng(8585);
    std::map<TMergeResult::TOutcome, qint64> kinds;
    qint64 records = 0;
    int failures = 0;
    for (int i = 0; i < inputs; ++i) {
        const quint32 seed = rng();
        std::mt19937 pick(seed);
        QByteArray bytes;
        const int kind = int(pick() % 4);
        if (kind == 0) {
            // Random bytes, most of them ADIF's own signs.
            static const char signs[] = "<>:EORHeorh0123456789 CALL_QSO_DATE\r\n\xC3\xA4\xFC";
            for (int n = int(pick() % 600); n > 0; --n)
                bytes += pick() % 4 ? signs[pick() % (sizeof(signs) - 1)] : char(pick());
        } else {
            std::vector<Truth> truth;
            const int count = kind == 3 ? 200 + int(pick() % 2000) : 1 + int(pick() % 12);
            Extras x;
            x.Genuine = pick() % 2;
            x.PastEnd = pick() % 5 == 0 ? int(pick() % quint32(count)) : -1;
            x.OtherWayLong = pick() % 3 == 0 ? int(pick() % quint32(count)) : -1;
            x.Long = pick() % 4 == 0 ? int(pick() % quint32(count)) : -1;
            x.EorText = pick() % 3 == 0 ? int(pick() % quint32(count)) : -1;
            x.Quote = pick() % 3 == 0 ? int(pick() % quint32(count)) : -1;
            x.FirstRunsPast = pick() % 3 == 0 ? int(pick() % quint32(count)) : -1;
            x.LastWithoutEor = pick() % 3 == 0;
            x.LastWithoutEol = pick() % 2;
            x.Defaults = pick() % 2;
            x.HeaderPastEoh = pick() % 4 == 0;
            x.Headerless = !x.HeaderPastEoh && pick() % 4 == 0;
            bytes = Writer(kStyles[pick() % std::size(kStyles)], kLayouts[pick() % std::size(kLayouts)], seed, x)
                        .File(count, truth);
            bytes = Mutated(bytes, pick);
        }
        QString text;
        bool utf8 = true;
        const QString path = dir.filePath("fuzz.adi");
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        ASSERT_TRUE(ReadADIFFile(path, text, utf8));
        std::vector<QString> book;
        const TMergeResult merged = MergeADIF(book, text, utf8, "XX1AA");
        bool ok = merged.Warnings.isEmpty() && int(merged.Records.size()) == merged.FileRecords &&
                  merged.Inserted + merged.Updated + merged.Unmatched + merged.Skipped + merged.Inside == merged.FileRecords;

        for (const TMergeResult::TRecord& r : merged.Records) {
            ++kinds[r.Outcome];
            ok = ok && r.Outcome != TMergeResult::TOutcome::NotRead;
        }
        records += merged.FileRecords;
        if (!ok && ++failures <= 5) {
            ADD_FAILURE() << "seed " << seed << " kind " << kind << ": " << merged.FileRecords << " records, "
                          << merged.Records.size() << " outcomes; " << merged.Warnings.join('\n').toStdString()
                          << "\n" << merged.SkipReasons.join('\n').toStdString();
        }
    }
    std::cout << "[ fuzz ] " << inputs << " inputs, " << records << " records: " << kinds[TMergeResult::TOutcome::Inserted]
              << " inserted, " << kinds[TMergeResult::TOutcome::Updated] << " updated, "
              << kinds[TMergeResult::TOutcome::Unchanged] << " unchanged, " << kinds[TMergeResult::TOutcome::Skipped]
              << " skipped, " << kinds[TMergeResult::TOutcome::Inside] << " inside another, "
              << kinds[TMergeResult::TOutcome::NotRead] << " not read; " << failures << " failures\n";
    EXPECT_EQ(failures, 0);
}
