// A device change while audio plays, on a private PulseAudio daemon with
// two null sinks: the sound server itself shows the stream on the new sink.
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/RAAudio.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using testsupport::PrivatePulse;

namespace {

// How long the move takes is the continuity benchmark's to tell.
TEST(DeviceChangeOnPulse, APlayingStreamMovesToTheNewSinkAndPlaysOn)
{
    PrivatePulse pulse({"first", "second"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TRAAudio audio;
    audio.AudioComponent = TAudioComponentType::actWaveOut;
    audio.Prepare();
    audio.Codec().SetDevice("first");
    audio.Open();
    ASSERT_TRUE(audio.WaveOut()->Active());
    // A live stream: a 10 ms block every 10 ms.
    const QByteArray block(80, '\x80');
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] {
        audio.Play(reinterpret_cast<const uint8_t*>(block.constData()), uint32_t(block.size()));
    });
    sender.start(10);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"first"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();

    audio.SetDevice("second");
    EXPECT_TRUE(testsupport::WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"second"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    // And it keeps playing there.
    const int64_t played = audio.WaveOut()->Tally().Played;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return audio.WaveOut()->Tally().Played > played + 20; }));
    sender.stop();
    audio.Close();
}

} // namespace
