// The station program started on the settings file of an older version,
// which stored its sound devices by their places in the sound server's list.
#include "core/modules/DataModule.h"
#include "platform/MessageBox.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "platform/core/IniFile.h"
#include "shell/MainForm.h"
#include "shell/MainStatusBar.h"
#include "shell/Program.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::PrivatePulse;

// Each number becomes the name at its place in the file as the program
// starts, not only when it ends, and the status bar says which device each
// was taken to be.
TEST(StationDeviceNumbersPulse, OldDeviceNumbersBecomeNamesInTheFileAtStart)
{
    // Three devices, one for each stored number. No two sections get the same one, so a number
    // turned into a name under the wrong section fails the checks.
    PrivatePulse pulse({"first", "second"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    // The places are looked up, not fixed, because they depend on the list the server gives. The
    // pattern takes the entry whose text ends in "(tone)"; indexOf gives -1 when there is none,
    // and the assert below stops there before a bad number reaches the file.
    const int tone = int(platform::WaveInDeviceNames().indexOf(QRegularExpression(".*\\(tone\\)$")));
    const int first = PrivatePulse::OutputNumber("first");
    const int second = PrivatePulse::OutputNumber("second");
    ASSERT_GE(tone, 0) << platform::WaveInDeviceNames().join(", ").toStdString();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);

    QStringList boxes;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        boxes << r.text;
        return r.defaultButton;
    });
    testsupport::TempFolders folders;
    const QString file = folders.ConfigHome() + "/Mavrotel/Mavrotel.ini";
    ASSERT_TRUE(QDir().mkpath(folders.ConfigHome() + "/Mavrotel"));
    {
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Each arg() fills the lowest marker left, so the calls must follow the order of the
        // sections: if "second" stands at place 1, the output section reads DeviceId=1.
        ini.write(QStringLiteral("[General]\nApplicationType=0\n[RemAudClientOutput]\nDeviceId=%1\n"
                                 "[RemAudClientInput]\nDeviceId=%2\n[Sidetone]\nDeviceID=%3\n")
                      .arg(second)
                      .arg(tone)
                      .arg(first)
                      .toUtf8());
    }
    // Reads the file anew at each call, so it sees what is on disk and not what the program holds
    // in memory. The default "?" is none of the expected names, so a missing key fails too.
    const auto expectNames = [&](const char* when) {
        SCOPED_TRACE(when);
        const platform::TMemIniFile disk(file);
        EXPECT_EQ(disk.ReadString("RemAudClientOutput", "Device", "?"), "second");
        EXPECT_EQ(disk.ReadString("RemAudClientInput", "Device", "?"), "tone");
        EXPECT_EQ(disk.ReadString("Sidetone", "Device", "?"), "first");
        for (const char* section : {"RemAudClientOutput", "RemAudClientInput", "Sidetone"})
            EXPECT_FALSE(disk.ValueExists(section, "DeviceId")) << section;
    };

    auto program = std::make_unique<TProgram>();
    // The program is still alive here, so only a save made before its end can have put the names
    // there.
    expectNames("while it runs");
    // Copied now, because the window goes with the program.
    const QStringList notices = program->MainForm().StatusBarPanel->Notices();
    for (const QString& said :
         {QStringLiteral("Sound output: the stored device number %1 was taken as \"second\" and saved by that name.")
              .arg(second),
          QStringLiteral("Sound input: the stored device number %1 was taken as \"tone\" and saved by that name.")
              .arg(tone),
          QStringLiteral("CW sidetone: the stored device number %1 was taken as \"first\" and saved by that name.")
              .arg(first)})
        EXPECT_TRUE(notices.contains(said)) << notices.join('\n').toStdString();
    program.reset();
    // The end of the program must not bring the numbers back.
    expectNames("after its end");
    // The answerer refers to the local boxes, so it is removed before that goes, but only after
    // the program has ended and can raise no more.
    platform::SetMessageAnswerer({});
}

} // namespace
