/*
 * Exercises the search for country data files and the making of look-up files from a country list.
 * Tests that write first build a TempFolders tree, which gives them a data home and an output
 * folder of their own, then call the code and read the results back as lines or raw bytes. The
 * installed folder is a setting shared by the whole program, so a test that moves it holds an
 * InstalledFolder scope. Larger inputs come from fixture files, odd token shapes and refused
 * inputs from lists written inside the test.
 */
#include "countrydata/DXDataFiles.h"

#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Parent folders are made first because QFile does not create them. Opening with WriteOnly alone
// truncates, so a second call replaces the content, and CRLF in the bytes reaches the disk
// unchanged. A failed ASSERT_TRUE returns from this helper only; the calling test is marked failed
// but runs on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Restores the installed folder a test pointed elsewhere.
struct InstalledFolder {
    // The member initialiser reads the old folder before the body sets the new one, so the
    // destructor has the right value to put back.
    explicit InstalledFolder(const QString& folder) : old(InstalledCountryDataFolder())
    {
        SetInstalledCountryDataFolder(folder);
    }
    ~InstalledFolder() { SetInstalledCountryDataFolder(old); }
    QString old;
};

} // namespace

TEST(CountryDataFolder, CommonFolderFollowsTheDataHomeAndIsNotCreated)
{
    testsupport::TempFolders folders;
    EXPECT_EQ(CommonDataFilePath("cty.dat"), folders.DataHome() + "/Mavrotel/cty.dat");
    // Asking for a path must not create the folder, so this has to be checked before
    // MakeCommonDataFolder runs.
    EXPECT_FALSE(QFileInfo::exists(CommonDataFolder()));
    EXPECT_TRUE(MakeCommonDataFolder());
    EXPECT_TRUE(QFileInfo(CommonDataFolder()).isDir());
}

TEST(CountryDataFolder, EntityLinesComeFromTheCommonFolderElseFromTheInstalledCsv)
{
    // Declared before the InstalledFolder scope, so the setting is put back before the temporary
    // tree goes away.
    testsupport::TempFolders folders;
    const QString installed = folders.Root() + "/installed";
    InstalledFolder scope(installed);
    // With neither a common dxccentity.dat nor an installed cty.csv the answer is an empty list.
    EXPECT_TRUE(DXCCEntityLines().isEmpty());

    WriteFile(installed + "/cty.csv",
              "1A,Sov Mil Order of Malta,246,EU,15,28,41.90,-12.43,-1.0,1A;\r\n"
              "*4U1V,Vienna Intl Ctr,206,EU,15,28,48.20,-16.30,-1.0,=4U0R;\r\n"
              "3B6,Agalega & St. Brandon,4,AF,39,53,-10.45,-56.67,-4.0,3B6 3B7;\r\n"
              "GM,Scotland,279,EU,14,27,56.82,4.18,0.0,GM;\n");
    // The first three CSV fields become "prefix=name;number": "1A,Sov Mil Order of Malta,246,..."
    // gives "1A=Sov Mil Order of Malta;246". The row starting with "*" is left out, and CRLF and
    // bare LF endings may be mixed.
    EXPECT_EQ(DXCCEntityLines(),
              (QStringList{"1A=Sov Mil Order of Malta;246", "3B6=Agalega & St. Brandon;4", "GM=Scotland;279"}));

    WriteFile(CommonDataFilePath("dxccentity.dat"), "1A=Sov Mil Order of Malta;246\r\nK=United States;291\r\n");
    // The common file replaces the CSV lines and is not merged with them: 3B6 and GM are gone
    // although the CSV still lists them.
    EXPECT_EQ(DXCCEntityLines(), (QStringList{"1A=Sov Mil Order of Malta;246", "K=United States;291"}));
}

TEST(CountryDataFolder, CountryListPrefersTheCommonFolder)
{
    testsupport::TempFolders folders;
    const QString installed = folders.Root() + "/installed";
    InstalledFolder scope(installed);
    EXPECT_EQ(CountryListFile(), "");
    WriteFile(installed + "/cty.dat", "x");
    EXPECT_EQ(CountryListFile(), installed + "/cty.dat");
    // Both copies exist from here on, so the next check shows which folder wins.
    WriteFile(CommonDataFilePath("cty.dat"), "x");
    EXPECT_EQ(CountryListFile(), CommonDataFilePath("cty.dat"));
}

#include "tests/support/CountryDataFixture.h"

#include <QDateTime>

namespace {

QStringList Lines(const QString& path) { return ReadTextLines(path); }

QByteArray Bytes(const QString& path)
{
    // A file that cannot be opened reads as empty bytes, so a missing file and an empty one look
    // alike here. Tests that need the difference ask QFileInfo::exists.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(DXDataFiles, EntityLinesFixtureIsMadeFromItsCsv)
{
    // Other tests pass dxccentity.dat as the entity list. Comparing it with lines made afresh from
    // cty.csv keeps the two fixtures from drifting apart.
    EXPECT_EQ(EntityLinesFromCtyCsv(testsupport::FixtureFile("cty.csv")),
              ReadTextLines(testsupport::FixtureFile("dxccentity.dat")));
}

TEST(DXDataFiles, DerivedLinesFromTheRealCountryList)
{
    testsupport::TempFolders folders;
    const QString out = folders.Root() + "/out";
    ASSERT_TRUE(TDXDataFiles().CreateDataFiles(testsupport::FixtureFile("cty.dat"),
                                               ReadTextLines(testsupport::FixtureFile("dxccentity.dat")), out));
    const QStringList entities = ReadTextLines(testsupport::FixtureFile("dxccentity.dat"));
    // The last field of a country line is the zero-based position of its entity in the list.
    // indexOf gives -1 for a missing entity, and the assertion below keeps the later expectations
    // from being built on that.
    const QString gmIndex = QString::number(entities.indexOf("GM=Scotland;279"));
    ASSERT_NE(gmIndex, "-1");

    const QStringList country = Lines(out + "/country.dat");
    // "*" sorts before digits and letters, which puts this line first. 4U1V has no entity line of
    // its own; it shares number 206 with Austria and therefore takes the index of the OE line.
    EXPECT_EQ(country.first(), "*4U1V=Vienna Intl Ctr:15:28:EU:48.20:-16.30:-1.0:206:"
                                   + QString::number(entities.indexOf("OE=Austria;206")) + ":");
    EXPECT_TRUE(country.contains("1A=Sov Mil Order of Malta:15:28:EU:41.90:-12.43:-1.0:246:0:"));
    // Same rule as for 4U1V: number 279 belongs to Scotland, so Shetland ends with the index of
    // GM.
    EXPECT_TRUE(country.contains("*GM/S=Shetland Islands:14:27:EU:60.50:1.50:0.0:279:" + gmIndex + ":"));
    EXPECT_TRUE(country.contains("*JW/B=Bear Island:40:18:EU:74.43:-19.08:-1.0:259:"
                                 + QString::number(entities.indexOf("JW=Svalbard;259")) + ":"));
    EXPECT_TRUE(country.contains("3B6=Agalega & St. Brandon:39:53:AF:-10.45:-56.67:-4.0:4:3:"));
    EXPECT_EQ(country.size(), 38) << "every entity of the trimmed list, the six WAE ones included";

    const QStringList prefix = Lines(out + "/prefix.dat");
    // The right side names the main prefix of the entity, so 3B7 points to 3B6. Zones that differ
    // from the entity's own follow it, as in "K(4)[7]".
    for (const char* line : {"1A=1A", "*GM/S=*GM/S", "AA0=K(4)[7]", "GM=GM", "IG9=*IG9", "3B7=3B6"})
        EXPECT_TRUE(prefix.contains(QString::fromLatin1(line))) << line;
    const QStringList calls = Lines(out + "/call.dat");
    for (const char* line : {"AA0EL=K(4)[7]", "N2NL/MM=K(7)", "3A/4Z5KJ/LH=3A"})
        EXPECT_TRUE(calls.contains(QString::fromLatin1(line))) << line;

    for (const QStringList& list : {country, prefix, calls}) {
        // Neighbours are compared without regard to case, so lines differing only in case may
        // stand in either order. The set below has as many members as the list only if no line
        // occurs twice.
        for (int i = 1; i < list.size(); ++i)
            EXPECT_LE(list[i - 1].compare(list[i], Qt::CaseInsensitive), 0) << list[i - 1].toStdString() << " / " << list[i].toStdString();
        EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
    }
    // The derived files end their lines with bare LF.
    EXPECT_FALSE(Bytes(out + "/prefix.dat").contains('\r'));
}

TEST(DXDataFiles, TokenShapesCrlfAndUnlistedWaeEntities)
{
    testsupport::TempFolders folders;
    const QString cty = folders.Root() + "/cty.dat";
    // One token of each shape. Zones in () and [] survive into the output, while the position in
    // <>, the continent in {} and the time offset in ~~ are dropped, so VK9X, VI and VJ become
    // plain "=VK" lines. Tokens with a leading "=" are full calls and go to call.dat. The "#" line
    // and the blank line add nothing.
    WriteFile(cty, "Australia:                30:  59:  OC:  -23.70:  -132.33:   -10.0:  VK:\r\n"
                   "    AX,VK,AX9(29)[55],VK9X<-10.5/-105.6>,=VK9XX(29)[54],\r\n"
                   "    =W1AW(5)[8],VI{OC},VJ~-10~,=VK0AB[39](29);\r\n"
                   "# ADIF 150\r\n"
                   "\r\n"
                   "Somewhere New:            01:  02:  EU:   10.00:   -20.00:    -1.0:  *QQ9:\r\n"
                   "    QQ9,=QQ9AA;\r\n");
    const QString out = folders.Root() + "/out";
    ASSERT_TRUE(TDXDataFiles().CreateDataFiles(cty, {"VK=Australia;150"}, out));
    // QQ9 is not in the entity list passed in, so it gets no country line, yet its prefix and call
    // lines are still written below.
    EXPECT_EQ(Lines(out + "/country.dat"), QStringList{"VK=Australia:30:59:OC:-23.70:-132.33:-10.0:150:0:"});
    // Whole lines are sorted, not just their keys: "AX9=" comes before "AX=" because "9" sorts
    // before "=".
    EXPECT_EQ(Lines(out + "/prefix.dat"),
              (QStringList{"AX9=VK(29)[55]", "AX=VK", "QQ9=*QQ9", "VI=VK", "VJ=VK", "VK9X=VK", "VK=VK"}));
    // The zones come out as () before [] whatever their order in the list: "VK0AB[39](29)" turns
    // into "VK(29)[39]".
    EXPECT_EQ(Lines(out + "/call.dat"), (QStringList{"QQ9AA=*QQ9", "VK0AB=VK(29)[39]", "VK9XX=VK(29)[54]", "W1AW=VK(5)[8]"}));
}

TEST(DXDataFiles, ADerivedFileInPlaceOfTheListLeavesTheOldFiles)
{
    testsupport::TempFolders folders;
    const QString out = folders.Root() + "/out";
    WriteFile(out + "/country.dat", "old\n");
    const QString fake = folders.Root() + "/cty.dat";
    // Apart from its first line each list is well formed, so the leading "key=value" line alone
    // causes the refusal.
    for (const QByteArray& first : {QByteArray("1A=1A\n"), QByteArray("AX9ABCDE=VK\n")}) {
        WriteFile(fake, first + "Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\n    1A;\n");
        EXPECT_FALSE(TDXDataFiles().CreateDataFiles(fake, {"1A=Sov Mil Order of Malta;246"}, out));
        EXPECT_EQ(Bytes(out + "/country.dat"), "old\n");
        // prefix.dat did not exist before, so its absence shows that a refused list puts no new
        // file in place either.
        EXPECT_FALSE(QFileInfo::exists(out + "/prefix.dat"));
    }
    // "=" further right is an exact call of an alias line, not a derived file.
    WriteFile(fake, "Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\n    1A,=1A0KM;\n");
    EXPECT_TRUE(TDXDataFiles().CreateDataFiles(fake, {"1A=Sov Mil Order of Malta;246"}, out));
    EXPECT_EQ(Lines(out + "/call.dat"), QStringList{"1A0KM=1A"});
}

TEST(DXDataFiles, AFailedWriteLeavesTheOldFilesWhole)
{
    testsupport::TempFolders folders;
    const QString out = folders.Root() + "/out";
    WriteFile(out + "/country.dat", "old country\n");
    WriteFile(out + "/call.dat", "old calls\n");
    // A folder of that name makes prefix.dat impossible to write, whatever rights the test runs
    // with.
    QDir().mkpath(out + "/prefix.dat"); // a folder where a file should go
    EXPECT_FALSE(TDXDataFiles().CreateDataFiles(testsupport::FixtureFile("cty.dat"),
                                                ReadTextLines(testsupport::FixtureFile("dxccentity.dat")), out));
    // The three files belong together: when one cannot be written, the other two must keep their
    // old content, or look-ups would mix two generations.
    EXPECT_EQ(Bytes(out + "/country.dat"), "old country\n");
    EXPECT_EQ(Bytes(out + "/call.dat"), "old calls\n");
}

TEST(DXDataFiles, ANonNumericEntityNumberSkipsOnlyThatEntity)
{
    testsupport::TempFolders folders;
    const QString out = folders.Root() + "/out";
    ASSERT_TRUE(TDXDataFiles().CreateDataFiles(testsupport::FixtureFile("cty.dat"),
                                               {"1A=Sov Mil Order of Malta;x246", "3A=Monaco;260"}, out));
    // Monaco keeps index 1, its position in the list as passed in. The skipped entry still counts,
    // because renumbering would make the index point to the wrong entity line.
    EXPECT_EQ(Lines(out + "/country.dat"), QStringList{"3A=Monaco:14:27:EU:43.73:-7.40:-1.0:260:1:"});
}

TEST(DXDataFiles, CallAreaLines)
{
    testsupport::TempFolders folders;
    const QString out = folders.Root() + "/out";
    ASSERT_TRUE(TDXDataFiles().CreateCallAreaFile(testsupport::FixtureFile("cty_wt_mod.dat"), out));
    // An area with several prefixes gives one line for each, as VA3 and VE3 do for Ontario. The
    // lines are sorted by prefix, and each ends with a semicolon.
    EXPECT_EQ(Lines(out + "/callarea.dat"), (QStringList{
                                                "AL7A=KL;Southeast Alaska;01;01;58.3;134.4;",
                                                "AL7B=KL;Aleutian Islands;01;02;52.0;175.0;",
                                                "KL7A=KL;Southeast Alaska;01;01;58.3;134.4;",
                                                "KL7B=KL;Aleutian Islands;01;02;52.0;175.0;",
                                                "VA3=VE;Ontario;04;04;50.0;85.0;",
                                                "VE3=VE;Ontario;04;04;50.0;85.0;",
                                                "VE7=VE;British Columbia;03;02;54.0;125.0;",
                                                "W1=K;Maine;05;08;45.0;69.0;",
                                            }));
    // A missing input file is reported through the return value.
    EXPECT_FALSE(TDXDataFiles().CreateCallAreaFile(folders.Root() + "/missing.dat", out));
}
