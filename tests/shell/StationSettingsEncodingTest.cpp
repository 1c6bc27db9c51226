// The station program started on the settings file of the Windows version,
// written in Windows-1252.
#include "platform/MessageBox.h"
#include "platform/core/IniFile.h"
#include "shell/MainForm.h"
#include "shell/MainStatusBar.h"
#include "shell/Program.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The status bar names the lines read as Windows-1252, and after the run
// the values the modules read and wrote back are the same text, in UTF-8.
TEST(StationSettingsEncoding, AWindows1252FileIsSaidAndKeepsItsText)
{
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) { return r.defaultButton; });
    testsupport::TempFolders folders;
    const QString file = folders.ConfigHome() + "/Mavrotel/Mavrotel.ini";
    ASSERT_TRUE(QDir().mkpath(folders.ConfigHome() + "/Mavrotel"));
    {
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\r\nApplicationType=0\r\n[Server]\r\nHostname=Du\x9A" "an K\xFC" "che\r\n"
                  "Pwd=Gr\xFC\xDF" "e-\x80\r\n");
    }

    auto program = std::make_unique<TProgram>();
    const QStringList notices = program->MainForm().StatusBarPanel->Notices();
    EXPECT_TRUE(notices.contains(u"Settings file: lines 4 and 5 were not UTF-8 and were read as Windows-1252 (the "
                                 u"encoding of the Windows version); their characters are kept and saved as UTF-8."_s))
        << notices.join('\n').toStdString();
    program.reset();

    const platform::TMemIniFile disk(file);
    EXPECT_EQ(disk.ReadString("Server", "Hostname", "?"), u"Dušan Küche"_s);
    EXPECT_EQ(disk.ReadString("Server", "Pwd", "?"), u"Grüße-€"_s);
    EXPECT_EQ(disk.LinesReadAsWindows1252(), QList<int>{});
    platform::SetMessageAnswerer({});
}

} // namespace
