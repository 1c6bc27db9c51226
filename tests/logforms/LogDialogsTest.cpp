// The ADIF export, LoTW upload and LoTW report dialogs on a logbook in a
// temporary folder, with a stand-in tqsl script and a local web server as
// the report service.
#include "tests/logbook/LogbookFixture.h"

#include "logforms/LoTWDownloadDlg.h"
#include "logforms/LogADIFExportDlg.h"
#include "logforms/LogLoTWExportDlg.h"
#include "logforms/LogPanel.h"
#include "platform/core/BusyCursor.h"
#include "platform/net/WebClient.h"
#include "tests/support/FakeWebServer.h"
#include "tests/support/ManualClock.h"
#include "tests/support/Pty.h"
#include "tests/support/TextFit.h"
#include "widgets/RCLabel.h"

#include <QFontMetrics>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QHeaderView>
#include <QTableWidget>
#include <QTcpServer>

using logtest::LogbookTest;
using logtest::QSO;
using testsupport::FakeWebRequest;
using testsupport::FakeWebResponse;
using testsupport::FakeWebServer;
using testsupport::WaitUntil;

namespace {

// In order of date, with calls of five letters. The tests rely on both: a start date of 2019-05-01
// leaves the last two, the newest day is 20190601, and each call is exported under the tag CALL:5.
const QStringList kThreeQSOs = {QSO("XX2BB", "20190312", "143205", "20m", "SSB"),
                                QSO("XX3CC", "20190501", "100000", "40m", "CW"),
                                QSO("XX4DD", "20190601", "120000", "15m", "CW")};

// ---------------------------------------------------------------------------
// ADIF export

class ADIFExportDlgTest : public LogbookTest {
protected:
    // SetLogInterface binds the dialog to the log's OnLoTWExport, so texts of later exports reach
    // its label until the dialog is closed.
    ADIFExportDlgTest()
    {
        dlg.FFileName = QDir(folder).filePath("export.adi");
        dlg.SetLogInterface(&log);
    }
    QString Exported() const { return QString::fromLatin1(Read("export.adi")); }

    // Fixes "today" for the date proposal. It stands before dlg because members are built in the
    // order of declaration, so the dialog finds the clock already set.
    testsupport::ManualClock clock{QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::UTC)};
    TLogADIFExportDlg dlg;
};

TEST_F(ADIFExportDlgTest, AllOrSinceADate)
{
    // calls are the QSOs that must be in the file, absent those that must not; empty calls mean
    // that no file may be written at all.
    struct Case {
        bool since;
        QString date;
        QStringList calls, absent;
    };
    const Case cases[] = {
        {false, "", {"XX2BB", "XX3CC", "XX4DD"}, {}},
        {true, "2019-05-01", {"XX3CC", "XX4DD"}, {"XX2BB"}},
        {true, "2019-06-02", {}, {"XX2BB", "XX3CC", "XX4DD"}},
    };
    for (const Case& c : cases) {
        OpenWith(kThreeQSOs);
        // A file left by the case before would spoil the check that an empty export writes none.
        QFile::remove(dlg.FFileName);
        // A fresh dialog for each case, as an export that ran leaves the dialog's controls
        // disabled.
        TLogADIFExportDlg d;
        d.FFileName = dlg.FFileName;
        d.SetLogInterface(&log);
        (c.since ? d.ExportSinceRB : d.ExportAllRB)->setChecked(true);
        EXPECT_EQ(d.DateEdit->isEnabled(), c.since);
        if (c.since)
            d.DateEdit->setText(c.date);
        d.ExportButton->click();
        // One dialog gives one export: the controls go off even when no QSO was found. The casts
        // give the list a single element type, which the loop needs.
        for (QWidget* w : {static_cast<QWidget*>(d.DateEdit), static_cast<QWidget*>(d.ExportAllRB),
                           static_cast<QWidget*>(d.ExportSinceRB), static_cast<QWidget*>(d.ExportButton)})
            EXPECT_FALSE(w->isEnabled()) << c.date.toStdString();
        const QString text = Exported();
        if (c.calls.isEmpty()) {
            EXPECT_EQ(d.ExportEventLabel->text(), "No QSOs exported");
            EXPECT_FALSE(QFile::exists(dlg.FFileName));
            continue;
        }
        EXPECT_EQ(d.ExportEventLabel->text(), QString("%1 QSOs exported to: %2").arg(c.calls.size()).arg(d.FFileName));
        EXPECT_TRUE(text.startsWith("ADIF Export from Mavrotel")) << text.toStdString();
        EXPECT_TRUE(text.contains("<EOH>"));
        EXPECT_EQ(text.count("<EOR>", Qt::CaseInsensitive), c.calls.size());
        for (const QString& call : c.calls)
            EXPECT_TRUE(text.contains("<CALL:5>" + call)) << call.toStdString();
        for (const QString& call : c.absent)
            EXPECT_FALSE(text.contains(call)) << call.toStdString();
        // The newest QSO exported is remembered, not the start date that was asked for. The case
        // without QSOs has left the loop body before this point.
        EXPECT_EQ(log.LastADIFExport, "20190601");
    }
}

TEST_F(ADIFExportDlgTest, TheDateProposal)
{
    const std::pair<QString, QString> cases[] = {
        {"", "2024-07-15"},         // never exported: today
        {"20190312", "2019-03-12"}, // the newest QSO of the last export
        {"2019x", "2024-01-01"},    // no date: the first of January
    };
    for (const auto& [last, shown] : cases) {
        // Has to be set before SetLogInterface, which is where the dialog gets the log and fills
        // in its proposal.
        log.LastADIFExport = last;
        TLogADIFExportDlg d;
        d.SetLogInterface(&log);
        EXPECT_EQ(d.DateEdit->text(), shown) << last.toStdString();
    }
    // After an export the next dialog proposes its newest QSO.
    OpenWith(kThreeQSOs);
    // The export stores 20190601 in the log, not in the dialog, so a second dialog on the same log
    // can propose it.
    dlg.ExportButton->click();
    TLogADIFExportDlg next;
    next.SetLogInterface(&log);
    EXPECT_EQ(next.DateEdit->text(), "2019-06-01");
}

TEST_F(ADIFExportDlgTest, AResultOfSeveralLinesIsShownWhole)
{
    TLogRecord r;
    r.ExplodeQSOLine(QSO("XX2BB", "20190312", "143205", "20m", "SSB"));
    // Letters outside Latin-1 make the result longer by a line that names the encoding, which is
    // the text of several lines needed here.
    r.SetName(QString::fromUtf8("Дмитрий"));
    OpenWith({r.QSOLine()});
    dlg.show();
    // Taken after show(), so that the growth measured below comes from the longer result and not
    // from the first layout.
    const int before = dlg.height();
    dlg.ExportButton->click();
    EXPECT_TRUE(dlg.ExportEventLabel->text().contains("\nWritten as UTF-8"));
    EXPECT_GE(dlg.height(), dlg.sizeHint().height());
    EXPECT_GT(dlg.height(), before);
}

TEST_F(ADIFExportDlgTest, AnImpossibleDateExportsNothing)
{
    OpenWith(kThreeQSOs);
    // A month 13, a day that February does not have, and a date broken off while typing. One
    // dialog serves all three, since a refused date leaves the button enabled.
    for (const char* date : {"2019-13-45", "2019-02-30", "2019-0"}) {
        dlg.ExportSinceRB->setChecked(true);
        dlg.DateEdit->setText(date);
        dlg.ExportButton->click();
        EXPECT_EQ(dlg.ExportEventLabel->text(), "Invalid date") << date;
        EXPECT_FALSE(QFile::exists(dlg.FFileName)) << date;
        EXPECT_TRUE(dlg.ExportButton->isEnabled()) << "the date can be mended";
    }
}

// The result names the file; a long path wraps and the dialog makes room
// instead of drawing it over the buttons.
TEST_F(ADIFExportDlgTest, TheResultReadsWholeAboveTheButtons)
{
    OpenWith(kThreeQSOs);
    dlg.FFileName = QDir(folder).filePath("a folder with a rather long name/and another one inside it/export.adi");
    // The folders are made beforehand, so the export has a place to write to and the test is about
    // the length of the path alone.
    QDir().mkpath(QFileInfo(dlg.FFileName).absolutePath());
    dlg.show();
    dlg.ExportButton->click();
    ASSERT_TRUE(WaitUntil([&] { return dlg.ExportEventLabel->text().contains("export.adi"); }))
        << dlg.ExportEventLabel->text().toStdString();
    // Lets pending layout events run; until then the geometry read below could still be that of
    // the shorter text.
    QCoreApplication::processEvents();
    const auto found = testsupport::UnreadableTexts(dlg);
    EXPECT_TRUE(found.empty()) << testsupport::Describe(found).toStdString();
    // geometry() and y() both count from the parent widget, so the comparison relies on the label
    // and the buttons sharing one.
    const QRect text = dlg.ExportEventLabel->geometry();
    EXPECT_LT(text.bottom(), dlg.ExportButton->y());
    EXPECT_LT(text.bottom(), dlg.OKButton->y());
}

TEST_F(ADIFExportDlgTest, ALateTextAfterCloseReachesNothing)
{
    OpenWith(kThreeQSOs);
    // done() is called without an export before it: closing must release the callback however the
    // dialog was used.
    dlg.done(QDialog::Rejected);
    EXPECT_FALSE(log.OnLoTWExport) << "the binding ends with the dialog";
    // Emptied so that any text found after the next export could only have come from that export.
    dlg.ExportEventLabel->clear();
    log.ADIFExport(dlg.FFileName, false, "19450101");
    EXPECT_TRUE(dlg.ExportEventLabel->text().isEmpty());

    // A dialog that is gone: the engine still runs and nothing is touched.
    auto* gone = new TLogADIFExportDlg;
    gone->SetLogInterface(&log);
    // Deleted without done(), so here it is the destructor that must leave no callback into the
    // dead dialog.
    delete gone;
    EXPECT_TRUE(log.ADIFExport(dlg.FFileName, false, "19450101"));
}

// ---------------------------------------------------------------------------
// LoTW export and upload

// Records its arguments, prints TQSL's own lines, waits while the test holds
// the pipe "gate" (an upload takes a while) and ends with the code in the
// file "how". For 8 it speaks German, as TQSL does when that language is
// chosen in its preferences. Shell built-ins only, so a run costs little
// more than starting the shell.
const char* kFakeTQSL = R"SH(#!/bin/sh
dir=${0%/*}
printf '%s\n' "$@" > "$dir/argv.txt"
echo "06:05:56 PM: Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA"
[ -p "$dir/gate" ] && read -r go < "$dir/gate"
read -r how < "$dir/how"
case "$how" in
  0) echo "06:05:56 PM: Attempting to upload 2 QSOs"
     echo "06:05:56 PM: $8: Log uploaded successfully with result \"File queued for processing\"!"
     echo "06:05:56 PM: Final Status: Success (0)" ;;
  2) echo "06:05:56 PM: Final Status: Upload Rejected (2)" ;;
  8) echo "06:05:56 PM: $8: 2 QSOs wurden bereits hochgeladen"
     echo "06:05:56 PM: Keine Daten ausgegeben"
     echo "06:05:56 PM: Final Status: No QSOs written (8)" ;;
  11) echo "06:05:56 PM: Attempting to upload 2 QSOs"
      echo "06:05:56 PM: $8: Unable to upload - either your Internet connection is down or LoTW is unreachable."
      echo "06:05:56 PM: Final Status: LoTW Connection Failed (11)" ;;
esac
exit "$how"
)SH";

// Runs the real upload path against the script above. The test chooses the script's exit code with
// Tell(), opens a dialog with Dialog(), and reads the outcome from the memo, the logbook and the
// ADIF file. Tests that need TQSL to be still at work hold it with a TQSLGate.
class LoTWExportDlgTest : public LogbookTest {
protected:
    LoTWExportDlgTest()
    {
        // Fills oldPath, which the destructor hands back. bin is the script's folder, where it
        // looks for "how" and "gate" and leaves argv.txt. This comes before Stations(), which
        // makes the interface look for the program again.
        bin = logtest::InstallFakeTQSL(temp.Root(), kFakeTQSL, oldPath);
        Stations({"Home"});
        adi = QDir(folder).filePath("upload.adi");
    }
    ~LoTWExportDlgTest() override
    {
        logtest::RemoveFakeTQSL(oldPath);
    }

    // Writes TQSL's station file with the given locations for XX1AA and one more, Club, for
    // another call, which the dialog must not offer. Can be called again within a test; dialogs
    // made afterwards show the new list.
    void Stations(const QStringList& names)
    {
        QDir().mkpath(temp.Root() + "/tqsl");
        QFile f(temp.Root() + "/tqsl/station_data");
        f.open(QIODevice::WriteOnly);
        QString xml = "<?xml version=\"1.0\"?>\n<StationDataFile>\n";
        for (const QString& n : names)
            xml += QString(" <StationData name=\"%1\"><CALL>XX1AA</CALL></StationData>\n").arg(n);
        xml += " <StationData name=\"Club\"><CALL>XX9ZZ</CALL></StationData>\n</StationDataFile>\n";
        f.write(xml.toUtf8());
        f.close();
        // An empty path means no program is configured, so TQSL is looked up through PATH.
        log.LoTWInterface().SetTQSLPath({});
        // Setting another call first makes the next line a real change of call, even if XX1AA was
        // already set.
        log.SetMyCall("XX1AB");
        log.SetMyCall("XX1AA");
    }

    // Sets the exit code of the script's next run. No newline is written; the shell's read still
    // fills its variable at the end of the file, and the script does not look at read's own
    // result. The file must be there before the script gets to it.
    void Tell(const QByteArray& how)
    {
        QFile f(bin + "/how");
        f.open(QIODevice::WriteOnly);
        f.write(how);
    }

    std::unique_ptr<TLogLoTWExportDlg> Dialog()
    {
        // File name and log are set before any click. All dialogs made here share the one file adi
        // unless a test changes it, so a test that looks for the file must remove it between runs.
        auto d = std::make_unique<TLogLoTWExportDlg>();
        d->FFileName = adi;
        d->SetLogInterface(&log);
        return d;
    }

    QString bin, adi;
    QByteArray oldPath;
};

TEST_F(LoTWExportDlgTest, SizeCallAndLocations)
{
    auto d = Dialog();
    EXPECT_EQ(d->size(), QSize(512, 370));
    EXPECT_TRUE(d->TQSLGroupBox->isEnabled());
    EXPECT_EQ(d->CallsignEdit->text(), "XX1AA");
    // The station file holds two locations, but Club belongs to XX9ZZ.
    EXPECT_EQ(d->MyStationLocationsCB->count(), 1);
    EXPECT_FALSE(d->MyStationLocationsCB->isEnabled()) << "a single location leaves nothing to choose";

    Stations({"Home", "Portable"});
    // The location list belongs to the dialog that was filled from it, so a new one is needed to
    // see the changed file.
    d = Dialog();
    EXPECT_TRUE(d->MyStationLocationsCB->isEnabled());
    EXPECT_EQ(d->MyStationLocationsCB->currentText(), "Home");

    // With PATH pointing nowhere the lookup must be repeated, or the program found earlier would
    // still be in use.
    qputenv("PATH", "/nonexistent");
    log.LoTWInterface().SetTQSLPath({});
    d = Dialog();
    EXPECT_FALSE(d->TQSLGroupBox->isEnabled());
}

TEST_F(LoTWExportDlgTest, WithoutTQSLTheWaitEnds)
{
    qputenv("PATH", "/nonexistent");
    log.LoTWInterface().SetTQSLPath({});
    OpenWith(kThreeQSOs);
    auto d = Dialog();
    // With no process to wait for, the click has done everything by the time it returns, so the
    // checks need no WaitUntil.
    d->ExportButton->click();
    EXPECT_FALSE(d->Waiting());
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
    EXPECT_TRUE(d->ExportButton->isHidden());
    EXPECT_TRUE(d->Memo1->toPlainText().contains("3 QSOs exported to: " + adi));
    EXPECT_TRUE(d->Memo1->toPlainText().trimmed().endsWith("TQSL processing finished with errors"));
    // The ADIF file was written before TQSL was needed; it stays for an upload by hand, and no QSO
    // is marked as sent.
    EXPECT_TRUE(QFile::exists(adi));
    EXPECT_FALSE(Read().contains(";Y;"));
}

TEST_F(LoTWExportDlgTest, TheExitStatusDecidesMarksAndTheFile)
{
    // how is the script's exit code and tick the box that asks for the file to be deleted. Marks
    // depend on the code alone, whereas the file goes only when the code is 0 and the box is
    // ticked.
    struct Case {
        QByteArray how;
        bool tick;
        bool marked, kept;
        const char* ending;
        QString says;
    };
    const Case cases[] = {
        {"0", true, true, false, "TQSL processing finished", "Attempting to upload 2 QSOs"},
        {"0", false, true, true, "TQSL processing finished", "Attempting to upload 2 QSOs"},
        {"2", true, false, true, "TQSL processing finished with errors", "Upload Rejected (2)"},
        // Lines that cannot be read are not passed over in silence.
        {"8", false, false, true, "TQSL processing finished",
         "No count of the QSOs could be read in TQSL's messages; is a language other than English chosen in "
         "TQSL's preferences?\nNothing was uploaded; the QSOs stay marked as not sent"},
        // Nothing uploaded: the file stays, whatever was ticked.
        {"8", true, false, true, "TQSL processing finished", "Nothing was uploaded; the QSOs stay marked as not sent"},
    };
    for (const Case& c : cases) {
        OpenWith(kThreeQSOs);
        Tell(c.how);
        auto d = Dialog();
        d->ExportSinceRB->setChecked(true);
        // Leaves two of the three QSOs, the number the script reports for code 0 and the number of
        // marks counted below.
        d->DateEdit->setText("2019-05-01");
        d->ADIFDeleteCheckBox->setChecked(c.tick);
        d->ExportButton->click();
        // The export's own line is no end: TQSL is still at work.
        EXPECT_TRUE(d->Memo1->toPlainText().contains("2 QSOs exported to: " + adi));
        EXPECT_TRUE(d->Waiting());
        // The dialog holds exactly one busy cursor for as long as it waits, and must give back
        // that one, as the check for 0 further down shows.
        EXPECT_EQ(platform::BusyCursorDepth(), 1);
        EXPECT_FALSE(d->ExportButton->isEnabled());
        // The outcome comes from a separate process through the event loop. The time limit is
        // generous; the loop goes on as soon as the wait is over.
        ASSERT_TRUE(WaitUntil([&] { return !d->Waiting(); }, 20000)) << c.how.toStdString();
        const QString memo = d->Memo1->toPlainText().trimmed();
        EXPECT_TRUE(memo.endsWith(c.ending)) << memo.toStdString();
        EXPECT_TRUE(memo.contains(c.says)) << memo.toStdString();
        EXPECT_TRUE(memo.contains("Signing using Callsign XX1AA"));
        QFile argv(bin + "/argv.txt");
        ASSERT_TRUE(argv.open(QIODevice::ReadOnly));
        // The script prints one argument per line, so index 6 is the seventh argument.
        EXPECT_EQ(QString::fromUtf8(argv.readAll()).split('\n').value(6), "Home") << "the chosen location";
        EXPECT_EQ(platform::BusyCursorDepth(), 0);
        EXPECT_TRUE(d->ExportButton->isHidden());
        // Counts the QSO lines that now carry the mark for sent. The QSO from before the start
        // date must stay unmarked, so a success gives 2 and not 3.
        EXPECT_EQ(Read().count(";Y;N;;;;N;N"), c.marked ? 2 : 0) << c.how.toStdString();
        EXPECT_EQ(QFile::exists(adi), c.kept) << c.how.toStdString() << c.tick;
        // A kept file would otherwise answer the existence check of the next case.
        QFile::remove(adi);
        // Puts the logbook back without marks, so the next case does not count those of this one.
        Write(logtest::Crlf(QStringList{TLogRecord::FileHeader()} + kThreeQSOs));
    }
}

TEST_F(LoTWExportDlgTest, OnlyTheFinalTextEndsTheWaitAndNothingArrivesAfterClose)
{
    OpenWith(kThreeQSOs);
    Tell("0");
    auto d = Dialog();
    d->ExportButton->click();
    ASSERT_TRUE(d->Waiting());
    // Calls the callback by hand with a line such as TQSL prints in the middle of its work. It
    // ends neither in success nor in failure, so the wait has to go on.
    log.OnLoTWExport("06:05:56 PM: Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA");
    EXPECT_TRUE(d->Waiting()) << "an intermediate line only appends";
    EXPECT_TRUE(d->Memo1->toPlainText().endsWith("Signing using Callsign XX1AA, DXCC Entity UNITED STATES OF AMERICA"));
    ASSERT_TRUE(WaitUntil([&] { return !d->Waiting(); }, 20000));

    d->done(QDialog::Accepted);
    EXPECT_FALSE(log.OnLoTWExport) << "the binding ends with the dialog";
    const QString before = d->Memo1->toPlainText();
    // The dialog still exists but is closed. The engine runs an export, and its texts must not be
    // added to the memo.
    log.ADIFExport(adi, false, "19450101");
    EXPECT_EQ(d->Memo1->toPlainText(), before);
    // Now the dialog is destroyed as well, and the export has to work with nobody listening.
    d.reset();
    EXPECT_TRUE(log.ADIFExport(adi, false, "19450101"));
}

// Without a callsign certificate (TQSL 2.6.5's lines, as it prints them)
// the dialog, the status line and its hint say why in TQSL's words; the
// line, too narrow for them, shows as many of them as it holds.
TEST_F(LoTWExportDlgTest, WithoutACertificateTQSLsOwnWordsAreShown)
{
    // Replaces the contents of the installed script. Opening an existing file for writing cuts it
    // to nothing but keeps its permissions, so it can still be run.
    QFile script(bin + "/tqsl");
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "echo 'TQSL Version 2.6.5 [unknown]'\n"
                 "echo 'There are no valid callsign certificates for callsign XX1AA in entity -NONE-.'\n"
                 "echo 'Signing aborted.'\n"
                 "echo 'No records to upload'\n"
                 "echo 'Final Status: No QSOs written(8)'\n"
                 "exit 8\n");
    script.close();
    // The reason line from the script with the log's prefix. The hint must show exactly this, and
    // the status line a beginning of it.
    const QString whole = "LoTW: There are no valid callsign certificates for callsign XX1AA in entity -NONE-.";
    // The panel listens to the same log as the dialog: the memo gets the details, the panel's
    // label the short outcome.
    TLogPanel panel;
    panel.SetLogInterface(&log);
    panel.show();
    OpenWith(kThreeQSOs);
    auto d = Dialog();
    d->ExportButton->click();
    ASSERT_TRUE(WaitUntil([&] { return !d->Waiting(); }, 20000));
    EXPECT_TRUE(d->Memo1->toPlainText().contains("TQSL: \"There are no valid callsign certificates for callsign XX1AA "
                                                 "in entity -NONE-.\"; the QSOs stay marked as not sent"))
        << d->Memo1->toPlainText().toStdString();
    EXPECT_EQ(panel.LogEventLabel->toolTip(), whole);
    // TQSL's line is longer than the window's status line: it shows cut,
    // and says so, never in other words (TQSL signed nothing at all).
    const QString shown = panel.LogEventLabel->text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // chopped(1) takes off the ellipsis; what is left must be the start of the whole text, letter
    // for letter.
    EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("LoTW: There are no valid callsign")) << shown.toStdString();
    // As many letters as the line holds, give or take the last (the cut
    // keeps a pixel's leeway): two more would not fit.
    const QFontMetrics metrics = panel.LogEventLabel->fontMetrics();
    const int room = panel.LogEventLabel->contentsRect().width();
    EXPECT_LE(metrics.horizontalAdvance(shown), room);
    // shown counts the ellipsis as one character. If it holds 40 letters, its size is 41 and
    // left(42) takes two letters more than are shown.
    EXPECT_GT(metrics.horizontalAdvance(whole.left(shown.size() + 1) + QChar(0x2026)), room) << shown.toStdString();
    EXPECT_FALSE(Read().contains(";Y;"));
}

// Closed while TQSL is at work, as an upload takes minutes: its outcome
// still reaches the logging window's status line, whole.
TEST_F(LoTWExportDlgTest, AfterCloseTheOutcomeReachesTheStatusLine)
{
    TLogPanel panel;
    panel.SetLogInterface(&log);
    panel.show();
    struct Case {
        QByteArray how;
        QString status;
        int marked;
    };
    // One failure and one success: the marks in the logbook must follow the outcome even though no
    // dialog is open to receive it.
    const Case cases[] = {
        {"11", "LoTW: LoTW Connection Failed (11)", 0},
        {"0", "LoTW: 2 QSOs marked as sent", 2},
    };
    for (const Case& c : cases) {
        Write(logtest::Crlf(QStringList{TLogRecord::FileHeader()} + kThreeQSOs));
        OpenWith(kThreeQSOs);
        Tell(c.how);
        // Must exist before the click, because the script looks for the pipe once, soon after it
        // starts. With the pipe there it waits until Release(), so the dialog is surely closed
        // before TQSL ends.
        logtest::TQSLGate gate(bin);
        auto d = Dialog();
        d->show();
        d->ExportSinceRB->setChecked(true);
        d->DateEdit->setText("2019-05-01");
        d->ExportButton->click();
        ASSERT_TRUE(d->Waiting());
        // This text is also the marker for the wait below: the outcome has arrived as soon as the
        // label shows something else.
        EXPECT_EQ(panel.LogEventLabel->text(), "2 QSOs exported");
        d->OKButton->click();
        d.reset();
        // Checked while the script is still held: closing the dialog gives back the busy cursor at
        // once, not when TQSL ends.
        EXPECT_EQ(platform::BusyCursorDepth(), 0);
        ASSERT_TRUE(gate.Release());
        ASSERT_TRUE(WaitUntil([&] { return panel.LogEventLabel->text() != "2 QSOs exported"; }, 20000));
        const QString said = panel.LogEventLabel->text();
        EXPECT_EQ(said, c.status);
        EXPECT_LE(panel.LogEventLabel->fontMetrics().horizontalAdvance(said),
                  panel.LogEventLabel->contentsRect().width())
            << said.toStdString();
        EXPECT_EQ(Read().count(";Y;N;;;;N;N"), c.marked) << c.how.toStdString();
        // The box for deleting the file was left alone, so the file remains after success as after
        // failure.
        EXPECT_TRUE(QFile::exists(adi));
        QFile::remove(adi);
    }
}

// A TQSL that cannot be used is named on the logging window's status line in
// the longest of its forms that fits there, and whole in the hint and the
// status.
TEST_F(LoTWExportDlgTest, ATQSLThatCannotBeUsedFitsTheStatusLine)
{
    TLogPanel panel;
    panel.SetLogInterface(&log);
    panel.show();
    const QString setting = " (TQSLPath= under [LoTW] in the settings file)";
    // Too long for the status line, which forces the general form "at the path set" instead of the
    // path itself.
    const QString far = temp.Root() + "/a folder of programs that nobody uses any more/tqsl";
    const QString plain = temp.Root() + "/plain file";
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // file exists but is not executable, which is a different message from one that is missing.
    QFile(plain).open(QIODevice::WriteOnly);
    // configured is the path set by the user, whole the full message for hint and status, and line
    // the form expected in the panel. For /opt/tqsl the path fits once the prefix "LoTW: " is
    // dropped; for the long path no form that names it fits.
    struct Case {
        QString configured, whole, line;
    };
    const Case cases[] = {
        {"", "TQSL not found: install the trustedqsl package, or name the program with TQSLPath= under [LoTW] in the "
             "settings file",
         "LoTW: TQSL not found, install trustedqsl"},
        {"/opt/tqsl", "TQSL not found at /opt/tqsl" + setting, "TQSL not found at /opt/tqsl"},
        {far, "TQSL not found at " + far + setting, "LoTW: TQSL not found at the path set"},
        {plain, "TQSL at " + plain + " is no program that can be run" + setting,
         "LoTW: TQSL at the path set cannot be run"},
    };
    // Hides the fixture's script, so the case with no configured path finds no program either.
    qputenv("PATH", "/nonexistent");
    for (const Case& c : cases) {
        log.LoTWInterface().SetTQSLPath(c.configured);
        OpenWith(kThreeQSOs);
        auto d = Dialog();
        d->ExportButton->click();
        EXPECT_FALSE(d->Waiting());
        EXPECT_EQ(panel.LogEventLabel->text(), c.line) << c.configured.toStdString();
        EXPECT_LE(panel.LogEventLabel->fontMetrics().horizontalAdvance(panel.LogEventLabel->text()),
                  panel.LogEventLabel->contentsRect().width())
            << c.configured.toStdString();
        EXPECT_EQ(panel.LogEventLabel->toolTip(), c.whole);
        EXPECT_EQ(log.Status(), c.whole);
        EXPECT_TRUE(d->Memo1->toPlainText().contains(c.whole + ". Upload failed.")) << d->Memo1->toPlainText().toStdString();
        // The export itself succeeded and left its file, although the upload failed; the next case
        // starts without it.
        QFile::remove(adi);
    }
    // Any other text stays as it is said.
    log.ShowStatus("LoTW: 1 QSO marked as sent");
    EXPECT_EQ(panel.LogEventLabel->text(), "LoTW: 1 QSO marked as sent");
    EXPECT_EQ(panel.LogEventLabel->toolTip(), "LoTW: 1 QSO marked as sent");
}

// A second upload asked for in a new dialog while the first TQSL still
// works is refused in words the user sees there, and costs the first
// nothing.
TEST_F(LoTWExportDlgTest, ASecondDialogWhileTQSLWorksIsToldSo)
{
    // Keeps the first TQSL running through all that the second dialog does, until Release() below.
    logtest::TQSLGate gate(bin);
    OpenWith(kThreeQSOs);
    Tell("0");
    auto first = Dialog();
    first->ExportSinceRB->setChecked(true);
    first->DateEdit->setText("2019-05-01");
    first->ExportButton->click();
    ASSERT_TRUE(first->Waiting());
    // Closing the first dialog ends its hold on the callback, so the refusal can be read in the
    // second one. The upload itself goes on.
    first->OKButton->click();

    auto second = Dialog();
    // A file name and a ticked box that differ from the first upload's, so that a mix-up of the
    // two would show in the files.
    second->FFileName = QDir(folder).filePath("second.adi");
    second->ADIFDeleteCheckBox->setChecked(true);
    second->ExportButton->click();
    EXPECT_FALSE(second->Waiting());
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
    // The whole memo is compared: the refusal comes before the ADIF export, so no line about
    // exported QSOs stands above it. File and count are those of the running upload.
    EXPECT_EQ(second->Memo1->toPlainText(), "TQSL is still uploading " + adi +
                                                " (2 QSOs): nothing was exported; export again once its result is "
                                                "shown");
    EXPECT_FALSE(QFile::exists(second->FFileName));
    second->OKButton->click();
    ASSERT_TRUE(gate.Release());
    // Both dialogs are closed, so no dialog's Waiting() can tell when the upload is over; the
    // interface is asked instead.
    ASSERT_TRUE(WaitUntil([&] { return !log.LoTWInterface().Running(); }, 20000));
    EXPECT_EQ(log.Status(), "LoTW: 2 QSOs marked as sent");
    EXPECT_EQ(Read().count(";Y;N;;;;N;N"), 2);
    EXPECT_TRUE(QFile::exists(adi)) << "the second dialog's tick is not the first upload's";
}

// ---------------------------------------------------------------------------
// LoTW report

QByteArray Report(const QList<QByteArray>& records)
{
    QByteArray r = "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n"
                   "<APP_LoTW_LASTQSL:19>2026-03-01 12:34:56\n<APP_LoTW_NUMREC:1>" +
                   QByteArray::number(records.size()) + "\n<eoh>\n";
    for (const QByteArray& rec : records)
        r += rec + " <QSL_RCVD:1>Y <eor>\n";
    return r + "<APP_LoTW_EOF>\n";
}

// Each matches one of kThreeQSOs in call, band, mode, date and time, so an update can confirm all
// three. Bands are in capitals here, while the logbook writes them small.
const QList<QByteArray> kThreeQSLs = {
    "<STATION_CALLSIGN:5>XX1AA <CALL:5>XX2BB <BAND:3>20M <MODE:3>SSB <QSO_DATE:8>20190312 <TIME_ON:6>143205",
    "<STATION_CALLSIGN:5>XX1AA <CALL:5>XX3CC <BAND:3>40M <MODE:2>CW <QSO_DATE:8>20190501 <TIME_ON:6>100000",
    "<STATION_CALLSIGN:5>XX1AA <CALL:5>XX4DD <BAND:3>15M <MODE:2>CW <QSO_DATE:8>20190601 <TIME_ON:6>120000",
};

// The ampersand and the blank have to be encoded in a request, so a leaked password could appear
// in two spellings; the failure test looks for both.
const QString kPassword = QStringLiteral("p&ss word");

// Points the log's LoTW interface at a local HTTPS server. A test sets the reply with Answer(),
// makes a dialog with Dialog() and starts it with Download(). The reports go to a folder apart
// from the logs, so that they do not mix with the logbooks the dialog lists.
class LoTWDownloadDlgTest : public LogbookTest {
protected:
    LoTWDownloadDlgTest()
    {
        EXPECT_TRUE(server.Start());
        // The server's certificate is signed by a test authority, which the client must accept
        // first. The setting is global, so the destructor takes it back.
        platform::SetExtraCACertificates(FakeWebServer::TestAuthority());
        reportFolder = temp.Root() + "/reports";
        QDir().mkpath(reportFolder);
        TLoTWInterface& l = log.LoTWInterface();
        l.LoTWReportHost = server.BaseUrl();
        l.LoTWReportPath = reportFolder;
        l.LoTWUsername = "xx1aa";
        l.LoTWPassword = kPassword;
        // Removes the fixture's own logbook, so the dialog lists just the logs a test writes
        // itself.
        QFile::remove(Path());
    }
    ~LoTWDownloadDlgTest() override { platform::SetExtraCACertificates({}); }

    void Answer(const QByteArray& body)
    {
        // The handler runs later, when a request comes in, and so keeps its own copy of the body.
        server.Handler = [body](const FakeWebRequest&) { return FakeWebResponse{200, "OK", {}, body, -1}; };
    }

    std::unique_ptr<TLoTWDownloadDlg> Dialog()
    {
        auto d = std::make_unique<TLoTWDownloadDlg>();
        d->SetLogInterface(&log);
        return d;
    }

    static QString Cell(const QTableWidget* grid, int row, int column)
    {
        const QTableWidgetItem* item = grid->item(row, column);
        // A cell that was not filled has no item; it reads as empty text here, so waits can ask
        // for cells that are still to come.
        return item ? item->text() : QString();
    }

    // Clicks and waits for the end of the download. True says that the wait is over, not that the
    // download worked; the dialog's Status() tells which.
    bool Download(TLoTWDownloadDlg& d)
    {
        d.DownloadButton->click();
        return WaitUntil([&] { return !d.Waiting(); }, 20000);
    }

    FakeWebServer server;
    QString reportFolder;
};

TEST_F(LoTWDownloadDlgTest, TheLogsOfTheFolderAreListed)
{
    auto empty = Dialog();
    // A folder without logs still leaves one blank row in the grid, so rowCount() cannot tell how
    // many logs there are; Logs() can.
    EXPECT_EQ(empty->StringGrid1->rowCount(), 1);
    EXPECT_EQ(Cell(empty->StringGrid1, 0, 0), "");
    EXPECT_EQ(empty->Logs(), QStringList());
    EXPECT_EQ(empty->StringGrid1->verticalHeader()->defaultSectionSize(), 14);

    // Two logbooks out of order, and three names that must not be listed: an ending in capitals,
    // another ending, and the report's own log.
    for (const char* name : {"b.log", "a.log", "x.LOG", "notes.txt", "lotwreport.log"})
        Write("", name);
    log.LoTWInterface().LoTWReportPath = folder; // its converted report is no logbook
    auto d = Dialog();
    EXPECT_EQ(d->StringGrid1->rowCount(), 2);
    EXPECT_EQ(Cell(d->StringGrid1, 0, 0), "a.log");
    EXPECT_EQ(Cell(d->StringGrid1, 1, 0), "b.log");
    EXPECT_EQ(d->Logs(), QStringList({QDir(folder).filePath("a.log"), QDir(folder).filePath("b.log")}));
    EXPECT_EQ(d->size().width(), 614);
}

TEST_F(LoTWDownloadDlgTest, ThreeQSLsAreShownAndEveryLogIsUpdated)
{
    const QByteArray header = TLogRecord::FileHeader().toUtf8() + "\r\n";
    // The QSOs are spread over two logs, so the update has to go through both files to confirm all
    // three.
    Write(logtest::Crlf({TLogRecord::FileHeader(), kThreeQSOs[0], kThreeQSOs[1]}), "a.log");
    Write(logtest::Crlf({TLogRecord::FileHeader(), kThreeQSOs[2]}), "b.log");
    const QByteArray aBefore = Read("a.log");
    Answer(Report(kThreeQSLs));
    // Has to be set before the dialog is made, which takes its date from it; the same date then
    // goes into the request as qso_qslsince.
    log.LoTWInterface().SetLoTWLastQSLAsString("2019-01-01");
    auto d = Dialog();
    EXPECT_EQ(d->DateEdit->text(), "2019-01-01");
    ASSERT_TRUE(Download(*d));
    EXPECT_EQ(d->Status(), "3 QSLs downloaded from LoTW");
    EXPECT_TRUE(server.Requests.last().Target.contains("qso_qslsince=2019-01-01"));
    EXPECT_FALSE(d->DownloadButton->isEnabled());
    EXPECT_TRUE(d->UpdateButton->isEnabled());
    // The QSLs can reach the grid after the download has ended, so this waits for the call in the
    // last of the three rows. Rows count from 0 without a heading, which makes row 1 the second
    // QSL.
    ASSERT_TRUE(WaitUntil([&] { return d->StringGrid2->rowCount() == 3 && !Cell(d->StringGrid2, 2, 1).isEmpty(); }));
    const QStringList row1 = {Cell(d->StringGrid2, 1, 0), Cell(d->StringGrid2, 1, 1), Cell(d->StringGrid2, 1, 2),
                              Cell(d->StringGrid2, 1, 3), Cell(d->StringGrid2, 1, 4)};
    EXPECT_EQ(row1, QStringList({"XX1AA", "XX3CC", "2019-05-01", "40m", "CW"}));

    d->UpdateButton->click();
    // Waits for the closing text itself, as the status still holds the result of the download when
    // the update begins.
    ASSERT_TRUE(WaitUntil([&] { return d->Status() == "Log update finished"; }, 20000));
    EXPECT_FALSE(d->Waiting());
    EXPECT_FALSE(d->UpdateButton->isEnabled());
    EXPECT_FALSE(d->DownloadButton->isEnabled());
    // Both of the log's QSOs are confirmed by the report, so the two numbers after its name agree;
    // for b.log both are 1.
    EXPECT_EQ(QStringList({Cell(d->StringGrid1, 0, 0), Cell(d->StringGrid1, 0, 1), Cell(d->StringGrid1, 0, 2)}),
              QStringList({"a.log", "2", "2"}));
    EXPECT_EQ(QStringList({Cell(d->StringGrid1, 1, 0), Cell(d->StringGrid1, 1, 1), Cell(d->StringGrid1, 1, 2)}),
              QStringList({"b.log", "1", "1"}));
    for (const char* name : {"a.log", "b.log"}) {
        const QStringList lines = QString::fromUtf8(Read(name)).split("\r\n", Qt::SkipEmptyParts);
        for (int i = 1; i < lines.size(); ++i) {
            TLogRecord r;
            r.ExplodeQSOLine(lines.at(i));
            EXPECT_EQ(r.LoTWQSLRcvd(), "Y") << name << " " << r.Call().toStdString();
        }
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString(name) + ".bak"))) << name;
    }
    // The backup holds the log as it was before the update, byte for byte.
    EXPECT_EQ(Read("a.log.bak"), aBefore);
}

TEST_F(LoTWDownloadDlgTest, NoQSLsLeaveUpdateOffAndFailuresSaySo)
{
    Answer(Report({}));
    auto d = Dialog();
    ASSERT_TRUE(Download(*d));
    EXPECT_EQ(d->Status(), "0 QSLs downloaded from LoTW");
    EXPECT_FALSE(d->UpdateButton->isEnabled());
    EXPECT_EQ(d->StringGrid2->rowCount(), 1);

    // A refused login comes as a web page instead of a report, and must count as a failure, not as
    // a report without QSLs.
    Answer("<html><body><I>USERNAME/PASSWORD INCORRECT</I></body></html>");
    auto failed = Dialog();
    ASSERT_TRUE(Download(*failed));
    EXPECT_TRUE(failed->Status().startsWith("Download failed! ")) << failed->Status().toStdString();
    EXPECT_GT(failed->Status().size(), QString("Download failed! ").size()) << "the reason follows";
    EXPECT_FALSE(failed->Status().contains(kPassword));
    // The same password as it would stand in a request address, where & becomes %26.
    EXPECT_FALSE(failed->Status().contains("p%26ss"));
    EXPECT_FALSE(failed->UpdateButton->isEnabled());
    EXPECT_EQ(platform::BusyCursorDepth(), 0);

    // A failure leaves the button for another try, which is heard.
    ASSERT_TRUE(failed->DownloadButton->isEnabled());
    Answer(Report(kThreeQSLs));
    // The same dialog is used again, so its callback must have outlived the failure.
    ASSERT_TRUE(Download(*failed));
    EXPECT_EQ(failed->Status(), "3 QSLs downloaded from LoTW");
    EXPECT_FALSE(failed->DownloadButton->isEnabled()) << "done once it worked";
}

// A report host that cannot be reached is named, with the reason in words,
// and the status line shows the whole text at the dialog's size.
TEST_F(LoTWDownloadDlgTest, AFailedLinkNamesTheHostAndWhy)
{
    // Port 0 lets the system pick a free port. Once the server is closed nothing listens there,
    // and a connection to it is refused at once.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    // The name ends in .invalid, a domain reserved so that it does not resolve; this gives the
    // failed lookup without depending on a real host.
    const struct {
        QString host;
        QString status;
    } cases[] = {
        {"https://lotw.invalid", "Download failed! host lotw.invalid could not be found"},
        {QString("https://127.0.0.1:%1").arg(port),
         QString("Download failed! host 127.0.0.1 refused the connection on port %1").arg(port)},
    };
    for (const auto& c : cases) {
        log.LoTWInterface().LoTWReportHost = c.host;
        auto d = Dialog();
        d->show();
        ASSERT_TRUE(Download(*d)) << c.host.toStdString();
        EXPECT_EQ(d->Status(), c.status);
        EXPECT_TRUE(d->DownloadButton->isEnabled()) << "another try";
        QCoreApplication::processEvents();
        const auto unreadable = testsupport::UnreadableTexts(*d);
        EXPECT_TRUE(unreadable.empty()) << testsupport::Describe(unreadable).toStdString();
    }

    // The longest kind: a certificate no trusted authority signed.
    platform::SetExtraCACertificates({});
    Answer(Report(kThreeQSLs));
    log.LoTWInterface().LoTWReportHost = server.BaseUrl();
    auto d = Dialog();
    d->show();
    ASSERT_TRUE(Download(*d));
    // Just the beginning is compared, because the reason after it is worded by the TLS library.
    EXPECT_TRUE(d->Status().startsWith("Download failed! no secure connection to host 127.0.0.1: "))
        << d->Status().toStdString();
    // A wrapped status line asks its panel, and the panel the dialog, for room.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const auto unreadable = testsupport::UnreadableTexts(*d);
    EXPECT_TRUE(unreadable.empty()) << testsupport::Describe(unreadable).toStdString();
}

// No report folder was ever chosen and the log folder is not there yet:
// the report goes into the log folder, made for it.
TEST_F(LoTWDownloadDlgTest, AFreshSetupKeepsTheReportInTheLogFolder)
{
    // Neither level of this folder exists yet, so both have to be made before the report can be
    // saved.
    log.LogFolder = temp.Root() + "/new/logs";
    log.LoTWInterface().LoTWReportPath.clear();
    Answer(Report(kThreeQSLs));
    auto d = Dialog();
    ASSERT_TRUE(Download(*d));
    EXPECT_EQ(d->Status(), "3 QSLs downloaded from LoTW");
    EXPECT_TRUE(QFile::exists(temp.Root() + "/new/logs/lotwreport.adi"));
}

TEST_F(LoTWDownloadDlgTest, AnImpossibleDateRequestsNothing)
{
    Answer(Report(kThreeQSLs));
    auto d = Dialog();
    d->DateEdit->setText("2019-13-45");
    d->DownloadButton->click();
    EXPECT_EQ(d->Status(), "Invalid date");
    EXPECT_TRUE(d->DownloadButton->isEnabled());
    EXPECT_FALSE(d->Waiting());
    // The date is checked before anything is sent, so the server, which has a report ready, sees
    // no request.
    EXPECT_TRUE(server.Requests.isEmpty());
}

TEST_F(LoTWDownloadDlgTest, ALateResultAfterCloseReachesNothing)
{
    Answer(Report(kThreeQSLs));
    auto d = Dialog();
    d->DownloadButton->click();
    // Closed while the request is under way. All three callbacks must be released, and the busy
    // cursor with them.
    d->done(QDialog::Rejected);
    EXPECT_FALSE(log.OnLoTWDownload);
    EXPECT_FALSE(log.OnLoTWLog);
    EXPECT_FALSE(log.OnLogImport);
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
    d.reset(); // gone before the answer
    // The download goes on without the dialog; the saved report shows that the answer has come in
    // after the dialog was destroyed.
    ASSERT_TRUE(WaitUntil([&] { return QFile::exists(reportFolder + "/lotwreport.adi"); }, 20000));
    // The steps after a download, called directly with no callback bound: they must run through
    // without reaching for the dialog.
    log.WriteLoTWLog(reportFolder + "/lotwreport.adi");
    log.ADIFImportLoTW({}, {});
}

} // namespace
