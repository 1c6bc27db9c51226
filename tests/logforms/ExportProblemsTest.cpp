// Exports never make up a QSO from a logbook line they cannot read, and say
// what they left out or cut.
#include "tests/logbook/LogbookFixture.h"

#include "logforms/CabrilloExportForm.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using logtest::LogbookTest;
using logtest::QSO;

namespace {

// Goes through TLogRecord: it reads the fixture's plain QSO line, sets frequency, reports and
// exchanges, and writes the record out again, so the fields stand where the reader looks for them.
QString Contest(const QString& call, const QString& time, const QString& stx = "001", const QString& srx = "057",
                const QString& rst = "599")
{
    TLogRecord r;
    r.ExplodeQSOLine(QSO(call, "20190312", time, "20m", "SSB"));
    r.SetFreqAsString("14.205");
    r.SetRSTSent(rst);
    r.SetRSTRcvd("599");
    r.SetSTX(stx);
    r.SetSRX(srx);
    return r.QSOLine();
}

// Opens a logbook with one readable and one damaged QSO, so that an export has something to write
// and something to report. Texts the export sends to its callback gather in texts.
class ExportProblemsTest : public LogbookTest {
protected:
    ExportProblemsTest()
    {
        // Both lines come from the same helper and differ in call and time alone. The damaged one
        // still holds XX3CC, which lets the tests look for that call in the output.
        good = Contest("XX2BB", "143205");
        // A time the reader cannot take: the rest of the line would be defaults.
        damaged = Contest("XX3CC", "143305").replace(";143305;", ";14:3x;");
        // File line 3: after the header and the QSO before it.
        Write(logtest::Crlf({TLogRecord::FileHeader(), good, damaged}));
        log.Open();
        // ADIFExport reports through this callback for a plain ADIF file too, not just for LoTW.
        log.OnLoTWExport = [this](const QString& t) { texts << t; };
    }

    QString good, damaged;
    QStringList texts;
    // Holds just for the log the constructor writes; a test that writes another log has to spell
    // out its own line number.
    const QString named = "test.log line 3: bad TIME_ON \"14:3x\"";
};

} // namespace

TEST_F(ExportProblemsTest, CabrilloLeavesADamagedLineOutAndNamesIt)
{
    TCabrilloHeader h;
    h.Callsign = "XX1AA";
    TLogRecord r;
    int qsos = 0;
    TCabrilloProblems problems;
    const QStringList lines = cabrillo::PrepareCabrillo(h, log.LogBook(), r, &qsos, &problems);
    EXPECT_EQ(qsos, 1);
    // Calls fill 13 columns and exchanges 6, each with a space after it: XX1AA is followed by 8 +
    // 1 spaces, 001 by 3 + 1. 14.205 MHz comes out as 14205 and SSB as PH.
    EXPECT_EQ(lines.filter("QSO:"), QStringList({"QSO: 14205 PH 2019-03-12 1432 XX1AA         599 001    XX2BB"
                                                 "         599 057    0"}));
    ASSERT_EQ(problems.Unread.size(), 1u);
    EXPECT_EQ(problems.Unread[0], std::pair(damaged, QString("bad TIME_ON \"14:3x\"")));
    // The problem carries the raw line and the reason; NameUnreadLines turns the line into a file
    // name and line number.
    EXPECT_EQ(log.NameUnreadLines(problems.Unread), QStringList({named}));

    // Through the dialog: the preview's problem list, the warning on Save,
    // the status line; with a call too long for its columns as well.
    const QString longCall = Contest("VERYLONGCALLSIGN/QRP", "143405");
    Write(logtest::Crlf({TLogRecord::FileHeader(), good, longCall, damaged}));
    log.Open();
    QString shown, warned;
    platform::SetSaveFileAnswerer([&](const platform::TSaveFileRequest& req) { return QDir(folder).filePath("c.LOG"); });
    platform::SetMessageAnswerer([&](const platform::MessageRequest& m) {
        warned = m.text;
        return platform::mbOK;
    });
    // Stands in for running the dialog: it fills in the call, makes the preview, reads the list
    // and then saves. The list is read here, while the form is sure to exist. isHidden() is asked,
    // not isVisible(), since the children of a window that is not shown do not count as visible.
    platform::SetModalRunner([&](QDialog& d) {
        auto& form = dynamic_cast<TCabrilloExportForm&>(d);
        form.CallsignEdit->setText("XX1AA");
        form.CabrilloButton->click();
        shown = form.ProblemsMemo->isHidden() ? QString() : form.ProblemsMemo->toPlainText();
        form.OKButton->click();
        return form.result();
    });
    CabrilloExport(log);
    // The lambdas hold references to local variables of this test, so they must not stay installed
    // after it.
    platform::SetModalRunner({});
    platform::SetSaveFileAnswerer({});
    platform::SetMessageAnswerer({});
    const QString listed = "1 logbook line(s) not read and left out:\n  test.log line 4: bad TIME_ON \"14:3x\"\n"
                           "1 text(s) too long for their columns:\n  2019-03-12 1434 VERYLONGCALLSIGN/QRP: CALL "
                           "\"VERYLONGCALLSIGN/QRP\" cut to \"VERYLONGCALLS\"";
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(warned, "c.LOG written, but:\n" + listed);
    EXPECT_EQ(events.last(), "c.LOG written: 1 logbook line(s) not read and left out; 1 text(s) too long for their "
                             "columns");
    const QByteArray file = Read("c.LOG");
    // The QSO with the cut call is still written; the damaged line alone is missing.
    EXPECT_EQ(file.count("QSO:"), 2);
    EXPECT_FALSE(file.contains("XX3CC"));
}

TEST_F(ExportProblemsTest, ADIFAndLoTWExportsNameTheLinesTheyCouldNotRead)
{
    for (const bool lotw : {false, true}) {
        SCOPED_TRACE(lotw ? "LoTW" : "ADIF");
        texts.clear();
        const QString adi = QDir(folder).filePath("out.adi");
        log.ADIFExport(adi, lotw, "19450101");
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts[0], "1 QSO exported to: " + adi + "\n1 logbook line(s) not read and not exported:\n  " + named);
        EXPECT_TRUE(events.contains("1 QSO exported, 1 logbook line(s) not read"));
        const QByteArray file = Read("out.adi");
        EXPECT_EQ(file.count("<EOR>"), 1);
        EXPECT_FALSE(file.contains("XX3CC"));
    }

    // Nothing else to export: still named. A damaged line of a day before
    // the start date is no part of the export.
    Write(logtest::Crlf({TLogRecord::FileHeader(), damaged}));
    log.Open();
    texts.clear();
    EXPECT_FALSE(log.ADIFExport(QDir(folder).filePath("none.adi"), false, "19450101"));
    EXPECT_EQ(texts, QStringList({"No QSOs exported\n1 logbook line(s) not read and not exported:\n  test.log line 2: "
                                  "bad TIME_ON \"14:3x\""}));
    EXPECT_EQ(events.last(), "No QSOs exported, 1 logbook line(s) not read");
    texts.clear();
    // The damaged line still has a readable date, 20190312. That is before 20200101, so the line
    // goes without a report.
    EXPECT_FALSE(log.ADIFExport(QDir(folder).filePath("none.adi"), false, "20200101"));
    EXPECT_EQ(texts, QStringList({"No QSOs exported"}));
}

TEST(CabrilloColumns, EveryCutTextIsListed)
{
    struct Case {
        const char* what;
        QString line, own;
        QStringList cut;
    };
    const QString qso = "2019-03-12 1432 ";
    const Case cases[] = {
        {"nothing too long", Contest("XX2BB", "143205"), "XX1AA", {}},
        {"call", Contest("VERYLONGCALLSIGN/QRP", "143205"), "XX1AA",
         {qso + "VERYLONGCALLSIGN/QRP: CALL \"VERYLONGCALLSIGN/QRP\" cut to \"VERYLONGCALLS\""}},
        {"own call", Contest("XX2BB", "143205"), "XX1AAAAAAAAAAAA/MM",
         {qso + "XX2BB: sent call \"XX1AAAAAAAAAAAA/MM\" cut to \"XX1AAAAAAAAAA\""}},
        {"exchanges and report", Contest("XX2BB", "143205", "1234567", "CQWW-DX", "5991"), "XX1AA",
         {qso + "XX2BB: RST_SENT \"5991\" cut to \"599\"", qso + "XX2BB: STX \"1234567\" cut to \"123456\"",
          qso + "XX2BB: SRX \"CQWW-DX\" cut to \"CQWW-D\""}},
        {"six characters fit", Contest("XX2BB", "143205", "123456", "ABCDEF"), "XX1AA", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLogRecord r;
        r.ExplodeQSOLine(c.line);
        QStringList cut;
        const QString line = r.GetCabrilloRecord(c.own, &cut);
        // The sum of the columns: 30 up to and including the time, 14 + 4 + 7 for each station's
        // call, report and exchange, and 1 for the last digit, so 30 + 2 * 25 + 1 = 81.
        EXPECT_EQ(line.size(), 81) << "the columns stay";
        EXPECT_EQ(cut, c.cut);
    }

    // A frequency of more than five digits on an HF band becomes the band edge.
    TLogRecord r;
    r.ExplodeQSOLine(Contest("XX2BB", "143205"));
    r.SetBandAsString("10m");
    r.SetFreqAsString("123456.7");
    QStringList cut;
    // Position 5 follows "QSO: ". 123456.7 MHz would need the nine digits 123456700 in a column of
    // five.
    EXPECT_EQ(r.GetCabrilloRecord("XX1AA", &cut).mid(5, 5), "28000");
    EXPECT_EQ(cut, QStringList({qso + "XX2BB: FREQ 123456700 kHz written as the band edge \"28000\""}));
    cut.clear();
    r.SetBandAsString("6m");
    r.SetFreqAsString("50.125");
    r.GetCabrilloRecord("XX1AA", &cut);
    EXPECT_EQ(cut, QStringList()) << "6 m is written as the band";
}
