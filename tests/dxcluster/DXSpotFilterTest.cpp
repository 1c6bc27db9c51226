/*
 * Tests the decisions made about a DX spot and the data kept beside it: whether it passes the
 * incoming and the grid filter, which mode class it gets, which locator belongs to its call, and
 * when a WWV report is accepted. The filter and mode tests go through tables or single spots that
 * differ in one property. The locator and WWV tests build up state, so the order of their steps
 * matters.
 */
#include "core/DXBandplan.h"
#include "dxcluster/DXLocatorList.h"
#include "dxcluster/DXSpotFilter.h"
#include "dxcluster/DXSpotList.h"
#include "dxcluster/DXWWV.h"

#include "tests/support/ManualClock.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Sets only what the incoming filter is tested on: band, continent and country number.
TDXSpot Incoming(TBand band, TContinent cont, int dxcc)
{
    TDXSpot s;
    s.SetBand(band);
    s.Cont = cont;
    s.DXCCNo = dxcc;
    return s;
}

TSpot Listed(TBand band, TModeType mode, TContinent cont, int dxcc)
{
    TSpot s;
    s.Band = band;
    s.ModeType = mode;
    s.Cont = cont;
    s.DXCCNo = dxcc;
    return s;
}

} // namespace

TEST(DXSpotFilter, IncomingSpots)
{
    // cfContinent hides spots from the own continent, cfCountry only those from the own country.
    // With own values EU and 230, a spot from EU 227 fails the first and passes the second. An own
    // continent of coAll or an own number of 0 means unknown and hides nothing, not even a spot
    // whose number is 0 as well.
    struct Row {
        TCountryFilter show;
        TContinent myCont;
        int myDxcc;
        TBand band;
        TContinent cont;
        int dxcc;
        bool pass;
    } rows[] = {
        {TCountryFilter::cfNone, TContinent::coEU, 230, TBand::bd20, TContinent::coEU, 230, true},
        {TCountryFilter::cfContinent, TContinent::coEU, 230, TBand::bd20, TContinent::coEU, 227, false},
        {TCountryFilter::cfContinent, TContinent::coEU, 230, TBand::bd20, TContinent::coNA, 291, true},
        {TCountryFilter::cfContinent, TContinent::coAll, 0, TBand::bd20, TContinent::coEU, 227, true},
        {TCountryFilter::cfCountry, TContinent::coEU, 230, TBand::bd20, TContinent::coEU, 230, false},
        {TCountryFilter::cfCountry, TContinent::coEU, 230, TBand::bd20, TContinent::coEU, 227, true},
        {TCountryFilter::cfCountry, TContinent::coEU, 0, TBand::bd20, TContinent::coEU, 0, true},
        {TCountryFilter::cfNone, TContinent::coEU, 230, TBand::bd60, TContinent::coNA, 291, false},  // band off
    };
    for (const Row& row : rows) {
        TDXSpotFilter f;
        f.ShowContinent = row.show;
        f.MyCont = row.myCont;
        f.MyDXCCNo = row.myDxcc;
        // 60 m is missing from this set, so the last row fails although its country filter is off.
        f.ShowBands = TShowBands{TBand::bd160, TBand::bd80, TBand::bd40, TBand::bd20};
        EXPECT_EQ(f.FilterIncomingTelnetSpots(Incoming(row.band, row.cont, row.dxcc)), row.pass)
            << int(row.show) << " " << int(row.band);
    }
    // A filter left at its defaults lets 60 m through: bands are limited only once a set is
    // chosen.
    TDXSpotFilter all;
    EXPECT_TRUE(all.FilterIncomingTelnetSpots(Incoming(TBand::bd60, TContinent::coEU, 230)));
}

TEST(DXSpotFilter, GridButtons)
{
    TDXSpotFilter f;
    EXPECT_TRUE(f.FilterDXSpotsGrid(Listed(TBand::bd6, TModeType::mtAll, TContinent::coAN, 13)));
    // The three sets are combined with AND. Each refusal below changes one property of the
    // accepted spot on 20 m, CW, South America.
    f.FilterBand = TBandFilter{TBand::bd20};
    f.FilterMode = TModeFilter{TModeType::mtCW};
    f.FilterContinent = TContinentFilter{TContinent::coNA, TContinent::coSA};
    EXPECT_TRUE(f.FilterDXSpotsGrid(Listed(TBand::bd20, TModeType::mtCW, TContinent::coSA, 100)));
    EXPECT_FALSE(f.FilterDXSpotsGrid(Listed(TBand::bd40, TModeType::mtCW, TContinent::coSA, 100)));
    EXPECT_FALSE(f.FilterDXSpotsGrid(Listed(TBand::bd20, TModeType::mtPhone, TContinent::coSA, 100)));
    EXPECT_FALSE(f.FilterDXSpotsGrid(Listed(TBand::bd20, TModeType::mtAll, TContinent::coSA, 100)))
        << "a spot of no mode class shows only under mtAll";
    EXPECT_FALSE(f.FilterDXSpotsGrid(Listed(TBand::bd20, TModeType::mtCW, TContinent::coEU, 100)));
    f.FilterOutsideMyCountry = true;
    f.MyDXCCNo = 100;
    EXPECT_FALSE(f.FilterDXSpotsGrid(Listed(TBand::bd20, TModeType::mtCW, TContinent::coSA, 100)));
    // With the own country unknown, the same spot passes although the outside-my-country button is
    // still on.
    f.MyDXCCNo = 0;
    EXPECT_TRUE(f.FilterDXSpotsGrid(Listed(TBand::bd20, TModeType::mtCW, TContinent::coSA, 100)));
}

TEST(DXBandplan, ModeTypeOfASpot)
{
    const TDXBandplan plan;
    // The comment outranks the band plan: FT8 makes 14025.0 digital. Without a usable comment the
    // frequency decides, so 3570.0 is CW and 3590.0 digital. The text 14025 without a decimal
    // part, and 10368100.0, give mtAll.
    struct Row {
        const char* frequency;
        const char* comment;
        TModeType mode;
    } rows[] = {
        {"3590.0", "", TModeType::mtDigital}, {"3600.0", "", TModeType::mtDigital}, {"3570.0", "", TModeType::mtCW},
        {"50150.0", "ssb cq", TModeType::mtPhone}, {"14025.0", "FT8 -10", TModeType::mtDigital},
        {"14250.0", "", TModeType::mtPhone}, {"14025", "", TModeType::mtAll}, {"10368100.0", "", TModeType::mtAll},
    };
    for (const Row& row : rows) {
        TDXSpot spot;
        spot.SetFrequencyAsString(row.frequency);
        spot.SetComments(row.comment);
        EXPECT_EQ(GetModeType(plan, spot), row.mode) << row.frequency << " " << row.comment;
    }
}

TEST(DXLocatorList, ExactNamesAndReplacement)
{
    TDXLocatorList list;
    list.AddLocator("GM0ABC", "IO85");
    list.AddLocator("QY2BB", "JO62qm");
    // An entry needs both a call and a locator; these two calls are ignored, so the count stays at
    // 2.
    list.AddLocator("", "JO62");
    list.AddLocator("QY3CC", "");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.FindLocator("GM0ABC"), "IO85");
    EXPECT_EQ(list.FindLocator("M0ABC"), "") << "the tail of a listed call is another call";
    EXPECT_EQ(list.FindLocator("QY2BB"), "JO62qm");
    list.AddLocator("QY2BB", "KP20le");
    EXPECT_EQ(list.FindLocator("QY2BB"), "KP20le");
    EXPECT_EQ(list.Count(), 2);
    // Longer locators are cut to six characters.
    list.AddLocator("QY4DD", "KP20leXX");
    EXPECT_EQ(list.FindLocator("QY4DD"), "KP20le");

    TSpotList spots;
    // Inserted as live spots, so the repeated call is kept and the positions 0 to 2 match this
    // order.
    for (const char* call : {"QY2BB", "QY3CC", "QY2BB"}) {
        auto s = std::make_unique<TSpot>();
        s->SetCall(call);
        ASSERT_TRUE(spots.InsertNewSpot(s, true));
    }
    TDXSpot dx;
    dx.SetCall("QY2BB");
    dx.SetBearing(0, 321);
    dx.DistanceSP = 1234;
    // Bearing and distance are already set here, yet nothing is copied while the locator is empty.
    list.UpdateLocator(dx, spots);
    EXPECT_EQ(spots.Item(0).Locator, "") << "no locator, nothing changes";
    dx.Locator = "KP20le";
    list.UpdateLocator(dx, spots);
    // Every listed spot of the call is updated, not just the first, and takes bearing and distance
    // along with the locator.
    for (int i : {0, 2}) {
        EXPECT_EQ(spots.Item(i).Locator, "KP20le");
        EXPECT_EQ(spots.Item(i).BearingSP, 321);
        EXPECT_EQ(spots.Item(i).DistanceSP, 1234);
    }
    EXPECT_EQ(spots.Item(1).Locator, "");
}

TEST(DXWWV, CompleteAndStrictlyNewerOnly)
{
    TDXWWV wwv;
    int announced = 0;
    wwv.OnWWVData = [&] { ++announced; };
    // Uses a second TDXWWV only to turn the hour text into the stored time format. An empty hour
    // leaves the time unset, which makes the report incomplete.
    auto report = [](int sfi, const char* hour, int a, int k) {
        TWWVSpot r;
        r.SFI = sfi;
        r.A = a;
        r.K = k;
        r.Hint = "No Storms";
        TDXWWV clock;
        clock.SetLastDataAsString(hour);
        r.LastData = clock.LastData;
        return r;
    };
    wwv.AddWWVData(report(0, "2026-12-12 18", 4, 1));  // no flux
    wwv.AddWWVData(report(70, "", 4, 1));              // no time
    EXPECT_EQ(announced, 0);
    wwv.AddWWVData(report(70, "2026-12-12 18", 4, 1));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(wwv.SFI, 70);
    EXPECT_EQ(wwv.LastDataAsString(), "2026-12-12 18");
    // The time alone decides: different values for an hour already known are dropped, so the flux
    // stays 70 and no event follows.
    wwv.AddWWVData(report(99, "2026-12-12 18", 9, 9)); // same hour
    wwv.AddWWVData(report(99, "2026-12-12 15", 9, 9)); // older
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(wwv.SFI, 70);
    wwv.AddWWVData(report(72, "2026-12-12 21", 5, 2));
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(wwv.A, 5);
    EXPECT_EQ(wwv.K, 2);
    EXPECT_EQ(wwv.Hint, "No Storms");
}

TEST(DXWWV, LastDataText)
{
    TDXWWV wwv;
    EXPECT_EQ(wwv.LastDataAsString(), "");
    wwv.SetLastDataAsString("2019-12-12 21");
    EXPECT_EQ(wwv.LastDataAsString(), "2019-12-12 21");
    wwv.SetLastDataAsString("");
    EXPECT_EQ(wwv.LastDataAsString(), "2019-12-12 21") << "empty text changes nothing";
    for (const char* bad : {"2019-13-12 21", "20x9-12-12 21", "2019-12-12 25", "yesterday"}) {
        // A valid time is set before each bad one, so a 0 afterwards proves that malformed text
        // clears the value and does not merely leave it.
        wwv.SetLastDataAsString("2019-12-12 21");
        wwv.SetLastDataAsString(bad);
        EXPECT_EQ(wwv.LastData, 0) << bad;
    }
}
