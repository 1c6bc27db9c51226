/*
 * Checks how Windows-style folder ids resolve to XDG folders, comparing them with the paths a
 * TempFolders object reports, and that an unknown id yields an empty string.
 */
#include "core/AppFolders.h"
#include "tests/support/TempFolders.h"

#include <gtest/gtest.h>

TEST(AppFolders, MapToTheXdgFolders)
{
    testsupport::TempFolders folders;
    EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), folders.ConfigHome());
    EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), folders.DataHome());
    EXPECT_EQ(UserAppDataPath("Mavrotel"), folders.ConfigHome() + "/Mavrotel");
    EXPECT_EQ(CommonAppDataPath("Mavrotel"), folders.DataHome() + "/Mavrotel");
    EXPECT_FALSE(GetSpecialFolder(CSIDL_PERSONAL).isEmpty());
    EXPECT_TRUE(GetSpecialFolder(9999).isEmpty());
}
