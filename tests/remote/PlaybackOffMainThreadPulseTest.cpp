// Audio on its way to the sound server does not wait for the main thread's
// event loop (a busy window): what does not fit into the device buffer at
// once goes on as the device makes room, from the device's own thread.
#include "remote/RAAudio.h"
#include "tests/support/Pcm8Playback.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QElapsedTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using testsupport::PrivatePulse;

TEST(PlaybackOffMainThreadPulse, ABlockLongerThanTheDeviceBufferPlaysToItsEndWhileTheMainThreadIsBusy)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TRAAudio audio;
    // Two blocks may wait behind the one playing: the device holds 30 ms.
    testsupport::PreparePcm8Playback(audio, 2);
    audio.Open();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return audio.WaveOut()->Active(); }, 5000));

    // Half a second in one block, from a link's thread as the programs play.
    const QByteArray block(4000, char(0xE0));
    std::thread([&] { audio.Play(reinterpret_cast<const uint8_t*>(block.constData()), uint32_t(block.size())); })
        .join();

    // From here the main thread never returns to its event loop.
    QElapsedTimer busy;
    busy.start();
    while (audio.WaveOut()->Tally().Played < 1 && busy.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(audio.WaveOut()->Tally().Played, 1)
        << "the block was not played to its end in 10 s; still waiting: " << audio.WaveOut()->QueuedMilliseconds()
        << " ms";
    audio.Close();
}

} // namespace
