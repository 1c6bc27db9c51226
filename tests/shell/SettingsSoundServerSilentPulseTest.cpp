// The station program's settings with its sound server stopped (SIGSTOP,
// as a hung one stands): the dialog opens at once, its sound device pages
// say the server does not answer and keep the devices chosen before.
#include "platform/MessageBox.h"
#include "platform/ModalDialog.h"
#include "shell/MainForm.h"
#include "shell/Program.h"
#include "shell/Settings.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsKeyer.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

using testsupport::PrivatePulse;

// Copies the texts out as plain values, so they can be compared after the dialog is gone.
QStringList Items(const QComboBox* Box)
{
    QStringList items;
    for (int i = 0; i < Box->count(); ++i)
        items << Box->itemText(i);
    return items;
}

TEST(SettingsSoundServerSilentPulse, TheSoundDevicePagesOpenAtOnceAndSaySo)
{
    PrivatePulse pulse({"out"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) { return r.defaultButton; });
    testsupport::TempFolders folders;
    ASSERT_TRUE(QDir().mkpath(folders.ConfigHome() + "/Mavrotel"));
    QFile ini(folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nApplicationType=1\n[Server]\nPort=0\n[RemAudServer]\nAudioPort=0\n"
              "[RemAudServerInput]\nDevice=tone\n");
    ini.close();
    // Started while the sound server still answers; only opening the dialog falls in the pause.
    auto program = std::make_unique<TProgram>();

    // Stays -1 if no dialog is run, which the EXPECT_GE below catches.
    qint64 shownAfter = -1;
    QStringList inputs;
    QString audioNote, sidetoneNote;
    QElapsedTimer since;
    // Stands in for running the dialog: it notes the time and the pages' contents, then returns
    // Rejected as a cancelled dialog would. A page not found or a hidden note leaves its string
    // empty, and the comparison at the end fails.
    platform::SetModalRunner([&](QDialog& d) {
        shownAfter = since.elapsed();
        if (auto* page = d.findChild<TSettingsAudioServerDevicesFrame*>()) {
            inputs = Items(page->InputDevicesComboBox);
            if (!page->SoundServerNote->isHidden())
                audioNote = page->SoundServerNote->text();
        }
        if (auto* page = d.findChild<TSettingsSidetoneFrame*>(); page && !page->SoundServerNote->isHidden())
            sidetoneNote = page->SoundServerNote->text();
        return int(QDialog::Rejected);
    });
    {
        // The pause is held by this block, so it is over before the checks and before the program
        // is taken down. The clock starts once the pause is in place and so measures only the
        // opening.
        PrivatePulse::Paused paused(pulse, 8000);
        since.start();
        program->MainForm().SettingsAction->trigger();
    }
    // The runner holds references to this function's locals, so it must not stay set past them.
    platform::SetModalRunner({});

    EXPECT_GE(shownAfter, 0);
    EXPECT_LE(shownAfter, 2000);
    const QString said = "The sound server does not answer, so its devices are not listed here. "
                         "Open Settings again once it runs.";
    EXPECT_EQ(audioNote, said);
    EXPECT_EQ(sidetoneNote, said);
    // The server does have tone, but it could not be asked: the stored name stays as an entry,
    // marked as absent, and is not lost to the default.
    EXPECT_EQ(inputs, (QStringList{"Default input of the sound server", "tone (not there now)"}));

    // Ended while message boxes are still answered, so one raised on the way out does not wait for
    // a user.
    program.reset();
    platform::SetMessageAnswerer({});
}

} // namespace
