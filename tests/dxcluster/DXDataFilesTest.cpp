/*
 * Checks where country data is looked up: the common folder under the user's data home comes
 * first, the installed folder is the fallback. Each test works in temporary folders and redirects
 * the installed folder for its own duration. Files are added step by step, so the same call is
 * seen to change its answer.
 */
#include "dxcluster/DXDataFiles.h"

#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Creates missing parent folders first. A failed ASSERT leaves only this helper, not the calling
// test.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Restores the installed folder a test pointed elsewhere.
struct InstalledFolder {
    // The old folder is saved in the initializer, before the body replaces it.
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
    EXPECT_FALSE(QFileInfo::exists(CommonDataFolder()));
    EXPECT_TRUE(MakeCommonDataFolder());
    EXPECT_TRUE(QFileInfo(CommonDataFolder()).isDir());
}

TEST(CountryDataFolder, EntityLinesComeFromTheCommonFolderElseFromTheInstalledCsv)
{
    testsupport::TempFolders folders;
    const QString installed = folders.Root() + "/installed";
    InstalledFolder scope(installed);
    EXPECT_TRUE(DXCCEntityLines().isEmpty());

    // A row becomes prefix=name;number from its first three columns. The starred row is left out,
    // and both CRLF and LF endings are accepted.
    WriteFile(installed + "/cty.csv",
              "1A,Sov Mil Order of Malta,246,EU,15,28,41.90,-12.43,-1.0,1A;\r\n"
              "*4U1V,Vienna Intl Ctr,206,EU,15,28,48.20,-16.30,-1.0,=4U0R;\r\n"
              "3B6,Agalega & St. Brandon,4,AF,39,53,-10.45,-56.67,-4.0,3B6 3B7;\r\n"
              "GM,Scotland,279,EU,14,27,56.82,4.18,0.0,GM;\n");
    EXPECT_EQ(DXCCEntityLines(),
              (QStringList{"1A=Sov Mil Order of Malta;246", "3B6=Agalega & St. Brandon;4", "GM=Scotland;279"}));

    // The common file replaces the installed rows and is not merged with them: 3B6 and GM are gone
    // afterwards.
    WriteFile(CommonDataFilePath("dxccentity.dat"), "1A=Sov Mil Order of Malta;246\r\nK=United States;291\r\n");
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
    WriteFile(CommonDataFilePath("cty.dat"), "x");
    EXPECT_EQ(CountryListFile(), CommonDataFilePath("cty.dat"));
}
