// The whole station program serving its radio: what its audio server's PTT
// port does shows in the window, not only in the program's log output.
#include "core/modules/DataModule.h"
#include "platform/MessageBox.h"
#include "remote/DMAudioServer.h"
#include "shell/MainForm.h"
#include "shell/MainStatusBar.h"
#include "shell/Program.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// A PTT port without modem lines (a pseudo-terminal) keys nothing: the
// status bar names the port and the reason until the audio server stops.
TEST(StationServerPTT, APTTLineThatWillNotSwitchShowsInTheStatusBar)
{
    testsupport::TempFolders folders;
    testsupport::ManualTimers timers;
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) { return r.defaultButton; });
    testsupport::Pty pty;
    ASSERT_TRUE(pty.IsOpen()) << pty.Error().toStdString();
    ASSERT_TRUE(QDir().mkpath(folders.ConfigHome() + "/Mavrotel"));
    QFile ini(folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nApplicationType=1\n");
    ini.close();

    auto program = std::make_unique<TProgram>();
    ASSERT_EQ(DM().ApplicationType(), TApplicationType::isLocalAndRemoteServer);
    auto* audio = dynamic_cast<TDMAudioServer*>(DM().Modules().AudioServer);
    ASSERT_NE(audio, nullptr);
    audio->RAServer().ServerSocket().ListenAddress = QHostAddress::LocalHost;
    audio->RAServer().ServerSocket().ListenOnFreePort = true;
    audio->ActivateServer = true;
    audio->PTTComPort().Port = pty.SlavePath();
    audio->PinTypeRTS = TPinType::pinPTT;
    audio->Open();
    ASSERT_TRUE(audio->RAServer().Active());

    const QLabel* notice = program->MainForm().StatusBarPanel->StatusBarPanel5;
    EXPECT_TRUE(notice->text().startsWith(" PTT " + pty.SlavePath() + ": RTS off failed, ")) << notice->text().toStdString();
    audio->Close();
    // What still holds shows again: this station has no radio port.
    EXPECT_EQ(notice->text(), " No radio port is chosen: the radio is not controlled.");
    program.reset();
    platform::SetMessageAnswerer({});
}

} // namespace
