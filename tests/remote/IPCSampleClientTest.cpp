// The C sample client as its own process, following the CAT engine on the
// simulated radio through the radio data module and the IPC server.
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "remote/IPC.h"
#include "tests/remote/IPCTestClient.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/ManualTimers.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedRadio.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::SimulatedRadio;
using testsupport::WaitUntil;

namespace {

// A value set on the simulated radio goes through the port to the engine, on to the IPC server and
// out on the client's standard output, where Lines() picks it up.
class IPCSampleClient : public ::testing::Test {
protected:
    IPCSampleClient()
    {
        EXPECT_TRUE(ini.Open(dir.path() + "/Mavrotel.ini"));
        auto server = std::make_unique<TIPCServer>();
        // The module takes over the server below, so the raw pointer is kept first for the tests
        // to use.
        ipc = server.get();
        ft2k.SetIPCServer(std::move(server));
        // The main window's part: the engine's commands go out on the port.
        ft2k.FT2KCATCommandTXEvent = [this](const QString& text) {
            if (ft2k.RadioComPort().Connected())
                ft2k.RadioComPort().Write(text.toLatin1());
        };
        process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    // A failed ASSERT leaves the test with the client still running, so it is ended here.
    ~IPCSampleClient() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    // Lines the client printed so far, reading what arrived.
    QStringList Lines()
    {
        // The output is kept and split anew on each call, so a line that arrives in two reads is
        // joined again.
        output += QString::fromLatin1(process.readAllStandardOutput());
        return output.split(u'\n', Qt::SkipEmptyParts);
    }
    bool WaitLine(const QString& line)
    {
        return WaitUntil([&] { return Lines().contains(line); });
    }

    testsupport::ManualTimers timers;
    // Declared before ft2k, so the environment already points at the private folder when the
    // module and its server are built.
    ipctest::RuntimeFolder runtime;
    QTemporaryDir dir;
    TDMIni ini;
    TDMFT2K ft2k;
    TIPCServer* ipc = nullptr;
    SimulatedRadio radio {TTransceiver::FT2000};
    QProcess process;
    QString output;
};

TEST_F(IPCSampleClient, PrintsEachTuningStepAndModeChangeAndEndsOnTheNotice)
{
    ipc->SetEnabled(true);
    ipc->Open();
    ASSERT_TRUE(ipc->Active());

    QString error;
    ASSERT_TRUE(radio.OpenPty(&error)) << error.toStdString();
    radio.SetValue("AI", "1");
    ft2k.RadioComPort().Port = radio.PortName();
    ASSERT_TRUE(ft2k.RadioComPort().Open(&error)) << error.toStdString();
    TFTCATInterface& engine = ft2k.FTCATInterface();
    engine.PowerSwitchRequest();
    // The client starts only after this, so its first line already shows the power as on.
    ASSERT_TRUE(WaitUntil([&] { return engine.ComState() == TComState::csConnected && engine.PowerSwitch(); }));

    process.start(testsupport::BuiltProgram("mavrotel-ipc-sample"), {});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_TRUE(WaitUntil([&] { return ipc->Client() != 0; }));
    ASSERT_TRUE(WaitUntil([&] { return !Lines().isEmpty(); }));
    EXPECT_EQ(Lines().first(), "A 7000000 CW | B 7000000 CW | 5 W | on | split off | RX");

    radio.SetValue("FA", "014025000");
    // Each change waits for its line before the next one is made, so each step gets a line of its
    // own.
    ASSERT_TRUE(WaitLine("A 14025000 CW | B 7000000 CW | 5 W | on | split off | RX")) << output.toStdString();
    radio.SetValue("FA", "014025500");
    ASSERT_TRUE(WaitLine("A 14025500 CW | B 7000000 CW | 5 W | on | split off | RX")) << output.toStdString();
    radio.SetValue("MD0", "2");
    ASSERT_TRUE(WaitLine("A 14025500 USB | B 7000000 CW | 5 W | on | split off | RX")) << output.toStdString();

    ipc->Close();
    // The client has to end by itself when the server closes; nothing kills it here.
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The first state and three changes make 4. The process has ended, so a repeated line would be
    // in by now.
    EXPECT_EQ(Lines().size(), 4) << output.toStdString();
}

} // namespace
