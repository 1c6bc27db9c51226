// Devices known by their sound server's names: the program's lists are the
// sound server's own, also after it restarted; a device chosen by name
// opens there, and one that is not there is not replaced by another.
#include "core/modules/DataModuleIni.h"
#include "platform/MessageBox.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "platform/core/IniFile.h"
#include "remote/DMAudioServer.h"
#include "remote/RAAudio.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

TEST(DevicesByNamePulse, ASinkAddedAfterARestartIsListedAndOpensByItsName)
{
    QStringList boxes;
    platform::SetMessageAnswerer([&](const platform::MessageRequest& r) {
        boxes << r.text;
        return platform::mbOK;
    });
    PrivatePulse pulse({"first", "second"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TRAAudio audio;
    audio.AudioComponent = TAudioComponentType::actWaveOut;
    audio.Prepare();
    // The program has used its devices before the restart.
    audio.Codec().SetDevice("second");
    audio.Open();
    ASSERT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"second"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    audio.Close();

    pulse.Kill();
    // Down a while, as a user's restart is: longer than a quick reconnect.
    WaitUntil([] { return false; }, 4000);
    ASSERT_TRUE(pulse.Restart()) << pulse.Error().toStdString();
    pulse.Pactl({"load-module", "module-null-sink", "sink_name=added"});

    EXPECT_TRUE(platform::WaveOutDeviceNames().contains("Null Output (added)"))
        << platform::WaveOutDeviceNames().join(", ").toStdString();
    audio.SetDevice("added");
    audio.Open();
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"added"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    audio.Close();

    // A sink that is not there: nothing plays anywhere, and it is said.
    audio.SetDevice("gone");
    audio.Open();
    EXPECT_FALSE(audio.WaveOut()->Active());
    EXPECT_EQ(audio.OpenResult(), platform::WaveResult::NoDevice);
    EXPECT_TRUE(WaitUntil([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes.value(0), "Cannot open Audio Output Device!\n\rThe specified resource does not exist.");
    EXPECT_EQ(pulse.SinksPlayedOn(), QStringList{});
    platform::SetMessageAnswerer({});
}

// A settings file of an older version holds the devices' numbers in the
// list of its time: each is mapped once to the name at that place now and
// stored by name from then on, so a later change of the list's order
// leaves the choice where it was.
TEST(DevicesByNamePulse, StoredNumbersAreMappedOnceToNames)
{
    PrivatePulse pulse({"first", "second"}, {{"tone", 440}});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const int sink = PrivatePulse::OutputNumber("second");
    const int source = int(platform::WaveInDeviceNames().indexOf("Sine_source_at_440_Hz (tone)"));
    ASSERT_GE(sink, 0);
    ASSERT_GE(source, 0) << platform::WaveInDeviceNames().join(", ").toStdString();
    TDMIni dmIni;
    platform::TMemIniFile& ini = dmIni.Ini();
    ini.WriteInteger("RemAudServerInput", "DeviceId", source);
    ini.WriteInteger("RemAudServerOutput", "DeviceId", sink);
    TDMAudioServer server;
    server.IniRead();
    EXPECT_EQ(server.RAAudioIn().Codec().Device(), "tone");
    EXPECT_EQ(server.RAAudioOut().Codec().Device(), "second");
    server.IniWrite();
    EXPECT_EQ(ini.ReadString("RemAudServerInput", "Device", "?"), "tone");
    EXPECT_EQ(ini.ReadString("RemAudServerOutput", "Device", "?"), "second");
    EXPECT_FALSE(ini.ValueExists("RemAudServerInput", "DeviceId"));
    EXPECT_FALSE(ini.ValueExists("RemAudServerOutput", "DeviceId"));

    // The sink ahead of it gone, so its old number means another now: read
    // again, the name holds.
    pulse.Pactl({"unload-module", pulse.ModuleWith("sink_name=first")});
    ASSERT_NE(PrivatePulse::OutputNumber("second"), sink);
    TDMAudioServer again;
    again.IniRead();
    EXPECT_EQ(again.RAAudioOut().Codec().Device(), "second");
}

// What an old file may hold as a number: one that does not parse, overflows
// or is negative is no device, so the default, never the first listed; each
// is said once and stored as the name taken.
TEST(DevicesByNamePulse, AStoredNumberThatIsNoNumberIsTheDefaultAndSaid)
{
    PrivatePulse pulse({"first", "second"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    ASSERT_EQ(PrivatePulse::OutputNumber("first"), 0);
    ASSERT_EQ(PrivatePulse::OutputNumber("second"), 1);
    const struct {
        const char* stored;
        const char* device;
        const char* said;
    } cases[] = {
        {"1", "second", "Audio server playback: the stored device number 1 was taken as \"second\" and saved by that name."},
        {"-1", "", "Audio server playback: the stored device number \"-1\" names no device; the default device is used and saved."},
        {"abc", "", "Audio server playback: the stored device number \"abc\" names no device; the default device is used and saved."},
        {"", "", "Audio server playback: the stored device number \"\" names no device; the default device is used and saved."},
        {"1.5", "", "Audio server playback: the stored device number \"1.5\" names no device; the default device is used and saved."},
        {"2147483648", "", "Audio server playback: the stored device number \"2147483648\" names no device; the default device is used and saved."},
        {"4294967296", "", "Audio server playback: the stored device number \"4294967296\" names no device; the default device is used and saved."},
        {"7", "", "Audio server playback: the stored device number 7 was taken as the default device (no device had that place) and saved so."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TDMIni dmIni;
        platform::TMemIniFile& ini = dmIni.Ini();
        ini.SetStrings({"[RemAudServerOutput]", QStringLiteral("DeviceId=%1").arg(c.stored)});
        TDMAudioServer server;
        QStringList said;
        server.OnDeviceMapped = [&](const QString& Sentence) { said << Sentence; };
        server.IniRead();
        EXPECT_EQ(server.RAAudioOut().Codec().Device(), c.device);
        EXPECT_EQ(said, QStringList{c.said});
        // Written into the settings at once, without an IniWrite.
        EXPECT_EQ(ini.ReadString("RemAudServerOutput", "Device", "?"), c.device);
        EXPECT_FALSE(ini.ValueExists("RemAudServerOutput", "DeviceId"));
    }
}

} // namespace
