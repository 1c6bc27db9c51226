// A sink removed under an open playback: the playback's owner hears of it
// while the stream is still its own to close, so it closes it under its own
// lock, which its writers on other threads hold too. A playback nobody
// listens to is closed all the same.
#include "platform/audio/PulsePlayback.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

TEST(PlaybackFailedPulse, TheOwnerClosesAFailedStreamItself)
{
    PrivatePulse pulse({"gone"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const platform::TWaveFormat format{8000, 1, platform::TSampleType::Int16};
    platform::PulsePlayback heard, unheard;
    int code = 0;
    bool openAtError = false;
    heard.OnError = [&](int Code) {
        code = Code;
        openAtError = heard.Active();
        heard.Close();
    };
    ASSERT_EQ(heard.Open("gone", format, 3200, 1600), platform::WaveResult::Ok) << pulse.Log().toStdString();
    ASSERT_EQ(unheard.Open("gone", format, 3200, 1600), platform::WaveResult::Ok);

    const QString module = pulse.ModuleWith("sink_name=gone", "module-null-sink");
    ASSERT_FALSE(module.isEmpty()) << pulse.Pactl({"list", "short", "modules"}).toStdString();
    pulse.Pactl({"unload-module", module});

    ASSERT_TRUE(WaitUntil([&] { return code != 0; }, 10000)) << "no error reported";
    EXPECT_EQ(code, platform::WaveResult::NoDevice);
    EXPECT_TRUE(openAtError) << "the stream was closed before its owner heard of it";
    EXPECT_FALSE(heard.Active());
    EXPECT_TRUE(WaitUntil([&] { return !unheard.Active(); }, 10000)) << "a failed stream without a handler stays open";
}
