// The radio port chosen in the settings dialog, end to end: two simulated
// radios on pseudo-terminals, the real modules and serial port. OK moves the
// engine to the second radio without a restart, and the first is left alone.
#include "core/modules/DataModule.h"
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATCommands.h"
#include "dxcluster/DataModuleDXCluster.h"
#include "platform/MessageBox.h"
#include "remote/DMAudioClient.h"
#include "remote/DMAudioServer.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "shell/Settings.h"
#include "shell/settings/SettingsCOMPort.h"
#include "shell/settings/SettingsClient.h"
#include "shell/settings/SettingsUserInterface.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"
#include "tests/support/TempFolders.h"
#include "widgets/COMPortComboBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QSpinBox>
#include <QFile>
#include <gtest/gtest.h>

using testsupport::WaitUntil;

namespace {

// Runs the radio engine against two pseudo-terminal radios on a manual clock, with the settings
// dialog working on the same modules. SetUp names First's port in the settings file and wires the
// engine, with commands leaving through Sink and answers gathering in Answers. A test starts Dm,
// uses Connect where it needs a complete exchange with a radio, then fills in a dialog and presses
// OK. The dialog reaches the modules through M and the device work through Devices, and message
// boxes are answered at once and kept in Messages.
class RadioPortChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(First.OpenPty(&why)) << why.toStdString();
        ASSERT_TRUE(Second.OpenPty(&why)) << why.toStdString();
        ASSERT_TRUE(QDir().mkpath(Folders.ConfigHome() + "/Mavrotel"));
        QFile file(Folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The port is a pseudo-terminal made at run time, so First must be open before this text
        // is put together. The file is closed before TDM is built, so the settings are complete on
        // disk by then.
        file.write("[General]\nApplicationType=0\nAutoDetect=1\nTransceiver=FT2000\n[COMPort]\nPort="
                   + First.PortName().toUtf8() + "\nBaudRate=38400\nStopBits=2\n");
        file.close();
        Dm = std::make_unique<TDM>();
        Sink = std::make_unique<TRadioCommandSink>(Ft2k.RadioComPort(), [this] { return Dm->ApplicationType(); });
        Ft2k.FT2KCATCommandTXEvent = [this](const QString& c) { Sink->Write(c); };
        Ft2k.FT2KCATCommandRXEvent = [this](const QString& c) { Answers << c; };
        // As the front panel host does when the radio is another model.
        Engine().OnTransceiver = [this](TTransceiver) { Engine().Open(); };
        Devices = std::make_unique<TModuleSettingsDevices>(Ft2k, &Server, &AudioServer);
        // Ft2k puts its settings down before the ini is written. why goes back as the result and
        // stays empty unless IniWrite fills it.
        Devices->OnWriteAll = [this] {
            Ft2k.IniWrite();
            QString why;
            DMIni().IniWrite(&why);
            return why;
        };
        M.Ini = &Ini;
        M.FT2K = &Ft2k;
        M.Spots = &DX.DXSpots;
        M.Server = &Server;
        M.RemoteBases = &Bases;
        M.AudioServer = &AudioServer;
        M.AudioClient = &AudioClient;
        platform::SetMessageAnswerer([this](const platform::MessageRequest& r) {
            Messages << r.text;
            return platform::mbOK;
        });
    }
    void TearDown() override
    {
        // Both callbacks capture this fixture, so they are taken back before its members are
        // destroyed.
        platform::SetMessageAnswerer({});
        Engine().OnTransceiver = nullptr;
    }

    TFTCATInterface& Engine() { return Ft2k.FTCATInterface(); }

    // One power-switch tick and the radio's answer, then a whole poll.
    bool Connect(testsupport::SimulatedRadio& Radio)
    {
        // Answers is not cleared between two connections, so both counts are taken before the
        // clock moves. With one PS answer left from First, the wait for Second needs at least two
        // in the list.
        const int queries = Radio.CountReceived("PS;");
        const int answered = int(Answers.filter("PS").size());
        Timers.Advance(TFTCATInterface::kPowerSwitchInterval);
        if (!Radio.WaitForReceived("PS;", queries))
            return false;
        if (!WaitUntil([&] { return Answers.filter("PS").size() > answered; }))
            return false;
        const int identified = int(Answers.filter("ID").size());
        Timers.Advance(TFTCATInterface::kRequestInterval);
        if (!WaitUntil([&] { return Answers.filter("ID").size() > identified; }))
            return false;
        // The ID answer stands for the first request, so the loop begins at step 2. Steps count
        // from 1 and the list from 0: step 2 reads steps[1] and step 10 reads steps[9]. The list
        // comes from the traits of the radio's own model.
        const auto& steps = *cat::Traits(Radio.Model()).ParameterRequests;
        for (int step = 2; step <= 10; ++step) {
            const QByteArray text = QByteArray(steps[size_t(step - 1)]) + ';';
            // Counted before the tick, because the same request may already stand in the log from
            // an earlier poll. Waiting after each tick keeps the clock from running ahead of the
            // serial line.
            const int before = int(Radio.ReceivedText().count(text));
            Timers.Advance(TFTCATInterface::kRequestInterval);
            if (!WaitUntil([&] { return Radio.ReceivedText().count(text) > before; }))
                return false;
        }
        return true;
    }

    // Members are built in this order and destroyed in reverse, so the clock and the temporary
    // folders exist before the modules and outlast them.
    testsupport::ManualTimers Timers;
    testsupport::TempFolders Folders;
    // The two models differ, so the engine's Transceiver() tells which radio has answered.
    testsupport::SimulatedRadio First{TTransceiver::FT2000};
    testsupport::SimulatedRadio Second{TTransceiver::FT950};
    TDMIni Ini;
    TDMFT2K Ft2k;
    TDMDX DX;
    TDMServer Server;
    TDMClient Client;
    TDMAudioServer AudioServer;
    TDMAudioClient AudioClient;
    TDMClientRemoteBases Bases{Client};
    std::unique_ptr<TDM> Dm;
    std::unique_ptr<TRadioCommandSink> Sink;
    std::unique_ptr<TModuleSettingsDevices> Devices;
    TSettingsModules M;
    QStringList Answers;
    QStringList Messages;
};

TEST_F(RadioPortChangeTest, TheEngineMovesToTheChosenRadioWithoutARestart)
{
    ASSERT_TRUE(Dm->Start());
    ASSERT_TRUE(Connect(First));
    ASSERT_EQ(Engine().Transceiver(), TTransceiver::FT2000);

    TSettingsDlg dialog(M, *Devices);
    dialog.ServerSide.COMPort->ComPortComboBox->SetCOMPort(Second.PortName());
    dialog.OKButtonClick();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
    EXPECT_FALSE(dialog.ChangedApplicationType);

    // Cleared after OK and before the clock moves again: whatever First receives from here on
    // would come from polling the wrong port.
    First.ClearLog();
    ASSERT_TRUE(Connect(Second));
    EXPECT_EQ(Engine().Transceiver(), TTransceiver::FT950);
    EXPECT_TRUE(Ft2k.RadioComPort().Connected());
    EXPECT_EQ(First.ReceivedText(), QByteArray()) << "the first radio is no longer polled";
}

// The user-interface page on the running engine: a model chosen, the return
// to automatic detection (the radio is asked at once, not at the next start)
// and the clarifier range hold right after OK.
TEST_F(RadioPortChangeTest, TheModelAndClarifierRangeHoldAtOK)
{
    ASSERT_TRUE(Dm->Start());
    ASSERT_TRUE(Connect(First));
    ASSERT_EQ(Engine().Transceiver(), TTransceiver::FT2000);
    const struct {
        const char* name;
        int choice; // 0 automatic detect, 3 FT-950
        int clarifier;
        TTransceiver model;
        bool detect;
    } steps[] = {{"FT-950 chosen by hand", 3, 2500, TTransceiver::FT950, false},
                 {"back to automatic detect", 0, 1200, TTransceiver::FT2000, true}};
    // The order matters. The engine starts as FT2000, so the return to automatic detection shows
    // something only after the first step has made it an FT950.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        TSettingsDlg dialog(M, *Devices);
        dialog.FrameUserInterface->TransceiverRadioGroup->button(s.choice)->setChecked(true);
        dialog.FrameUserInterface->ClarifierRangeSpinEdit->setValue(s.clarifier);
        dialog.OKButtonClick();
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
        // The clock is not advanced in this loop, so a model that needed the next timer tick would
        // not arrive.
        EXPECT_TRUE(WaitUntil([&] { return Engine().Transceiver() == s.model; }))
            << "model " << int(Engine().Transceiver());
        EXPECT_EQ(Engine().TransceiverAutoDetect(), s.detect);
        EXPECT_EQ(Engine().ClarifierRange(), s.clarifier);
    }
}

TEST_F(RadioPortChangeTest, AMissingPathIsRefusedAndTheRadioStays)
{
    ASSERT_TRUE(Dm->Start());
    TSettingsDlg dialog(M, *Devices);
    // Inside the temporary folder, where this name is not created, so the path is sure to be
    // missing.
    dialog.ServerSide.COMPort->ComPortComboBox->SetCOMPort(Folders.Root() + "/no-such-tty");
    dialog.OKButtonClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Ft2k.RadioComPort().Port, First.PortName());
}

TEST_F(RadioPortChangeTest, ARadioPortThatWillNotOpenIsNamedAndTheRestIsKept)
{
    ASSERT_TRUE(Dm->Start());
    TSettingsDlg dialog(M, *Devices);
    // A character device that is no serial line: it exists, but will not open as one.
    dialog.ServerSide.COMPort->ComPortComboBox->SetCOMPort("/dev/null");
    // The file was seeded with 38400, so 4800 on disk can only come from this dialog.
    dialog.ServerSide.COMPort->BaudrateComboBox->SetCOMBaudrate(platform::TBaudRate::br4800);
    dialog.OKButtonClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("/dev/null")) << Messages[0].toStdString();
    EXPECT_TRUE(Engine().COMPortTimer().Enabled()) << "the retry goes on";
    QFile file(Folders.ConfigHome() + "/Mavrotel/Mavrotel.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("BaudRate=4800")) << "the other changes are kept";
}

} // namespace
