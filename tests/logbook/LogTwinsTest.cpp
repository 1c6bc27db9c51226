// Twins: two QSOs with one own call, date, time, call, band and mode, and
// two lines alike to the byte (a QSO logged twice). Each stays a line of
// its own through listing, export, edits and LoTW marks; and a line the
// logbook rewrites keeps what it does not mean to change as written.
#include "tests/logbook/HeldTQSL.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <functional>

using logtest::LogbookTest;
using logtest::THeldTQSL;

namespace {

const QString kDL1AA = "XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo;Bonn;JO30;230;EU;14;;;N;;N;;N;N;;;;Y;N";
const QString kDL1AAMarked =
    "XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo;Bonn;JO30;230;EU;14;;;N;;N;;Y;N;;;;Y;N";
// Logged twice: the same line two times. Its zone, frequency, propagation
// mode and paper flag are written as other programs write them.
const QString kVE3 = "XX1AA;20240304;080000;VE3ABC;40m;CW;;7.02;;GWAVE;;599;;599;;;;Al;Ottawa;FN25;1;NA;4;ON;;Q;;N;;N;N;;;;N;N";
const QString kVE3Marked =
    "XX1AA;20240304;080000;VE3ABC;40m;CW;;7.02;;GWAVE;;599;;599;;;;Al;Ottawa;FN25;1;NA;4;ON;;Q;;N;;Y;N;;;;N;N";
// One QSO logged by two programs: one key, two lines.
const QString kFirst =
    "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;first program;;Max;Kiel;JO54;230;EU;14;;;N;;N;;N;N;;;;N;N";
const QString kSecond =
    "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;second program;;Max;Kiel;JO54;230;EU;14;;;N;;N;;N;N;;;;N;N";

class LogTwinsTest : public LogbookTest {
protected:
    QByteArray File(const QStringList& lines) const { return logtest::Crlf(QStringList{TLogRecord::FileHeader()} + lines); }
    // Opens line Index of the log (counted as the file is sorted) for editing.
    void Edit(int Index)
    {
        ASSERT_LT(Index, int(log.LogBook().size()));
        log.EditQSO(Index);
        ASSERT_TRUE(log.EditMode());
    }
    int Rows()
    {
        int rows = 0;
        log.OnLogbookAdd = [&](int, int) { ++rows; };
        log.LogShowMostRecent();
        log.OnLogbookAdd = nullptr;
        return rows;
    }

    THeldTQSL tqsl{temp.Root()};
};

} // namespace

// Two alike lines are two QSOs for the grid, an ADIF export and an upload,
// whose marks rewrite both and lose none.
TEST_F(LogTwinsTest, AlikeLinesStayTwoThroughListingExportAndMarks)
{
    OpenWith({kDL1AA, kVE3, kVE3});
    EXPECT_EQ(Book(), QStringList({kDL1AA, kVE3, kVE3}));
    EXPECT_EQ(log.Status(), "test.log open XX1AA 3 QSO(s)");
    EXPECT_EQ(Rows(), 3);

    const QString adi = QDir(folder).filePath("all.adi");
    ASSERT_TRUE(log.ADIFExport(adi, false, "19450101"));
    QFile exported(adi);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(exported.readAll()).count("<CALL:6>VE3ABC"), 2);

    tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
    ASSERT_TRUE(tqsl.Finish(log));
    EXPECT_EQ(log.Status(), "LoTW: 3 QSOs marked as sent");
    EXPECT_EQ(Read(), File({kDL1AAMarked, kVE3Marked, kVE3Marked}));
    EXPECT_EQ(Book(), QStringList({kDL1AAMarked, kVE3Marked, kVE3Marked}));
}

// The marks go into a log that is no longer open the same way.
TEST_F(LogTwinsTest, MarksInALogNoLongerOpenKeepAlikeLinesAndFieldsAsWritten)
{
    OpenWith({kDL1AA, kVE3, kVE3});
    tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
    Write(File({kFirst}), "other.log");
    log.LogFileName = "other.log";
    ASSERT_TRUE(log.Open());
    ASSERT_TRUE(tqsl.Finish(log));
    EXPECT_EQ(log.Status(), "LoTW: 3 QSOs marked as sent in test.log");
    EXPECT_EQ(Read(), File({kDL1AAMarked, kVE3Marked, kVE3Marked}));
    EXPECT_EQ(Read("other.log"), File({kFirst}));
}

// A QSO logged twice in one minute is in the file twice, and stays so when
// the logbook next rewrites the file.
TEST_F(LogTwinsTest, AQSOLoggedTwiceInAMinuteStaysTwice)
{
    OpenWith({kDL1AA});
    for (int i = 0; i < 2; ++i) {
        log.LogRecord.Clear();
        log.LogRecord.SetQSODateAsString("20240305");
        log.LogRecord.SetTimeOnAsString("0915");
        log.LogRecord.SetCall("OK1XY");
        log.LogRecord.SetBandAsString("40m");
        log.LogRecord.SetModeAsString("CW");
        ASSERT_TRUE(log.AddQSO());
    }
    const QString ok1xy = "XX1AA;20240305;091500;OK1XY;40m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N";
    EXPECT_EQ(Book(), QStringList({kDL1AA, ok1xy, ok1xy}));
    // A save rewrites the whole file.
    Edit(0);
    log.LogRecord.SetName("Udo B.");
    ASSERT_TRUE(log.SaveQSO());
    const QString dl1aa = "XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo B.;Bonn;JO30;230;EU;14;;;N;;N;;N;N;;;;Y;N";
    EXPECT_EQ(Read(), File({dl1aa, ok1xy, ok1xy}));
}

// An edit of one of two alike lines changes that one; deleting one leaves
// the other.
TEST_F(LogTwinsTest, AnEditOfOneOfTwoAlikeLinesChangesOnlyThatOne)
{
    const QString named = "XX1AA;20240304;080000;VE3ABC;40m;CW;;7.02;;GWAVE;;599;;599;;;;Albert;Ottawa;FN25;1;NA;4;ON;;Q;;N;;N;N;;;;N;N";
    struct Case {
        int row;
        std::function<void()> type;
        QStringList file;
        QString status;
    };
    const Case cases[] = {
        {1, [&] { log.LogRecord.SetName("Albert"); }, {kDL1AA, kVE3, named}, "VE3ABC saved"},
        {2, [&] { log.LogRecord.SetName("Albert"); }, {kDL1AA, kVE3, named}, "VE3ABC saved"},
        {2, [&] { log.LogRecord.SetComment("delete"); }, {kDL1AA, kVE3}, "VE3ABC QSO deleted"},
    };
    for (const Case& c : cases) {
        OpenWith({kDL1AA, kVE3, kVE3});
        Edit(c.row);
        c.type();
        ASSERT_TRUE(log.SaveQSO()) << c.row;
        EXPECT_EQ(log.Status(), c.status);
        EXPECT_EQ(Read(), File(c.file)) << c.row;
    }
}

// Twins of one key: an edit of one finds its line whatever an upload does
// meanwhile, and the upload marks both.
TEST_F(LogTwinsTest, TwinsStayEditableWhileAnUploadMarksBoth)
{
    const QString firstSaved = "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;first program;;Maxi;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N";
    const QString secondMarked = "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;second program;;Max;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N";
    const QString secondSaved = "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;second program;;Maxi;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N";
    const QString firstMarked = "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;first program;;Max;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N";
    struct Case {
        const char* what;
        int row;
        bool saveBeforeTheMarks;
        QStringList file;
    };
    const Case cases[] = {
        {"first twin, marks while the edit is open", 1, false, {kDL1AAMarked, firstSaved, secondMarked}},
        {"second twin, marks while the edit is open", 2, false, {kDL1AAMarked, firstMarked, secondSaved}},
        {"first twin, saved while TQSL runs", 1, true, {kDL1AAMarked, firstSaved, secondMarked}},
        {"second twin, saved while TQSL runs", 2, true, {kDL1AAMarked, firstMarked, secondSaved}},
    };
    for (const Case& c : cases) {
        OpenWith({kDL1AA, kFirst, kSecond});
        tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
        Edit(c.row);
        if (!c.saveBeforeTheMarks) {
            ASSERT_TRUE(tqsl.Finish(log)) << c.what;
        }
        log.LogRecord.SetName("Maxi");
        ASSERT_TRUE(log.SaveQSO()) << c.what << ": " << log.Status().toStdString();
        EXPECT_EQ(log.Status(), "DL5XYZ saved") << c.what;
        if (c.saveBeforeTheMarks) {
            ASSERT_TRUE(tqsl.Finish(log)) << c.what;
            EXPECT_EQ(log.Status(), "LoTW: 3 QSOs marked as sent") << c.what;
        } else {
            EXPECT_EQ(events.filter("LoTW: 3 QSOs marked as sent").size(), 1) << c.what;
        }
        EXPECT_EQ(Read(), File(c.file)) << c.what;
        EXPECT_EQ(Book(), c.file) << c.what;
        events.clear();
    }
}

// Two alike lines both uploaded: one edited while TQSL runs still gets
// its mark, and so does the other.
TEST_F(LogTwinsTest, AnAlikeLineSavedWhileTQSLRunsKeepsItsMark)
{
    const QString namedMarked =
        "XX1AA;20240304;080000;VE3ABC;40m;CW;;7.02;;GWAVE;;599;;599;;;;Albert;Ottawa;FN25;1;NA;4;ON;;Q;;N;;Y;N;;;;N;N";
    OpenWith({kDL1AA, kVE3, kVE3});
    tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
    Edit(2);
    log.LogRecord.SetName("Albert");
    ASSERT_TRUE(log.SaveQSO());
    ASSERT_TRUE(tqsl.Finish(log));
    EXPECT_EQ(log.Status(), "LoTW: 3 QSOs marked as sent");
    EXPECT_EQ(Read(), File({kDL1AAMarked, kVE3Marked, namedMarked}));
}

// Opened and saved with no change, every QSO's line stays as written, also
// where the logbook writes a value in another form or not at all.
TEST_F(LogTwinsTest, AQSOSavedUnchangedKeepsItsLineAsWritten)
{
    const QStringList lines = {
        ";20240105;120000;JA2ABC;15m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
        kDL1AA,
        // Four-digit time, short frequency, small locator letters, one-digit zone.
        "XX1AA;20240102;0930;VK2ABC;20m;SSB;;14.2;;;;59;;59;;;;Bruce;Sydney;QF56od;150;OC;30;NSW;;Q;;N;;Q;N;;;;N;N",
        "XX1AA;20240103;101500;K1ABC;20m;MFSK;;14.080;;GWAVE;;-10;;-12;;;;;;FN42;291;NA;5;MA;;N;;N;;N;N;;;;N;N",
        "XX1AA;20240103;101600;K1ABD;20m;MFSK;;14.080;;;;-10;;-12;;;;;;FN42;291;NA;5;MA;;N;;N;;N;N;;;FST4;N;N",
        kVE3,
        kVE3,
        // Under another own call (an import keeps the file's), and under none
        // (the book's order, as a save writes it).
        "XX9ZZ;20240104;120000;JA1ABC;15m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
    };
    OpenWith(lines);
    const QByteArray original = Read();
    ASSERT_EQ(log.LogBook().size(), size_t(8));
    for (int i = 0; i < 8; ++i) {
        Edit(i);
        ASSERT_TRUE(log.SaveQSO()) << i;
        EXPECT_EQ(Read(), original) << "after the save of line " << i;
    }
}

// An import into a log holding a QSO twice adds its own and keeps both.
TEST_F(LogTwinsTest, AnImportKeepsAlikeLines)
{
    OpenWith({kDL1AA, kVE3, kVE3});
    const QString adi = QDir(folder).filePath("new.adi");
    QFile file(adi);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<ADIF_VER:5>3.1.4 <EOH>\r\n<STATION_CALLSIGN:5>XX1AA<CALL:5>OK1AB<QSO_DATE:8>20240306<TIME_ON:6>100000"
               "<BAND:3>40m<MODE:2>CW<EOR>\r\n");
    file.close();
    log.ADIFImport(adi);
    EXPECT_EQ(log.Status(), "1 QSO inserted, 0 QSOs updated");
    const QString ok1ab = "XX1AA;20240306;100000;OK1AB;40m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N";
    EXPECT_EQ(Read(), File({kDL1AA, kVE3, kVE3, ok1ab}));
}

// A file holding a QSO twice (an export of a log with one logged twice)
// brings both: the second is no update of the first.
TEST_F(LogTwinsTest, AFileHoldingAQSOTwiceImportsBoth)
{
    OpenWith({kDL1AA});
    const QString adi = QDir(folder).filePath("twice.adi");
    QFile file(adi);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray record = "<STATION_CALLSIGN:5>XX1AA<CALL:5>OK1AB<QSO_DATE:8>20240306<TIME_ON:6>100000"
                              "<BAND:3>40m<MODE:2>CW<EOR>\r\n";
    file.write("<ADIF_VER:5>3.1.4 <EOH>\r\n" + record + record);
    file.close();
    log.ADIFImport(adi);
    EXPECT_EQ(log.Status(), "2 QSOs inserted, 0 QSOs updated");
    const QString ok1ab = "XX1AA;20240306;100000;OK1AB;40m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N";
    EXPECT_EQ(Read(), File({kDL1AA, ok1ab, ok1ab}));
}

// A LoTW report's confirmation rewrites the line it confirms with the
// received flag, its other fields as written.
TEST_F(LogTwinsTest, AConfirmationFromLoTWChangesOnlyWhatItConfirms)
{
    OpenWith({kDL1AA, kVE3});
    const QString reportFolder = QDir(folder).filePath("lotw");
    QDir().mkpath(reportFolder);
    log.LoTWInterface().LoTWReportPath = reportFolder;
    Write("ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<APP_LoTW_NUMREC:1>1\n<eoh>\n"
          "<CALL:6>VE3ABC <BAND:3>40M <MODE:2>CW <QSO_DATE:8>20240304 <TIME_ON:6>080000 <QSL_RCVD:1>Y "
          "<DXCC:1>1 <eor>\n<APP_LoTW_EOF>\n",
          "lotw/lotwreport.adi");
    log.ADIFImportLoTW({}, {Path()});
    const QString confirmed =
        "XX1AA;20240304;080000;VE3ABC;40m;CW;;7.02;;GWAVE;;599;;599;;;;Al;Ottawa;FN25;1;NA;4;ON;;Q;;N;;N;Y;;;;N;N";
    EXPECT_EQ(Read(), File({kDL1AA, confirmed}));
}

namespace {

// The line with field Index set to Text: the test's own model of a rewrite.
QString SetField(const QString& line, int index, const QString& text)
{
    QStringList f = line.split(';');
    f[index] = text;
    return f.join(';');
}

} // namespace

// Random logs of alike lines and twins of one key, some sent to LoTW
// before: an upload while one QSO is edited, saved before or after TQSL
// ends, leaves every line there, each one sent marked once and the edited
// one with its change. MAVROTEL_TWINS_SWEEP=<rounds> runs more.
TEST_F(LogTwinsTest, RandomTwinsKeepEveryLineThroughAnUploadAndAnEdit)
{
    const int rounds =
        qEnvironmentVariableIsSet("MAVROTEL_TWINS_SWEEP") ? qEnvironmentVariableIntValue("MAVROTEL_TWINS_SWEEP") : 12;
    const QStringList pool = {kFirst, kSecond, kDL1AA, kVE3, SetField(kFirst, 29, "Y"), SetField(kVE3, 17, "Bob")};
    for (int round = 0; round < rounds; ++round) {
        const quint32 seed = 7000u + quint32(round);
        QRandomGenerator rng(seed);
        QStringList lines;
        const int count = 2 + int(rng.bounded(9));
        for (int i = 0; i < count; ++i)
            lines << pool[int(rng.bounded(pool.size()))];
        lines << kFirst; // one QSO at least to upload
        OpenWith(lines);
        const QStringList book = Book();
        ASSERT_EQ(book.size(), lines.size()) << "seed " << seed;
        const int row = int(rng.bounded(book.size()));
        const bool saveFirst = rng.bounded(2) == 1;
        const QString name = QStringLiteral("Ed%1").arg(seed);

        QStringList expected;
        int sent = 0;
        for (int i = 0; i < book.size(); ++i) {
            QString line = book[i];
            if (line.split(';')[29] == "N") {
                line = SetField(line, 29, "Y");
                ++sent;
            }
            if (i == row)
                line = SetField(line, 17, name);
            expected << line;
        }
        expected.sort();

        tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
        Edit(row);
        log.LogRecord.SetName(name);
        if (saveFirst) {
            ASSERT_TRUE(log.SaveQSO()) << "seed " << seed << ": " << log.Status().toStdString();
        }
        ASSERT_TRUE(tqsl.Finish(log)) << "seed " << seed;
        EXPECT_EQ(events.filter(QStringLiteral("LoTW: %1 QSO").arg(sent)).size(), 1)
            << "seed " << seed << "\n" << events.join("\n").toStdString();
        if (!saveFirst) {
            ASSERT_TRUE(log.SaveQSO()) << "seed " << seed << ": " << log.Status().toStdString();
        }
        QStringList after = Book();
        EXPECT_EQ(QString::fromUtf8(Read()).split("\r\n", Qt::SkipEmptyParts).mid(1), after) << "seed " << seed;
        after.sort();
        EXPECT_EQ(after, expected) << "seed " << seed << ", row " << row << (saveFirst ? ", saved first" : ", marked first");
        events.clear();
    }
}
