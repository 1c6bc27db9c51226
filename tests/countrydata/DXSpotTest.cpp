/*
 * Checks a spot as it is filled in, stored and shown. Call, frequency and comment texts go into a
 * TDXSpot, which derives validity, hertz, band and flags from them; CopyToTSpot and CopyFromTSpot
 * move the data to and from the shorter TSpot record of the list. Colour and distance texts are
 * read from spots with set flags and paths. TDXSpotComment is tested directly and through
 * SetComments; its spotter lists are shared by all instances, so a test that fills them has to
 * empty them again.
 */
#include "countrydata/DXSpot.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(DXSpot, CallValidity)
{
    // A valid call needs a letter as well as a digit or slash, in capitals, with no hyphen or
    // blank: "QY2BB/P" passes, while "123" has no letter and "QY2bb" has small ones.
    struct Row {
        const char* call;
        bool valid;
    } rows[] = {
        {"3D2", true},         {"QY2BB", true},     {"QY2BB/P", true},  {"AB/", true},   // "/" counts with the digits
        {"QY", false},         {"QY2bb", false},    {"QY-2BB", false},  {"ABC", false},  // no digit
        {"123", false},        {"", false},         {"QY2 BB", false},  {"Q/2", true},
    };
    // One spot serves all rows, so SetCall has to work out IsValid anew each time and not keep the
    // result of the row before.
    TDXSpot spot;
    for (const Row& row : rows) {
        spot.SetCall(QString::fromLatin1(row.call));
        EXPECT_EQ(spot.IsValid, row.valid) << row.call;
        EXPECT_EQ(spot.Call(), QString::fromLatin1(row.call)) << "case and text are kept";
    }
}

TEST(DXSpot, FrequencyTexts)
{
    // The text is in kHz and needs a point: "14025" gives 0. One decimal counts, so "1840.05"
    // becomes 1840000 Hz. "10368100.0" is 10368100000 Hz, beyond 32 bits, hence int64_t. A
    // frequency outside the known bands keeps its hertz but gets bdAll, as 144300.0 shows.
    struct Row {
        const char* text;
        int64_t hz;
        TBand band;
    } rows[] = {
        {"14025.0", 14025000, TBand::bd20},   {" 7003.5 ", 7003500, TBand::bd40},
        {"14025", 0, TBand::bdAll},           {"1840.05", 1840000, TBand::bd160},
        {"10368100.0", 10368100000, TBand::bdAll}, {"abc.1", 0, TBand::bdAll},
        {"14025.x", 0, TBand::bdAll},         {"144300.0", 144300000, TBand::bdAll},
        {"50060.0", 50060000, TBand::bd6},    {"", 0, TBand::bdAll},
    };
    for (const Row& row : rows) {
        TDXSpot spot;
        // A valid frequency is set first, so that a text that cannot be read is seen to reset it
        // to 0 and bdAll.
        spot.SetFrequencyA(3500000);
        spot.SetFrequencyAsString(QString::fromLatin1(row.text));
        EXPECT_EQ(spot.FrequencyA(), row.hz) << row.text;
        EXPECT_EQ(spot.Band(), row.band) << row.text;
        // The trimmed text is handed back as entered, not rebuilt from the hertz: "1840.05" stays
        // although 1840000 was stored.
        EXPECT_EQ(spot.FrequencyAsString(), QString::fromLatin1(row.text).trimmed());
    }
    TDXSpot spot;
    spot.SetFrequencyA(14025000);
    EXPECT_EQ(spot.FrequencyAsString(), "14025.0");
    EXPECT_EQ(spot.Band(), TBand::bd20);
    // 50 Hz is 0.05 kHz; the single decimal is cut, not rounded up to 0.1.
    spot.SetFrequencyA(50);
    EXPECT_EQ(spot.FrequencyAsString(), "0.0");
}

TEST(DXSpot, ClearAndCopyThroughTheListRecord)
{
    TDXSpot spot;
    spot.SetCall("QY2BBCDEFGHIJKLMNOP");
    spot.Spotter = "QX1AA-ABCDEFGHIJ";
    spot.SetComments("CQ up 2 and a comment that is much longer than the field");
    spot.SetFrequencyAsString("14025.0");
    spot.FrequencyB = 14027000;
    spot.SetBearing(0, 123);
    spot.DistanceSP = 4567;
    spot.Cont = TContinent::coOC;
    spot.DXCCNo = 150;
    spot.ID = 7;
    spot.IsWanted = true;
    spot.Split = true;
    spot.Locator = "JO62qm";
    spot.ModeType = TModeType::mtCW;
    spot.TimeStamp = 46000.5;

    TSpot record;
    spot.CopyToTSpot(record);
    // The record holds shorter texts than the spot: 14 characters of the 19 in this call, 12 of
    // the spotter and 31 of the comment.
    EXPECT_EQ(record.Call(), "QY2BBCDEFGHIJK");
    EXPECT_EQ(record.Spotter(), "QX1AA-ABCDEF");
    EXPECT_EQ(record.Comment().size(), 31);
    EXPECT_EQ(record.FrequencyText(), "14025.0");
    EXPECT_EQ(record.FrequencyA, 14025000);
    EXPECT_EQ(record.FrequencyB, 14027000);
    EXPECT_EQ(record.BearingSP, 123);
    EXPECT_EQ(record.Band, TBand::bd20);
    EXPECT_TRUE(record.IsWanted);
    EXPECT_DOUBLE_EQ(record.TimeStamp, 46000.5);

    TSpot copy;
    record.CopySpot(copy);
    EXPECT_EQ(copy.Call(), record.Call());
    EXPECT_EQ(copy.ID, 7);

    TDXSpot back;
    // The spot has now gone through two records. What was cut on the way stays lost, so the call
    // comes back with 14 characters, while validity and band are right again.
    back.CopyFromTSpot(copy);
    EXPECT_EQ(back.Call(), "QY2BBCDEFGHIJK");
    EXPECT_TRUE(back.IsValid);
    EXPECT_EQ(back.FrequencyA(), 14025000);
    EXPECT_EQ(back.Band(), TBand::bd20);
    EXPECT_EQ(back.Bearing(0), 123);
    EXPECT_EQ(back.Locator, "JO62qm");
    EXPECT_TRUE(back.Split);
    EXPECT_EQ(back.Comments(), record.Comment());

    // Clear sets working defaults, not zeros. IsValid is true even with the empty call, unlike
    // after SetCall(""), and the time stamp becomes a day count far above 0.
    back.Clear();
    EXPECT_TRUE(back.AddDXSpot);
    EXPECT_TRUE(back.IsValid);
    EXPECT_FALSE(back.IsWanted);
    EXPECT_EQ(back.Call(), "");
    EXPECT_EQ(back.Cont, TContinent::coAll);
    EXPECT_EQ(back.ModeType, TModeType::mtAll);
    EXPECT_GT(back.TimeStamp, 40000.0);
}

TEST(DXSpot, ColourPrecedence)
{
    // Rows set the deciding flag together with weaker ones to fix the order: own spot, then
    // logged, then wanted, then beacon or useless. Logged has two colours, 0x00FFFF if the spot is
    // also wanted and 0x00FF99 if not.
    struct Row {
        bool mine, logged, wanted, beacon, useless;
        uint32_t colour;
    } rows[] = {
        {true, true, true, true, true, 0xFFFFFF},   {false, true, true, true, true, 0x00FFFF},
        {false, true, false, true, true, 0x00FF99}, {false, false, true, true, true, 0xFFFF99},
        {false, false, false, true, false, 0x808080}, {false, false, false, false, true, 0x808080},
        {false, false, false, false, false, 0x83DBFC},
    };
    for (const Row& row : rows) {
        TSpot s;
        s.IsMySpot = row.mine;
        s.IsLogged = row.logged;
        s.IsWanted = row.wanted;
        s.IsBeacon = row.beacon;
        s.IsUseless = row.useless;
        EXPECT_EQ(s.GetColor(), row.colour);
    }
}

TEST(DXSpot, DistanceTexts)
{
    TSpot s;
    s.DistanceSP = 1000;
    s.BearingSP = 270;
    // Made without the own position: nothing to show.
    EXPECT_EQ(s.GetDistance(TRangeUnit::ruKM), "");
    EXPECT_EQ(s.GetBearing(), "");
    s.HasPath = true;
    EXPECT_EQ(s.GetDistance(TRangeUnit::ruKM), "1000 km");
    // 1000 km times 0.6214 is 621.4, shown without decimals.
    EXPECT_EQ(s.GetDistance(TRangeUnit::ruMiles), "621 mi");
    EXPECT_EQ(s.GetBearing(), QString::fromUtf8("270\u00b0"));
    TDXSpot d;
    d.DistanceLP = 38000;
    // Bearing 0 is a real direction. HasPath, not a non-zero value, decides whether there is
    // something to show, so "0°" appears below once the flag is set.
    d.SetBearing(1, 0);
    EXPECT_EQ(d.GetDistanceLP(TRangeUnit::ruMiles), "");
    d.HasPath = true;
    EXPECT_EQ(d.GetDistanceLP(TRangeUnit::ruMiles), "23612 mi");
    EXPECT_EQ(d.GetBearing(1), QString::fromUtf8("0\u00b0"));
    // The flag goes with the record both ways.
    TSpot copy;
    d.CopyToTSpot(copy);
    EXPECT_TRUE(copy.HasPath);
    TDXSpot back;
    back.CopyFromTSpot(copy);
    EXPECT_TRUE(back.HasPath);
    // Clear must drop the flag too, or a reused spot would show the path of the one before.
    back.Clear();
    EXPECT_FALSE(back.HasPath);
}

TEST(DXSpotComment, Cleaner)
{
    struct Row {
        const char* comment;
        // Expected text. Courtesies such as "tnx" and "73" go, known words are put in capitals,
        // "5nn" is written out as "599" and "dlff 123" is filled up to "DLFF-0123".
        const char* clean;
        // A useless comment is flagged and returned as it came: "up 1.5 pse" keeps its "pse". One
        // that merely cleans down to nothing, like "tnx qso", is not flagged.
        bool useless;
        bool award;
    } rows[] = {
        {"", "", false, false},
        {"    ", "", false, false},
        {"PSE QSL", "PSE QSL", true, false},
        {"QRV?", "QRV?", true, false},
        {"NIL", "NIL", true, false},
        {"sorry NILL here", "sorry NILL here", true, false},
        {"up 1.5 pse", "up 1.5 pse", true, false},
        {"tnx qso", "", false, false},
        {"TU 73", "", false, false},
        {"cq dx up 5", "CQ DX up 5", false, false},
        {"73 de...", "de", false, false},
        {"14..5", "14..5", false, false},
        {"qsx 14..5 up", "QSX 14..5 up", false, false},
        {"dlff 123", "DLFF-0123", false, false},
        {"wwff onff-123 nice", "wwff ONFF-0123 nice", false, false}, // only the first reference
        {"dlff0123", "DLFF-0123", false, false},
        {"rtty", "RTTY", false, false},
        {"see www.example.com", "", false, false},
        {"psk 31", "PSK31", false, false},
        {"bpsk63 cq", "BPSK63", false, false},
        {"CQCQCQ", "CQ", false, false},
        {"ufb qso tnx 73", "", false, false},
        {"jo62 up 2", "JO62 up 2", false, false},
        {"up2 jp62", "up2 jp62", false, false},
        {"5nn tu", "599", false, false},
        {"CW 14 dB 22 WPM CQ", "CW 14 dB 22 WPM CQ", false, false},
        {"UP 5!!", "UP 5", false, false},
        {"Diplom hunters: call", "Diplom hunters call", false, true},
        {"IOTA award ref", "IOTA award ref", false, true},
        {"<<< loud >>>", "<<< loud >>>", false, false},
        {"loud <<", "loud", false, false},
        {"up <5", "up 5", false, false},
        {"vy 73s, gl", "", false, false},
        {"rst 5/9 qsb", "rst 59 QSB", false, false},
    };
    // A single cleaner takes all rows, so the flags of one comment must not leak into the next.
    TDXSpotComment cleaner;
    // The second round comes from the cleaner's memory and must not differ.
    for (int round = 0; round < 2; ++round)
        for (const Row& row : rows) {
            EXPECT_EQ(cleaner.DefineCleanComment(QString::fromLatin1(row.comment), "QX1AA"),
                      QString::fromLatin1(row.clean))
                << row.comment << " round " << round;
            // The flags have to come back from the memory along with the text, or the second round
            // would report those of another comment.
            EXPECT_EQ(cleaner.IsUselessSpot(), row.useless) << row.comment << " round " << round;
            EXPECT_EQ(cleaner.IsAwardSpot(), row.award) << row.comment << " round " << round;
        }
}

TEST(DXSpotComment, SpotterListsAndControlCharacters)
{
    TDXSpotComment cleaner;
    // These accessors return references to lists held by the class, not by this cleaner. The
    // spotter is compared without regard to case: "qx9pt" matches "QX9PT".
    TDXSpotComment::PassThroughSpotter() = "QX9PT";
    TDXSpotComment::DroppedSpotters() = QStringList{"QX8DR"};
    // The same comment comes from different spotters in turn. A result remembered for one must not
    // be given out for the other, so the pass-through check has to hold both before and after the
    // comment was cleaned.
    EXPECT_EQ(cleaner.DefineCleanComment("tnx  qso 73", "qx9pt"), "tnx  qso 73");
    EXPECT_EQ(cleaner.DefineCleanComment("tnx  qso 73", "QX7OK"), "") << "other spotters' comments are cleaned";
    EXPECT_EQ(cleaner.DefineCleanComment("tnx  qso 73", "qx9pt"), "tnx  qso 73");
    EXPECT_EQ(cleaner.DefineCleanComment("CQ up 2", "QX7OK"), "CQ up 2");
    EXPECT_EQ(cleaner.DefineCleanComment("CQ up 2", "QX8DR"), "") << "also when the comment was cleaned before";
    // Left filled, the lists would change the results of later tests in the same run.
    TDXSpotComment::PassThroughSpotter().clear();
    TDXSpotComment::DroppedSpotters().clear();

    // Control characters and characters beyond Latin-1 vanish; other
    // printable marks become blanks; Latin-1 letters stay.
    EXPECT_EQ(cleaner.DefineCleanComment(QString::fromUtf8("up\x07 2 \u00e9t\u00e9 \u2603ok"), "QX1AA"),
              QString::fromUtf8("up 2 \u00e9t\u00e9 ok"));
}

TEST(DXSpot, SetCommentsCleansWithTheSpotterHeld)
{
    TDXSpot spot;
    // The spotter is set before the comment because SetComments cleans at once, for the spotter
    // held at that moment.
    spot.Spotter = "QX1AA";
    spot.SetComments("IOTA AWARD");
    EXPECT_TRUE(spot.IsAward);
    EXPECT_FALSE(spot.IsUseless);
    // A second comment works out both flags anew, so the award flag of the first one goes out.
    spot.SetComments("pse qsl");
    EXPECT_TRUE(spot.IsUseless);
    EXPECT_FALSE(spot.IsAward);
    EXPECT_EQ(spot.CleanComments(), "pse qsl");
}
