// ADIF values older writers use and newer lists hold: a mode that later
// became a submode, propagation modes and QSL flags added to ADIF's lists.
// Each comes into the log, stays through a merge and goes out again.
#include "tests/logbook/LogbookFixture.h"

using logtest::Crlf;
using logtest::LogbookTest;

namespace {

class ADIFValuesTest : public LogbookTest {
protected:
    void Import(const QByteArray& records)
    {
        Write("<EOH>\r\n" + records, "in.adi");
        events.clear();
        log.ADIFImport(QDir(folder).filePath("in.adi"));
    }

    // The records of an ADIF export of the whole log.
    QStringList Exported()
    {
        const QString adi = QDir(folder).filePath("out.adi");
        EXPECT_TRUE(log.ADIFExport(adi, false, "19450101"));
        QFile f(adi);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts).filter("<EOR>");
    }
};

} // namespace

TEST_F(ADIFValuesTest, AnOlderModeIsReadAsItsModeAndSubmode)
{
    OpenWith({});
    Import("<CALL:5>XX2BB <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>20m <MODE:5>PSK31 <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240301 <TIME_ON:4>1010 <BAND:2>6m <MODE:5>JT65A <EOR>\r\n"
           "<CALL:5>XX4DD <QSO_DATE:8>20240301 <TIME_ON:4>1020 <BAND:3>80m <MODE:4>HFSK <EOR>\r\n"
           "<CALL:5>XX5EE <QSO_DATE:8>20240301 <TIME_ON:4>1030 <BAND:3>40m <MODE:3>pcw <EOR>\r\n"
           "<CALL:5>XX6FF <QSO_DATE:8>20240301 <TIME_ON:4>1040 <BAND:3>20m <MODE:5>PSK31 <SUBMODE:5>PSK63 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({
                          "XX1AA;20240301;100000;XX2BB;20m;PSK;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;PSK31;N;N",
                          "XX1AA;20240301;101000;XX3CC;6m;JT65;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;JT65A;N;N",
                          "XX1AA;20240301;102000;XX4DD;80m;HELL;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;HFSK;N;N",
                          "XX1AA;20240301;103000;XX5EE;40m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;PCW;N;N",
                          // The submode the record gives wins.
                          "XX1AA;20240301;104000;XX6FF;20m;PSK;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;PSK63;N;N",
                      }));
    EXPECT_EQ(log.LastImport().Remarks, QStringList());

    // Written back as today's ADIF has it, for an export and for TQSL.
    EXPECT_EQ(Exported().value(0),
              "<STATION_CALLSIGN:5>XX1AA <QSO_DATE:8>20240301 <TIME_ON:6>100000 <CALL:5>XX2BB <BAND:3>20m "
              "<MODE:3>PSK <QSL_SENT:1>N <QSL_RCVD:1>N <LOTW_QSL_SENT:1>N <LOTW_QSL_RCVD:1>N <SUBMODE:5>PSK31 "
              "<EQSL_QSL_SENT:1>N <EQSL_QSL_RCVD:1>N <EOR>");
    TLogRecord r;
    EXPECT_EQ(r.GetLoTWRecord(Book().value(0)),
              "<CALL:5>XX2BB <BAND:3>20m <MODE:3>PSK <QSO_DATE:8>20240301 <TIME_ON:6>100000 <SUBMODE:5>PSK31 <EOR>");
}

// A mode the log has no name for leaves the QSO without one: said.
TEST_F(ADIFValuesTest, AModeTheLogLacksIsNamed)
{
    OpenWith({});
    Import("<CALL:5>XX2BB <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>20m <MODE:4>VARA <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240301 <TIME_ON:4>1010 <BAND:3>20m <MODE:3>ft8 <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({
                          "XX1AA;20240301;100000;XX2BB;20m;;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
                          "XX1AA;20240301;101000;XX3CC;20m;FT8;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
                      }));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX2BB): MODE \"VARA\" not kept (the log has no such value)"}));
}

// A known QSO takes the submode an older mode names; one the file does not
// name stays.
TEST_F(ADIFValuesTest, AnOlderModeUpdatesTheSubmodeOfAKnownQSO)
{
    OpenWith({"XX1AA;20240301;100000;XX2BB;20m;PSK;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
              "XX1AA;20240301;101000;XX3CC;20m;PSK;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;PSK31;N;N"});
    Import("<CALL:5>XX2BB <QSO_DATE:8>20240301 <TIME_ON:6>100000 <BAND:3>20m <MODE:5>PSK63 <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240301 <TIME_ON:6>101000 <BAND:3>20m <MODE:3>PSK <NAME:3>Ann <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({
                          "XX1AA;20240301;100000;XX2BB;20m;PSK;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;PSK63;N;N",
                          "XX1AA;20240301;101000;XX3CC;20m;PSK;;;;;;;;;;;;Ann;;;;;;;;N;;N;;N;N;;;PSK31;N;N",
                      }));
}

// Ground wave, aircraft scatter, line of sight and a queued LoTW upload are
// ADIF's values: imported, kept through a merge that does not name them,
// and exported as they came.
TEST_F(ADIFValuesTest, NewerListValuesAreKeptThroughImportMergeAndExport)
{
    OpenWith({"XX1AA;20240301;090000;XX9ZZ;80m;CW;;;;GWAVE;;;;;;;;;;;;;;;;N;;N;;Q;N;;;;N;N"});
    Import("<CALL:5>XX2BB <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>80m <MODE:2>CW <PROP_MODE:5>GWAVE "
           "<LOTW_QSL_SENT:1>Q <EOR>\r\n"
           "<CALL:5>XX3CC <QSO_DATE:8>20240301 <TIME_ON:4>1010 <BAND:2>2m <MODE:2>FM <PROP_MODE:2>as <EOR>\r\n"
           "<CALL:5>XX4DD <QSO_DATE:8>20240301 <TIME_ON:4>1020 <BAND:4>70cm <MODE:2>FM <PROP_MODE:3>LOS <EOR>\r\n"
           "<CALL:5>XX9ZZ <QSO_DATE:8>20240301 <TIME_ON:6>090000 <BAND:3>80m <MODE:2>CW <NAME:3>Bob <EOR>\r\n");
    const QStringList lines = {
        "XX1AA;20240301;090000;XX9ZZ;80m;CW;;;;GWAVE;;;;;;;;Bob;;;;;;;;N;;N;;Q;N;;;;N;N",
        "XX1AA;20240301;100000;XX2BB;80m;CW;;;;GWAVE;;;;;;;;;;;;;;;;N;;N;;Q;N;;;;N;N",
        "XX1AA;20240301;101000;XX3CC;2m;FM;;;;AS;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
        "XX1AA;20240301;102000;XX4DD;70cm;FM;;;;LOS;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
    };
    EXPECT_EQ(Book(), lines);
    EXPECT_EQ(log.LastImport().Remarks, QStringList());
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Crlf(QStringList{TLogRecord::FileHeader()} + lines));

    EXPECT_EQ(Exported().value(1),
              "<STATION_CALLSIGN:5>XX1AA <QSO_DATE:8>20240301 <TIME_ON:6>100000 <CALL:5>XX2BB <BAND:3>80m "
              "<MODE:2>CW <PROP_MODE:5>GWAVE <QSL_SENT:1>N <QSL_RCVD:1>N <LOTW_QSL_SENT:1>Q <LOTW_QSL_RCVD:1>N "
              "<EQSL_QSL_SENT:1>N <EQSL_QSL_RCVD:1>N <EOR>");
    // TQSL knows aircraft scatter, and refuses a log naming ground wave.
    TLogRecord r;
    EXPECT_EQ(r.GetLoTWRecord(lines[1]),
              "<CALL:5>XX2BB <BAND:3>80m <MODE:2>CW <QSO_DATE:8>20240301 <TIME_ON:6>100000 <EOR>");
    EXPECT_EQ(r.GetLoTWRecord(lines[2]),
              "<CALL:5>XX3CC <BAND:2>2m <MODE:2>FM <QSO_DATE:8>20240301 <TIME_ON:6>101000 <PROP_MODE:2>AS <EOR>");
}
