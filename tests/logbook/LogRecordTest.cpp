/*
 * Checks TLogRecord, which turns one QSO into a line of 36 fields separated by semicolons and
 * back. Setters normalise text on the way in, ExplodeQSOLine fills a record from a line and stops
 * at a bad date or time, and QSOLine writes the record out. kExample and ExampleRecord are the
 * same QSO as text and as setter calls; several tests start from one or the other and compare
 * after a round trip. The remaining tests pin what each setter does with odd input: ignore it,
 * clear the field or fall back to a default.
 */
#include "logbook/LogRecord.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace logtables;

namespace {

// Has to match ExampleRecord field by field, including the N that the six QSL flags hold by
// default.
const QString kExample = QStringLiteral(
    "XX1AA;20190312;143205;XX2BB;20m;SSB;;14.205;;;;59;;57;;nice signal;;Bob;Springfield;FN42;291;NA;05;MA;;N;;N;;N;N;;;;N;N");

// The input is untidy on purpose: small letters, blanks around the call, colons in the time, a
// one-digit zone. kExample shows the tidy form, so rendering this record tests the setters as
// well.
TLogRecord ExampleRecord()
{
    TLogRecord r;
    r.SetStationCallsign("xx1aa");
    EXPECT_TRUE(r.SetQSODateAsString("20190312"));
    EXPECT_TRUE(r.SetTimeOnAsString("14:32:05"));
    r.SetCall(" xx2bb ");
    r.SetBandAsString("20M");
    r.SetModeAsString("SSB");
    r.SetFreqAsString("14.205");
    r.SetRSTSent("59");
    r.SetRSTRcvd("57");
    r.SetComment("nice signal");
    r.SetName("Bob");
    r.SetQTH("Springfield");
    r.SetGridSquare("fn42");
    r.SetDXCC("291");
    r.SetContAsString("na");
    r.SetCQZ("5");
    r.SetState("MA");
    return r;
}

} // namespace

TEST(LogRecord, ExampleRendersExactlyAndReadsBack)
{
    const TLogRecord r = ExampleRecord();
    EXPECT_EQ(r.QSOLine(), kExample);
    // 36 fields make 35 separators; empty fields keep theirs, because the reader goes by position.
    EXPECT_EQ(r.QSOLine().count(u';'), 35);
    EXPECT_EQ(r.CallbookLine(), ";XX2BB;20m;S;");
    // The search text is the first six fields with the separator after them, so it matches the
    // start of a QSO's line whatever its later fields hold.
    EXPECT_EQ(r.QSOLineToFind(), "XX1AA;20190312;143205;XX2BB;20m;SSB;");
    EXPECT_EQ(r.QSODateCabrillo(), "2019-03-12");
    EXPECT_EQ(r.TimeOnAsStringHHMM(), "1432");
    EXPECT_TRUE(r.TimeONHasSeconds());
    EXPECT_TRUE(r.IsComplete());

    TLogRecord back;
    EXPECT_TRUE(back.ExplodeQSOLine(kExample).Ok);
    EXPECT_EQ(back.QSOLine(), kExample);
    // The line holds megahertz, the record whole hertz: 14.205 becomes 14205000.
    EXPECT_EQ(back.Freq(), 14205000);
    EXPECT_EQ(back.DXCCNo(), 291);
    EXPECT_EQ(back.Cont(), TContinent::coNA);
    EXPECT_EQ(back.ModeType(), TModeType::mtPhone);
    EXPECT_EQ(back.QSODate(), QDate(2019, 3, 12));
    // Time is kept as seconds since midnight, here 52325.
    EXPECT_EQ(back.TimeOn(), 14 * 3600 + 32 * 60 + 5);
}

TEST(LogRecord, HeaderNamesTheFieldsInLineOrder)
{
    // Spelled out in full because lines carry no field names. Moving a name here without moving
    // its field would make existing logbooks read wrongly.
    EXPECT_EQ(TLogRecord::FileHeader(),
              "STATION_CALLSIGN;QSO_DATE;TIME_ON;CALL;BAND;MODE;BAND_RX;FREQ;FREQ_RX;PROP_MODE;SAT_NAME;RST_SENT;STX;"
              "RST_RCVD;SRX;COMMENT;CONTACTED_OP;NAME;QTH;GRIDSQUARE;DXCC;CONT;CQZ;STATE;QSL_VIA;QSL_SENT;QSLSDATE;"
              "QSL_RCVD;QSLRDATE;LOTW_QSL_SENT;LOTW_QSL_RCVD;CONTEST_ID;IOTA;SUBMODE;EQSL_QSL_SENT;EQSL_QSL_RCVD");
}

TEST(LogRecord, EveryFieldRoundTripsAndTheLastTakesTheRestOfTheLine)
{
    TLogRecord r = ExampleRecord();
    r.SetBandRXAsString("40m");
    r.SetFreqRXAsString("7.1");
    r.SetPropModeAsString("eme");
    r.SetSATName("AO-7");
    r.SetSTX("001");
    r.SetSRX("123");
    r.SetContactedOP("XX2CC");
    r.SetQSLVia("XX9ZZ");
    // Sent and received flags accept different letters: Q is valid here and V for the received
    // flag below, but not the other way round.
    r.SetQSLSent("Q");
    r.SetQSLSDateAsString("20200101");
    r.SetQSLRcvd("V");
    // Six digits are read as year 20, not 2020. The round trip has to keep even that.
    r.SetQSLRDateAsString("200202");
    r.SetLoTWQSLSent("Y");
    r.SetLoTWQSLRcvd("R");
    r.SetContestID("CQ-WW-SSB");
    r.SetIOTA("EU-005");
    r.SetSubMode("USB");
    r.SeteQSLQSLSent("Y");
    r.SeteQSLQSLRcvd("R");
    const QString line = r.QSOLine();
    TLogRecord back;
    ASSERT_TRUE(back.ExplodeQSOLine(line).Ok);
    // Compares through FieldText by index, so every field is covered and a failure names the one
    // that differs.
    for (int i = 0; i < kFieldCount; ++i)
        EXPECT_EQ(back.FieldText(i), r.FieldText(i)) << kFieldNames[i].toString().toStdString();

    // Anything after the 35th separator belongs to the last field.
    TLogRecord tail;
    // The surplus text is kept instead of being cut off or refused.
    ASSERT_TRUE(tail.ExplodeQSOLine(kExample + ";extra;stuff").Ok);
    EXPECT_EQ(tail.eQSLQSLRcvd(), "N;extra;stuff");
}

TEST(LogRecord, SeparatorsAndLineBreaksInAnyFieldNeverBreakTheLine)
{
    // Holds each character that could break a line or its fields. The semicolon must come out as a
    // comma, the others as blanks.
    const QString nasty = QStringLiteral("a;b\rc\nd\te");
    for (int i = 0; i < kFieldCount; ++i) {
        TLogRecord r = ExampleRecord();
        // Date, time and the table fields cannot hold free text.
        if (!r.SetFieldText(i, nasty))
            continue;
        const QString line = r.QSOLine();
        // Checked for each field in turn: a single semicolon let through would shift all the
        // fields after it.
        EXPECT_EQ(line.count(u';'), 35) << kFieldNames[i].toString().toStdString();
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n') || line.contains(u'\t'));
        TLogRecord back;
        ASSERT_TRUE(back.ExplodeQSOLine(line).Ok);
        // The call near the start and the flag at the very end are read back, so a shift anywhere
        // between them would show. The call is also put into capitals.
        EXPECT_EQ(back.Call(), i == fdCall ? QString("A,B C D E") : QString("XX2BB"));
        EXPECT_EQ(back.eQSLQSLRcvd(), i == fdEQSLQSLRcvd ? QString("a,b c d e") : QString("N"));
    }
}

TEST(LogRecord, LongCommentReadsBackUnchanged)
{
    TLogRecord r = ExampleRecord();
    // 13 characters 30 times make 390, well past the 255 checked below. The blank at the end is
    // trimmed, hence the comparison with the trimmed text.
    const QString comment = QString("long comment ").repeated(30);
    r.SetComment(comment);
    ASSERT_GT(r.QSOLine().size(), 255);
    TLogRecord back;
    back.ExplodeQSOLine(r.QSOLine());
    EXPECT_EQ(back.Comment(), comment.trimmed());
}

TEST(LogRecord, ReaderStopsAtTheFirstBadDateOrTimeAndSaysWhere)
{
    struct Case {
        QString line;
        int stop;
        QString call;
    };
    // Starts with its own separator. Put after "20190312;" it leaves the time empty; tail.mid(1)
    // drops the separator where the case already brings one.
    const QString tail = ";XX2BB;20m;SSB;;14.205;;;;59;;57;;;;;;;;;;;;;N;;N;;N;N;;;;N;N";
    const Case cases[] = {
        {"XX1AA;20190312;" + tail, fdTimeOn, ""},          // empty time
        {"XX1AA;20190312;14x2;" + tail.mid(1), fdTimeOn, ""},
        {"XX1AA;20190230;143205" + tail, fdQSODate, ""},   // no such day
        {"XX1AA;2019031a;143205" + tail, fdQSODate, ""},
        {"XX1AA;20190312;250000" + tail, fdTimeOn, ""},
    };
    for (const Case& c : cases) {
        TLogRecord r;
        // Each line holds 20m and SSB, but a fresh record has 40m and CW. Finding the defaults
        // afterwards proves that nothing behind the bad field was read.
        const TExplodeResult result = r.ExplodeQSOLine(c.line);
        EXPECT_FALSE(result.Ok) << c.line.toStdString();
        EXPECT_EQ(result.StopField, c.stop) << c.line.toStdString();
        EXPECT_TRUE(result.Why.contains(kFieldNames[c.stop].toString()));
        // What was read stays; everything after keeps the cleared defaults.
        EXPECT_EQ(r.StationCallsign(), "XX1AA");
        EXPECT_EQ(r.Call(), c.call);
        EXPECT_EQ(r.Band(), TBand::bd40);
        EXPECT_EQ(r.Mode(), TQSOMode::qmCW);
        EXPECT_EQ(r.QSLSent(), "N");
        EXPECT_EQ(r.LoTWQSLRcvd(), "N");
    }
    // The stop comes at the time, so the date before it has already been stored and stays.
    TLogRecord r;
    r.ExplodeQSOLine("XX1AA;20190312;;" + tail.mid(1));
    EXPECT_EQ(r.QSODate(), QDate(2019, 3, 12));
}

// The search reads only what it compares: each wanted field as the whole
// reading leaves it, a bad date or time before them ending both alike, and
// nothing else read.
TEST(LogRecord, AReadingOfSomeFieldsLeavesThemAsTheWholeReadingDoes)
{
    // Date and time are not in the set, yet a bad one must still end the reading. Otherwise this
    // reading would find QSOs that the full one rejects.
    const TLogRecord::TFieldSet wanted = TLogRecord::TFieldSet().set(fdCall).set(fdBand).set(fdMode).set(fdState);
    const QString tail = ";XX2BB;17m;RTTY;;18.1;;;;599;;579;;hi;;Ann;Oslo;JO59;;EU;14;OS;;Y;20190401;N;;N;N;;;;N;N";
    struct Case {
        QString line;
        bool ok;
        const char *call, *band, *mode, *state;
    } cases[] = {
        {"XX1AA;20190312;143205" + tail, true, "XX2BB", "17m", "RTTY", "OS"},
        {"XX1AA;2019031a;143205" + tail, false, "", "40m", "CW", ""},  // stops at the date
        {"XX1AA;20190312;250000" + tail, false, "", "40m", "CW", ""},  // at the time
        {"XX1AA;20190312;143205;xx3cc;6M;SSB", true, "XX3CC", "6m", "SSB", ""}, // a short line
        // A bad QSL date lies after the state: both readings keep the state.
        {QString("XX1AA;20190312;143205" + tail).replace("20190401", "2019-04"), true, "XX2BB", "17m", "RTTY", "OS"},
    };
    for (const Case& c : cases) {
        TLogRecord some, whole;
        // The short line with six fields counts as Ok; fields that it lacks keep their cleared
        // values.
        EXPECT_EQ(some.ExplodeQSOLine(c.line, wanted).Ok, c.ok) << c.line.toStdString();
        whole.ExplodeQSOLine(c.line);
        // Both records face the same expectations, so the partial reading cannot drift from the
        // full one for the wanted fields.
        for (const TLogRecord* r : {&some, &whole}) {
            EXPECT_EQ(r->Call(), c.call) << c.line.toStdString();
            EXPECT_EQ(r->BandAsString(), c.band) << c.line.toStdString();
            EXPECT_EQ(r->ModeAsString(), c.mode) << c.line.toStdString();
            EXPECT_EQ(r->State(), c.state) << c.line.toStdString();
        }
        // The line has Ann and 599 in these places, so the empty values show the fields were
        // passed over.
        EXPECT_EQ(some.Name(), "") << "not wanted, not read";
        EXPECT_EQ(some.RSTSent(), "");
    }
}

TEST(LogRecord, ModeReading)
{
    struct Case {
        const char* text;
        TQSOMode mode;
        const char* subModeWhenEmpty;
    };
    // Mode names match in any case (ft8, Cw, wspr), but submode names only in capitals: PSK31
    // gives mode PSK with submode PSK31, while psk31 gives no mode.
    const Case cases[] = {
        {"FT4", TQSOMode::qmFT4, ""},    {"ft8", TQSOMode::qmFT8, ""},     {"CW", TQSOMode::qmCW, ""},
        {"cw", TQSOMode::qmCW, ""},      {"Cw", TQSOMode::qmCW, ""},       {"psk31", TQSOMode::qmNone, ""},
        {"PSK31", TQSOMode::qmPSK, "PSK31"}, {"USB", TQSOMode::qmSSB, "USB"}, {"usb", TQSOMode::qmNone, ""},
        {"JT9H FAST", TQSOMode::qmJT9, "JT9H FAST"}, {"FSKHELL", TQSOMode::qmHELL, "FSKHELL"},
        {"MFSK16", TQSOMode::qmMFSK, "MFSK16"}, {"SIM31", TQSOMode::qmPSK, "SIM31"},
        {"ASCI", TQSOMode::qmRTTY, "ASCI"}, {"GTOR", TQSOMode::qmTOR, "GTOR"}, {"OLIVIA 8/250", TQSOMode::qmOLIVIA, "OLIVIA 8/250"},
        // Older modes that are submodes now.
        {"HFSK", TQSOMode::qmHELL, "HFSK"}, {"PCW", TQSOMode::qmCW, "PCW"}, {"PSKHELL", TQSOMode::qmHELL, "PSKHELL"},
        {"QPSK125", TQSOMode::qmPSK, "QPSK125"}, {"JT65C", TQSOMode::qmJT65, "JT65C"}, {"PAC3", TQSOMode::qmPAC, "PAC3"},
        {"wspr", TQSOMode::qmWSPR, ""},  {"NOSUCH", TQSOMode::qmNone, ""}, {"", TQSOMode::qmNone, ""},
    };
    for (const Case& c : cases) {
        TLogRecord r;
        r.SetModeAsString(c.text);
        EXPECT_EQ(r.Mode(), c.mode) << c.text;
        // An empty submode does not erase the one found in the mode text. After "USB" it still
        // yields USB; after plain "CW" there is none to yield.
        r.SetSubMode("");
        EXPECT_EQ(r.SubMode(), c.subModeWhenEmpty) << c.text;
        // A submode that is given wins over the derived one and is not checked against the mode,
        // so PSK63 is taken even on CW.
        r.SetSubMode("PSK63");
        EXPECT_EQ(r.SubMode(), "PSK63");
    }
    TLogRecord r;
    // One record serves all the pairs, so the last one shows that an empty mode clears FT8 and
    // ends in mtAll instead of keeping the digital class.
    for (auto [mode, type] : {std::pair{"CW", TModeType::mtCW}, {"SSB", TModeType::mtPhone}, {"AM", TModeType::mtPhone},
                              {"FM", TModeType::mtPhone}, {"FT8", TModeType::mtDigital}, {"", TModeType::mtAll}}) {
        r.SetModeAsString(mode);
        EXPECT_EQ(r.ModeType(), type) << mode;
    }
}

TEST(LogRecord, DateTimeAndFrequencyTexts)
{
    // The return value and the stored date are separate results: seven digits, or no text, report
    // success and store no date, while month 13 reports failure.
    struct DateCase {
        const char* text;
        QDate qso; // invalid: none
        bool ok;
        QDate qsl;
    };
    // Dashes are understood for the QSO date only. The QSL setter also returns true for 2019-03-12
    // but stores no date.
    const DateCase dates[] = {
        {"20190312", QDate(2019, 3, 12), true, QDate(2019, 3, 12)},
        {"2019-03-12", QDate(2019, 3, 12), true, QDate()},
        {"190312", QDate(19, 3, 12), true, QDate(19, 3, 12)},
        {"1903120", QDate(), true, QDate()},
        {"", QDate(), true, QDate()},
        {"20191312", QDate(), false, QDate()},
    };
    for (const DateCase& c : dates) {
        TLogRecord r;
        EXPECT_EQ(r.SetQSODateAsString(c.text), c.ok) << c.text;
        EXPECT_EQ(r.QSODate(), c.qso) << c.text;
        EXPECT_EQ(r.SetQSLSDateAsString(c.text), c.ok) << c.text;
        EXPECT_EQ(r.QSLSDate(), c.qsl) << c.text;
    }
    // The two-digit year is taken literally as year 19 and written with leading zeros; no century
    // is added.
    TLogRecord y;
    y.SetQSODateAsString("190312");
    EXPECT_EQ(y.QSODateAsString(), "00190312");

    // Missing parts become zero, and an odd fifth digit is dropped: 14325 is 14:32:00, not
    // 14:32:50.
    const std::pair<const char*, const char*> times[] = {
        {"1432", "143200"}, {"14:32:05", "143205"}, {"14325", "143200"}, {"143205", "143205"}, {"14", "140000"},
    };
    for (auto [text, shown] : times) {
        TLogRecord r;
        EXPECT_TRUE(r.SetTimeOnAsString(text)) << text;
        EXPECT_EQ(r.TimeOnAsString(), shown) << text;
    }
    TLogRecord t;
    // Takes seconds since midnight and cuts them to the full minute: 52325 becomes 52320, shown as
    // 143200.
    t.SetTimeOnHHMM(14 * 3600 + 32 * 60 + 5);
    EXPECT_EQ(t.TimeOnAsString(), "143200");
    EXPECT_FALSE(t.TimeONHasSeconds());
    EXPECT_EQ(TLogRecord().TimeOnAsString(), "000000");

    // Text that is no positive, finite number with a decimal point gives 0 Hz, which is shown as
    // empty. The display rounds to three decimals while the hertz stay exact: 14074500 appears as
    // 14.075.
    const std::tuple<const char*, int64_t, const char*> freqs[] = {
        {"14.205", 14205000, "14.205"}, {"7", 7000000, "7.000"}, {"abc", 0, ""}, {"", 0, ""},
        {"14,205", 0, ""}, {"10368.1", 10368100000LL, "10368.100"}, {"-3", 0, ""}, {"inf", 0, ""},
        {"14.0745", 14074500, "14.075"},
    };
    for (auto [text, hz, shown] : freqs) {
        TLogRecord r;
        r.SetFreqAsString(text);
        EXPECT_EQ(r.Freq(), hz) << text;
        EXPECT_EQ(r.FreqAsString(), shown) << text;
    }
}

TEST(LogRecord, NormalisingSetters)
{
    TLogRecord r;
    // The record is shared across the list, so a refused locator leaves the one before it: JO6
    // keeps JO62, and J062 with a zero for the letter O keeps JO62qm.
    const std::pair<const char*, const char*> grids[] = {
        {"jo62qm", "JO62qm"}, {"jo62", "JO62"}, {"JO6", "JO62"}, {"", "JO62"}, {"JO62QM", "JO62qm"}, {"J062", "JO62qm"},
        {"JO62q1", "JO62qm"},
    };
    for (auto [text, kept] : grids) {
        r.SetGridSquare(text);
        EXPECT_EQ(r.GridSquare(), kept) << text;
    }

    // Unlike a locator, an unusable zone clears the field: AB after 12 gives an empty text. 123 is
    // cut to 12, and A5 stays as text but counts as 0.
    const std::tuple<const char*, const char*, int> zones[] = {
        {"5", "05", 5}, {"123", "12", 12}, {"AB", "", 0}, {"A5", "A5", 0}, {"", "", 0}, {"14", "14", 14},
    };
    for (auto [text, zone, number] : zones) {
        r.SetCQZ(text);
        EXPECT_EQ(r.CQZ(), zone) << text;
        EXPECT_EQ(r.CQZAsInteger(), number) << text;
    }

    const std::tuple<const char*, const char*, int, bool> dxcc[] = {
        {"291", "291", 291, false}, {"248", "248", 248, true}, {"29a", "", 0, false}, {"", "", 0, false},
        {"206", "206", 206, true},
    };
    for (auto [text, shown, number, wae] : dxcc) {
        // Sets a known entity with the WAE flag before each case, so that 29a and the empty text
        // must visibly clear both the number and the flag.
        r.SetDXCC("248");
        r.SetDXCC(text);
        EXPECT_EQ(r.DXCC(), shown) << text;
        EXPECT_EQ(r.DXCCNo(), number) << text;
        EXPECT_EQ(r.WAECountry(), wae) << text;
    }

    TLogRecord f;
    // Small letters are ignored and N stays. Only the first letter counts, so "Yes" below is
    // stored as Y.
    f.SetQSLSent("y");
    EXPECT_EQ(f.QSLSent(), "N");
    f.SetQSLSent("Yes");
    EXPECT_EQ(f.QSLSent(), "Y");
    f.SetQSLSent("V"); // not a sent flag
    EXPECT_EQ(f.QSLSent(), "Y");
    f.SetQSLRcvd("V");
    EXPECT_EQ(f.QSLRcvd(), "V");
    f.SetLoTWQSLSent("Q"); // queued for upload
    EXPECT_EQ(f.LoTWQSLSent(), "Q");
    // Empty text is no flag and leaves the queued Q in place.
    f.SetLoTWQSLSent("");
    EXPECT_EQ(f.LoTWQSLSent(), "Q");
    f.SetLoTWQSLRcvd("Q"); // not a received flag
    EXPECT_EQ(f.LoTWQSLRcvd(), "N");

    // The comment swaps its semicolon for a comma at once, whereas the state keeps it until the
    // line is written.
    f.SetComment("a;b");
    f.SetState("M;A");
    EXPECT_EQ(f.Comment(), "a,b");
    EXPECT_EQ(f.State(), "M;A"); // stored as given; only the line is made safe
    // An unknown band or continent gives the "all" value, not the one held before; a fresh record
    // would otherwise still say 40 m.
    f.SetBandAsString("11m");
    EXPECT_EQ(f.Band(), TBand::bdAll);
    f.SetContAsString("XX");
    EXPECT_EQ(f.Cont(), TContinent::coAll);
}

// Names ADIF added to the propagation list later are kept and written
// back; the older ones keep their numbers.
TEST(LogRecord, LaterPropagationModesAreKept)
{
    for (auto [text, kept] : {std::pair{"GWAVE", "GWAVE"}, {"gwave", "GWAVE"}, {"AS", "AS"}, {"LOS", "LOS"},
                              {"TR", "TR"}, {"SKYWAVE", ""}}) {
        TLogRecord r;
        r.SetPropModeAsString(text);
        EXPECT_EQ(r.PropModeAsString(), kept) << text;
        TLogRecord back;
        // Also covers SKYWAVE, which is unknown and leaves the field empty; the line must read
        // back the same either way.
        ASSERT_TRUE(back.ExplodeQSOLine(r.QSOLine()).Ok);
        EXPECT_EQ(back.QSOLine(), r.QSOLine()) << text;
    }
    // Pins the numeric values, since a name inserted earlier in the list would silently renumber
    // those behind it.
    EXPECT_EQ(int(TPropMode::pmSAT), 15);
    EXPECT_EQ(int(TPropMode::pmTR), 17);
}

TEST(LogRecord, ClearKeepsThePanelValues)
{
    TLogRecord r = ExampleRecord();
    // 599 is what the panel fields start with, before anyone has typed a report.
    EXPECT_EQ(r.LogWindowRST, "599");
    r.LogWindowCall = "XX3CC";
    r.SetChanged(fdCall, true);
    r.Clear();
    EXPECT_EQ(r.LogWindowCall, "XX3CC");
    EXPECT_EQ(r.LogWindowSTX, "599");
    EXPECT_EQ(r.Call(), "");
    EXPECT_FALSE(r.GetChanged(fdCall));
    // A cleared record is not blank: midnight, 40m, CW and six N flags remain, while the date is
    // empty.
    EXPECT_EQ(r.QSOLine(), ";;000000;;40m;CW;;;;;;;;;;;;;;;;;;;;N;;N;;N;N;;;;N;N");
}

TEST(LogRecord, CopyTakesOnlyChangedFields)
{
    TLogRecord source;
    source.SetCall("xx2bb");
    source.SetFreqAsString("14.205");
    // Comment, locator and QSL flag are marked as changed although the source never set them, so
    // the copy has to deal with an empty text and with a default.
    for (int f : {fdCall, fdComment, fdGridSquare, fdFreq, fdQSLSent})
        source.SetChanged(f, true);
    TLogRecord target;
    target.ExplodeQSOLine(QStringLiteral("XX1AA;20200101;101010;XX9ZZ;40m;CW;;7.010;;;;;;;;old comment;;Name;;JO62;;;;;;Y;;N;;N;N;;;;N;N"));
    // The copy goes from the object into the argument: target is the one that changes.
    source.CopyLogRecord(target);
    EXPECT_EQ(target.Call(), "XX2BB");
    EXPECT_EQ(target.Comment(), "");        // an empty value is copied
    EXPECT_EQ(target.GridSquare(), "JO62"); // unless the setter ignores it
    EXPECT_EQ(target.Freq(), 14205000);
    EXPECT_EQ(target.QSLSent(), "N");       // a default is a value like any other
    EXPECT_EQ(target.Name(), "Name");       // not changed
    EXPECT_EQ(target.Band(), TBand::bd40);
}

TEST(LogRecord, InfoAndDisplayTexts)
{
    TLogRecord r;
    r.SetComment("  nice ");
    r.SetQTH("Springfield");
    r.SetQSLVia("XX9ZZ");
    // One pass over pairs of blanks: three become two.
    EXPECT_EQ(r.AllInfos(), "nice  Springfield via XX9ZZ");

    TLogInfo info;
    r.SetName("Bob");
    r.SetCQZ("5");
    // Copying fills gaps only. The first record's name Bob stays, and the older one adds just the
    // IOTA reference that was still empty, so the record that should win has to be copied first.
    r.CopyToLogInfo(info);
    TLogRecord older;
    older.SetName("Robert");
    older.SetIOTA("EU-005");
    older.CopyToLogInfo(info);
    EXPECT_EQ(info.FName, "Bob");
    EXPECT_EQ(info.FIOTA, "EU-005");
    EXPECT_EQ(info.FCQZ, "05");

    EXPECT_FALSE(TLogRecord().IsComplete());
    // Control characters at either end go along with the blanks; the blank between a and b stays.
    EXPECT_TRUE(LogTrim(QString("\x01 a b\x1f ")).toString() == "a b");
}
