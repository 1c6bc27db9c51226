// The sidetone's sound output through a real sound server: chosen by the
// sound server's name, it plays there also after the sound server
// restarted, on a sink added then too; a chosen sink that is not there is
// said and plays nothing anywhere, one that went away is opened again by
// itself when it is back; a number of an older settings file is mapped
// once to a name.
#include "accessories/CWSidetone.h"
#include "accessories/DataModuleCW.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "platform/core/IniFile.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using testsupport::PrivatePulse;
using testsupport::WaitUntil;

namespace {

// Keyed for a while so the stream is there to be seen.
void Key(TCWSidetone& Tone) { Tone.Send(QStringLiteral("TTTTTTTTTT")); }

TEST(SidetoneDevicePulse, ASinkChosenByNamePlaysAfterARestartAndSoDoesOneAddedThen)
{
    PrivatePulse pulse({"first", "second"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TCWSidetone tone;
    tone.RetryMilliseconds = 0;
    QStringList said;
    tone.OnDeviceTrouble = [&](const QString& Text) { said << Text; };
    tone.SetSpeed(40);
    tone.SetDevice("second");
    tone.Open();
    ASSERT_TRUE(tone.Active());
    Key(tone);
    ASSERT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"second"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();

    // The sound server ends while the sidetone is open, as a user's restart does.
    pulse.Kill();
    EXPECT_TRUE(WaitUntil([&] { return !tone.Active(); }));
    EXPECT_EQ(said, QStringList{"CW sidetone: the sound server ended."});
    // Down a while: longer than a quick reconnect.
    WaitUntil([] { return false; }, 4000);
    ASSERT_TRUE(pulse.Restart()) << pulse.Error().toStdString();
    pulse.Pactl({"load-module", "module-null-sink", "sink_name=added"});

    // Keyed again, it plays where it was chosen, not wherever the old order says.
    Key(tone);
    EXPECT_TRUE(tone.Active());
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"second"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    EXPECT_EQ(said, (QStringList{"CW sidetone: the sound server ended.", ""}));
    tone.Close();

    EXPECT_TRUE(platform::WaveOutDeviceNames().contains("Null Output (added)"))
        << platform::WaveOutDeviceNames().join(", ").toStdString();
    tone.SetDevice("added");
    tone.Open();
    EXPECT_TRUE(tone.Active());
    Key(tone);
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"added"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    tone.Close();
}

// Not replaced by the default or any other: nothing plays until a sink of
// that name is there, and then it plays there.
TEST(SidetoneDevicePulse, AChosenSinkNotThereIsSaidAndPlaysWhenItComes)
{
    PrivatePulse pulse({"first"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TCWSidetone tone;
    tone.RetryMilliseconds = 0;
    QStringList said;
    tone.OnDeviceTrouble = [&](const QString& Text) { said << Text; };
    tone.SetDevice("headset");
    tone.Open();
    EXPECT_FALSE(tone.Active());
    EXPECT_EQ(said, QStringList{"CW sidetone: headset is not there."});
    Key(tone);
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(pulse.SinksPlayedOn(), QStringList{});

    pulse.Pactl({"load-module", "module-null-sink", "sink_name=headset"});
    Key(tone);
    EXPECT_TRUE(tone.Active());
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"headset"}; }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    EXPECT_EQ(said, (QStringList{"CW sidetone: headset is not there.", ""}));

    // Unloaded while it plays: said, and not moved to the sink that is left.
    pulse.Pactl({"unload-module", pulse.ModuleWith("sink_name=headset")});
    EXPECT_TRUE(WaitUntil([&] { return !tone.Active(); }));
    EXPECT_EQ(said.value(2), "CW sidetone: headset went away.");
    EXPECT_EQ(pulse.SinksPlayedOn(), QStringList{});
    tone.Close();
}

// Nothing sent meanwhile: the paddles alone find it open again.
TEST(SidetoneDevicePulse, ASinkGoneIsOpenedAgainWhenBackAndThePaddlesPlayThere)
{
    PrivatePulse pulse({"first", "headset"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    TCWSidetone tone;
    QStringList said;
    tone.OnDeviceTrouble = [&](const QString& Text) { said << Text; };
    tone.SetDevice("headset");
    tone.Open();
    ASSERT_TRUE(tone.Active());

    pulse.Pactl({"unload-module", pulse.ModuleWith("sink_name=headset")});
    EXPECT_TRUE(WaitUntil([&] { return !tone.Active(); }));
    EXPECT_EQ(said, QStringList{"CW sidetone: headset went away."});
    pulse.Pactl({"load-module", "module-null-sink", "sink_name=headset"});
    EXPECT_TRUE(WaitUntil([&] { return tone.Active(); }, 10000));
    EXPECT_EQ(said, (QStringList{"CW sidetone: headset went away.", ""}));

    tone.SetPaddleLeft(true);
    EXPECT_TRUE(WaitUntil([&] { return pulse.SinksPlayedOn() == QStringList{"headset"} && tone.KeyDown(); }))
        << pulse.SinksPlayedOn().join(", ").toStdString();
    tone.SetPaddleLeft(false);
    tone.Close();
}

// The number is the sink's place in the list of that time; after the map
// the name holds, also when the order changes.
TEST(SidetoneDevicePulse, AStoredNumberIsMappedOnceToAName)
{
    PrivatePulse pulse({"first", "second"}, {});
    ASSERT_TRUE(pulse.Ready()) << pulse.Error().toStdString();
    const int second = PrivatePulse::OutputNumber("second");
    ASSERT_GE(second, 0);
    platform::TMemIniFile ini;
    ini.SetStrings({"[Sidetone]", "Echo=0", QStringLiteral("DeviceID=%1").arg(second), "Pitch=700"});
    TDMCW cw;
    cw.IniRead(ini);
    EXPECT_EQ(cw.CWSidetone.Device(), "second");
    cw.IniWrite(ini);
    EXPECT_EQ(ini.ReadString("Sidetone", "Device", "?"), "second");
    EXPECT_FALSE(ini.ValueExists("Sidetone", "DeviceID"));

    pulse.Pactl({"unload-module", pulse.ModuleWith("sink_name=first")});
    ASSERT_NE(PrivatePulse::OutputNumber("second"), second);
    TDMCW again;
    again.IniRead(ini);
    EXPECT_EQ(again.CWSidetone.Device(), "second");

    // A number past the sinks stood for the default output.
    platform::TMemIniFile old;
    old.SetStrings({"[Sidetone]", "DeviceID=9"});
    TDMCW third;
    third.CWSidetone.SetDevice("first");
    third.IniRead(old);
    EXPECT_EQ(third.CWSidetone.Device(), "");
}

// Without a sound server the number cannot be mapped: it stays, and is
// written back as it was, until a device is chosen.
TEST(SidetoneDevicePulse, AStoredNumberWaitsForASoundServer)
{
    QTemporaryDir dir;
    const bool hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + dir.path().toUtf8() + "/nobody-listens");
    platform::SetWaveDeviceFactories({}, {});
    {
        platform::TMemIniFile ini;
        ini.SetStrings({"[Sidetone]", "DeviceID=2"});
        TDMCW cw;
        cw.IniRead(ini);
        EXPECT_EQ(cw.CWSidetone.StoredNumber(), std::optional<uint32_t>(2));
        cw.CWSidetone.Open();
        EXPECT_FALSE(cw.CWSidetone.Active());
        EXPECT_EQ(cw.CWSidetone.StoredNumber(), std::optional<uint32_t>(2));
        cw.IniWrite(ini);
        EXPECT_EQ(ini.ReadInteger("Sidetone", "DeviceID", -1), 2);
        EXPECT_FALSE(ini.ValueExists("Sidetone", "Device"));

        cw.CWSidetone.SetDevice("usb_headset");
        cw.IniWrite(ini);
        EXPECT_EQ(ini.ReadString("Sidetone", "Device", "?"), "usb_headset");
        EXPECT_FALSE(ini.ValueExists("Sidetone", "DeviceID"));
        cw.CWSidetone.Close();
    }
    if (hadServer)
        qputenv("PULSE_SERVER", oldServer);
    else
        qunsetenv("PULSE_SERVER");
}

} // namespace
