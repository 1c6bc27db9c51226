// The whole station program serving its radio: a sound device of its audio
// server that stops while a client listens shows in the status bar while it
// is being opened again.
#include "shell/MainForm.h"
#include "shell/MainStatusBar.h"
#include "tests/remote/AudioTestClient.h"
#include "tests/shell/StationServerFixture.h"
#include "tests/support/QStringPrinter.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace {

using testsupport::WaitUntil;

class StationServerSoundDevice : public StationServerFixture {
protected:
    void TearDown() override
    {
        StationServerFixture::TearDown();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }

    QString Notice() const { return program->MainForm().StatusBarPanel->StatusBarPanel5->text(); }
    QString AllNotices() const { return program->MainForm().StatusBarPanel->StatusBarPanel5->toolTip(); }
    // A client logged in and listening: the server's capture runs.
    std::unique_ptr<remotetest::AudioClient> Listener()
    {
        auto listener = std::make_unique<remotetest::AudioClient>(AudioPort());
        listener->Login("DL1ABC", "secret");
        EXPECT_TRUE(listener->WaitBlocks(1));
        EXPECT_TRUE(WaitUntil([&] { return AudioUsers() == 1; }));
        EXPECT_TRUE(Capture().Active());
        return listener;
    }
};

const QString captureLost = " Audio capture lost: the sound server went away. Trying again every 3 s.";
const QString playbackLost = " Audio playback lost: the default device went away. Trying again every 3 s.";
// The station has no radio port set up; that holds all along, behind the rest.
const QString noPort = " No radio port is chosen: the radio is not controlled.";

// Each device lost is named until each runs again: the newest in the field,
// both in its tooltip.
TEST_F(StationServerSoundDevice, ALostDeviceIsSaidUntilItRunsAgain)
{
    auto listener = Listener();
    ASSERT_FALSE(HasFailure());
    Capture().Fail(platform::WaveResult::ServerGone);
    EXPECT_EQ(Notice(), captureLost + "  (+1 more)");

    // The client talks: the station's playback opens, then it goes too.
    listener->SendAudio(QByteArray(160, char(0x80)));
    ASSERT_TRUE(WaitUntil([&] { return Playback().Opens == 1; }));
    Playback().Fail(platform::WaveResult::NoDevice);
    EXPECT_EQ(Notice(), playbackLost + "  (+2 more)");
    EXPECT_EQ(AllNotices(), playbackLost.mid(1) + "\n" + captureLost.mid(1) + "\n" + noPort.mid(1));

    // The capture comes back at the next try; the playback stays away.
    Playback().OpenResult = platform::WaveResult::NoDevice;
    timers.Advance(2999);
    EXPECT_EQ(Capture().Opens, 1);
    timers.Advance(1);
    EXPECT_EQ(Capture().Opens, 2);
    EXPECT_EQ(Notice(), playbackLost + "  (+1 more)");
    EXPECT_EQ(AllNotices(), playbackLost.mid(1) + "\n" + noPort.mid(1));
    Playback().OpenResult = platform::WaveResult::Ok;
    timers.Advance(3000);
    EXPECT_EQ(Playback().Opens, 2);
    EXPECT_EQ(Notice(), noPort);

    // Lost again as the program ends: the server, going after the window,
    // must not say so to it.
    Capture().Fail(platform::WaveResult::ServerGone);
    EXPECT_EQ(Notice(), captureLost + "  (+1 more)");
}

// The last listener leaving closes the lost capture: nothing is being tried,
// so it is said no more. A notice shown since is not wiped by it.
TEST_F(StationServerSoundDevice, TheNoticeGoesWithTheLastListener)
{
    auto listener = Listener();
    ASSERT_FALSE(HasFailure());
    Capture().Fail(platform::WaveResult::ServerGone);
    EXPECT_EQ(Notice(), captureLost + "  (+1 more)");
    listener.reset();
    ASSERT_TRUE(WaitUntil([&] { return AudioUsers() == 0; }));
    EXPECT_EQ(Notice(), noPort);
    timers.Advance(9000);
    EXPECT_EQ(Capture().Opens, 1) << "a closed capture is not tried again";

    listener = Listener();
    ASSERT_FALSE(HasFailure());
    Capture().Fail(platform::WaveResult::ServerGone);
    program->MainForm().DoPTTError("PTT ptt0: RTS on failed, no such device");
    listener.reset();
    ASSERT_TRUE(WaitUntil([&] { return AudioUsers() == 0; }));
    EXPECT_EQ(Notice(), " PTT ptt0: RTS on failed, no such device  (+1 more)");
}

} // namespace
