// An edit of a QSO against everything else the logbook does while it is
// open: reading lines for the grid, marking an upload, another log opened.
#include "tests/logbook/HeldTQSL.h"

#include <algorithm>
#include <functional>

using logtest::LogbookTest;
using logtest::THeldTQSL;

namespace {

// DL1AA is the oldest QSO, so the line a walk over the log reads last;
// OK9OLD went to LoTW before, DL1AA and DL5XYZ go now.
const QString kDL1AA = "XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo;Bonn;JO30;230;EU;14;;;N;;N;;N;N;;;;Y;N";
const QString kOK9OLD =
    "XX1AA;20240201;100000;OK9OLD;40m;CW;;7.012;;;;579;;559;;old friend;;Jan;Praha;JO70;503;EU;15;;;Y;20240210;N;;Y;N;;;;N;N";
const QString kDL5XYZ = "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Max;Kiel;JO54;230;EU;14;;;N;;N;;N;N;;;;N;N";

class LogEditTest : public LogbookTest {
protected:
    LogEditTest() { OpenWith({kDL1AA, kOK9OLD, kDL5XYZ}); }

    // Opens the QSO with Call for editing, as a double click in the grid does.
    void Edit(const QString& Call)
    {
        const QStringList book = Book();
        const auto at = std::find_if(book.begin(), book.end(), [&](const QString& l) { return l.contains(";" + Call + ";"); });
        ASSERT_NE(at, book.end());
        log.EditQSO(int(at - book.begin()));
    }

    THeldTQSL tqsl{temp.Root()};
};

} // namespace

// Whatever the logbook reads meanwhile, a save stores the edited QSO with
// the operator's change and its own other values.
TEST_F(LogEditTest, AnEditKeepsItsOwnRecordWhateverTheLogbookReadsMeanwhile)
{
    struct Case {
        const char* meanwhile;
        std::function<void()> happen;
    };
    const Case cases[] = {
        {"the log filter is cleared (Shift+F11)", [&] { log.LogGridHeaderClear(); log.LogShowMostRecent(); }},
        {"the logging mode is switched and back",
         [&] {
             log.SetLoggingMode(TLoggingMode::lmContest);
             log.SetLoggingMode(TLoggingMode::lmRegular);
         }},
        {"the grid's entity filter is chosen",
         [&] {
             log.LogFilter.DXCC = "230";
             log.FilterQSOs(false);
         }},
        {"a typed call is searched", [&] {
             log.LogFilter.CallToFind = "DL";
             log.FindQSOs();
         }},
        {"an upload ends", [&] { ASSERT_TRUE(tqsl.Finish(log)); }},
    };
    for (const Case& c : cases) {
        OpenWith({kDL1AA, kOK9OLD, kDL5XYZ});
        log.LogFilter.Clear();
        tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
        Edit("OK9OLD");
        c.happen();
        log.LogRecord.SetName("Jana");
        ASSERT_TRUE(log.SaveQSO()) << c.meanwhile;
        ASSERT_TRUE(tqsl.Finish(log)) << c.meanwhile;
        EXPECT_EQ(events.filter("OK9OLD saved").size(), 1) << c.meanwhile;
        const QStringList book = Book();
        EXPECT_EQ(book.size(), 3) << c.meanwhile;
        EXPECT_TRUE(book.contains("XX1AA;20240201;100000;OK9OLD;40m;CW;;7.012;;;;579;;559;;old friend;;Jana;Praha;JO70;"
                                  "503;EU;15;;;Y;20240210;N;;Y;N;;;;N;N"))
            << c.meanwhile << "\n" << book.join("\n").toStdString();
        EXPECT_TRUE(book.contains("XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo;Bonn;JO30;230;EU;14;;;N;;"
                                  "N;;Y;N;;;;Y;N"))
            << c.meanwhile;
        EXPECT_EQ(QString::fromUtf8(Read()).split("\r\n", Qt::SkipEmptyParts).mid(1), book) << c.meanwhile;
        events.clear();
    }
}

// A QSO TQSL uploaded while its edit was open is marked in the logbook; the
// save updates that line, mark and all, and adds none.
TEST_F(LogEditTest, AQSOMarkedWhileItsEditIsOpenIsSavedInPlaceWithItsMark)
{
    struct Case {
        const char* what;
        std::function<void()> type;
        QString saved;
        QString status;
    };
    const Case cases[] = {
        {"a name typed", [&] { log.LogRecord.SetName("Maxi"); },
         "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Maxi;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N",
         "DL5XYZ saved"},
        {"the time corrected", [&] { log.LogRecord.SetTimeOnAsString("121500"); },
         "XX1AA;20240303;121500;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Max;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N",
         "DL5XYZ saved"},
        // What the operator chose wins over the logbook's mark.
        {"LoTW sent set back to N by the operator", [&] { log.LogRecord.SetLoTWQSLSent("R"); },
         "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Max;Kiel;JO54;230;EU;14;;;N;;N;;R;N;;;;N;N",
         "DL5XYZ saved"},
        {"deleted", [&] { log.LogRecord.SetComment("delete"); }, "", "DL5XYZ QSO deleted"},
    };
    for (const Case& c : cases) {
        OpenWith({kDL1AA, kOK9OLD, kDL5XYZ});
        tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
        Edit("DL5XYZ");
        ASSERT_TRUE(tqsl.Finish(log)) << c.what;
        ASSERT_EQ(log.Status(), "LoTW: 2 QSOs marked as sent") << c.what;
        c.type();
        ASSERT_TRUE(log.SaveQSO()) << c.what;
        EXPECT_EQ(log.Status(), c.status) << c.what;
        const QStringList book = Book();
        EXPECT_EQ(book.filter(";DL5XYZ;").size(), c.saved.isEmpty() ? 0 : 1) << c.what << "\n"
                                                                             << book.join("\n").toStdString();
        if (!c.saved.isEmpty()) {
            EXPECT_TRUE(book.contains(c.saved)) << c.what << "\n" << book.join("\n").toStdString();
        }
        EXPECT_EQ(book.size(), c.saved.isEmpty() ? 2 : 3) << c.what;
        EXPECT_TRUE(book.contains(kOK9OLD)) << c.what;
        EXPECT_EQ(QString::fromUtf8(Read()).split("\r\n", Qt::SkipEmptyParts).mid(1), book) << c.what;
    }
}

// A save that cannot find its QSO stores nothing, says why, and keeps the
// edit open with the operator's values; the logbook keeps its own.
TEST_F(LogEditTest, ASaveThatCannotFindItsQSOSaysSoAndLosesNeitherVersion)
{
    struct Case {
        const char* what;
        std::function<void()> happen;
        QString status;
    };
    const Case cases[] = {
        {"another log opened",
         [&] {
             Write(logtest::Crlf({TLogRecord::FileHeader(), kDL1AA}), "other.log");
             log.LogFileName = "other.log";
             ASSERT_TRUE(log.Open());
         },
         "OK9OLD not saved: the QSO is in test.log, and other.log is open now; the logging window keeps the changes"},
        {"the log rewritten without it and opened again",
         [&] {
             Write(logtest::Crlf({TLogRecord::FileHeader(), kDL1AA, kDL5XYZ}));
             ASSERT_TRUE(log.Open());
         },
         "OK9OLD not saved: the QSO is no longer in test.log; the logging window keeps the changes"},
    };
    for (const Case& c : cases) {
        log.LogFileName = "test.log";
        OpenWith({kDL1AA, kOK9OLD, kDL5XYZ});
        Edit("OK9OLD");
        c.happen();
        const QStringList book = Book();
        const QByteArray test = Read(), other = Read("other.log");
        log.LogRecord.SetName("Jana");
        EXPECT_FALSE(log.SaveQSO()) << c.what;
        EXPECT_EQ(log.Status(), c.status) << c.what;
        EXPECT_EQ(events.last(), c.status) << c.what;
        EXPECT_TRUE(log.EditMode()) << c.what;
        EXPECT_EQ(log.LogRecord.Name(), "Jana") << c.what;
        EXPECT_EQ(Book(), book) << c.what;
        EXPECT_EQ(Read(), test) << c.what;
        EXPECT_EQ(Read("other.log"), other) << c.what;
        log.CancelEdit();
        QFile::remove(QDir(folder).filePath("other.log"));
    }
}

// The marks of an upload go to the log its QSOs came from, whatever log is
// open when TQSL ends; QSOs that log no longer holds are named.
TEST_F(LogEditTest, MarksGoToTheLogTheUploadCameFrom)
{
    const QString markedDL1AA =
        "XX1AA;20240101;110000;DL1AA;20m;CW;;14.011;;;;599;;599;;;;Udo;Bonn;JO30;230;EU;14;;;N;;N;;Y;N;;;;Y;N";
    const QString markedDL5XYZ =
        "XX1AA;20240303;120000;DL5XYZ;20m;SSB;;14.250;;;;59;;57;;;;Max;Kiel;JO54;230;EU;14;;;N;;N;;Y;N;;;;N;N";
    const QString other = "XX9ZZ;20240105;090000;OK1AB;80m;CW;;3.550;;;;599;;599;;;;;;;;;;;;N;;N;;N;N;;;;N;N";
    struct Case {
        const char* meanwhile;
        std::function<void()> happen;
        QStringList upload; // the upload's log afterwards
        QString status;
    };
    const Case cases[] = {
        {"Log > New Log",
         [&] {
             log.LogFileName = "new.log";
             ASSERT_TRUE(log.NewLogFile());
             ASSERT_TRUE(log.Open());
         },
         {markedDL1AA, kOK9OLD, markedDL5XYZ}, "LoTW: 2 QSOs marked as sent in test.log"},
        {"another own call's log opened",
         [&] {
             Write(logtest::Crlf({TLogRecord::FileHeader(), other}), "xx9zz.log");
             log.SetMyCall("XX9ZZ");
             log.LogFileName = "xx9zz.log";
             ASSERT_TRUE(log.Open());
         },
         {markedDL1AA, kOK9OLD, markedDL5XYZ}, "LoTW: 2 QSOs marked as sent in test.log"},
        {"New Log over the upload's own log",
         [&] { ASSERT_TRUE(log.NewLogFile()); ASSERT_TRUE(log.Open()); },
         {},
         "LoTW: 0 QSOs marked as sent; 2 not found in test.log: DL1AA 2024-01-01 11:00 20m CW, "
         "DL5XYZ 2024-03-03 12:00 20m SSB"},
    };
    for (const Case& c : cases) {
        log.SetMyCall("XX1AA");
        log.LogFileName = "test.log";
        OpenWith({kDL1AA, kOK9OLD, kDL5XYZ});
        tqsl.StartUpload(log, QDir(folder).filePath("upload.adi"));
        c.happen();
        const QString open = log.LogFileName;
        const QByteArray openBefore = Read(open);
        ASSERT_TRUE(tqsl.Finish(log)) << c.meanwhile;
        EXPECT_EQ(log.Status(), c.status) << c.meanwhile;
        EXPECT_EQ(QString::fromUtf8(Read()).split("\r\n", Qt::SkipEmptyParts).mid(1), c.upload) << c.meanwhile;
        if (open != "test.log") {
            EXPECT_EQ(Read(open), openBefore) << c.meanwhile << ": the open log is not the upload's";
        }
        QFile::remove(QDir(folder).filePath("new.log"));
        QFile::remove(QDir(folder).filePath("xx9zz.log"));
    }
}
