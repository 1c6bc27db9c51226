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

// A band the record does not give is its frequency's, a mode its
// submode's; what is left at the record's defaults is said, with the default.
TEST_F(ADIFValuesTest, ABandOrModeTheRecordLacksComesFromItsFrequencyOrSubmodeOrIsNamed)
{
    struct Case {
        QByteArray fields; // after CALL, QSO_DATE and TIME_ON
        const char* line;
        const char* remark; // empty: none
    };
    const Case cases[] = {
        {"<FREQ:6>14.074 <MODE:3>FT8", "XX1AA;20240301;100000;XX2BB;20m;FT8;;14.074;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         ""},
        {"<freq:7>144.300 <MODE:3>SSB", "XX1AA;20240301;100000;XX2BB;2m;SSB;;144.300;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         ""},
        {"<FREQ:7>432.200 <MODE:2>FM", "XX1AA;20240301;100000;XX2BB;70cm;FM;;432.200;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         ""},
        {"<FREQ:8>1296.200 <MODE:2>CW",
         "XX1AA;20240301;100000;XX2BB;40m;CW;;1296.200;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "no BAND, taken as 40m (FREQ 1296.200 is on no band of the log)"},
        {"<MODE:2>CW", "XX1AA;20240301;100000;XX2BB;40m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "no BAND, taken as 40m"},
        {"<BAND:3>20m", "XX1AA;20240301;100000;XX2BB;20m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "no MODE, taken as CW"},
        {"<BAND:3>20m <SUBMODE:3>USB", "XX1AA;20240301;100000;XX2BB;20m;SSB;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;USB;N;N", ""},
        {"<BAND:3>20m <SUBMODE:3>FT4", "XX1AA;20240301;100000;XX2BB;20m;FT4;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;FT4;N;N", ""},
        {"<BAND:3>20m <SUBMODE:4>VARA", "XX1AA;20240301;100000;XX2BB;20m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;VARA;N;N",
         "no MODE, taken as CW"},
        {"<BAND:4>23cm <FREQ:8>1296.200 <MODE:2>CW",
         "XX1AA;20240301;100000;XX2BB;;CW;;1296.200;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "BAND \"23cm\" not kept (the log has no such value)"},
        {"<BAND:4>20 m <FREQ:5>7.030 <MODE:2>CW", "XX1AA;20240301;100000;XX2BB;40m;CW;;7.030;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "BAND \"20 m\" not kept (the log has no such value), taken from FREQ as 40m"},
        // The receive band likewise from the receive frequency.
        {"<BAND:3>20m <MODE:2>CW <FREQ:6>14.205 <FREQ_RX:5>7.030", "XX1AA;20240301;100000;XX2BB;20m;CW;40m;14.205;7.030;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N", ""},
        {"<BAND:3>20m <MODE:2>CW <FREQ:6>14.205 <BAND_RX:4>20 m <FREQ_RX:5>7.030", "XX1AA;20240301;100000;XX2BB;20m;CW;40m;14.205;7.030;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "BAND_RX \"20 m\" not kept (the log has no such value), taken from FREQ_RX as 40m"},
        // Values their fields cannot hold are named too.
        {"<FREQ:3>abc <MODE:2>CW", "XX1AA;20240301;100000;XX2BB;40m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "no BAND, taken as 40m; FREQ \"abc\" not kept (the log has no such value)"},
        {"<BAND:3>20m <MODE:2>CW <GRIDSQUARE:3>JO6 <DXCC:3>29a <CQZ:2>AB",
         "XX1AA;20240301;100000;XX2BB;20m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N",
         "GRIDSQUARE \"JO6\" not kept (the log has no such value); DXCC \"29a\" not kept (the log has no such value); "
         "CQZ \"AB\" not kept (the log has no such value)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.toStdString());
        OpenWith({});
        Import("<CALL:5>XX2BB <QSO_DATE:8>20240301 <TIME_ON:4>1000 " + c.fields + " <EOR>\r\n");
        EXPECT_EQ(Book(), QStringList({c.line}));
        EXPECT_EQ(log.LastImport().Remarks,
                  *c.remark ? QStringList({QString("record 1 (XX2BB): ") + c.remark}) : QStringList());
    }

    // Every default a record takes is said, the time's first.
    OpenWith({});
    Import("<CALL:5>XX2BB <QSO_DATE:8>20240301 <NAME:3>Ann <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({"XX1AA;20240301;000000;XX2BB;40m;CW;;;;;;;;;;;;Ann;;;;;;;;N;;N;;N;N;;;;N;N"}));
    EXPECT_EQ(log.LastImport().Remarks,
              QStringList({"record 1 (XX2BB): no TIME_ON, taken as 000000; no BAND, taken as 40m; no MODE, taken as "
                           "CW"}));

    // The band from the frequency finds the QSO the log holds on it.
    OpenWith({"XX1AA;20240301;100000;XX3CC;20m;FT8;;14.074;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N"});
    Import("<CALL:5>XX3CC <QSO_DATE:8>20240301 <TIME_ON:6>100000 <FREQ:6>14.074 <MODE:3>FT8 <NAME:3>Ann <EOR>\r\n");
    EXPECT_EQ(Book(), QStringList({"XX1AA;20240301;100000;XX3CC;20m;FT8;;14.074;;;;;;;;;;Ann;;;;;;;;N;;N;;N;N;;;;N;N"}));
    EXPECT_EQ(events.last(), "0 QSOs inserted, 1 QSO updated");
}
