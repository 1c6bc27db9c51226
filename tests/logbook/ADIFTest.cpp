/*
 * Runs ADIF reading, merging and writing at three levels: ReadADIFRecords on bare text, MergeADIF
 * on a list of log lines in memory, and TLogInterface on files in the fixture's folder. Expected
 * values are log lines built by the QSO helper and TLogRecord::QSOLine, so a record is compared
 * whole. Results of an import come back through callbacks: the latest report is kept in seen, the
 * status texts gather in events. Much of it concerns the length in a tag, which writers count in
 * characters or in bytes; the reader has to pick the reading that keeps records whole and name
 * what stays in doubt.
 */
#include "tests/logbook/LogbookFixture.h"

#include "logbook/ADIF.h"
#include "platform/core/TextCodec.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/LogbookSample.h"

#include <map>
#include <tuple>

using logtest::Crlf;
using logtest::LogbookTest;
using logtest::QSO;

namespace {

// A log line has 36 columns split by semicolons, counted from 0 by the section calls below: 3 is
// the call, 15 the comment, 17 the name, 18 the QTH. Empty columns still hold their place, so one
// semicolon more or less here shifts the values behind it.
const QString kExample = QStringLiteral(
    "XX1AA;20190312;143205;XX2BB;20m;SSB;;14.205;;;;59;;57;;nice signal;;Bob;Springfield;FN42;291;NA;05;MA;;N;;N;;N;N;;;;N;N");

// The counts start at -1 so that an import reported with zero QSOs can be told from a report that
// did not arrive. The struct is filled by position, so the order of the members must match the
// braces in the callback.
struct ImportSeen {
    QString file;
    bool success = false;
    int qsos = -1, inserted = -1, updated = -1, calls = 0;
};

class ADIFTest : public LogbookTest {
protected:
    ADIFTest()
    {
        // The callback replaces the whole struct, so the numbers are those of the latest import,
        // while calls goes up by one from its old value. A test that sets its own OnLogImport cuts
        // this off, and seen then stays as it was.
        log.OnLogImport = [this](const QString& f, bool ok, int qsos, int ins, int upd, qint64) {
            seen = {f, ok, qsos, ins, upd, seen.calls + 1};
        };
    }

    QString WriteADIF(const QByteArray& bytes, const QString& name = "in.adi")
    {
        Write(bytes, name);
        return QDir(folder).filePath(name);
    }

    // Lines an ADIF text gives when read on its own.
    static QStringList Records(const QByteArray& utf8)
    {
        // The text goes to the reader directly, without a log or a file. A good record gives its
        // log line and a refused one "bad" with its number, so one list shows the order, the count
        // and which records failed. The bytes are decoded as UTF-8 here, so Windows-1252 input has
        // to go through an imported file instead.
        QStringList lines;
        const QString text = QString::fromUtf8(utf8);
        ReadADIFRecords(text, true, [&](const TADIFRecordResult& r, TLogRecord& rec) {
            lines << (r.Ok ? rec.QSOLine() : "bad " + QString::number(r.Number));
        });
        return lines;
    }

    ImportSeen seen;
};

} // namespace

TEST_F(ADIFTest, RecordFormsOfTheExampleLine)
{
    // Empty columns give no tag, and the number in a tag is the length of its value: "nice signal"
    // has 11 characters, so its tag is COMMENT:11. The whole text is compared, so the order of the
    // tags is fixed here too.
    EXPECT_EQ(TLogRecord::GetADIFRecord(kExample),
              "<STATION_CALLSIGN:5>XX1AA <QSO_DATE:8>20190312 <TIME_ON:6>143205 <CALL:5>XX2BB <BAND:3>20m "
              "<MODE:3>SSB <FREQ:6>14.205 <RST_SENT:2>59 <RST_RCVD:2>57 <COMMENT:11>nice signal <NAME:3>Bob "
              "<QTH:11>Springfield <GRIDSQUARE:4>FN42 <DXCC:3>291 <CONT:2>NA <CQZ:2>05 <STATE:2>MA <QSL_SENT:1>N "
              "<QSL_RCVD:1>N <LOTW_QSL_SENT:1>N <LOTW_QSL_RCVD:1>N <EQSL_QSL_SENT:1>N <EQSL_QSL_RCVD:1>N <EOR>");
    TLogRecord r;
    // The LoTW form leaves out the station call, the reports, the name and the QSL states, and
    // puts the mode before the date. Tags such as SUBMODE, BAND_RX, PROP_MODE and SAT_NAME appear
    // when the record has a value for them, as the next two checks show.
    EXPECT_EQ(r.GetLoTWRecord(kExample),
              "<CALL:5>XX2BB <BAND:3>20m <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <FREQ:6>14.205 <EOR>");
    r.ExplodeQSOLine(kExample);
    // FT4 is set both as mode and as submode, and the receive band differs from the other one, so
    // the check sees where the extra tags go between the fixed ones: SUBMODE behind the time,
    // BAND_RX before FREQ, and the satellite tags at the end.
    r.SetModeAsString("FT4");
    r.SetSubMode("FT4");
    r.SetBandRXAsString("40m");
    r.SetPropModeAsString("SAT");
    r.SetSATName("AO-7");
    EXPECT_EQ(TLogRecord().GetLoTWRecord(r.QSOLine()),
              "<CALL:5>XX2BB <BAND:3>20m <MODE:3>FT4 <QSO_DATE:8>20190312 <TIME_ON:6>143205 <SUBMODE:3>FT4 "
              "<BAND_RX:3>40m <FREQ:6>14.205 <PROP_MODE:3>SAT <SAT_NAME:4>AO-7 <EOR>");
    // A contact over the Internet is never signed as a radio QSO: its mode goes along.
    r.ExplodeQSOLine(kExample);
    r.SetPropModeAsString("INTERNET");
    EXPECT_EQ(TLogRecord().GetLoTWRecord(r.QSOLine()),
              "<CALL:5>XX2BB <BAND:3>20m <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <FREQ:6>14.205 "
              "<PROP_MODE:8>INTERNET <EOR>");
}

// Of four QSOs two must stay out of the export: the early one is dated before the start date, the
// foreign one has another station call. The other two go out and must come back in a second log
// exactly as they were.
TEST_F(ADIFTest, ExportThenImportGivesTheSameLines)
{
    TLogRecord r;
    r.ExplodeQSOLine(kExample);
    // Both values are awkward on the way: "é" is one byte in Windows-1252 and two in UTF-8, and a
    // semicolon separates columns in the log. The expected line is taken from QSOLine after the
    // setters, so the test holds whatever the record makes of the semicolon.
    r.SetName(QString::fromUtf8("José"));
    r.SetComment("a;b");
    const QString accents = r.QSOLine();
    r.ExplodeQSOLine(QSO("XX3CC", "20200101", "101010", "20m", "FT4"));
    r.SetBandRXAsString("40m");
    r.SetFreqRXAsString("7.074");
    r.SetSubMode("FT4");
    const QString split = r.QSOLine();
    const QString early = QSO("XX4DD", "20180101", "000000", "40m", "CW");
    const QString foreign = QSO("XX5EE", "20200101", "000000", "40m", "CW", {}, "XX9ZZ");
    OpenWith({accents, split, early, foreign});

    const QString adi = QDir(folder).filePath("out.adi");
    ASSERT_TRUE(log.ADIFExport(adi, false, "20190101"));
    EXPECT_EQ(events.last(), "2 QSOs exported");
    // The date remembered is that of the newer QSO exported, 20200101, not the start date 20190101
    // that was passed in.
    EXPECT_EQ(log.LastADIFExport, "20200101");
    const QByteArray bytes = Read("out.adi");
    EXPECT_TRUE(bytes.startsWith("ADIF Export from Mavrotel\r\n<PROGRAMID:8>Mavrotel\r\n<EOH>\r\n"));
    EXPECT_TRUE(bytes.contains("<NAME:4>Jos\xE9 ")) << "Windows-1252: four characters, four bytes";
    EXPECT_FALSE(bytes.contains("XX4DD")) << "older than the start date";
    EXPECT_FALSE(bytes.contains("XX9ZZ")) << "another station call";

    // A separate log with the same call imports the file, so nothing held by the first one can
    // help. A third interface then reads that log from disk, which shows that the lines were
    // written and not just kept in memory.
    TLogInterface other;
    other.SetMyCall("XX1AA");
    other.LogFolder = folder;
    other.LogFileName = "other.log";
    ASSERT_TRUE(other.NewLogFile());
    ASSERT_TRUE(other.Open());
    other.ADIFImport(adi);
    EXPECT_EQ(other.LogBook(), std::vector<QString>({accents, split}));
    TLogInterface reread;
    reread.SetMyCall("XX1AA");
    reread.LogFolder = folder;
    reread.LogFileName = "other.log";
    ASSERT_TRUE(reread.Open());
    EXPECT_EQ(reread.LogBook(), other.LogBook());
}

// A log merged with its own export must stay as it is: a record finds its QSO and writes back the
// same values. One value lost or changed on the way out or in would alter the file and fail the
// byte comparison. The start date lies before all three QSOs, so the export is complete.
TEST_F(ADIFTest, SelfMergeUpdatesEveryQSOAndInsertsNone)
{
    const QStringList lines = {kExample, QSO("XX3CC", "20200101", "101000", "40m", "CW"),
                               QSO("XX4DD", "20200102", "101000", "40m", "RTTY")};
    OpenWith(lines);
    const QByteArray before = Read();
    const QString adi = QDir(folder).filePath("self.adi");
    ASSERT_TRUE(log.ADIFExport(adi, false, "19450101"));
    log.ADIFImport(adi);
    EXPECT_EQ(seen.calls, 1);
    // The callback names the logbook that was merged into, not the ADIF file that was read.
    EXPECT_EQ(seen.file, Path());
    EXPECT_EQ(seen.qsos, 3);
    EXPECT_EQ(seen.inserted, 0);
    EXPECT_EQ(seen.updated, 3);
    EXPECT_EQ(events.last(), "0 QSOs inserted, 3 QSOs updated");
    EXPECT_EQ(Read(), before);
    EXPECT_EQ(Read("test.log.bak"), before);
}

// The time is part of the key that joins an ADIF record to a QSO, and the rule depends on its
// length. With six digits the minute decides: 143259 finds 143205, 143305 does not. With four
// digits the seconds count as 00, so 1432 finds 143200 but not 143205, and the record is added as
// a new QSO.
TEST_F(ADIFTest, KeysWithAndWithoutSeconds)
{
    struct Case {
        const char* logTime;
        const char* adifTime;
        bool matches;
    };
    const Case cases[] = {
        {"143205", "143259", true},  // seconds: any QSO of that minute
        {"143205", "1432", false},   // no seconds: exactly 143200
        {"143200", "1432", true},
        {"143200", "143200", true},
        {"143205", "143205", true},
        {"143205", "143305", false},
    };
    for (const Case& c : cases) {
        OpenWith({QSO("XX2BB", "20190312", c.logTime, "20m", "SSB", "old")});
        // The tag's length comes from the case, 4 or 6, because a fixed number would cut the
        // longer time or run past the shorter one. The band is written as 20M against 20m in the
        // log, so the match must not depend on upper or lower case.
        const QString adi = WriteADIF(QString("<EOH>\n<CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:%1>%2 <BAND:3>20M "
                                              "<MODE:3>SSB <COMMENT:3>new <EOR>\n")
                                          .arg(strlen(c.adifTime))
                                          .arg(c.adifTime)
                                          .toUtf8());
        log.ADIFImport(adi);
        EXPECT_EQ(seen.updated, c.matches ? 1 : 0) << c.logTime << " " << c.adifTime;
        EXPECT_EQ(seen.inserted, c.matches ? 0 : 1) << c.logTime << " " << c.adifTime;
        // On a match the comment changes from "old" to "new" but the time stays the log's, so a
        // record with 143259 does not overwrite 143205.
        if (c.matches) {
            EXPECT_EQ(log.LogBook().size(), 1u);
            EXPECT_TRUE(log.LogBook()[0].contains(QString(";%1;").arg(c.logTime))) << "the log keeps its time";
            EXPECT_TRUE(log.LogBook()[0].contains(";new;"));
        }
    }
}

// Two plain records are read in many layouts, and the result must be the same two lines. r2 has
// upper-case names and no space between its tags, r3 has lower-case names and spaces, so joining
// them in one text covers both styles.
TEST_F(ADIFTest, ReaderLayouts)
{
    const QString xx2 = QSO("XX2BB", "20190312", "1432", "20m", "CW");
    const QString xx3 = QSO("XX3CC", "20190312", "1433", "20m", "CW");
    const QByteArray r2 = "<CALL:5>XX2BB<QSO_DATE:8>20190312<TIME_ON:4>1432<BAND:3>20m<MODE:2>CW<STATION_CALLSIGN:5>XX1AA";
    const QByteArray r3 = "<call:5>XX3CC <qso_date:8>20190312 <time_on:4>1433 <band:3>20m <mode:2>CW "
                          "<station_callsign:5>XX1AA";
    EXPECT_EQ(Records("header\r\n<eoh>\r\n" + r2 + "<eor>" + r3 + "<EoR>\r\n"), QStringList({xx2, xx3}))
        << "two records on one line";
    EXPECT_EQ(Records(r2 + "<EOR>\n" + r3 + "<EOR>\n"), QStringList({xx2, xx3})) << "no header";
    EXPECT_EQ(Records("exported by hand\n" + r2 + "<EOR>\n"), QStringList({xx2})) << "no EOH: all records";
    EXPECT_EQ(Records("<EOH>" + r2 + "<APP_X_Y:3:S>abc<EOR>"), QStringList({xx2})) << "unknown tags and types";
    EXPECT_EQ(Records("<EOH>" + r2), QStringList({xx2})) << "a last record without EOR is read";
    EXPECT_EQ(Records("<EOH>" + r2 + "<EOR>\r\n<APP_LoTW_EOF>\r\n"), QStringList({xx2})) << "no field: no record";

    // Garbage never takes over a field or crashes.
    EXPECT_EQ(Records("<EOH><COMMENT:13><CALL:5>XX9ZZ" + r2 + "<EOR>").value(0).section(';', 3, 3), "XX2BB");
    // A complete record stands before the damaged one, to show that a length running past the end
    // harms the record it stands in and not the one before.
    const QStringList cut = Records("<EOH>" + r2 + "<EOR><CALL:99999>x");
    EXPECT_EQ(cut, QStringList({xx2, "bad 2"})) << "a length past the end: the rest, no date";
    // Three things that are no tags: one without a name, one whose length is no number, and a bare
    // "<" in text. The reader passes over them and still finds the fields behind.
    EXPECT_EQ(Records("<EOH><:5>abcde" + r2 + "<EOR>"), QStringList({xx2}));
    EXPECT_EQ(Records("<EOH><CALL:x>" + r2 + "<EOR>"), QStringList({xx2}));
    EXPECT_EQ(Records("<EOH> a < b " + r2 + "<EOR>"), QStringList({xx2}));

    // Text that looks like the end of a record inside a value, and record
    // ends written as a tag with a length.
    const QString said = Records("<EOH>" + r2 + "<COMMENT:13>see <EOR> you<EOR>" + r3 + "<EOR>").value(0);
    // The comment is four characters, the five of "<EOR>" and four more, which makes 13, so the
    // record end lies inside the counted value and must stay text. The next check counts the
    // records of the same text: two, not three.
    EXPECT_EQ(said.section(';', 15, 15), "see <EOR> you");
    EXPECT_EQ(Records("<EOH>" + r2 + "<COMMENT:13>see <EOR> you<EOR>" + r3 + "<EOR>").size(), 2);
    EXPECT_EQ(Records("<EOH>" + r2 + "<EOR:0>" + r3 + "<eor:0>"), QStringList({xx2, xx3}));
    EXPECT_EQ(Records("<EOH>" + r2 + "<EOR:0>" + r3 + "<EOR>" + r2 + "<EOR>"), QStringList({xx2, xx3, xx2}));
    QByteArray binary;
    // 7919 is odd, so each block of 256 products runs through all 256 byte values once, sixteen
    // times in 4096 bytes, in the same order on each run. Angle brackets, zero bytes and invalid
    // UTF-8 are thus included without a random source.
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 7919) % 256);
    const QStringList noise = Records(binary);
    // An empty list passes too, since noise need not contain a record at all; what the check
    // forbids is a QSO made from it.
    EXPECT_TRUE(std::all_of(noise.begin(), noise.end(), [](const QString& l) { return l.startsWith("bad"); }))
        << noise.join(' ').toStdString();
    // Two record ends without fields count as records 1 and 2 and are refused. The unfinished tag
    // behind them, cut before its closing bracket, adds no third entry.
    EXPECT_EQ(Records("<EOH><EOR><EOR><CALL:3"), QStringList({"bad 1", "bad 2"})) << "empty records are no QSOs";
}

// "Jürgen" has six characters but seven bytes in UTF-8, as "ü" takes two. Either number must give
// the whole name. In the third form 7 also fits the characters with the space behind the name, and
// that space must not stay in the value.
TEST_F(ADIFTest, CharacterAndByteCountedValues)
{
    const QByteArray tail = "<CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:4>1432 <EOR>";
    auto name = [](const QStringList& lines) { return lines.value(0).section(';', 17, 17); };
    // A writer counting characters, one counting UTF-8 bytes, and Windows-1252.
    EXPECT_EQ(name(Records("<EOH><NAME:6>J\xC3\xBCrgen" + tail)), QString::fromUtf8("Jürgen"));
    EXPECT_EQ(name(Records("<EOH><NAME:7>J\xC3\xBCrgen" + tail)), QString::fromUtf8("Jürgen"));
    EXPECT_EQ(name(Records("<EOH><NAME:7>J\xC3\xBCrgen " + tail)), QString::fromUtf8("Jürgen"));

    // This text goes through a file because the import settles the code page: 0xFC is "ü" in
    // Windows-1252 and not valid in UTF-8. In Windows-1252 one character is one byte, so 6 is
    // right in both ways of counting.
    const QString adi = WriteADIF("<EOH><NAME:6>J\xFCrgen " + tail);
    OpenWith({});
    log.ADIFImport(adi);
    ASSERT_EQ(log.LogBook().size(), 1u);
    EXPECT_EQ(log.LogBook()[0].section(';', 17, 17), QString::fromUtf8("Jürgen"));
}

// "Grüße 73 <3" has 11 characters and 13 bytes. Taken as bytes, 11 stops just before "<3" and
// loses it; taken as characters, 13 runs past the space into the next tag. Neither wrong reading
// may win.
TEST_F(ADIFTest, LengthsInCharactersOrInBytesKeepTheWholeValue)
{
    const QByteArray tail = "<CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:4>1432 <EOR>";
    auto comment = [](const QStringList& lines) { return lines.value(0).section(';', 15, 15); };
    struct Case {
        QByteArray value; // "<COMMENT:n>..." as a writer put it
        const char* read;
    };
    // Some literals are split before "e" because a hex escape takes in the hex digits that follow
    // it, and "e" is one. Each text comes with its character count and with its byte count. Some
    // have no space before the next tag, and there a count that is too large lands inside that tag
    // at once.
    const Case cases[] = {
        // A "<" in the text: the byte count lands before it, the character count on the next tag.
        {"<COMMENT:11>Gr\xC3\xBC\xC3\x9F" "e 73 <3 ", "Grüße 73 <3"},
        {"<COMMENT:13>Gr\xC3\xBC\xC3\x9F" "e 73 <3 ", "Grüße 73 <3"},
        {"<COMMENT:11>Gr\xC3\xBC\xC3\x9F" "e 73 <3", "Grüße 73 <3"},
        {"<COMMENT:13>Gr\xC3\xBC\xC3\x9F" "e 73 <3", "Grüße 73 <3"},
        // Four bytes, two UTF-16 units, one character.
        {"<COMMENT:14>emoji \xF0\x9F\x98\x80 at end ", "emoji 😀 at end"},
        {"<COMMENT:17>emoji \xF0\x9F\x98\x80 at end ", "emoji 😀 at end"},
        {"<COMMENT:14>emoji \xF0\x9F\x98\x80 at end", "emoji 😀 at end"},
        {"<COMMENT:4>\xF0\x9F\x98\x80 73 ", "😀 73"},
        {"<COMMENT:7>\xF0\x9F\x98\x80 73 ", "😀 73"},
        // Two bytes would cut the "ü" in half.
        {"<COMMENT:2>J\xC3\xBC ", "Jü"},
        {"<COMMENT:3>J\xC3\xBC", "Jü"},
        {"<COMMENT:13><tnx> f\xC3\xBCr QSO ", "<tnx> für QSO"},
        {"<COMMENT:14><tnx> f\xC3\xBCr QSO ", "<tnx> für QSO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(comment(Records("<EOH>" + c.value + tail)), QString::fromUtf8(c.read)) << c.value.toStdString();

    // Whole files of each style, and the same text in Windows-1252.
    struct File {
        QString name;
        QByteArray bytes;
    };
    // A file that cannot be opened gives empty bytes, which the assertion below turns into a clear
    // stop instead of a puzzling comparison later.
    auto fixture = [](const QString& name) {
        QFile f(testsupport::FixtureFile("adif/" + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray characters = fixture("utf8-characters.adi");
    ASSERT_FALSE(characters.isEmpty());
    const File files[] = {
        {"utf8-characters.adi", characters},
        {"utf8-bytes.adi", fixture("utf8-bytes.adi")},
        {"windows-1252.adi", "<EOH><CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:4>1432 <NAME:6>J\xFCrgen "
                             "<COMMENT:11>Gr\xFC\xDF" "e 73 <3 <EOR>"},
    };
    // The first two files share their expected values: the same three QSOs, counted in characters
    // in one and in bytes in the other. The Windows-1252 text has one record, so the loop leaves
    // it before the checks on the second and third.
    for (const File& f : files) {
        SCOPED_TRACE(f.name.toStdString());
        OpenWith({});
        events.clear();
        log.ADIFImport(WriteADIF(f.bytes, f.name));
        EXPECT_TRUE(events.filter("skipped").isEmpty()) << events.join('\n').toStdString();
        const std::vector<QString>& book = log.LogBook();
        // A wrong size has to stop the test here, as the lines below index the book.
        ASSERT_EQ(book.size(), f.name.startsWith("utf8") ? 3u : 1u);
        EXPECT_EQ(book[0].section(';', 17, 17), QString::fromUtf8("Jürgen"));
        EXPECT_EQ(book[0].section(';', 15, 15), QString::fromUtf8("Grüße 73 <3"));
        if (book.size() < 3)
            continue;
        EXPECT_EQ(book[1].section(';', 15, 15), QString::fromUtf8("emoji 😀 at end"));
        EXPECT_EQ(book[2].section(';', 18, 18), QString::fromUtf8("Zürich"));
        EXPECT_EQ(book[2].section(';', 15, 15), QString::fromUtf8("<tnx> für QSO"));
    }
}

namespace {

// A QSO of the writer-style files: 12:00 on 20m SSB.
QString TailQSO(const QString& call, const QString& date, const QString& comment, const QString& name = {})
{
    // QSO is given no name, so its line is opened as a record, gets the name and is written back.
    // The result has the form of a line in the book and can be compared as text.
    TLogRecord r;
    r.ExplodeQSOLine(QSO(call, date, "120000", "20m", "SSB", comment));
    r.SetName(name);
    return r.QSOLine();
}

// Every QSO of tails-characters.adi and tails-bytes.adi, whole.
QStringList TailQSOs()
{
    return {TailQSO("XX2AA", "20240101", "Юра <3>"),
            TailQSO("XX2BB", "20240102", "Москва <QTH>"),
            TailQSO("XX2CC", "20240103", "日本 <JA>"),
            TailQSO("XX2DD", "20240104", "語—😀👍🎉<NAME:3>b52x!"),
            TailQSO("XX2EE", "20240105", "еłвβе<:5>:"),
            TailQSO("XX2FF", "20240106", "", "Jürgen Müller"),
            TailQSO("XX2GG", "20240107", "", "Bob")};
}

} // namespace

// Here the wrong count can also give a reading that looks sound. The five signs before "<NAME:3>"
// take 18 bytes, and the whole value has 18 characters, so COMMENT:18 read as bytes would end
// there and turn "b52" into a name. The same value counted in bytes is 31.
TEST_F(ADIFTest, AValueEndingInTagLikeTextIsReadAsItsWriterCounted)
{
    // Alone in a file, this one field shows how the writer counted; the
    // plain QSO after it is never swallowed.
    struct Case {
        const char* field;
        const char* comment;
        const char* name;
    };
    // The cases come in pairs, characters first, then bytes. The name has 13 characters or 15
    // bytes, and the text behind it up to the next tag belongs to no field. Read the other way, 13
    // bytes would end in "Jürgen Müll" and 15 characters would take in a space and a slash.
    const Case cases[] = {
        {"<COMMENT:7>Юра <3>", "Юра <3>", ""},
        {"<COMMENT:10>Юра <3>", "Юра <3>", ""},
        {"<COMMENT:12>Москва <QTH>", "Москва <QTH>", ""},
        {"<COMMENT:18>Москва <QTH>", "Москва <QTH>", ""},
        {"<COMMENT:7>日本 <JA>", "日本 <JA>", ""},
        {"<COMMENT:11>日本 <JA>", "日本 <JA>", ""},
        {"<COMMENT:18>語—😀👍🎉<NAME:3>b52x!", "語—😀👍🎉<NAME:3>b52x!", ""},
        {"<COMMENT:31>語—😀👍🎉<NAME:3>b52x!", "語—😀👍🎉<NAME:3>b52x!", ""},
        {"<COMMENT:10>еłвβе<:5>:", "еłвβе<:5>:", ""},
        {"<COMMENT:15>еłвβе<:5>:", "еłвβе<:5>:", ""},
        {"<NAME:13>Jürgen Müller // op name", "", "Jürgen Müller"},
        {"<NAME:15>Jürgen Müller // op name", "", "Jürgen Müller"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        OpenWith({});
        events.clear();
        log.ADIFImport(WriteADIF(QByteArray("<EOH>\r\n<CALL:5>XX2AA <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m "
                                            "<MODE:3>SSB ") +
                                 c.field +
                                 " <EOR>\r\n<CALL:5>XX2GG <QSO_DATE:8>20240107 <TIME_ON:4>1200 <BAND:3>20m "
                                 "<MODE:3>SSB <NAME:3>Bob <EOR>\r\n"));
        // The second QSO is compared as well, since a value read too long in the first record
        // could take in the tags that follow.
        EXPECT_EQ(Book(), QStringList({TailQSO("XX2AA", "20240101", c.comment, c.name),
                                       TailQSO("XX2GG", "20240107", "", "Bob")}));
        // value gives an empty string when no event came at all, where last must not be called on
        // an empty list, so a silent import shows as a failed check.
        EXPECT_EQ(events.value(events.size() - 1), "2 QSOs inserted, 0 QSOs updated");
    }
}

// With seven records counted one way the file itself settles the style, so the import must give
// the QSOs without a remark. Comparing the whole event list, not just its last line, is what shows
// that.
TEST_F(ADIFTest, AFileOfEachWriterStyleGivesEveryValueWhole)
{
    for (const QString name : {"tails-characters.adi", "tails-bytes.adi"}) {
        SCOPED_TRACE(name.toStdString());
        OpenWith({});
        events.clear();
        log.ADIFImport(testsupport::FixtureFile("adif/" + name));
        EXPECT_EQ(Book(), TailQSOs());
        EXPECT_EQ(events, QStringList({"7 QSOs inserted, 0 QSOs updated"}));
    }
}

TEST_F(ADIFTest, ARecordCountedTheOtherWayIsReadThatWayAndNamedNeverLost)
{
    // A file of one writer style with a record of the other style in it,
    // then one more plain QSO: every QSO of the file, the plain one too; the
    // odd record read whole the only way it holds together, and named.
    auto fixture = [](const QString& name) {
        QFile f(testsupport::FixtureFile("adif/" + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    struct Case {
        const char* file;
        const char* field; // of the odd record, counted the other way
        const char* comment;
        const char* name;
        const char* remark; // both readings of the value
    };
    // The second reading in a remark can be traced. COMMENT:31 in characters takes the 18 of the
    // value, a space, "<EOR>", the line break and "<CALL", 18 + 1 + 5 + 2 + 5 = 31, so it would
    // reach into the next QSO. In bytes, 7 covers "Юра" and the space behind it, and the remark
    // shows the value without that space.
    const Case cases[] = {
        {"tails-bytes.adi", "<COMMENT:7>Юра <3>", "Юра <3>", "",
         "COMMENT read as \"Юра <3>\" (lengths in characters); the file counts in bytes: \"Юра\""},
        {"tails-bytes.adi", "<COMMENT:12>Москва <QTH>", "Москва <QTH>", "",
         "COMMENT read as \"Москва <QTH>\" (lengths in characters); the file counts in bytes: \"Москва\""},
        {"tails-bytes.adi", "<COMMENT:18>語—😀👍🎉<NAME:3>b52x!", "語—😀👍🎉<NAME:3>b52x!", "",
         "COMMENT read as \"語—😀👍🎉<NAME:3>b52x!\" (lengths in characters); the file counts in bytes: \"語—😀👍🎉\""},
        {"tails-bytes.adi", "<COMMENT:10>еłвβе<:5>:", "еłвβе<:5>:", "",
         "COMMENT read as \"еłвβе<:5>:\" (lengths in characters); the file counts in bytes: \"еłвβе\""},
        {"tails-characters.adi", "<NAME:15>Jürgen Müller // op name", "", "Jürgen Müller",
         "NAME read as \"Jürgen Müller\" (lengths in bytes); the file counts in characters: \"Jürgen Müller /\""},
        {"tails-characters.adi", "<COMMENT:18>Москва <QTH>", "Москва <QTH>", "",
         "COMMENT read as \"Москва <QTH>\" (lengths in bytes); the file counts in characters: \"Москва <QTH> "
         "<EOR>\""},
        {"tails-characters.adi", "<COMMENT:31>語—😀👍🎉<NAME:3>b52x!", "語—😀👍🎉<NAME:3>b52x!", "",
         "COMMENT read as \"語—😀👍🎉<NAME:3>b52x!\" (lengths in bytes); the file counts in characters: "
         "\"語—😀👍🎉<NAME:3>b52x! <EOR>\\r\\n<CALL\""},
        {"tails-characters.adi", "<COMMENT:15>еłвβе<:5>:", "еłвβе<:5>:", "",
         "COMMENT read as \"еłвβе<:5>:\" (lengths in bytes); the file counts in characters: \"еłвβе<:5>: <EOR\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.field);
        const QByteArray bytes = fixture(c.file);
        ASSERT_FALSE(bytes.isEmpty());
        OpenWith({});
        events.clear();
        // The odd record comes eighth, behind the file's seven, with the tested field as its last
        // one, so a count that is too large meets the record end at once. The plain QSO after it
        // shows that reading goes on at the right place.
        log.ADIFImport(WriteADIF(bytes + "<CALL:5>XX2ZZ <QSO_DATE:8>20240108 <TIME_ON:4>1200 " + c.field +
                                 " <EOR>\r\n<CALL:5>XX2HH <QSO_DATE:8>20240109 <TIME_ON:4>1200 <BAND:3>20m "
                                 "<MODE:3>SSB <EOR>\r\n"));
        TLogRecord odd;
        odd.ExplodeQSOLine(QSO("XX2ZZ", "20240108", "120000", "40m", "CW", QString::fromUtf8(c.comment)));
        odd.SetName(QString::fromUtf8(c.name));
        EXPECT_EQ(Book(), TailQSOs() << odd.QSOLine() << TailQSO("XX2HH", "20240109", ""));
        // Its band and mode are the record's defaults, and said so.
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({QString("record 8 (XX2ZZ): no BAND, taken as 40m; no MODE, taken as CW; ") + c.remark}));
        EXPECT_EQ(events.value(events.size() - 1), "9 QSOs inserted, 0 QSOs updated");
    }
}

// The file is generated together with its expected lines, and each result is then matched to its
// source by record number. The seed is set anew for each case, so the same files are made on each
// run, and the two unmixed cases hold the same values with different lengths.
TEST(ADIFReader, EveryRecordOfAWriterComesBackWholeOrNamed)
{
    // Values made of pieces that look like tags, in files written as a
    // writer counting characters or one counting bytes would, and the same
    // with one record in twenty counted the other way: each record is read
    // with its values as written, or named (skipped as not read whole, or
    // taken with a remark); none is lost, split or merged.
    const QStringList pieces = {"Юра", " ", "<3>", "<QTH>", "日本", "<JA>", "😀", "<NAME:3>b52", "x!", "<:5>:",
                                "еłвβе", "Jürgen", " // ", "<EOR>", "a", "73", "<eoh>", "<CALL:5>XX9ZZ"};
    struct Case {
        bool bytes;
        int otherWayOneIn; // 0: none
        int leastRead;     // of kRecords
    };
    constexpr int kRecords = 1000;
    // The thresholds leave room for text that fits more than one reading. Unmixed, five of 1000
    // records may miss; with one in twenty counted the other way about 50 records are odd ones,
    // and 60 may miss.
    const Case cases[] = {{false, 0, 995}, {true, 0, 995}, {false, 20, 940}, {true, 20, 940}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bytes ? "bytes" : "characters") + (c.otherWayOneIn ? ", mixed" : ""));
        quint32 seed = 66;
        auto next = [&seed](quint32 below) {
            // A linear generator in 32 bits: the unsigned product wraps round by the rules of the
            // language. The low bits of such a generator repeat after short periods, so the number
            // is taken from bit 8 upwards. below must not be 0, as it divides.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % below;
        };
        QString text = "generated\r\n<EOH>\r\n";
        QStringList expected;
        // Records as a reader of the bare text counts them: by record ends,
        // those in values too.
        std::map<int, int> byNumber;
        // Counts the record ends written so far, those inside values too. If the first record's
        // comment holds one "<EOR>", that record takes ends 1 and 2, and the second generated
        // record gets number 3.
        int ends = 0;
        for (int i = 0; i < kRecords; ++i) {
            QString comment, name;
            for (quint32 n = 1 + next(5); n > 0; --n)
                comment += pieces[int(next(quint32(pieces.size())))];
            for (quint32 n = next(3); n > 0; --n)
                name += pieces[int(next(quint32(pieces.size())))];
            // The inequality flips the file's style for the records drawn. In an unmixed file the
            // test against 0 fails first, so next is not called with 0.
            const bool bytes = c.bytes != (c.otherWayOneIn > 0 && next(quint32(c.otherWayOneIn)) == 0);
            // toUcs4 gives one unit for each code point, so 😀 counts as 1 character and not as the
            // 2 UTF-16 units of QString's own size; in bytes it is 4.
            auto length = [bytes](const QString& v) { return bytes ? v.toUtf8().size() : v.toUcs4().size(); };
            const QString call = QString("XX%1A").arg(i);
            byNumber[ends + 1] = i;
            // Each arg call fills the lowest place marker left in the text, values already put in
            // included. This works because no piece contains a percent sign; a piece with a marker
            // of its own would upset the calls after it.
            const QString record = QString("<CALL:%1>%2 <QSO_DATE:8>20240101 <TIME_ON:4>1200 <COMMENT:%3>%4 <NAME:%5>%6 <EOR>\r\n")
                        .arg(call.size())
                        .arg(call)
                        .arg(length(comment))
                        .arg(comment)
                        .arg(length(name))
                        .arg(name);
            ends += int(record.count("<eor>", Qt::CaseInsensitive));
            text += record;
            TLogRecord r;
            // The expected values are trimmed because pieces such as " " can stand at either end,
            // and the reader drops blanks around a value. The generated records have no band or
            // mode, so the defaults 40m and CW are expected.
            r.ExplodeQSOLine(QSO(call, "20240101", "120000", "40m", "CW", comment.trimmed()));
            r.SetName(name.trimmed());
            expected << r.QSOLine();
        }
        int read = 0, skipped = 0, inside = 0, covered = 0;
        ReadADIFRecords(text, true, [&](const TADIFRecordResult& r, TLogRecord& rec) {
            // Spans is the number of record ends a result covers. With Number 3 and Spans 2 the
            // loop below looks at record 4: if a generated record begins there, this result has
            // taken it in and must name it; if not, it was an end inside a value.
            covered += r.Spans;
            const QString said = r.Ok ? r.Note : r.Why;
            for (int k = r.Number + 1; k < r.Number + r.Spans; ++k) {
                if (const auto in = byNumber.find(k); in != byNumber.end()) {
                    ++inside;
                    EXPECT_TRUE(said.contains(QString("record %1 (XX%2A)").arg(k).arg(in->second))) << said.toStdString();
                }
            }
            // A result whose number starts no generated record means that a record was split at an
            // end inside one of its values.
            const auto own = byNumber.find(r.Number);
            if (own == byNumber.end()) {
                ADD_FAILURE() << "record " << r.Number << " is a piece of a record: " << said.toStdString();
                return;
            }
            ++(r.Ok ? read : skipped);
            // A value that differs is allowed when a note comes with it, but the call must still
            // be that of the source record, so that the note leads to the right one.
            if (r.Ok && rec.QSOLine() != expected.value(own->second)) {
                EXPECT_FALSE(r.Note.isEmpty()) << rec.QSOLine().toStdString();
                EXPECT_EQ(rec.Call(), QString("XX%1A").arg(own->second)) << r.Note.toStdString();
            } else if (!r.Ok) {
                EXPECT_FALSE(r.Why.isEmpty());
            }
        }, false, "XX1AA");
        // The two sums show that nothing is lost or counted twice: the spans add up to the record
        // ends written, and the generated records are read, skipped or named inside another.
        EXPECT_EQ(covered, ends);
        EXPECT_EQ(read + skipped + inside, kRecords);
        EXPECT_GE(read, c.leastRead);
    }
}

// The same text is run twice, as an import with its status line and through MergeADIF on an empty
// list in memory, so both ways must agree on what is skipped.
TEST_F(ADIFTest, TheImportSaysHowManyRecordsWereSkippedAndWhy)
{
    const QByteArray when = "<QSO_DATE:8>20190312 <TIME_ON:4>1432 <BAND:3>20m <MODE:2>CW ";
    const QByteArray good = "<CALL:5>XX2BB " + when + "<EOR>\r\n";
    const QByteArray noCall = when + "<EOR>\r\n";
    const QByteArray badCall = "<CALL:3>??? " + when + "<EOR>\r\n";
    const QByteArray noDate = "<CALL:5>XX3CC <TIME_ON:4>1432 <EOR>\r\n";
    // A call is the spots' call: letters and digits (or "/") both, three at least.
    const QByteArray noDigit = "<CALL:5>XXABC " + when + "<EOR>\r\n";
    const QByteArray tooShort = "<CALL:2>X2 " + when + "<EOR>\r\n";
    struct Case {
        QByteArray records;
        int skipped;
        QString status;
    };
    const Case cases[] = {
        {good + noCall + badCall + noDate, 3,
         "1 QSO inserted, 0 QSOs updated, 3 ADIF record(s) skipped (record 2: no CALL; record 3 (?\?\?): bad CALL \"???\"; "
         "record 4 (XX3CC): no QSO_DATE)"},
        {noCall + noCall + noCall + badCall + noDate + good, 5,
         "1 QSO inserted, 0 QSOs updated, 5 ADIF record(s) skipped (record 1: no CALL; record 2: no CALL; record 3: "
         "no CALL; 2 more)"},
        {noDate, 1, "No QSOs imported or updated, 1 ADIF record(s) skipped (record 1 (XX3CC): no QSO_DATE)"},
        {noDigit + tooShort + good, 2,
         "1 QSO inserted, 0 QSOs updated, 2 ADIF record(s) skipped (record 1 (XXABC): bad CALL \"XXABC\"; record 2 (X2): "
         "bad CALL \"X2\")"},
        {good, 0, "1 QSO inserted, 0 QSOs updated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status.toStdString());
        OpenWith({});
        events.clear();
        log.ADIFImport(WriteADIF("<EOH>\r\n" + c.records));
        ASSERT_FALSE(events.isEmpty());
        EXPECT_EQ(events.last(), c.status);
        std::vector<QString> book;
        const TMergeResult result = MergeADIF(book, QString::fromUtf8("<EOH>\r\n" + c.records), true, "XX1AA");
        EXPECT_EQ(result.Skipped, c.skipped);
        // Each case holds one good record except the one made of noDate alone, so the comparison,
        // 1 when true, lowers the expected count to 0.
        EXPECT_EQ(result.Inserted, 1 - (c.records == noDate));
    }
}

// The report reads as the file: a record is named the same way in every
// line that speaks of it, "record <n> (<call>)", or "record <n>" when its
// text holds no call; one whose CALL the header took is named by it; a
// quoted value is one line, its line breaks and controls shown as escapes.
// Records whose values went into a QSO with another record's are counted
// as joined.
TEST_F(ADIFTest, TheReportNamesEachRecordOneWayOnOneLine)
{
    const QByteArray when = "<QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:3>SSB ";
    struct Case {
        QByteArray file;
        QStringList lines;
        // Counts a record whose values went into the QSO of another: a piece inside a value, or a
        // repeat of the same QSO in the file.
        int joined;
    };
    // In the first file QTH:15 covers "Town <eor> edge", 4 + 1 + 5 + 1 + 4 characters, so two QSOs
    // come from three record ends, and number 3 is the piece inside record 2. In the fourth,
    // COMMENT:16 covers "x ", the 13 characters of the CALL tag with its value and the space
    // behind, so no CALL is left to read.
    const Case cases[] = {
        {"<EOH>\r\n<CALL:5>XX2BB " + when + "<EOR>\r\n<CALL:4>XX2K " + when + "<QTH:15>Town <eor> edge <EOR>\r\n",
         {"1 ADIF record(s) read as part of another:", "record 3: read as part of record 2 (XX2K)",
          "1 ADIF record(s) taken with a remark:",
          "record 2 (XX2K): QTH holds a record end (\"Town <eor> edge\"): record 3 of the file is read as part of it"},
         1},
        // The same QSO twice in the file: one QSO.
        {"<EOH>\r\n<CALL:5>XX2BB " + when + "<EOR>\r\n<CALL:5>XX2BB " + when + "<COMMENT:5>again <EOR>\r\n",
         {"1 ADIF record(s) taken with a remark:", "record 2 (XX2BB) updated record 1 (XX2BB)"}, 1},
        {"<EOH>\r\n<CALL:5>XX2AA " + when + "<EOR>\r\n<ADDRESS:900>Ring 5 <CALL:5>XX2BB " + when + "<EOR>\r\n<CALL:5>XX2CC " +
             when + "<EOR>\r\n",
         {"1 ADIF record(s) skipped:", "record 2 (XX2BB): ADDRESS length 900 runs past the end of the file",
          "1 ADIF record(s) taken with a remark:",
          "record 3 (XX2CC): read from its own start: the ADDRESS (length 900) of record 2 (XX2BB) runs past the end "
          "of the file"},
         0},
        // A value whose right length quotes the record's own CALL: the
        // record is named by the CALL its text holds.
        {"<EOH>\r\n<COMMENT:16>x <CALL:5>DL1AB " + when + "<EOR>\r\n<CALL:5>DL2CD " + when + "<EOR>\r\n",
         {"1 ADIF record(s) skipped:",
          "record 1 (DL1AB): CALL \"DL1AB\" not read (another value runs over it); COMMENT holds \"<CALL:5>DL1AB\""},
         0},
        {"<EOH>\r\n<CALL:5>DL1AB " + when + "<PROP_MODE:4>E\r\nS <EOR>\r\n<CALL:5>DL3EF <QSO_DATE:10>2024\r\n0101 "
         "<TIME_ON:4>1200 <BAND:3>20m <MODE:3>SSB <EOR>\r\n<CALL:8>DL\xE2\x80\xAE" "4GH " + when + "<EOR>\r\n<CALL:5>DL5XY " +
             when + "<PROP_MODE:6>E\x1b[1mS <EOR>\r\n<CALL:6>DL\a6ZZ " + when + "<EOR>\r\n",
         {"3 ADIF record(s) skipped:", "record 2 (DL3EF): bad QSO_DATE \"2024\\r\\n0101\"",
          "record 3 (DL\\u202E4GH): bad CALL \"DL\\u202E4GH\"", "record 5 (DL\\a6ZZ): bad CALL \"DL\\a6ZZ\"",
          "2 ADIF record(s) taken with a remark:",
          "record 1 (DL1AB): PROP_MODE \"E\\r\\nS\" not kept (the log has no such value)",
          "record 4 (DL5XY): PROP_MODE \"E\\e[1mS\" not kept (the log has no such value)"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.join('\n').toStdString());
        std::vector<QString> book;
        const TMergeResult result = MergeADIF(book, QString::fromUtf8(c.file), true, "XX1AA");
        EXPECT_EQ(result.ReportLines(), c.lines);
        EXPECT_EQ(result.Joined, c.joined);
        // The lines the log and the status line get, too.
        for (const QString& line : result.Problems + QStringList{result.SkippedText()})
            EXPECT_FALSE(std::any_of(line.begin(), line.end(), [](QChar ch) { return ch.unicode() < 0x20; }))
                << line.toStdString();
        // Each record line is said to the log as well, with the same name.
        for (const QString& line : c.lines) {
            // Headings begin with a count and are passed over. For the others the log's line
            // differs from the report's in one way: a skipped record has "skipped" put between its
            // name and its reason. section splits at ": ", and taking the rest from part 1 on
            // keeps further colons inside the reason.
            if (!line.startsWith("record "))
                continue;
            const QString skipped = "ADIF " + line.section(": ", 0, 0) + " skipped: " + line.section(": ", 1);
            EXPECT_TRUE(result.Problems.contains("ADIF " + line) || result.Problems.contains(skipped))
                << line.toStdString() << "\n" << result.Problems.join('\n').toStdString();
        }
    }
}

// The first record is inserted and the third, with the same key, must find it there, so one import
// updates a QSO that it added itself. The date 20191332 has month 13 and day 32. Two QSOs remain:
// the one the log began with and the imported one.
TEST_F(ADIFTest, RecordsTwiceInAFileAndBadDates)
{
    OpenWith({QSO("XX9ZZ", "20190101", "000000", "20m", "CW")});
    const QByteArray rec = "<CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:4>1432 <BAND:3>20m <MODE:2>CW ";
    const QString adi = WriteADIF("<EOH>\n" + rec + "<EOR>\n" + "<CALL:5>XX3CC <QSO_DATE:8>20191332 <EOR>\n" + rec +
                                  "<COMMENT:5>again <EOR>\n");
    log.ADIFImport(adi);
    EXPECT_EQ(seen.inserted, 1);
    EXPECT_EQ(seen.updated, 1);
    EXPECT_TRUE(events.contains("ADIF record 2 (XX3CC) skipped: bad QSO_DATE \"20191332\""));
    EXPECT_EQ(log.LogBook().size(), 2u);
    EXPECT_TRUE(Read().contains(";again;"));
    EXPECT_TRUE(log.SearchLog("XX2BB", TBand::bd20, TModeType::mtCW)) << "the index knows imported QSOs";

    // A merge that changes nothing still reports.
    const QString empty = WriteADIF("<EOH>\n", "empty.adi");
    log.ADIFImport(empty);
    EXPECT_EQ(seen.calls, 2);
    // An import that changes nothing is reported as not successful, yet the callback still comes,
    // so code that waits for it gets an answer.
    EXPECT_FALSE(seen.success);
    EXPECT_EQ(events.last(), "No QSOs imported or updated");
}

// A record is refused when it has no usable call or date. A missing time, band or mode does not
// refuse it: a default is taken and named, which shows what the file did not say.
TEST_F(ADIFTest, RecordsThatAreNoQSOsAreSkippedAndReported)
{
    OpenWith({});
    struct Case {
        QByteArray record;
        const char* reported; // empty: imported without a word
        const char* imported; // the call logged, or empty
    };
    const QByteArray when = "<QSO_DATE:8>20190312 <TIME_ON:4>1432 <BAND:3>20m <MODE:2>CW ";
    // A tag of length 0 counts as missing: CALL:0 gives "no CALL" and TIME_ON:0 gives "no
    // TIME_ON", the same as no tag at all.
    const Case cases[] = {
        {"<CALL:5>XX2BB " + when + "<EOR>", "", "XX2BB"},
        {when + "<NAME:3>Bob <EOR>", " skipped: no CALL", ""},
        {"<CALL:0> " + when + "<EOR>", " skipped: no CALL", ""},
        {"<CALL:6>XX2 BB " + when + "<EOR>", " (XX2 BB) skipped: bad CALL \"XX2 BB\"", ""},
        {"<CALL:3>??? " + when + "<EOR>", " (?\?\?) skipped: bad CALL \"???\"", ""},
        {"<CALL:5>XX3CC <TIME_ON:4>1432 <EOR>", " (XX3CC) skipped: no QSO_DATE", ""},
        {"<CALL:5>XX3CC <QSO_DATE:4>2019 <EOR>", " (XX3CC) skipped: bad QSO_DATE \"2019\"", ""},
        {"<CALL:5>XX4DD <QSO_DATE:8>20190313 <EOR>",
         " (XX4DD): no TIME_ON, taken as 000000; no BAND, taken as 40m; no MODE, taken as CW", "XX4DD"},
        {"<CALL:5>XX5EE <QSO_DATE:8>20190314 <TIME_ON:0> <BAND:3>20m <MODE:2>CW <EOR>",
         " (XX5EE): no TIME_ON, taken as 000000", "XX5EE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        OpenWith({});
        events.clear();
        log.ADIFImport(WriteADIF("<EOH>\r\n" + c.record + "\r\n"));
        const QStringList about = events.filter("ADIF record 1");
        // reported holds the text behind the record number, and an empty one means that no event
        // may mention the record. Its first character is tested, which is the end mark in an empty
        // C string.
        EXPECT_EQ(about, *c.reported ? QStringList({QString("ADIF record 1") + c.reported}) : QStringList());
        EXPECT_EQ(log.LogBook().size(), *c.imported ? 1u : 0u);
        if (*c.imported) {
            EXPECT_EQ(log.LogBook()[0].section(';', 3, 3), c.imported);
        }
    }
    // The log is the one left by the last case, whose time was empty, so reordering the cases
    // changes what is checked here.
    TLogRecord r;
    r.ExplodeQSOLine(log.LogBook().at(0));
    EXPECT_EQ(r.TimeOnAsString(), "000000");

    // A file cut short: its last record counts when it is a QSO, and is
    // reported either way.
    OpenWith({});
    events.clear();
    // The last record has its call, date, time, band and mode and lacks just the record end, so it
    // is imported and named.
    log.ADIFImport(WriteADIF("<EOH>\r\n<CALL:5>XX2BB " + when + "<EOR>\r\n<CALL:5>XX3CC " + when));
    EXPECT_EQ(seen.inserted, 2);
    EXPECT_TRUE(events.contains("ADIF record 2 (XX3CC): no EOR at the end of the file")) << events.join('\n').toStdString();
    // Here the text breaks off inside a tag, before the date was given, so both reasons appear in
    // one line. The log is not opened anew and still holds the QSOs of the import above.
    log.ADIFImport(WriteADIF("<EOH>\r\n<CALL:5>XX2BB " + when + "<EOR>\r\n<CALL:5>XX3CC <QSO_DA"));
    EXPECT_TRUE(events.contains("ADIF record 2 (XX3CC) skipped: no EOR at the end of the file; no QSO_DATE"))
        << events.join('\n').toStdString();
}

// Open succeeds although no log file exists, and the file comes with the first import: the header
// line, then the QSO. The record names no band or mode, so 40m and CW are expected, and the
// four-digit time gets seconds 00.
TEST_F(ADIFTest, ImportIntoALogbookNotWrittenYetCreatesIt)
{
    const QByteArray record = "<EOH>\r\n<CALL:5>XX2BB <QSO_DATE:8>20190312 <TIME_ON:4>1432 <EOR>\r\n";
    const QString adi = WriteADIF(record);
    ASSERT_TRUE(log.Open());
    ASSERT_FALSE(QFile::exists(Path()));
    log.ADIFImport(adi);
    EXPECT_EQ(seen.inserted, 1);
    EXPECT_EQ(events.last(), "1 QSO inserted, 0 QSOs updated");
    const QString line = QSO("XX2BB", "20190312", "143200", "40m", "CW");
    EXPECT_EQ(Read(), logtest::Crlf({TLogRecord::FileHeader(), line}));
    EXPECT_EQ(Book(), QStringList({line}));

    // What cannot be imported is said, and nothing is made.
    struct Case {
        QString folder, adi, said;
    };
    const QString missing = QDir(folder).filePath("missing.adi");
    const QString blocked = QDir(folder).filePath("test.log"); // a file where the folder should be
    // The second case needs the import above: it made test.log, and a path that is a file cannot
    // also serve as a folder. In the first case the ADIF file is missing, and the check for x.log
    // below shows that no empty log is left behind.
    const Case cases[] = {
        {folder + "/new", missing, missing + " not found, nothing imported"},
        {blocked, adi, "Logbook " + blocked + "/x.log could not be created, nothing imported"},
    };
    for (const Case& c : cases) {
        TLogInterface other;
        QStringList said;
        other.OnLogEvent = [&](const QString& s) { said << s; };
        other.SetMyCall("XX1AA");
        other.LogFolder = c.folder;
        other.LogFileName = "x.log";
        other.ADIFImport(c.adi);
        EXPECT_EQ(said.value(said.size() - 1), c.said);
        EXPECT_FALSE(QFile::exists(c.folder + "/x.log"));
    }
}

// Three of the report's four records match a QSO and update it; the fourth matches none and must
// be named, not inserted. The rule of the minute holds here too: 143244 in the report finds
// 143205, and the log keeps its own seconds.
TEST_F(ADIFTest, LoTWReportOnlyConfirms)
{
    TLogRecord r;
    // Entity, state and zone differ between the three QSOs because they decide what the report may
    // change: the empty state is filled for entities 291 and 6 but not for 230, and the zone given
    // as "1" is stored as "01".
    auto line = [&](const char* call, const char* dxcc, const char* state, const char* cqz) {
        r.ExplodeQSOLine(QSO(call, "20190312", "143205", "20m", "SSB"));
        r.SetDXCC(dxcc);
        r.SetState(state);
        r.SetCQZ(cqz);
        return r.QSOLine();
    };
    OpenWith({line("XX2BB", "291", "", "05"), line("XX3CC", "230", "", "14"), line("XX4DD", "6", "", "")});
    const QString reportFolder = QDir(folder).filePath("lotw");
    QDir().mkpath(reportFolder);
    // The import below is not given the report's path; it finds the file through this folder,
    // under the name lotwreport.adi.
    log.LoTWInterface().LoTWReportPath = reportFolder;
    Write("ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2026-03-01 12:34:56\n"
          "<APP_LoTW_NUMREC:1>4\n<eoh>\n"
          "<CALL:5>XX2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143244 <QSL_RCVD:1>Y "
          "<DXCC:3>291 <STATE:2>MA <GRIDSQUARE:4>FN42 <eor>\n"
          "<CALL:5>XX3CC <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <STATE:2>XY <eor>\n"
          "<CALL:5>XX4DD <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <STATE:2>AK <CQZ:1>1 <eor>\n"
          "<CALL:5>XX5EE <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <eor>\n<APP_LoTW_EOF>\n",
          "lotw/lotwreport.adi");
    log.ADIFImportLoTW({}, {Path()});
    EXPECT_EQ(seen.inserted, 0);
    EXPECT_EQ(seen.updated, 3);
    ASSERT_EQ(log.LogBook().size(), 3u);
    TLogRecord x2, x3, x4;
    x2.ExplodeQSOLine(log.LogBook()[0]);
    x3.ExplodeQSOLine(log.LogBook()[1]);
    x4.ExplodeQSOLine(log.LogBook()[2]);
    EXPECT_EQ(x2.LoTWQSLRcvd(), "Y");
    EXPECT_EQ(x2.State(), "MA");
    EXPECT_EQ(x2.GridSquare(), "FN42");
    EXPECT_EQ(x3.LoTWQSLRcvd(), "Y");
    EXPECT_EQ(x3.State(), "") << "state only for entities 6, 110 and 291";
    EXPECT_EQ(x3.DXCC(), "230") << "an empty report DXCC keeps the log's";
    EXPECT_EQ(x3.CQZ(), "14");
    EXPECT_EQ(x4.State(), "AK");
    EXPECT_EQ(x4.CQZ(), "01");
    EXPECT_EQ(x2.TimeOnAsString(), "143205");
    // The confirmation of a QSO the log lacks is named, not dropped.
    EXPECT_EQ(log.LastImport().NoMatch, QStringList({"record 4 (XX5EE)"}));
    EXPECT_TRUE(log.LastImport().ReportLines().contains("record 4 (XX5EE)"));
}

// One report with two QSOs goes into two logs that hold one of them each, so each log gets one
// update and no insert. The logs are handled in the order given, and the one that is not the open
// log is written too, with a backup.
TEST_F(ADIFTest, ReportMergesIntoEachLogInTurnAndConvertsToALog)
{
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    const QString other = QDir(folder).filePath("other.log");
    const QByteArray otherBefore = logtest::Crlf({TLogRecord::FileHeader(), QSO("XX3CC", "20190313", "100000", "40m", "CW")});
    Write(otherBefore, "other.log");
    const QString reportFolder = QDir(folder).filePath("lotw");
    QDir().mkpath(reportFolder);
    log.LoTWInterface().LoTWReportPath = reportFolder;
    Write("<PROGRAMID:4>LoTW\n<eoh>\n"
          "<CALL:5>XX2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205 <eor>\n"
          "<CALL:5>XX3CC <BAND:3>40M <MODE:2>CW <QSO_DATE:8>20190313 <TIME_ON:6>100000 <eor>\n",
          "lotw/lotwreport.adi");
    QStringList files;
    // This takes the place of the fixture's callback, so the results are gathered here as one
    // short text for each log, with "+" for inserted and "~" for updated QSOs.
    log.OnLogImport = [&](const QString& f, bool, int, int ins, int upd, qint64) {
        files << QString("%1 +%2 ~%3").arg(QFileInfo(f).fileName()).arg(ins).arg(upd);
    };
    log.ADIFImportLoTW({}, {other, Path()});
    EXPECT_EQ(files, QStringList({"other.log +0 ~1", "test.log +0 ~1"}));
    EXPECT_EQ(Read("other.log.bak"), otherBefore);
    // The end of the line shown is columns 29 to 35: LoTW sent stays N, LoTW received in column 30
    // has turned to Y.
    EXPECT_TRUE(Read("other.log").contains(";N;Y;;;;N;N\r\n"));
    EXPECT_TRUE(Read().contains(";N;Y;;;;N;N\r\n"));

    // An empty optional tells a callback that did not come from one that reports failure. It is
    // reset before the second call, or the first result would pass for the second.
    std::optional<std::pair<bool, int>> converted;
    log.OnLoTWLog = [&](bool ok, int n) { converted = std::pair{ok, n}; };
    log.WriteLoTWLog(reportFolder + "/lotwreport.adi");
    ASSERT_TRUE(converted.has_value());
    EXPECT_EQ(*converted, std::pair(true, 2));
    // The log made stands beside the report under the same base name. Its three line ends are the
    // header and the two QSOs.
    const QByteArray made = Read("lotw/lotwreport.log");
    EXPECT_TRUE(made.startsWith(TLogRecord::FileHeader().toUtf8() + "\r\n"));
    EXPECT_EQ(made.count("\r\n"), 3);

    converted.reset();
    log.WriteLoTWLog(QDir(folder).filePath("missing.adi"));
    ASSERT_TRUE(converted.has_value()) << "a result always arrives";
    EXPECT_FALSE(converted->first);
}

// The status line and the export dialog count one QSO as one.
TEST_F(ADIFTest, OneQSOExportedIsSaidInTheSingular)
{
    QStringList dialog;
    log.OnLoTWExport = [&](const QString& s) { dialog << s; };
    const QString adi = QDir(folder).filePath("one.adi");
    // Each tuple holds the QSOs, the status line and the start of the dialog text. Both exports go
    // to the same path, so the second also writes over a file that exists.
    for (const auto& [qsos, status, text] :
         {std::tuple{QStringList{QSO("XX2BB", "20190312", "143205", "20m", "SSB")}, "1 QSO exported",
                     "1 QSO exported to: "},
          std::tuple{QStringList{QSO("XX2BB", "20190312", "143205", "20m", "SSB"),
                                 QSO("XX3CC", "20190313", "101010", "20m", "CW")},
                     "2 QSOs exported", "2 QSOs exported to: "}}) {
        SCOPED_TRACE(status);
        OpenWith(qsos);
        dialog.clear();
        ASSERT_TRUE(log.ADIFExport(adi, false, "20190101"));
        EXPECT_EQ(events.last(), status);
        EXPECT_EQ(dialog, QStringList{text + adi});
    }
}

// An export without QSOs returns false and says so, and a start date later than the only QSO
// leaves no file behind. The two texts differ, so an empty log can be told from a date set too
// late.
TEST_F(ADIFTest, NothingToExport)
{
    TLogInterface empty;
    // This local list hides the fixture's member of the same name; it belongs to the empty
    // interface, not to the fixture's log.
    QStringList seen;
    empty.OnLogEvent = [&](const QString& s) { seen << s; };
    EXPECT_FALSE(empty.ADIFExport(QDir(folder).filePath("x.adi"), false, "19450101"));
    EXPECT_EQ(seen.last(), "No QSOs exported, logbook is empty");
    OpenWith({QSO("XX2BB", "20190312", "143205", "20m", "SSB")});
    EXPECT_FALSE(log.ADIFExport(QDir(folder).filePath("x.adi"), false, "20200101"));
    EXPECT_EQ(events.last(), "No QSOs exported");
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("x.adi")));

    TLoTWInterface lotw;
    // The form is strict: four, two and two digits and a day that exists, so 2019-5-1 and 30
    // February are refused, while an empty text is accepted. The date is set to 2000-01-01 before
    // each text, so a refused one that still changed it would show.
    for (auto [text, ok] : {std::pair{"2019-05-01", true}, {"", true}, {"2019-5-1", false}, {"yesterday", false},
                            {"2019-02-30", false}}) {
        lotw.LoTWLastQSL = QDate(2000, 1, 1);
        EXPECT_EQ(lotw.SetLoTWLastQSLAsString(text), ok) << text;
        if (!ok) {
            EXPECT_EQ(lotw.LoTWLastQSL, QDate(2000, 1, 1)) << text;
        }
    }
    EXPECT_TRUE(lotw.SetLoTWLastQSLAsString("2019-05-01"));
    EXPECT_EQ(lotw.LoTWLastQSLAsString(), "2019-05-01");
}

// Reading in parallel must not show in the result: numbers, order, lines and reasons have to equal
// those of the sequential run, which is checked on its own first.
TEST(ADIFReader, ParallelReadingGivesTheRecordsInFileOrder)
{
    // More than one batch, and a bad record in between.
    const QStringList lines = testsupport::SampleQSOLines(9000, 7);
    QString text = "<EOH>\r\n";
    // Two records are slipped in: one with month 13 behind lines[5000] and one whose comment holds
    // a record end behind lines[7000]. From there on index and number part further: lines[7001] is
    // at index 7003 but has number 7005, since the end inside the comment took 7004.
    for (int i = 0; i < lines.size(); ++i) {
        text += TLogRecord::GetADIFRecord(lines[i]) + "\r\n";
        if (i == 5000)
            text += "<QSO_DATE:8>20191340 <EOR>\r\n";
        if (i == 7000) // record ends inside a value, then one as a tag with a length
            text += "<CALL:5>XX9ZZ <QSO_DATE:8>20190101 <COMMENT:9>a <EOR> b<EOR:0>\r\n";
    }
    auto read = [&](bool parallel) {
        QStringList out;
        ReadADIFRecords(text, true, [&](const TADIFRecordResult& r, TLogRecord& rec) {
            out << QString::number(r.Number) + ":" + (r.Ok ? rec.QSOLine() : r.Why);
        }, parallel);
        return out;
    };
    const QStringList sequential = read(false);
    // With 9000 lines there are 9002 results, two more for the added records, while the last
    // number is 9003, since one of the two spans two record ends.
    ASSERT_EQ(sequential.size(), lines.size() + 2);
    EXPECT_EQ(sequential[0], "1:" + lines[0]);
    EXPECT_EQ(sequential[5001], "5002:bad QSO_DATE \"20191340\"");
    EXPECT_EQ(sequential[7002].section(';', 15, 15), "a <EOR> b");
    // The comment holds a record end: the file's records count it.
    EXPECT_EQ(sequential[7003], "7005:" + lines[7001]);
    EXPECT_EQ(sequential.last(), QString::number(lines.size() + 3) + ":" + lines.last());
    EXPECT_EQ(read(true), sequential);
}


// Where one value goes against the code page of the rest, it alone is read the other way and
// named, and its neighbours keep theirs. Where neither page prevails, the values that read as
// UTF-8 are named too, with both readings.
TEST_F(ADIFTest, BytesOfTheOtherCodePageSpoilNoOtherValueAndAreNamed)
{
    // Records of a UTF-8 file counted in bytes or in characters, and one
    // record with a byte of Windows-1252 in it, as a hand edit leaves; and
    // files of Windows-1252 with values whose bytes read as UTF-8.
    auto qso = [](const QByteArray& call, const QByteArray& name, const QByteArray& comment = {}) {
        return "<CALL:5>" + call + " <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:3>SSB " + name + " " +
               comment + " <EOR>\r\n";
    };
    auto line = [](const QString& call, const QString& name, const QString& comment = {}) {
        return TailQSO(call, "20240101", comment, name);
    };
    struct Case {
        const char* what;
        QByteArray records;
        QStringList book;
        QStringList remarks; // "record <n>: ..."
    };
    // The value "73 – Jörg" with its stray dash has 2 + 1 + 1 + 1 + 4 = 9 characters or 10 bytes,
    // as "ö" takes two and the stray byte 0x96 one. In the Windows-1252 files, the values with a
    // pair like UTF-8 also hold a byte that UTF-8 cannot have there, such as 0x93 before "CAF", so
    // as a whole they are not UTF-8.
    const Case cases[] = {
        {"bytes, the stray in a name",
         qso("XX2AA", "<NAME:7>J\xC3\xBCrgen") + qso("XX2BB", "<NAME:6>M\xFCller") +
             qso("XX2CC", "<NAME:7>J\xC3\xBCrgen", "<COMMENT:11>73 \xF0\x9F\x98\x80 \xE2\x9C\x93"),
         {line("XX2AA", "Jürgen"), line("XX2BB", "Müller"), line("XX2CC", "Jürgen", "73 😀 ✓")},
         {"record 2 (XX2BB): NAME not UTF-8, read as Windows-1252: \"Müller\""}},
        {"characters, the stray in a name",
         qso("XX2AA", "<NAME:6>J\xC3\xBCrgen") + qso("XX2BB", "<NAME:6>M\xFCller") +
             qso("XX2CC", "<NAME:6>J\xC3\xBCrgen", "<COMMENT:6>73 \xF0\x9F\x98\x80 \xE2\x9C\x93"),
         {line("XX2AA", "Jürgen"), line("XX2BB", "Müller"), line("XX2CC", "Jürgen", "73 😀 ✓")},
         {"record 2 (XX2BB): NAME not UTF-8, read as Windows-1252: \"Müller\""}},
        // The stray counts one, whichever way the writer counted. Counted in
        // characters, the "ö" is proven UTF-8; counted in bytes, the whole
        // value could be Windows-1252 too, and the remark says both.
        {"bytes, a stray dash before other text beyond ASCII",
         qso("XX2AA", "<NAME:7>J\xC3\xBCrgen") + qso("XX2BB", "<NAME:5>J\xC3\xB6rg", "<COMMENT:10>73 \x96 J\xC3\xB6rg"),
         {line("XX2AA", "Jürgen"), line("XX2BB", "Jörg", "73 – Jörg")},
         {"record 2 (XX2BB): COMMENT not all UTF-8, its other bytes read as Windows-1252: \"73 – Jörg\" (all as "
          "Windows-1252: \"73 – JÃ¶rg\")"}},
        {"characters, a stray dash before other text beyond ASCII",
         qso("XX2AA", "<NAME:6>J\xC3\xBCrgen") + qso("XX2BB", "<NAME:4>J\xC3\xB6rg", "<COMMENT:9>73 \x96 J\xC3\xB6rg"),
         {line("XX2AA", "Jürgen"), line("XX2BB", "Jörg", "73 – Jörg")},
         {"record 2 (XX2BB): COMMENT not all UTF-8, its other bytes read as Windows-1252: \"73 – Jörg\" (all as "
          "Windows-1252: \"73 – JÃ¶rg\")"}},
        // Two strays and a name cut short in one record.
        // As many values hold a byte no UTF-8 has as hold UTF-8: which the
        // file is stays in doubt, and the values read as UTF-8 are named too.
        {"two fields",
         qso("XX2AA", "<NAME:7>J\xC3\xBCrgen", "<COMMENT:17>Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln") +
             qso("XX2BB", "<NAME:3>J\xC3r", "<COMMENT:3>\xB0\xB1x"),
         {line("XX2AA", "Jürgen", "Grüße aus Köln"), line("XX2BB", "JÃr", "°±x")},
         {"record 1 (XX2AA): COMMENT read as UTF-8: \"Grüße aus Köln\" (as Windows-1252: \"GrÃ¼ÃŸe aus KÃ¶ln\"); NAME "
          "read as UTF-8: \"Jürgen\" (as Windows-1252: \"JÃ¼rgen\")",
          "record 2 (XX2BB): COMMENT not UTF-8, read as Windows-1252: \"°±x\"; NAME not UTF-8, read as Windows-1252: \"JÃr\""}},
        // A file of Windows-1252 is read as such, without a remark, also
        // with a pair of its characters that reads as UTF-8 ("É”").
        {"Windows-1252 only", qso("XX2AA", "<NAME:6>J\xFCrgen") + qso("XX2BB", "<NAME:6>M\xFCller"),
         {line("XX2AA", "Jürgen"), line("XX2BB", "Müller")}, {}},
        {"Windows-1252 with a pair like UTF-8",
         qso("XX2AA", "<NAME:6>J\xFCrgen", "<COMMENT:6>\x93" "CAF\xC9\x94") + qso("XX2BB", "<NAME:6>M\xFCller"),
         {line("XX2AA", "Jürgen", "“CAFÉ”"), line("XX2BB", "Müller")}, {}},
        // Windows-1252 whose letters pair like UTF-8 as often as not: "É”"
        // (C9 94), "ß“" (DF 93), "É" and a no-break space (C9 A0).
        {"Windows-1252 with pairs like UTF-8",
         qso("XX2AA", "", "<COMMENT:6>\x93" "CAF\xC9\x94") + qso("XX2BB", "", "<COMMENT:6>\x84Gru\xDF\x93") +
             qso("XX2CC", "<NAME:11>JOS\xC9\xA0GARC\xCD" "A"),
         {line("XX2AA", "", "“CAFÉ”"), line("XX2BB", "", "„Gruß“"), line("XX2CC", "JOSÉ\u00A0GARCÍA")}, {}},
        // Mostly Windows-1252, two names pasted in from UTF-8.
        {"Windows-1252 with names in UTF-8",
         qso("XX2AA", "<NAME:6>M\xFCller") + qso("XX2BB", "<NAME:5>Se\xF1or") + qso("XX2CC", "<NAME:3>\xC6r\xF8") +
             qso("XX2DD", "<NAME:7>J\xC3\xBCrgen") + qso("XX2EE", "<NAME:4>Zo\xC3\xAB"),
         {line("XX2AA", "Müller"), line("XX2BB", "Señor"), line("XX2CC", "Ærø"), line("XX2DD", "Jürgen"),
          line("XX2EE", "Zoë")},
         {"record 4 (XX2DD): NAME read as UTF-8, unlike the rest of the file: \"Jürgen\" (as Windows-1252: \"JÃ¼rgen\")",
          "record 5 (XX2EE): NAME read as UTF-8, unlike the rest of the file: \"Zoë\" (as Windows-1252: \"ZoÃ«\")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenWith({});
        events.clear();
        log.ADIFImport(WriteADIF("<EOH>\r\n" + c.records));
        EXPECT_EQ(Book(), c.book);
        EXPECT_EQ(log.LastImport().Skipped, 0);
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
        QStringList said;
        for (const QString& r : c.remarks)
            said << "ADIF " + r;
        // The filtered events are compared as a whole list, so a remark too many fails as well as
        // one missing.
        EXPECT_EQ(events.filter("ADIF record"), said);
        EXPECT_EQ(events.last(), QString("%1 QSOs inserted, 0 QSOs updated").arg(c.book.size()));
    }
}

// A field with an unknown name still has to be recognised as a tag, because its length is what
// keeps "<EOR>" or "<NAME:3>Joe" inside the value from being read as tags. In each case the name
// logged must be Bob, from the tag behind the field.
TEST_F(ADIFTest, AFieldNameNeedNotStartWithALetter)
{
    // Names that ADIF allows: anything but commas, colons, angle and curly
    // brackets. Each is a tag whose value is skipped by its length, even a
    // value that looks like a record end.
    const QByteArray head = "<CALL:5>XX2BB <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:3>SSB ";
    struct Case {
        const char* field;
        const char* said; // a record end in the value: the file's second record is read as part of it
    };
    // The lengths cover the values exactly: "x<EOR>y" is 7, "<EOR>" is 5 and "<NAME:3>Joe" is 8 +
    // 3 = 11. The report gives field names in capitals, so "-x-" comes back as "-X-".
    const Case cases[] = {
        {"<_PRIVATE:7>x<EOR>y", "_PRIVATE holds a record end (\"x<EOR>y\")"},
        {"<1ST_OP:5><EOR>", "1ST_OP holds a record end (\"<EOR>\")"},
        {"<#APP:11:S><NAME:3>Joe", ""},
        {"<-x-:5><EOR>", "-X- holds a record end (\"<EOR>\")"},
        {"<_PRIVATE:7:S>x<EOR>y", "_PRIVATE holds a record end (\"x<EOR>y\")"},
        {"<APP_X.Y!:5><EOR>", "APP_X.Y! holds a record end (\"<EOR>\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        OpenWith({});
        events.clear();
        log.ADIFImport(WriteADIF("<EOH>\r\n" + head + c.field + " <NAME:3>Bob <EOR>\r\n"));
        EXPECT_EQ(Book(), QStringList({TailQSO("XX2BB", "20240101", "", "Bob")}));
        // A quoted record end raises the number of records by one, so three events are expected:
        // the remark on record 1, the line for record 2 and the status with its count. Without one
        // the status stands alone.
        EXPECT_EQ(events, *c.said ? QStringList({QString("ADIF record 1 (XX2BB): ") + c.said +
                                                     ": record 2 of the file is read as part of it",
                                                 "ADIF record 2: read as part of record 1 (XX2BB)",
                                                 "1 QSO inserted, 0 QSOs updated, 1 ADIF record(s) read as part of "
                                                 "another"})
                                  : QStringList({"1 QSO inserted, 0 QSOs updated"}));
    }
}

// Three QSOs come from four record ends, and the difference must appear twice: as a remark on the
// record that took the piece in, and in the count of the status line.
TEST_F(ADIFTest, ARecordWhoseValueHoldsARecordEndIsNeverHalfImported)
{
    // A file counted in characters; the second record's comment holds
    // "<EOR>" and reads cleanly both ways, one of them ending at that text.
    // Ended there, the record would have no call and its tail would be a QSO
    // of its own (DL1GLX at 00:00 on 40m instead of 09:13 on 20m): the
    // reading that holds together is taken, whole.
    OpenWith({});
    events.clear();
    log.ADIFImport(testsupport::FixtureFile("adif/eor-in-value-characters.adi"));
    TLogRecord a, b, c;
    a.ExplodeQSOLine(QSO("DL2ABC", "20240310", "090000", "20m", "SSB"));
    a.SetName("Jürgen");
    a.SetQTH("Zürich");
    b.ExplodeQSOLine(QSO("DL1GLX", "20240310", "091300", "20m", "SSB",
                         "Grüße nach Köln, Jörg: schön, tschüß, Jürgen <EOR> 73"));
    c.ExplodeQSOLine(QSO("DL3XYZ", "20240310", "092000", "20m", "SSB", "Grüße"));
    c.SetName("Jörg");
    EXPECT_EQ(Book(), QStringList({a.QSOLine(), b.QSOLine(), c.QSOLine()}));
    // Counted by its record ends the file has four records: the one in the
    // comment is named.
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (DL1GLX): COMMENT holds a record end (\"Grüße nach Köln, Jörg: schön, tschüß, "
                           "Jürgen <EOR> 73\"): record 3 (DL1GLX) of the file is read as part of it"}));
    EXPECT_EQ(events.last(), "3 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
}

namespace {

QString JapanQSO(const QString& call, const QString& date, const QString& time, const QString& name)
{
    // The expected line holds no address, so an address read wrongly shows through the other
    // fields of the QSO and through the remarks.
    TLogRecord r;
    r.ExplodeQSOLine(QSO(call, date, time, "20m", "CW"));
    r.SetName(name);
    return r.QSOLine();
}

} // namespace

// The 48 characters take three bytes each in UTF-8, so the length is 144. Counted in characters,
// 96 more would be taken from the text behind the address, beyond the record's own end, and QSOs
// would be missing from the book.
TEST_F(ADIFTest, AValueCountedTheOtherWayNeverTakesTheNextRecord)
{
    // Written counting characters, but the fifth record's address (the first
    // field, 48 CJK characters) counted in bytes: counted in characters it
    // would run through its record end to just before the next address.
    OpenWith({});
    events.clear();
    log.ADIFImport(testsupport::FixtureFile("adif/address-in-bytes-characters.adi"));
    EXPECT_EQ(Book(), QStringList({JapanQSO("JA1AAA", "20240101", "120100", QString::fromUtf8("Tarō")),
                                   JapanQSO("JA1BBB", "20240102", "120200", QString::fromUtf8("Jirō")),
                                   JapanQSO("JA1CCC", "20240103", "120300", "Hanako"),
                                   JapanQSO("JA1DDD", "20240104", "120400", QString::fromUtf8("Yūko")),
                                   JapanQSO("JA2AAA", "20240105", "120500", "Kenji"),
                                   JapanQSO("JA2BBB", "20240106", "120600", "Akira"),
                                   JapanQSO("JA2CCC", "20240107", "120700", "Emi")}));
    EXPECT_EQ(log.LastImport().Skipped, 0);
    // The remark cuts the long reading after 80 characters, the 48 of the address and 32 of the
    // text behind it, and ends it with three dots.
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 5 (JA2AAA): ADDRESS read as \"東京都千代田区丸の内一丁目九番二号日本国大阪府北区梅田三丁目一番地名古屋市中区栄四丁目福岡県博多\" "
                           "(lengths in bytes); the file counts in characters: \"東京都千代田区丸の内一丁目九番二号日本国大阪府北区梅田三丁目一番地名古屋市中区栄四丁目福岡県博多 "
                           "<BAND:3>20m <CALL:6>JA2AAA <MOD...\""}));
    EXPECT_EQ(events.last(), "7 QSOs inserted, 0 QSOs updated");
}

// The comment has 16 letters of two bytes, then "<EOR>", "<NAME:3>" and "Bob": 16 + 5 + 8 + 3 = 32
// characters. The 16 letters alone are 32 bytes, so a count in bytes stops exactly before the
// quoted record end, and that reading looks well formed too.
TEST_F(ADIFTest, ARecordEndInAValueNeverStartsAQSOOfItsOwn)
{
    // Counted in characters, the comment holds "<EOR><NAME:3>Bob"; counted in
    // bytes it would end at that "<EOR>", leaving a record without a call
    // and a tail that names the record's own fields again.
    OpenWith({});
    events.clear();
    log.ADIFImport(testsupport::FixtureFile("adif/eor-and-tail-characters.adi"));
    TLogRecord a, b, c;
    a.ExplodeQSOLine(QSO("DL1ABC", "20240111", "090000", "20m", "CW", QString::fromUtf8("Grüße, 73!")));
    a.SetName(QString::fromUtf8("Jörg"));
    b.ExplodeQSOLine(QSO("DL1GLX", "20240111", "091300", "20m", "CW",
                         QString::fromUtf8("ЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮ<EOR><NAME:3>Bob")));
    // The name comes from the tag outside the comment; the "Bob" quoted in it must not replace it.
    b.SetName("Hans");
    c.ExplodeQSOLine(QSO("DL3XYZ", "20240111", "092000", "20m", "CW"));
    c.SetName(QString::fromUtf8("Jürgen"));
    EXPECT_EQ(Book(), QStringList({a.QSOLine(), b.QSOLine(), c.QSOLine()}));
    EXPECT_EQ(log.LastImport().Skipped, 0);
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (DL1GLX): COMMENT holds a record end (\"ЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮЮ<EOR><NAME:3>Bob\", holding "
                           "the tags NAME): "
                           "record 3 (DL1GLX) of the file is read as part of it"}));
    EXPECT_EQ(events.last(), "3 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
}

// Records that each lean on the next (a name quoting a record end, counted
// the other way than the file, before a note whose other count takes in the
// next record's call): the walk that weighs a reading reads on record by
// record, and a file of 36,000 such records once ran the reader out of stack.
TEST(ADIFRead, AFileOfRecordsEachLeaningOnTheNextReadsToItsEnd)
{
    // NAME:24 in characters runs through the quoted "<EOR>", but in bytes it stops just before it,
    // since five of its letters take two bytes each. The note has 75 letters of two bytes, so 150
    // is its byte count; as characters, 150 would run over the record end up to the end of the
    // next record's date.
    const QString pair = QString::fromUtf8(
        "<CALL:4>XX2Q <QSO_DATE:8>20240902 <TIME_ON:4>0458 <NAME:24><CALL:5>XX9ZZеłвβе <EOR>\n<QTH:2>ab "
        "<APP_X_NOTE:150>%1 <FREQ:7>144.300\n<EOR>\n"
        "<ADDRESS:25>Zürich\n<CALL:4>XX3Q <QSO_DATE:8>20241219 <TIME_ON:4>2107 <NAME:4>Анна <QTH:6>Zürich <EOR>\n")
                             .arg(QString(75, QChar(0x0416)));
    // The length matters: a walk that called itself once for each record leaning on the next would
    // need a stack as deep as the file is long.
    const QString text = "<EOH>\n" + pair.repeated(12000);
    int ok = 0, results = 0;
    QString last;
    // The account is filled through the pointer during the reading and read afterwards. It counts
    // three record ends for each of the 12000 pairs, 36000, while the callback comes twice for
    // each pair, 24000 times.
    TADIFAccount account;
    ReadADIFRecords(
        text, true,
        [&](const TADIFRecordResult& r, TLogRecord& rec) {
            ++results;
            ok += r.Ok;
            last = rec.Call();
        },
        false, {}, &account);
    // Each pair: XX2Q, read on past the record end its name quotes, and XX3Q.
    EXPECT_EQ(account.Records(), 36000);
    EXPECT_EQ(results, 24000);
    EXPECT_EQ(ok, 24000);
    EXPECT_EQ(last, "XX3Q");
}
