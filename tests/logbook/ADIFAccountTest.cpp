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
    // the file; the file counts in bytes, and there it ends cleanly.
    const QByteArray first = "<EOH>\r\n<CALL:6>DL1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
                             "<NAME:7>J\xC3\xBCrgen <EOR>\r\n";
    struct Case {
        const char* name;
        const char* qth; // 12 to 16 bytes
        const char* end;
    };
    const Case cases[] = {{"Юра", "Москва", "\r\n"}, {"Юра", "Ελλάδα", "\r\n"}, {"Yura", "Москва", "\r\n"},
                          {"Yura", "Ελλάδα", "\n"}, {"Yura", "Москвач", "\r\n"}, {"Yura", "Москвачч", ""},
                          {"Юра", "Москва", ""}, {"Yura", "Москвачч", "\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qth) + (*c.end ? " with a line end" : ""));
        Import(first + "<CALL:6>UA3EEE <QSO_DATE:8>20240305 <TIME_ON:4>0915 <BAND:3>15m <MODE:2>CW <NAME:" +
               QByteArray::number(qstrlen(c.name)) + ">" + c.name + " <QTH:" + QByteArray::number(qstrlen(c.qth)) +
               ">" + QByteArray(c.qth) + " <EOR>" + c.end);
        EXPECT_EQ(Book(), QStringList({Line({"DL1AAA", "20240301", "091100", "20m", "CW", "Jürgen", "", ""}),
                                       Line({"UA3EEE", "20240305", "091500", "15m", "CW", c.name, c.qth, ""})}));
        EXPECT_EQ(events.last(), "2 QSOs inserted, 0 QSOs updated");
        EXPECT_EQ(log.LastImport().Remarks, QStringList());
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
         "QTH holds a record end (\"Ελλάδα <eor>\"): record 3 (no CALL) of the file is read as part of it", kInside},
        {"<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:15>Москва <eor> 73 <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW <EOR>\r\n",
         {"K1K", "20240307", "091100", "2m", "CW", "", "Москва <eor> 73", ""},
         "QTH holds a record end (\"Москва <eor> 73\"): record 3 (no CALL) of the file is read as part of it", kInside},
        {"<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:18>Ελλάδα<eor>\r\nΑθήνα <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW "
         "<EOR>\r\n",
         {"K1K", "20240307", "091100", "2m", "CW", "", "Ελλάδα<eor>\r\nΑθήνα", ""},
         "QTH holds a record end (\"Ελλάδα<eor>  Αθήνα\"): record 3 (no CALL) of the file is read as part of it",
         kInside},
        {"<CALL:3>K1K <QSO_DATE:8>20240307 <QTH:23>Ελλάδα <eor><CALL:3>K2K <TIME_ON:4>0911 <BAND:2>2m <MODE:2>CW "
         "<EOR>\r\n",
         {"K1K", "20240307", "091100", "2m", "CW", "", "Ελλάδα <eor><CALL:3>K2K", ""},
         "QTH holds a record end (\"Ελλάδα <eor><CALL:3>K2K\"): record 3 (K2K) of the file is read as part of it",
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

TEST_F(ADIFAccountTest, AWindows1252ValueThatLooksLikeUtf8IsReadAsWindows1252AndNamed)
{
    // "É" and a no-break space are the bytes of "ɠ" in UTF-8; the other
    // name holds a byte no UTF-8 has.
    Import("<EOH>\r\n<CALL:6>EA1AAA <QSO_DATE:8>20240301 <TIME_ON:4>0911 <BAND:3>20m <MODE:2>CW "
           "<NAME:10>JOS\xC9\xA0MARIA <EOR>\r\n<CALL:6>DL1DDD <QSO_DATE:8>20240304 <TIME_ON:4>0914 <BAND:3>17m "
           "<MODE:3>SSB <NAME:6>M\xFCller <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({Line({"EA1AAA", "20240301", "091100", "20m", "CW", "JOSÉ\u00A0MARIA", "", ""}),
                                   Line({"DL1DDD", "20240304", "091400", "17m", "SSB", "Müller", "", ""})}));
    // Half the names hold bytes no UTF-8 has: both readings are named.
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (EA1AAA): NAME read as Windows-1252: \"JOSÉ\u00A0MARIA\" (as UTF-8: \"JOSɠMARIA\")",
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
