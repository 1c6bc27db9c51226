// The built station program stopped from outside (kill, Ctrl+C, a closed
// terminal) ends the way its window's close does: the settings file is
// written in full and the keyer is let go of host mode.
#include "platform/core/IniFile.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Pty.h"
#include "tests/support/SimulatedKeyer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::WaitUntil;

struct Stop {
    const char* name;
    int signal;
};

void PrintTo(const Stop& s, std::ostream* os) { *os << s.name; }

class StationProgramStop : public ::testing::TestWithParam<Stop> {
protected:
    QString Settings() const { return root.path() + "/config/Mavrotel/Mavrotel.ini"; }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.path() + "/home");
        env.insert("XDG_CONFIG_HOME", root.path() + "/config");
        env.insert("XDG_DATA_HOME", root.path() + "/data");
        env.insert("XDG_CACHE_HOME", root.path() + "/cache");
        env.insert("XDG_RUNTIME_DIR", root.path() + "/run");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("MAVROTEL_QUIT_AFTER_MS");
        return env;
    }

    QTemporaryDir root;
};

TEST_P(StationProgramStop, SavesTheSettingsAndClosesTheKeyer)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Settings()).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(root.path() + "/run"));
    QFile::setPermissions(root.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    testsupport::SimulatedKeyer keyer;
    QString error;
    ASSERT_TRUE(keyer.OpenPty(&error)) << error.toStdString();
    int opens = 0, closes = 0, speeds = 0;
    keyer.OnHostMode = [&](bool open) { ++(open ? opens : closes); };
    // The speed follows the host open once the handshake is through.
    keyer.OnSpeedCommand = [&](int) { ++speeds; };
    {
        QFile f(Settings());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[WinKey]\nPort=" + keyer.PortName().toUtf8() + "\n");
    }
    ASSERT_TRUE(QFile::setPermissions(Settings(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                      QFile::ReadOther | QFile::ReadUser | QFile::WriteUser));

    QProcess program;
    program.setProcessEnvironment(Environment());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(testsupport::BuiltProgram("Mavrotel"), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    // The keyer in host mode: the modules have started.
    ASSERT_TRUE(WaitUntil([&] { return (opens == 1 && speeds > 0) || program.state() == QProcess::NotRunning; }, 20000));
    ASSERT_EQ(program.state(), QProcess::Running);

    // (The handshake itself starts with a host close.)
    const int closesBefore = closes;
    ::kill(pid_t(program.processId()), GetParam().signal);
    ASSERT_TRUE(WaitUntil([&] { return program.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] { return closes == closesBefore + 1; }, 5000)) << "the keyer is still in host mode";

    // Written by the modules and the window at the close, not by the test.
    const platform::TMemIniFile disk(Settings());
    EXPECT_EQ(disk.ReadString("WinKey", "Port", {}), keyer.PortName());
    for (const char* section : {"RemAudServer", "RemAudClientOutput", "MainForm"})
        EXPECT_TRUE(disk.SectionExists(section)) << section;
    EXPECT_GT(disk.GetStrings().size(), 100);
    EXPECT_EQ(QFileInfo(Settings()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

INSTANTIATE_TEST_SUITE_P(Signals, StationProgramStop,
                         ::testing::Values(Stop{"SIGTERM", SIGTERM}, Stop{"SIGINT", SIGINT}, Stop{"SIGHUP", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
