// Devices added after the sound server restarted: the program's lists are
// the sound server's own, and a device chosen by its name opens there.
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/RAAudio.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QTimer>
#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

TEST(DevicesByNamePulse, ASinkAddedAfterARestartIsListedAndOpensByItsName)
{
    PrivatePulse pulse({"first", "second"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TRAAudio audio;
    audio.AudioComponent = TAudioComponentType::actWaveOut;
    audio.Prepare();
    // The program has used its devices before the restart.
    audio.Codec().SetDeviceID(uint32_t(PrivatePulse::OutputNumber("second")));
    audio.Open();
    ASSERT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"second"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    audio.Close();

    pulse.Kill();
    // Down a while, as a user's restart is: longer than a quick reconnect.
    WaitUntil([] { return false; }, 4000);
    ASSERT_TRUE(pulse.Restart()) << pulse.Error().toStdString();
    pulse.Pactl({"load-module", "module-null-sink", "sink_name=added"});

    EXPECT_TRUE(WaitUntil([] { return PrivatePulse::OutputNumber("added") >= 0; }))
        << platform::WaveOutDeviceNames().join(", ").toStdString();
    audio.Codec().SetDeviceID(uint32_t(PrivatePulse::OutputNumber("added")));
    audio.Open();
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"added"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    audio.Close();
}

} // namespace
