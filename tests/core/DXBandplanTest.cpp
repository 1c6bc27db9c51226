/*
 * Checks TDXBandplan, which keeps a pair of edges for CW, phone and digital on each band it has a
 * row for. Rows are changed in two ways, by a settings text in Hz and by single edges typed in
 * kHz, and the result is read back as text or as a TBandSegment. An edge that cannot be read or
 * lies outside the band has to leave the stored one as it was. The last test covers the choice of
 * a mode type from a comment and a frequency. Each test or table row that changes a plan starts
 * from a new one.
 */
#include "core/DXBandplan.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The order CW, phone, digital is that of the Mode array and of the settings text.
TBandSegment Segment(TBandEdges cw, TBandEdges phone, TBandEdges digital)
{
    TBandSegment s;
    s.Mode = {cw, phone, digital};
    return s;
}

// For a band without a row GetBandSegment writes nothing, so the result is a default-made record.
TBandSegment SegmentOf(const TDXBandplan& plan, TBand band)
{
    TBandSegment s;
    plan.GetBandSegment(band, s);
    return s;
}

// Edges that no row of the default plan holds, so a write to the record would show.
const TBandSegment kMarker = Segment({1, 2}, {3, 4}, {5, 6});

} // namespace

TEST(DXBandplan, DefaultPlanPerBand)
{
    const TDXBandplan plan;
    // Each text is three low-high pairs in Hz. The 0-0 on 30 m leaves that band without a phone
    // segment.
    struct Row {
        TBand band;
        const char* ini;
    };
    const std::vector<Row> rows{
        {TBand::bd160, "1800000-1840000 1840000-2000000 1838000-1842000"},
        {TBand::bd80, "3500000-3600000 3600000-4000000 3580000-3620000"},
        {TBand::bd60, "5351500-5366000 5354000-5366000 5351500-5366500"},
        {TBand::bd40, "7000000-7040000 7100000-7300000 7040000-7100000"},
        {TBand::bd30, "10100000-10140000 0-0 10140000-10150000"},
        {TBand::bd20, "14000000-14070000 14100000-14350000 14070000-14100000"},
        {TBand::bd17, "18068000-18095000 18120000-18168000 18095000-18120000"},
        {TBand::bd15, "21000000-21080000 21150000-21450000 21080000-21150000"},
        {TBand::bd12, "24890000-24915000 24931000-24990000 24915000-24931000"},
        {TBand::bd10, "28000000-28070000 28300000-29700000 28070000-28190000"},
        {TBand::bd6, "50000000-50110000 50110000-50200000 50200000-54000000"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(plan.GetIniString(r.band), QString::fromLatin1(r.ini)) << static_cast<int>(r.band);
    EXPECT_EQ(SegmentOf(plan, TBand::bd20), Segment({14000000, 14070000}, {14100000, 14350000}, {14070000, 14100000}));
}

TEST(DXBandplan, BandsWithoutARowLeaveTheRecordAndReadAsEmpty)
{
    const TDXBandplan plan;
    for (TBand band : {TBand::bdAll, TBand::bd4, TBand::bd2, TBand::bd70c}) {
        TBandSegment s = kMarker;
        plan.GetBandSegment(band, s);
        EXPECT_EQ(s, kMarker) << static_cast<int>(band);
        EXPECT_EQ(plan.GetIniString(band), QString());
        EXPECT_EQ(plan.GetBandModeSegment(band, true, TModeType::mtCW), QStringLiteral("0"));
    }
}

TEST(DXBandplan, IniStringWritesAndReadsBack)
{
    TDXBandplan plan;
    plan.SetIniString(TBand::bd40, QStringLiteral("7000000-7030000 7150000-7200000 7030000-7060000"));
    EXPECT_EQ(SegmentOf(plan, TBand::bd40), Segment({7000000, 7030000}, {7150000, 7200000}, {7030000, 7060000}));
    EXPECT_EQ(plan.GetIniString(TBand::bd40), QStringLiteral("7000000-7030000 7150000-7200000 7030000-7060000"));
}

TEST(DXBandplan, IniStringStopsAtTheFirstBadEdge)
{
    struct Case {
        const char* text;
        TBandSegment expected;
    };
    const TBandSegment defaults = Segment({7000000, 7040000}, {7100000, 7300000}, {7040000, 7100000});
    // Edges are stored one by one as they are read, and reading stops at the first failure, so a
    // damaged text can leave a mix of new and old values. "7001000-7002000" stores the CW low
    // edge, but its high edge must end at a blank and stays at 7040000. In the fourth text the CW
    // and phone pairs are taken, and the missing last edge stays at 7100000.
    const std::vector<Case> cases{
        {"7001000-7002000 x-7200000 7040000-7100000",
         Segment({7001000, 7002000}, {7100000, 7300000}, {7040000, 7100000})},
        {"7001000", defaults},                                            // no "-": nothing parses
        {"7001000-7002000", Segment({7001000, 7040000}, defaults.Mode[1], defaults.Mode[2])}, // no blank after the CW pair
        {"7001000-7002000 7100000-7200000 7040000-", Segment({7001000, 7002000}, {7100000, 7200000}, {7040000, 7100000})},
        {"", defaults},
    };
    for (const Case& c : cases) {
        TDXBandplan plan;
        plan.SetIniString(TBand::bd40, QString::fromLatin1(c.text));
        EXPECT_EQ(SegmentOf(plan, TBand::bd40), c.expected) << c.text;
    }
}

TEST(DXBandplan, IniStringOfAZeroSixtyMetreRowRestoresItsDefault)
{
    TDXBandplan plan;
    // The row is first moved off its default, otherwise a second text that was simply ignored
    // would pass as well.
    plan.SetIniString(TBand::bd60, QStringLiteral("5352000-5360000 5354000-5366000 5351500-5366500"));
    plan.SetIniString(TBand::bd60, QStringLiteral("0-0 0-0 0-0"));
    EXPECT_EQ(plan.GetIniString(TBand::bd60), QStringLiteral("5351500-5366000 5354000-5366000 5351500-5366500"));
    // Elsewhere zeros are taken as they are.
    plan.SetIniString(TBand::bd30, QStringLiteral("0-0 0-0 0-0"));
    EXPECT_EQ(plan.GetIniString(TBand::bd30), QStringLiteral("0-0 0-0 0-0"));
}

TEST(DXBandplan, IniStringForABandWithoutARowIsIgnored)
{
    TDXBandplan plan;
    const TDXBandplan defaults;
    plan.SetIniString(TBand::bdAll, QStringLiteral("1-2 3-4 5-6"));
    plan.SetIniString(TBand::bd2, QStringLiteral("1-2 3-4 5-6"));
    // Bands 1 to 11 are all compared, because a wrong index would damage the row of some other
    // band.
    for (int b = 1; b <= 11; ++b)
        EXPECT_EQ(plan.GetIniString(TBand(b)), defaults.GetIniString(TBand(b)));
}

TEST(DXBandplan, BandModeSegmentInKilohertzAndSixtyMetresInHundredHertz)
{
    const TDXBandplan plan;
    EXPECT_EQ(plan.GetBandModeSegment(TBand::bd40, true, TModeType::mtCW), QStringLiteral("7000"));
    EXPECT_EQ(plan.GetBandModeSegment(TBand::bd40, false, TModeType::mtPhone), QStringLiteral("7300"));
    // 5351500 Hz is 5351.5 kHz, which whole kHz cannot show. In units of 100 Hz it is 53515.
    EXPECT_EQ(plan.GetBandModeSegment(TBand::bd60, true, TModeType::mtCW), QStringLiteral("53515"));
    EXPECT_EQ(plan.GetBandModeSegment(TBand::bd60, false, TModeType::mtDigital), QStringLiteral("53665"));
    EXPECT_EQ(plan.GetBandModeSegment(TBand::bd40, true, TModeType::mtAll), QStringLiteral("0"));
}

TEST(DXBandplan, SetBandModeSegmentConvertsAndChecksTheBandEdges)
{
    struct Case {
        TBand band;
        bool low;
        TModeType mode;
        const char* text;
        int32_t expected; // the edge afterwards
    };
    // The text is read as a whole number, multiplied by 1000, or by 100 on 60 m, and stored only
    // if it lies within the band. "7030" gives 7030000 and "53520" gives 5352000, while "7000" on
    // 60 m gives 700000 and is refused. A refused text leaves the default edge, which is then the
    // expected number. Only the band's limits are checked, not the other segments: phone on 40 m
    // may start at 7000000, inside CW.
    const std::vector<Case> cases{
        {TBand::bd40, false, TModeType::mtCW, "7030", 7030000},
        {TBand::bd40, true, TModeType::mtPhone, "7350", 7100000},   // above 7300000: ignored
        {TBand::bd40, true, TModeType::mtPhone, "6999", 7100000},   // below the band
        {TBand::bd40, true, TModeType::mtPhone, "7000", 7000000},   // band edges are inclusive
        {TBand::bd40, false, TModeType::mtPhone, "7300", 7300000},
        {TBand::bd40, true, TModeType::mtDigital, "7o40", 7040000}, // no number
        {TBand::bd40, true, TModeType::mtDigital, "", 7040000},
        {TBand::bd40, true, TModeType::mtDigital, "7050.5", 7040000},
        {TBand::bd40, true, TModeType::mtDigital, "99999999999999999999", 7040000},
        {TBand::bd60, true, TModeType::mtCW, "53515", 5351500},
        {TBand::bd60, true, TModeType::mtCW, "53520", 5352000},
        {TBand::bd60, true, TModeType::mtCW, "7000", 5351500},      // 700 kHz is no 60 m frequency
        {TBand::bd20, false, TModeType::mtDigital, " 14095 ", 14095000},
    };
    for (const Case& c : cases) {
        TDXBandplan plan;
        plan.SetBandModeSegment(c.band, c.low, QString::fromLatin1(c.text), c.mode);
        TBandSegment s;
        plan.GetBandSegment(c.band, s);
        const TBandEdges* e = s.Edges(c.mode);
        // ASSERT and not EXPECT, since the next line reads through the pointer.
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(c.low ? e->Low : e->High, c.expected) << c.text;
    }
}

TEST(DXBandplan, SetBandModeSegmentIgnoresBandsWithoutARowAndMtAll)
{
    TDXBandplan plan;
    const TDXBandplan defaults;
    plan.SetBandModeSegment(TBand::bdAll, true, QStringLiteral("7000"), TModeType::mtCW);
    // 7010 is a good 40 m value; it is refused only because mtAll names no single pair of edges.
    plan.SetBandModeSegment(TBand::bd40, true, QStringLiteral("7010"), TModeType::mtAll);
    for (int b = 1; b <= 11; ++b)
        EXPECT_EQ(plan.GetIniString(TBand(b)), defaults.GetIniString(TBand(b)));
}

TEST(DXBandplan, ModeTypeByCommentThenBySegment)
{
    const TDXBandplan plan;
    struct Case {
        TBand band;
        int32_t frequency;
        const char* comment;
        TModeType expected;
    };
    // The comment is looked at first, then the frequency. On 6 m "SSB" beats even FT8 in the same
    // comment; on 20 m "CW" is passed over, so 14200000 is phone by its segment. The case of the
    // letters does not matter. By frequency, digital is tried first: 3600000 ends CW, starts phone
    // and lies inside digital 3580000-3620000, so it is digital. A band without a row gives mtAll
    // whatever the comment says.
    const std::vector<Case> cases{
        {TBand::bd80, 3590000, "", TModeType::mtDigital},   // digital wins over CW
        {TBand::bd80, 3600000, "", TModeType::mtDigital},   // and over phone, edges inclusive
        {TBand::bd80, 3570000, "", TModeType::mtCW},
        {TBand::bd80, 3700000, "", TModeType::mtPhone},
        {TBand::bd30, 10145000, "", TModeType::mtDigital},
        {TBand::bd6, 50050000, "ssb up 5", TModeType::mtPhone}, // 6 m: SSB whatever the frequency
        {TBand::bd6, 50300000, "cw", TModeType::mtCW},
        {TBand::bd6, 50150000, "SSB FT8", TModeType::mtPhone},
        {TBand::bd20, 14200000, "FT8 -12dB", TModeType::mtDigital},
        {TBand::bd20, 14010000, "psk31", TModeType::mtDigital},
        // longer than any cluster line's comment column: read all the same
        {TBand::bd20, 14200000, "heard here for an hour with a good signal, then fading out; rtty 45", TModeType::mtDigital},
        {TBand::bd20, 14010000, "CW", TModeType::mtCW},        // "CW" counts on 6 m only
        {TBand::bd20, 14200000, "CW", TModeType::mtPhone},
        {TBand::bd40, 7050000, "", TModeType::mtDigital},
        {TBand::bd40, 7099000, "", TModeType::mtDigital},
        {TBand::bd40, 7350000, "", TModeType::mtAll},          // outside every segment
        {TBand::bdAll, 7010000, "FT8", TModeType::mtAll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan.GetModeType(c.band, c.frequency, QString::fromLatin1(c.comment)), c.expected)
            << c.frequency << " " << c.comment;
}
