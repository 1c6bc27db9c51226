// The whole station program serving its radio: a sound device of its audio
// server that stops while a client listens shows in the status bar while it
// is being opened again.
#include "core/modules/DataModule.h"
#include "platform/MessageBox.h"
#include "remote/DMAudioServer.h"
#include "shell/MainForm.h"
#include "shell/MainStatusBar.h"
#include "shell/Program.h"
#include "tests/remote/AudioTestClient.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

class StationServerSoundDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            messages << r.text;
            return r.defaultButton;
        });
        ASSERT_TRUE(QDir().mkpath(folders.ConfigHome() + "/Mavrotel"));
        QFile ini(folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\nApplicationType=1\n"
                  "[Server]\nHostname=Station1\nPort=0\nPwd=secret\n"
                  "[ServerUsers]\nUser0=DL1ABC\n"
                  "[RemAudServer]\nActivateServer=1\nAudioPort=0\n");
        ini.close();
        program = std::make_unique<TProgram>();
        ASSERT_EQ(DM().ApplicationType(), TApplicationType::isLocalAndRemoteServer);
        audio = dynamic_cast<TDMAudioServer*>(DM().Modules().AudioServer);
        ASSERT_NE(audio, nullptr);
        audio->RAServer().ServerSocket().ListenAddress = QHostAddress::LocalHost;
        audio->RAServer().ServerSocket().ListenOnFreePort = true;
        audio->RAServer().AudioPort = 4000;
        audio->Open();
        ASSERT_TRUE(audio->RAServer().Active());
    }
    void TearDown() override
    {
        program.reset();
        platform::SetMessageAnswerer({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }

    QString Notice() const { return program->MainForm().StatusBarPanel->StatusBarPanel5->text(); }
    testsupport::FakeWaveIn& Capture()
    {
        return *dynamic_cast<testsupport::FakeWaveIn*>(audio->RAAudioIn().WaveIn()->Handle());
    }
    testsupport::FakeWaveOut& Playback()
    {
        return *dynamic_cast<testsupport::FakeWaveOut*>(audio->RAAudioOut().WaveOut()->Handle());
    }
    // A client logged in and listening: the server's capture runs.
    std::unique_ptr<remotetest::AudioClient> Listener()
    {
        auto listener = std::make_unique<remotetest::AudioClient>(audio->RAServer().ServerSocket().ListeningPort());
        listener->Login("DL1ABC", "secret");
        EXPECT_TRUE(listener->WaitBlocks(1));
        EXPECT_TRUE(testsupport::WaitUntil([&] { return audio->RAServer().ServerSocket().ConnectedUsersCount() == 1; }));
        EXPECT_TRUE(Capture().Active());
        return listener;
    }

    testsupport::FakeWaveDevices devices;
    testsupport::ManualTimers timers;
    testsupport::TempFolders folders;
    QStringList messages;
    std::unique_ptr<TProgram> program;
    TDMAudioServer* audio = nullptr;
};

const QString captureLost = " Audio capture lost: the sound server went away. Trying again every 3 s.";
const QString playbackLost = " Audio playback lost: The specified resource does not exist. Trying again every 3 s.";

// Each device lost is named, both on the one line, until each runs again.
TEST_F(StationServerSoundDevice, ALostDeviceIsSaidUntilItRunsAgain)
{
    auto listener = Listener();
    ASSERT_FALSE(HasFailure());
    Capture().Fail(platform::WaveResult::ServerGone);
    EXPECT_EQ(Notice(), captureLost);

    // The client keys and talks: the playback opens, then it goes too.
    listener->SendAudio(QByteArray(160, char(0x80)));
    ASSERT_TRUE(testsupport::WaitUntil([&] { return Playback().Opens == 1; }));
    Playback().Fail(platform::WaveResult::NoDevice);
    EXPECT_EQ(Notice(), captureLost + playbackLost);

    // The capture comes back at the next try; the playback stays away.
    Playback().OpenResult = platform::WaveResult::NoDevice;
    timers.Advance(2999);
    EXPECT_EQ(Capture().Opens, 1);
    timers.Advance(1);
    EXPECT_EQ(Capture().Opens, 2);
    EXPECT_EQ(Notice(), playbackLost);
    Playback().OpenResult = platform::WaveResult::Ok;
    timers.Advance(3000);
    EXPECT_EQ(Playback().Opens, 2);
    EXPECT_EQ(Notice(), "");

    // Lost again as the program ends: the server, going after the window,
    // must not say so to it.
    Capture().Fail(platform::WaveResult::ServerGone);
    EXPECT_EQ(Notice(), captureLost);
}

// The last listener leaving closes the lost capture: nothing is being tried,
// so nothing is said. A notice shown since is not wiped by it.
TEST_F(StationServerSoundDevice, TheNoticeGoesWithTheLastListener)
{
    auto listener = Listener();
    ASSERT_FALSE(HasFailure());
    Capture().Fail(platform::WaveResult::ServerGone);
    EXPECT_EQ(Notice(), captureLost);
    listener.reset();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return audio->RAServer().ServerSocket().ConnectedUsersCount() == 0; }));
    EXPECT_EQ(Notice(), "");
    timers.Advance(9000);
    EXPECT_EQ(Capture().Opens, 1) << "a closed capture is not tried again";

    listener = Listener();
    ASSERT_FALSE(HasFailure());
    Capture().Fail(platform::WaveResult::ServerGone);
    program->MainForm().DoPTTError("PTT ptt0: RTS on failed, no such device");
    listener.reset();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return audio->RAServer().ServerSocket().ConnectedUsersCount() == 0; }));
    EXPECT_EQ(Notice(), " PTT ptt0: RTS on failed, no such device");
}

} // namespace
