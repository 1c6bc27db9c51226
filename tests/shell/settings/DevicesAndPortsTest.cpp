// Devices and ports that are absent today are kept as stored; the PTT
// page's enabling; the server-only role on the general page.
#include "shell/settings/SettingsAudioBuffers.h"
#include "shell/settings/SettingsAudioDevices.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsGeneral.h"
#include "shell/settings/SettingsPTT.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "tests/support/FakeWaveDevices.h"
#include "tests/support/QStringPrinter.h"
#include "shell/settings/SettingsPage.h"
#include "tests/support/TempFolders.h"
#include "widgets/COMPortComboBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

class DevicesAndPortsTest : public ::testing::Test {
protected:
    testsupport::TempFolders folders;
    settingstest::ModuleSet set{folders.Root() + "/Mavrotel.ini"};
};

// A sound server that refuses the connection at once (a stopped one whose
// queue of waiting connections is full, or none there at all) lists no
// devices either: the pages say it does not answer, as for one that
// answers too late.
TEST_F(DevicesAndPortsTest, ASoundServerThatCannotBeReachedIsSaidOnTheDevicePages)
{
    const QByteArray was = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + folders.Root() + "/no-sound-server").toUtf8());
    TSettingsModules modules = set.M;
    settings::ListSoundDevices(modules);
    if (was.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", was);
    EXPECT_TRUE(modules.SoundServerSilent);
    set.AudioServer.RAAudioIn().Codec().SetDevice("radio_rx");
    TSettingsAudioServerDevicesFrame server;
    server.Fill(modules);
    EXPECT_FALSE(server.SoundServerNote->isHidden());
}

TEST_F(DevicesAndPortsTest, AbsentDevicesSurviveFillAndApply)
{
    set.AudioClient.RAAudioOut().Codec().SetDevice("gone_sink");
    set.AudioClient.RAAudioIn().Codec().SetDevice("usb_headset");
    set.AudioServer.RAAudioIn().Codec().SetDevice("gone_mic");
    set.AudioServer.RAAudioOut().Codec().SetDevice("builtin_speakers");
    TSettingsAudioClientDevicesFrame client;
    TSettingsAudioServerDevicesFrame server;
    client.Fill(set.M);
    server.Fill(set.M);
    EXPECT_EQ(client.OutputDevicesComboBox->currentText(), QStringLiteral("gone_sink (not there now)"));
    EXPECT_EQ(client.InputDevicesComboBox->currentText(), QStringLiteral("USB Headset (usb_headset)"));
    EXPECT_EQ(server.InputDevicesComboBox->currentText(), QStringLiteral("gone_mic (not there now)"));
    EXPECT_EQ(server.OutputDevicesComboBox->currentText(), QStringLiteral("Built-in Speakers (builtin_speakers)"));
    client.Apply(set.M);
    server.Apply(set.M);
    EXPECT_EQ(set.AudioClient.RAAudioOut().Codec().Device(), "gone_sink");
    EXPECT_EQ(set.AudioClient.RAAudioIn().Codec().Device(), "usb_headset");
    EXPECT_EQ(set.AudioServer.RAAudioIn().Codec().Device(), "gone_mic");
    EXPECT_EQ(set.AudioServer.RAAudioOut().Codec().Device(), "builtin_speakers");

    // Picking a present device replaces it.
    client.OutputDevicesComboBox->setCurrentIndex(0);
    client.Apply(set.M);
    EXPECT_EQ(set.AudioClient.RAAudioOut().Codec().Device(), "builtin_speakers");
}

TEST_F(DevicesAndPortsTest, AbsentStoredPortIsKeptButATypedAbsentOneIsRefused)
{
    const QString gone = folders.Root() + "/ttyGone0";
    set.FT2K.RadioComPort().Port = gone;
    TSettingsCOMPortFrame page;
    page.Fill(set.M);
    EXPECT_FALSE(page.Validate());
    page.Apply(set.M);
    EXPECT_EQ(set.FT2K.RadioComPort().Port, gone);

    page.ComPortComboBox->SetCOMPort(folders.Root() + "/ttyOther9");
    auto error = page.Validate();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Field, page.ComPortComboBox);
}

TEST_F(DevicesAndPortsTest, PTTPinsAndTimeoutOnlyWithAPort)
{
    set.AudioServer.PTTComPort().Port = "/dev/null";
    TSettingsPTTFrame page;
    page.Fill(set.M);
    EXPECT_TRUE(page.RTSComboBox->isEnabled());
    EXPECT_TRUE(page.TimeoutEdit->isEnabled());
    page.ComPortComboBox->setCurrentIndex(0); // the empty item
    EXPECT_FALSE(page.RTSComboBox->isEnabled());
    EXPECT_FALSE(page.DTRComboBox->isEnabled());
    EXPECT_FALSE(page.TimeoutEdit->isEnabled());
    page.Apply(set.M);
    EXPECT_TRUE(set.AudioServer.PTTComPort().Port.isEmpty());
}

// The note beside each line's box names its pin on a DB-9 plug.
TEST_F(DevicesAndPortsTest, PTTLinesNameTheirDB9Pins)
{
    TSettingsPTTFrame page;
    const auto noteBeside = [&](QWidget* box) {
        for (QLayout* row : page.findChildren<QLayout*>())
            if (row->indexOf(box) >= 0)
                for (int i = 0; i < row->count(); ++i)
                    if (auto* label = qobject_cast<QLabel*>(row->itemAt(i)->widget()))
                        return label->text();
        return QString();
    };
    EXPECT_EQ(noteBeside(page.RTSComboBox), QStringLiteral("(pin 7)"));
    EXPECT_EQ(noteBeside(page.DTRComboBox), QStringLiteral("(pin 4)"));
}

TEST_F(DevicesAndPortsTest, ServerOnlyRoleShowsLocalAndStaysUnlessAnotherIsChosen)
{
    set.Ini.Application.ApplicationType = TApplicationType::isRemoteServer;
    TSettingsGeneralFrame page;
    page.Fill(set.M);
    EXPECT_EQ(page.RoleIndex(), 0);
    page.Apply(set.M);
    EXPECT_FALSE(page.RoleChanged());
    EXPECT_EQ(set.Ini.Application.ApplicationType, TApplicationType::isRemoteServer);
    page.AppTypeRadioGroup->button(1)->click();
    EXPECT_TRUE(page.Label2->text().contains("remote server"));
    page.Apply(set.M);
    EXPECT_TRUE(page.RoleChanged());
    EXPECT_EQ(set.Ini.Application.ApplicationType, TApplicationType::isLocalAndRemoteServer);
}

TEST_F(DevicesAndPortsTest, AnOpenPTTPortIsReopenedWithTheNewPins)
{
    auto& port = static_cast<testsupport::FakeComPort&>(set.AudioServer.PTTComPort());
    port.Port = "/dev/ttyUSB1";
    set.AudioServer.OpenPTTPort();
    ASSERT_TRUE(port.Connected());
    TSettingsPTTFrame page;
    page.Fill(set.M);
    page.RTSComboBox->setCurrentIndex(1);
    page.Apply(set.M);
    EXPECT_EQ(port.CloseCalls, 1);
    EXPECT_TRUE(port.Connected());
    EXPECT_EQ(set.AudioServer.PinTypeRTS, TPinType::pinAlwaysOn);
    EXPECT_EQ(set.AudioServer.PTTStatus(), TPTTStatus::pttOff);

    // A closed port stays closed.
    set.AudioServer.ClosePTTPort();
    const int opens = port.OpenCalls;
    page.Apply(set.M);
    EXPECT_EQ(port.OpenCalls, opens);
}

// OK on a PTT page left as it was, or with a new time-out only, must not
// unkey a client that is transmitting.
TEST_F(DevicesAndPortsTest, AKeyedPTTSurvivesAnUnchangedPage)
{
    auto& port = static_cast<testsupport::FakeComPort&>(set.AudioServer.PTTComPort());
    port.ModemLinesWork = true;
    port.Port = "/dev/ttyUSB1";
    set.AudioServer.PinTypeRTS = TPinType::pinPTT;
    set.AudioServer.OpenPTTPort();
    set.AudioServer.DoPTT(true);
    ASSERT_EQ(port.RTS, 1);
    TSettingsPTTFrame page;
    page.Fill(set.M);
    page.Apply(set.M);
    page.TimeoutEdit->setValue(60);
    page.Apply(set.M);
    EXPECT_EQ(port.CloseCalls, 0);
    EXPECT_EQ(port.RTS, 1);
    EXPECT_TRUE(set.AudioServer.PTT());
    EXPECT_EQ(set.AudioServer.PTTTimeout(), 60);
}

} // namespace

namespace {

testsupport::FakeWaveOut& OutDevice(TRAAudio& Audio)
{
    return *dynamic_cast<testsupport::FakeWaveOut*>(Audio.WaveOut()->Handle());
}

testsupport::FakeWaveIn& InDevice(TRAAudio& Audio)
{
    return *dynamic_cast<testsupport::FakeWaveIn*>(Audio.WaveIn()->Handle());
}

// The sound devices are fakes from before the modules are made.
class StreamingDevicesTest : public ::testing::Test {
protected:
    testsupport::FakeWaveDevices devices;
    testsupport::TempFolders folders;
    settingstest::ModuleSet set{folders.Root() + "/Mavrotel.ini"};
};

// OK on the devices pages while audio runs: the running streams go on, on
// the devices just chosen; what is not running stays closed.
TEST_F(StreamingDevicesTest, RunningStreamsMoveToTheChosenDevicesOnApply)
{
    TRAAudio& clientOut = set.AudioClient.RAAudioOut();
    TRAAudio& clientIn = set.AudioClient.RAAudioIn();
    TRAAudio& serverOut = set.AudioServer.RAAudioOut();
    TRAAudio& serverIn = set.AudioServer.RAAudioIn();
    clientOut.Open();
    clientIn.Open();
    serverIn.Open(); // the server plays transmit audio only when some comes
    QCoreApplication::processEvents();
    ASSERT_TRUE(clientOut.Active());

    TSettingsAudioClientDevicesFrame client;
    TSettingsAudioServerDevicesFrame server;
    client.Fill(set.M);
    server.Fill(set.M);
    client.OutputDevicesComboBox->setCurrentIndex(1);
    client.InputDevicesComboBox->setCurrentIndex(1);
    server.InputDevicesComboBox->setCurrentIndex(1);
    server.OutputDevicesComboBox->setCurrentIndex(1);
    client.Apply(set.M);
    server.Apply(set.M);
    QCoreApplication::processEvents();

    EXPECT_TRUE(clientOut.Active());
    EXPECT_TRUE(OutDevice(clientOut).Active());
    EXPECT_EQ(OutDevice(clientOut).Device, "usb_headset_out");
    EXPECT_TRUE(clientIn.Active());
    EXPECT_EQ(InDevice(clientIn).Device, "usb_headset");
    EXPECT_TRUE(serverIn.Active());
    EXPECT_EQ(InDevice(serverIn).Device, "usb_headset");
    EXPECT_EQ(InDevice(serverIn).Opens, 2);
    EXPECT_FALSE(OutDevice(serverOut).Active());
    EXPECT_EQ(OutDevice(serverOut).Opens, 0);
    EXPECT_EQ(serverOut.Codec().Device(), "usb_headset_out");

    // The received audio now plays on the new device.
    const QByteArray block(80, 'r');
    clientOut.Play(reinterpret_cast<const uint8_t*>(block.constData()), uint32_t(block.size()));
    OutDevice(clientOut).Drain();
    EXPECT_EQ(OutDevice(clientOut).Played, block);
}

} // namespace

namespace {

// 0 no longer means "no limit": the page says what each value does.
TEST(AudioBuffersPage, OverrunHelpSaysWhatZeroAndTheBlockCountsDo)
{
    TSettingsAudioBuffersFrame page(TSettingsAudioBuffersFrame::TSide::Client);
    const QString help = page.OverrunNote->text();
    EXPECT_FALSE(help.contains("no limitation")) << help.toStdString();
    EXPECT_TRUE(help.contains("0 = the received audio waits at most about 150 ms")) << help.toStdString();
    EXPECT_TRUE(help.contains("1..100 = that many blocks may wait behind the one playing, more are dropped"))
        << help.toStdString();
}

} // namespace
