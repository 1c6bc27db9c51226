// The logging window and its logbook file: "Open Log" asks for an existing
// file and never speaks of replacing it, "New Log" for a name to save under
// (with the dialog's overwrite prompt); an edit the file refuses stays open;
// an import tells what it skipped.
#include "tests/logforms/LogPanelFixture.h"

#include "platform/FileDialog.h"
#include "platform/MessageBox.h"

using logpaneltest::LogPanelTest;

TEST_F(LogPanelTest, OpenAsksForAnExistingFileAndNewForANameToSaveUnder)
{
    const QString other = QDir(folder).filePath("other.log");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((TLogRecord::FileHeader() + "\r\n").toUtf8());
    }
    QStringList asked;
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked << "save " + r.Title;
        return other;
    });
    platform::SetOpenFileAnswerer([&](const platform::TSaveFileRequest& r) {
        asked << "open " + r.Title;
        return other;
    });
    struct Case {
        std::function<void()> action;
        QString dialog;
    };
    const Case cases[] = {
        {[this] { panel->OpenLogActionExecute(); }, "open Open Log"},
        {[this] { panel->NewLogActionExecute(); }, "save New Log"},
    };
    for (const Case& c : cases) {
        asked.clear();
        log.LogFileName = "station.log";
        c.action();
        EXPECT_EQ(asked, QStringList({c.dialog}));
        EXPECT_EQ(log.LogFileName, "other.log");
        EXPECT_EQ(log.LogFolder, folder);
    }
    platform::SetSaveFileAnswerer({});
    platform::SetOpenFileAnswerer({});
}

TEST_F(LogPanelTest, AnEditThatCannotBeSavedStaysOpenWithWhatWasTyped)
{
    panel->CallEdit->setText("QA1XYZ");
    panel->LogQSOActionExecute();
    ASSERT_EQ(FileLines().size(), 1);
    const QStringList before = FileLines();
    log.EditQSO(0);
    panel->CommentEdit->setText("changed");
    // A folder where the rewrite's temporary file must go.
    ASSERT_TRUE(QDir(folder).mkpath(".station.log.tmp/in-the-way"));
    panel->LogQSOActionExecute();
    // The reason names the folder, so how much of it the line holds
    // depends on where the test runs; the hint holds all of it.
    EXPECT_TRUE(panel->LogEventLabel->text().startsWith("QA1XYZ not saved")) << panel->LogEventLabel->text().toStdString();
    EXPECT_TRUE(panel->LogEventLabel->toolTip().startsWith("QA1XYZ not saved: cannot write in the folder"))
        << panel->LogEventLabel->toolTip().toStdString();
    EXPECT_TRUE(log.EditMode());
    EXPECT_EQ(logQSO.text(), "Save QSO");
    EXPECT_EQ(panel->CommentEdit->text(), "changed");
    EXPECT_EQ(FileLines(), before);

    // Saved once the way is free, as one QSO.
    ASSERT_TRUE(QDir(QDir(folder).filePath(".station.log.tmp")).removeRecursively());
    panel->LogQSOActionExecute();
    EXPECT_FALSE(panel->LogEventLabel->text().contains("not saved")) << panel->LogEventLabel->text().toStdString();
    EXPECT_FALSE(log.EditMode());
    ASSERT_EQ(FileLines().size(), 1);
    EXPECT_TRUE(FileLines()[0].contains(";changed;"));
}

// An import that skips records says so whole: the status line in words that
// fit it, and a box naming every record skipped or taken with a remark (a
// long list in a file beside the log, which the box names). A record
// skipped, or joined into the QSO of another, makes the box a warning.
TEST_F(LogPanelTest, AnImportThatSkipsRecordsShowsItsWholeReport)
{
    // Lengths in characters; the last odd record counts bytes.
    const QByteArray when = "<QSO_DATE:8>20240101 <TIME_ON:4>1200 <BAND:3>20m <MODE:2>CW ";
    auto good = [&](int i) {
        return "<CALL:5>XX2A" + QByteArray::number(i) + " " + when + "<NAME:6>Jürgen <EOR>\r\n";
    };
    const QByteArray noCall = when + "<EOR>\r\n";
    const QString list = Path() + ".import.txt";
    struct Case {
        QByteArray records;
        int qsos;
        QStringList labels; // what the status line may say, longest first
        QString box;        // empty: no box
        QStringList listed; // the list file's lines; empty: no file
        bool warning = true;
    };
    QStringList noCalls;
    for (int i = 2; i <= 26; ++i)
        noCalls << QString("record %1: no CALL").arg(i);
    const Case cases[] = {
        {good(1) + noCall + good(2) + "<CALL:3>??? " + when + "<EOR>\r\n" + "<CALL:5>XX3CC <TIME_ON:4>1200 <EOR>\r\n" +
             good(3) + "<CALL:5>XX2ZZ " + when + "<COMMENT:15>еłвβе<:5>: <EOR>\r\n",
         4,
         {"4 QSOs inserted, 0 QSOs updated, 3 skipped", "4 inserted, 0 updated, 3 skipped"},
         // The last record's comment counts bytes: named with both readings.
         "4 QSOs inserted, 0 QSOs updated\n\n3 ADIF record(s) skipped:\nrecord 2: no CALL\n"
         "record 4 (?\?\?): bad CALL \"???\"\nrecord 5 (XX3CC): no QSO_DATE\n1 ADIF record(s) taken with a remark:\n"
         "record 7 (XX2ZZ): COMMENT read as \"еłвβе<:5>:\" (lengths in bytes); the file counts in characters: "
         "\"еłвβе<:5>: <EOR\""},
        {good(1) + noCall.repeated(25), 1,
         {"1 QSO inserted, 0 QSOs updated, 25 skipped", "1 inserted, 0 updated, 25 skipped"},
         "1 QSO inserted, 0 QSOs updated\n\n25 ADIF record(s) skipped:\nrecord 2: no CALL\nrecord 3: no CALL\n"
         "record 4: no CALL\nrecord 5: no CALL\nrecord 6: no CALL\nrecord 7: no CALL\nrecord 8: no CALL\n"
         "record 9: no CALL\nrecord 10: no CALL\nrecord 11: no CALL\nrecord 12: no CALL\nrecord 13: no CALL\n"
         "record 14: no CALL\nrecord 15: no CALL\nrecord 16: no CALL\nrecord 17: no CALL\nrecord 18: no CALL\n"
         "record 19: no CALL\nrecord 20: no CALL\nrecord 21: no CALL\nand 5 more, every one listed in " + list,
         QStringList({"ADIF import of " + QDir(folder).filePath("in.adi"), "25 ADIF record(s) skipped:"}) + noCalls},
        // A stray byte of Windows-1252 in a UTF-8 file, and a record cut short.
        {good(1) + "<CALL:5>XX2BB " + when + "<NAME:6>M\xFCller <EOR>\r\n" + noCall + good(2) + "<CALL:5>XX2CC " + when,
         4,
         {"4 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) skipped (record 3: no CALL)",
          "4 QSOs inserted, 0 QSOs updated, 1 skipped", "4 inserted, 0 updated, 1 skipped"},
         "4 QSOs inserted, 0 QSOs updated\n\n1 ADIF record(s) skipped:\nrecord 3: no CALL\n"
         "2 ADIF record(s) taken with a remark:\nrecord 2 (XX2BB): NAME not UTF-8, read as Windows-1252: \"Müller\"\n"
         "record 5 (XX2CC): no EOR at the end of the file"},
        {noCall, 0, {"No QSOs imported or updated, 1 ADIF record(s) skipped (record 1: no CALL)",
                     "No QSOs imported or updated, 1 skipped", "0 inserted, 0 updated, 1 skipped"},
         "No QSOs imported or updated\n\n1 ADIF record(s) skipped:\nrecord 1: no CALL"},
        // Record end text inside a value: its record is named, the count says so too.
        {good(1) + "<CALL:4>XX2K " + when + "<QTH:15>Town <eor> edge <EOR>\r\n", 2,
         {"2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) read as part of another",
          "2 QSOs inserted, 0 QSOs updated, 1 inside another", "2 inserted, 0 updated, 1 inside another",
          "2 new, 0 updated, 1 in another"},
         "2 QSOs inserted, 0 QSOs updated\n\n1 ADIF record(s) read as part of another:\nrecord 3: read as part of "
         "record 2 (XX2K)\n1 ADIF record(s) taken with a remark:\nrecord 2 (XX2K): QTH holds a record end (\"Town "
         "<eor> edge\"): record 3 of the file is read as part of it"},
        // The same QSO twice in the file: one QSO, and a warning.
        {good(1) + "<CALL:5>XX2A1 " + when + "<COMMENT:5>again <EOR>\r\n", 1,
         {"1 QSO inserted, 1 QSO updated"},
         "1 QSO inserted, 1 QSO updated\n\n1 ADIF record(s) taken with a remark:\nrecord 2 (XX2A1) updated record 1 "
         "(XX2A1)"},
        // All of it at once: the status line keeps the counts that matter.
        {good(1) + "<CALL:5>XX2A1 " + when + "<COMMENT:5>again <EOR>\r\n" + noCall + "<CALL:5>XX5XY " + when +
             "<QTH:15>Town <eor> edge <EOR>\r\n",
         2,
         {"2 QSOs inserted, 1 QSO updated, 1 ADIF record(s) skipped (record 3: no CALL), 1 ADIF record(s) read as part "
          "of another",
          "2 QSOs inserted, 1 QSO updated, 1 skipped, 1 inside another", "2 inserted, 1 updated, 1 skipped, 1 inside another",
          "2 new, 1 updated, 1 skipped, 1 in another"},
         "2 QSOs inserted, 1 QSO updated\n\n1 ADIF record(s) skipped:\nrecord 3: no CALL\n1 ADIF record(s) read as "
         "part of another:\nrecord 5: read as part of record 4 (XX5XY)\n2 ADIF record(s) taken with a remark:\n"
         "record 2 (XX2A1) updated record 1 (XX2A1)\nrecord 4 (XX5XY): QTH holds a record end (\"Town <eor> edge\"): "
         "record 5 of the file is read as part of it"},
        // A length past the end of the file: its record and every one after
        // it are in the box, not only on the status line.
        {good(1) + "<ADDRESS:900>Ring 5 <CALL:5>XX2BB " + when + "<EOR>\r\n" + good(2), 2,
         {"2 QSOs inserted, 0 QSOs updated, 1 ADIF record(s) skipped (record 2 (XX2BB): ADDRESS length 900 runs past "
          "the end of the file)",
          "2 QSOs inserted, 0 QSOs updated, 1 skipped", "2 inserted, 0 updated, 1 skipped"},
         "2 QSOs inserted, 0 QSOs updated\n\n1 ADIF record(s) skipped:\nrecord 2 (XX2BB): ADDRESS length 900 runs past "
         "the end of the file\n1 ADIF record(s) taken with a remark:\nrecord 3 (XX2A2): read from its own start: the "
         "ADDRESS (length 900) of record 2 (XX2BB) runs past the end of the file"},
        // Only remarks: all QSOs are in, the box only informs.
        {good(1) + "<CALL:5>XX2BB " + when, 2, {"2 QSOs inserted, 0 QSOs updated"},
         "2 QSOs inserted, 0 QSOs updated\n\n1 ADIF record(s) taken with a remark:\nrecord 2 (XX2BB): no EOR at the "
         "end of the file",
         {}, false},
        {good(1) + good(2), 2, {"2 QSOs inserted, 0 QSOs updated"}, {}},
    };
    const QString adi = QDir(folder).filePath("in.adi");
    platform::SetOpenFileAnswerer([&](const platform::TSaveFileRequest&) { return adi; });
    QList<platform::MessageRequest> boxes;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        boxes << r;
        return platform::mbOK;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.labels.first().toStdString());
        QFile::remove(Path());
        ASSERT_TRUE(log.Open());
        {
            QFile f(adi);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("<EOH>\r\n" + c.records);
        }
        boxes.clear();
        QFile::remove(list);
        panel->LogImportActionExecute();
        EXPECT_EQ(int(log.LogBook().size()), c.qsos);
        const QString said = panel->LogEventLabel->text();
        EXPECT_TRUE(c.labels.contains(said)) << said.toStdString();
        EXPECT_LE(panel->LogEventLabel->fontMetrics().horizontalAdvance(said),
                  panel->LogEventLabel->contentsRect().width())
            << said.toStdString();
        if (c.box.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, "ADIF Import");
        EXPECT_EQ(boxes[0].type, c.warning ? platform::MsgType::Warning : platform::MsgType::Information);
        EXPECT_EQ(boxes[0].text, c.box);
        QFile written(list);
        EXPECT_EQ(written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()).split("\r\n", Qt::SkipEmptyParts)
                                                    : QStringList(),
                  c.listed);
    }
    platform::SetOpenFileAnswerer({});
    platform::SetMessageAnswerer({});
}
