// Hand-written files that lost or mixed up QSOs: each record is in the log
// as written, or the report names it by its number and call.
#include "tests/logbook/LogbookFixture.h"

#include "logbook/ADIF.h"
#include "tests/support/CountryDataFixture.h"

using logtest::LogbookTest;

namespace {

struct Expected {
    const char* call;
    const char* date;
    const char* time;
    const char* band;
    const char* mode;
    const char* name;
    const char* qth;
    const char* comment;
};

QString Line(const Expected& e)
{
    TLogRecord r;
    r.ExplodeQSOLine(logtest::QSO(e.call, e.date, e.time, e.band, e.mode, QString::fromUtf8(e.comment)));
    r.SetName(QString::fromUtf8(e.name));
    r.SetQTH(QString::fromUtf8(e.qth));
    return r.QSOLine();
}

class ADIFAccountTest : public LogbookTest {
protected:
    void Import(const QByteArray& bytes)
    {
        Write(bytes, "in.adi");
        OpenWith({});
        events.clear();
        log.ADIFImport(QDir(folder).filePath("in.adi"));
    }
};

} // namespace

TEST_F(ADIFAccountTest, TheLastValueOfAByteCountedFileNeverTakesTheRecordEnd)
{
    // Counted in characters, the QTH would run over "<EOR>" to the end of
    // the file; the file counts in bytes, and there it ends cleanly. Where
    // the characters end at the end of the file, that reading is clean too
    // (a last record without a record end quoting one): the QTH is named
    // with both.
    const QByteArray first = "<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
                             "<NAME:7>J\xC3\xBCrgen <EOR>\r\n";
    struct Case {
        const char* name;
        const char* qth; // 12 to 16 bytes
        const char* end;
        const char* remark; // none where the characters run past the end
    };
    const Case cases[] = {
        {"Юра", "Москва", "\r\n",
         "record 2 (UA3EEE): QTH read as \"Москва\" (lengths in bytes, as the file counts); with lengths in "
         "characters: \"Москва <EOR>\""},
        {"Юра", "Ελλάδα", "\r\n",
         "record 2 (UA3EEE): QTH read as \"Ελλάδα\" (lengths in bytes, as the file counts); with lengths in "
         "characters: \"Ελλάδα <EOR>\""},
        {"Yura", "Москва", "\r\n",
         "record 2 (UA3EEE): QTH read as \"Москва\" (lengths in bytes, as the file counts); with lengths in "
         "characters: \"Москва <EOR>\""},
        {"Yura", "Ελλάδα", "\n",
         "record 2 (UA3EEE): QTH read as \"Ελλάδα\" (lengths in bytes, as the file counts); with lengths in "
         "characters: \"Ελλάδα <EOR>\""},
        {"Yura", "Москвач", "\r\n",
         "record 2 (UA3EEE): QTH read as \"Москвач\" (lengths in bytes, as the file counts); with lengths in "
         "characters: \"Москвач <EOR>\""},
        {"Yura", "Москвачч", "", nullptr},
        {"Юра", "Москва", "",
         "record 2 (UA3EEE): QTH read as \"Москва\" (lengths in bytes, as the file counts); with lengths in "
         "characters: \"Москва <EOR>\""},
        {"Yura", "Москвачч", "\r\n",
         "record 2 (UA3EEE): QTH read as \"Москвачч\" (lengths in bytes, as the file counts); with lengths in "
         "characters: \"Москвачч <EOR>\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qth) + (*c.end ? " with a line end" : ""));
        Import(first + "<CALL:6>UA3EEE <QSO_DATE:8>20240305 <TIME_ON:4>0915 <BAND:3>15m <MODE:2>CW <NAME:" +
               QByteArray::number(qstrlen(c.name)) + ">" + c.name + " <QTH:" + QByteArray::number(qstrlen(c.qth)) +
               ">" + QByteArray(c.qth) + " <EOR>" + c.end);
        EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                       Line({"UA3EEE", "20240305", "091500", "15m", "CW", c.name, c.qth, ""})}));
        EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated");
        EXPECT_EQ(log.LastImport().Remarks, c.remark ? QStringList({QString::fromUtf8(c.remark)}) : QStringList());
    }
}

TEST_F(ADIFAccountTest, ALongValueCountedInBytesInAFileCountedInCharactersLosesNoQSO)
{
    // Counted in characters, the comment of UA3EEE would run on through its
    // record end into the next record.
    struct Case {
        const char* file;
        const char* comment; // of UA3EEE
    };
    const Case cases[] = {
        {"comment-in-bytes-characters.adi",
         "тщжнфбипцгксшемуазохвйрчдлтщжнфбипцгксшемуазохвйрчдлтщжнфбипцгксшемуаз"},
        {"comment-in-bytes-alphabetical.adi", "азохвйрчдлтщжнфбипцгксшемуазохвйрчдлтщжнфбипцгксшему"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QFile f(testsupport::FixtureFile(QStringLiteral("adif/") + c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Import(f.readAll());
        EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "Zürich", "73 de Jürgen"}),
                                       Line({"F2BBB", "20240302", "091200", "40m", "SSB", "Zoë", "Paris", "tnx QSO"}),
                                       Line({"OK1CCC", "20240303", "091300", "2m", "CW", "Jörg", "Brno", "tnx QSO"}),
                                       Line({"DL1DDD", "20240304", "091400", "17m", "SSB", "Hans", "Köln", "73 de Jürgen"}),
                                       Line({"UA3EEE", "20240305", "091500", "15m", "CW", "Юра", "Москва", c.comment}),
                                       Line({"JA2FFF", "20240306", "091600", "17m", "SSB", "Tarō", "東京", "tnx QSO"}),
                                       Line({"K1K", "20240307", "091700", "2m", "CW", "Bob", "Boston", "73 de Jürgen"})}));
        EXPECT_EQ(events.last(), "7 QSOs inserted, 0 QSOs updated");
        // Read the other way than the file counts: named with both readings.
        ASSERT_EQ(log.LastImport().Remarks.size(), 1);
        EXPECT_TRUE(log.LastImport().Remarks[0].startsWith(
            QString("record 5 (UA3EEE): COMMENT read as \"%1\" (lengths in bytes); the file counts in characters: \"%1 <")
                .arg(QString::fromUtf8(c.comment))))
            << log.LastImport().Remarks[0].toStdString();
    }
}

TEST_F(ADIFAccountTest, TagAndRecordEndTextInAValueNeverMakeAQSO)
{
    // A file counted in characters (the first record shows it); the second
    // record's value holds what looks like a call tag or a record end.
    const QByteArray first = "<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
                             "<NAME:6>J\xC3\xBCrgen <QTH:6>Z\xC3\xBCrich <EOR>\r\n";
    struct Case {
        QByteArray record;
        Expected qso;
        const char* remark; // what the report says of it
        const char* more = ""; // after the counts: a record end in a value is named
    };
    const char* const kInside = ", 1 ADIF record(s) read as part of another";
    const Case cases[] = {
        // Counted in bytes, the address ends at "<CALL:4>": a QSO of ZZ9Z.
        {"<ADDRESS:24>αβγδεζηθικλμ<CALL:4>ZZ9Z <BAND:2>2m <CALL:6>OK1CCC <MODE:2>CW <NAME:4>Jörg <QSO_DATE:8>20240303 "
         "<TIME_ON:4>0913 <EOR>\r\n",
         {"OK1CCC", "20240303", "091300", "2m", "CW", "Jörg", "", ""},
         "ADDRESS read as \"αβγδεζηθικλμ<CALL:4>ZZ9Z\" (lengths in characters, as the file counts); with lengths in "
         "bytes: \"αβγδεζηθικλμ\""},
        {"<COMMENT:24>αβγδεζηθικλμ<CALL:4>ZZ9Z <CALL:6>OK1CCC <BAND:2>2m <MODE:2>CW <QSO_DATE:8>20240303 "
         "<TIME_ON:4>0913 <EOR>\r\n",
         {"OK1CCC", "20240303", "091300", "2m", "CW", "", "", "αβγδεζηθικλμ<CALL:4>ZZ9Z"},
         "COMMENT read as \"αβγδεζηθικλμ<CALL:4>ZZ9Z\" (lengths in characters, as the file counts); with lengths in "
         "bytes: \"αβγδεζηθικλμ\""},
        // A record end in the QTH, the time and band after it.
        {"<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:12>Ελλάδα <eor> <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW <EOR>\r\n",
         {"K1K", "20240307", "091100", "2m", "CW", "", "Ελλάδα <eor>", ""},
         "QTH holds a record end (\"Ελλάδα <eor>\"): record 3 of the file is read as part of it", kInside},
        {"<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:15>Москва <eor> 73 <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW <EOR>\r\n",
         {"K1K", "20240307", "091100", "2m", "CW", "", "Москва <eor> 73", ""},
         "QTH holds a record end (\"Москва <eor> 73\"): record 3 of the file is read as part of it", kInside},
        {"<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:18>Ελλάδα<eor>\r\nΑθήνα <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW "
         "<EOR>\r\n",
         {"K1K", "20240307", "091100", "2m", "CW", "", "Ελλάδα<eor>\r\nΑθήνα", ""},
         "QTH holds a record end (\"Ελλάδα<eor>\\r\\nΑθήνα\"): record 3 of the file is read as part of it",
         kInside},
        {"<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:23>Ελλάδα <eor><CALL:3>K2K <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW "
         "<EOR>\r\n",
         {"K1K", "20240307", "091100", "2m", "CW", "", "Ελλάδα <eor><CALL:3>K2K", ""},
         "QTH holds a record end (\"Ελλάδα <eor><CALL:3>K2K\", holding the tags CALL): record 3 (K2K) of the file is read as part of it",
         kInside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.toStdString());
        Import(first + c.record + "<CALL:5>F2BBB <QSO_DATE:8>20240302 <TIME_ON:4>0912 <BAND:3>40m <MODE:3>SSB "
                                  "<NAME:3>Zo\xC3\xAB <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "Zürich", ""}),
                                       Line({"F2BBB", "20240302", "091200", "40m", "SSB", "Zoë", "", ""}),
                                       Line(c.qso)}));
        EXPECT_EQ(events.last(), QString("3 QSOs inserted, 0 QSOs updated") + c.more);
        EXPECT_EQ(log.LastImport().Remarks, QStringList({QString("record 2 (") + c.qso.call + "): " + c.remark}));
    }
}

TEST_F(ADIFAccountTest, AValueOfTheOtherCodePageBesideACommentHoldingATagKeepsTheName)
{
    // UTF-8 counted in characters; the QTH is Windows-1252 and the comment
    // holds a name tag that ends its bytes reading.
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>J\xC3\xBCrgen "
           "<EOR>\r\n<CALL:6>JA2FFF <QSO_DATE:8>20240306 <TIME_ON:4>0916 <BAND:3>17m <MODE:3>SSB <QTH:7>M\xFCnchen "
           "<COMMENT:18>大阪市中央区 <NAME:3>bur <NAME:4>Taro <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"JA2FFF", "20240306", "091600", "17m", "SSB", "Taro", "München",
                                         "大阪市中央区 <NAME:3>bur"})}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (JA2FFF): COMMENT read as \"大阪市中央区 <NAME:3>bur\" (lengths in characters, as the "
                           "file counts); with lengths in bytes: \"大阪市中央区\"; QTH not UTF-8, read as Windows-1252: "
                           "\"München\""}));
}

TEST_F(ADIFAccountTest, AWindows1252ValueThatIsAlsoUtf8IsReadAsUtf8AndNamedWithBothReadings)
{
    // "É" and a no-break space are the bytes of "ɠ" in UTF-8; the other
    // name holds a byte no UTF-8 has. Which was meant no letter tells.
    Import("<EOH>\r\n<CALL:6>EA1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<NAME:10>JOS\xC9\xA0MARIA <EOR>\r\n<CALL:6>DL1DDD <QSO_DATE:8>20240304 <TIME_ON:4>0914 <BAND:3>17m "
           "<MODE:3>SSB <NAME:6>M\xFCller <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"EA1AAA", "20240301", "091100", "20m", "CW", "JOSɠMARIA", "", ""}),
                                   Line({"DL1DDD", "20240304", "091400", "17m", "SSB", "Müller", "", ""})}));
    // Half the names hold bytes no UTF-8 has: both readings are named.
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (EA1AAA): NAME read as UTF-8: \"JOSɠMARIA\" (as Windows-1252: \"JOSÉ\u00A0MARIA\")",
                           "record 2 (DL1DDD): NAME not UTF-8, read as Windows-1252: \"Müller\""}));
}

// A value the log has no place for is not dropped without a word (one no
// list of ADIF's has); list values in lower case are ADIF's too.
TEST_F(ADIFAccountTest, AValueTheLogCannotHoldIsNamed)
{
    Import("<EOH>\r\n<CALL:6>VE3ABC <QSO_DATE:8>20261201 <TIME_ON:4>0930 <BAND:3>20m <MODE:2>CW <PROP_MODE:5>SKYWV "
           "<LOTW_QSL_SENT:1>X <QSL_SENT:1>y <CONT:2>NA <EOR>\r\n"
           "<CALL:6>VK2ABC <QSO_DATE:8>20261201 <TIME_ON:4>1011 <BAND:3>40m <MODE:2>CW <PROP_MODE:2>tr "
           "<LOTW_QSL_SENT:1>N <EOR>\r\n");
    EXPECT_EQ(log.LogBook().size(), 2u);
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (VE3ABC): PROP_MODE \"SKYWV\" not kept (the log has no such value); "
                           "LOTW_QSL_SENT \"X\" kept as \"N\""}));
    EXPECT_EQ(log.LogBook()[0], "XX1AA;20261201;093000;VE3ABC;20m;CW;;;;;;;;;;;;;;;;NA;;;;Y;;N;;N;N;;;;N;N");
}

// A length no reading can hold: its record is named with the length as
// written, and the records after it are read from their own starts.
TEST_F(ADIFAccountTest, ALengthPastTheEndOfTheFileSkipsOnlyItsOwnRecord)
{
    Import("<EOH>\r\n"
           "<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<ADDRESS:900>Hauptstr 5 <BAND:3>40m <CALL:6>DL2BBB <MODE:3>SSB <QSO_DATE:8>20240302 <TIME_ON:4>0912 "
           "<EOR>\r\n"
           "<ADDRESS:7>Ring 12 <BAND:2>2m <CALL:6>DL3CCC <MODE:2>FM <QSO_DATE:8>20240303 <TIME_ON:4>0913 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "", "", ""}),
                                   Line({"DL3CCC", "20240303", "091300", "2m", "FM", "", "", ""})}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) skipped (record 2 (DL2BBB): ADDRESS "
                             "length 900 runs past the end of the file)");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (DL3CCC): read from its own start: the ADDRESS (length 900) of record 2 (DL2BBB) runs past "
                           "the end of the file"}));

    // Counted in characters (the names show it), an address of 100 CJK
    // letters counted in bytes would reach two records on.
    auto qso = [](const char* call, const char* date, const QByteArray& more) {
        return QByteArray("<BAND:3>40m <CALL:6>") + call + " <MODE:3>SSB <NAME:6>J\xC3\xBCrgen <QSO_DATE:8>" + date +
               " <TIME_ON:4>0912 " + more + "<EOR>\r\n";
    };
    Import("<EOH>\r\n" + qso("DL1AAA", "20240301", "") + "<ADDRESS:300>" + QString(100, QChar(0x6771)).toUtf8() + " " +
           qso("DL2BBB", "20240302", "") + qso("DL3CCC", "20240303", "") + qso("DL4DDD", "20240304", "") +
           qso("DL5EEE", "20240305", ""));
    QStringList five;
    for (const char* call : {"DL1AAA", "DL2BBB", "DL3CCC", "DL4DDD", "DL5EEE"})
        five << Line({call, QString("2024030%1").arg(call[2]).toLatin1().constData(), "091200", "40m", "SSB", "Jürgen",
                      "", ""});
    EXPECT_EQ(Book(), five);
    EXPECT_EQ(events.last(), "5 QSOs inserted, 0 QSOs updated");
    ASSERT_EQ(log.LastImport().Remarks.size(), 1);
    EXPECT_TRUE(log.LastImport().Remarks[0].startsWith("record 2 (DL2BBB): ADDRESS read as \"" + QString(80, QChar(0x6771)) +
                                                       "...\" (lengths in bytes); the file counts in characters"))
        << log.LastImport().Remarks[0].toStdString();

    // An address whose wrong length ends right before the next record takes
    // in its record's call, record end and a length past the end of the
    // file: no quote, the record is skipped and the next kept.
    Import("<EOH>\r\n<ADDRESS:110>Main St 5 <CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<APP_X_LONG:900>x <EOR>\r\n<CALL:6>DL2BBB <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL2BBB", "20240302", "101200", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(events.last(), "1 QSO inserted, 0 QSOs updated, 1 ADIF record(s) skipped (record 1 (DL1AAA): APP_X_LONG "
                             "length 900 runs past the end of the file)");
}

// A value never takes the fields of a record that has its own call and
// date: the reading that would loses, and what is left is named by both.
TEST_F(ADIFAccountTest, NoQSOTakesTheValuesOfAnotherRecord)
{
    struct Case {
        const char* what;
        QByteArray file;
        QStringList book;
        QStringList remarks;
    };
    const Case cases[] = {
        {"a comment declared longer than its record",
         "<EOH>\r\n<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <COMMENT:50>short "
         "<EOR>\r\n<CALL:6>DL2BBB <QSO_DATE:8>20240302 <TIME_ON:4>0912 <BAND:3>40m <MODE:3>SSB <NAME:5>Willi "
         "<EOR>\r\n",
         {Line({"DL1ABC", "20240301", "091100", "20m", "CW", "", "", "short"}),
          Line({"DL2BBB", "20240302", "091200", "40m", "SSB", "Willi", "", ""})},
         {"record 1 (DL1ABC): COMMENT length 50 runs into record 2 (DL2BBB): read as \"short\", up to its record "
          "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file);
        EXPECT_EQ(Book(), c.book);
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }

    // Counted in characters (the names show it), the address counted in
    // bytes would take the record's own call and, over the record end its
    // satellite name holds as text, the next record's call and date.
    const QString address = QString(34, QChar(0x6771));
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<NAME:6>J\xC3\xBCrgen <EOR>\r\n<TIME_ON:4>1900 <BAND:3>12m <MODE:4>RTTY <NAME:4>Olaf <QTH:7>M\xC3\xBCnchen "
           "<ADDRESS:102>" + address.toUtf8() + " <CALL:6>DL3OCI <QSO_DATE:8>20240302 <SAT_NAME:11>QO-100<eor> "
           "<EOR>\r\n<CALL:3>I4B <QSO_DATE:8>20240303 <TIME_ON:4>2000 <BAND:3>20m <MODE:3>SSB <NAME:5>Gigio "
           "<QTH:4>Roma <EOR>\r\n");
    TLogRecord dl3oci;
    dl3oci.ExplodeQSOLine(Line({"DL3OCI", "20240302", "190000", "12m", "RTTY", "Olaf", "München", ""}));
    dl3oci.SetSATName("QO-100<eor>");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   dl3oci.QSOLine(),
                                   Line({"I4B", "20240303", "200000", "20m", "SSB", "Gigio", "Roma", ""})}));
    const QStringList remarks = log.LastImport().Remarks;
    ASSERT_EQ(remarks.size(), 1);
    EXPECT_TRUE(remarks[0].startsWith("record 2 (DL3OCI): ADDRESS read as \"" + address + "\" (lengths in bytes); the "
                                      "file counts in characters: \"" + address + " <CALL:6>DL3OCI"))
        << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].endsWith("; SAT_NAME holds a record end (\"QO-100<eor>\"): record 3 of the file "
                                    "is read as part of it"))
        << remarks[0].toStdString();
}

// A value valid as UTF-8 is UTF-8, whatever its letters; beside values of
// Windows-1252 it is named with both readings.
TEST_F(ADIFAccountTest, OfTwoReadingsThatEndAtATagTheOneThatKeepsTheRecordsCallIsTaken)
{
    // Windows-1252, counted in bytes; the UTF-8 address, counted in
    // characters, holds a record end: read in bytes it would end a record
    // of nothing but the address there.
    Import("<EOH>\r\n<ADDRESS:11>\xF0\x9F\x91\x8D\xF0\x9F\x8E\x89" "a<b <eor> <BAND:4>70cm <CALL:4>XX1Q <MODE:2>FM "
           "<QSO_DATE:8>20240615 <TIME_ON:4>2024 <eor>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240616 <TIME_ON:4>2025 "
           "<NAME:6>M\xFCller <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240615", "202400", "70cm", "FM", "", "", ""}),
                                   Line({"XX2Q", "20240616", "202500", "40m", "CW", "Müller", "", ""})}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (XX1Q): read as part of record 1 (XX1Q)"}));
}

TEST_F(ADIFAccountTest, ValidUtf8IsKeptAsWrittenBesideWindows1252)
{
    const QByteArray hilo = "<CALL:5>KH6AA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
                            "<QTH:14>Hilo, Hawai\xCA\xBBi <EOR>\r\n";
    const QByteArray marjana = "<CALL:6>UR5BBB <QSO_DATE:8>20240302 <TIME_ON:4>0912 <BAND:3>40m <MODE:3>SSB "
                               "<NAME:14>\xD0\x9C\xD0\xB0\xD1\x80\xCA\xBC\xD1\x8F\xD0\xBD\xD0\xB0 <EOR>\r\n";
    const QByteArray muller = "<CALL:6>DL1DDD <QSO_DATE:8>20240304 <TIME_ON:4>0914 <BAND:3>17m <MODE:3>SSB "
                              "<NAME:6>M\xFCller <EOR>\r\n";
    const QByteArray gruss = "<CALL:6>DL1EEE <QSO_DATE:8>20240305 <TIME_ON:4>0915 <BAND:3>15m <MODE:2>CW "
                             "<COMMENT:4>Gru\xDF <EOR>\r\n";
    const QString hiloLine = Line({"KH6AA", "20240301", "091100", "20m", "CW", "", "Hilo, Hawaiʻi", ""});
    const QString marjanaLine = Line({"UR5BBB", "20240302", "091200", "40m", "SSB", "Марʼяна", "", ""});
    const QString mullerLine = Line({"DL1DDD", "20240304", "091400", "17m", "SSB", "Müller", "", ""});
    const QString grussLine = Line({"DL1EEE", "20240305", "091500", "15m", "CW", "", "", "Gruß"});

    Import("<EOH>\r\n" + hilo + marjana + muller);
    EXPECT_EQ(Book(), QStringList({hiloLine, marjanaLine, mullerLine}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (DL1DDD): NAME not UTF-8, read as Windows-1252: \"Müller\""}));

    Import("<EOH>\r\n" + muller + hilo + gruss);
    EXPECT_EQ(Book(), QStringList({hiloLine, mullerLine, grussLine}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (KH6AA): QTH read as UTF-8, unlike the rest of the file: \"Hilo, Hawaiʻi\" (as "
                           "Windows-1252: \"Hilo, HawaiÊ»i\")"}));
}

TEST_F(ADIFAccountTest, ALastValueEndingTheFileCleanlyIsRead)
{
    // Counted in characters (the names show it); the last QTH in bytes
    // ends exactly at the end of the file.
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<NAME:6>J\xC3\xBCrgen <EOR>\r\n<CALL:6>UA3EEE <QSO_DATE:8>20240305 <TIME_ON:4>0915 <BAND:3>15m "
           "<MODE:2>CW <NAME:3>\xD0\xAE\xD1\x80\xD0\xB0 <QTH:12>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"UA3EEE", "20240305", "091500", "15m", "CW", "Юра", "Москва", ""})}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 2 (UA3EEE): no EOR at the end of the file"}));
}

// What a remark quotes is what the file holds, in whole characters.
TEST_F(ADIFAccountTest, ARemarkQuotesWholeCharactersOfEveryReading)
{
    // Windows-1252 but for one UTF-8 name counted in characters; the
    // comment's last two bytes happen to make a UTF-8 letter.
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<NAME:6>J\xC3\xBCrgen <EOR>\r\n<CALL:6>DL2BBB <QSO_DATE:8>20240302 <TIME_ON:4>0912 <BAND:3>40m "
           "<MODE:3>SSB <COMMENT:6>\x84Gru\xDF\x93 <EOR>\r\n<CALL:6>DL3CCC <QSO_DATE:8>20240303 <TIME_ON:4>0913 "
           "<BAND:2>2m <MODE:2>CW <NAME:6>M\xFCller <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"DL2BBB", "20240302", "091200", "40m", "SSB", "", "", "„Gruß“"}),
                                   Line({"DL3CCC", "20240303", "091300", "2m", "CW", "Müller", "", ""})}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (DL1AAA): NAME read as UTF-8, unlike the rest of the file: \"Jürgen\" (as "
                           "Windows-1252: \"JÃ¼rgen\")"}));

    // A long value quoted up to a character of four bytes keeps it whole.
    const QByteArray qth = QByteArray(79, 'a') + "\xF0\x9F\x98\x80 <eor> x";
    Import("<EOH>\r\n<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:" + QByteArray::number(qth.size()) + ">" + qth +
           " <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (K1K): QTH holds a record end (\"" + QString(79, 'a') +
                           "😀...\"): record 2 of the file is read as part of it"}));
}

TEST_F(ADIFAccountTest, ALaterRecordOfTheSameQSOSaysWhichItUpdated)
{
    Import("<EOH>\r\n<CALL:6>DL8DUP <QSO_DATE:8>20240301 <TIME_ON:6>091100 <BAND:3>20m <MODE:2>CW <NAME:4>Hans "
           "<EOR>\r\n<CALL:6>DL8DUP <QSO_DATE:8>20240301 <TIME_ON:6>091100 <BAND:3>20m <MODE:2>CW <NAME:5>Hanna "
           "<EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL8DUP", "20240301", "091100", "20m", "CW", "Hanna", "", ""})}));
    EXPECT_EQ(events.last(), "1 QSO inserted, 1 QSO updated");
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 2 (DL8DUP) updated record 1 (DL8DUP)"}));
}

// However far apart a record's call and date stand, and whatever record-end
// text a neighbour's value holds, no reading makes one QSO of two records.
TEST_F(ADIFAccountTest, NoQSOHoldsAnotherRecordsValuesAtAnyLength)
{
    const QString tokyo = QString(22, QChar(0x6771)); // 22 characters, 66 bytes
    struct Case {
        const char* what;
        QByteArray file;
        QStringList book;
        QStringList remarks;
    };
    const Case cases[] = {
        {"an address counted in bytes beside a comment holding record-end text",
         // Counted in characters (the names show it), the address would run
         // over its call, date and record end to the next record's start.
         "<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>J\xC3\xBCrgen "
         "<EOR>\r\n<TIME_ON:4>1900 <BAND:3>12m <MODE:4>RTTY <NAME:5>Bj\xC3\xB8rn <ADDRESS:66>" + tokyo.toUtf8() +
             " <CALL:6>DL2BBB <QSO_DATE:8>20240302 <EOR>\r\n<CALL:3>I4B <COMMENT:12>see <eor> ok <QSO_DATE:8>20240303 "
             "<TIME_ON:4>2000 <BAND:3>20m <MODE:3>SSB <EOR>\r\n<CALL:5>F5CCC <QSO_DATE:8>20240304 <TIME_ON:4>2100 "
             "<BAND:3>40m <MODE:2>CW <NAME:4>Ren\xC3\xA9 <EOR>\r\n",
         {Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
          Line({"DL2BBB", "20240302", "190000", "12m", "RTTY", "Bjørn", "", ""}),
          Line({"I4B", "20240303", "200000", "20m", "SSB", "", "", "see <eor> ok"}),
          Line({"F5CCC", "20240304", "210000", "40m", "CW", "René", "", ""})},
         {"record 2 (DL2BBB): ADDRESS read as \"" + tokyo + "\" (lengths in bytes); the file counts in characters: \"" +
              tokyo + " <CALL:6>DL2BBB <QSO_DATE:8>20240302 <EOR>\"",
          "record 3 (I4B): COMMENT holds a record end (\"see <eor> ok\"): record 4 of the file is read as part of it"}},
        {"a name declared too long after a comment of 5,000 characters",
         "<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <COMMENT:5000>" +
             QByteArray(5000, 'x') + " <NAME:93>Hans <EOR>\r\n<CALL:6>DL2BBB <QSO_DATE:8>20240302 <TIME_ON:4>1012 "
             "<BAND:3>40m <MODE:3>SSB <NAME:4>Otto <EOR>\r\n<CALL:6>DL3CCC <QSO_DATE:8>20240303 <TIME_ON:4>1113 "
             "<BAND:3>15m <MODE:2>CW <EOR>\r\n",
         {Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Hans", "", QByteArray(5000, 'x').constData()}),
          Line({"DL2BBB", "20240302", "101200", "40m", "SSB", "Otto", "", ""}),
          Line({"DL3CCC", "20240303", "111300", "15m", "CW", "", "", ""})},
         {"record 1 (DL1AAA): NAME length 93 runs into record 2 (DL2BBB): read as \"Hans\", up to its record end"}},
        {"an address first in its record beside its own comment holding record-end text",
         // Alphabetical; the address would run over the record's own call,
         // comment and date into the next record's call.
         "<EOH>\r\n<ADDRESS:141>Main St 5 <BAND:3>20m <CALL:5>DL1AB <COMMENT:9>a <EOR> b <MODE:2>CW <NAME:4>Hans "
         "<QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n<BAND:3>40m <CALL:5>DL2CD <MODE:3>SSB <NAME:4>Otto "
         "<QSO_DATE:8>20240302 <TIME_ON:4>1012 <EOR>\r\n",
         {Line({"DL1AB", "20240301", "091100", "20m", "CW", "Hans", "", "a <EOR> b"}),
          Line({"DL2CD", "20240302", "101200", "40m", "SSB", "Otto", "", ""})},
         {"record 1 (DL1AB): ADDRESS length 141 runs over its record's CALL: read as \"Main St 5\", up to <BAND:3>; "
          "COMMENT holds a record end (\"a <EOR> b\"): record 2 of the file is read as part of it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file);
        EXPECT_EQ(Book(), c.book);
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
        EXPECT_EQ(log.LastImport().Skipped, 0);
    }
}

// A length that ends cleanly where the file's count says is the writer's:
// a record quoted in such a value stays text of it, and no QSO.
TEST_F(ADIFAccountTest, ARightLengthQuotingARecordMakesNoQSO)
{
    const QString quote = "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok";
    const QString line = "<CALL:5>XX9XX <QSO_DATE:8>20231224 <TIME_ON:4>1200 <EOR>";
    struct Case {
        const char* what;
        QByteArray file;
        QString call, comment;
        QStringList remarks;
    };
    const Case cases[] = {
        {"a comment quoting a record",
         "<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <COMMENT:45>" +
             quote.toUtf8() + " <NAME:4>Hans <EOR>\r\n",
         "DL1AAA", quote,
         {"record 1 (DL1AAA): COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, "
          "QSO_DATE): record 2 "
          "(ZZ9Z) of the file is read as part of it"}},
        {"an alphabetical record keeping its original line first, counted in bytes beside UTF-8",
         "<EOH>\r\n<APP_X_LINE:56>" + line.toUtf8() + " <BAND:3>20m <CALL:6>DL1AAA <MODE:2>CW <NAME:6>J\xC3\xBCrgen "
             "<QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n",
         "DL1AAA", "",
         {"record 1 (XX9XX or DL1AAA): APP_X_LINE holds a record end (\"<CALL:5>XX9XX <QSO_DATE:8>20231224 <TIME_ON:4>1200 "
          "<EOR>\", holding the tags CALL, QSO_DATE, TIME_ON): record 2 (DL1AAA) of the file is read as part of it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file);
        TLogRecord r;
        r.ExplodeQSOLine(Line({c.call.toLatin1().constData(), "20240301", "091100", "20m", "CW",
                               c.comment.isEmpty() ? "Jürgen" : "Hans", "", ""}));
        r.SetComment(c.comment);
        EXPECT_EQ(Book(), QStringList({r.QSOLine()}));
        EXPECT_EQ(events.last(), "1 QSO inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }
}

// A value before the call runs too far: it is cut where the record's own
// fields go on, as one after the call is cut at its record end.
TEST_F(ADIFAccountTest, AValueBeforeTheCallRunningPastItKeepsTheQSO)
{
    struct Case {
        const char* what;
        QByteArray address;
        QString remark;
    };
    const Case cases[] = {
        {"ending inside the record", "<ADDRESS:40>Main St 5",
         "ADDRESS length 40 runs over its record's CALL: read as \"Main St 5\", up to <BAND:3>"},
        {"ending past the record end", "<ADDRESS:150>Main St 5",
         "ADDRESS length 150 runs over its record's CALL: read as \"Main St 5\", up to <BAND:3>"},
        {"too long either way it counts", "<ADDRESS:30>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
         "ADDRESS length 30 runs over its record's CALL: read as \"Москва\", up to <BAND:3>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The names are counted in characters.
        Import("<EOH>\r\n" + c.address + " <BAND:3>20m <CALL:5>DL1AB <MODE:2>CW <NAME:6>J\xC3\xBCrgen "
               "<QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n<ADDRESS:4>Rome <BAND:3>40m <CALL:3>I4B <MODE:3>SSB "
               "<NAME:6>Nicol\xC3\xB2 <QSO_DATE:8>20240302 <QTH:6>Z\xC3\xBCrich <TIME_ON:4>1012 <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"DL1AB", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                       Line({"I4B", "20240302", "101200", "40m", "SSB", "Nicolò", "Zürich", ""})}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (DL1AB): " + c.remark}));
        EXPECT_EQ(log.LastImport().Skipped, 0);
    }
}

// A tag of a field the record lacks, inside another of its values or cut
// by a value's end, is a value the QSO does not get: named with the value
// holding it.
TEST_F(ADIFAccountTest, AFieldTagInsideAnotherValueOfItsRecordIsNamed)
{
    struct Case {
        QByteArray fields; // after CALL, QSO_DATE and TIME_ON
        Expected qso;
        const char* remark; // empty: none
    };
    const Case cases[] = {
        {"<MODE:2>CW <COMMENT:15>tnx <BAND:3>30m", {"XX2BB", "20240301", "100000", "40m", "CW", "", "", "tnx <BAND:3>30m"},
         "no BAND, taken as 40m; COMMENT holds \"<BAND:3>30m\""},
        {"<BAND:3>20m <NAME:16>Olaf <MODE:3>SSB", {"XX2BB", "20240301", "100000", "20m", "CW", "Olaf <MODE:3>SSB", "", ""},
         "no MODE, taken as CW; NAME holds \"<MODE:3>SSB\""},
        // Its only reading ends inside the next tag, whose value is lost.
        {"<BAND:3>20m <NAME:12>Olaf <MODE:3>SSB", {"XX2BB", "20240301", "100000", "20m", "CW", "Olaf <MODE:3", "", ""},
         "no MODE, taken as CW; NAME \"Olaf <MODE:3\" ends inside \"<MODE:3>SSB\""},
        {"<BAND:3>20m <MODE:3>SSB <NAME:6>Olaf <QTH:4>Oslo", {"XX2BB", "20240301", "100000", "20m", "SSB", "Olaf <", "", ""},
         "NAME \"Olaf <\" ends inside \"<QTH:4>Oslo\""},
        // A field the log does not keep hides one it keeps.
        {"<MODE:2>CW <ADDRESS:21>Main St 5 <BAND:3>30m", {"XX2BB", "20240301", "100000", "40m", "CW", "", "", ""},
         "no BAND, taken as 40m; ADDRESS holds \"<BAND:3>30m\""},
        {"<MODE:2>CW <ADDRESS:21>Main St 5 <NAME:3>Bob", {"XX2BB", "20240301", "100000", "40m", "CW", "", "", ""},
         "no BAND, taken as 40m; ADDRESS holds \"<NAME:3>Bob\""},
        // A tag quoted beside the record's own field of that name is text.
        {"<BAND:3>20m <MODE:2>CW <COMMENT:18>see <NAME:3>bur ok <NAME:4>Taro",
         {"XX2BB", "20240301", "100000", "20m", "CW", "Taro", "", "see <NAME:3>bur ok"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        Import("<EOH>\r\n<CALL:5>XX2BB <QSO_DATE:8>20240301 <TIME_ON:4>1000 " + c.fields + " <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line(c.qso)}));
        EXPECT_EQ(log.LastImport().Remarks,
                  *c.remark ? QStringList({QString("record 1 (XX2BB): ") + c.remark}) : QStringList());
    }
}

// The header ends at its EOH whatever its lengths say, and a file without
// one keeps its first record whole.
TEST_F(ADIFAccountTest, AHeaderNeverTakesARecordsValues)
{
    const QByteArray rest = "<CALL:5>SP2BB <QSO_DATE:8>20240301 <TIME_ON:4>1000 <EOR>\r\n"
                            "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
    const QString sp2bb = Line({"SP2BB", "20240301", "100000", "30m", "AM", "", "Łódź", ""});
    const QString xx3cc = Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""});
    struct Case {
        QByteArray header;
        const char* remark;
    };
    const Case cases[] = {
        // The length reaches into the QTH ("test <EOH>\r\n<QTH:7>Ł").
        {"<ADIF_VER:5>3.1.4 <PROGRAMID:20>test <EOH>\r\n",
         "the header's PROGRAMID length 20 runs past its EOH: read up to it"},
        {"log\r\n<PROGRAMID:999>test <EOH>\r\n", "the header's PROGRAMID length 999 runs past its EOH: read up to it"},
        // Into the first record's comment, whose EOH text the walk then meets.
        {"<PROGRAMID:24>test <EOH>\r\n<COMMENT:3>a b <EOH>\r\n",
         "the header's PROGRAMID length 24 runs past its EOH: read up to it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        Import(c.header + "<QTH:7>\xC5\x81\xC3\xB3" "d\xC5\xBA <BAND:3>30m <MODE:2>AM " + rest);
        TLogRecord first;
        first.ExplodeQSOLine(sp2bb);
        if (c.header.contains("<COMMENT:3>"))
            first.SetComment("a b");
        EXPECT_EQ(Book(), QStringList({first.QSOLine(), xx3cc}));
        EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated");
        EXPECT_EQ(log.LastImport().Remarks, QStringList({QString("record 1 (SP2BB): ") + c.remark}));
    }

    // A header value quoting "<EOH>" with its right length is the header's.
    Import("<APP_X_NOTE:13>see <EOH> too <EOH>\r\n" + rest);
    EXPECT_EQ(Book(), QStringList({Line({"SP2BB", "20240301", "100000", "40m", "CW", "", "", ""}), xx3cc}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (SP2BB): no BAND, taken as 40m; no MODE, taken as CW"}));

    // No header: an EOH the first record holds ends nothing.
    Import("<CALL:5>XX2BB <QSO_DATE:8>20240301 <TIME_ON:4>1000 <COMMENT:3>see <EOH> <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2BB", "20240301", "100000", "20m", "CW", "", "", "see"}), xx3cc}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated");
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
}

// A header length running past its EOH to end at EOH text inside the first
// record's value took in that record's own tags: the header ends at its EOH,
// and the call the value quotes after that text is none of the QSO's.
TEST_F(ADIFAccountTest, AHeaderLengthEndingAtEOHTextInARecordsValueLeavesTheRecordItsCall)
{
    const QByteArray second = "<CALL:5>XX2CD <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n";
    // 39 characters end at "<eoh>" in the COMMENT; read from that EOH, the
    // CALL XX9ZZ is followed by text and the QTH quotes a COMMENT tag.
    Import("log\r\n<PROGRAMID:39>test <EOH>\r\n<CALL:4>XX1Q <COMMENT:22>ab<eoh><CALL:5>XX9ZZ x <QSO_DATE:8>20240301 "
           "<TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <QTH:13>x!<COMMENT:2> <EOR>\r\n" +
           second);
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "20m", "CW", "", "x!<COMMENT:2>",
                                         "ab<eoh><CALL:5>XX9ZZ x"}),
                                   Line({"XX2CD", "20240302", "101200", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated");
    ASSERT_FALSE(log.LastImport().Remarks.isEmpty());
    EXPECT_TRUE(log.LastImport().Remarks.first().startsWith(
        "record 1 (XX1Q): the header's PROGRAMID length 39 runs past its EOH: read up to it"))
        << log.LastImport().Remarks.join("\n").toStdString();
}

// Header-end text between a record's fields is no reason to doubt the value
// before it: a right length quoting a record there stays the writer's.
TEST_F(ADIFAccountTest, ARightLengthQuotingARecordBeforeHeaderEndTextMakesNoQSO)
{
    const QByteArray quote = "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok";
    const QByteArray second = "<CALL:5>XX2CD <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n";
    // No header: the EOH is text of the first record.
    Import("<CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <COMMENT:44>" + quote +
           "\r\n<EOH>\r\n<NAME:4>Hans <EOR>\r\n" + second);
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "Hans", "", quote.constData()}),
                                   Line({"XX2CD", "20240302", "101200", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1AB): COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 "
                           "ok\", holding the tags CALL, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it"}));
}

// A value before the call running past it is cut where the record's own
// fields go on, never at a tag whose value ends inside record-end text it
// holds: the record keeps its number and its QSO.
TEST_F(ADIFAccountTest, AValueRunningPastTheCallOverRecordEndTextKeepsTheQSO)
{
    Import("<EOH>\r\n<ADDRESS:60><COMMENT:2><EOR> Main St 5 <BAND:3>20m <CALL:5>DL1AB <MODE:2>CW <QSO_DATE:8>20240301 "
           "<TIME_ON:4>0911 <EOR>\r\n<CALL:5>DL2CD <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AB", "20240301", "091100", "20m", "CW", "", "", ""}),
                                   Line({"DL2CD", "20240302", "101200", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (DL1AB): ADDRESS length 60 runs over its record's CALL: read as \"<COMMENT:2><EOR> "
                           "Main St 5\", up to <BAND:3>; ADDRESS holds a record end (\"<COMMENT:2><EOR> Main St 5\", "
                           "holding the tags COMMENT): record 2 (DL1AB) of the file is read as part of it"}));
}

// A value before the call whose length ends cleanly at a record end its
// record's own comment quotes leaves the record no call; read so, the
// quote would be a QSO. The record keeps its call and the quote stays text.
TEST_F(ADIFAccountTest, AValueRunningPastTheCallUpToAQuotedRecordEndMakesNoQSO)
{
    const QByteArray second = "<CALL:5>DL2CD <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB "
                              "<NAME:6>J\xC3\xBCrgen <EOR>\r\n";
    struct Case {
        const char* what;
        QByteArray address; // up to "see"
        const char* comment;
        const char* remark;
    };
    const Case cases[] = {
        {"quoting a call and a date", "<ADDRESS:40>Main St 5 ", "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok",
         "record 1 (DL1AB): ADDRESS length 40 runs over its record's CALL: read as \"Main St 5\", up to <CALL:5>; "
         "COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, "
         "QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it"},
        {"quoting a call", "<ADDRESS:40>Main St 5 ", "see <EOR><CALL:4>ZZ9Z ok",
         "record 1 (DL1AB): ADDRESS length 40 runs over its record's CALL: read as \"Main St 5\", up to <CALL:5>; "
         "COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z ok\", holding the tags CALL): record 2 (ZZ9Z) of the "
         "file is read as part of it"},
        // Counted in characters, as the file counts, it ends at the quote's
        // record end; in bytes inside a tag.
        {"counted in characters", "<ADDRESS:36>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 ",
         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok",
         "record 1 (DL1AB): ADDRESS length 36 runs over its record's CALL: read as \"Москва\", up to <CALL:5>; "
         "COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, "
         "QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import("<EOH>\r\n" + c.address + "<CALL:5>DL1AB <COMMENT:" + QByteArray::number(qstrlen(c.comment)) + ">" +
               c.comment + " <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n" + second);
        EXPECT_EQ(Book(), QStringList({Line({"DL1AB", "20240301", "091100", "20m", "CW", "", "", c.comment}),
                                       Line({"DL2CD", "20240302", "101200", "40m", "SSB", "Jürgen", "", ""})}));
        EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
        EXPECT_EQ(log.LastImport().Remarks, QStringList({QString::fromUtf8(c.remark)}));
    }

    // Running on over its own record end into the next record's quote, it
    // is never cut where that record's fields go on (one QSO of two); the
    // next record's comment reads its end as text, so it is cut where its
    // own fields go on, and the quote stays text of that comment.
    Import("<EOH>\r\n<ADDRESS:144>Main St 5 <CALL:5>DL1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n<CALL:5>DL4GH "
           "<COMMENT:55><CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR> <MODE:2>CW <QSO_DATE:8>20240302 "
           "<TIME_ON:4>1012 <EOR>\r\n" + second);
    EXPECT_EQ(Book(), QStringList({Line({"DL1AB", "20240301", "091100", "40m", "CW", "", "", ""}),
                                   Line({"DL2CD", "20240302", "101200", "40m", "SSB", "Jürgen", "", ""}),
                                   Line({"DL4GH", "20240302", "101200", "40m", "CW", "", "",
                                         "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>"})}));
    EXPECT_EQ(log.LastImport().Skipped, 0);
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (DL1AB): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 144 runs over "
                           "its record's CALL: read as \"Main St 5\", up to <CALL:5>",
                           "record 2 (DL4GH or ZZ9Z): no BAND, taken as 40m; COMMENT holds a record end (\"<CALL:4>ZZ9Z "
                           "<QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding the tags CALL, QSO_DATE, TIME_ON): "
                           "record 3 of the file is read as part of it"}));
}

// The same inside the record's own comment: a value before the call ending
// cleanly at tag text the comment holds leaves the record no QSO, while the
// comment read by its own length holds that text. The comment keeps it; the
// record is named by both calls its readings give.
TEST_F(ADIFAccountTest, AValueRunningPastTheCallIntoTagTextOfItsCommentMakesNoQSO)
{
    const char* comment = "tnx <CALL:5>XX9ZZ <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok";
    Import("<EOH>\r\n<ADDRESS:52>Main St 5 <BAND:3>20m <CALL:5>DL1AB <COMMENT:58>" + QByteArray(comment) +
           " <MODE:2>CW <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n<CALL:5>DL2CD <QSO_DATE:8>20240302 "
           "<TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AB", "20240301", "091100", "20m", "CW", "", "", comment}),
                                   Line({"DL2CD", "20240302", "101200", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (DL1AB or XX9ZZ): ADDRESS length 52 runs over its record's CALL: read as \"Main St 5\", up "
                           "to <BAND:3>; COMMENT holds a record end (\"tnx <CALL:5>XX9ZZ <EOR><CALL:4>ZZ9Z<QSO_DATE:8>"
                           "20240102 ok\", holding the tags CALL, QSO_DATE): record 2 (ZZ9Z) of the file is read as "
                           "part of it"}));

    // A record without a call of its own quoting one with a right length:
    // from the quoted call the walk goes on where the value ends, so the
    // quote is no sign of a wrong length.
    Import("<EOH>\r\n<QSO_DATE:8>20240301 <ADDRESS:20>see <CALL:5>DL1AB ok <NAME:4>Hans <EOR>\r\n<CALL:5>DL2CD "
           "<QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL2CD", "20240302", "101200", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Skipped, 1);
}

// A tag whose length runs past the end of the file is the file's own tag
// wherever a reading of the value before it may end right before it: the
// record is skipped for it, and the walk goes on at the next one. Only a
// value whose own reading ends cleanly past it holds it as text, named.
TEST_F(ADIFAccountTest, ATagWithALengthPastTheEndOfTheFileIsTheRecordsOwn)
{
    const QByteArray next = "<CALL:6>DL2BBB <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n";
    const QString dl1aaa = Line({"DL1AAA", "20240301", "091100", "20m", "CW", "", "", ""});
    const QString dl2bbb = Line({"DL2BBB", "20240302", "101200", "40m", "SSB", "", "", ""});
    const QString ya18 = QString(18, QChar(0x042E)), ya19 = QString(19, QChar(0x042E));
    const QString readAgain = "record 2 (DL2BBB): read from its own start: the APP_X_LONG (length %1) of record 1 "
                              "(DL1AAA) runs past the end of the file";
    const QString skipped = "1 QSO inserted, 0 QSOs updated, 1 ADIF record(s) skipped (record 1 (DL1AAA): APP_X_LONG "
                            "length %1 runs past the end of the file%2)";
    // Both readings of the address are named.
    const QString both = "; ADDRESS read as \"%1\" (lengths in bytes, as the file counts); with lengths in characters: "
                         "\"%1 <APP_X_LONG:%2>x\"";
    struct Case {
        const char* what;
        QByteArray record; // DL1AAA's
        QString comment;   // DL1AAA's, when it is taken
        QString events;
        QStringList remarks;
    };
    const Case cases[] = {
        {"an address too long, ending inside the next tag",
         "<ADDRESS:30>Main St 5 <APP_X_LONG:900>x <BAND:3>20m <CALL:6>DL1AAA <MODE:2>CW <QSO_DATE:8>20240301 "
         "<TIME_ON:4>0911 <EOR>\r\n",
         {},
         skipped.arg(900).arg(""),
         {readAgain.arg(900)}},
        // Counted in bytes (the name shows it) the address ends right before
        // the tag; in characters it would end cleanly after its value.
        {"the file's way ending right before it",
         "<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:7>J\xC3\xBCrgen<ADDRESS:36>" +
             ya18.toUtf8() + " <APP_X_LONG:900>x <EOR>\r\n",
         {},
         skipped.arg(900).arg(both.arg(ya18).arg(900)),
         {readAgain.arg(900)}},
        // The same before the record's call: neither reading takes it in.
        {"the file's way ending right before it, before the call",
         "<ADDRESS:38>" + ya19.toUtf8() + " <APP_X_LONG:2000>x <BAND:3>20m <CALL:6>DL1AAA <MODE:2>CW "
         "<NAME:7>J\xC3\xBCrgen<QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n",
         {},
         skipped.arg(2000).arg(both.arg(ya19).arg(2000)),
         {readAgain.arg(2000)}},
        // A comment whose length is right quotes it.
        {"quoted by a value of the right length",
         "<COMMENT:27>Main St 5 <APP_X_LONG:900>x <BAND:3>20m <CALL:6>DL1AAA <MODE:2>CW <QSO_DATE:8>20240301 "
         "<TIME_ON:4>0911 <EOR>\r\n",
         "Main St 5 <APP_X_LONG:900>x",
         "2 QSOs inserted, 0 QSOs updated",
         {"record 1 (DL1AAA): COMMENT holds \"<APP_X_LONG:900>\": APP_X_LONG length 900 runs past the end of the "
          "file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import("<EOH>\r\n" + c.record + next);
        if (c.comment.isNull()) {
            EXPECT_EQ(Book(), QStringList({dl2bbb}));
            EXPECT_EQ(log.LastImport().Skipped, 1);
        } else {
            TLogRecord first;
            first.ExplodeQSOLine(dl1aaa);
            first.SetComment(c.comment);
            EXPECT_EQ(Book(), QStringList({first.QSOLine(), dl2bbb}));
            EXPECT_EQ(log.LastImport().Skipped, 0);
        }
        EXPECT_EQ(events.last(), c.events);
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }

    // Counted in characters (the name shows it), the note of 26 letters
    // counted in bytes would end cleanly too, over the record end and the
    // long tag, right before DL2BBB: no writer's, so the comment quoting a
    // record end is the record's and the record is skipped.
    const QString zh = QString(26, QChar(0x0416));
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>J\xC3\xBCrgen"
           "<COMMENT:9>see <eor> <APP_X_NOTE:52>" +
           zh.toUtf8() + " <APP_X_LONG:900>x <EOR>\r\n" + next);
    EXPECT_EQ(Book(), QStringList({dl2bbb}));
    EXPECT_EQ(log.LastImport().Skipped, 1);
    EXPECT_EQ(events.last(), "1 QSO inserted, 0 QSOs updated, 1 ADIF record(s) skipped (record 1 (DL1AAA): APP_X_LONG "
                             "length 900 runs past the end of the file; COMMENT holds a record end (\"see <eor>\"): record "
                             "2 of the file is read as part of it; APP_X_NOTE read as \"" + zh + "\" (lengths in bytes); the "
                             "file counts in characters: \"" + zh + " <APP_X_LONG:900>x <EOR>\"), 1 ADIF record(s) read as "
                             "part of another");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (DL2BBB): read from its own start: the APP_X_LONG (length 900) of record 1 (DL1AAA) "
                           "runs past the end of the file"}));
}

// A file without a header whose first record holds EOH text and opens with
// a value the log does not keep, its length running past the record's CALL:
// that value is no header's, and the record keeps its fields.
TEST_F(ADIFAccountTest, AWrongLengthBeforeEOHTextInAFileWithoutAHeaderTakesNoFieldIntoAHeader)
{
    struct Case {
        QByteArray first;
        QString remark;
    };
    const Case cases[] = {
        {"<ADDRESS:30>Main St 5 <CALL:5>XX1AB <QSO_DATE:8>20240301 <EOH> <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n",
         "record 1 (XX1AB): ADDRESS length 30 runs over its record's CALL: read as \"Main St 5\", up to <CALL:5>"},
        // The value quotes a call of its own before the record's.
        {"<ADDRESS:42><CALL:5>XX9ZZ ab <CALL:5>XX1AB <QSO_DATE:8>20240301 <EOH> <TIME_ON:4>0911 <BAND:3>20m "
         "<MODE:2>CW <EOR>\r\n",
         "record 1 (XX9ZZ or XX1AB): ADDRESS length 42 runs over its record's CALL: read as \"<CALL:5>XX9ZZ ab\", up "
         "to <CALL:5>"},
        // A CALL tag quoted after the EOH is no call of the record's.
        {"<ADDRESS:30>Main St 5 <CALL:5>XX1AB <QSO_DATE:8>20240301 <EOH> <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
         "<COMMENT:37>see <CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR>\r\n",
         "record 1 (XX1AB): ADDRESS length 30 runs over its record's CALL: read as \"Main St 5\", up to <CALL:5>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        const QString xx1ab =
            Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", c.first.contains("see") ? "see <CALL:4>ZZ9Z <QSO_DATE:8>20240102" : ""});
        Import(c.first + "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({xx1ab, Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""})}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList({c.remark}));
        EXPECT_EQ(log.LastImport().Skipped, 0);
        // The same record alone, without its record end.
        QByteArray alone = c.first;
        alone.chop(qstrlen("<EOR>\r\n"));
        Import(alone);
        EXPECT_EQ(Book(), QStringList({xx1ab}));
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({QString(c.remark).replace("): ", "): no EOR at the end of the file; ")}));
    }
}

// Both counts end a value cleanly; the file's way leaves a CALL its other
// way holds as text beside the record's own: a field twice, so the other
// way is the writer's.
TEST_F(ADIFAccountTest, OfTwoCleanReadingsTheOneLeavingAFieldTwiceIsNotTaken)
{
    // 25 characters; 11 of them and 21 bytes end before "<CALL:5>".
    Import("<EOH>\r\n<ADDRESS:25>\xE1\x83\xA5\xE1\x83\x90\xE1\x83\xA0\xE1\x83\x97\xE1\x83\xA3\xE1\x83\x9A\xE1\x83\x98"
           "Hans <CALL:5>XX9ZZ <BAND:3>20m <CALL:4>XX1Q <MODE:2>CW <QSO_DATE:8>20241027 <TIME_ON:4>2059 <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}),
                                   Line({"XX1Q", "20241027", "205900", "20m", "CW", "", "", ""})}));
    // The bare text has both calls.
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX9ZZ or XX1Q): ADDRESS read as \"ქართულიHans <CALL:5>XX9ZZ\" (lengths in characters); the "
                           "file counts in bytes: \"ქართულიHans\""}));
}

// A value before the call whose length ends right before a tag that its
// record's own fields, read by their lengths, hold as text: that end is
// chance, and the value is cut where they go on.
TEST_F(ADIFAccountTest, AValueBeforeTheCallEndingInsideAValueOfItsRecordIsCut)
{
    Import("<EOH>\r\n<ADDRESS:72>Main St 5 <CALL:4>XX1Q <QSO_DATE:8>20240418 <TIME_ON:4>2020 <COMMENT:33><CALL:4>ZZ9Z "
           "<QSO_DATE:8>20240102 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}),
                                   Line({"XX1Q", "20240418", "202000", "20m", "CW", "", "",
                                         "<CALL:4>ZZ9Z <QSO_DATE:8>20240102"})}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (XX1Q): ADDRESS length 72 runs over its "
                                                     "record's CALL: read as \"Main St 5\", up to <CALL:4>"}));
}

TEST_F(ADIFAccountTest, AValueBeforeTheCallQuotingTagsWithItsRightLengthStaysWhole)
{
    // Read by their lengths the quoted tags run into BAND's tag: text.
    Import("<EOH>\r\n<ADDRESS:24><CALL:5>XX9ZZ<COMMENT:2> <BAND:2>2m <CALL:4>XX6Q <MODE:3>SSB <QSO_DATE:8>20240114 "
           "<TIME_ON:4>1553 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX6Q", "20240114", "155300", "2m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (XX6Q): ADDRESS holds \"<COMMENT:2>\""}));
}

// EOH text after the header's end (or in a file without one) ends no
// header: a value may end before it as before any other tag, so a reading
// over it is not the only clean one.
TEST_F(ADIFAccountTest, AValueEndingBeforeEOHTextInARecordEndsCleanly)
{
    // NAME is counted in characters (6; 7 bytes); QTH has 13 bytes, and
    // 13 characters take in the EOH.
    Import("<CALL:5>XX1AB <NAME:6>J\xC3\xBCrgen <QTH:13>\xD0\xAE\xD1\x80\xD0\xB0 \xE6\x97\xA5\xE6\x9C\xAC <EOH> "
           "<QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    // Both end cleanly: the file's way is taken, the other named.
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "Jürgen", "Юра 日本 <EOH>", ""})}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (XX1AB): QTH read as \"Юра 日本 <EOH>\" (lengths in "
                                                     "characters, as the file counts); with lengths in bytes: \"Юра 日本\""}));
}

// A header ends with EOH before any record end. A value running past an
// EOH with a record end before it, or one quoting "<eoh> <eor>" (read up to
// that EOH as a header, a record of no field would follow), opens a file
// without a header: the record end is text of the value.
TEST_F(ADIFAccountTest, AValueHoldingARecordEndAndEOHTextOpensNoHeader)
{
    struct Case {
        const char* what;
        QByteArray first; // XX1AB's record, its ADDRESS first
        const char* read; // the ADDRESS as read
        const char* upTo;
    };
    const Case cases[] = {
        {"a record end before EOH text",
         "<ADDRESS:70><eor> <eoh> x <CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n",
         "<eor> <eoh> x", "<CALL:5>"},
        {"a quoted EOH and record end",
         "<ADDRESS:60>Main<eoh> <eor>St 5 <BAND:3>20m <CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <MODE:2>CW "
         "<EOR>\r\n",
         "Main<eoh> <eor>St 5", "<BAND:3>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.first + "<CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", ""}),
                                       Line({"XX2BB", "20240302", "101200", "40m", "SSB", "", "", ""})}));
        // Three record ends, the first in the ADDRESS.
        EXPECT_EQ(log.LastImport().FileRecords, 3);
        EXPECT_EQ(log.LastImport().Skipped, 0);
        EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (XX1AB): read as part of record 1 (XX1AB)"}));
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({QString("record 1 (XX1AB): ADDRESS length %1 runs over its record's CALL: read as \"%2\", "
                                       "up to %3; ADDRESS holds a record end (\"%2\"): record 2 (XX1AB) of the file is "
                                       "read as part of it")
                                   .arg(c.first.mid(9, 2), QString::fromUtf8(c.read), c.upTo)}));
    }
}

// A header length past the end of the file tells nothing of how the file
// counts: its values do.
TEST_F(ADIFAccountTest, AHeaderLengthPastTheEndOfTheFileLeavesTheCountToTheRecords)
{
    Import("<PROGRAMID:1000>test <EOH>\r\n"
           "<CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>J\xC3\xBCrgen <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <QTH:4>Z\xC3\xBCri <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "Züri", ""})}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1AB): the header's PROGRAMID length 1000 runs past its EOH: read up to it"}));
}

// A value opening a file without a header that quotes "<eoh>" first and runs
// past its record's CALL: read up to that EOH as a header, the record after
// it would hold a CALL twice, so the text has no header.
TEST_F(ADIFAccountTest, AHeaderCutAtAnEOHItsValueQuotesLeavesNoFieldTwice)
{
    Import("<ADDRESS:60><eoh>Main St 5 <CALL:5>XX9ZZ <CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m "
           "<MODE:2>CW <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", ""}),
                                   Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX9ZZ or XX1AB): ADDRESS length 60 runs over its record's CALL: read as \"<eoh>Main "
                           "St 5 <CALL:5>XX9ZZ\", up to <CALL:5>"}));
}

// Of the tags a value before the call runs over, one whose own value ends
// inside a record end is none the record's fields go on from.
TEST_F(ADIFAccountTest, AValueBeforeTheCallIsNotCutAtATagWhoseValueCutsARecordEnd)
{
    Import("<ADDRESS:120><COMMENT:2><eor>\r\n<CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", ""}),
                                   Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Skipped, 0);
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (XX1AB): read as part of record 1 (XX1AB)"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1AB): ADDRESS length 120 runs over its record's CALL: read as \"<COMMENT:2><eor>\", "
                           "up to <CALL:5>; ADDRESS holds a record end (\"<COMMENT:2><eor>\", holding the tags COMMENT): "
                           "record 2 (XX1AB) of the file is read as part of it"}));
}

// Of the tags a value before the call runs over, the record's fields go on
// from one whose own value ends cleanly, not from a tag quoted in the next
// value whose length cuts a word.
TEST_F(ADIFAccountTest, AValueBeforeTheCallIsCutWhereAFieldEndsCleanly)
{
    Import("<EOH>\r\n<ADDRESS:60><CALL:5>XX9ZZ Main <CALL:5>XX1AB <COMMENT:38>see <COMMENT:2>Main St 5 <CALL:5>XX9ZZ "
           "<MODE:2>CW <BAND:3>20m <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "",
                                         "see <COMMENT:2>Main St 5 <CALL:5>XX9ZZ"})}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX9ZZ or XX1AB): ADDRESS length 60 runs over its record's CALL: read as "
                           "\"<CALL:5>XX9ZZ Main\", up to <CALL:5>"}));
}

// Both ways of counting a length end at a tag: the one after which the
// record goes on whole is taken, not the one leaving a piece of it with
// fields and no CALL after a record end.
TEST_F(ADIFAccountTest, OfTwoCleanReadingsTheOneKeepingItsRecordWholeIsTaken)
{
    struct Case {
        const char* what;
        QByteArray file;
        const char* qth;
        const char* comment;
        QStringList remarks;
    };
    const Case cases[] = {
        // Counted in bytes (as the name shows), the address ends at "<EOR>"
        // and leaves the FREQ alone; in characters it holds that "<EOR>".
        {"a file counted in bytes",
         "<EOH>\r\n<CALL:5>XX1BB <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW <NAME:12>Москва <EOR>\r\n"
         "<CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1000 <MODE:2>CW <ADDRESS:15>Łódź Bäär <EOR> <FREQ:6>14.074 "
         "<EOR>\r\n",
         "", "",
         {"record 2 (XX2BB): ADDRESS read as \"Łódź Bäär <EOR>\" (lengths in characters); the file counts in bytes: "
          "\"Łódź Bäär\"; ADDRESS holds a record end (\"Łódź Bäär <EOR>\"): record 3 of the file is read as part of it"}},
        // Counted in characters, the QTH takes the comment's tag in and ends
        // at the "<EOR>" the comment holds, inside the comment's value; in
        // bytes it ends at that tag. The name counts in characters: one
        // value each way, and the file is taken to count in bytes.
        {"a file counting one value each way",
         "<EOH>\r\n<CALL:5>XX1BB <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW <NAME:6>Москва <EOR>\r\n"
         "<CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1000 <MODE:2>CW <QTH:28>Москва Москваü <COMMENT:9>a <EOR> b "
         "<FREQ:6>14.074 <EOR>\r\n",
         "Москва Москваü", "a <EOR> b",
         {"record 1 (XX1BB): NAME read as \"Москва\" (lengths in characters); the file counts in bytes: \"Мос\"",
          "record 2 (XX2BB): COMMENT holds a record end (\"a <EOR> b\"): record 3 of the file is read as part of it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file);
        TLogRecord second;
        second.ExplodeQSOLine(Line({"XX2BB", "20240302", "100000", "20m", "CW", "", c.qth, c.comment}));
        second.SetFreqAsString("14.074");
        EXPECT_EQ(Book(), QStringList({Line({"XX1BB", "20240301", "090000", "20m", "CW", "Москва", "", ""}),
                                       second.QSOLine()}));
        EXPECT_EQ(log.LastImport().Skipped, 0);
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }
}

// A value before the call too long for its record: where its length ends
// cleanly at a record it quotes, or where a quoted call and a value cutting
// the record's own CALL tag would be read, the record keeps its own fields;
// those read from tags the value may hold are named.
TEST_F(ADIFAccountTest, AValueBeforeTheCallRunningPastItEndsWhereTheRecordsOwnFieldsGoOn)
{
    const QByteArray own = "<CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
    struct Case {
        const char* what;
        QByteArray record;
        const char* name;
        const char* comment;
        QString remark; // after "record 1 (" and the calls the bare text holds
    };
    const Case cases[] = {
        // Read by its length the address ends at the comment's quoted call.
        {"ending cleanly at a quoted record",
         "<ADDRESS:48>Main St 5 <BAND:3>20m <CALL:5>XX2BB <COMMENT:39><CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR> "
         "<MODE:2>CW <QSO_DATE:8>20240302 <TIME_ON:4>1000 <EOR>\r\n",
         "", "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR>",
         "XX2BB or ZZ9Z): ADDRESS length 48 runs over its record's CALL: read as \"Main St 5\", up to <BAND:3>; "
         "COMMENT holds a record end (\"<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR>\", holding the tags CALL, QSO_DATE): "
         "record 2 of the file is read as part of it"},
        // A comment read from the quoted call would end inside XX2BB's tag.
        {"a quoted call before the record's own", "<ADDRESS:80><CALL:4>ZZ9Z <COMMENT:3>\r\n" + own, "", "",
         "ZZ9Z or XX2BB): ADDRESS length 80 runs over its record's CALL: read as \"<CALL:4>ZZ9Z <COMMENT:3>\", up "
         "to <CALL:5>; ADDRESS holds \"<COMMENT:3>\""},
        // Record-end text in the value: a comment read from its tag would
        // end inside it and leave the record without its call.
        {"a comment tag before record-end text", "<ADDRESS:60><COMMENT:2> <EOR>\r\n" + own, "", "",
         "XX2BB): ADDRESS length 60 runs over its record's CALL: read as \"<COMMENT:2> <EOR>\", up to <CALL:5>; "
         "ADDRESS holds a record end (\"<COMMENT:2> <EOR>\", holding the tags COMMENT): record 2 (XX2BB) of the file "
         "is read as part of it"},
        // Read from the call the comment quotes, the record has as many
        // fields as read from its own.
        {"a call quoted after the record's own",
         "<ADDRESS:60>Main St 5 <CALL:5>XX2BB <COMMENT:31>IC-7300<CALL:4>ZZ9Z <NAME:3>b52 <QSO_DATE:8>20240302 "
         "<TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <EOR>\r\n",
         "", "IC-7300<CALL:4>ZZ9Z <NAME:3>b52",
         "XX2BB): ADDRESS length 60 runs over its record's CALL: read as \"Main St 5\", up to <CALL:5>; COMMENT holds "
         "\"<NAME:3>b52\""},
        {"tags before the call", "<ADDRESS:79><COMMENT:2> :<NAME:3>b52\r\n" + own, "b52", ":",
         "XX2BB): ADDRESS length 79 runs over its record's CALL: read as \"\", up to <COMMENT:2>; COMMENT, NAME "
         "read from tags before its CALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import("<EOH>\r\n" + c.record);
        EXPECT_EQ(Book(), QStringList({Line({"XX2BB", "20240302", "100000", "20m", "CW", c.name, "", c.comment})}));
        EXPECT_EQ(log.LastImport().Skipped, 0);
        EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (" + c.remark}));
    }
}

// A too-long length that happens to end cleanly in the next record, just
// after that record's first value, does not make one QSO of the two: the
// text after the record end it holds is that record's beginning, no quote.
TEST_F(ADIFAccountTest, ALengthEndingWithTheNextRecordsFirstValueMakesNoQSOOfTwo)
{
    Import("<EOH>\r\n<ADDRESS:106>Main St 5 <CALL:5>XX1BB <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW "
           "<EOR>\r\n<ADDRESS:4>Rome <CALL:3>I4B <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1BB", "20240301", "090000", "20m", "CW", "", "", ""}),
                                   Line({"I4B", "20240302", "101200", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1BB): ADDRESS length 106 runs over its record's CALL: read as \"Main St 5\", up "
                           "to <CALL:5>"}));
}

// After a length past the end of the file the walk goes on at a record end;
// one the record's own fields follow (a field twice from there) is text of
// that value: the record's fields are no QSO, the walk goes on further.
TEST_F(ADIFAccountTest, AfterALengthPastTheEndOfTheFileNoRecordEndInsideTheValueStartsAQSO)
{
    const QByteArray first = "<CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
    const QByteArray cut = "<ADDRESS:300>5W <eor><CALL:5>XX9ZZ <CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1012 "
                           "<BAND:3>40m <MODE:3>SSB ";
    const QString xx1ab = Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", ""});
    const QString xx3cc = Line({"XX3CC", "20240303", "111300", "15m", "FM", "", "", ""});
    const QString skipped = "%1 inserted, 0 QSOs updated, 1 ADIF record(s) skipped (record 2 (XX9ZZ or XX2BB): %2ADDRESS "
                            "length 300 runs past the end of the file; ADDRESS holds a record end (\"5W <eor><CALL:5>XX9ZZ "
                            "<CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3...\", holding the tags CALL, "
                            "QSO_DATE, TIME_ON, BAND, MODE): record 3 (XX9ZZ or XX2BB) of the file is read as part of it), 1 ADIF "
                            "record(s) read as part of another";
    struct Case {
        const char* what;
        QByteArray rest; // after the cut record's fields
        QStringList book;
        QString events;
        QStringList remarks;
    };
    const Case cases[] = {
        {"the last record", "<EOR>\r\n", {xx1ab}, skipped.arg("1 QSO", ""), {}},
        {"the last record, without a record end",
         "\r\n",
         {xx1ab},
         skipped.arg("1 QSO", "no EOR at the end of the file; "),
         {}},
        {"a record after it",
         "<EOR>\r\n<CALL:5>XX3CC <QSO_DATE:8>20240303 <TIME_ON:4>1113 <BAND:3>15m <MODE:2>FM <EOR>\r\n",
         {xx1ab, xx3cc},
         skipped.arg("2 QSOs", ""),
         {"record 4 (XX3CC): read from its own start: the ADDRESS (length 300) of record 2 (XX9ZZ or XX2BB) runs past "
          "the end of the file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import("<EOH>\r\n" + first + cut + c.rest);
        EXPECT_EQ(Book(), c.book);
        EXPECT_EQ(log.LastImport().Skipped, 1);
        EXPECT_EQ(events.last(), c.events);
        EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 3 (XX9ZZ or XX2BB): read as part of record 2 (XX9ZZ or XX2BB)"}));
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }

    // A field twice only after a value of the next record that does not end
    // cleanly (its address runs into its comment's tag) is that record's own
    // wrong length: the walk goes on at its start.
    Import("<EOH>\r\n" + first + "<CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1012 <APP_X_LONG:900>x <EOR>\r\n"
           "<ADDRESS:40>Main St 5 <BAND:3>15m <CALL:5>XX3CC <COMMENT:17>see <MODE:2>CW ok <MODE:2>FM "
           "<QSO_DATE:8>20240303 <TIME_ON:4>1113 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({xx1ab, Line({"XX3CC", "20240303", "111300", "15m", "FM", "", "", "see <MODE:2>CW ok"})}));
    EXPECT_EQ(log.LastImport().Skipped, 1);
    EXPECT_EQ(log.LastImport().InsideOf, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX3CC): read from its own start: the APP_X_LONG (length 900) of record 2 (XX2BB) "
                           "runs past the end of the file; ADDRESS length 40 runs over its record's CALL: read as \"Main "
                           "St 5\", up to <BAND:3>"}));
}

// A value before the call whose length runs on to a record end quoted in the
// next record: the record after that record end would hold a field twice
// (the quoted one beside its own), so the value's end is inside a value.
TEST_F(ADIFAccountTest, AValueBeforeTheCallEndingAtAQuotedRecordEndMakesNoQSO)
{
    Import("<EOH>\r\n<ADDRESS:121>Main St 5 <CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<EOR>\r\n<CALL:5>XX2BB <COMMENT:45>see <EOR><CALL:5>XX9ZZ<QSO_DATE:8>20240102 ok <QSO_DATE:8>20240302 "
           "<TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", ""}),
                                   Line({"XX2BB", "20240302", "101200", "40m", "SSB", "", "",
                                         "see <EOR><CALL:5>XX9ZZ<QSO_DATE:8>20240102 ok"})}));
    EXPECT_EQ(log.LastImport().Skipped, 0);
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 3 (XX9ZZ): read as part of record 2 (XX2BB)"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1AB): ADDRESS length 121 runs over its record's CALL: read as \"Main St 5\", up to "
                           "<CALL:5>",
                           "record 2 (XX2BB): COMMENT holds a record end (\"see <EOR><CALL:5>XX9ZZ<QSO_DATE:8>20240102 ok\", "
                           "holding the tags CALL, QSO_DATE): record 3 (XX9ZZ) of the file is read as part of it"}));
}


// Both readings of a value end cleanly, but the file's stops at a record
// end the other walks over, leaving fields without a call after it: the
// other is taken, and both are named.
TEST_F(ADIFAccountTest, AReadingStoppingAtARecordEndTheOtherWalksOverLeavesNoFieldWithoutItsCall)
{
    // 14 characters take in " <EOR>"; 14 bytes end before it.
    Import("<EOH>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240919 <TIME_ON:4>1825 <BAND:3>20m <MODE:4>RTTY <ADDRESS:14>a<b\xD0\xB5"
           "\xC5\x82\xD0\xB2\xCE\xB2\xD0\xB5 <EOR> <FREQ:8>1296.200 <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}),
                                   "XX1AA;20240919;182500;XX2Q;20m;RTTY;;1296.200;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N"}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX2Q): ADDRESS read as \"a<bеłвβе <EOR>\" (lengths in characters); the file counts "
                           "in bytes: \"a<bеłвβе\"; ADDRESS holds a record end (\"a<bеłвβе <EOR>\"): record 2 of the file "
                           "is read as part of it"}));
}

// A value before the call running past it is cut where the walk by lengths
// goes on with every value ending cleanly, not at a call quoted in a value
// whose tags after it cut a word, even where both meet as many fields.
TEST_F(ADIFAccountTest, AValueBeforeTheCallIsNotCutAtACallQuotedBeforeAValueCuttingAWord)
{
    Import("<EOH>\r\n<ADDRESS:60>Main St 5 <CALL:4>XX5Q <COMMENT:34>IC-7300<CALL:4>ZZ9Z <NAME:3>b52 ok <MODE:2>FM "
           "<BAND:2>2m <QSO_DATE:8>20240228 <TIME_ON:4>1748 <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX5Q", "20240228", "174800", "2m", "FM", "", "", "IC-7300<CALL:4>ZZ9Z <NAME:3>b52 ok"}),
                                   Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (XX5Q): ADDRESS length 60 runs over its record's CALL: read "
                                                     "as \"Main St 5\", up to <CALL:4>"}));
}

// A value before the call cut at a tag before that call: the fields read
// from there to the call may be text of the value, and are named.
TEST_F(ADIFAccountTest, AValueBeforeTheCallCutBeforeItNamesTheFieldsUpToTheCall)
{
    Import("<EOH>\r\n<ADDRESS:79><COMMENT:2> :<NAME:3>b52\r\n<CALL:4>XX6Q <QSO_DATE:8>20240125 <TIME_ON:6>000722 "
           "<BAND:4>70cm <MODE:3>SSB <QTH:14>x! IC-7300</b>\r\n<EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX6Q", "20240125", "000722", "70cm", "SSB", "b52", "x! IC-7300</b>", ":"}),
                                   Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX6Q): ADDRESS length 79 runs over its record's CALL: read as \"\", up to "
                           "<COMMENT:2>; COMMENT, NAME read from tags before its CALL"}));
}

// A file opening with a record whose ADDRESS quotes EOH and a NAME tag, its
// length ending there: no header, and the NAME is the ADDRESS's text, named.
TEST_F(ADIFAccountTest, AFirstValueQuotingEOHAndAFieldKeepsItsRightLength)
{
    Import("<ADDRESS:16><eoh><NAME:3>b52 <BAND:3>80m <CALL:4>XX1Q <MODE:2>FM <QSO_DATE:8>20240704 <TIME_ON:6>001416 "
           "<EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}),
                                   Line({"XX1Q", "20240704", "001416", "80m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (XX1Q): ADDRESS holds \"<NAME:3>b52\""}));
}

// The call as the bare text has it: after a value whose length ends inside
// other text, the call tags that follow may be fields, and are named.
TEST_F(ADIFAccountTest, ARecordIsNamedByTheCallAfterAValueEndingInsideOtherText)
{
    // The file counts in characters (NAME, QTH); 34 characters of the
    // address end inside "<comment:28>", 34 bytes before it.
    Import("<EOH>\r\n<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <NAME:6>J\xC3\xBCrgen "
           "<QTH:6>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <EOR>\r\n"
           "<address:34>Z\xC3\xBCrich <band:4>70cm <call:4>XX3Q <comment:28>Omar\xD8\xB9\xD9\x85\xD8\xB1 "
           "\xD0\xB5\xC5\x82\xD0\xB2\xCE\xB2\xD0\xB5 \xE6\x97\xA5\xE6\x9C\xAC<CALL:4>ZZ9Z <mode:4>RTTY "
           "<qso_date:8>20240322 <time_on:6>023403 <eor>\r\n");
    // The address is cut where the record's own fields go on: the QSO is
    // XX3Q's on 70cm, named by that call, and by the call the comment's
    // other clean reading leaves a field.
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX3Q or ZZ9Z): ADDRESS length 34 runs over its record's CALL: read as \"Zürich\", up to "
                           "<band:4>; COMMENT read as \"Omarعمر еłвβе 日本<CALL:4>ZZ9Z\" (lengths in characters, as the "
                           "file counts); with lengths in bytes: \"Omarعمر еłвβе 日本\""}));
    EXPECT_EQ(Book().size(), 2);
    EXPECT_TRUE(Book().contains(Line({"XX3Q", "20240322", "023403", "70cm", "RTTY", "", "", "Omarعمر еłвβе 日本<CALL:4>ZZ9Z"})))
        << Book().join('\n').toStdString();
}

// A length ending right after a tag whose own length holds the text after it
// and ends cleanly: that text is the tag's value, not blanks after this one,
// even where a record end starts it.
TEST_F(ADIFAccountTest, AValueEndingRightAfterATagWhoseValueFollowsDoesNotEndCleanly)
{
    // 104 characters run over XX3Q's call and record end, up to right after
    // "<ADDRESS:11>"; that tag's 11 take "<eor> 5W ok", before XX4Q's call.
    Import("<EOH>\r\n<ADDRESS:104>Main St 5 <CALL:4>XX3Q <QSO_DATE:8>20240101 <TIME_ON:4>0859 <BAND:3>15m "
           "<MODE:4>RTTY <EOR>\r\n"
           "<ADDRESS:11><eor> 5W ok <CALL:4>XX4Q <QSO_DATE:8>20240805 <TIME_ON:4>0712 <BAND:2>2m <MODE:3>FT8 <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3Q", "20240101", "085900", "15m", "RTTY", "", "", ""}),
                                   Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}),
                                   Line({"XX4Q", "20240805", "071200", "2m", "FT8", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX3Q): ADDRESS length 104 runs over its record's CALL: read as \"Main St 5\", up "
                           "to <CALL:4>",
                           "record 2 (XX4Q): ADDRESS holds a record end (\"<eor> 5W ok\"): record 3 (XX4Q) of the file "
                           "is read as part of it"}));
}

// A record read with two calls (a call tag quoted in a value that ended
// early, or a record end in doubt): whose QSO it is, the record cannot tell.
// It is skipped and both calls named; a call written twice alike is one.
TEST_F(ADIFAccountTest, ARecordWithTwoCallsIsSkippedWithBoth)
{
    const QByteArray next = "<CALL:5>XX3CC <QSO_DATE:8>20240303 <TIME_ON:4>1113 <BAND:3>15m <MODE:2>FM <EOR>\r\n";
    Import("<EOH>\r\n<CALL:4>ZZ9Z <NAME:3>Bob <CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m "
           "<MODE:3>SSB <EOR>\r\n" + next);
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240303", "111300", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList({"record 1 (ZZ9Z or XX2BB): CALL twice: \"ZZ9Z\" and \"XX2BB\""}));

    Import("<EOH>\r\n<CALL:5>XX2BB <NAME:3>Bob <CALL:6>xx2bb  <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m "
           "<MODE:3>SSB <EOR>\r\n" + next);
    EXPECT_EQ(log.LastImport().Skipped, 0);
    EXPECT_TRUE(Book().contains(Line({"XX2BB", "20240302", "101200", "40m", "SSB", "Bob", "", ""}))) << Book().join('\n').toStdString();
}

// Both readings of a value end cleanly and the file's stops at a record end
// the other walks over; the fields after it have a call of their own, so the
// file's way stands, and the fields the other would give the record past
// that end are named.
TEST_F(ADIFAccountTest, AReadingStoppingAtARecordEndTheOtherWalksOverNamesTheFieldsPastIt)
{
    // 14 characters take in " <EOR>"; 14 bytes end before it.
    Import("<EOH>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240919 <TIME_ON:4>1825 <BAND:3>20m <MODE:4>RTTY <ADDRESS:14>a<b\xD0\xB5"
           "\xC5\x82\xD0\xB2\xCE\xB2\xD0\xB5 <EOR> <FREQ:8>1296.200 <CALL:4>XX9Q <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}),
                                   Line({"XX2Q", "20240919", "182500", "20m", "RTTY", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (XX9Q): no QSO_DATE; starts inside the ADDRESS of record 1 (XX2Q) read with "
                           "lengths in characters"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX2Q): ADDRESS read as \"a<bеłвβе\" (lengths in bytes, as the file counts); with "
                           "lengths in characters: \"a<bеłвβе <EOR>\", and its record goes on past the record end with "
                           "FREQ"}));
}

TEST_F(ADIFAccountTest, AValueSpeakingOfARecordIsQuotedAsWritten)
{
    // Only the reader's own words name a record by its call, never text of
    // the file that looks like them.
    for (const char* value : {"of record 1", "runs into record 1 (no CALL)", "x\"): record 1 of it"}) {
        SCOPED_TRACE(value);
        Import("<EOH>\n<CALL:4>XX1A <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\n"
               "<CALL:4>XX2B <QSO_DATE:8>20240301 <TIME_ON:4>0912 <BAND:" +
               QByteArray::number(qstrlen(value)) + ">" + value + " <MODE:2>CW <EOR>\n");
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({QString("record 2 (XX2B): BAND \"%1\" not kept (the log has no such value)").arg(value)}));
    }
}

// Both readings of a value end cleanly with a record end between them, and
// the other's walk past that end meets a length no reading holds: the
// record is kept as the file's count reads it, and its report names the
// other reading, the fields it would give the record, the length that runs
// past the end of the file and the fields whose tags that length takes in.
TEST_F(ADIFAccountTest, AReadingTheOtherWalksOverIntoALengthPastTheEndNamesAllOfIt)
{
    // "Москва" is 12 bytes; 12 characters take in " <eor>".
    const QByteArray name = "<NAME:12>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <eor> ";
    const QByteArray next = "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
    struct Case {
        const char* after; // the record end in doubt
        const char* past;  // what record 1's report says the other reading gives it
    };
    const Case cases[] = {
        {"<COMMENT:3>tnx <APP_X_NOTE:900>x <FREQ:7>144.300 <EOR>\r\n",
         " with COMMENT, where APP_X_NOTE length 900 runs past the end of the file, holding the tags FREQ"},
        {"<APP_X_NOTE:900>x <FREQ:7>144.300 <QTH:4>Tver <EOR>\r\n",
         ", where APP_X_NOTE length 900 runs past the end of the file, holding the tags FREQ, QTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Import("<EOH>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240514 <TIME_ON:4>1343 <BAND:2>2m <MODE:3>SSB " + name + c.after +
               next);
        EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}),
                                       Line({"XX2Q", "20240514", "134300", "2m", "SSB", "Москва", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({"record 2: APP_X_NOTE length 900 runs past the end of the file; starts inside the NAME "
                               "of record 1 (XX2Q) read with lengths in characters"}));
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({QString("record 1 (XX2Q): NAME read as \"Москва\" (lengths in bytes, as the file counts); "
                                       "with lengths in characters: \"Москва <eor>\", and its record goes on past the "
                                       "record end") + c.past,
                               "record 3 (XX3CC): read from its own start: the APP_X_NOTE (length 900) of record 2 runs "
                               "past the end of the file"}));
    }
}

// A clean reading holding record-end text is no theft for fields met again
// only past a record end that a later value of the walk reads as its text,
// where that value's other reading ends cleanly before it: that record end
// may be real, and the fields after it another QSO's own.
TEST_F(ADIFAccountTest, AFieldAgainPastARecordEndInALaterValueInDoubtLeavesACleanValueWhole)
{
    // The file counts in characters: NAME 18 ends at QTH (18 bytes cut
    // "Zürich"); ADDRESS 12 ends before " <EOR>" in bytes, after it in
    // characters, and XX5Q's CALL follows.
    Import("<EOH>\r\n<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <NAME:6>J\xC3\xBCrgen "
           "<QTH:6>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <EOR>\r\n"
           "<CALL:4>XX4Q <QSO_DATE:8>20241203 <TIME_ON:4>0406 <BAND:3>40m <MODE:3>SSB <NAME:18><eor>J\xC3\xBCrgen "
           "Z\xC3\xBCrich <QTH:5>Paris <ADDRESS:12>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <EOR>\r\n"
           "<CALL:4>XX5Q <QSO_DATE:8>20240922 <TIME_ON:4>2318 <BAND:3>80m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "Jürgen", "Москва", ""}),
                                   Line({"XX5Q", "20240922", "231800", "80m", "FM", "", "", ""}),
                                   Line({"XX4Q", "20241203", "040600", "40m", "SSB", "<eor>Jürgen Zürich", "Paris", ""})}));
    EXPECT_EQ(log.LastImport().Skipped, 0);
    const QStringList remarks = log.LastImport().Remarks;
    ASSERT_EQ(remarks.size(), 1) << remarks.join('\n').toStdString();
    EXPECT_TRUE(remarks[0].startsWith("record 2 (XX4Q): NAME holds a record end (\"<eor>Jürgen Zürich\")"))
        << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].endsWith("ADDRESS read as \"Москва\" (lengths in bytes); the file counts in characters: "
                                    "\"Москва <EOR>\""))
        << remarks[0].toStdString();
}

// Both readings of a value end cleanly, the file's over the record end into
// a record with a call and a date of its own: a walk ahead stops at that
// record end too, as the record's own reading does, so a record end quoted
// before that value does not start a QSO there.
TEST_F(ADIFAccountTest, AWalkAheadStopsWhereTheOtherReadingEndsBeforeAQSO)
{
    // Counted in characters (NAME); 16 characters of the QTH take in
    // " <EOR>\r\n", 16 bytes end before it.
    Import("<EOH>\r\n<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <NAME:6>J\xC3\xBCrgen "
           "<EOR>\r\n<CALL:4>XX6Q <QSO_DATE:8>20241226 <TIME_ON:4>2106 <BAND:3>15m <MODE:2>CW <COMMENT:9>see <EOR> "
           "<QTH:16>\xD0\x9F\xD0\xBE\xD0\xB4\xD0\xBE\xD0\xBB\xD1\x8C\xD1\x81\xD0\xBA <EOR>\r\n"
           "<CALL:4>XX7Q <QSO_DATE:8>20241201 <TIME_ON:4>1432 <BAND:3>20m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"XX7Q", "20241201", "143200", "20m", "SSB", "", "", ""}),
                                   Line({"XX6Q", "20241226", "210600", "15m", "CW", "", "Подольск", "see <EOR>"})}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 3: read as part of record 2 (XX6Q)"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX6Q): COMMENT holds a record end (\"see <EOR>\"): record 3 of the file is read as "
                           "part of it; QTH read as \"Подольск\" (lengths in bytes); the file counts in characters: "
                           "\"Подольск <EOR>\""}));
}

// A value that neither way ends where a tag follows (a wrong length: 2 bytes
// of "Zürich" cut the "ü", 2 characters end inside the word) tells nothing of
// how the file counts. Counted in characters, the name, right in bytes, would
// end cleanly after the record's date and take it in.
TEST_F(ADIFAccountTest, AValueNeitherWayEndsCleanlyTellsNotHowTheFileCounts)
{
    const QByteArray rest = "<QTH:2>Z\xC3\xBCrich <NAME:43>Александр Владимирович <QSO_DATE:8>20240918 <TIME_ON:4>0056 "
                            "<BAND:3>40m <MODE:2>FM <EOR>\r\n";
    const QString xx1q = Line({"XX1Q", "20240918", "005600", "40m", "FM", "Александр Владимирович", "Zü", ""});
    const QString name = "NAME read as \"Александр Владимирович\" (lengths in bytes, as the file counts); with lengths "
                         "in characters: \"Александр Владимирович <QSO_DATE:8>20240918\"";
    const QString qth = "QTH read as \"Zü\" (lengths in characters); the file counts in bytes: \"Z\"";
    struct Case {
        const char* what;
        QByteArray file;
        QStringList book;
        QStringList remarks;
    };
    const Case cases[] = {
        {"the call first", "<EOH>\r\n<CALL:4>XX1Q " + rest, {xx1q}, {"record 1 (XX1Q): " + qth + "; " + name}},
        // An address before the call running past it, into a record its
        // comment quotes: the record's own fields go on from the call, with
        // its own date.
        {"an address past the call, into a quoted record",
         "<EOH>\r\n<ADDRESS:78>Main St 5 <CALL:4>XX1Q <COMMENT:45>see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok " + rest,
         {Line({"XX1Q", "20240918", "005600", "40m", "FM", "Александр Владимирович", "Zü",
                "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"})},
         {"record 1 (XX1Q): ADDRESS length 78 runs over its record's CALL: read as \"Main St 5\", up to <CALL:4>; "
          "COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, "
          "QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it; " + qth + "; " + name}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file);
        EXPECT_EQ(Book(), c.book);
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }
}

// Both readings of a name end at a tag, the file's (characters) after the
// record's only date, taking it in: the other leaves the record its date,
// in the record's own walk and in a walk ahead alike. Ahead, a value before
// the call that runs past it is cut where the record's fields go on with
// that date, not at a call a right-length comment quotes.
TEST_F(ADIFAccountTest, OfTwoCleanReadingsTheOneLeavingTheRecordItsDateIsTaken)
{
    const QByteArray first = "<EOH>\r\n<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW "
                             "<NAME:6>J\xC3\xBCrgen <EOR>\r\n";
    const QByteArray rest = "<QTH:6>Z\xC3\xBCrich <NAME:43>Александр Владимирович <QSO_DATE:8>20240918 <TIME_ON:4>0056 "
                            "<BAND:3>40m <MODE:2>FM <EOR>\r\n";
    const QString name = "NAME read as \"Александр Владимирович\" (lengths in bytes); the file counts in characters: "
                         "\"Александр Владимирович <QSO_DATE:8>20240918\"";
    struct Case {
        const char* what;
        QByteArray record;
        const char* comment;
        QStringList remarks;
    };
    const Case cases[] = {
        {"the call first", "<CALL:4>XX1Q " + rest, "", {"record 2 (XX1Q): " + name}},
        {"an address past the call, into a quoted record",
         "<ADDRESS:78>Main St 5 <CALL:4>XX1Q <COMMENT:45>see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok " + rest,
         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok",
         {"record 2 (XX1Q): ADDRESS length 78 runs over its record's CALL: read as \"Main St 5\", up to <CALL:4>; "
          "COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, "
          "QSO_DATE): record 3 (ZZ9Z) of the file is read as part of it; " + name}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(first + c.record);
        EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "Jürgen", "", ""}),
                                       Line({"XX1Q", "20240918", "005600", "40m", "FM", "Александр Владимирович",
                                             "Zürich", c.comment})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }
}

// A header length running past its EOH that ends cleanly after the first
// record's CALL takes no call of the record: the header ends at its EOH.
// That is so where a value of the record quotes a call (read by its length,
// none of the record's own), and where the EOH is the text's only one (a
// header needs one).
TEST_F(ADIFAccountTest, AHeaderLengthNeverTakesTheFirstRecordsCall)
{
    struct Case {
        const char* what;
        QByteArray file;
        Expected qso;
    };
    // 25 characters take in "<CALL:4>XX1Q ".
    const Case cases[] = {
        {"a value quoting a call",
         "<ADIF_VER:5>3.1.4 <PROGRAMID:25>test <EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240620 <TIME_ON:4>2031 "
         "<BAND:4>70cm <MODE:2>CW <COMMENT:20>Main St <CALL:4>ZZ9Z <EOR>\r\n",
         {"XX1Q", "20240620", "203100", "70cm", "CW", "", "", "Main St <CALL:4>ZZ9Z"}},
        {"the only EOH", "Log\r\n<PROGRAMID:25>test <EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240620 <TIME_ON:4>2031 "
                         "<BAND:4>70cm <MODE:2>CW <COMMENT:12><CALL:4>ZZ9Z <EOR>\r\n",
         {"XX1Q", "20240620", "203100", "70cm", "CW", "", "", "<CALL:4>ZZ9Z"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file + "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""}), Line(c.qso)}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 1 (XX1Q): the header's PROGRAMID length 25 runs past its EOH: read up to it; "
                               "read by its length, holding the tags CALL"}));
    }
}

// A record read as part of another is named with every call its text may
// hold as a field, not only the first: behind a quoted call there may be
// the record's own.
TEST_F(ADIFAccountTest, ARecordReadAsPartOfAnotherIsNamedWithEveryCallItsTextMayHold)
{
    // Record 2's address, its length right up to XX3CC's record, quotes a
    // record end and then the whole of XX2Q's record: record 3 of the file.
    struct Case {
        const char* what;
        QByteArray quoted; // before XX2Q's call
    };
    const Case cases[] = {
        {"a quoted call cut inside a word", "<CALL:4>ZZ9ZHans "},
        {"two calls, each ending cleanly", "<CALL:4>ZZ9Z "},
        {"a quoted call, then a value running past the record end", "<CALL:4>ZZ9Z <APP_X_NOTE:120>x "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray address = "5W <eor> " + c.quoted +
                                   "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1012 <BAND:3>40m <MODE:3>SSB <EOR>\r\n";
        Import("<EOH>\r\n<CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
               "<ADDRESS:" + QByteArray::number(address.size()) + ">" + address +
               "<CALL:5>XX3CC <QSO_DATE:8>20240303 <TIME_ON:4>1113 <BAND:3>15m <MODE:2>FM <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", ""}),
                                       Line({"XX3CC", "20240303", "111300", "15m", "FM", "", "", ""})}));
        EXPECT_EQ(log.LastImport().InsideOf,
                  QStringList({"record 3 (ZZ9Z or XX2Q): read as part of record 2 (XX3CC)",
                               "record 4 (XX3CC): read as part of record 2 (XX3CC)"}));
        // The remark names record 3 the same way.
        ASSERT_EQ(log.LastImport().Remarks.size(), 1);
        EXPECT_TRUE(log.LastImport().Remarks[0].contains(
            "holding the tags CALL, QSO_DATE, TIME_ON, BAND, MODE): record 3 (ZZ9Z or XX2Q) of the file is read as "
            "part of it; "))
            << log.LastImport().Remarks[0].toStdString();
    }
}

// A record without a call standing clean in its text: its own may be inside
// a value before it whose wrong length happens to end cleanly, so every call
// there is named beside the one the reading took.
TEST_F(ADIFAccountTest, ARecordWithoutACallStandingCleanIsNamedWithTheCallsOfTheValuesBeforeIt)
{
    const QByteArray xx1ab = "<EOH>\r\n<CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
    // 22 characters of the address end after XX2Q's call; 14 of the QTH end
    // inside a quoted call, which the reading takes.
    Import(xx1ab + "<ADDRESS:22>Main St 5 <CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1012 <MODE:3>SSB "
                   "<QTH:14>Hilo <CALL:4>ZZ9Z <EOR>\r\n");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX2Q or ZZ9Z): no BAND, taken as 40m; QTH length 14 runs over its record's "
                           "CALL: read as \"Hilo\", up to <CALL:4>"}));
    // Both calls inside one address whose length ends cleanly: no call.
    Import(xx1ab + "<ADDRESS:41>Main St 5 <CALL:4>ZZ9Z de <CALL:4>XX2Q ok <QSO_DATE:8>20240302 <TIME_ON:4>1012 "
                   "<BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1AB", "20240301", "091100", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (ZZ9Z or XX2Q): CALL \"ZZ9Z\" or \"XX2Q\" not read (another value runs over it)"}));
}

// A file counted in bytes: a value of letters of three bytes each ends where
// its bytes say, though its length is more than the characters up to its
// record's end; a call it quotes is none of the record's.
TEST_F(ADIFAccountTest, AByteCountedValueNearItsRecordsEndIsSkippedByItsBytes)
{
    // 10 letters of 3 bytes and "<CALL:4>ZZ9Z": 42 bytes, 22 characters; 36
    // characters up to the record end.
    Import("<EOH>\r\n<CALL:5>XX1AB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<QSO_DATE:8>20240302 <TIME_ON:4>1012 <MODE:3>SSB <QTH:42>\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE5\x8D\x83"
           "\xE4\xBB\xA3\xE7\x94\xB0\xE5\x8C\xBA\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD<CALL:4>ZZ9Z <CALL:4>XX2Q <EOR>\r\n");
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 2 (XX2Q): no BAND, taken as 40m"}));
}

// A file without a header whose first record holds EOH text twice, and no
// CALL but those its ADDRESS takes in: the ADDRESS is cut at the last, which
// leaves the record its date, time and QTH, and the cut is named.
TEST_F(ADIFAccountTest, AFirstRecordHoldingEOHTextTwiceIsCutAtTheCallItsAddressTakesIn)
{
    const QByteArray address = "Main St 5 <CALL:4>ZZ9Z<eoh> <CALL:4>XX1Q <QSO_DATE:8>20240301 <QTH:4>Hilo ";
    Import("<ADDRESS:" + QByteArray::number(address.size()) + ">" + address +
           "<eoh> <TIME_ON:4>0911 <EOR>\r\n<CALL:5>XX3CC <QSO_DATE:8>20240303 <TIME_ON:4>1113 <BAND:3>15m <MODE:2>FM "
           "<EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "40m", "CW", "", "Hilo", ""}),
                                   Line({"XX3CC", "20240303", "111300", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (ZZ9Z or XX1Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 74 "
                           "runs over its record's CALL: read as \"Main St 5 <CALL:4>ZZ9Z<eoh>\", up to <CALL:4>"}));
}

// A record a value quotes is text of it, also where the walk past that value
// meets a later value counted the other way: read the file's way, that later
// value would reach over its record end into the next record, whose call and
// date then seem to follow the quoted record end.
TEST_F(ADIFAccountTest, ARecordQuotedInAValueStaysTextWhereALaterValueIsCountedTheOtherWay)
{
    // The file counts in characters (NAME); the 38 of ADDRESS are bytes: 38
    // characters run over XX7Q's record end up to the end of XX8Q's call.
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen <EOR>\r\n"
           "<CALL:4>XX7Q <QSO_DATE:8>20240727 <TIME_ON:4>2258 <BAND:3>20m <MODE:2>FM <COMMENT:50>Москва Москва Москва "
           "Москва <eor> <CALL:5>XX9ZZ 73 <ADDRESS:38>ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <EOR> "
           "<CALL:4>XX8Q <QSO_DATE:8>20240112 <TIME_ON:4>2232 <BAND:3>80m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX8Q", "20240112", "223200", "80m", "FM", "", "", ""}),
                                   Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"XX7Q", "20240727", "225800", "20m", "FM", "", "",
                                         "Москва Москва Москва Москва <eor> <CALL:5>XX9ZZ 73"})}));
    EXPECT_EQ(events.last(), "3 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX7Q): COMMENT holds a record end (\"Москва Москва Москва Москва <eor> <CALL:5>XX9ZZ "
                           "73\", holding the tags CALL): record 3 (XX9ZZ) of the file is read as part of it; ADDRESS read "
                           "as \"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\" (lengths in bytes); the file counts in characters: "
                           "\"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <EOR> <CALL:4>XX8Q\""}));
}

// The same where the value quoting the record is itself counted the other
// way, after a value before the call that runs over that call: the call is
// found where the walk from it reads that value as the next record shows.
TEST_F(ADIFAccountTest, ARecordQuotedInAValueCountedTheOtherWayStaysTextAfterAValueRunningOverTheCall)
{
    // 192 characters of the comment run over XX1Q's record end up to the end
    // of XX2Q's date; 192 bytes end before XX1Q's mode. 49 characters of the
    // address end after the comment's first character.
    const QByteArray comment = "東京 <eor> <CALL:5>XX9ZZ 73 " + QByteArray("東").repeated(54);
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen <EOR>\r\n"
           "<address:49>Main St 5 <band:3>20m <call:4>XX1Q <comment:192>" + comment +
           " <mode:2>CW <qso_date:8>20240305 <time_on:4>0915 <eor>\r\n"
           "<band:3>15m <call:4>XX2Q <mode:2>FM <qso_date:8>20240302 <time_on:4>1012 <eor>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"XX2Q", "20240302", "101200", "15m", "FM", "", "", ""}),
                                   Line({"XX1Q", "20240305", "091500", "20m", "CW", "", "", comment.constData()})}));
    EXPECT_EQ(events.last(), "3 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
    ASSERT_EQ(log.LastImport().Remarks.size(), 1);
    const QString remark = log.LastImport().Remarks[0];
    EXPECT_TRUE(remark.startsWith("record 2 (XX1Q): ADDRESS length 49 runs over its record's CALL: read as \"Main St 5\", "
                                  "up to <band:3>; COMMENT read as \"東京 <eor> <CALL:5>XX9ZZ 73 東東東"))
        << remark.toStdString();
    EXPECT_TRUE(remark.contains("\" (lengths in bytes); the file counts in characters: \"東京 <eor> <CALL:5>XX9ZZ 73 東東東"))
        << remark.toStdString();
    EXPECT_TRUE(remark.endsWith(", holding the tags CALL): record 3 (XX9ZZ) of the file is read as part of it"))
        << remark.toStdString();
}

// Both counts of a value end where a tag follows, and the file's takes in
// the tag of the next value, ending inside it: that value, read by its own
// length, ends cleanly and quotes a record. The record it quotes is text.
TEST_F(ADIFAccountTest, AReadingEndingInsideTheValueOfATagItTakesInIsNotClean)
{
    // The file counts in characters (NAME, QTH of XX1BB); the 41 of XX2BB's
    // QTH are bytes: 41 characters end after "<COMMENT:44>see".
    Import("<EOH>\r\n<CALL:5>XX1BB <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW <NAME:6>Москва "
           "<QTH:6>Ελλάδα <EOR>\r\n"
           "<CALL:5>XX2BB <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <QTH:41>Москва Москва Zürich Łódź "
           "<COMMENT:44>see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1BB", "20240301", "090000", "20m", "CW", "Москва", "Ελλάδα", ""}),
                                   Line({"XX2BB", "20240302", "100000", "20m", "CW", "", "Москва Москва Zürich Łódź",
                                         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"})}));
    EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another");
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX2BB): QTH read as \"Москва Москва Zürich Łódź\" (lengths in bytes); the file "
                           "counts in characters: \"Москва Москва Zürich Łódź <COMMENT:44>see\"; COMMENT holds a record "
                           "end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, QSO_DATE): "
                           "record 3 (ZZ9Z) of the file is read as part of it"}));
}

// After a length past the end of the file the records are read again from
// their own starts: their values still tell how the file counts. Here only
// they do: counted in characters, the comment ends before XX2Q's date;
// counted in bytes, at the tag it quotes before a record end and a call.
TEST_F(ADIFAccountTest, ValuesAfterALengthPastTheEndTellHowTheFileCounts)
{
    struct Case {
        const char* quoted; // a tag the comment quotes, before its record end
        int length;         // of the comment, in characters
        const char* remark; // what the report says of XX2Q
    };
    const Case cases[] = {
        {"Zürich Łódź <NAME:3>b52", 81,
         "record 2 (XX2Q): read from its own start: the APP_TEST_LONG (length 999) of record 1 (XX1Q) runs past the end "
         "of the file; COMMENT holds a record end (\"Москва Москва Москва Москва Москва Zürich Łódź <NAME:3>b52 <eor> "
         "<CALL:5>XX9ZZ 7...\", holding the tags NAME, CALL): record 3 (XX9ZZ) of the file is read as part of it; "
         "COMMENT holds \"<NAME:3>b52\""},
        // Counted in bytes, the comment would be followed by a comment.
        {"Zürich Łódź Ελλ <COMMENT:3>b52", 88,
         "record 2 (XX2Q): read from its own start: the APP_TEST_LONG (length 999) of record 1 (XX1Q) runs past the end "
         "of the file; COMMENT holds a record end (\"Москва Москва Москва Москва Москва Zürich Łódź Ελλ <COMMENT:3>b52 "
         "<eor> <CALL:5>...\", holding the tags COMMENT, CALL): record 3 (XX9ZZ) of the file is read as part of it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        const QByteArray comment = QByteArray("Москва Москва Москва Москва Москва ") + c.quoted + " <eor> <CALL:5>XX9ZZ 73";
        Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW <APP_TEST_LONG:999>x "
               "<NAME:6>Jürgen <EOR>\r\n<CALL:4>XX2Q <COMMENT:" + QByteArray::number(c.length) + ">" + comment +
               " <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>FM <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240302", "100000", "15m", "FM", "", "", comment.constData()})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({"record 1 (XX1Q): APP_TEST_LONG length 999 runs past the end of the file"}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList({c.remark}));
    }
}

// A length past the end of the file right before a record end with no CALL
// between: that record end may be text of the value, and the fields after it
// up to the next record's CALL the value's text too.
TEST_F(ADIFAccountTest, FieldsBeforeTheCallAfterALengthPastTheEndWithoutACallAreNamed)
{
    Import("<EOH>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240426 <TIME_ON:4>1254 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<ADDRESS:177><EOR> <NAME:3>b52 <CALL:4>XX3Q <QSO_DATE:8>20240828 <TIME_ON:4>0112 <BAND:3>40m <MODE:2>CW "
           "<EOR>\r\n");
    TLogRecord named;
    named.ExplodeQSOLine(Line({"XX3Q", "20240828", "011200", "40m", "CW", "", "", ""}));
    named.SetName("b52");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240426", "125400", "20m", "CW", "", "", ""}), named.QSOLine()}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList({"record 2: ADDRESS length 177 runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX3Q): read from its own start: the ADDRESS (length 177) of record 2 runs past the "
                           "end of the file; NAME read from tags before its CALL"}));
}

// A value with one reading that takes in the tag of the next value, whose
// own length holds the text after it and quotes a record: the tag is the
// record's, the value ends before it, and the quoted record stays text.
TEST_F(ADIFAccountTest, AValueTakingInATagWhoseValueHoldsTheTextAfterItEndsBeforeIt)
{
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW <QTH:23>Main St "
           "<COMMENT:44>see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok <EOR>\r\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "Main St",
                                         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"}),
                                   Line({"XX2Q", "20240302", "100000", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): QTH length 23 ends inside the value of <COMMENT:44>: read as \"Main St\", "
                           "up to it; COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", "
                           "holding the tags CALL, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it"}));
}

// A text opening with a tag whose first value, by a length that ends
// cleanly, quotes EOH text and a whole record: that is the first record's
// value, not a header cut at the EOH (which would make a record of the
// quoted text and leave the value unnamed).
TEST_F(ADIFAccountTest, AFirstValueQuotingEOHAndARecordEndIsNoHeader)
{
    // 24 characters: "<eoh> <CALL:4>ZZ9Z <EOR>".
    Import("<ADDRESS:24><eoh> <CALL:4>ZZ9Z <EOR> <CALL:4>XX1Q <QSO_DATE:8>20240924 <TIME_ON:4>1240 <BAND:3>80m "
           "<MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240924", "124000", "80m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (ZZ9Z or XX1Q): ADDRESS holds a record end (\"<eoh> <CALL:4>ZZ9Z <EOR>\", holding "
                           "the tags CALL): record 2 (XX1Q) of the file is read as part of it"}));
}

// A value whose length, counted the other way, ends cleanly before a record
// end it quotes keeps it where the only call after that record end is one
// a value of the record quotes: no QSO follows there to keep apart.
TEST_F(ADIFAccountTest, ARecordEndFollowedOnlyByAQuotedCallStaysText)
{
    // The file counts in characters (NAME); 12 bytes of the comment end
    // before "<eor>", 12 characters after " ok". The record's first length
    // runs past the end of the file: where it ends is the walk's guess.
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240228 <TIME_ON:4>0800 <BAND:3>40m <MODE:2>CW "
           "<NAME:3>\xD0\xAE\xD1\x80\xD0\xB0 <EOR>\r\n"
           "<APP_TEST_LONG:999>x <CALL:4>XX2Q <BAND:3>20m <MODE:2>CW "
           "<COMMENT:12>\xE6\x97\xA5\xE6\x9C\xAC\xE6\x97\xA5\xE6\x9C\xAC<eor> ok <QSO_DATE:8>20240301 "
           "<QTH:24><CALL:4>ZZ9Z <COMMENT:2> <TIME_ON:4>0900 <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240302 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240228", "080000", "40m", "CW", "Юра", "", ""}),
                                   Line({"XX3CC", "20240302", "110000", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (XX2Q or ZZ9Z): APP_TEST_LONG length 999 runs past the end of the file; "
                           "APP_TEST_LONG holds a record end (\"x <CALL:4>XX2Q <BAND:3>20m <MODE:2>CW "
                           "<COMMENT:12>日本日本<eor> ok <QSO_DATE:8>20240...\", holding the tags CALL, BAND, MODE, "
                           "COMMENT, QSO_DATE, QTH, TIME_ON): record 3 (ZZ9Z) of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 4 (XX3CC): read from its own start: the APP_TEST_LONG (length 999) of record 2 "
                           "(XX2Q or ZZ9Z) runs past the end of the file"}));
}

// A value whose only reading ends at a record end quoted in a later record's
// comment, over its own CALL and a length past the end of the file. The
// comment's tag, before a '<' that starts no tag, holds the text after that
// record end: the reading is not clean, the length is the record's, and the
// record the comment quotes stays text.
TEST_F(ADIFAccountTest, AValueReadOverALengthPastTheEndLeavingItsRecordNoQSOEndsWithIt)
{
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<ADDRESS:138>Main St <CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>FM <EOR>\r\n"
           "<APP_TEST_LONG:999>x <CALL:4>XX3Q <COMMENT:21>a<b <EOR><CALL:4>ZZ9Z <QSO_DATE:8>20240303 <TIME_ON:4>1100 "
           "<BAND:3>40m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (XX2Q or XX3Q or ZZ9Z): APP_TEST_LONG length 999 runs past the end of the file; "
                           "ADDRESS holds a record end (\"Main St <CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 "
                           "<BAND:3>15m <MODE:2>FM...\", holding the tags CALL, QSO_DATE, TIME_ON, BAND, MODE, COMMENT): "
                           "record 3 (XX3Q) of the file is read as part of it; ADDRESS holds a record end (\"Main St "
                           "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>FM...\"): record 4 "
                           "(ZZ9Z) of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
}

// A record without its CALL (its address runs over it), whose QTH ends
// cleanly both ways: the file's way before the record end, the other way
// over it, at the end of the next record's first value. The call that way
// finds is the next record's: the two stay apart.
TEST_F(ADIFAccountTest, AReadingEndingInsideTheNextRecordGainsNoCallFromIt)
{
    // 37 Greek letters: 74 bytes, as the file counts; 74 characters end after "5W".
    Import("<EOH>\r\n<CALL:4>XX0Q <QSO_DATE:8>20240301 <TIME_ON:4>0800 <QTH:12>Ελλάδα <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<ADDRESS:20>Main St <CALL:4>XX1Q <QSO_DATE:8>20240302 <QTH:74>ΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕ "
           "<TIME_ON:4>0900 <EOR>\r\n"
           "<ADDRESS:2>5W <CALL:4>XX2Q <QSO_DATE:8>20240303 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240301", "080000", "20m", "CW", "", "Ελλάδα", ""}),
                                   Line({"XX2Q", "20240303", "100000", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (XX1Q): CALL \"XX1Q\" not read (another value runs over it); QTH read as "
                           "\"ΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕ\" (lengths in bytes, as the file counts); with lengths "
                           "in characters: \"ΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕλλάδαΕ <TIME_ON:4>0900 <EOR>\\r\\n<ADDRESS:2>5W\", "
                           "and its record goes on past the record end with TIME_ON, CALL, BAND, MODE; ADDRESS holds "
                           "\"<CALL:4>XX1Q\""}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX2Q): starts inside the QTH of record 2 (XX1Q) read with lengths in characters"}));
}

// An address declared past a call tag its own text quotes, then a value with
// two clean readings, the file's taking in the record's own CALL and a
// COMMENT with a character beyond the first plane: the report names both
// calls and the comment.
TEST_F(ADIFAccountTest, CallAndCommentInsideAValueOfTwoCleanReadingsAreNamed)
{
    Import("<EOH>\r\n<ADDRESS:40><CALL:4>ZZ9Z Main St <APP_TEST_NOTE:62>ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>XX1Q "
           "<COMMENT:6>tnx 👍🎉 <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>FM <EOR>\r\n"
           "<CALL:4>XX2Q <NAME:6>Jürgen <QTH:4>Łódź <QSO_DATE:8>20240303 <TIME_ON:4>1100 <BAND:3>20m <MODE:2>CW "
           "<EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"ZZ9Z", "20240302", "100000", "15m", "FM", "", "", ""}),
                                   Line({"XX2Q", "20240303", "110000", "20m", "CW", "Jürgen", "Łódź", ""})}));
    const QStringList remarks = log.LastImport().Remarks;
    ASSERT_EQ(remarks.size(), 1);
    EXPECT_TRUE(remarks[0].startsWith("record 1 (ZZ9Z or XX1Q): ADDRESS length 40 runs over its record's CALL"))
        << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].contains("APP_TEST_NOTE holds \"<COMMENT:6>")) << remarks[0].toStdString();
}

// An address declared past its record's CALL whose length ends, by chance
// where a tag follows, at a record end quoted in the next record's comment:
// read by lengths from its own start, that record's comment runs on over
// it. The address is cut at its record's CALL; the comment keeps the quote.
TEST_F(ADIFAccountTest, AnAddressEndingInsideTheNextRecordsCommentLeavesBothQSOs)
{
    // 134 characters end after "ok ", before the quoted "<EOR>".
    Import("<EOH>\r\n<ADDRESS:134>Main St <CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW "
           "<EOR>\r\n"
           "<CALL:4>XX2Q <COMMENT:40>see <CALL:5>XX9ZZ ok <EOR><CALL:5>XX9ZZ <QSO_DATE:8>20240302 <TIME_ON:4>1000 "
           "<BAND:3>15m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "", ""}),
                                   Line({"XX2Q", "20240302", "100000", "15m", "FM", "", "",
                                         "see <CALL:5>XX9ZZ ok <EOR><CALL:5>XX9ZZ"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 134 runs over its record's CALL: read as \"Main St\", up "
                           "to <CALL:4>",
                           "record 2 (XX2Q or XX9ZZ): COMMENT holds a record end (\"see <CALL:5>XX9ZZ ok <EOR><CALL:5>XX9ZZ\", "
                           "holding the tags CALL): record 3 (XX9ZZ) of the file is read as part of it"}));
}

// An address declared past its record's CALL that ends inside the comment
// after it, in a file counted in characters whose comment counts bytes: in
// characters the comment would run on over the record's date. Read from
// the call on, the comment's two clean readings are weighed as the walk
// weighs them (the one leaving the record its date), so the address is cut
// at the call, and the record the comment quotes stays its text.
TEST_F(ADIFAccountTest, AnAddressEndingInsideALongCommentCountedInBytesLeavesNoQuotedQSO)
{
    // 44 letters of two bytes: the comment is 111 bytes, 67 characters; 111
    // characters end before TIME_ON.
    const QByteArray comment = "see " + QString(44, QChar(0x0416)).toUtf8() + " <EOR><CALL:4>ZZ9Z";
    Import("<EOH>\r\n<CALL:4>XX0Q <QSO_DATE:8>20240228 <TIME_ON:4>0800 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen "
           "<QTH:6>Москва <EOR>\r\n<ADDRESS:36>Main St <CALL:4>XX1Q <COMMENT:111>" + comment +
           " <BAND:3>20m <MODE:2>CW <QSO_DATE:8>20240301 <TIME_ON:4>0900 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240228", "080000", "20m", "CW", "Jürgen", "Москва", ""}),
                                   Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "", comment.constData()})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    const QStringList remarks = log.LastImport().Remarks;
    ASSERT_EQ(remarks.size(), 1);
    EXPECT_TRUE(remarks[0].startsWith("record 2 (XX1Q): ADDRESS length 36 runs over its record's CALL: read as "
                                      "\"Main St\", up to <CALL:4>; COMMENT read as \"see ЖЖЖ"))
        << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].contains("(lengths in bytes); the file counts in characters")) << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].endsWith("record 3 (ZZ9Z) of the file is read as part of it")) << remarks[0].toStdString();
}

// The same where the comment counts characters, as the file does, and its
// bytes end cleanly at a record end it quotes: the record quoted there
// takes its date from the record's own fields after the comment, so it is
// no QSO to keep apart, and the record's call is found where the address
// ends inside the comment.
TEST_F(ADIFAccountTest, AnAddressEndingInsideACommentWhoseBytesEndAtAQuotedRecordLeavesNoQuotedQSO)
{
    // The comment: 61 characters; its first 61 bytes are the 20 letters and
    // the blank before "<eor>".
    const QByteArray comment = QByteArray("東").repeated(20) + " <eor> <CALL:5>XX9ZZ 73 aaaaaaaaaaaaaaaaa";
    Import("<EOH>\r\n<CALL:4>XX0Q <QSO_DATE:8>20240228 <TIME_ON:4>0800 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen "
           "<QTH:6>Москва <EOR>\r\n<ADDRESS:35>Main St <CALL:4>XX1Q <COMMENT:61>" + comment +
           " <BAND:3>20m <MODE:2>CW <QSO_DATE:8>20240301 <TIME_ON:4>0900 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240228", "080000", "20m", "CW", "Jürgen", "Москва", ""}),
                                   Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "", comment.constData()})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX1Q): ADDRESS length 35 runs over its record's CALL: read as \"Main St\", up to "
                           "<CALL:4>; COMMENT holds a record end (\"" + QString::fromUtf8(comment) +
                           "\", holding the tags CALL): record 3 (XX9ZZ) of the file is read as part of it"}));
}

// An address declared past its record's CALL, ending inside a note after a
// comment that quotes a whole record: the note counts bytes, and in
// characters would run over the record end into the next record past its
// call and date. The quoted record end is no start of the record, so the
// note's bytes keep the next QSO apart, and the address is cut at the call.
TEST_F(ADIFAccountTest, AnAddressEndingInsideANoteAfterAQuotedRecordKeepsTheRecordsOwnCall)
{
    // 42 letters: the note is 84 bytes; 84 characters end before XX2Q's TIME_ON.
    const char* quote = "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>";
    Import("<EOH>\r\n<CALL:4>XX0Q <QSO_DATE:8>20240228 <TIME_ON:4>0800 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen "
           "<QTH:6>Москва <EOR>\r\n<ADDRESS:172>Main St <CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>80m "
           "<MODE:2>CW <COMMENT:55>" + QByteArray(quote) + " <APP_TEST_NOTE:84>" +
           QString(42, QChar(0x0416)).toUtf8() +
           " <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>15m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240228", "080000", "20m", "CW", "Jürgen", "Москва", ""}),
                                   Line({"XX1Q", "20240301", "090000", "80m", "CW", "", "", quote}),
                                   Line({"XX2Q", "20240302", "100000", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    const QStringList remarks = log.LastImport().Remarks;
    ASSERT_EQ(remarks.size(), 1);
    EXPECT_TRUE(remarks[0].startsWith("record 2 (XX1Q or ZZ9Z): ADDRESS length 172 runs over its record's CALL: read as "
                                      "\"Main St\", up to <CALL:4>; COMMENT holds a record end (\"<CALL:4>ZZ9Z"))
        << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].contains("APP_TEST_NOTE read as \"ЖЖЖ")) << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].contains("(lengths in bytes); the file counts in characters")) << remarks[0].toStdString();
}

// The same note running, in characters, over its record end past the next
// record's call only: that record's date stands after the note, but the
// record has a date of its own before it, so the next record is a QSO to
// keep apart, and the note ends where its bytes end.
TEST_F(ADIFAccountTest, AnAddressEndingInsideANoteThatTakesInTheNextRecordsCallKeepsBothQSOs)
{
    // 21 letters: the note is 42 bytes; 42 characters end after "<CALL:4>XX2Q ".
    Import("<EOH>\r\n<CALL:4>XX0Q <QSO_DATE:8>20240228 <TIME_ON:4>0800 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen "
           "<QTH:6>Москва <EOR>\r\n<ADDRESS:104>Main St <CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>80m "
           "<MODE:2>CW <APP_TEST_NOTE:42>" + QString(21, QChar(0x0416)).toUtf8() +
           " <EOR>\r\n<CALL:4>XX2Q <BAND:3>15m <MODE:2>FM <QSO_DATE:8>20240302 <TIME_ON:4>1000 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240228", "080000", "20m", "CW", "Jürgen", "Москва", ""}),
                                   Line({"XX1Q", "20240301", "090000", "80m", "CW", "", "", ""}),
                                   Line({"XX2Q", "20240302", "100000", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    const QStringList remarks = log.LastImport().Remarks;
    ASSERT_EQ(remarks.size(), 1);
    EXPECT_TRUE(remarks[0].startsWith("record 2 (XX1Q): ADDRESS length 104 runs over its record's CALL: read as "
                                      "\"Main St\", up to <CALL:4>; APP_TEST_NOTE read as \"ЖЖЖ"))
        << remarks[0].toStdString();
    EXPECT_TRUE(remarks[0].contains("(lengths in bytes); the file counts in characters")) << remarks[0].toStdString();
}

// A value before the call runs over it: the walk from a tag inside it finds
// the record's call, and then the comment after that call, whose byte
// reading ends cleanly at a record end it quotes. The record that record end
// would open meets TIME_ON twice, and the one before it has no date: text of
// the comment, which the file's count reads whole, and the record keeps its
// own date.
TEST_F(ADIFAccountTest, AQuotedRecordMeetingAFieldTwiceNeverCutsTheCommentOfARecordFoundPastItsAddress)
{
    // The file counts in characters (NAME). Each comment's first bytes, as
    // many as its characters, are its "東", up to the first "<eor>" it quotes.
    struct Case {
        QByteArray comment;
        const char* length;
        QString quoted; // as the report quotes it
        const char* inside; // what the report says of the records it quotes
        const char* count;
    };
    const Case cases[] = {
        {QByteArray("東").repeated(19) + "<eor> <TIME_ON:4>0000 <CALL:4>ZZ9Z tnx", "57",
         QString("東").repeated(19) + "<eor> <TIME_ON:4>0000 <CALL:4>ZZ9Z tnx",
         ", holding the tags TIME_ON, CALL): record 3 (ZZ9Z) of the file is read as part of it", "1"},
        {QByteArray("東").repeated(31) + "<eor> <CALL:5>XX9ZZ 73 <eor> <TIME_ON:4>0000 <CALL:4>ZZ9Z tnx!", "93",
         QString("東").repeated(31) + "<eor> <CALL:5>XX9ZZ 73 <eor> <TIME_ON:4>0000 <CAL...",
         ", holding the tags CALL, TIME_ON): record 3 (XX9ZZ) of the file is read as part of it; COMMENT holds a "
         "record end (\"%1\"): record 4 (ZZ9Z) of the file is read as part of it",
         "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen "
               "<EOR>\r\n<ADDRESS:38>Main St <BAND:3>40m <CALL:4>XX2Q <COMMENT:" +
               QByteArray(c.length) + ">" + c.comment + " <MODE:2>CW <QSO_DATE:8>20240302 <TIME_ON:4>1000 <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                       Line({"XX2Q", "20240302", "100000", "40m", "CW", "", "", c.comment.constData()})}));
        EXPECT_EQ(events.last(),
                  QString("2 QSOs inserted, 0 QSOs updated, %1 ADIF record(s) read as part of another").arg(c.count));
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 2 (XX2Q): ADDRESS length 38 runs over its record's CALL: read as \"Main St\", up "
                               "to <BAND:3>; COMMENT holds a record end (\"" + c.quoted + "\"" +
                               QString(c.inside).replace("%1", c.quoted)}));
    }
}

// The same where the comment, counted the file's way, runs over the record
// end to the end of the next record's first value, and that record's date
// stands after record end text its name holds: only the walk from the
// record end finds that record's date. The two stay apart.
TEST_F(ADIFAccountTest, ACommentFoundPastItsAddressNeverRunsIntoARecordWhoseDateFollowsQuotedRecordEndText)
{
    // The file counts in characters (NAME). The comment is 177 bytes: 79
    // "Ж" and the record it quotes; 177 characters end after "Hauptstr 12".
    const QByteArray comment = QByteArray("Ж").repeated(79) + "<EOR> <CALL:5>XX9ZZ";
    Import("<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen <EOR>\r\n"
           "<ADDRESS:26>Main St <CALL:4>XX2Q <COMMENT:177>" + comment +
           " <MODE:2>CW <QSO_DATE:8>20240302 <TIME_ON:4>1000 <EOR>\r\n"
           "<ADDRESS:11>Hauptstr 12 <CALL:4>XX3Q <NAME:9>Bob <eor> <QSO_DATE:8>20240303 <TIME_ON:4>1100 <BAND:3>15m "
           "<MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"XX2Q", "20240302", "100000", "40m", "CW", "", "", comment.constData()}),
                                   Line({"XX3Q", "20240303", "110000", "15m", "FM", "Bob <eor>", "", ""})}));
    EXPECT_EQ(events.last(), "3 QSOs inserted, 0 QSOs updated, 2 ADIF record(s) read as part of another");
    const QString quoted = QString("Ж").repeated(79) + "<..."; // the first 80 characters either way
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX2Q): no BAND, taken as 40m; ADDRESS length 26 runs over its record's CALL: read "
                           "as \"Main St\", up to <CALL:4>; COMMENT read as \"" + quoted + "\" (lengths in bytes); the "
                           "file counts in characters: \"" + quoted + "\"; COMMENT holds a record end (\"" + quoted +
                               "\", holding the tags CALL): record 3 (XX9ZZ) of the file is read as part of it",
                           "record 4 (XX3Q): NAME holds a record end (\"Bob <eor>\"): record 5 of the file is read as "
                           "part of it"}));
}

// A comment counted in characters in a file counted in bytes, whose bytes
// end cleanly before a CALL tag it quotes, ahead of a record end and a
// whole record it quotes: read so, the record has two calls and the quoted
// record takes the record's own date. Counted in characters it ends before
// the record's own fields, one CALL: the comment stays text, no QSO of it.
TEST_F(ADIFAccountTest, OfTwoCleanReadingsOverARecordEndTheOneLeavingAFieldTwiceIsNotTaken)
{
    // 69 characters; 69 bytes end after the 34 letters and the blank.
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <QTH:7>Łódź <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<CALL:4>XX2Q <BAND:3>40m <MODE:3>SSB <COMMENT:69>ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>ZZ9Z <EOR> "
           "<CALL:4>ZZ9Z ok <QSO_DATE:8>20240302 <TIME_ON:4>1000 <EOR>\r\n"
           "<CALL:4>XX3Q <QSO_DATE:8>20240303 <TIME_ON:4>1100 <BAND:3>15m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "Łódź", ""}),
                                   Line({"XX2Q", "20240302", "100000", "40m", "SSB", "", "",
                                         "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z ok"}),
                                   Line({"XX3Q", "20240303", "110000", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX2Q or ZZ9Z): COMMENT read as \"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>ZZ9Z "
                           "<EOR> <CALL:4>ZZ9Z ok\" (lengths in characters); the file counts in bytes: "
                           "\"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\"; COMMENT holds a record end "
                           "(\"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z ok\", holding the tags "
                           "CALL): record 3 (ZZ9Z) of the file is read as part of it"}));
}

// After a length past the end of the file the walk goes on past a record end
// while the record after it has a field twice. A comment with two clean
// readings, the file's leaving its record a second CALL it quotes, proves
// no such thing: the record after is read by itself, its comment text.
TEST_F(ADIFAccountTest, AfterALengthPastTheEndAFieldTwiceBehindTwoCleanReadingsSkipsNoRecord)
{
    // The comment: 69 characters; 69 bytes end after the 34 letters and the blank.
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <QTH:7>Łódź <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<APP_TEST_LONG:999>x <CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>40m <MODE:2>CW <EOR>\r\n"
           "<CALL:4>XX3Q <BAND:3>15m <MODE:3>SSB <COMMENT:69>ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>ZZ9Z <EOR> "
           "<CALL:4>ZZ9Z ok <QSO_DATE:8>20240303 <TIME_ON:4>1100 <EOR>\r\n"
           "<CALL:4>XX4Q <QSO_DATE:8>20240304 <TIME_ON:4>1200 <BAND:3>17m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "Łódź", ""}),
                                   Line({"XX3Q", "20240303", "110000", "15m", "SSB", "", "",
                                         "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z ok"}),
                                   Line({"XX4Q", "20240304", "120000", "17m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (XX2Q): APP_TEST_LONG length 999 runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX3Q or ZZ9Z): read from its own start: the APP_TEST_LONG (length 999) of record 2 "
                           "(XX2Q) runs past the end of the file; COMMENT read as \"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ "
                           "<CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z ok\" (lengths in characters); the file counts in bytes: "
                           "\"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\"; COMMENT holds a record end "
                           "(\"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z ok\", holding the tags "
                           "CALL): record 4 (ZZ9Z) of the file is read as part of it",
                           "record 5 (XX4Q): read from its own start: the APP_TEST_LONG (length 999) of record 2 (XX2Q) "
                           "runs past the end of the file"}));
}

// A record with a length past the end of the file is skipped up to the
// record end its next fields lead to. A note counted in bytes in a file
// counted in characters ends cleanly both ways: in bytes before the
// record's CALL, in characters over a record end its comment quotes, where
// the walk then meets TIME_ON twice before another it quotes. The bytes lead
// to the record's own end; no QSO is made of the text after the quoted one.
TEST_F(ADIFAccountTest, AfterALengthPastTheEndTheWalkLeavingNoFieldTwiceFindsTheRecordsEnd)
{
    // 78 bytes: the 39 letters; 78 characters end before "<TIME_ON:4>0000".
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <NAME:3>Юра <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<APP_TEST_LONG:999>x <APP_TEST_NOTE:78>ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>XX2Q "
           "<COMMENT:79>see <EOR> ok <TIME_ON:4>0000 <CALL:4>ZZ9Z <TIME_ON:4>0000 <EOR> <CALL:4>ZZ9Z ok "
           "<QSO_DATE:8>20240302 <TIME_ON:4>1000 <EOR>\r\n"
           "<CALL:4>XX3Q <QSO_DATE:8>20240303 <TIME_ON:4>1100 <BAND:3>15m <MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "20m", "CW", "Юра", "", ""}),
                                   Line({"XX3Q", "20240303", "110000", "15m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (XX2Q or ZZ9Z): APP_TEST_LONG length 999 runs past the end of the file; "
                           "APP_TEST_LONG holds a record end (\"x <APP_TEST_NOTE:78>ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ "
                           "<CALL:4>XX2Q <COMMEN...\", holding the tags CALL, COMMENT, TIME_ON, QSO_DATE): record 3 (ZZ9Z) "
                           "of the file is read as part of it; APP_TEST_LONG holds a record end (\"x <APP_TEST_NOTE:78>"
                           "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>XX2Q <COMMEN...\"): record 4 (ZZ9Z) of the file "
                           "is read as part of it"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 5 (XX3Q): read from its own start: the APP_TEST_LONG (length 999) of record 2 "
                           "(XX2Q or ZZ9Z) runs past the end of the file"}));
}

// A text opening with a tag whose first value, declared past its record's
// CALL, takes in EOH text and a record end the record's comment quotes, and
// ends before the record's own EOH text: no header (a header ends before any
// record end), and the record keeps its call, date and comment.
TEST_F(ADIFAccountTest, AFirstValueOverARecordEndBeforeEOHTextIsTheFirstRecordsNotAHeader)
{
    // 73 characters end after "20241017 ", before the record's EOH text.
    Import("<ADDRESS:73><COMMENT:2> <eoh> <CALL:4>XX1Q <COMMENT:9>a <EOR> b <QSO_DATE:8>20241017 <eoh> "
           "<TIME_ON:4>1617 <BAND:3>40m <MODE:2>CW <EOR>\r\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20241018 <TIME_ON:4>1700 <BAND:3>20m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20241017", "161700", "40m", "CW", "", "", "a <EOR> b"}),
                                   Line({"XX2Q", "20241018", "170000", "20m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().FileRecords, 3);
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 73 runs over its record's CALL: read as \"<COMMENT:2> <eoh>\", "
                           "up to <CALL:4>; COMMENT holds a record end (\"a <EOR> b\"): record 2 of the file is read as "
                           "part of it"}));
}

// A value declared past its record's CALL whose length ends cleanly where
// the walk from that CALL ends too, having taken in the record's only call
// and date, while the record's own fields go on after it: read so, the
// record is no QSO. It is cut before its call, and the QSO keeps every
// value after it (FREQ among them).
TEST_F(ADIFAccountTest, AValueTakingInTheRecordsOnlyCallAndDateUpToItsFieldsIsCutBeforeThem)
{
    struct Case {
        const char* what;
        const char* address; // up to its declared end
        const char* remark;
    };
    const Case cases[] = {
        {"plain", "Main St 5 <CALL:4>XX1Q <QSO_DATE:8>20240422 <TIME_ON:4>1951 <NAME:5>x>y a",
         "record 1 (XX1Q): ADDRESS length 73 runs over its record's CALL: read as \"Main St 5\", up to <CALL:4>"},
        {"holding a record end", "Main St <EOR> 5 <CALL:4>XX1Q <QSO_DATE:8>20240422 <TIME_ON:4>1951 <NAME:5>x>y a",
         "record 1 (XX1Q): ADDRESS length 79 runs over its record's CALL: read as \"Main St <EOR> 5\", up to "
         "<CALL:4>; ADDRESS holds a record end (\"Main St <EOR> 5\"): record 2 (XX1Q) of the file is read as part of "
         "it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import("<EOH>\r\n<ADDRESS:" + QByteArray::number(qstrlen(c.address)) + ">" + c.address +
               "\r\n<QTH:11>Springfield <FREQ:6>14.074 <MODE:3>FT8 <EOR>\r\n"
               "<CALL:4>XX2Q <QSO_DATE:8>20241025 <TIME_ON:4>1505 <BAND:3>40m <MODE:2>CW <EOR>\r\n");
        TLogRecord xx1q;
        xx1q.ExplodeQSOLine(Line({"XX1Q", "20240422", "195100", "20m", "FT8", "x>y a", "Springfield", ""}));
        xx1q.SetFreqAsString("14.074");
        EXPECT_EQ(Book(), QStringList({xx1q.QSOLine(), Line({"XX2Q", "20241025", "150500", "40m", "CW", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, QStringList({QString::fromUtf8(c.remark)}));
    }
}

// A value declared past its record's CALL that runs over its own record end
// and ends cleanly at a record end the next record's first value quotes:
// read so, its record is no QSO and the next starts inside that value. Where
// the walk from the record end it crosses reads that end as text of a value,
// the clean end is chance: the value is cut before its record's fields, and
// both QSOs are kept, the next with its quote.
TEST_F(ADIFAccountTest, AValueRunningOverItsRecordEndIntoTheNextRecordsQuoteIsCutBeforeItsFields)
{
    // 114 characters end after "ZZ9Z 5", before the quoted " <EOR>".
    Import("<EOH>\r\n<ADDRESS:114>Main St <BAND:3>20m <CALL:4>XX1Q <QSO_DATE:8>20241203 <TIME_ON:4>0115 <MODE:2>CW "
           "<EOR>\r\n<ADDRESS:20><CALL:4>ZZ9Z 5 <EOR> <CALL:4>XX2Q <QSO_DATE:8>20240118 <TIME_ON:4>0441 <BAND:3>40m "
           "<MODE:3>FT8 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240118", "044100", "40m", "FT8", "", "", ""}),
                                   Line({"XX1Q", "20241203", "011500", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 114 runs over its record's CALL: read as \"Main St\", up "
                           "to <BAND:3>",
                           "record 2 (ZZ9Z or XX2Q): ADDRESS holds a record end (\"<CALL:4>ZZ9Z 5 <EOR>\", holding the "
                           "tags CALL): record 3 (XX2Q) of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 3 (XX2Q): read as part of record 2 (ZZ9Z or XX2Q)"}));
}

// A length past the end of the file whose value starts with record end
// text it quotes, then a call and a comment whose length ends inside the
// record's own CALL tag: the walk from that record end meets a call, then
// cuts another call's tag, two calls in one record. That record end is text
// of the value, no QSO is made of the call it quotes.
TEST_F(ADIFAccountTest, AfterALengthPastTheEndNoQSOStartsAtAQuotedRecordEndWhoseCommentCutsACallTag)
{
    struct Case {
        const char* end; // after the last record
        const char* unended; // what the report says of that
    };
    const Case cases[] = {{"", "no EOR at the end of the file; "}, {" <EOR>\r\n", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.end ? "with a last record end" : "without");
        Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
               "<ADDRESS:999><EOR> <CALL:4>ZZ9Z <COMMENT:2> <CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 "
               "<BAND:3>80m <MODE:3>SSB <COMMENT:1>a" +
               QByteArray(c.end));
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "20m", "CW", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({"record 2 (ZZ9Z or XX2Q): " + QString(c.unended) +
                               "ADDRESS length 999 runs past the end of the file; ADDRESS holds a record end (\"<EOR> "
                               "<CALL:4>ZZ9Z <COMMENT:2> <CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000...\", "
                               "holding the tags CALL, COMMENT, QSO_DATE, TIME_ON, BAND, MODE): record 3 (ZZ9Z or XX2Q) "
                               "of the file is read as part of it"}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList());
    }
}

// Both counts end a value cleanly, one at record-end text and the other
// past it: the record is read the file's way, and the report names both
// readings at the record cut as well as at the record read from inside it.
TEST_F(ADIFAccountTest, AValueEndingCleanlyBothWaysAroundRecordEndTextNamesItsOwnRecord)
{
    // The file counts in bytes (the ADDRESS ends cleanly only so): 31 bytes
    // end the COMMENT before "<eor>", 31 characters after it.
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240827 <TIME_ON:4>0744 <BAND:3>15m <MODE:3>FT8 "
           "<COMMENT:31>Zo\xC3\xAB J\xC3\xBCrgen \xC3\x85sa J\xC3\xB6rg \xC3\x98yvind<eor> "
           "<ADDRESS:7>CAF\xC9\x94\xD6\x85 <EOR>");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240827", "074400", "15m", "FT8", "", "", "Zoë Jürgen Åsa Jörg Øyvind"})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2: no CALL; starts inside the COMMENT of record 1 (XX1Q) read with lengths in characters"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({QString::fromUtf8("record 1 (XX1Q): COMMENT read as \"Zoë Jürgen Åsa Jörg Øyvind\" (lengths in "
                                             "bytes, as the file counts); with lengths in characters: \"Zoë Jürgen Åsa "
                                             "Jörg Øyvind<eor>\"")}));
}

// A header value whose length takes in the first record's CALL and ends at
// EOH text inside that record's COMMENT, where the record so read from that
// text has a field twice: the header takes no value of the record. With a
// header of its own, the header ends at its own EOH; in a text opening with
// a tag (no header), the value is the first record's.
TEST_F(ADIFAccountTest, AHeaderValueEndingAtEOHTextInsideTheFirstRecordTakesNoneOfIt)
{
    const QByteArray record = "<CALL:4>XX1Q <COMMENT:50>a<eoh><COMMENT:2>ab <CALL:4>ZZ9Z <TIME_ON:4>0000 b "
                              "<QSO_DATE:8>20240827 <TIME_ON:4>0744 <BAND:3>15m <MODE:3>FT8 <EOR>\r\n"
                              "<CALL:4>XX2Q <QSO_DATE:8>20240828 <TIME_ON:4>0800 <BAND:3>20m <MODE:2>CW <EOR>\r\n";
    struct Case {
        const char* what;
        QByteArray file;
        QStringList remarks;
    };
    const Case cases[] = {
        {"header", "Made by hand\r\n<PROGRAMID:38>test <EOH>\r\n" + record,
         {"record 1 (XX1Q): the header's PROGRAMID length 38 runs past its EOH: read up to it; read by its length, "
          "holding the tags CALL, COMMENT"}},
        {"no header", "<ADDRESS:33>Main St " + record,
         {"record 1 (XX1Q): ADDRESS length 33 runs over its record's CALL: read as \"Main St\", up to <CALL:4>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file);
        const QStringList said = log.LastImport().SkipReasons + log.LastImport().InsideOf + log.LastImport().Remarks;
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240827", "074400", "15m", "FT8", "", "",
                                             "a<eoh><COMMENT:2>ab <CALL:4>ZZ9Z <TIME_ON:4>0000 b"}),
                                       Line({"XX2Q", "20240828", "080000", "20m", "CW", "", "", ""})}))
            << said.join('\n').toStdString();
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }
}

// As above, but the next record's first value holds two record ends and the
// clean end is the second: the walk from the record end the value crosses
// reads both as text of that value, so the clean end is still chance. Both
// QSOs are kept, and the next is named with the record ends it holds (before,
// the first was skipped and the next taken unnamed from its value's middle).
TEST_F(ADIFAccountTest, AValueRunningIntoTheSecondRecordEndTheNextRecordsFirstValueHoldsIsCutBeforeItsFields)
{
    // 106 characters end after "<ADDRESS:21><EOR> ", before the quoted "<eor>".
    Import("<EOH>\r\n<ADDRESS:106>Main St <BAND:3>20m <CALL:4>XX1Q <QSO_DATE:8>20241203 <TIME_ON:4>0115 <MODE:2>CW "
           "<EOR>\r\n<ADDRESS:21><EOR> <eor> Main St 5 <CALL:4>XX2Q <QSO_DATE:8>20240118 <TIME_ON:4>0441 <BAND:3>40m "
           "<MODE:3>FT8 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240118", "044100", "40m", "FT8", "", "", ""}),
                                   Line({"XX1Q", "20241203", "011500", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().FileRecords, 4);
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 106 runs over its record's CALL: read as \"Main St\", up "
                           "to <BAND:3>",
                           "record 2 (XX2Q): ADDRESS holds a record end (\"<EOR> <eor> Main St 5\"): record 3 of the "
                           "file is read as part of it; ADDRESS holds a record end (\"<EOR> <eor> Main St 5\"): record 4 "
                           "(XX2Q) of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 3: read as part of record 2 (XX2Q)",
                                                      "record 4 (XX2Q): read as part of record 2 (XX2Q)"}));
}

// A header value whose length runs past its EOH and ends cleanly, then a
// value of the first record (one the log keeps no field for) declared past
// its CALL and ending nowhere clean, up to EOH text its comment quotes:
// read so, the header would take in the record's call and leave a quoted
// call to the rest. The header ends at its own EOH, and the record keeps its
// call and its whole comment (before, the quote was taken as a QSO, and
// XX1Q was lost without a word).
TEST_F(ADIFAccountTest, AHeaderValuePastItsEOHWithARaggedValueAfterItEndsAtItsOwnEOH)
{
    Import("Written by hand\r\n<PROGRAMID:10>test <eoh>\r\n"
           "<ADDRESS:37>Main St 5 <CALL:4>XX1Q <COMMENT:38>abc <eoh> <COMMENT:2>ok <CALL:4>ZZ9Z b "
           "<QSO_DATE:8>20241017 <TIME_ON:4>2226 <BAND:3>20m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20241017", "222600", "20m", "SSB", "", "",
                                         "abc <eoh> <COMMENT:2>ok <CALL:4>ZZ9Z b"})}));
    EXPECT_EQ(log.LastImport().FileRecords, 1);
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): the header's PROGRAMID length 10 runs past its EOH: read up to it; "
                           "ADDRESS length 37 runs over its record's CALL: read as \"Main St 5\", up to <CALL:4>"}));
}

// The fields read before the CALL after a value without a CALL whose length
// runs past the end of the file may be its text: named whether or not the
// record ends at a record end.
TEST_F(ADIFAccountTest, FieldsBeforeTheCallAfterAValueCutShortAreNamedUpToTheEndOfTheFile)
{
    struct Case {
        const char* what;
        const char* tail; // what ends the file
        const char* remark;
    };
    const Case cases[] = {
        {"record end", " <EOR>\r\n",
         "record 3 (XX3Q): read from its own start: the ADDRESS (length 177) of record 2 runs past the end of the "
         "file; NAME read from tags before its CALL"},
        {"no record end", "\r\n",
         "record 3 (XX3Q): no EOR at the end of the file; read from its own start: the ADDRESS (length 177) of "
         "record 2 runs past the end of the file; NAME read from tags before its CALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(QByteArray("<EOH>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240426 <TIME_ON:4>1254 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
                          "<ADDRESS:177><EOR> <NAME:3>b52 <CALL:4>XX3Q <QSO_DATE:8>20240828 <TIME_ON:4>0112 "
                          "<BAND:3>40m <MODE:2>CW") +
               c.tail);
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240426", "125400", "20m", "CW", "", "", ""}),
                                       Line({"XX3Q", "20240828", "011200", "40m", "CW", "b52", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({"record 2: ADDRESS length 177 runs past the end of the file"}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList({c.remark}));
    }
}

// A file without a header whose first value holds EOH text and runs past it
// and past the record end: it is cut at the record's CALL, the fields before
// that CALL its text.
TEST_F(ADIFAccountTest, AFirstValueQuotingEOHPastItsRecordEndIsCutAtItsCall)
{
    Import("<ADDRESS:120><EOH>Bob <NAME:3>b52 Main St <CALL:4>XX1Q <EOH> <QSO_DATE:8>20240601 <TIME_ON:4>1314 "
           "<MODE:3>SSB <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240304 <TIME_ON:4>2055 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240304", "205500", "20m", "CW", "", "", ""}),
                                   Line({"XX1Q", "20240601", "131400", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): no BAND, taken as 40m; ADDRESS length 120 runs over its record's CALL: "
                           "read as \"<EOH>Bob <NAME:3>b52 Main St\", up to <CALL:4>"}));
}

// A value with two clean readings, the file's way ending at a record end
// after which the record's date and time stand with no call, in a record
// that took in another record end (here a value before the call ran over
// its call into a comment quoting a record): as the walk reads the name, so
// does the look for where that value ends, and the record is read whole
// with its own call; the quoted call makes no QSO, and both readings of the
// name are named.
TEST_F(ADIFAccountTest, TheOtherReadingGoingOnPastTheRecordEndNamesTheFieldsItGivesAgain)
{
    // 122 characters end inside the name's "<eor>".
    Import("<EOH>\r\n<ADDRESS:122>Main St <BAND:3>15m <CALL:4>XX1Q <COMMENT:44>see <EOR><CALL:4>ZZ9Z"
           "<QSO_DATE:8>20240102 ok <MODE:4>RTTY <NAME:21>東京都千代田区 <eor> "
           "東京都千代田区 <QSO_DATE:8>20240815 <TIME_ON:6>031242 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240815", "031242", "15m", "RTTY",
                                         "東京都千代田区 <eor> 東京都千代田区", "",
                                         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({QString::fromUtf8(
                  "record 1 (XX1Q): ADDRESS length 122 runs over its record's CALL: read as \"Main St\", up to "
                  "<BAND:3>; COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding "
                  "the tags CALL, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it; NAME read as "
                  "\"東京都千代田区 <eor> 東京都千代田区\" (lengths in characters); the file counts in bytes: "
                  "\"東京都千代田区\"; NAME holds a record end (\"東京都千代田区 <eor> 東京都千代田区\"): record 3 of "
                  "the file is read as part of it")}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (XX1Q)",
                                                      "record 3: read as part of record 1 (XX1Q)"}));
}

// After a length past the end of the file, the record's next value ends
// cleanly both ways: counted in bytes before its record's CALL, in
// characters inside the long COMMENT that CALL's fields go on with, where
// that comment quotes a record end and a call. The reading ending inside a
// value of the record's own fields is chance: the walk goes on from the
// other, the rest of the file is the record's, and the quoted call makes no
// QSO.
TEST_F(ADIFAccountTest, AfterALengthPastTheEndAValueEndingInsideItsRecordsOwnFieldsLeadsNowhere)
{
    // 150 bytes are the fifty 東; 150 characters end before "<TIME_ON:4>".
    Import("<APP_X_LONG:900>x <APP_X_NOTE:150>" + QString(50, QChar(0x6771)).toUtf8() +
           " <CALL:4>XX1Q <COMMENT:108>Zoë in Zürich " + QByteArray("tnx fer QSO ").repeated(5) +
           "<TIME_ON:4>0000 <EOR> <CALL:4>ZZ9Z <QTH:6>Zürich <FREQ:5>3.573 <MODE:4>RTTY <QSO_DATE:8>20241013 "
           "<TIME_ON:6>191314 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList());
    EXPECT_EQ(log.LastImport().FileRecords, 2);
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX1Q or ZZ9Z): APP_X_LONG length 900 runs past the end of the file; APP_X_LONG "
                           "holds a record end (\"x <APP_X_NOTE:150>" + QString(50, QChar(0x6771)) +
                           " <CALL:4>XX1...\", holding the tags CALL, COMMENT, TIME_ON, QTH, FREQ, MODE, QSO_DATE): "
                           "record 2 (ZZ9Z) of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
}

// A file without a header whose first value holds EOH text, its length
// running past that EOH into the first record's CALL tag: it is cut at that
// CALL, the tags before it its text.
TEST_F(ADIFAccountTest, AFirstValueQuotingEOHIntoItsCallTagIsCutAtTheCall)
{
    // 30 characters end inside "<CALL:4>".
    Import("<ADDRESS:30>a<EOH> <COMMENT:2> Bob <CALL:4>XX1Q <QSO_DATE:8>20240422 <TIME_ON:4>0741 <BAND:4>70cm "
           "<MODE:2>FM <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240422", "074100", "70cm", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 30 runs over its record's CALL: read as "
                           "\"a<EOH> <COMMENT:2> Bob\", up to <CALL:4>"}));
}

// A value of the right length quoting a record end and a call, in a file
// counted in characters, followed by a long value counted the other way
// whose character count would end cleanly too, over the record end into the
// next record's call: the quoted call gets a date only by that reading, so
// no record starts inside the first value and it stays whole.
TEST_F(ADIFAccountTest, AQuotedCallThatGetsADateOnlyByReadingOverTheRecordEndMakesNoQSO)
{
    // 74 bytes are the 37 Ж; 74 characters end after "<CALL:4>XX2Q".
    Import("<CALL:4>XX1Q <QSO_DATE:8>20241017 <TIME_ON:4>1729 <ADDRESS:25>Zürich <eor> <CALL:4>ZZ9Z <APP_X_NOTE:74>" +
           QString(37, QChar(0x0416)).toUtf8() +
           " <FREQ:8>1296.200 <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20241202 <TIME_ON:4>2149 <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(),
              QStringList({"XX1AA;20241017;172900;XX1Q;40m;CW;;1296.200;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
                           "XX1AA;20241202;214900;XX2Q;40m;SSB;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N"}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (XX1Q)"}));
    for (const QString& remark : log.LastImport().Remarks)
        EXPECT_FALSE(remark.contains("ZZ9Z") && !remark.contains("ADDRESS")) << remark.toStdString();
}

// A Windows-1252 file whose first record's ADDRESS, declared past its CALL,
// ends cleanly in bytes only where the next record starts: the record is
// read as one value and the next, whose QTH bytes are UTF-8 too. The QSO
// holds that QTH as its bytes read alone, and the report names the record
// it comes from.
TEST_F(ADIFAccountTest, AValueOfARecordReadAsPartOfAnotherIsReadAsItsOwnAndNamed)
{
    // 68 bytes end before "<CALL:4>XX2Q"; 68 characters inside its tag.
    Import("<EOH>\r\n<ADDRESS:68>JOS\xC9\xA0MARIA <CALL:4>XX1Q <QSO_DATE:8>20240919 <TIME_ON:4>0802 <EOR>\r\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20241219 <TIME_ON:4>1018 <BAND:3>15m <MODE:4>RTTY <NAME:6>M\xFCller "
           "<QTH:6>M\xDC\x89M\xDC\x89 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20241219", "101800", "15m", "RTTY", "Müller", "M\u0709M\u0709", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (XX2Q): read as part of record 1 (XX1Q or XX2Q)"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({QString::fromUtf8(
                  "record 1 (XX1Q or XX2Q): ADDRESS holds a record end (\"JOS\u0260MARIA <CALL:4>XX1Q "
                  "<QSO_DATE:8>20240919 <TIME_ON:4>0802 <EOR>\", holding the tags CALL, QSO_DATE, TIME_ON): record 2 "
                  "(XX2Q) of the file is read as part of it; NAME not UTF-8, read as Windows-1252: \"Müller\"")}));
}

// The last record of a file without a last record end, its last value
// quoting a field and a record end: counted in bytes, as the file counts, the
// value ends before that quoted record end; counted in characters it ends at
// the end of the file. Both readings are the bytes' own, so the value is
// named with both, and the field it quotes stays its text either way.
TEST_F(ADIFAccountTest, ALastValueWhoseOtherReadingTakesInTheLastRecordEndIsNamed)
{
    // 23 bytes are "<NAME:3>b52Москва"; 23 characters take in " <EOR>".
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<CALL:4>ZZ9Z <QSO_DATE:8>20240302 <TIME_ON:4>1015 <BAND:3>15m <MODE:3>SSB <COMMENT:23><NAME:3>b52Москва "
           "<EOR>");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "20m", "CW", "", "", ""}),
                                   Line({"ZZ9Z", "20240302", "101500", "15m", "SSB", "", "", "<NAME:3>b52Москва"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({QString::fromUtf8("record 2 (ZZ9Z): COMMENT read as \"<NAME:3>b52Москва\" (lengths in "
                                             "bytes, as the file counts); with lengths in characters: "
                                             "\"<NAME:3>b52Москва <EOR>\"")}));
}

// A long value counted the other way whose file's count would run on to
// the very end of the text, over a record end a later value holds: as the
// walk reads it, so does the look ahead for a record's own fields, and a
// value before the call running over them ends where they go on. The text
// the value would leave (a record it quotes) makes no QSO.
TEST_F(ADIFAccountTest, AValueRunningToTheEndOfTheTextOverARecordEndLeavesTheRecordItsFields)
{
    // 138 bytes end before "<NAME:8>"; 138 characters at the end of the
    // text. 48 characters end inside "see".
    const QByteArray comment = "see <EOR> <CALL:4>ZZ9Z ok " + QString(56, QChar(0x0416)).toUtf8();
    Import("<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:3>Юра <QTH:6>Москва "
           "<EOR>\r\n<ADDRESS:48>Main St <BAND:3>40m <CALL:4>XX2Q <COMMENT:138>" +
           comment + " <NAME:8>Bob<EOR> <QSO_DATE:8>20240302 <TIME_ON:4>1015\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "20m", "CW", "Юра", "Москва", ""}),
                                   Line({"XX2Q", "20240302", "101500", "40m", "CW", "Bob<EOR>", "", comment})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    ASSERT_EQ(log.LastImport().Remarks.size(), 1);
    const QString remark = log.LastImport().Remarks[0];
    EXPECT_TRUE(remark.startsWith("record 2 (XX2Q): no EOR at the end of the file; no MODE, taken as CW; ADDRESS length "
                                  "48 runs over its record's CALL: read as \"Main St\", up to <BAND:3>; COMMENT read as "
                                  "\"see <EOR> <CALL:4>ZZ9Z ok "))
        << remark.toStdString();
    EXPECT_TRUE(remark.endsWith("(lengths in bytes); the file counts in characters: \"see <EOR> <CALL:4>ZZ9Z ok " +
                                QString(54, QChar(0x0416)) +
                                "...\"; COMMENT holds a record end (\"see <EOR> <CALL:4>ZZ9Z ok " +
                                QString(54, QChar(0x0416)) +
                                "...\", holding the tags CALL): record 3 (ZZ9Z) of the file is read as part of it; NAME "
                                "holds a record end (\"Bob<EOR>\"): record 4 of the file is read as part of it"))
        << remark.toStdString();
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 3 (ZZ9Z): read as part of record 2 (XX2Q)",
                                                      "record 4: read as part of record 2 (XX2Q)"}));
}

// A value running over its record's CALL into a comment that quotes a call
// and more fields: read from the quoted call, the record would have more
// fields, but the walk from its own call reads the quote as the comment's
// text, its length ending cleanly: it is cut at its own call.
TEST_F(ADIFAccountTest, AValueRunningOverItsCallIsCutAtTheCallWhoseCommentQuotesAnother)
{
    // 74 characters end inside "<QSO_DATE:8>".
    Import("<EOH>\r\n<ADDRESS:74>Main St <CALL:4>XX1Q <COMMENT:37><CALL:4>ZZ9Z<NAME:3>Bob <COMMENT:2>ok "
           "<QSO_DATE:8>20240604 <TIME_ON:4>2241 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240604", "224100", "20m", "CW", "", "",
                                         "<CALL:4>ZZ9Z<NAME:3>Bob <COMMENT:2>ok"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 74 runs over its record's CALL: read as \"Main St\", up "
                           "to <CALL:4>; COMMENT holds \"<NAME:3>Bob\""}));
}

// The same where the comment is a value counted the other way whose count
// in characters, as the file counts, ends cleanly past the record's own call
// and its count in bytes before it: either may be the writer's, and the
// record reads the most fields from its own call.
TEST_F(ADIFAccountTest, AValueRunningOverItsCallIsCutAtItsOwnCallWhereAQuotedCallsValueEndsCleanlyBothWays)
{
    // 76 characters end inside "<NAME:3>"; 36 bytes are the twelve 東, 36
    // characters end after "<MODE:2>CW".
    Import("<EOH>\r\n<CALL:4>XX0Q <QSO_DATE:8>20240822 <TIME_ON:4>2359 <BAND:3>20m <MODE:2>CW <NAME:6>Jürgen "
           "<EOR>\r\n<ADDRESS:76>Main St <CALL:4>ZZ9Z <APP_X_NOTE:36>" +
           QString(12, QChar(0x6771)).toUtf8() +
           " <CALL:4>XX1Q <MODE:2>CW <NAME:3>Bob <QSO_DATE:8>20240823 <TIME_ON:4>0032 <BAND:3>20m <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240822", "235900", "20m", "CW", "Jürgen", "", ""}),
                                   Line({"XX1Q", "20240823", "003200", "20m", "CW", "Bob", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (ZZ9Z or XX1Q): ADDRESS length 76 runs over its record's CALL: read as \"Main St "
                           "<CALL:4>ZZ9Z <APP_X_NOTE:36>" +
                           QString(12, QChar(0x6771)) + "\", up to <CALL:4>"}));
}

// A value of the right length that starts with record-end text, followed by
// a comment quoting a record, in a record whose later field comes twice:
// cut at that record end, the record after it would start with a value
// ending inside the comment's tag and take the quoted call and date as its
// own. Both readings are flawed, and the clean one stands: no QSO is made
// of the quote.
TEST_F(ADIFAccountTest, ARecordEndAValueStartsWithIsTextWhereTheRecordItWouldStartEndsAValueInsideATag)
{
    Import("<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <NAME:3>Bob "
           "<QTH:20><eor>Oslo<COMMENT:2> <COMMENT:39><CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR> "
           "<ADDRESS:8>Main St <NAME:3>Jim <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "20m", "CW", "Bob", "<eor>Oslo<COMMENT:2>",
                                         "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR>"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): QTH holds a record end (\"<eor>Oslo<COMMENT:2>\", holding the tags "
                           "COMMENT): record 2 (ZZ9Z) of the file is read as part of it; COMMENT holds a record end "
                           "(\"<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR>\", holding the tags CALL, QSO_DATE): record 3 "
                           "of the file is read as part of it; NAME twice: \"Bob\" taken, \"Jim\" not"}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (XX1Q)",
                                                      "record 3: read as part of record 1 (XX1Q)"}));
}

// A comment of the right length quoting a record to its record end, in a
// record whose date comes after it, and a later value counted the other way
// whose file's count ends before a quoted call: cut at the quoted record
// end, the record would lose its date, and its own fields would make a QSO
// of the quoted call. Read whole, the record keeps them; the file's count of
// the QTH gives it a call twice, the count in characters reads it whole.
TEST_F(ADIFAccountTest, ACommentEndingWithAQuotedRecordEndKeepsItsRecordsFieldsAfterIt)
{
    // 18 bytes are the six characters before "<CALL:4>"; 18 characters end
    // after "ZZ9Z".
    Import("<BAND:3>20m <CALL:4>XX1Q <COMMENT:39><CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR> <MODE:2>CW "
           "<NAME:7>J\xC3\xBCrgen <QSO_DATE:8>20240301 <QTH:18>" +
           QString::fromUtf8("東京都千代田").toUtf8() + "<CALL:4>ZZ9Z <TIME_ON:4>0911 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "20m", "CW", "Jürgen",
                                         "東京都千代田<CALL:4>ZZ9Z", "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR>"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({QString::fromUtf8(
                  "record 1 (XX1Q or ZZ9Z): COMMENT holds a record end (\"<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <EOR>\", "
                  "holding the tags CALL, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it; QTH read as "
                  "\"東京都千代田<CALL:4>ZZ9Z\" (lengths in characters); the file counts in bytes: \"東京都千代田\"")}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (XX1Q or ZZ9Z)"}));
}

// A comment of the right length quoting a record, followed by a field its
// record has already: cut at the quoted record end, the quoted record would
// have that field twice as well (its quoted date, then the record's own), so
// the field again proves nothing, and the record is read whole.
TEST_F(ADIFAccountTest, AQuotedRecordThatWouldMeetAFieldTwiceLeavesItsCommentWhole)
{
    Import("<CALL:4>XX1Q <QSO_DATE:8>20240301 <BAND:3>20m <MODE:2>CW <COMMENT:44>see <EOR><CALL:4>ZZ9Z"
           "<QSO_DATE:8>20240102 ok <NAME:3>Bob <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "20m", "CW", "Bob", "",
                                         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 "
                           "ok\", holding the tags CALL, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (XX1Q)"}));
}

// A value running over its record's CALL, in a last record without a record
// end whose NAME holds "<eor>" text: counted the other way, the NAME would
// end before that text and leave the record's date and time past a record
// end with no call. The walk reads the record whole, and so does the look
// for where the value ends: at the record's own fields, not at a call a
// comment quotes.
TEST_F(ADIFAccountTest, AValueRunningOverItsCallIsCutAtItsOwnFieldsWhereANameHoldsARecordEnd)
{
    // 150 characters end inside "20240905", 150 bytes after "<QSO_DATE:8>";
    // the NAME's 11 characters end after "<eor>", 11 bytes before it.
    Import("<EOH>\r\n<ADDRESS:150>Main St <BAND:3>20m <CALL:4>XX1Q <COMMENT:55><CALL:4>ZZ9Z <QSO_DATE:8>20240102 "
           "<TIME_ON:4>1200 <EOR> <MODE:2>FM <NAME:11>Юлиан <eor> <QSO_DATE:8>20240905 <TIME_ON:4>0150\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240905", "015000", "20m", "FM", "Юлиан <eor>", "",
                                         "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or ZZ9Z): no EOR at the end of the file; ADDRESS length 150 runs over its "
                           "record's CALL: read as \"Main St\", up to <BAND:3>; COMMENT holds a record end (\"<CALL:4>"
                           "ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding the tags CALL, QSO_DATE, "
                           "TIME_ON): record 2 of the file is read as part of it; NAME read as \"Юлиан <eor>\" (lengths "
                           "in characters); the file counts in bytes: \"Юлиан\"; NAME holds a record end (\"Юлиан "
                           "<eor>\"): record 3 of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2: read as part of record 1 (XX1Q or ZZ9Z)",
                                                      "record 3: read as part of record 1 (XX1Q or ZZ9Z)"}));
}

// A length past the end of the file before the record's CALL, its value
// holding record-end text: read again from its own start, that text makes
// empty records, and the tags after it before the CALL may be text of the
// value too: the record they land in names them.
TEST_F(ADIFAccountTest, TagsBeforeTheCallAfterRecordEndTextInAValuePastTheEndAreNamed)
{
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<ADDRESS:169><eor> <EOR> <NAME:3>b52 <BAND:3>15m <CALL:4>XX2Q <MODE:3>FT8 <QSO_DATE:8>20241026 "
           "<TIME_ON:4>0635 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "20m", "CW", "", "", ""}),
                                   Line({"XX2Q", "20241026", "063500", "15m", "FT8", "b52", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2: ADDRESS length 169 runs past the end of the file",
                           "record 3: no CALL; read from its own start: the ADDRESS (length 169) of record 2 runs past "
                           "the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 4 (XX2Q): read from its own start: the ADDRESS (length 169) of record 2 runs past "
                           "the end of the file; NAME, BAND read from tags before its CALL"}));
}

// A value before its record's CALL, declared too long, quoting a call, then
// running over a tag whose length runs past the end of the file and ending
// cleanly inside the record's comment after the record end that comment
// quotes: that length is the record's, which is read from its own start, and
// the rest of the comment (a quoted record) makes no QSO.
TEST_F(ADIFAccountTest, AValueRunningOverALengthPastTheEndIntoItsCommentMakesNoQSOOfTheQuote)
{
    // 69 characters end after "a <EOR> b", 46 after "ok".
    Import("<EOH>\r\n<ADDRESS:69>see <CALL:4>ZZ8Z <APP_X_NOTE:500>x <CALL:4>XX1Q <COMMENT:46>a <EOR> b <CALL:4>ZZ9Z "
           "<QSO_DATE:8>20240102 ok <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240302 "
           "<TIME_ON:4>1015 <BAND:3>15m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240302", "101500", "15m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (ZZ8Z or XX1Q or ZZ9Z): APP_X_NOTE length 500 runs past the end of the file; "
                           "ADDRESS holds a record end (\"see <CALL:4>ZZ8Z <APP_X_NOTE:500>x <CALL:4>XX1Q <COMMENT:46>a "
                           "<EOR> b <CALL:4>ZZ...\", holding the tags CALL, COMMENT, QSO_DATE, TIME_ON): record 2 (ZZ9Z) "
                           "of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX2Q): read from its own start: the APP_X_NOTE (length 500) of record 1 (ZZ8Z or "
                           "XX1Q or ZZ9Z) runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (ZZ8Z or XX1Q or ZZ9Z)"}));
}

// A record read from its own start for a length past the end of the file,
// whose comment ends cleanly both ways: in bytes, as the file counts, at a
// record end, in characters after the call that follows it. The record
// after that end may be text of the comment: its QSO names both.
TEST_F(ADIFAccountTest, ARecordAfterALengthPastTheEndThatACommentsOtherCountTakesInIsNamed)
{
    // 27 bytes are the nine 東; 27 characters end after "ZZ9Z".
    Import("<EOH>\r\n<CALL:4>XX0Q <QSO_DATE:8>20240228 <TIME_ON:4>0800 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<APP_X_NOTE:500>x <BAND:3>20m <CALL:4>XX1Q <COMMENT:27>" +
           QString(9, QChar(0x6771)).toUtf8() +
           "<EOR> <CALL:4>ZZ9Z <MODE:3>SSB <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1015 <BAND:3>15m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240228", "080000", "20m", "CW", "", "", ""}),
                                   Line({"ZZ9Z", "20240301", "091100", "40m", "SSB", "", "", ""}),
                                   Line({"XX2Q", "20240302", "101500", "15m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (XX1Q): APP_X_NOTE length 500 runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (ZZ9Z): no BAND, taken as 40m; starts inside the COMMENT of record 2 (XX1Q) read "
                           "with lengths in characters; read from its own start: the APP_X_NOTE (length 500) of record 2 "
                           "(XX1Q) runs past the end of the file",
                           "record 4 (XX2Q): read from its own start: the APP_X_NOTE (length 500) of record 2 (XX1Q) "
                           "runs past the end of the file"}));
}

// A file counted in bytes whose first value before its record's CALL ends
// cleanly neither way, over the record's own values counted in bytes: those
// still tell the file's count, against a later value counted the other way.
// (Read in characters, the NAME would end at the call its comment quotes.)
TEST_F(ADIFAccountTest, AValueEndingCleanlyNeitherWayHidesNoValueFromTheFilesCount)
{
    // 88 bytes end inside "<NAME:52>", 88 characters among the Ж; 52
    // characters end at the quoted "<QSO_DATE:8>", 12 at "<NAME"; 4 bytes
    // inside 東.
    Import("<EOH>\r\n<ADDRESS:88>Zürich 5 <CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0911 <QTH:12>Москва <NAME:52>" +
           QString(26, QChar(0x0416)).toUtf8() +
           " <COMMENT:55><CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR> <APP_X_NOTE:4>東東東東 <MODE:3>SSB "
           "<FREQ:6>14.074 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({"XX1AA;20240301;091100;XX1Q;20m;SSB;;14.074;;;;;;;;<CALL:4>ZZ9Z <QSO_DATE:8>20240102 "
                                   "<TIME_ON:4>1200 <EOR>;;ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ;Москва;;;;;;;N;;N;;N;N;;;;N;N"}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or ZZ9Z): ADDRESS length 88 runs over its record's CALL: read as \"Zürich "
                           "5\", up to <CALL:4>; NAME read as \"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\" (lengths in bytes, as "
                           "the file counts); with lengths in characters: \"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ "
                           "<COMMENT:55><CALL:4>ZZ9Z\"; COMMENT holds a record end (\"<CALL:4>ZZ9Z "
                           "<QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding the tags CALL, QSO_DATE, TIME_ON): "
                           "record 2 of the file is read as part of it; APP_X_NOTE read as \"東東東東\" (lengths in "
                           "characters); the file counts in bytes: \"東\""}));
}

// The same where a value of the record counted in bytes, as the file counts,
// ends cleanly both ways, in characters at a tag quoted by the comment after
// it, a value read alike either way: that way reads quoted text as fields,
// and the value tells bytes against the later value counted the other way.
TEST_F(ADIFAccountTest, AValueEndingAtATagItsNextValueQuotesTellsTheFilesCount)
{
    // 30 bytes end inside "<QSO_D", 30 characters inside "<QSO_DA"; 52
    // bytes end before "<COMMENT:55>", 52 characters at the quoted
    // "<QSO_DATE:8>"; 4 bytes inside 東.
    Import("<EOH>\r\n<ADDRESS:30>Zürich 5 <CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0911 <QTH:52>" +
           QString(26, QChar(0x041B)).toUtf8() +
           " <COMMENT:55><CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR> <APP_X_NOTE:4>東東東東 <MODE:3>SSB "
           "<FREQ:6>14.074 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({"XX1AA;20240301;091100;XX1Q;20m;SSB;;14.074;;;;;;;;<CALL:4>ZZ9Z <QSO_DATE:8>20240102 "
                                   "<TIME_ON:4>1200 <EOR>;;;ЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛ;;;;;;;N;;N;;N;N;;;;N;N"}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or ZZ9Z): ADDRESS length 30 runs over its record's CALL: read as \"Zürich "
                           "5\", up to <CALL:4>; QTH read as \"ЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛ\" (lengths in bytes, as the "
                           "file counts); with lengths in characters: \"ЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛЛ <COMMENT:55><CALL:4>"
                           "ZZ9Z\"; COMMENT holds a record end (\"<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 "
                           "<EOR>\", holding the tags CALL, QSO_DATE, TIME_ON): record 2 of the file is read as part of "
                           "it; APP_X_NOTE read as \"東東東東\" (lengths in characters); the file counts "
                           "in bytes: \"東\""}));
}

// A file without a header whose first record's value runs over its CALL
// and EOH text: it is cut at that CALL, and the values after it, quoting EOH
// and a call, keep their right lengths.
TEST_F(ADIFAccountTest, AFirstRecordsValueOverItsCallAndEOHTextIsCutAtTheCall)
{
    // 88 characters end inside "<QTH:10>".
    Import("<ADDRESS:88>Main St <TIME_ON:4>0000 <eoh> <CALL:4>XX1Q <QSO_DATE:8>20241214 <TIME_ON:4>0329 <EOH> "
           "<QTH:10><eoh>Paris <COMMENT:13><CALL:5>XX9ZZ ");
    EXPECT_EQ(Book(),
              QStringList({Line({"XX1Q", "20241214", "032900", "40m", "CW", "", "<eoh>Paris", "<CALL:5>XX9ZZ"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): no EOR at the end of the file; no BAND, taken as 40m; no MODE, taken as "
                           "CW; ADDRESS length 88 runs over its record's CALL: read as \"Main St <TIME_ON:4>0000 "
                           "<eoh>\", up to <CALL:4>"}));
}

// The same where the record is skipped for a length past the end of the
// file: it is named by its own call, and the cut too.
TEST_F(ADIFAccountTest, AFirstRecordCutAtItsCallIsNamedByItWhereALengthRunsPastTheEnd)
{
    Import("<ADDRESS:88>Main St <TIME_ON:4>0000 <eoh> <CALL:4>XX1Q <QSO_DATE:8>20241214 <TIME_ON:4>0329 <EOH> "
           "<QTH:10><eoh>Paris <COMMENT:40><CALL:5>XX9ZZ ");
    EXPECT_EQ(Book(), QStringList());
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX1Q or XX9ZZ): no EOR at the end of the file; COMMENT length 40 runs past the "
                           "end of the file; ADDRESS length 88 runs over its record's CALL: read as \"Main St "
                           "<TIME_ON:4>0000 <eoh>\", up to <CALL:4>"}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
}

// A value whose two counts both end cleanly: the longer one, taken, ends
// the record at a record end; the shorter one leaves the record going on
// over it in a comment quoting a record, up to a length past the end of the
// file. The record after that record end starts inside the other reading of
// the first, and says so.
TEST_F(ADIFAccountTest, ARecordStartingInsideTheOtherReadingOfARecordWhoseWalkGoesOnOverItNamesThatRecord)
{
    // 62 bytes are "Ю" and twenty "語"; 62 characters end after "1200". NAME
    // and ADDRESS count in characters, so the file does.
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20241028 <TIME_ON:4>1814 <NAME:6>Jürgen <ADDRESS:3>Юра <QTH:62>Ю" + QString(20, QChar(0x8A9E)).toUtf8() +
           " <COMMENT:34><CALL:4>ZZ9Z <TIME_ON:4>1200 <EOR> <APP_X_LONG:200>x ");
    const QByteArray qth = "Ю" + QString(20, QChar(0x8A9E)).toUtf8();
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20241028", "181400", "40m", "CW", "Jürgen",
                                         qth + " <COMMENT:34><CALL:4>ZZ9Z <TIME_ON:4>1200", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2: no EOR at the end of the file; APP_X_LONG length 200 runs past the end of the "
                           "file; starts inside record 1 (XX1Q) read with lengths in bytes"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): no BAND, taken as 40m; no MODE, taken as CW; QTH read as \"" + qth +
                           " <COMMENT:34><CALL:4>ZZ9Z <TIME_ON:4>1200\" (lengths in characters, as the file counts); "
                           "with lengths in bytes: \"" + qth +
                           "\", and its record goes on past the record end with COMMENT, where APP_X_LONG length 200 "
                           "runs past the end of the file; QTH holds \"<COMMENT:34><CALL:4>ZZ9Z <TIME_ON:4>1200\""}));
}

// A value whose length runs past its record's CALL over a record end, in a
// piece of the file with no CALL before it (after a record end another value
// held): the reading cuts it there, and the record after that end, holding
// the call, starts inside the value as its length has it. That record says
// so. Opening the file, the value is cut at the CALL, and its record end is
// named as text of it.
TEST_F(ADIFAccountTest, ARecordStartingInsideAValueThatRunsOverItsRecordEndBeforeItsCallSaysSo)
{
    struct Case {
        const char* file;
        QStringList book, skipped, remarks;
    };
    const QString xx2q = Line({"XX2Q", "20240212", "101000", "40m", "SSB", "", "", ""});
    const Case cases[] = {
        // No header: 89 characters end inside "<BAND:3>".
        {"<ADDRESS:89><eoh> <TIME_ON:4>0000 <EOR>Main St 5 <CALL:4>XX1Q <QSO_DATE:8>20240211 <TIME_ON:4>2244 "
         "<BAND:3>20m <MODE:2>CW <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240212 <TIME_ON:4>1010 <BAND:3>40m "
         "<MODE:3>SSB <EOR>\r\n",
         {Line({"XX1Q", "20240211", "224400", "20m", "CW", "", "", ""}), xx2q},
         {},
         {"record 1 (XX1Q): ADDRESS length 89 runs over its record's CALL: read as \"<eoh> <TIME_ON:4>0000 "
          "<EOR>Main St 5\", up to <CALL:4>; ADDRESS holds a record end (\"<eoh> <TIME_ON:4>0000 <EOR>Main St 5\", "
          "holding the tags TIME_ON): record 2 (XX1Q) of the file is read as part of it"}},
        // The comment holds a record end; 51 characters end inside
        // "<TIME_ON:4>".
        {"<CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW <COMMENT:9>ok <EOR> "
         "<ADDRESS:51>Main St <eor> <CALL:4>XX2Q <QSO_DATE:8>20240212 <TIME_ON:4>1010 <BAND:3>40m <MODE:3>SSB "
         "<EOR>\r\n",
         {Line({"XX1Q", "20240101", "120000", "20m", "CW", "", "", "ok <EOR>"}), xx2q},
         {},
         {"record 1 (XX1Q): COMMENT holds a record end (\"ok <EOR>\"): record 2 of the file is read as part of it; "
          "ADDRESS length 51 runs into record 3 (XX2Q): read as \"Main St\", up to its record end",
          "record 3 (XX2Q): read from a record end inside the ADDRESS of record 2 (length 51)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Import(c.file);
        EXPECT_EQ(Book(), c.book);
        EXPECT_EQ(log.LastImport().SkipReasons, c.skipped);
        EXPECT_EQ(log.LastImport().Remarks, c.remarks);
    }
}

// The same in a file counted in characters, where the value reads cleanly
// only in bytes, up to the record end its length runs over: the record of
// the file after that end, holding the call, starts inside the value as the
// file counts. Both pieces are named, each once: the first (no CALL) is
// skipped, the second taken with a word that the call may be the first's.
// A record with a call of its own before such a value leaves the next
// record no doubt.
TEST_F(ADIFAccountTest, ARecordStartingInsideACalllessValueAsTheFileCountsSaysSo)
{
    // NAME and QTH count in characters, so the file does. 45 bytes of the
    // address end before the record end; 45 characters inside "<QSO_DATE".
    const QByteArray xx1q = "<CALL:4>XX1Q <QSO_DATE:8>20240717 <TIME_ON:4>1245 <BAND:3>20m <MODE:2>CW "
                            "<NAME:6>Jürgen <QTH:6>Zürich <EOR>\r\n";
    const QByteArray address = "<ADDRESS:45>東京都千代田区 ქართული: <EOR> <CALL:4>XX3Q <QSO_DATE:8>20240804 "
                               "<TIME_ON:6>210851 <BAND:2>2m <MODE:3>FT8 <EOR>\r\n";
    const QString xx1qLine = Line({"XX1Q", "20240717", "124500", "20m", "CW", "Jürgen", "Zürich", ""});
    const QString xx2qLine = Line({"XX2Q", "20240803", "090000", "40m", "SSB", "", "", ""});
    const QString xx3qLine = Line({"XX3Q", "20240804", "210851", "2m", "FT8", "", "", ""});
    using O = TMergeResult::TOutcome;
    struct Case {
        const char* what;
        QByteArray before; // the address's record, before it
        QStringList book;
        std::vector<O> outcomes;
        QStringList skipped, remarks;
    };
    const Case cases[] = {
        {"no call before the address", "", {xx1qLine, xx3qLine}, {O::Inserted, O::Skipped, O::Inserted},
         {"record 2: no CALL; ADDRESS read as \"東京都千代田区 ქართული:\" (lengths in bytes); the file counts in "
          "characters: \"東京都千代田区 ქართული: <EOR> <CALL:4>XX3Q <QSO_DATE\""},
         {"record 3 (XX3Q): starts inside the ADDRESS of record 2 read with lengths in characters"}},
        {"a call of its own before it",
         "<CALL:4>XX2Q <QSO_DATE:8>20240803 <TIME_ON:4>0900 <BAND:3>40m <MODE:3>SSB ",
         {xx1qLine, xx2qLine, xx3qLine}, {O::Inserted, O::Inserted, O::Inserted},
         {},
         {"record 2 (XX2Q): ADDRESS read as \"東京都千代田区 ქართული:\" (lengths in bytes); the file counts in "
          "characters: \"東京都千代田区 ქართული: <EOR> <CALL:4>XX3Q <QSO_DATE\""}},
    };
    const char* const headers[] = {"", "<EOH>\r\n"};
    for (const Case& c : cases)
        for (const char* header : headers) {
            SCOPED_TRACE(std::string(c.what) + (*header ? ", with a header" : ""));
            Import(header + xx1q + c.before + address);
            EXPECT_EQ(Book(), c.book);
            const TMergeResult& merged = log.LastImport();
            EXPECT_EQ(merged.FileRecords, 3);
            std::vector<O> outcomes;
            for (const TMergeResult::TRecord& r : merged.Records)
                outcomes.push_back(r.Outcome);
            EXPECT_EQ(outcomes, c.outcomes);
            EXPECT_EQ(merged.SkipReasons, c.skipped);
            EXPECT_EQ(merged.Remarks, c.remarks);
        }
}

// A file without a header whose first value quotes EOH and a record end and
// runs past both into the record, ending nowhere clean: it is cut at the
// record's CALL, and the record end it holds is named as its text.
TEST_F(ADIFAccountTest, AFirstValueQuotingEOHAndARecordEndPastItsCallIsCutAtTheCall)
{
    // 52 characters end inside "20241020".
    Import("<ADDRESS:52><eoh><NAME:3>b52 <eor> <CALL:4>XX1Q <QSO_DATE:8>20241020 <TIME_ON:4>1814 <BAND:3>20m "
           "<MODE:2>CW <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240528 <TIME_ON:4>0927 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240528", "092700", "40m", "SSB", "", "", ""}),
                                   Line({"XX1Q", "20241020", "181400", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 52 runs over its record's CALL: read as \"<eoh><NAME:3>b52 "
                           "<eor>\", up to <CALL:4>; ADDRESS holds a record end (\"<eoh><NAME:3>b52 <eor>\", holding "
                           "the tags NAME): record 2 (XX1Q) of the file is read as part of it; ADDRESS holds "
                           "\"<NAME:3>b52\""}));
}

// A record whose call tag a value ending cleanly both ways may take in, by
// the count the file does not use, after a value before it that quotes a
// call by the file's count: read the other way, that quoted call is the
// record's, so the record is named by both.
TEST_F(ADIFAccountTest, ARecordWhoseCallAValueMayTakeInIsNamedByTheCallAValueBeforeItQuotes)
{
    // 19 bytes end after "XX1Q", 19 characters inside "<QSO_DATE:8>"; 21
    // bytes end after "ქართული", 21 characters after "XX9ZZ".
    Import("<EOH>\r\n<ADDRESS:19>日本 <CALL:4>XX1Q <QSO_DATE:8>20240403 <TIME_ON:4>1042 <BAND:3>40m <MODE:2>CW "
           "<NAME:21>ქართული <CALL:5>XX9ZZ <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX9ZZ", "20240403", "104200", "40m", "CW", "ქართული", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or XX9ZZ): NAME read as \"ქართული\" (lengths in bytes, as the file counts); "
                           "with lengths in characters: \"ქართული <CALL:5>XX9ZZ\""}));
}

// A file without a header whose first value runs past the record's CALL
// into its comment, which quotes EOH, a call, a comment and a record end:
// read by lengths from that CALL, the comment holds where the value stops
// (inside the comment's tag, or at the EOH), so the value is no header's,
// and the record keeps its fields.
TEST_F(ADIFAccountTest, AValueRunningIntoItsRecordsCommentTakesNoCallIntoAHeader)
{
    struct Case {
        const char* what;
        QByteArray first; // the ADDRESS and CALL
        const char* comment;
        QString remark;
    };
    const Case cases[] = {
        // 38 characters end inside "<COMMENT:45>".
        {"ending inside the comment's tag, after a quoted call", "<ADDRESS:38>Main <CALL:5>XX9ZZ ab <CALL:4>XX1Q ",
         "<eoh> see <CALL:4>ZZ9Z <COMMENT:2>ab <EOR> ok",
         "record 1 (XX9ZZ or XX1Q or ZZ9Z): ADDRESS length 38 runs over its record's CALL: read as \"Main "
         "<CALL:5>XX9ZZ ab\", up to <CALL:4>"},
        // 41 characters end after "se", before a second EOH.
        {"ending past the EOH its comment quotes", "<ADDRESS:41>Main <CALL:4>XX1Q ",
         "ab <eoh> see <eoh> <CALL:4>ZZ9Z <COMMENT:2>ab <EOR> ok",
         "record 1 (XX1Q or ZZ9Z): ADDRESS length 41 runs over its record's CALL: read as \"Main\", up to <CALL:4>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray comment(c.comment);
        Import(c.first + "<COMMENT:" + QByteArray::number(comment.size()) + ">" + comment +
               " <QSO_DATE:8>20240519 <TIME_ON:4>0842 <BAND:3>20m <MODE:3>FT8 <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240519", "084200", "20m", "FT8", "", "", c.comment})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({c.remark + "; COMMENT holds a record end (\"" + c.comment +
                               "\", holding the tags CALL, COMMENT): record 2 of the file is read as part of it"}));
    }
}

// A file without a header whose first value, quoting EOH, ends nowhere
// clean inside a later value before the record's CALL: it is cut at that
// value's tag, and the NAME tag it takes in is named as its text.
TEST_F(ADIFAccountTest, AFirstValueQuotingEOHEndingInsideALaterValueIsCutAtItsTag)
{
    // 46 characters end inside "abcdefghij".
    Import("<ADDRESS:46>Main St 5<eoh> x<NAME:3>b52 <APP_X_NOTE:20>abcdefghij klmnopqrs <CALL:4>XX1Q "
           "<QSO_DATE:8>20241211 <TIME_ON:4>1628 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20241211", "162800", "20m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 46 ends inside the value of <APP_X_NOTE:20>: read as "
                           "\"Main St 5<eoh> x<NAME:3>b52\", up to it; ADDRESS holds \"<NAME:3>b52\""}));
}

// A value declared past its record's CALL that ends cleanly where the
// record's own fields, walked from that CALL, go on: no cut inside it may
// give the record a call the clean reading holds as text (a record a later
// comment quotes). Its record runs into a length past the end of the file.
TEST_F(ADIFAccountTest, AValueOverItsCallIsNotCutWhereOnlyAQuotedCallFollows)
{
    // 80 characters end after "<COMMENT:2> ", the QTH's last text.
    Import("<EOH>\r\n<ADDRESS:80>Main St <CALL:4>XX1Q <QSO_DATE:8>20240622 <TIME_ON:4>1333 <QTH:13>x!<COMMENT:2> "
           "<COMMENT:55><CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR> <APP_X_LONG:1000>x <EOR>\r\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20240818 <TIME_ON:4>1348 <BAND:3>20m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240818", "134800", "20m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX1Q or ZZ9Z): APP_X_LONG length 1000 runs past the end of the file; COMMENT "
                           "holds a record end (\"<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding "
                           "the tags CALL, QSO_DATE, TIME_ON): record 2 of the file is read as part of it"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX2Q): read from its own start: the APP_X_LONG (length 1000) of record 1 (XX1Q "
                           "or ZZ9Z) runs past the end of the file"}));
}

// A value whose two counts both end cleanly, with a record end between
// them, where only the longer (the file's count) takes in a length past the
// end of the file: that clean end is chance, the shorter stands, and the
// record is skipped. Read the long way, the record would go on into the next
// and end at a record end that record's comment quotes.
TEST_F(ADIFAccountTest, AValueEndingCleanlyPastALengthPastTheEndOfTheFileDoesNotRunIntoTheNextRecord)
{
    // 52 bytes are twenty-six "Ю"; 52 characters end before "<ADDRESS:120>".
    // NAME counts in characters, and ADDRESS's 120 characters end at the
    // end of the file, its bytes inside the quoted date: the file counts in
    // characters.
    const QByteArray yu = QString(26, QChar(0x042E)).toUtf8();
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20241028 <TIME_ON:4>1814 <NAME:6>Jürgen <COMMENT:52>" + yu +
           " <APP_X_LONG:500>x <EOR>\r\n<ADDRESS:120>東京都千代田区 <CALL:4>XX2Q <QSO_DATE:8>20241029 <TIME_ON:4>0915 "
           "<COMMENT:44>see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok <EOR>");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20241029", "091500", "40m", "CW", "", "",
                                         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX1Q): APP_X_LONG length 500 runs past the end of the file; COMMENT read as \"" +
                           yu + "\" (lengths in bytes); the file counts in characters: \"" + yu +
                           " <APP_X_LONG:500>x <EOR>\""}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; starts inside the COMMENT of "
                           "record 1 (XX1Q) read with lengths in characters; read from its own start: the APP_X_LONG "
                           "(length 500) of record 1 (XX1Q) runs past the end of the file; ADDRESS length 120 runs "
                           "over its record's CALL: read as \"東京都千代田区\", up to <CALL:4>; COMMENT holds a record "
                           "end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, QSO_DATE): "
                           "record 3 (ZZ9Z) of the file is read as part of it"}));
}

// An address declared past its record's CALL, ending inside a note after a
// comment that quotes a whole record: counted in characters, the note would
// run over the record end past the next record's call, up to its date. The
// record has a date of its own before the quoted record end, so the next
// record is a QSO to keep apart: the note ends where its bytes end, and the
// record keeps its call, date and frequency.
TEST_F(ADIFAccountTest, ANoteAfterAQuotedRecordTakingInTheNextCallSeesItsRecordsOwnDate)
{
    // 37 letters: the note is 74 bytes; 74 characters end before XX2Q's QSO_DATE.
    const char* quote = "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>";
    Import("<EOH>\r\n<ADDRESS:175>Main St <CALL:4>XX1Q <QSO_DATE:8>20240506 <TIME_ON:4>1335 <COMMENT:55>" +
           QByteArray(quote) + " <APP_TEST_NOTE:74>" + QString(37, QChar(0x0416)).toUtf8() +
           " <FREQ:7>432.100 <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240507 <TIME_ON:4>1400 <NAME:6>Jürgen <EOR>\r\n");
    TLogRecord xx1q;
    xx1q.ExplodeQSOLine(Line({"XX1Q", "20240506", "133500", "70cm", "CW", "", "", quote}));
    xx1q.SetFreqAsString("432.100");
    EXPECT_EQ(Book(), QStringList({xx1q.QSOLine(), Line({"XX2Q", "20240507", "140000", "40m", "CW", "Jürgen", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    const QString note(37, QChar(0x0416));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or ZZ9Z): no MODE, taken as CW; ADDRESS length 175 runs over its record's "
                           "CALL: read as \"Main St\", up to <CALL:4>; COMMENT holds a record end (\"" + QString(quote) +
                               "\", holding the tags CALL, QSO_DATE, TIME_ON): record 2 of the file is read as part of "
                               "it; APP_TEST_NOTE read as \"" + note + "\" (lengths in bytes); the file counts in "
                               "characters: \"" + note + " <FREQ:7>432.100 <EOR>\\r\\n<CALL:4>XX2Q\"",
                           "record 3 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW"}));
}

// An address declared past its record's CALL whose length ends, over the
// record end, at a tag the next record's address quotes after a quoted tag
// of its own: that end is chance, inside the next record's address read by
// its length. Both QSOs stay, the next without the quoted NAME.
TEST_F(ADIFAccountTest, AnAddressEndingAtATagTheNextRecordsAddressQuotesKeepsBothQSOs)
{
    Import("<EOH>\r\n<ADDRESS:93>Main St <CALL:4>XX3Q <QSO_DATE:8>20240310 <TIME_ON:4>2233 <EOR>\r\n"
           "<ADDRESS:27>Elm <COMMENT:2> <NAME:3>b52 <CALL:4>XX4Q <QSO_DATE:8>20240618 <TIME_ON:4>1231 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3Q", "20240310", "223300", "40m", "CW", "", "", ""}),
                                   Line({"XX4Q", "20240618", "123100", "40m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX3Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 93 runs over "
                           "its record's CALL: read as \"Main St\", up to <CALL:4>",
                           "record 2 (XX4Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS holds \"<NAME:3>b52\""}));
}

// A length past the end of the file before a CALL and a record end: the
// CALL may be text of the value as well as the record end, so the fields
// after it up to the next record's CALL are named as the value's text too.
TEST_F(ADIFAccountTest, FieldsBeforeTheCallAfterALengthPastTheEndAndAQuotedCallAreNamed)
{
    Import("<EOH>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240426 <TIME_ON:4>1254 <BAND:3>20m <MODE:2>CW <EOR>\r\n"
           "<ADDRESS:177>5W <CALL:4>ZZ9Z <EOR> <NAME:3>b52 <CALL:4>XX3Q <QSO_DATE:8>20240828 <TIME_ON:4>0112 "
           "<BAND:3>40m <MODE:2>CW <EOR>\r\n");
    TLogRecord named;
    named.ExplodeQSOLine(Line({"XX3Q", "20240828", "011200", "40m", "CW", "", "", ""}));
    named.SetName("b52");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240426", "125400", "20m", "CW", "", "", ""}), named.QSOLine()}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2 (ZZ9Z): ADDRESS length 177 runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX3Q): read from its own start: the ADDRESS (length 177) of record 2 (ZZ9Z) runs "
                           "past the end of the file; NAME read from tags before its CALL"}));
}

// After a length past the end of the file the walk goes on at that
// record's end, unless the record after it has a field twice (text of a
// value quoting a record). Here the next record's ADDRESS, declared past
// its CALL, ends by chance inside its COMMENT, whose quoted calls are the
// "twice": the walk must not go on at the record end the COMMENT quotes,
// where its quoted call and the record's own date would make a QSO.
TEST_F(ADIFAccountTest, AnAddressDeclaredPastItsCallAfterALengthPastTheEndLeavesNoQuotedCallAQSO)
{
    Import("<CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <APP_X_LONG:500>x <EOR>\n"
           "<ADDRESS:45>Main St <CALL:4>XX2Q <COMMENT:56><NAME:3>b52 <CALL:4>ZZ9Z <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z "
           "<QSO_DATE:8>20240202 <TIME_ON:4>1300 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240202", "130000", "40m", "CW", "", "",
                                         "<NAME:3>b52 <CALL:4>ZZ9Z <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z"})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX1Q): APP_X_LONG length 500 runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 2 (XX2Q or ZZ9Z): no BAND, taken as 40m; no MODE, taken as CW; read from its own "
                           "start: the APP_X_LONG (length 500) of record 1 (XX1Q) runs past the end of the file; "
                           "ADDRESS length 45 runs over its record's CALL: read as \"Main St\", up to <CALL:4>; "
                           "COMMENT holds a record end (\"<NAME:3>b52 <CALL:4>ZZ9Z <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z\", "
                           "holding the tags NAME, CALL): record 3 (ZZ9Z) of the file is read as part of it; COMMENT holds "
                           "\"<NAME:3>b52\""}));
}

// A file without a header opening with a record whose ADDRESS, declared
// past its CALL, runs over EOH text its COMMENT quotes (and the tags after
// it): read as a header value it would take the record's CALL, and the
// header end the walk then meets in the COMMENT would leave a quoted call
// with the record's own date a QSO.
TEST_F(ADIFAccountTest, AFirstRecordWhoseAddressRunsOverItsCallAndQuotedEohIsNoHeader)
{
    Import("<ADDRESS:69>Main St <CALL:4>XX1Q <COMMENT:67>a <eoh> <CALL:4>ZZ9Z <COMMENT:1>b cdef <eoh> x <EOR> "
           "<CALL:4>ZZ9Z y <QSO_DATE:8>20240125 <TIME_ON:4>2251 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240125", "225100", "40m", "CW", "", "",
                                         "a <eoh> <CALL:4>ZZ9Z <COMMENT:1>b cdef <eoh> x <EOR> <CALL:4>ZZ9Z y"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or ZZ9Z): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 69 "
                           "runs over its record's CALL: read as \"Main St\", up to <CALL:4>; COMMENT holds a record "
                           "end (\"a <eoh> <CALL:4>ZZ9Z <COMMENT:1>b cdef <eoh> x <EOR> <CALL:4>ZZ9Z y\", holding the "
                           "tags CALL, COMMENT): record 2 (ZZ9Z) of the file is read as part of it"}));
}

// Read again from a record end a value whose length runs past the end of
// the file quotes, a record takes a quoted call as its CALL, while a quoted
// length ends inside the tag of the call its record wrote: two calls, and
// the record is no QSO.
TEST_F(ADIFAccountTest, ARecordReadAgainWhoseOwnCallTagIsCutIsNoQSO)
{
    Import("<EOH>\n<ADDRESS:99><EOR> <CALL:4>ZZ9Za <COMMENT:2>\n<CALL:4>XX1Q <QSO_DATE:8>20240108 "
           "<TIME_ON:4>1421 <EOR>\n");
    EXPECT_EQ(Book(), QStringList());
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1: ADDRESS length 99 runs past the end of the file",
                           "record 2 (ZZ9Z or XX1Q): CALL twice: \"ZZ9Z\" and \"XX1Q\" (COMMENT ends inside its tag); "
                           "read from its own start: the ADDRESS (length 99) of record 1 runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
}

// An address declared past its record's CALL whose length ends, over the
// record end, at a tag the next record's address quotes after a quoted time
// or record end: the address is still read to its own length, so that end
// is chance. Both QSOs stay, the next without the quoted NAME.
TEST_F(ADIFAccountTest, AnAddressEndingAtATagQuotedAfterAWholeTagOrRecordEndKeepsBothQSOs)
{
    struct Case {
        const char* file;
        const char* length; // of XX1Q's ADDRESS
        const char* remark; // of XX2Q
    };
    const Case cases[] = {
        {"<EOH>\r\n<ADDRESS:96>Main St <CALL:4>XX1Q <QSO_DATE:8>20240703 <TIME_ON:4>2205 <EOR>\r\n"
         "<ADDRESS:30>Elm<TIME_ON:4>0000 <NAME:3>b52 <CALL:4>XX2Q <QSO_DATE:8>20240408 <TIME_ON:4>1219 <EOR>\r\n",
         "96", "record 2 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS holds \"<NAME:3>b52\""},
        {"<EOH>\r\n<ADDRESS:87>Main St <CALL:4>XX1Q <QSO_DATE:8>20240703 <TIME_ON:4>2205 <EOR>\r\n"
         "<ADDRESS:21><EOR> Elm <NAME:3>b52 <CALL:4>XX2Q <QSO_DATE:8>20240408 <TIME_ON:4>1219 <EOR>\r\n",
         "87",
         "record 2 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS holds a record end (\"<EOR> Elm "
         "<NAME:3>b52\", holding the tags NAME): record 3 (XX2Q) of the file is read as part of it; ADDRESS holds "
         "\"<NAME:3>b52\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Import(c.file);
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240408", "121900", "40m", "CW", "", "", ""}),
                                       Line({"XX1Q", "20240703", "220500", "40m", "CW", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 1 (XX1Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length " +
                                   QString(c.length) + " runs over its record's CALL: read as \"Main St\", up to <CALL:4>",
                               c.remark}));
    }
}

// An address declared past its record's CALL opening with a quoted tag
// whose value fits only counted the other way than the file (" Ö…" is 3
// bytes, " օ" 2 characters): cut there, the address would read as nothing
// and its text would make a COMMENT the record never wrote. The tag is the
// address's text.
TEST_F(ADIFAccountTest, AnAddressOpeningWithATagFittingOnlyTheOtherWayKeepsItAsText)
{
    Import("<EOH>\r\n<ADDRESS:80><COMMENT:2> \xD6\x85 <CALL:4>XX2Q <QSO_DATE:8>20240722 <TIME_ON:4>1037 "
           "<QTH:6>M\xFCller <EOR>\r\n"
           "<CALL:4>XX3Q <QSO_DATE:8>20241110 <TIME_ON:4>1002 <COMMENT:2>\xD6\x85 <NAME:4>\xD6\x85\xD6\x85 "
           "<QTH:4>\xD6\x85\xD6\x85 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240722", "103700", "40m", "CW", "", "M\xC3\xBCller", ""}),
                                   Line({"XX3Q", "20241110", "100200", "40m", "CW", "\xD6\x85\xD6\x85",
                                         "\xD6\x85\xD6\x85", "\xD6\x85"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 80 runs over "
                           "its record's CALL: read as \"<COMMENT:2> \xD6\x85\", up to <CALL:4>; QTH not UTF-8, read as "
                           "Windows-1252: \"M\xC3\xBCller\"; ADDRESS holds \"<COMMENT:2> \xD6\x85\"",
                           "record 2 (XX3Q): no BAND, taken as 40m; no MODE, taken as CW"}));
}

// An address declared past its CALL, holding record-end text, in a file
// counted in bytes; after the CALL a QTH counted in characters quotes a
// NAME the record has: read the file's way, the walk from the CALL meets
// NAME twice, read the other way it does not. The cut at the CALL stands,
// and the record the COMMENT quotes stays its text.
TEST_F(ADIFAccountTest, AFieldTwiceOnlyOneWayAfterTheCallKeepsTheCutAtTheCall)
{
    Import("<EOH>\n<ADDRESS:31><eor> Main <CALL:4>XX3Q <COMMENT:55><CALL:4>ZZ9Z <QSO_DATE:8>20240102 "
           "<TIME_ON:4>1200 <EOR> <NAME:3>Ann <QTH:23>Новосибирск <NAME:3>b52 <QSO_DATE:8>20240528 "
           "<TIME_ON:4>0900 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX3Q", "20240528", "090000", "40m", "CW", "Ann", "Новосибирск <NAME:3>b52",
                                         "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX3Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 31 runs over "
                           "its record's CALL: read as \"<eor> Main\", up to <CALL:4>; ADDRESS holds a record end "
                           "(\"<eor> Main\"): record 2 (XX3Q or ZZ9Z) of the file is read as part of it; COMMENT holds "
                           "a record end (\"<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding the tags "
                           "CALL, QSO_DATE, TIME_ON): record 3 of the file is read as part of it; QTH read as "
                           "\"Новосибирск <NAME:3>b52\" (lengths in characters); the file counts in bytes: "
                           "\"Новосибирск\""}));
}

// A text opening with a tag of a QSO's field opens a record, not a header,
// however much EOH text its values hold: the first record's ADDRESS, quoting
// EOH, a call and a record end and declared past its own CALL, is cut there.
// Read as a header cut at the EOH it quotes, the record's QSO was taken from
// the second record of the file without a word, and the first named by the
// call it quotes alone.
TEST_F(ADIFAccountTest, ATextOpeningWithAFieldOfAQSOHasNoHeader)
{
    // 41 characters end after the "<" of "<QSO_DATE:8>".
    Import("<ADDRESS:41><eoh><CALL:5>XX9ZZ <eor>de <CALL:4>XX1Q <QSO_DATE:8>20241116 <TIME_ON:4>2131 "
           "<BAND:3>40m <MODE:3>FT8 <EOH> <EOR>\r\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20240423 <TIME_ON:6>144942 <BAND:3>80m <MODE:2>CW <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240423", "144942", "80m", "CW", "", "", ""}),
                                   Line({"XX1Q", "20241116", "213100", "40m", "FT8", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX9ZZ or XX1Q): ADDRESS length 41 runs over its record's CALL: read as "
                           "\"<eoh><CALL:5>XX9ZZ <eor>de\", up to <CALL:4>; ADDRESS holds a record end "
                           "(\"<eoh><CALL:5>XX9ZZ <eor>de\", holding the tags CALL): record 2 (XX1Q) of the file is "
                           "read as part of it"}));
}

// An address before the call ending cleanly at a CALL tag, having taken in
// the record's CALL and QSO_DATE and the tag of a long COMMENT whose value
// holds that CALL tag: the address may quote a record, or be declared past
// its record's CALL, the CALL read being text of the COMMENT. The bytes tell
// neither: the record is named by both calls.
TEST_F(ADIFAccountTest, AValueBeforeTheCallTakingInACallAndTheTagOfAValueOverTheCallReadNamesBoth)
{
    Import("<EOH>\n<ADDRESS:53>Main <CALL:4>XX4Q <QSO_DATE:8>20240404 <COMMENT:1100><CALL:4>ZZ9Z <EOR> " +
           QByteArray(1081, 'x') + "<QSO_DATE:8>20240102 <EOR>\n");
    EXPECT_EQ(Book(), QStringList());
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX4Q or ZZ9Z): no QSO_DATE; ADDRESS holds \"<QSO_DATE:8>20240404\"; ADDRESS "
                           "holds \"<COMMENT:1100>\"",
                           "record 2: no CALL"}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
}

// A COMMENT read by its length over a record end takes in the tag of the
// ADDRESS after it, whose length runs over the record end the COMMENT stops
// at: the record after that end starts inside the ADDRESS as its length has
// it, and says so (its ADDRESS may be lost).
TEST_F(ADIFAccountTest, ARecordAfterARecordEndInsideATakenInTagsValueSaysSo)
{
    Import("<EOH>\n<CALL:4>XX1Q <QSO_DATE:8>20240105 <TIME_ON:4>1946 <BAND:2>2m <MODE:3>SSB <COMMENT:26>abc <EOR>\n"
           "<ADDRESS:40>Main<EOR> St <CALL:4>XX2Q <QSO_DATE:8>20240611 <TIME_ON:4>2317 <BAND:3>40m <MODE:2>FM <EOR>\n");
    EXPECT_EQ(Book(),
              QStringList({Line({"XX1Q", "20240105", "194600", "2m", "SSB", "", "", "abc <EOR> <ADDRESS:40>Main"}),
                           Line({"XX2Q", "20240611", "231700", "40m", "FM", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2: read as part of record 1 (XX1Q)"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): COMMENT holds a record end (\"abc <EOR>\\n<ADDRESS:40>Main\"): record "
                           "2 of the file is read as part of it",
                           "record 3 (XX2Q): read from a record end inside the ADDRESS of record 2 (length 40)"}));
}

// A length past the end of the file before its record's CALL, its value
// holding record-end text and between them a record of fields but no CALL:
// that record makes no QSO, so the tags after it before the CALL may still
// be text of the value, and the record they land in names them.
TEST_F(ADIFAccountTest, TagsBeforeTheCallAfterACalllessRecordInAValuePastTheEndAreNamed)
{
    struct Case {
        const char* comment;
        const char* skipped; // of record 2
    };
    const Case cases[] = {
        {"<COMMENT:1>a<eor>", "record 2: no CALL; read from its own start: the ADDRESS (length 99) of record 1 runs past "
                              "the end of the file"},
        {"<COMMENT:2> <eor>",
         "record 2: no CALL; read from its own start: the ADDRESS (length 99) of record 1 runs past the end of the file; "
         "COMMENT length 2 ends inside a record end: read as \"\", up to it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        Import(QByteArray("<EOH>\r\n<ADDRESS:99><eor>") + c.comment +
               " <NAME:3>b52 <CALL:4>XX2Q <QSO_DATE:8>20240620 <TIME_ON:4>1244 <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240620", "124400", "40m", "CW", "b52", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({"record 1: ADDRESS length 99 runs past the end of the file", c.skipped}));
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 3 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; read from its own start: "
                               "the ADDRESS (length 99) of record 1 runs past the end of the file; NAME read from tags "
                               "before its CALL"}));
    }
}

// A length past the end of the file read again from its own start, its
// record holding no call tag before its first record end: the CALL after
// that may be text of the value, and a value after it holding a call tag
// whole may hold the record's own. Either call may be the QSO's: the record
// is skipped, naming both.
TEST_F(ADIFAccountTest, ACallAfterAValuePastTheEndBesideACallTagAValueHoldsIsNoQSO)
{
    Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\r\n"
           "<ADDRESS:200><EOR> <CALL:4>XX9Z <COMMENT:14><CALL:5>XX10Q <QSO_DATE:8>20240620 <TIME_ON:4>1244 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240101", "120000", "40m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 2: ADDRESS length 200 runs past the end of the file",
                           "record 3 (XX9Z): CALL twice: \"XX9Z\" and \"XX10Q\" (COMMENT holds its tag); read "
                           "from its own start: the ADDRESS (length 200) of record 2 runs past the end of the file"}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (XX1Q): no BAND, taken as 40m; no MODE, taken as CW"}));
}

// In a file counted in characters, an address holding record-end text ends
// cleanly both ways, the characters taking in the CALL after it; a value
// after that CALL ends cleanly both ways too, the characters (taken)
// holding a call tag the bytes leave a field. The bytes allow either call
// to be the record's: it is named with both.
TEST_F(ADIFAccountTest, ACallTagTheOtherReadingOfAValueLeavesAFieldNamesTheRecordWhoseCallMayBeText)
{
    Import("<EOH>\n<CALL:4>XX1Q <QSO_DATE:8>20240101 <NAME:6>Jürgen <EOR>\n"
           "<ADDRESS:29>ЖЖЖЖЖЖЖЖЖЖЖЖ<eor><CALL:4>ZZ9Z <NOTES:24>ЖЖЖЖЖЖЖЖЖЖЖЖ<CALL:4>XX2Q <QSO_DATE:8>20240209 "
           "<TIME_ON:4>2326 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240101", "000000", "40m", "CW", "Jürgen", "", ""}),
                                   Line({"ZZ9Z", "20240209", "232600", "40m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): no TIME_ON, taken as 000000; no BAND, taken as 40m; no MODE, taken as CW",
                           "record 2 (ZZ9Z or XX2Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS read as "
                           "\"ЖЖЖЖЖЖЖЖЖЖЖЖ<eor>\" (lengths in bytes); the file counts in characters: "
                           "\"ЖЖЖЖЖЖЖЖЖЖЖЖ<eor><CALL:4>ZZ9Z\"; ADDRESS holds a record end (\"ЖЖЖЖЖЖЖЖЖЖЖЖ<eor>\"): "
                           "record 3 (ZZ9Z) of the file is read as part of it; NOTES read as "
                           "\"ЖЖЖЖЖЖЖЖЖЖЖЖ<CALL:4>XX2Q\" (lengths in characters, as the file counts); with lengths in "
                           "bytes: \"ЖЖЖЖЖЖЖЖЖЖЖЖ\""}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 3 (ZZ9Z): read as part of record 2 (ZZ9Z or XX2Q)"}));
}

// An address declared past its record's CALL, opening with a quoted call,
// holds a length past the end of the file before the CALL, and ends cleanly
// by chance at a record end the COMMENT after that CALL quotes, far into it.
// Read so, the record has no call and the quoted call after that record end
// takes the record's own date: a QSO nobody wrote. The walk from the quoted
// call stops at that length; the record's fields after it read over the
// address's end, so the record is skipped for the length, whole.
TEST_F(ADIFAccountTest, AnAddressEndingAtARecordEndQuotedFarIntoAValueAfterALengthPastTheEndMakesNoQSO)
{
    Import("<EOH>\n<ADDRESS:115><CALL:4>ZZ9Z <APP_TEST_LONG:999>x <CALL:4>XX1Q <COMMENT:74>73 to all the club "
           "members, see you in the next contest <EOR> <CALL:4>ZZ9Z <QSO_DATE:8>20240924 <TIME_ON:4>0458 <EOR>\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20240928 <TIME_ON:4>0557 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240928", "055700", "40m", "CW", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (ZZ9Z or XX1Q): APP_TEST_LONG length 999 runs past the end of the file; ADDRESS "
                           "holds a record end (\"<CALL:4>ZZ9Z <APP_TEST_LONG:999>x <CALL:4>XX1Q <COMMENT:74>73 to all "
                           "the club me...\", holding the tags CALL, COMMENT, QSO_DATE, TIME_ON): record 2 (ZZ9Z) of the "
                           "file is read as part of it"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 3 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; read from its own start: "
                           "the APP_TEST_LONG (length 999) of record 1 (ZZ9Z or XX1Q) runs past the end of the file"}));
}

// An address declared past its CALL ends inside a COMMENT counted in
// characters, in a file counted in bytes. Counted in bytes the COMMENT ends
// by chance at a call it quotes, a CALL twice; in characters it ends
// cleanly at the record's date over the record end it quotes, as the walk
// from the CALL reads it. Cut at that CALL, the record is whole; read to
// its length, the address left the record no QSO and the quoted call after
// that record end took the record's date: a QSO nobody wrote.
TEST_F(ADIFAccountTest, AnAddressOverItsCallIsCutThereWhereTheCommentAfterItReadsWholeOnlyTheOtherWay)
{
    Import("<EOH>\n<ADDRESS:35>Main St <CALL:4>XX1Q <COMMENT:51>73 東京東京東京東京東京東京東京東京 <CALL:4>ZZ9Z <EOR> "
           "<CALL:4>ZZ9Z <QSO_DATE:8>20240923 <TIME_ON:4>1422 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240923", "142200", "40m", "CW", "", "",
                                         "73 東京東京東京東京東京東京東京東京 <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or ZZ9Z): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 35 "
                           "runs over its record's CALL: read as \"Main St\", up to <CALL:4>; COMMENT read as \"73 "
                           "東京東京東京東京東京東京東京東京 <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z\" (lengths in characters); the "
                           "file counts in bytes: \"73 東京東京東京東京東京東京東京東京\"; COMMENT holds a record end (\"73 "
                           "東京東京東京東京東京東京東京東京 <CALL:4>ZZ9Z <EOR> <CALL:4>ZZ9Z\", holding the tags CALL): "
                           "record 2 (ZZ9Z) of the file is read as part of it"}));
}

// An address declared past its record's CALL, quoting a call, runs over a
// tag whose length runs past the end of the file and ends cleanly at a tag
// the record's comment quotes, before the record end it quotes: no record
// end in the reading, and no call and date after it up to that record end
// (no call, or only one the comment quotes). That length is still the
// record's, which is read from its own start: the call quoted past that
// record end and the record's own date and time make no QSO.
TEST_F(ADIFAccountTest, AValueEndingBeforeAQuotedRecordEndOverALengthPastTheEndMakesNoQSOOfTheQuote)
{
    struct Case {
        const char* file;
        const char* first; // record 1 as the report names it
        const char* skip;
    };
    const Case cases[] = {
        {"<EOH>\r\n<ADDRESS:74>see <CALL:4>ZZ8Z <APP_X_NOTE:500>x <CALL:4>XX1Q <COMMENT:53>a <NAME:3>b52 "
         "<TIME_ON:4>0000 <EOR> b <CALL:4>ZZ9Z ok <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n"
         "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1015 <BAND:3>15m <MODE:3>SSB <EOR>\r\n",
         "record 1 (ZZ8Z or XX1Q or ZZ9Z)",
         "record 1 (ZZ8Z or XX1Q or ZZ9Z): APP_X_NOTE length 500 runs past the end of the file; ADDRESS holds a "
         "record end (\"see <CALL:4>ZZ8Z <APP_X_NOTE:500>x <CALL:4>XX1Q <COMMENT:53>a <NAME:3>b52 <TIME_...\", "
         "holding the tags CALL, COMMENT, NAME, TIME_ON, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it"},
        {"<EOH>\r\n<ADDRESS:74>see <CALL:4>ZZ8Z <APP_X_NOTE:500>x <CALL:4>XX1Q <COMMENT:66>a <NAME:3>b52 "
         "<CALL:4>ZZ7Z <TIME_ON:4>0000 <EOR> b <CALL:4>ZZ9Z ok <QSO_DATE:8>20240301 <TIME_ON:4>0911 <EOR>\r\n"
         "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1015 <BAND:3>15m <MODE:3>SSB <EOR>\r\n",
         "record 1 (ZZ8Z or XX1Q or ZZ7Z or ZZ9Z)",
         "record 1 (ZZ8Z or XX1Q or ZZ7Z or ZZ9Z): APP_X_NOTE length 500 runs past the end of the file; ADDRESS "
         "holds a record end (\"see <CALL:4>ZZ8Z <APP_X_NOTE:500>x <CALL:4>XX1Q <COMMENT:66>a <NAME:3>b52 <CALL:...\", "
         "holding the tags CALL, COMMENT, NAME, TIME_ON, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Import(c.file);
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240302", "101500", "15m", "SSB", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList({c.skip}));
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 3 (XX2Q): read from its own start: the APP_X_NOTE (length 500) of " +
                               QString(c.first) + " runs past the end of the file"}));
        EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of " + QString(c.first)}));
    }
}

// A file counted in characters; a record's address holds record-end text
// and was counted in bytes: so it ends cleanly before the record end, and
// counted in characters it ends cleanly over it, at the next record's
// address, which runs over that record's CALL and date up to a QTH. That
// QTH is no field of the first record twice: the record may end where the
// bytes end, so its comment stays whole, and the record the comment quotes
// makes no QSO of its call and date.
TEST_F(ADIFAccountTest, AFieldAgainPastARecordEndAValueHoldingRecordEndTextMayEndBeforeProvesNoQuote)
{
    Import("<EOH>\n<CALL:4>XX1Q <QSO_DATE:8>20240302 <NAME:4>J\xC3\xBCrg <QTH:3>Elm <COMMENT:44>see <EOR>"
           "<CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok <ADDRESS:22>Bob<eor>"
           "\xD6\x85\xD6\x85\xD6\x85\xD6\x85\xD6\x85\xD6\x85\xD6\x85\n<eor>\n"
           "<ADDRESS:55>Hans <CALL:4>XX2Q <QSO_DATE:8>20240428 <TIME_ON:4>2237 <QTH:3>Oak <eor>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240302", "000000", "40m", "CW", "J\xC3\xBCrg", "Elm",
                                         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"}),
                                   Line({"XX2Q", "20240428", "223700", "40m", "CW", "", "Oak", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    // "Bob<eor>" and seven U+0585, as the bytes read it.
    const QString bytes = "Bob<eor>" + QString(7, QChar(0x0585));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): no TIME_ON, taken as 000000; no BAND, taken as 40m; no MODE, taken as CW; "
                           "COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the "
                           "tags CALL, QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it; ADDRESS read "
                           "as \"" +
                               bytes + "\" (lengths in bytes); the file counts in characters: \"" + bytes +
                               "\\n<eor>\", and its record goes on past the record end with QTH; ADDRESS holds a "
                               "record end (\"" + bytes + "\"): record 3 of the file is read as part of it",
                           "record 4 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; starts inside the ADDRESS of "
                           "record 1 (XX1Q) read with lengths in characters; ADDRESS length 55 runs over its record's "
                           "CALL: read as \"Hans\", up to <CALL:4>"}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (XX1Q)",
                                                      "record 3: read as part of record 1 (XX1Q)"}));
}

// The same quote in a value of the right length, the record's own CALL and
// date after it: the value holds the length as text, and the record is taken
// with the tag named.
TEST_F(ADIFAccountTest, AValueQuotingACallAndALengthPastTheEndBeforeItsRecordsCallAndDateHoldsThem)
{
    Import("<EOH>\r\n<ADDRESS:34>see <CALL:4>ZZ8Z <APP_X_NOTE:500>x <CALL:4>XX1Q <QSO_DATE:8>20240301 "
           "<TIME_ON:4>0911 <EOR>\r\n<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1015 <BAND:3>15m <MODE:3>SSB "
           "<EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "091100", "40m", "CW", "", "", ""}),
                                   Line({"XX2Q", "20240302", "101500", "15m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (ZZ8Z or XX1Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS holds "
                           "\"<APP_X_NOTE:500>\": APP_X_NOTE length 500 runs past the end of the file"}));
}

// An address declared past its CALL runs over the record's CALL and on over
// a call its comment quotes. Its NAME ends cleanly both ways, the bytes at a
// TIME_ON it holds (a TIME_ON twice): so the walk from the record's CALL was
// passed over, and the cut went to the quoted call, inside that walk's
// comment, a QSO nobody wrote. The record's own call stands; where a length
// after it runs past the end of the file, the record is skipped for it.
TEST_F(ADIFAccountTest, AnAddressOverItsCallAndAQuotedCallIsCutAtItsOwnWhereItsWalkMeetsAFieldTwiceOnlyOneWay)
{
    const QByteArray record = "<EOH>\n<ADDRESS:144>Main St 5 <CALL:4>XX1Q <QSO_DATE:8>20240423 <TIME_ON:4>1122 "
                              "<NAME:26>Zo\xC3\xAB \xE1\x83\xA5\xE1\x83\x90\xE1\x83\xA0\xE1\x83\x97\xE1\x83\xA3"
                              "\xE1\x83\x9A\xE1\x83\x98<TIME_ON:4>0000 <COMMENT:55><CALL:4>ZZ9Z "
                              "<QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR> ";
    const QString bothNames = "ADDRESS length 144 runs over its record's CALL: read as \"Main St 5\", up to <CALL:4>; "
                              "NAME read as \"Zoë ქართული<TIME_ON:4>0000\" (lengths in characters); the file counts "
                              "in bytes: \"Zoë ქართული\"; COMMENT holds a record end (\"<CALL:4>ZZ9Z "
                              "<QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding the tags CALL, QSO_DATE, "
                              "TIME_ON): record 2 of the file is read as part of it";

    Import(record + "<APP_TEST_LONG:130>x ");
    EXPECT_EQ(Book(), QStringList());
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX1Q or ZZ9Z): no EOR at the end of the file; APP_TEST_LONG length 130 runs "
                           "past the end of the file; " +
                           bothNames}));
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2: read as part of record 1 (XX1Q or ZZ9Z)"}));

    Import(record + "<EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240423", "112200", "40m", "CW", "Zoë ქართული<TIME_ON:4>0000", "",
                                         "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q or ZZ9Z): no BAND, taken as 40m; no MODE, taken as CW; " + bothNames}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2: read as part of record 1 (XX1Q or ZZ9Z)"}));
}

// A file counted in characters. A name of the right length opens with
// record-end text and a quoted CALL; the comment after it holds record-end
// text too, and the note after that, counted in bytes, ends cleanly before
// the record end, while counted in characters it ends cleanly at the next
// record's CALL (that record's address runs past it). Only that second
// reading gives the quoted record a date: the name stays whole, and so do
// the QTH and comment after it.
TEST_F(ADIFAccountTest, AQuotedRecordDatedOnlyByAValueReadOverTheRecordEndPastQuotedRecordEndsLeavesTheValueWhole)
{
    const QByteArray first = "<EOH>\n<CALL:4>XX1Q <QSO_DATE:8>20240106 <NAME:19><eor> <CALL:5>XX9ZZ "
                             "<QTH:6>\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0 <COMMENT:14>\xC5\x81\xC3\xB3"
                             "d\xC5\xBA <EOR> Zo\xC3\xAB <APP_X_NOTE:38>" +
                             QByteArray("\xD0\x96").repeated(19) + " <eor>\n";
    struct Case {
        const char* second;
        const char* comment;
        const char* goesOn; // what record 1's note sees after the record end
        const char* secondNote;
    };
    const Case cases[] = {
        {"<ADDRESS:29><CALL:4>XX2Q <QSO_DATE:8>20241004 <TIME_ON:4>1721 <eor>\n", "",
         "<ADDRESS:29>\", and its record goes on past the record end with QSO_DATE, TIME_ON, CALL",
         "record 4 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; starts inside the APP_X_NOTE of record 1 "
         "(XX1Q) read with lengths in characters; ADDRESS length 29 runs over its record's CALL: read as \"\", up to "
         "<CALL:4>"},
        // Its address ends inside a quoted record, the last record end missing.
        {"<ADDRESS:84><CALL:4>XX2Q <QSO_DATE:8>20241004 <TIME_ON:4>1721 <COMMENT:44>see <EOR><CALL:4>ZZ9Z"
         "<QSO_DATE:8>20240102 ok\n",
         "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok",
         "<ADDRESS:84>\", and its record goes on past the record end with QSO_DATE, TIME_ON, CALL, COMMENT",
         "record 4 (XX2Q): no EOR at the end of the file; no BAND, taken as 40m; no MODE, taken as CW; starts inside "
         "the APP_X_NOTE of record 1 (XX1Q) read with lengths in characters; ADDRESS length 84 runs over its "
         "record's CALL: read as \"\", up to <CALL:4>; COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z"
         "<QSO_DATE:8>20240102 ok\", holding the tags CALL, QSO_DATE): record 5 (ZZ9Z) of the file is read as part "
         "of it"},
    };
    const QString note = QString(19, QChar(0x0416));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        Import(first + c.second);
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240106", "000000", "40m", "CW", "<eor> <CALL:5>XX9ZZ",
                                             "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
                                             "\xC5\x81\xC3\xB3" "d\xC5\xBA <EOR> Zo\xC3\xAB"}),
                                       Line({"XX2Q", "20241004", "172100", "40m", "CW", "", "", c.comment})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 1 (XX1Q): no TIME_ON, taken as 000000; no BAND, taken as 40m; no MODE, taken "
                               "as CW; NAME holds a record end (\"<eor> <CALL:5>XX9ZZ\", holding the tags CALL): "
                               "record 2 (XX9ZZ) of the file is read as part of it; COMMENT holds a record end (\"" +
                                   QString::fromUtf8("\xC5\x81\xC3\xB3" "d\xC5\xBA <EOR> Zo\xC3\xAB") +
                                   "\"): record 3 of the file is read as part of it; APP_X_NOTE read as \"" + note +
                                   "\" (lengths in bytes); the file counts in characters: \"" + note +
                                   " <eor>\\n" + c.goesOn,
                               c.secondNote}));
        QStringList inside = {"record 2 (XX9ZZ): read as part of record 1 (XX1Q)",
                              "record 3: read as part of record 1 (XX1Q)"};
        if (*c.comment)
            inside << "record 5 (ZZ9Z): read as part of record 4 (XX2Q)";
        EXPECT_EQ(log.LastImport().InsideOf, inside);
    }
}

// An address declared past its record's CALL whose length ends, over the
// record end, right after a time the next record's comment quotes, that
// comment standing after other fields of its record: the comment, read by
// its length from that record's start, holds the end, so the end is chance.
// Both QSOs stay, the quoted field text of the comment.
TEST_F(ADIFAccountTest, AnAddressEndingAtATagALaterValueOfTheNextRecordQuotesKeepsBothQSOs)
{
    struct Case {
        const char* file;
        const char* length; // of XX1Q's ADDRESS
        const char* comment;
        const char* remark; // of XX2Q
        QStringList inside;
    };
    const Case cases[] = {
        {"<EOH>\r\n<ADDRESS:107>Main St <CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\r\n"
         "<BAND:3>20m <COMMENT:30>Elm<TIME_ON:4>0000 <NAME:3>b52 <CALL:4>XX2Q <QSO_DATE:8>20240102 <TIME_ON:4>1300 "
         "<EOR>\r\n",
         "107", "Elm<TIME_ON:4>0000 <NAME:3>b52",
         "record 2 (XX2Q): no MODE, taken as CW; COMMENT holds \"<NAME:3>b52\"", {}},
        {"<EOH>\r\n<ADDRESS:118>Main St <CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\r\n"
         "<BAND:3>20m <MODE:2>CW <COMMENT:29>Elm<TIME_ON:4>0000 <QTH:3>Elm <CALL:4>XX2Q <QSO_DATE:8>20240102 "
         "<TIME_ON:4>1300 <EOR>\r\n",
         "118", "Elm<TIME_ON:4>0000 <QTH:3>Elm", "record 2 (XX2Q): COMMENT holds \"<QTH:3>Elm\"", {}},
        {"<EOH>\r\n<ADDRESS:107>Main St <CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\r\n"
         "<BAND:3>20m <COMMENT:33>Elm<TIME_ON:4>0000 <FREQ:6>14.074 <CALL:4>XX2Q <QSO_DATE:8>20240102 "
         "<TIME_ON:4>1300 <EOR>\r\n",
         "107", "Elm<TIME_ON:4>0000 <FREQ:6>14.074",
         "record 2 (XX2Q): no MODE, taken as CW; COMMENT holds \"<FREQ:6>14.074\"", {}},
        // The comment's tag farther back than a few words.
        {"<EOH>\r\n<ADDRESS:173>Main St <CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\r\n"
         "<BAND:3>20m <COMMENT:95>a note of more than sixty-four characters, all of them before a time"
         "<TIME_ON:4>0000 <NAME:3>b52 <CALL:4>XX2Q <QSO_DATE:8>20240102 <TIME_ON:4>1300 <EOR>\r\n",
         "173", "a note of more than sixty-four characters, all of them before a time<TIME_ON:4>0000 <NAME:3>b52",
         "record 2 (XX2Q): no MODE, taken as CW; COMMENT holds \"<NAME:3>b52\"", {}},
        // A record end the comment quotes is not where its record starts.
        {"<EOH>\r\n<ADDRESS:113>Main St <CALL:4>XX1Q <QSO_DATE:8>20240101 <TIME_ON:4>1200 <EOR>\r\n"
         "<APP_X_Y:3>abc <BAND:3>20m <COMMENT:20>Elm<EOR> <NAME:3>b52 <CALL:4>XX2Q <QSO_DATE:8>20240102 "
         "<TIME_ON:4>1300 <EOR>\r\n",
         "113", "Elm<EOR> <NAME:3>b52",
         "record 2 (XX2Q): no MODE, taken as CW; COMMENT holds a record end (\"Elm<EOR> <NAME:3>b52\", holding the "
         "tags NAME): record 3 (XX2Q) of the file is read as part of it; COMMENT holds \"<NAME:3>b52\"",
         {"record 3 (XX2Q): read as part of record 2 (XX2Q)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Import(c.file);
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240101", "120000", "40m", "CW", "", "", ""}),
                                       Line({"XX2Q", "20240102", "130000", "20m", "CW", "", "", c.comment})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 1 (XX1Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length " +
                                   QString(c.length) + " runs over its record's CALL: read as \"Main St\", up to <CALL:4>",
                               c.remark}));
        EXPECT_EQ(log.LastImport().InsideOf, c.inside);
    }
}

// A file counted in bytes whose value, counted in characters, quotes tags of
// its record's fields: the bytes end cleanly before the quoted tag, which
// read so gives the record a field it already has (a CALL, a NAME) and a
// value its writer never wrote; the characters end cleanly where the
// record's own fields go on. The walk ahead weighs that field twice as the
// walk itself does: the value is read whole the other way and named.
TEST_F(ADIFAccountTest, AValueWhoseFileReadingMakesAQuotedTagAFieldTwiceIsReadTheOtherWayAhead)
{
    // The address declared past its record's CALL is cut where the walk
    // from that CALL reads the comment whole, not at the date after it,
    // where the quoted call would stand in for the record's own.
    Import("<EOH>\n<CALL:4>XX0Q <QSO_DATE:8>20240914 <TIME_ON:4>0500 <QTH:12>Москва <EOR>\n"
           "<ADDRESS:60>Main St <CALL:4>XX1Q <QSO_DATE:8>20240915 <TIME_ON:4>0626 "
           "<COMMENT:43>ქართული ქართული<CALL:4>ZZ9Z tnx <NAME:3>b52 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX0Q", "20240914", "050000", "40m", "CW", "", "Москва", ""}),
                                   Line({"XX1Q", "20240915", "062600", "40m", "CW", "", "",
                                         "ქართული ქართული<CALL:4>ZZ9Z tnx <NAME:3>b52"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX0Q): no BAND, taken as 40m; no MODE, taken as CW",
                           "record 2 (XX1Q or ZZ9Z): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 60 "
                           "runs over its record's CALL: read as \"Main St\", up to <CALL:4>; COMMENT read as "
                           "\"ქართული ქართული<CALL:4>ZZ9Z tnx <NAME:3>b52\" (lengths in characters); the file counts "
                           "in bytes: \"ქართული ქართული\"; COMMENT holds \"<NAME:3>b52\""}));

    // A right-length comment quoting a record stays whole: the fields after
    // it repeat the record's NAME only where the address is read the file's
    // way, and the quoted call makes no QSO.
    Import("<EOH>\n<CALL:4>XX1Q <QSO_DATE:8>20240321 <NAME:3>Bob <QTH:12>Москва <COMMENT:44>see <EOR><CALL:4>ZZ9Z"
           "<QSO_DATE:8>20240102 ok <ADDRESS:22>ქართული <NAME:3>b52 ok <FREQ:6>14.074 <EOR>\n");
    TLogRecord xx1q;
    xx1q.ExplodeQSOLine(Line({"XX1Q", "20240321", "000000", "20m", "CW", "Bob", "Москва",
                              "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"}));
    xx1q.SetFreqAsString("14.074");
    EXPECT_EQ(Book(), QStringList({xx1q.QSOLine()}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): no TIME_ON, taken as 000000; no MODE, taken as CW; COMMENT holds a "
                           "record end (\"see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok\", holding the tags CALL, "
                           "QSO_DATE): record 2 (ZZ9Z) of the file is read as part of it; ADDRESS read as \"ქართული "
                           "<NAME:3>b52 ok\" (lengths in characters); the file counts in bytes: \"ქართული\""}));
    EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2 (ZZ9Z): read as part of record 1 (XX1Q)"}));

    // A tag before the CALL, inside an address declared past it, is no field
    // the record has: the QTH stays as the file counts, and the address is
    // cut at the CALL, not at the time it quotes.
    Import("<EOH>\n<ADDRESS:70>Main St <TIME_ON:4>0000 <CALL:4>XX2Q <QSO_DATE:8>20241103 "
           "<QTH:36>МоскваМоскваМосква <TIME_ON:6>024141 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20241103", "024141", "40m", "CW", "", "МоскваМоскваМосква", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 70 runs over "
                           "its record's CALL: read as \"Main St <TIME_ON:4>0000\", up to <CALL:4>; QTH read as "
                           "\"МоскваМоскваМосква\" (lengths in bytes, as the file counts); with lengths in characters: "
                           "\"МоскваМоскваМосква <TIME_ON:6>024141\""}));
}

// An address declared past its CALL holds a record the comment after that
// CALL quotes, with a date and time. The walk from the record's own CALL
// meets a field twice only where a later value of its is read short the
// file's way; read the other way that value holds the tag, and the walk
// holds the quoted record as text of the comment. The address is cut
// there: the quoted record gives the QSO no date and time, and the value
// after its record end stays in the record.
TEST_F(ADIFAccountTest, ARecordQuotedInAValueOfTheOwnCallsWalkGivesTheQSONoDateWhereThatWalkMeetsAFieldTwiceLater)
{
    const QByteArray head = "<EOH>\n<ADDRESS:62>Main St <CALL:4>XX1Q <COMMENT:55><CALL:4>ZZ9Z <QSO_DATE:8>20240102 "
                            "<TIME_ON:4>1200 <EOR> <QSO_DATE:8>20240625 ";
    const char* comment = "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>";
    struct Case {
        const char* tail;
        Expected qso;
        const char* remark;
    };
    // 21 bytes of seven CJK characters, or 21 characters over a CALL tag;
    // 33 bytes of Cyrillic, or 33 characters over a TIME_ON tag.
    const Case cases[] = {
        {"<QTH:21>東京都千代田区 <CALL:5>XX9ZZ <TIME_ON:6>005931 <EOR>\n",
         {"XX1Q", "20240625", "005931", "40m", "CW", "", "東京都千代田区 <CALL:5>XX9ZZ", comment},
         "record 1 (XX1Q or ZZ9Z): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 62 runs over its "
         "record's CALL: read as \"Main St\", up to <CALL:4>; COMMENT holds a record end (\"<CALL:4>ZZ9Z "
         "<QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding the tags CALL, QSO_DATE, TIME_ON): record 2 (XX9ZZ) "
         "of the file is read as part of it; QTH read as \"東京都千代田区 <CALL:5>XX9ZZ\" (lengths in "
         "characters); the file counts in bytes: \"東京都千代田区\""},
        {"<TIME_ON:6>005931 <NAME:33>Юрий Владимирович <TIME_ON:4>0000 <EOR>\n",
         {"XX1Q", "20240625", "005931", "40m", "CW", "Юрий Владимирович <TIME_ON:4>0000", "", comment},
         "record 1 (XX1Q or ZZ9Z): no BAND, taken as 40m; no MODE, taken as CW; ADDRESS length 62 runs over its "
         "record's CALL: read as \"Main St\", up to <CALL:4>; COMMENT holds a record end (\"<CALL:4>ZZ9Z "
         "<QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>\", holding the tags CALL, QSO_DATE, TIME_ON): record 2 of the "
         "file is read as part of it; NAME read as \"Юрий Владимирович <TIME_ON:4>0000\" (lengths in "
         "characters); the file counts in bytes: \"Юрий Владимирович\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        Import(head + c.tail);
        EXPECT_EQ(Book(), QStringList({Line(c.qso)}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, QStringList({QString::fromUtf8(c.remark)}));
    }
}

// An address declared past its CALL quotes a comment tag whose short value
// the next record's comment has too. Cut at that tag, the record holds the
// value from its own bytes: the next record keeps its comment, and the cut
// names the tag it read.
TEST_F(ADIFAccountTest, ACommentTagQuotedInAnAddressOverItsCallIsTheRecordsOwnTextNotTheNextRecordsComment)
{
    Import("<EOH>\n<ADDRESS:42>Main St<COMMENT:2> < <BAND:3>40m <CALL:4>XX1Q <MODE:3>SSB <QSO_DATE:8>20241126 "
           "<TIME_ON:4>0344 <EOR>\n<BAND:2>2m <CALL:4>XX2Q <COMMENT:1>< <MODE:3>FT8 <QSO_DATE:8>20240208 "
           "<TIME_ON:4>0309 <EOR>\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240208", "030900", "2m", "FT8", "", "", "<"}),
                                   Line({"XX1Q", "20241126", "034400", "40m", "SSB", "", "", "<"})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX1Q): ADDRESS length 42 runs over its record's CALL: read as \"Main St\", up to "
                           "<COMMENT:2>; BAND read from tags before its CALL"}));
}

// The same quoted comment tag with its short value on a line of its own:
// its length takes the line end (and a blank before it), which the value
// drops. The record holds "<" from its own bytes and names the COMMENT it
// read there; the next record's "<" stays that record's, and it is whole.
TEST_F(ADIFAccountTest, ACommentTagQuotedInAnAddressOverItsCallReadsItsLineEndAsBlanksNotTheNextRecordsComment)
{
    const QByteArray next = "<CALL:4:S>XX2Q\n<QSO_DATE:8:D>20241202\n<TIME_ON:6:T>013731\n<BAND:2:E>2m\n"
                            "<MODE:3:E>FT8\n<COMMENT:1:S><\n<EOR>\n";
    struct Case {
        const char* quoted; // the address's text up to its record's CALL
        const char* remark;
    };
    const Case cases[] = {
        {"<ADDRESS:57:M><COMMENT:2><\n",
         "record 1 (XX1Q): ADDRESS length 57 runs over its record's CALL: read as \"\", up to <COMMENT:2>; "
         "COMMENT read from tags before its CALL"},
        {"<ADDRESS:57:M><COMMENT:3><\r\n",
         "record 1 (XX1Q): ADDRESS length 57 runs over its record's CALL: read as \"\", up to <COMMENT:3>; "
         "COMMENT read from tags before its CALL"},
        // With text before it the cut itself names the tag.
        {"<ADDRESS:60:M>Main St <COMMENT:4> < \n",
         "record 1 (XX1Q): ADDRESS length 60 runs over its record's CALL: read as \"Main St\", up to <COMMENT:4>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quoted);
        Import(QByteArray("<EOH>\n") + c.quoted +
               "<CALL:4:S>XX1Q\n<QSO_DATE:8:D>20240419\n<TIME_ON:4:T>0154\n<BAND:3:E>20m\n<MODE:4:E>RTTY\n"
               "<NAME:3:S>> a\n<EOR>\n" +
               next);
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240419", "015400", "20m", "RTTY", "> a", "", "<"}),
                                       Line({"XX2Q", "20241202", "013731", "2m", "FT8", "", "", "<"})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, QStringList({QString::fromUtf8(c.remark)}));
    }
}

// A record whose only call tag is text of its address (with record-end text
// of its own) has a QTH counted in bytes; counted in characters that QTH
// ends cleanly just past the record end, and the next record's CALL would
// give it a call. Joined so, the record has a field twice: that call is the
// next record's, and the QTH ends as the file counts. The next record's
// comment, quoting a record whose call has no date of its own, then stays
// whole: the quoted call never makes a QSO with that record's date.
TEST_F(ADIFAccountTest, AValueWhoseOtherReadingGivesACalllessRecordTheNextRecordsCallEndsAsTheFileCounts)
{
    const QByteArray uncalled = "<EOH>\n<ADDRESS:44>Main St 5 <CALL:4>XX2Q <COMMENT:9>a <EOR> b <MODE:2>FM "
                                "<QSO_DATE:8>20240424 <QTH:33>東京都千代田区東京都千 <TIME_ON:4>1814 <EOR>\n";
    const char* comment = "see <EOR><CALL:4>ZZ9Z ok";
    // The next record opens with a field the first has, or repeats its
    // fields only after its CALL.
    const char* nexts[] = {
        "<ADDRESS:4>Hilo <CALL:4>XX3Q <COMMENT:24>see <EOR><CALL:4>ZZ9Z ok <MODE:2>CW <QSO_DATE:8>20240720 "
        "<TIME_ON:4>0440 <EOR>\n",
        "<CALL:4>XX3Q <COMMENT:24>see <EOR><CALL:4>ZZ9Z ok <MODE:2>CW <QSO_DATE:8>20240720 <TIME_ON:4>0440 <EOR>\n",
    };
    for (const char* next : nexts) {
        SCOPED_TRACE(next);
        Import(uncalled + next);
        EXPECT_EQ(Book(), QStringList({Line({"XX3Q", "20240720", "044000", "40m", "CW", "", "", comment})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({"record 1 (XX2Q): CALL \"XX2Q\" not read (another value runs over it); ADDRESS holds a "
                               "record end (\"Main St 5 <CALL:4>XX2Q <COMMENT:9>a <EOR> b\", holding the tags CALL, "
                               "COMMENT): record 2 of the file is read as part of it; QTH read as \"東京都千代田区東京都千\" "
                               "(lengths in bytes, as the file counts); with lengths in characters: \"東京都千代田区東京都千 "
                               "<TIME_ON:4>1814 <EOR>\", and its record goes on past the record end with QSO_DATE, "
                               "TIME_ON, CALL, MODE, COMMENT; ADDRESS holds \"<CALL:4>XX2Q\"; ADDRESS holds "
                               "\"<COMMENT:9>a <EOR> b\""}));
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 3 (XX3Q): no BAND, taken as 40m; starts inside the QTH of record 1 (XX2Q) read "
                               "with lengths in characters; COMMENT holds a record end (\"see <EOR><CALL:4>ZZ9Z ok\", "
                               "holding the tags CALL): record 4 (ZZ9Z) of the file is read as part of it"}));
        EXPECT_EQ(log.LastImport().InsideOf, QStringList({"record 2: read as part of record 1 (XX2Q)",
                                                          "record 4 (ZZ9Z): read as part of record 3 (XX3Q)"}));
    }
}

// A value written in bytes in a file counted in characters: counted the
// file's way it runs over its record end and ends cleanly where the walk
// meets the next record's length past the end of the file, a CALL and a
// date of that record after it. Read so it would make one record of two
// and lose the first, or, with an address declared past its CALL before
// it, leave no walk from that CALL a date: the record would end at the
// record end the value quotes, and the call quoted after it would be a QSO
// with the record's own date. Read in bytes it ends where the record's own
// fields go on; the next record is skipped for its length.
TEST_F(ADIFAccountTest, AValueEndingAtTheNextRecordsLengthPastTheEndIsNotReadOverItsRecordEnd)
{
    // 73 Cyrillic letters: 146 bytes, the rest of the record in characters.
    const QByteArray city = QByteArray("Москва").repeated(12) + "М";
    const QByteArray quote = "<EOR><CALL:5>XX9ZZ ";
    const QString once = "see <EOR><CALL:5>XX9ZZ ok МоскваМоскваМоскваМоскваМоскваМоскваМоскваМоскваМосква...";
    const QString thrice = "see <EOR><CALL:5>XX9ZZ <EOR><CALL:5>XX9ZZ <EOR><CALL:5>XX9ZZ ok МоскваМоскваМоск...";
    const QString cut = "ADDRESS length 53 runs over its record's CALL: read as \"Main St\", up to <BAND:3>; ";
    const QString past = "\" (lengths in bytes); the file counts in characters: \"%1\", and its record goes on past "
                         "the record end%2, where APP_TEST_LONG length 1094 runs past the end of the file, holding the "
                         "tags CALL, QSO_DATE; %3 holds a record end (\"%1\", holding the tags CALL): record 2 (XX9ZZ) "
                         "of the file is read as part of it";
    struct Case {
        const char* what;
        const char* address;
        int quotes;
        const char* field;
        const char* next; // before the length past the end
        QString remark;
        int records;
    };
    const Case cases[] = {
        {"comment, address past its CALL", "<ADDRESS:53>", 1, "COMMENT", "<QTH:6>Москва ",
         cut + "COMMENT read as \"" + once + past.arg(once, " with QTH", "COMMENT"), 3},
        {"comment quoting three records", "<ADDRESS:53>", 3, "COMMENT", "<QTH:6>Москва ",
         cut + "COMMENT read as \"" + thrice + past.arg(thrice, " with QTH", "COMMENT") +
             "; COMMENT holds a record end (\"" + thrice + "\"): record 3 (XX9ZZ) of the file is read as part of "
             "it; COMMENT holds a record end (\"" + thrice + "\"): record 4 (XX9ZZ) of the file is read as part of it",
         5},
        {"QTH, address past its CALL", "<ADDRESS:53>", 1, "QTH", "<QTH:6>Москва ",
         cut + "QTH read as \"" + once + past.arg(once, " with QTH", "QTH"), 3},
        {"comment, address of its length", "<ADDRESS:7>", 1, "COMMENT", "",
         "COMMENT read as \"" + once + past.arg(once, "", "COMMENT"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray value = "see " + quote.repeated(c.quotes) + "ok " + city;
        Import("<EOH>\n" + QByteArray(c.address) + "Main St <BAND:3>80m <CALL:4>XX1Q <" + c.field + ":" +
               QByteArray::number(value.size()) + ">" + value +
               " <MODE:3>SSB <NAME:6>Jürgen <QSO_DATE:8>20240518 <TIME_ON:6>004005 <EOR>\n" + c.next +
               "<APP_TEST_LONG:1094>x <CALL:4>XX2Q <QSO_DATE:8>20240519 <EOR>\n");
        const bool comment = QByteArray(c.field) == "COMMENT";
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240518", "004005", "80m", "SSB", "Jürgen",
                                             comment ? "" : value.constData(), comment ? value.constData() : ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({QStringLiteral("record %1 (XX2Q): APP_TEST_LONG length 1094 runs past the end of the "
                                              "file; starts inside the %2 of record 1 (XX1Q) read with lengths in "
                                              "characters")
                                   .arg(c.records)
                                   .arg(c.field)}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList({"record 1 (XX1Q): " + c.remark}));
        QStringList inside;
        for (int q = 2; q < c.records; ++q)
            inside << QStringLiteral("record %1 (XX9ZZ): read as part of record 1 (XX1Q)").arg(q);
        EXPECT_EQ(log.LastImport().InsideOf, inside);
    }
}

// A header value whose length runs past its EOH into the first record ends
// at that EOH: a value of that record read after it, whose own wrong length
// takes in the record's CALL, is the record's, never a sign that the file
// has no header (read so, the header value would be cut at a call the
// record quotes, or take in the record's first field).
TEST_F(ADIFAccountTest, AHeaderValueRunningIntoTheFirstRecordEndsAtItsEOHWhateverTheRecordsValuesTakeIn)
{
    // Counted in characters: "Юрий" and "Москва" are 4 and 6 characters.
    const QByteArray second = "<CALL:4>XX2Q <QSO_DATE:8>20240506 <TIME_ON:4>0630 <BAND:3>40m <MODE:3>SSB "
                              "<NAME:4>Юрий <QTH:6>Москва <EOR>\r\n";
    const QByteArray own =
        "<CALL:4>XX1Q <BAND:3>20m <COMMENT:2>hi <MODE:2>CW <QSO_DATE:8>20240505 <TIME_ON:4>2233 <EOR>\r\n";
    struct Case {
        const char* what;
        QByteArray file;
        Expected qso;
        const char* remark;
    };
    const Case cases[] = {
        // 27 characters end inside the quoted "<CALL:4>"; 20 inside "<BAND:3>"; 40 inside "XX1Q".
        {"a call quoted in an address declared past its own",
         "Log\r\n<PROGRAMID:27>test <EOH>\r\n<ADDRESS:40><CALL:4>ZZ9Z <APP_X_NOTE:20>ab " + own,
         {"XX1Q", "20240505", "223300", "20m", "CW", "", "", "hi"},
         "record 1 (ZZ9Z or XX1Q): the header's PROGRAMID length 27 runs past its EOH: read up to it; ADDRESS length "
         "40 runs over its record's CALL: read as \"<CALL:4>ZZ9Z <APP_X_NOTE:20>ab\", up to <CALL:4>"},
        // 15 characters end inside "<NAME:3>".
        {"the record's first field", "Log\r\n<PROGRAMID:15>test <EOH>\r\n<NAME:3>Bob <APP_X_NOTE:20>ab " + own,
         {"XX1Q", "20240505", "223300", "20m", "CW", "Bob", "", "hi"},
         "record 1 (XX1Q): the header's PROGRAMID length 15 runs past its EOH: read up to it; APP_X_NOTE length 20 "
         "runs over its record's CALL: read as \"ab\", up to <CALL:4>"},
        // 28 bytes are the fourteen "Ж"; 28 characters end cleanly past the own CALL.
        {"a note counted in bytes", "Log\r\n<PROGRAMID:27>test <EOH>\r\n<ADDRESS:13><CALL:4>ZZ9Z <APP_X_NOTE:28>"
                                    "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ " + own,
         {"XX1Q", "20240505", "223300", "20m", "CW", "", "", "hi"},
         "record 1 (ZZ9Z or XX1Q): the header's PROGRAMID length 27 runs past its EOH: read up to it; APP_X_NOTE "
         "read as \"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ\" (lengths in bytes); the file counts in characters: "
         "\"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖ <CALL:4>XX1Q\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.file + second);
        EXPECT_EQ(Book(),
                  QStringList({Line(c.qso), Line({"XX2Q", "20240506", "063000", "40m", "SSB", "Юрий", "Москва", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, QStringList({QString::fromUtf8(c.remark)}));
    }
}

// An address quoting a call with its right length, then a value whose wrong
// length runs over the record's own CALL into the tag after it: the address
// ends cleanly where that value starts, and is not cut at the call it
// quotes for that value's fault. The value is cut at the record's own CALL.
TEST_F(ADIFAccountTest, AValueOverTheOwnCallAfterAnAddressQuotingACallLeavesTheQuoteText)
{
    struct Case {
        const char* fields; // after the address; the first value ends inside a later tag
        const char* comment;
        const char* remark;
    };
    const Case cases[] = {
        // 20 characters end inside "<BAND:3>".
        {"<APP_X_NOTE:20>ab <CALL:4>XX1Q <BAND:3>20m <COMMENT:2>hi <MODE:2>CW ", "hi",
         "record 1 (ZZ9Z or XX1Q): APP_X_NOTE length 20 runs over its record's CALL: read as \"ab\", up to <CALL:4>"},
        // 30 characters end inside "<MODE:2>", past the BAND.
        {"<COMMENT:30>ab <CALL:4>XX1Q <BAND:3>20m <MODE:2>CW ", "ab",
         "record 1 (ZZ9Z or XX1Q): COMMENT length 30 runs over its record's CALL: read as \"ab\", up to <CALL:4>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Import(QByteArray("<EOH>\r\n<ADDRESS:13><CALL:4>ZZ9Z ") + c.fields +
               "<QSO_DATE:8>20240505 <TIME_ON:4>2233 <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240505", "223300", "20m", "CW", "", "", c.comment})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        EXPECT_EQ(log.LastImport().Remarks, QStringList({c.remark}));
    }
}

// A name quoting a record end, counted in characters as the file is, then a
// note written in bytes whose characters take in its FREQ and run over the
// next record's CALL and date. The walk ahead reads the note as the walk
// does, in bytes (in characters it would give the record a time, name and
// QTH again): the name is read as the file counts, and the QSO keeps its
// QTH and FREQ past the record end the name quotes.
TEST_F(ADIFAccountTest, ANameQuotingARecordEndBeforeANoteCountedTheOtherWayKeepsTheFieldsAfterIt)
{
    // 75 "Ж" are 150 bytes; 150 characters end after the next record's date.
    const QByteArray note = "<APP_X_NOTE:150>" + QByteArray("Ж").repeated(75) + " <FREQ:7>144.300\n<EOR>\n";
    Import("<EOH>\n<CALL:4>XX2Q <QSO_DATE:8>20240902 <TIME_ON:4>0458 <NAME:24><CALL:5>XX9ZZеłвβе <EOR>\n<QTH:2>ab " +
           note +
           "<ADDRESS:25>Zürich\n<CALL:4>XX3Q <QSO_DATE:8>20241219 <TIME_ON:4>2107 <NAME:4>Анна <QTH:6>Zürich "
           "<EOR>\n");
    TLogRecord xx2q;
    xx2q.ExplodeQSOLine(Line({"XX2Q", "20240902", "045800", "2m", "CW", "<CALL:5>XX9ZZеłвβе <EOR>", "ab", ""}));
    xx2q.SetFreqAsString("144.300");
    EXPECT_EQ(Book(), QStringList({xx2q.QSOLine(), Line({"XX3Q", "20241219", "210700", "40m", "CW", "Анна", "Zürich", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
    const QStringList remarks = log.LastImport().Remarks;
    ASSERT_FALSE(remarks.isEmpty());
    EXPECT_EQ(remarks.first(),
              QString::fromUtf8("record 1 (XX2Q or XX9ZZ): no MODE, taken as CW; NAME holds a record end (\"<CALL:5>XX9ZZеłвβе "
                                "<EOR>\", holding the tags CALL): record 2 of the file is read as part of it; APP_X_NOTE "
                                "read as \"") +
                  QString(75, QChar(0x0416)) + "\" (lengths in bytes); the file counts in characters: \"" +
                  QString(75, QChar(0x0416)) + " <FRE...\", and its record goes on past the record end with TIME_ON, "
                                               "NAME, QTH");
}

// An address over its record's CALL whose length ends cleanly inside a later
// value quoting a record: the record's own walk from its CALL stops at a
// length past the end of the file, and the call the value quotes is no cut
// for the address all the same (that would store the quoted call and date as
// a QSO). The record goes unread, its call named.
TEST_F(ADIFAccountTest, AnAddressOverItsCallIsNotCutAtACallQuotedInsideARecordStoppedPastTheEnd)
{
    struct Case {
        const char* field; // the value quoting a record
        const char* before; // what stands between the record's CALL and that value
    };
    const Case cases[] = {
        {"COMMENT", "<QSO_DATE:8>20240723 <TIME_ON:6>071402 <MODE:4>RTTY "},
        {"QTH", "<QSO_DATE:8>20240723 <TIME_ON:6>071402 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The address's length ends before the quoted "<TIME_ON:4>".
        const QByteArray lead = "5-10 <CALL:5>XX9ZZ<EOR>ok ";
        const QByteArray quote = "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>";
        const QByteArray held = "<CALL:4>XX1Q " + QByteArray(c.before) + "<" + c.field + ":55>";
        const QByteArray upTo = lead + held + quote.left(34);
        Import("<EOH>\n<ADDRESS:" + QByteArray::number(upTo.size()) + ">" + lead + held + quote +
               " <APP_TEST_LONG:485>x <FREQ:7>144.300 <EOR>\n"
               "<CALL:4>XX2Q <QSO_DATE:8>20241006 <TIME_ON:6>042127 <EOR>\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20241006", "042127", "40m", "CW", "", "", ""})}));
        const QStringList skipped = log.LastImport().SkipReasons;
        ASSERT_EQ(skipped.size(), 2);
        EXPECT_TRUE(skipped[0].startsWith("record 1 (XX9ZZ or XX1Q or ZZ9Z): CALL \"XX9ZZ\" not read (another value "
                                          "runs over it); ADDRESS holds a record end"))
            << skipped[0].toStdString();
        EXPECT_TRUE(skipped[0].contains("ADDRESS holds \"<CALL:4>XX1Q\"")) << skipped[0].toStdString();
        EXPECT_EQ(skipped[1], "record 3: APP_TEST_LONG length 485 runs past the end of the file");
        EXPECT_EQ(log.LastImport().Remarks,
                  QStringList({"record 4 (XX2Q): no BAND, taken as 40m; no MODE, taken as CW; read from its own "
                               "start: the APP_TEST_LONG (length 485) of record 3 runs past the end of the file"}));
        EXPECT_EQ(log.LastImport().InsideOf,
                  QStringList({"record 2 (XX1Q or ZZ9Z): read as part of record 1 (XX9ZZ or XX1Q or ZZ9Z)"}));
    }
}

// An address quoting its record's own CALL with its right length, then a QTH
// quoting another call whose quoted fields end inside the tag after the QTH:
// the QTH is not cut at the call it quotes (that would give the record the
// quoted NAME, its own dropped unnamed). Neither call is sure: the record is
// skipped, every quoted field named.
TEST_F(ADIFAccountTest, AQuoteWhoseFieldsEndInsideATagIsNoRunOverTheOwnCall)
{
    // 39 characters end before <QSO_DATE:8>; 36 before " <TIME_ON:4>", where
    // the quoted COMMENT's 2 characters end inside that tag.
    Import("<EOH>\r\n<ADDRESS:39>x <BAND:3>20m <CALL:4>XX1Q <NAME:3>Bob <QSO_DATE:8>20240505 "
           "<QTH:36><CALL:4>ZZ9Z <NAME:3>Tom <COMMENT:2> <TIME_ON:4>2233 <EOR>\r\n"
           "<CALL:4>XX2Q <QSO_DATE:8>20240506 <TIME_ON:4>0630 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240506", "063000", "40m", "SSB", "", "", ""})}));
    EXPECT_EQ(log.LastImport().SkipReasons,
              QStringList({"record 1 (XX1Q or ZZ9Z): CALL \"XX1Q\" or \"ZZ9Z\" not read (another value runs over it); "
                           "QTH holds \"<CALL:4>ZZ9Z\"; QTH holds \"<NAME:3>Tom\"; "
                           "ADDRESS holds \"<CALL:4>XX1Q\"; QTH holds \"<COMMENT:2>\"; ADDRESS holds \"<NAME:3>Bob\""}));
}

// An address declared past its record's CALL taking in the CALL and COMMENT
// with a clean end, then a QTH quoting another call whose quoted COMMENT
// ends with the QTH or in the blanks after it: either reading goes on at
// the same tag, so the QTH is no run over the record's CALL (cut, it gave
// the record the quoted call and COMMENT, the record's own COMMENT unnamed).
// Neither call is sure: the record is skipped, every quoted field named.
TEST_F(ADIFAccountTest, AQuoteWhoseFieldsEndInTheBlanksAfterItIsNoRunOverTheOwnCall)
{
    struct Case {
        const char* what;
        const char* quote; // QTH:26, up to the record's TIME_ON
        const char* comment; // the quoted COMMENT as named
    };
    const Case cases[] = {
        {"with the QTH", "<QTH:26><CALL:5>XX9ZZ <COMMENT:1>> ", "<COMMENT:1>>"},
        {"in the blank after it", "<QTH:26><CALL:5>XX9ZZ <COMMENT:2>> ", "<COMMENT:2>>"},
        {"over the line end after it", "<QTH:26><CALL:5>XX9ZZ <COMMENT:3>>\r\n", "<COMMENT:3>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 38 characters end after "Hans".
        Import(QByteArray("<EOH>\r\n<ADDRESS:38>Main St 5 <CALL:4>XX1Q <COMMENT:4>Hans <QSO_DATE:8>20240610 ") +
               c.quote + "<TIME_ON:4>1539 <EOR>\r\n"
               "<CALL:4>XX2Q <QSO_DATE:8>20240611 <TIME_ON:4>1600 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240611", "160000", "20m", "CW", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  QStringList({"record 1 (XX1Q or XX9ZZ): CALL \"XX1Q\" or \"XX9ZZ\" not read (another value runs "
                               "over it); QTH holds \"<CALL:5>XX9ZZ\"; QTH holds \"" + QString(c.comment) + "\"; ADDRESS holds "
                               "\"<CALL:4>XX1Q\"; ADDRESS holds \"<COMMENT:4>Hans\""}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList());
    }
}

// A value whose other count ends after the record end, at the next record's
// first tag, joins that record only by reading its CALL and date as text of
// that tag's value (itself too long, over its own CALL): the record it
// joins is the next QSO, its first value cut at its own CALL, and a record
// its comment quotes is no QSO, with or without a last record end.
TEST_F(ADIFAccountTest, AValueJoiningTheNextRecordOnlyByHidingItsCallInAValueEndsBeforeTheRecordEnd)
{
    // "日本Omarعمر" is 16 bytes, 9 characters: 16 characters take in " <EOR>\r".
    // 153 characters run from "Omar" to the file's last blank; 153 bytes end
    // inside the COMMENT, past the record end it quotes.
    const QByteArray first =
        "<CALL:4>XX2Q <QSO_DATE:8>20241216 <TIME_ON:4>2354 <BAND:2>2m <MODE:2>FM <ADDRESS:16>日本Omarعمر <EOR>\r\n";
    const QByteArray second = "<ADDRESS:153>Omar <CALL:4>XX3Q <QSO_DATE:8>20240111 <TIME_ON:6>224123 <BAND:3>20m "
                              "<MODE:2>FM <NAME:14>ʃɐʒɯɓɗɠ <COMMENT:44>see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok ";
    const char* const headers[] = {"", "<EOH>\r\n"};
    for (const char* header : headers) {
        SCOPED_TRACE(header);
        Import(header + first + second);
        EXPECT_EQ(Book(), QStringList({Line({"XX3Q", "20240111", "224123", "20m", "FM", "ʃɐʒɯɓɗɠ", "",
                                             "see <EOR><CALL:4>ZZ9Z<QSO_DATE:8>20240102 ok"}),
                                       Line({"XX2Q", "20241216", "235400", "2m", "FM", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        const QStringList remarks = log.LastImport().Remarks;
        EXPECT_EQ(remarks.size(), 2) << remarks.join(u'\n').toStdString();
        EXPECT_TRUE(std::any_of(remarks.begin(), remarks.end(), [](const QString& r) {
            return r.contains(QStringLiteral("ADDRESS length 153 runs over its record's CALL: read as \"Omar\", up to "
                                             "<CALL:4>"));
        })) << remarks.join(u'\n').toStdString();
    }
}

// A file without a header whose first value ends inside the tag of a call
// quoted in the address after it, that address running past the record's
// own CALL into its tag, and a mode too long over that CALL: cut at the
// quoted call, the record would be a QSO of it, its own call hidden in the
// mode. By the address's length the quoted call is text and the own one
// the record's, by the cut the other way round: neither is sure, and the
// record is skipped with both.
TEST_F(ADIFAccountTest, AFirstValueEndingInsideACallItsAddressQuotesPastTheOwnCallMakesNoQSOOfTheQuote)
{
    struct Case {
        QByteArray first; // up to the quoted call, whose tag it ends inside
        const char* after; // the address after it
        const char* why;
    };
    const Case cases[] = {
        {"<NOTES:26>a <ADDRESS:40>Main St 5 ", " ok",
         "record 1 (ZZ9Z or XX1Q): CALL \"ZZ9Z\" not read (another value runs over it); MODE \"CW <CALL:4>XX1Q "
         "<TIME_ON:4>0911\" not kept (the log has no such value); MODE holds \"<CALL:4>XX1Q\"; NOTES \"a "
         "<ADDRESS:40>Main St 5 <C\" ends inside \"<CALL:4>ZZ9Z\""},
        // The quote goes on with a name, so the cut's walk meets one field more.
        {"<NAME:23>Hans <ADDRESS:46>see ", " ok <NAME:3>Tom",
         "record 1 (ZZ9Z or XX1Q): CALL \"ZZ9Z\" not read (another value runs over it); NAME twice: \"Hans "
         "<ADDRESS:46>see <C\" taken, \"Tom\" not; MODE \"CW <CALL:4>XX1Q <TIME_ON:4>0911\" not kept (the log has "
         "no such value); MODE holds \"<CALL:4>XX1Q\"; NAME \"Hans <ADDRESS:46>see <C\" ends inside \"<CALL:4>ZZ9Z\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        Import(c.first + "<CALL:4>ZZ9Z" + c.after +
               " <MODE:32>CW <CALL:4>XX1Q <TIME_ON:4>0911 <QSO_DATE:8>20240301 <BAND:3>20m <EOR>\r\n"
               "<CALL:4>XX2Q <QSO_DATE:8>20240506 <TIME_ON:4>0630 <BAND:3>40m <MODE:3>SSB <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20240506", "063000", "40m", "SSB", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList({c.why}));
        EXPECT_EQ(log.LastImport().Remarks, QStringList());
    }
}

// A comment whose length counts characters in a file counting bytes, read
// the file's way, ends at a record end it quotes, a call after it: both
// readings end cleanly, and the record after that end is stored only with
// the other reading named. An address over the record's call that ends in
// no clean place takes that comment's tag in; the record is skipped for
// it, and the record after the quoted end is named all the same.
TEST_F(ADIFAccountTest, ARecordAfterAnEndAValueTakenInByAnAddressOverItsCallMayQuoteIsNamed)
{
    // "Łódź ქართული " is 30 bytes; 30 characters run on over "<EOR><CALL:4>ZZ9Z".
    const QByteArray held = "<CALL:4>XX1Q <COMMENT:30>";
    const QByteArray comment = "Łódź ქართული <EOR><CALL:4>ZZ9Z <MODE:3>SSB <QSO_DATE:8>20240204 <TIME_ON:4>0639 <EOR>\n";
    const QByteArray last = "<CALL:4>XX2Q <QSO_DATE:8>20241225 <TIME_ON:4>1736 <BAND:3>20m <MODE:2>CW <EOR>\n";
    struct Case {
        const char* what;
        QByteArray lead; // before the comment's tag
        const char* skipped; // the start of XX1Q's skip reason
        const char* remark; // ZZ9Z's
    };
    // Either way, the address's length ends in the comment's first word or
    // just after it, where no tag follows.
    auto over = [&](const QByteArray& text) {
        return "<ADDRESS:" + QByteArray::number(text.size() + held.size() + 4) + ">" + text + held;
    };
    const Case cases[] = {
        {"no address", held, "record 1 (XX1Q): no QSO_DATE; COMMENT read as",
         "record 2 (ZZ9Z): no BAND, taken as 40m; starts inside the COMMENT of record 1 (XX1Q) read with lengths in "
         "characters"},
        {"an address over the call", over("Main St 5 "),
         "record 1 (XX1Q): CALL \"XX1Q\" not read (another value runs over it)",
         "record 2 (ZZ9Z): no BAND, taken as 40m; starts inside the COMMENT of record 1 (XX1Q) read with lengths in "
         "characters"},
        {"an address quoting a record end over the call", over("<EOR>Gruß "), "record 1 (XX1Q): no CALL; ADDRESS read as",
         "record 3 (ZZ9Z): no BAND, taken as 40m; starts inside the COMMENT of record 1 (XX1Q) read with lengths in "
         "characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.lead + comment + last);
        EXPECT_EQ(Book(), QStringList({Line({"ZZ9Z", "20240204", "063900", "40m", "SSB", "", "", ""}),
                                       Line({"XX2Q", "20241225", "173600", "20m", "CW", "", "", ""})}));
        const QStringList skipped = log.LastImport().SkipReasons;
        ASSERT_EQ(skipped.size(), 1);
        EXPECT_TRUE(skipped[0].startsWith(c.skipped)) << skipped[0].toStdString();
        EXPECT_EQ(log.LastImport().Remarks, QStringList({c.remark}));
    }
}

// An address declared past its record's CALL and date takes them in either
// way; that it ends cleanly in characters (before <BAND:3>, in bytes
// after the TIME_ON tag) is chance, no count. The name ends cleanly both
// ways, in characters inside the comment's quoted record: the file counts in
// bytes, and the record keeps its own call, date and time, never those the
// comment quotes.
TEST_F(ADIFAccountTest, AValueOverItsRecordsOwnCallAndDateTellsNoCount)
{
    struct Case {
        int name;              // "Ж"s in the name: in characters it ends that far past its value
        const char* afterName; // where its reading in characters ends
    };
    const Case cases[] = {
        {39, "after the quoted call"},
        {60, "after the quoted date"},
        {76, "after the quoted time"},
    };
    const char* quote = "<CALL:4>ZZ9Z <QSO_DATE:8>20240102 <TIME_ON:4>1200 <EOR>";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.afterName);
        QByteArray name;
        for (int i = 0; i < c.name; ++i)
            name += "Ж";
        const QByteArray file = "<EOH>\r\n<ADDRESS:56>Жанна <CALL:4>XX1Q <QSO_DATE:8>20240808 <TIME_ON:4>1530 "
                                "<BAND:3>40m <MODE:2>CW <NAME:" + QByteArray::number(name.size()) + ">" + name +
                                " <QTH:6><eor>a <COMMENT:55>" + quote + " <EOR>\r\n";
        EXPECT_EQ(DecideUtf8Count(QString::fromUtf8(file)), TADIFCount::Utf8Bytes);
        Import(file);
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240808", "153000", "40m", "CW", name.constData(), "<eor>a", quote})}));
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        const QStringList remarks = log.LastImport().Remarks;
        ASSERT_EQ(remarks.size(), 1) << remarks.join(u'\n').toStdString();
        EXPECT_TRUE(remarks[0].startsWith(QString::fromUtf8("record 1 (XX1Q): ADDRESS length 56 runs over its record's "
                                                            "CALL: read as \"Жанна\", up to <CALL:4>; NAME read as \"" +
                                                            name + "\" (lengths in bytes, as the file counts)")))
            << remarks[0].toStdString();
    }
    // After its record's own call and date, a call and date a value holds
    // are its text: its clean end votes.
    EXPECT_EQ(DecideUtf8Count(u"<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240808 <ADDRESS:39>Жанна <CALL:4>ZZ9Z "
                              u"<QSO_DATE:8>20240102 <TIME_ON:4>1530 <EOR>\r\n"),
              TADIFCount::Utf8Characters);
}

// A comment counted in characters quoting record ends and, after the last,
// a call; its bytes end inside its word "ok", not cleanly. After it a note counted
// in bytes: counted in characters it would run over the record end past the
// next record's call, up to its date. The record has a date of its own
// before every record end its comment quotes, so the next record is a QSO to
// keep apart: the note ends where its bytes end, the comment is whole, and
// the quoted call makes no QSO of the next record's fields.
TEST_F(ADIFAccountTest, ANoteAfterACommentQuotingSeveralRecordEndsSeesItsRecordsOwnDate)
{
    struct Case {
        const char* comment;
        const char* before; // a record whose length runs past the end of the file, or none
    };
    const Case cases[] = {
        {"東京都 <EOR> 東京都千代田区 ok <EOR> <CALL:4>ZZ9Z", ""},
        {"東京都 <EOR> 東京都千代田区 ok <EOR> <CALL:4>ZZ9Z",
         "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 <APP_TEST_LONG:999>x <EOR>\r\n"},
        {"東京都 <EOR> 73 <eor> 東京都千代田区 ok <EOR> <CALL:4>ZZ9Z", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.comment) + (*c.before ? ", after a length past the end" : ""));
        const QString comment = QString::fromUtf8(c.comment);
        // 37 letters: the note is 74 bytes; 74 characters end before XX4Q's QSO_DATE.
        const QString note(37, QChar(0x0416));
        Import("<EOH>\r\n<CALL:4>XX1Q <QSO_DATE:8>20240301 <TIME_ON:4>0900 <NAME:3>Юра <EOR>\r\n" + QByteArray(c.before) +
               "<CALL:4>XX3Q <QSO_DATE:8>20240303 <TIME_ON:4>1100 <COMMENT:" + QByteArray::number(comment.size()) + ">" +
               c.comment + " <APP_TEST_NOTE:74>" + note.toUtf8() +
               " <FREQ:7>144.300 <EOR>\r\n<CALL:4>XX4Q <QSO_DATE:8>20240304 <TIME_ON:4>1200 <NAME:6>Jürgen <EOR>\r\n");
        TLogRecord xx3q;
        xx3q.ExplodeQSOLine(Line({"XX3Q", "20240303", "110000", "2m", "CW", "", "", c.comment}));
        xx3q.SetFreqAsString("144.300");
        EXPECT_EQ(Book(), QStringList({Line({"XX1Q", "20240301", "090000", "40m", "CW", "Юра", "", ""}), xx3q.QSOLine(),
                                       Line({"XX4Q", "20240304", "120000", "40m", "CW", "Jürgen", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons,
                  *c.before ? QStringList({"record 2 (XX2Q): APP_TEST_LONG length 999 runs past the end of the file"})
                            : QStringList());
        const QStringList remarks = log.LastImport().Remarks;
        EXPECT_TRUE(std::any_of(remarks.begin(), remarks.end(), [&](const QString& r) {
            return r.contains("APP_TEST_NOTE read as \"" + note + "\" (lengths in bytes); the file counts in characters: \"" +
                              note + " <FREQ:7>144.300 <EOR>\\r\\n<CALL:4>XX4Q\"");
        })) << remarks.join(u'\n').toStdString();
    }
}

// A QTH quoting a record end as the file counts (in characters), then a note
// written in bytes: in characters the note runs over the record end up to
// the next record's CALL, whose address runs over that CALL. The walk ahead
// that weighs the QTH must read the note as the walk does: in characters it
// would give the record its call and date again, so it ends where its bytes
// end. The QTH keeps its record end and the record its comment and
// frequency; the next record gets none of them.
TEST_F(ADIFAccountTest, AValueWhoseFileReadingGivesItsRecordACallAgainPastARecordEndIsReadTheOtherWayAhead)
{
    // 45 "Ж" are 90 bytes; 90 characters end at <CALL:4>XX2Q.
    const QString note(45, QChar(0x0416));
    const QByteArray first = "<EOH>\n<CALL:4>XX1Q <QSO_DATE:8>20240506 <TIME_ON:4>0509 <QTH:8>👍🎉 <EOR> <COMMENT:2>👍🎉 "
                             "<APP_X_NOTE:90>" + note.toUtf8() + " <FREQ:7>144.300 <EOR>\n";
    struct Case {
        const char* what;
        const char* next; // the address's length ends inside a tag past its CALL
        QStringList more; // QSOs after XX2Q
        QStringList remarks; // after XX1Q's
    };
    const QString xx2q = "record 3 (XX2Q): no TIME_ON, taken as 000000; no BAND, taken as 40m; %1starts inside the "
                         "APP_X_NOTE of record 1 (XX1Q) read with lengths in characters; ADDRESS length %2 runs over "
                         "its record's CALL: read as \"Main St 5\", up to <CALL:4>";
    const Case cases[] = {
        {"inside its own record", "<ADDRESS:47>Main St 5 <CALL:4>XX2Q <QSO_DATE:8>20240512 <MODE:2>CW <EOR>\n", {},
         {xx2q.arg("", "47")}},
        {"inside the next record's CALL",
         "<ADDRESS:53>Main St 5 <CALL:4>XX2Q <QSO_DATE:8>20240512 <EOR>\n<CALL:4>XX3Q <QSO_DATE:8>20240601 <EOR>\n",
         {Line({"XX3Q", "20240601", "000000", "40m", "CW", "", "", ""})},
         {xx2q.arg("no MODE, taken as CW; ", "53"),
          "record 4 (XX3Q): no TIME_ON, taken as 000000; no BAND, taken as 40m; no MODE, taken as CW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(first + c.next);
        TLogRecord xx1q;
        xx1q.ExplodeQSOLine(Line({"XX1Q", "20240506", "050900", "2m", "CW", "", "👍🎉 <EOR>", "👍🎉"}));
        xx1q.SetFreqAsString("144.300");
        EXPECT_EQ(Book(), QStringList({xx1q.QSOLine(), Line({"XX2Q", "20240512", "000000", "40m", "CW", "", "", ""})}) +
                              c.more);
        EXPECT_EQ(log.LastImport().SkipReasons, QStringList());
        const QStringList remarks = log.LastImport().Remarks;
        ASSERT_FALSE(remarks.isEmpty());
        EXPECT_EQ(remarks.first(), "record 1 (XX1Q): no MODE, taken as CW; QTH holds a record end (\"👍🎉 <EOR>\"): "
                                   "record 2 of the file is read as part of it; APP_X_NOTE read as \"" + note +
                                       "\" (lengths in bytes); the file counts in characters: \"" + note +
                                       " <FREQ:7>144.300 <EOR>\\n" + QString(c.next).left(12) +
                                       "...\", and its record goes on past the record end with QSO_DATE, CALL" +
                                       (c.more.isEmpty() ? ", MODE" : ""));
        EXPECT_EQ(remarks.mid(1), c.remarks);
    }
}

// An address declared past its record's BAND and CALL ends cleanly before
// the MODE, so the record has no CALL of its own read; its NAME quotes a
// call and a comment tag with its right length, the comment's 2 characters
// taking in the blank after the NAME. Cut at that quoted call, the record
// would be a QSO of it with ":" as its comment, unnamed, while the call the
// address took in is as much its own: neither is sure, the NAME stays whole
// and the record is skipped with both calls.
TEST_F(ADIFAccountTest, AValueIsNotCutAtACallItQuotesAfterAnEarlierValueTookInTheRecordsCall)
{
    struct Case {
        const char* lead; // the address's tag, and record-end text it quotes
        QStringList skipped;
        QStringList inside;
    };
    const Case cases[] = {
        {"<ADDRESS:35>",
         {"record 1 (XX1Q or XX9ZZ): CALL \"XX1Q\" or \"XX9ZZ\" not read (another value runs over it); NAME holds "
          "\"<CALL:5>XX9ZZ\"; ADDRESS holds \"<CALL:4>XX1Q\"; NAME holds \"<COMMENT:2>:\""},
         {}},
        {"<ADDRESS:40><EOR>",
         {"record 1 (XX1Q or XX9ZZ): no CALL; ADDRESS holds a record end (\"<EOR>Main St 5 <BAND:3>15m <CALL:4>XX1Q\", "
          "holding the tags BAND, CALL): record 2 (XX1Q) of the file is read as part of it; NAME holds "
          "\"<CALL:5>XX9ZZ\"; ADDRESS holds \"<CALL:4>XX1Q\"; NAME holds \"<COMMENT:2>:\""},
         {"record 2 (XX1Q): read as part of record 1 (XX1Q or XX9ZZ)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lead);
        Import(QByteArray("<EOH>\n") + c.lead +
               "Main St 5 <BAND:3>15m <CALL:4>XX1Q <MODE:2>CW <NAME:25><CALL:5>XX9ZZ<COMMENT:2>: "
               "<QSO_DATE:8>20240804 <TIME_ON:4>1919 <EOR>\n"
               "<CALL:4>XX2Q <QSO_DATE:8>20241225 <TIME_ON:4>1736 <BAND:3>20m <MODE:2>CW <EOR>\n");
        EXPECT_EQ(Book(), QStringList({Line({"XX2Q", "20241225", "173600", "20m", "CW", "", "", ""})}));
        EXPECT_EQ(log.LastImport().SkipReasons, c.skipped);
        EXPECT_EQ(log.LastImport().InsideOf, c.inside);
        EXPECT_EQ(log.LastImport().Remarks, QStringList());
    }
}

// A value taken whole in a record that has a call ends inside the value of
// a later CALL tag (past its tag text): that call is the record's own as
// much as the one it has, and the report names it, not only the tag's
// first letters in a value not kept.
TEST_F(ADIFAccountTest, AValueEndingInsideALaterCallsValueNamesThatCall)
{
    struct Case {
        int mode;          // MODE's length: ends after "<CALL:4>" plus this many letters of XX1Q
        const char* taken; // MODE's text as taken
    };
    const Case cases[] = {{11, "CW <CALL:4>"}, {12, "CW <CALL:4>X"}, {14, "CW <CALL:4>XX1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Import("<NOTES:34>nice signal <ADDRESS:84><CALL:4>ZZ9Z Apt 3 \n<MODE:" + QByteArray::number(c.mode) +
               ">CW <CALL:4>XX1Q x <QSO_DATE:8>20240301 - <BAND:3>40m x <TIME_ON:4>0911 - <eor> "
               "<CALL:4>XX2Q <QSO_DATE:8>20240302 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <EOR>\r\n");
        const QStringList remarks = log.LastImport().Remarks;
        ASSERT_FALSE(remarks.isEmpty());
        EXPECT_TRUE(remarks[0].startsWith("record 1 (ZZ9Z): ")) << remarks[0].toStdString();
        EXPECT_TRUE(remarks[0].contains(QStringLiteral("MODE \"%1\" ends inside \"<CALL:4>XX1Q\"").arg(c.taken)))
            << remarks[0].toStdString();
    }
}
