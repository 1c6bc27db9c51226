/*
 * Tests the way from a call to its country, zones and continent, and from locators to bearings and
 * distances. The fixture copies a small country list into a temporary data folder, where Open
 * builds and loads the look-up files that FindCountry then searches. Longitudes in the tested code
 * are positive to the west, so the independent Haversine check is given negated ones. The
 * installed data folder is state shared by the whole process, and each test that changes it sets
 * it back.
 */
#include "countrydata/DXCallParser.h"

#include "countrydata/DXDataFiles.h"
#include "countrydata/DXSpot.h"
#include "tests/support/CountryDataFixture.h"
#include "tests/support/TempFolders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Gives a test an opened parser that knows only the fixture's country list. The old installed
// folder is saved during construction, before SetUp replaces it.
struct ParserOnFixture : ::testing::Test {
    void SetUp() override
    {
        // Points the fallback at a folder that does not exist, so a country list installed on the
        // machine cannot influence the results. Copying the fixture must come before Open, which
        // reads it.
        SetInstalledCountryDataFolder(folders.Root() + "/none");
        ASSERT_TRUE(testsupport::CopyCountryFixture(CommonDataFolder()));
        parser.Open();
        // Stops here if nothing was loaded; otherwise the rows that expect no country would pass
        // for the wrong reason.
        ASSERT_GT(parser.PrefixCount(), 0);
    }
    // gtest runs this even when an assertion in SetUp failed, so the shared folder is restored in
    // that case too.
    void TearDown() override { SetInstalledCountryDataFolder(installed); }

    // The spot comes back whether or not a country was found. A caller that passes no ok sees a
    // failure only by the empty fields.
    TDXSpot Resolve(const QString& call, bool* ok = nullptr)
    {
        TDXSpot spot;
        spot.SetCall(call);
        const bool found = parser.FindCountry(spot);
        if (ok)
            *ok = found;
        return spot;
    }

    QString installed = InstalledCountryDataFolder();
    testsupport::TempFolders folders;
    TDXCallParser parser;
};

} // namespace

TEST_F(ParserOnFixture, CallShapes)
{
    // A call that is not found keeps empty texts and coAll. A final /P is dropped before the
    // look-up, and a lone digit replaces the call area: VE3XYZ/2 gets the zones of VE2, 05 and 04.
    // Of two parts with different lengths the shorter decides, so KH6/F5XYZ and F5XYZ/KH6 both
    // give KH6. /MM and /AM give no country unless the whole call is listed, as N2NL/MM is. KG4 is
    // an entity of its own with two letters after it, but belongs to K with three.
    struct Row {
        const char* call;
        bool found;
        const char* prefix;
        const char* cq;
        const char* itu;
        TContinent cont;
    } rows[] = {
        {"QY1AB", false, "", "", "", TContinent::coAll},
        {"F5XYZ/P", true, "F", "14", "27", TContinent::coEU},
        {"F5XYZ/MM", false, "", "", "", TContinent::coAll},
        {"F5XYZ/AM", false, "", "", "", TContinent::coAll},
        {"F5XYZ/MM/P", true, "GM", "14", "27", TContinent::coEU},    // MM is left and is Scotland
        {"W1XYZ/4", true, "K", "05", "08", TContinent::coNA},        // WA4
        {"JA1XYZ/6", true, "JA", "25", "45", TContinent::coAS},
        {"VE3XYZ/2", true, "VE", "05", "04", TContinent::coNA},    // VE2[4]
        {"KH6/F5XYZ", true, "KH6", "31", "61", TContinent::coOC},
        {"F5XYZ/KH6", true, "KH6", "31", "61", TContinent::coOC},
        {"VP2EX/VP2MX", true, "VP2M", "08", "11", TContinent::coNA},  // equal lengths, VP2 after "/"
        {"JA1AB/F5XYZ", true, "JA", "25", "45", TContinent::coAS},   // equal lengths otherwise: before "/"
        {"KG4AB", true, "KG4", "08", "11", TContinent::coNA},
        {"KG4ABC", true, "K", "05", "08", TContinent::coNA},
        {"N2NL/MM", true, "K", "07", "08", TContinent::coNA},        // exact call with (7)
        {"AA0EL", true, "K", "04", "07", TContinent::coNA},          // exact call with (4)[7]
        {"KC0ABC", true, "K", "04", "07", TContinent::coNA},         // prefix with zones
        {"GM3ABC", true, "GM", "14", "27", TContinent::coEU},
        {"IG9ABC", true, "*IG9", "33", "37", TContinent::coAF},
        {"f5xyz", true, "F", "14", "27", TContinent::coEU},          // look-ups ignore case
        {"f5xyz/p", false, "", "", "", TContinent::coAll},           // "/p" is kept, so "p" is looked up
        {"K", false, "", "", "", TContinent::coAll},
    };
    for (const Row& row : rows) {
        bool ok = false;
        const TDXSpot spot = Resolve(QString::fromLatin1(row.call), &ok);
        EXPECT_EQ(ok, row.found) << row.call;
        EXPECT_EQ(spot.Prefix, QString::fromLatin1(row.prefix)) << row.call;
        EXPECT_EQ(spot.CQZone, QString::fromLatin1(row.cq)) << row.call;
        EXPECT_EQ(spot.ITUZone, QString::fromLatin1(row.itu)) << row.call;
        EXPECT_EQ(spot.Cont, row.cont) << row.call;
    }
}

TEST_F(ParserOnFixture, WaeEntitiesKeepTheirNameWithTheParentsNumber)
{
    // The entity has its own prefix and name, but number and item index are those of Scotland, so
    // anything counted by either treats the two as one. Sicily and Italy below follow the same
    // rule.
    const TDXSpot shetland = Resolve("2M0BDR");
    EXPECT_EQ(shetland.Prefix, "*GM/S");
    EXPECT_EQ(shetland.CountryName, "Shetland Islands");
    EXPECT_EQ(shetland.DXCCNo, 279);
    EXPECT_EQ(shetland.DXCCItemIndex, Resolve("GM3ABC").DXCCItemIndex);
    const TDXSpot sicily = Resolve("IT9ABC");
    EXPECT_EQ(sicily.CountryName, "Sicily");
    EXPECT_EQ(sicily.DXCCNo, 248);
    const TDXSpot italy = Resolve("I1ABC");
    EXPECT_EQ(italy.CountryName, "Italy");
    EXPECT_EQ(italy.DXCCNo, 248);
    EXPECT_EQ(sicily.DXCCItemIndex, italy.DXCCItemIndex);
    const TDXSpot agalega = Resolve("3B7A");
    EXPECT_EQ(agalega.CountryName, "Agalega & St. Brandon") << "\"&\" is kept single";
    EXPECT_EQ(agalega.DXCCNo, 4);
    EXPECT_EQ(agalega.DXCCItemIndex, 3);
    // West is positive, so -56.67 is a place in the east. The time offset has the same sense: -4.0
    // stands for four hours ahead of UTC.
    EXPECT_DOUBLE_EQ(agalega.Latitude, -10.45);
    EXPECT_DOUBLE_EQ(agalega.Longitude, -56.67);
    EXPECT_DOUBLE_EQ(agalega.UTCDiff, -4.0);
}

TEST_F(ParserOnFixture, CallAreaRefinement)
{
    // The area line replaces the country's own coordinates and adds a region name, here for a call
    // area of Alaska. Its longitude 134.4 is positive because it lies in the west.
    const TDXSpot kl = Resolve("KL7AB");
    EXPECT_EQ(kl.Prefix, "KL");
    EXPECT_EQ(kl.CountryRegion, "Southeast Alaska");
    EXPECT_DOUBLE_EQ(kl.Latitude, 58.3);
    EXPECT_DOUBLE_EQ(kl.Longitude, 134.4);
    EXPECT_EQ(kl.UTCDiff, 0) << "the offset of the country line is not taken for an area";

    const TDXSpot ve = Resolve("VE3ABC");
    EXPECT_EQ(ve.CountryRegion, "Ontario");
    EXPECT_EQ(ve.CQZone, "04");
    EXPECT_EQ(ve.ITUZone, "04");

    // For calls of the USA only the region name stays empty; zone and coordinates are still filled
    // in.
    const TDXSpot w = Resolve("W1ABC");
    EXPECT_EQ(w.CountryRegion, "") << "no region names inside the USA";
    EXPECT_EQ(w.CQZone, "05");
    EXPECT_DOUBLE_EQ(w.Latitude, 45.0);

    // An area line of another entity refines nothing.
    const TDXSpot ve7 = Resolve("VE7ABC/KH6");
    EXPECT_EQ(ve7.Prefix, "KH6");
    EXPECT_EQ(ve7.CountryRegion, "");
}

// The look-up files are rebuilt when the country list is another one than
// they were made from, whatever its date says.
TEST_F(ParserOnFixture, RebuildOnlyForAnotherCountryList)
{
    const QString country = CommonDataFilePath("country.dat");
    const QString cty = CommonDataFilePath("cty.dat");
    QFile original(cty);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();
    original.close();
    // Taken before the first write, so that each case can start again from the same contents and
    // the same date.
    const QDateTime base = QFileInfo(cty).lastModified();

    // The flush has to come before setFileTime, because data written afterwards would change the
    // date again. A failed ASSERT leaves only this lambda, not the test.
    auto write = [&](const QByteArray& content, const QDateTime& when) {
        QFile f(cty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.flush();
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // An entity only a rebuild removes.
    auto mark = [&] {
        // The extra line goes into the generated file, not into the list it is made from. It
        // therefore raises the country count by one as long as the file is reused, and is gone
        // after a rebuild.
        QFile f(country);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("ZZ=Marker:01:01:EU:0:0:0:1:0:\n");
    };
    QByteArray sameSize = bytes;
    // Swaps a single letter, which leaves the size alone, so neither size nor date can give the
    // change away.
    sameSize.replace("Fed. Rep. of Germany:", "Fed. Rep. of Germanx:");
    const struct {
        const char* what;
        std::function<void()> change;
        bool rebuilt;
    } cases[] = {
        {"the same list", [] {}, false},
        {"the same list written again", [&] { write(bytes, base); }, false},
        {"a newer date", [&] { write(bytes, base.addSecs(10)); }, true},
        {"an older date (a download keeps the site's)", [&] { write(bytes, base.addDays(-30)); }, true},
        {"other contents of the same size and date", [&] { write(sameSize, base); }, true},
        {"no record of the list (files of an older version)",
         [&] { QFile::remove(CommonDataFilePath(QLatin1String(kCountrySourceFile))); }, true},
    };
    for (const auto& c : cases) {
        // The order matters: restore the list, build the look-up files from it, add the marker,
        // then make the change under test. A marker added before the build would be lost every
        // time.
        write(bytes, base);
        ASSERT_TRUE(TDXDataFiles().CreateDataFiles());
        mark();
        c.change();
        // A new parser is needed in each round, since the decision to rebuild is taken in Open.
        TDXCallParser reopened;
        reopened.Open();
        // A reused file shows the fixture's count plus the marker, a rebuilt one just the
        // fixture's count.
        EXPECT_EQ(reopened.CountryCount(), parser.CountryCount() + (c.rebuilt ? 0 : 1)) << c.what;
    }
}

TEST_F(ParserOnFixture, InstalledListIsTheFallback)
{
    // These folders take the place of the fixture's own, so the common data folder no longer holds
    // the copied list and Open has to turn to the installed one.
    testsupport::TempFolders fresh;
    SetInstalledCountryDataFolder(fresh.Root() + "/installed");
    QDir().mkpath(fresh.Root() + "/installed");
    QFile::copy(testsupport::FixtureFile("cty.dat"), fresh.Root() + "/installed/cty.dat");
    QFile::copy(testsupport::FixtureFile("cty.csv"), fresh.Root() + "/installed/cty.csv");
    TDXCallParser p;
    p.Open();
    // The count is that of the fixture list, reached here through the installed folder.
    EXPECT_EQ(p.CountryCount(), 38);
    EXPECT_TRUE(QFileInfo::exists(CommonDataFilePath("prefix.dat")));
    EXPECT_FALSE(QFileInfo::exists(CommonDataFilePath("cty.dat"))) << "the installed list is read, not copied";
    TDXSpot spot;
    spot.SetCall("DL1ABC");
    EXPECT_TRUE(p.FindCountry(spot));
    EXPECT_EQ(spot.DXCCNo, 230);
}

TEST(CallParser, NothingLoadedFindsNothing)
{
    testsupport::TempFolders folders;
    const QString installed = InstalledCountryDataFolder();
    // Both places a list could come from are empty now, so Open has nothing to build from.
    SetInstalledCountryDataFolder(folders.Root());
    TDXCallParser p;
    p.Open();
    // Restored directly after Open and before the first check, so no failing check can leave the
    // setting changed.
    SetInstalledCountryDataFolder(installed);
    TDXSpot spot;
    spot.SetCall("DL1ABC");
    EXPECT_FALSE(p.FindCountry(spot));
    EXPECT_EQ(spot.Prefix, "");
}

namespace {

// An independent great-circle course, longitudes east positive.
void Haversine(double lat1, double lonEast1, double lat2, double lonEast2, double& bearing, double& km)
{
    const double r = M_PI / 180;
    const double p1 = lat1 * r, p2 = lat2 * r, dl = (lonEast2 - lonEast1) * r;
    // The haversine of the central angle, between 0 for the same place and 1 for opposite ones.
    const double a = std::pow(std::sin((p2 - p1) / 2), 2) + std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
    // The radius must match the one in the tested code, whose two path lengths add up to 2 * pi *
    // 6367 km further below.
    km = 2 * 6367 * std::asin(std::sqrt(a));
    // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder turns -90 into 270, for
    // example.
    bearing = std::fmod(std::atan2(std::sin(dl) * std::cos(p2),
                                   std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl))
                            / r
                        + 360,
                        360);
}

// The smaller angle between two bearings of 0 to 360 degrees. For 359 and 1 the plain difference
// is 358, and 360 - 358 gives the true gap of 2.
double AngleGap(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

} // namespace

TEST(Locators, Coordinates)
{
    // A four-character locator is the same followed by LL.
    const TGeoPosition jo62 = LocatorToCoordinates("JO62"), ll = LocatorToCoordinates("jo62ll");
    EXPECT_DOUBLE_EQ(jo62.Latitude, ll.Latitude);
    EXPECT_DOUBLE_EQ(jo62.Longitude, ll.Longitude);
    // Latitude of JO62ll: O is the 14th step of 10 degrees counted from 0, so 140 + 2 - 90 = 52,
    // plus 11 * 0.0416667 for the second l and half a step of 0.00208333 more, together 52.46.
    EXPECT_NEAR(jo62.Latitude, 52.46, 0.01);
    EXPECT_NEAR(jo62.Longitude, -12.92, 0.01); // 12.92 degrees east

    // The first two rows are the extreme corners of the grid. For RR99xx the longitude is 17 * 20
    // = 340 for R, 9 * 2 = 18 for the digit and 23 small steps for x, all subtracted from 180. The
    // others have a wrong length, a letter in a digit's place, or letters beyond R or x; they all
    // give 0, 0.
    struct Row {
        const char* locator;
        double lat, lon;
    } rows[] = {
        {"AA00aa", -90 + 0.00208333, 180 - 0.00416667},
        {"RR99xx", 89.0 + 23 * 0.0416667 + 0.00208333, 180 - (340 + 18 + 23 * 0.0833333 + 0.00416667)},
        {"JO6", 0, 0},  {"JO62q", 0, 0}, {"SA00", 0, 0}, {"JOA2", 0, 0}, {"JO62zz", 0, 0}, {"", 0, 0},
    };
    for (const Row& row : rows) {
        const TGeoPosition p = LocatorToCoordinates(QString::fromLatin1(row.locator));
        EXPECT_NEAR(p.Latitude, row.lat, 1e-6) << row.locator;
        EXPECT_NEAR(p.Longitude, row.lon, 1e-6) << row.locator;
    }
}

TEST(Locators, BearingAndDistanceAgreeWithHaversine)
{
    // The last pair is a place and itself. Its distance is 0 and its direction has no meaning,
    // which is why the bearing checks below are limited to more than 1 km.
    const char* pairs[][2] = {{"JO62qm", "FN31pr"}, {"JO62qm", "QF56od"}, {"FN31pr", "PM95vq"},
                              {"IO91wm", "GG87ju"}, {"KP20le", "BL11bh"}, {"JO62", "JO62"}};
    for (const auto& pair : pairs) {
        TDXCallParser parser;
        // The own locator is the starting point of the path and must be set before GetRangeAndPath
        // is called.
        parser.SetMyLocator(QString::fromLatin1(pair[0]));
        TSpot spot;
        spot.Locator = QString::fromLatin1(pair[1]);
        parser.GetRangeAndPath(spot, TRangeUnit::ruKM);
        const TGeoPosition a = LocatorToCoordinates(pair[0]), b = LocatorToCoordinates(pair[1]);
        double bearing = 0, km = 0;
        Haversine(a.Latitude, -a.Longitude, b.Latitude, -b.Longitude, bearing, km);
        // Allows 1 percent, but at least 1 km so that the pair without any distance can pass
        // despite rounding.
        EXPECT_NEAR(spot.DistanceSP, km, std::max(1.0, km * 0.01)) << pair[0] << " " << pair[1];
        if (km > 1) {
            EXPECT_LE(AngleGap(spot.BearingSP, bearing), 1.0) << pair[0] << " " << pair[1];
        }
        const TGreatCircle g = GreatCircle(a, b);
        // The short and the long way together are one full circle round the earth, about 40005 km.
        EXPECT_NEAR(g.DistanceSP + g.DistanceLP, 2 * M_PI * 6367, 1.0);
        if (km > 1) {
            // The long way starts in the opposite direction: a short path of 300 degrees means
            // (300 + 180) mod 360 = 120.
            EXPECT_LE(AngleGap(g.BearingLP, std::fmod(bearing + 180, 360)), 1.0);
        }
    }
}

TEST(Locators, AntipodesNoOwnLocatorAndBadLocators)
{
    // The second point is exactly opposite the first: latitude negated, longitude 180 degrees
    // away. Every direction is then equally short, so the bearing only has to be a number, while
    // the distance is half the circle, about 20002 km.
    const TGreatCircle g = GreatCircle({45, -10}, {-45, 170});
    EXPECT_FALSE(std::isnan(g.BearingSP));
    EXPECT_NEAR(g.DistanceSP, M_PI * 6367, 1.0);

    // No path without both ends: no text, a record gets zeros and no path.
    TDXCallParser parser;
    EXPECT_FALSE(parser.MyPositionKnown());
    EXPECT_EQ(parser.GetRangeAndPathText("FN31pr", TRangeUnit::ruKM), "");
    TSpot record;
    record.Locator = "FN31pr";
    // Old values are put in beforehand to show that a call without a path clears them and does not
    // leave a stale bearing behind.
    record.BearingSP = 90;
    record.DistanceSP = 500;
    record.HasPath = true;
    EXPECT_EQ(parser.GetRangeAndPath(record, TRangeUnit::ruKM), "");
    EXPECT_EQ(record.BearingSP, 0);
    EXPECT_EQ(record.DistanceSP, 0);
    EXPECT_FALSE(record.HasPath);
    parser.SetMyLocator("JO62qm");
    EXPECT_TRUE(parser.MyPositionKnown());
    for (const char* bad : {"", "FN3", "FN31p", "ZZ99", "FN31pz"})
        EXPECT_EQ(parser.GetRangeAndPathText(QString::fromLatin1(bad), TRangeUnit::ruMiles), "") << bad;
    // The same record works again once the own position is known; the earlier failure leaves
    // nothing in it that has to be reset.
    EXPECT_NE(parser.GetRangeAndPath(record, TRangeUnit::ruKM), "");
    EXPECT_TRUE(record.HasPath);
    const QString text = parser.GetRangeAndPathText("FN31pr", TRangeUnit::ruKM);
    // The text starts with the bearing, which is near 296 degrees for this pair. Comparing only
    // the first two digits leaves room for rounding.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("29")) || text.startsWith(QString::fromUtf8("30"))) << text.toStdString();
    // A malformed own locator does not keep the previous position; it puts zeros in its place.
    parser.SetMyLocator("JO6");
    EXPECT_EQ(parser.MyPosition().Latitude, 0);
}

TEST_F(ParserOnFixture, SpotBearingsFromTheCountryOrTheLocator)
{
    // Without the own locator a spot has its country but no path.
    const TDXSpot unplaced = Resolve("VK2ABC");
    EXPECT_FALSE(unplaced.CountryName.isEmpty());
    EXPECT_FALSE(unplaced.HasPath);
    EXPECT_EQ(unplaced.GetDistanceSP(TRangeUnit::ruKM), "");

    // Must be set before Resolve, because FindCountry works out the path while it fills in the
    // spot.
    parser.SetMyLocator("JO62qm");
    TDXSpot byCountry = Resolve("VK2ABC");
    EXPECT_TRUE(byCountry.HasPath);
    EXPECT_EQ(byCountry.DistanceSP % 100, 0) << "a country centre gives whole hundreds of km";
    EXPECT_GT(byCountry.DistanceSP, 13000);
    // Both distances are rounded to hundreds, so their sum may miss the circumference by more than
    // a kilometre or two; hence the wide tolerance.
    EXPECT_NEAR(byCountry.DistanceSP + byCountry.DistanceLP, 40000, 200);

    TDXSpot byLocator;
    byLocator.SetCall("VK2ABC");
    // The locator must be on the spot before FindCountry runs. It then takes precedence over the
    // country's centre, and the distance is no longer rounded to hundreds, as the last check
    // shows.
    byLocator.Locator = "QF56od";
    ASSERT_TRUE(parser.FindCountry(byLocator));
    TSpot record;
    record.Locator = "QF56od";
    parser.GetRangeAndPath(record, TRangeUnit::ruKM);
    EXPECT_EQ(byLocator.DistanceSP, record.DistanceSP);
    EXPECT_EQ(byLocator.Bearing(0), record.BearingSP);
    EXPECT_NE(byLocator.DistanceSP % 100, 0);
}

// Every entity of the installed country files resolves, through a call made
// from its primary prefix, to the number and continent its cty.csv gives.
TEST(CallParserInstalled, EveryEntityOfTheInstalledList)
{
    const QString ctyDat = "/usr/share/hamradio-files/cty.dat";
    const QString ctyCsv = "/usr/share/hamradio-files/cty.csv";
    // Skips before anything shared has been changed, so there is nothing to restore on this way
    // out.
    if (!QFileInfo::exists(ctyDat) || !QFileInfo::exists(ctyCsv))
        GTEST_SKIP() << "hamradio-files is not installed";
    testsupport::TempFolders folders;
    const QString installed = InstalledCountryDataFolder();
    SetInstalledCountryDataFolder("/usr/share/hamradio-files");
    TDXCallParser parser;
    parser.Open();
    SetInstalledCountryDataFolder(installed);

    // Prefixes that no call can be formed from: a longer prefix of another
    // entity, or a WAE prefix whose calls only the exact list names.
    const QSet<QString> unformable{"3D2/c", "3D2/r", "3Y/b", "3Y/p", "*4U1V", "E5/n", "E5/s", "FK/c", "FO/a",
                                   "FO/c", "FO/m", "FT/g", "FT/j", "FT/t", "FT/w", "FT/x", "FT/z", "*GM/s",
                                   "HK0/m", "JD/m", "JD/o", "KH8/s", "SV/a", "VP6/d", "VP8/g", "VP8/h",
                                   "VP8/o", "VP8/s"};
    int checked = 0;
    QStringList failures;
    for (const QString& row : ReadTextLines(ctyCsv)) {
        const QStringList cols = row.split(',');
        // Column 0 is the prefix, 2 the entity number and 3 the continent; shorter rows cannot be
        // checked.
        if (cols.size() < 4)
            continue;
        QString prefix = cols[0];
        if (unformable.contains(prefix))
            continue;
        // The star only marks a WAE entity and is no part of a call. The look-up in the set above
        // comes first because its entries still carry the star.
        prefix.remove('*');
        if (prefix.contains('/'))
            prefix = prefix.section('/', 0, 0) + "1ABC/" + prefix.section('/', 1).toUpper();
        // KG4 keeps its prefix only with two letters after it; TA1 is
        // European Turkey.
        static const QHash<QString, QString> special{{"KG4", "KG4AB"}, {"TA", "TA2ABC"}};
        // A call needs a digit before its last letters, so F becomes F1ABC, while KH6 already ends
        // in one and becomes KH6ABC.
        const QString call = special.contains(prefix) ? special.value(prefix)
                             : prefix.contains('/')   ? prefix
                                                      : prefix + (prefix.back().isDigit() ? "ABC" : "1ABC");
        TDXSpot spot;
        spot.SetCall(call);
        const bool ok = parser.FindCountry(spot);
        const QString cont = cols[3];
        const QString got = QString("%1 %2").arg(spot.DXCCNo).arg(int(spot.Cont));
        TDXSpot expect;
        expect.Cont = TContinent::coAll;
        ++checked;
        // The number is compared first, since the continent of a wrongly found entity would tell
        // nothing. Failures are collected so that one run lists them all.
        if (!ok || spot.DXCCNo != cols[2].toInt())
            failures << QString("%1 (%2): %3 want %4").arg(cols[0], call, got, cols[2]);
        else if (spot.Cont == TContinent::coAll)
            failures << QString("%1: no continent").arg(cols[0]);
        else {
            // Indexed by the integer value of TContinent, so the order must follow that
            // enumeration. The branch above keeps coAll from getting here.
            static const char* names[] = {"", "AF", "AS", "EU", "NA", "OC", "SA", "AN"};
            if (cont != names[int(spot.Cont)])
                failures << QString("%1: continent %2 want %3").arg(cols[0], names[int(spot.Cont)], cont);
        }
    }
    // Without this an empty or unreadable list would pass, because no rows also means no failures.
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}
