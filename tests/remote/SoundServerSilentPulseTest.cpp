// A sound server that stops answering (stopped with SIGSTOP, as a hung one
// stands): every open and every list comes back within a bounded time and
// says so, and works again once the server runs on.
#include "platform/audio/PulseCapture.h"
#include "platform/audio/PulsePlayback.h"
#include "platform/audio/VolumeBackend.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <future>
#include <vector>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

using platform::WaveResult::NoAnswer;
using platform::WaveResult::Ok;

// What the window's thread would wait for: the program holds up no longer.
constexpr auto kBackWithin = std::chrono::milliseconds(2000);

const platform::TWaveFormat kFormat{8000, 1, platform::TSampleType::Int16};

struct Call {
    const char* what;
    std::function<int()> run;
};

int Listed(bool Inputs)
{
    int why = Ok;
    return platform::ListSoundDevices(Inputs, &why) ? Ok : why;
}

const std::vector<Call> kCalls = {
    {"capture", [] {
         platform::PulseCapture capture;
         const int result = capture.Open("tone", kFormat);
         capture.Close();
         return result;
     }},
    {"playback", [] {
         platform::PulsePlayback playback;
         const int result = playback.Open("out", kFormat, 3200, 1600);
         playback.Close();
         return result;
     }},
    {"input list", [] { return Listed(true); }},
    {"output list", [] { return Listed(false); }},
};

TEST(SoundServerSilentPulse, OpensAndListsComeBackSayingSoAndWorkOnceItRunsOn)
{
    PrivatePulse pulse({"out"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    for (const Call& call : kCalls)
        ASSERT_EQ(call.run(), Ok) << call.what << " before the server stopped";

    // Each on a thread of its own, so a call that never comes back fails
    // the test instead of holding it; they end after the server runs on.
    std::vector<std::future<int>> calls;
    {
        PrivatePulse::Paused paused(pulse, 8000);
        for (const Call& call : kCalls) {
            calls.push_back(std::async(std::launch::async, call.run));
            std::future<int>& back = calls.back();
            if (back.wait_for(kBackWithin) != std::future_status::ready) {
                ADD_FAILURE() << call.what << ": not back within 2 s";
                continue;
            }
            EXPECT_EQ(back.get(), NoAnswer) << call.what;
        }
    }
    for (const Call& call : kCalls)
        EXPECT_TRUE(WaitUntil([&] { return call.run() == Ok; }, 10000)) << call.what << " after the server ran on";
}

TEST(SoundServerSilentPulse, TheVolumeControlSaysSoAndIsReadyOnceItRunsOn)
{
    PrivatePulse pulse({"out"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    std::unique_ptr<platform::IVolumeBackend> volume;
    {
        PrivatePulse::Paused paused(pulse, 8000);
        volume = platform::CreateVolumeBackend();
        int told = 0;
        volume->OnNoAnswer = [&] { ++told; };
        EXPECT_TRUE(WaitUntil([&] { return told == 1; }, int(kBackWithin.count())));
        EXPECT_TRUE(volume->NoAnswer());
        EXPECT_FALSE(volume->Ready());
        volume->OnNoAnswer = nullptr;
    }
    EXPECT_TRUE(WaitUntil([&] { return volume->Ready(); }, 10000));
    EXPECT_FALSE(volume->NoAnswer());
    EXPECT_TRUE(volume->Devices().contains("Null Output")) << volume->Devices().join(", ").toStdString();
}

} // namespace
