// The built server program, started as a user would: one instance, the
// session's end, the log and the settings file it leaves.
#include "platform/audio/WaveDeviceFactory.h"
#include "platform/core/IniFile.h"
#include "remote/RAWire.h"
#include "server/SingleInstance.h"
#include "tests/accessories/RttyTestSupport.h"
#include "tests/remote/AudioTestClient.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/PrivatePulse.h"
#include "tests/support/Pty.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <sys/resource.h>
#include <vector>

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Reads what a socket hears into Heard until it holds Text.
bool Hear(QTcpSocket& Socket, QByteArray& Heard, const char* Text, int ms = 10000)
{
    return WaitFor(
        [&] {
            Heard += Socket.readAll();
            return Heard.contains(Text);
        },
        ms);
}

quint16 FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Held at once, so the system cannot hand out the same one twice.
std::pair<quint16, quint16> TwoFreePorts()
{
    QTcpServer first, second;
    if (!first.listen(QHostAddress::LocalHost, 0) || !second.listen(QHostAddress::LocalHost, 0))
        return {0, 0};
    return {first.serverPort(), second.serverPort()};
}

// An audio link that logs in as DL1ABC; the station's control blocks, a line each.
struct AudioLogin {
    QTcpSocket socket;
    QByteArray blocks;
    ra::TFrameReader reader;
    explicit AudioLogin(quint16 port)
    {
        reader.OnMessage = [this](const QByteArray& m) {
            if (m.size() == ra::ControlBlockBytes)
                blocks += ra::DecodeControlBlock(m).value_or(QString()).toUtf8() + '\n';
        };
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { reader.Feed(socket.readAll()); });
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.write(ra::FrameControlBlock(ra::Prefix + QStringLiteral("U:DL1ABC||P:secret||C:PCM8||M:1||B:8||")));
    }
};

class ServerProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Runtime()));
        QFile::setPermissions(Runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QDir().mkpath(Folder()));
    }
    QString Runtime() const { return root.path() + "/run"; }
    QString Folder() const { return root.path() + "/config/Mavrotel"; }
    QString Settings() const { return Folder() + "/Mavrotel.ini"; }
    QString LogFile() const { return Folder() + "/server_log.txt"; }
    QByteArray Log() const
    {
        QFile f(LogFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void WriteSettings(const QByteArray& text) const
    {
        QFile f(Settings());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QProcessEnvironment Environment(bool display = true) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", root.path() + "/home");
        env.insert("XDG_CONFIG_HOME", root.path() + "/config");
        env.insert("XDG_DATA_HOME", root.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", Runtime());
        env.insert("MAVROTEL_LISTEN_ADDRESS", "127.0.0.1");
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        if (display)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        else
            env.remove("QT_QPA_PLATFORM");
        return env;
    }
    // Starts the program and waits for its "Start" line.
    void Start(QProcess& p, bool display = true)
    {
        const int starts = Log().count(" Start ");
        p.setProcessEnvironment(Environment(display));
        p.start(testsupport::BuiltProgram("MavrotelServer"), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(WaitFor([&] { return Log().count(" Start ") > starts; })) << p.readAllStandardError().toStdString();
    }
    // The program with one user, DL1ABC, on both ports.
    void StartWithUser(QProcess& p, quint16 port, quint16 audioPort)
    {
        ASSERT_NE(port, 0);
        ASSERT_NE(audioPort, 0);
        WriteSettings("[Server]\nHostname=station\nPort=" + QByteArray::number(port)
                      + "\nPwd=secret\n[ServerUsers]\nUser0=DL1ABC\n[RemAudServer]\nActivateServer=1\nAudioPort="
                      + QByteArray::number(audioPort) + "\n");
        Start(p);
    }
    // Runs a second start to its end; its exit code and stderr.
    std::pair<int, QByteArray> RunSecond()
    {
        QProcess second;
        second.setProcessEnvironment(Environment());
        second.start(testsupport::BuiltProgram("MavrotelServer"), {});
        EXPECT_TRUE(second.waitForStarted(10000));
        // Our own loop runs meanwhile: an instance in this process answers.
        EXPECT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }));
        return {second.exitCode(), second.readAllStandardError()};
    }
    void Stop(QProcess& p, int sig)
    {
        ::kill(pid_t(p.processId()), sig);
        ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    }

    QTemporaryDir root;
};

TEST_F(ServerProgram, ASecondStartAsksTheFirstToShowAndEnds)
{
    TSingleInstance first(Runtime());
    ASSERT_EQ(first.Acquire(), TSingleInstance::TResult::First);
    first.Listen();
    int shows = 0;
    first.OnShow = [&] { ++shows; };
    const auto [code, err] = RunSecond();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("already running; its window is shown"));
    EXPECT_TRUE(WaitFor([&] { return shows == 1; }));
    EXPECT_EQ(Log().count(" Start "), 0); // the second one never got going
}

TEST_F(ServerProgram, ASecondStartEndsAlsoWhenTheFirstDoesNotAnswer)
{
    QLockFile held(Runtime() + "/" + TSingleInstance::kLockName);
    ASSERT_TRUE(held.tryLock(0));
    const auto [code, err] = RunSecond();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(err.contains("did not answer")) << err.toStdString();
}

// A server killed outright leaves its lock and socket: the next start takes
// both over and answers later starts itself.
TEST_F(ServerProgram, ALockLeftByADeadServerIsTakenOver)
{
    QProcess killed;
    Start(killed);
    ::kill(pid_t(killed.processId()), SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return killed.state() == QProcess::NotRunning; }));
    ASSERT_TRUE(QFile::exists(Runtime() + "/" + TSingleInstance::kLockName));

    QProcess next;
    Start(next);
    const auto [code, err] = RunSecond();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(err.contains("its window is shown")) << err.toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);
    Stop(next, SIGTERM);
}

TEST_F(ServerProgram, SigtermWithALoggedInClientEndsCleanly)
{
    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    WriteSettings("[General]\nApplicationType=1\n[Server]\nHostname=station\nPort=" + QByteArray::number(port)
                  + "\nPwd=secret\n[ServerUsers]\nUser0=DL1ABC\n");
    QProcess server;
    Start(server);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(5000));
    QByteArray heard;
    const auto hear = [&](const char* text) { return Hear(client, heard, text); };
    ASSERT_TRUE(hear("Your Callsign"));
    client.write("MG:Callsign DL1ABC\r\n");
    ASSERT_TRUE(hear("Your Password"));
    client.write("MG:Password secret\r\n");
    ASSERT_TRUE(hear("MG:Login OK"));

    // The station program saves while the server runs.
    {
        platform::TMemIniFile station(Settings());
        station.WriteString("Station", "Wide", "1");
        ASSERT_TRUE(station.UpdateFile());
    }
    Stop(server, SIGTERM);
    EXPECT_TRUE(hear("MG:station is shutting down")) << heard.toStdString();

    const platform::TMemIniFile disk(Settings());
    EXPECT_EQ(disk.ReadString("Station", "Wide", {}), "1");
    EXPECT_EQ(disk.ReadInteger("General", "ApplicationType", -1), 1);
    EXPECT_EQ(disk.ReadString("Server", "Pwd", {}), "secret");
    const QByteArray log = Log();
    for (const char* event : {" Start ", " Connect Request ", " Connected        DL1ABC     Login OK\r\n",
                              " Disconnect       DL1ABC ", " End "})
        EXPECT_TRUE(log.contains(event)) << event << "\n" << log.toStdString();
    EXPECT_TRUE(log.endsWith(" End                         \r\n\r\n"));
    EXPECT_FALSE(log.contains("no server password is set"));
    EXPECT_FALSE(QFile::exists(Runtime() + "/" + TSingleInstance::kLockName));
}

TEST_F(ServerProgram, WithoutADisplayItRunsOffscreenAndCtrlCClosesIt)
{
    QProcess server;
    Start(server, false);
    Stop(server, SIGINT);
    EXPECT_TRUE(server.readAllStandardError().contains("no display"));
    EXPECT_TRUE(Log().endsWith(" End                         \r\n\r\n"));
    // No settings, so no password: the owner reads why nobody gets in.
    EXPECT_EQ(Log().count(" Warning                     no server password is set: every login is refused\r\n"), 1)
        << Log().toStdString();
}

TEST_F(ServerProgram, RunsUnderAVirtualDisplay)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcessEnvironment env = Environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("MAVROTEL_QUIT_AFTER_MS", "1500");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(xvfb, {"-a", testsupport::BuiltProgram("MavrotelServer")});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(Log().contains(" Start "));
    EXPECT_TRUE(Log().endsWith(" End                         \r\n\r\n"));
}

// The logbook belongs to the station program: the server has no logbook
// module, so it neither reads nor writes the logbook's sections.
TEST_F(ServerProgram, HasNoLogbookModule)
{
    WriteSettings("[General]\nApplicationType=1\n");
    QProcess server;
    Start(server, false);
    Stop(server, SIGTERM);
    const platform::TMemIniFile disk(Settings());
    EXPECT_TRUE(disk.SectionExists("General"));
    for (const char* section : {"Log", "LoTW", "QRZ", "Cabrillo", "CabrilloAddress"})
        EXPECT_FALSE(disk.SectionExists(section)) << section;
}

// A PTT port without modem lines (a pseudo-terminal): the event log names
// the port and the reason as soon as the port opens.
TEST_F(ServerProgram, APTTPortWhoseLinesDoNotSwitchIsAnErrorInTheLog)
{
    testsupport::Pty pty;
    ASSERT_TRUE(pty.IsOpen()) << pty.Error().toStdString();
    const quint16 audioPort = FreePort();
    ASSERT_NE(audioPort, 0);
    WriteSettings("[General]\nApplicationType=1\n[RemAudServer]\nActivateServer=1\nAudioPort="
                  + QByteArray::number(audioPort) + "\n[RemAudServerPTT]\nPort=" + pty.SlavePath().toUtf8()
                  + "\nRTSPin=2\nDTRPin=0\n");
    QProcess server;
    Start(server);
    const QByteArray expected = " Error                       PTT " + pty.SlavePath().toUtf8() + ": RTS off failed, "
                                + QString::fromLocal8Bit(std::strerror(ENOTTY)).left(20).toUtf8();
    EXPECT_TRUE(WaitFor([&] { return Log().contains(expected); })) << Log().toStdString();
    Stop(server, SIGTERM);
}

// Each case runs on a sound server of its own.
class ServerProgramPulse : public ServerProgram {
protected:
    // The server captures a tone of the sound server, a client listening.
    void StartListened()
    {
        sound = std::make_unique<testsupport::PrivatePulse>(QStringList{"out"},
                                                            QList<testsupport::PrivatePulse::Tone>{{"tone", 440}});
        ASSERT_TRUE(sound->Ready()) << sound->Error().toStdString();
        const int tone = int(platform::WaveInDeviceNames().indexOf(QRegularExpression(".*\\(tone\\)$")));
        ASSERT_GE(tone, 0) << platform::WaveInDeviceNames().join(", ").toStdString();
        const quint16 audioPort = FreePort();
        ASSERT_NE(audioPort, 0);
        WriteSettings("[Server]\nHostname=station\nPort=" + QByteArray::number(FreePort())
                      + "\nPwd=secret\n[ServerUsers]\nUser0=DL1ABC\n[RemAudServer]\nActivateServer=1\nAudioPort="
                      + QByteArray::number(audioPort) + "\n[RemAudServerInput]\nDeviceId=" + QByteArray::number(tone)
                      + "\n");
        Start(server);
        listener = std::make_unique<remotetest::AudioClient>(audioPort);
        listener->Login("DL1ABC", "secret");
        ASSERT_TRUE(WaitFor([&] { return listener->Audio.size() >= 10; })) << Log().toStdString();
    }

    std::unique_ptr<testsupport::PrivatePulse> sound;
    QProcess server;
    std::unique_ptr<remotetest::AudioClient> listener;
};

// The sound server is killed under a listening client and started again on
// the same socket: the event log says both, and the audio comes again
// without the client doing anything.
TEST_F(ServerProgramPulse, ASoundServerRestartIsLoggedAndTheAudioComesBack)
{
    ASSERT_NO_FATAL_FAILURE(StartListened());
    testsupport::PrivatePulse& pulse = *sound;
    remotetest::AudioClient& client = *listener;

    pulse.Kill();
    const QByteArray lost = " Error                       Audio capture lost: the sound server went away. "
                            "Trying again every 3 s.\r\n";
    EXPECT_TRUE(WaitFor([&] { return Log().contains(lost); })) << Log().toStdString();
    // Down long enough for a try to fail.
    WaitFor([] { return false; }, 4000);
    ASSERT_TRUE(pulse.Restart()) << pulse.Error().toStdString();
    const QByteArray back = " Audio                       Audio capture running again.\r\n";
    EXPECT_TRUE(WaitFor([&] { return Log().contains(back); })) << Log().toStdString();
    const size_t before = client.Audio.size();
    EXPECT_TRUE(WaitFor([&] { return client.Audio.size() >= before + 10; })) << "no audio after the restart";
    EXPECT_EQ(server.state(), QProcess::Running);
    Stop(server, SIGTERM);
}

// An unattended server whose sound server stays away: the capture is tried
// again every 3 s for hours, and its standard error says the loss once
// instead of the device lists at every try.
TEST_F(ServerProgramPulse, ASoundServerAwayIsSaidOnceOnStandardError)
{
    ASSERT_NO_FATAL_FAILURE(StartListened());
    testsupport::PrivatePulse& pulse = *sound;
    server.readAllStandardError(); // the start's lines

    pulse.Kill();
    ASSERT_TRUE(WaitFor([&] { return Log().contains("Audio capture lost"); })) << Log().toStdString();
    // Two tries at least: before, each try printed the device lists again.
    WaitFor([] { return false; }, 7000);
    const QByteArray away = server.readAllStandardError();
    const QList<QByteArray> lines = away.split('\n');
    const auto count = [&](const char* start) {
        return std::count_if(lines.begin(), lines.end(), [&](const QByteArray& l) { return l.startsWith(start); });
    };
    EXPECT_EQ(count("mavrotel.audio.devices: "), 0) << away.toStdString();
    EXPECT_EQ(count("mavrotel.audio: capture device "), 1) << away.toStdString();
    EXPECT_LE(away.count('\n'), 3) << away.toStdString();

    ASSERT_TRUE(pulse.Restart()) << pulse.Error().toStdString();
    EXPECT_TRUE(WaitFor([&] { return Log().contains("Audio capture running again."); })) << Log().toStdString();
    EXPECT_EQ(server.state(), QProcess::Running);
    Stop(server, SIGTERM);
}

// An upgraded server never opened in Settings: the device numbers of its
// old file are taken for the names at those places at once, written into
// the file while it runs and said in the event log; the next start, the
// sound server listing its devices in another order, keeps those names and
// says nothing again.
TEST_F(ServerProgramPulse, OldDeviceNumbersBecomeNamesInTheFileAtOnce)
{
    sound = std::make_unique<testsupport::PrivatePulse>(QStringList{"first", "second"},
                                                        QList<testsupport::PrivatePulse::Tone>{{"tone", 440}});
    ASSERT_TRUE(sound->Ready()) << sound->Error().toStdString();
    const int tone = int(platform::WaveInDeviceNames().indexOf(QRegularExpression(".*\\(tone\\)$")));
    const int first = testsupport::PrivatePulse::OutputNumber("first");
    const int second = testsupport::PrivatePulse::OutputNumber("second");
    ASSERT_GE(tone, 0) << platform::WaveInDeviceNames().join(", ").toStdString();
    ASSERT_GE(first, 0);
    ASSERT_GT(second, first);
    WriteSettings("[RemAudServerInput]\nDeviceId=" + QByteArray::number(tone) + "\n[RemAudServerOutput]\nDeviceId="
                  + QByteArray::number(second) + "\n[Sidetone]\nDeviceID=" + QByteArray::number(first) + "\n");
    Start(server);

    const QByteArray said[] = {
        " Audio                       Audio server capture: the stored device number " + QByteArray::number(tone)
            + " was taken as \"tone\" and saved by that name.\r\n",
        " Audio                       Audio server playback: the stored device number " + QByteArray::number(second)
            + " was taken as \"second\" and saved by that name.\r\n",
        " Audio                       CW sidetone: the stored device number " + QByteArray::number(first)
            + " was taken as \"first\" and saved by that name.\r\n"};
    for (const QByteArray& line : said)
        EXPECT_TRUE(WaitFor([&] { return Log().contains(line); })) << Log().toStdString();
    const auto expectNames = [&](const char* when) {
        SCOPED_TRACE(when);
        const platform::TMemIniFile disk(Settings());
        EXPECT_EQ(disk.ReadString("RemAudServerInput", "Device", "?"), "tone");
        EXPECT_EQ(disk.ReadString("RemAudServerOutput", "Device", "?"), "second");
        EXPECT_EQ(disk.ReadString("Sidetone", "Device", "?"), "first");
        for (const char* section : {"RemAudServerInput", "RemAudServerOutput", "Sidetone"})
            EXPECT_FALSE(disk.ValueExists(section, "DeviceId")) << section;
    };
    expectNames("while it runs");
    Stop(server, SIGTERM);
    expectNames("after its end");

    // The first sink gone, "second" has another number now.
    sound->Pactl({"unload-module", sound->ModuleWith("sink_name=first")});
    ASSERT_NE(testsupport::PrivatePulse::OutputNumber("second"), second);
    QProcess again;
    Start(again);
    Stop(again, SIGTERM);
    expectNames("after the next start");
    EXPECT_EQ(Log().count("stored device number"), 3) << Log().toStdString();
}

// The Windows version's file, in Windows-1252, with a device number given
// twice: the first start saves the name at once, and with it the whole file
// as UTF-8 with every value the same text; the event log says which lines
// were read so, and a client logs in with the password as it was typed
// under Windows, its "€" among it.
TEST_F(ServerProgramPulse, AWindows1252FileKeepsItsTextAndItsPassword)
{
    sound = std::make_unique<testsupport::PrivatePulse>(QStringList{"first", "second"},
                                                        QList<testsupport::PrivatePulse::Tone>{});
    ASSERT_TRUE(sound->Ready()) << sound->Error().toStdString();
    const int second = testsupport::PrivatePulse::OutputNumber("second");
    ASSERT_GE(second, 0);
    const QByteArray port = QByteArray::number(FreePort());
    WriteSettings("[Server]\r\nHostname=Du\x9A" "an K\xFC" "che\r\nPort=" + port
                  + "\r\nPwd=Gr\xFC\xDF" "e-\x80\r\n[ServerUsers]\r\nUser0=DL1ABC\r\n[RemAudServerOutput]\r\nDeviceId="
                  + QByteArray::number(second) + "\r\nDeviceId=0\r\n");
    Start(server);
    const QByteArray said = " Settings                    Settings file: lines 2 and 4 were not UTF-8 and were read as "
                            "Windows-1252 (the encoding of the Windows version); their characters are kept and saved "
                            "as UTF-8.\r\n";
    EXPECT_TRUE(WaitFor([&] { return Log().contains("stored device number"); })) << Log().toStdString();
    EXPECT_EQ(Log().count(said), 1) << Log().toStdString();
    QFile file(Settings());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[Server]\nHostname=Du\xC5\xA1" "an K\xC3\xBC" "che\nPort=" + port
                                  + "\nPwd=Gr\xC3\xBC\xC3\x9F" "e-\xE2\x82\xAC\n\n[ServerUsers]\nUser0=DL1ABC\n\n"
                                    "[RemAudServerOutput]\nDevice=second\n\n");

    // As a peer on Windows sends it, then, on the next start from the file
    // now in UTF-8, as one sending UTF-8.
    const auto logIn = [&](const QByteArray& password) {
        const int before = Log().count("DL1ABC     Login OK");
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, quint16(port.toUInt()));
        ASSERT_TRUE(client.waitForConnected(5000));
        QByteArray heard;
        const auto hear = [&](const char* text) { return Hear(client, heard, text); };
        ASSERT_TRUE(hear("Your Callsign")) << heard.toStdString();
        EXPECT_TRUE(heard.startsWith("MG:Welcome to Du\x9A" "an K\xFC" "che FT-2000 Remote Base Server\r\n"))
            << heard.toStdString();
        client.write("MG:Callsign DL1ABC\r\n");
        ASSERT_TRUE(hear("Your Password"));
        client.write("MG:Password " + password + "\r\n");
        EXPECT_TRUE(WaitFor([&] { return Log().count("DL1ABC     Login OK") > before; })) << Log().toStdString();
    };
    logIn("Gr\xFC\xDF" "e-\x80");
    Stop(server, SIGTERM);
    QProcess again;
    Start(again);
    logIn("Gr\xC3\xBC\xC3\x9F" "e-\xE2\x82\xAC");
    Stop(again, SIGTERM);
    EXPECT_EQ(Log().count("Settings file: "), 1) << Log().toStdString();
}

// A number that is no number is no device: the default, not the first
// device listed, said and saved as such.
TEST_F(ServerProgramPulse, ADeviceNumberThatIsNoNumberIsTheDefault)
{
    sound = std::make_unique<testsupport::PrivatePulse>(QStringList{"first"},
                                                        QList<testsupport::PrivatePulse::Tone>{});
    ASSERT_TRUE(sound->Ready()) << sound->Error().toStdString();
    WriteSettings("[RemAudServerOutput]\nDeviceId=-1\n");
    Start(server);
    const QByteArray said = " Audio                       Audio server playback: the stored device number \"-1\" "
                            "names no device; the default device is used and saved.\r\n";
    EXPECT_TRUE(WaitFor([&] { return Log().contains(said); })) << Log().toStdString();
    Stop(server, SIGTERM);
    const platform::TMemIniFile disk(Settings());
    EXPECT_EQ(disk.ReadString("RemAudServerOutput", "Device", "?"), "");
    EXPECT_FALSE(disk.ValueExists("RemAudServerOutput", "DeviceId"));
}

// A sound server that stops answering holds an audio login up for its time
// limit at most: the control port answers a login meanwhile, the event log
// says why the capture did not open, and SIGTERM still ends the program.
TEST_F(ServerProgramPulse, AStoppedSoundServerLeavesTheControlPortAnsweringAndSigtermEndsIt)
{
    sound = std::make_unique<testsupport::PrivatePulse>(QStringList{"out"},
                                                        QList<testsupport::PrivatePulse::Tone>{{"tone", 440}});
    ASSERT_TRUE(sound->Ready()) << sound->Error().toStdString();
    const auto [port, audioPort] = TwoFreePorts();
    ASSERT_NE(port, 0);
    WriteSettings("[Server]\nHostname=station\nPort=" + QByteArray::number(port)
                  + "\nPwd=secret\n[ServerUsers]\nUser0=DL1ABC\n[RemAudServer]\nActivateServer=1\nAudioPort="
                  + QByteArray::number(audioPort) + "\n[RemAudServerInput]\nDevice=tone\n");
    testsupport::PrivatePulse::Paused paused(*sound, 8000);
    Start(server);

    remotetest::AudioClient audio(audioPort);
    QElapsedTimer since;
    since.start();
    audio.Login("DL1ABC", "secret");
    QTcpSocket control;
    control.connectToHost(QHostAddress::LocalHost, port);
    QByteArray heard;
    const auto hear = [&](const char* text) { return Hear(control, heard, text, 2000); };
    ASSERT_TRUE(hear("Your Callsign")) << since.elapsed() << " ms\n" << Log().toStdString();
    control.write("MG:Callsign DL1ABC\r\n");
    ASSERT_TRUE(hear("Your Password")) << since.elapsed() << " ms";
    control.write("MG:Password secret\r\n");
    ASSERT_TRUE(hear("MG:Login OK")) << since.elapsed() << " ms";
    EXPECT_LE(since.elapsed(), 2000);
    EXPECT_TRUE(WaitFor([&] {
        return Log().contains(" Error                       Cannot open Audio Input Device! "
                              "The sound server does not answer. (tone)\r\n");
    }, 2000)) << Log().toStdString();

    ::kill(pid_t(server.processId()), SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return server.state() == QProcess::NotRunning; }, 2000));
    EXPECT_EQ(server.exitCode(), 0);
}

} // namespace

// The server program's RTTY engine is a fake fldigi on 127.0.0.1: a client's
// RTTY lines drive it only after login, and what it reports reaches the client.
TEST_F(ServerProgram, AClientDrivesTheServersFldigiAfterLogin)
{
    rttytest::FakeFldigi fldigi;
    ASSERT_TRUE(fldigi.Start());
    const quint16 port = FreePort();
    ASSERT_NE(port, 0);
    WriteSettings("[General]\nApplicationType=2\n[Server]\nHostname=station\nPort=" + QByteArray::number(port)
                  + "\nPwd=secret\n[ServerUsers]\nUser0=DL1ABC\n[MMTTY]\nUseMMTTYEngine=1\nMMTTYPath="
                  + root.path().toUtf8() + "/no/fldigi\nXmlRpcPort=" + QByteArray::number(fldigi.Port()) + "\n");
    QProcess server;
    Start(server);

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(client.waitForConnected(5000));
    QByteArray heard;
    const auto hear = [&](const char* text) { return Hear(client, heard, text); };
    ASSERT_TRUE(hear("Your Callsign"));
    client.write("RA:;\r\nRS:CQ;\r\nRQ:1;\r\nMG:Callsign DL1ABC\r\n");
    ASSERT_TRUE(hear("Your Password"));
    client.write("MG:Password secret\r\n");
    ASSERT_TRUE(hear("RS:0;RB:0;RQ:0;RR:0;"));
    EXPECT_TRUE(fldigi.Calls.empty()) << "nothing reached the engine before login";

    client.write("RA:;\r\n");
    ASSERT_TRUE(hear("RS:1;")) << heard.toStdString();
    client.write("RQ:1;\r\n");
    ASSERT_TRUE(WaitFor([&] {
        for (const rttytest::RpcCall& c : fldigi.Commands())
            if (c.Method == u"main.set_squelch" && c.Params == QStringList{"<boolean>1</boolean>"})
                return true;
        return false;
    }));
    fldigi.Squelch = true; // fldigi switched; its next poll says so
    ASSERT_TRUE(hear("RQ:1;"));
    fldigi.RxData = "CQ";
    ASSERT_TRUE(hear("RM:67;\r\nRM:81;")) << heard.toStdString();
    client.write("RS:de xx1aa;\r\n");
    ASSERT_TRUE(WaitFor([&] {
        QString sent;
        for (const rttytest::RpcCall& c : fldigi.Commands())
            if (c.Method == u"text.add_tx")
                sent += c.Params.value(0);
        return sent.remove(QStringLiteral("<string>")).remove(QStringLiteral("</string>")) == u"DE XX1AA";
    }));
    client.write("RZ:;\r\n");
    ASSERT_TRUE(hear("RS:0;"));
    EXPECT_FALSE(fldigi.Methods().contains("fldigi.terminate")) << "an fldigi it did not start is left running";
    Stop(server, SIGTERM);
    EXPECT_TRUE(Log().contains("fldigi answers: fldigi 4.1.23")) << Log().toStdString();
}

// Descriptors nearly gone (a lowered limit, idle links to the audio port
// taking the last ones before the control port's first accept): the program
// stays up, makes room by closing the oldest links that have not logged in,
// and a real user gets in on both ports.
TEST_F(ServerProgram, OutOfDescriptorsARealUserStillLogsInOnBothPorts)
{
    const auto [port, audioPort] = TwoFreePorts();
    QProcess server;
    ASSERT_NO_FATAL_FAILURE(StartWithUser(server, port, audioPort));
    const pid_t pid = pid_t(server.processId());
    const auto openFiles = [&] {
        return QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    };
    rlimit limit{};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = rlim_t(openFiles() + 8);
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 24; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, audioPort);
    }
    ASSERT_TRUE(WaitFor([&] {
        return Log().contains("few descriptors left") || Log().contains("cannot accept a connection");
    })) << Log().toStdString();

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QByteArray heard;
    const auto hear = [&](const char* text) { return Hear(client, heard, text); };
    ASSERT_TRUE(hear("Your Callsign")) << Log().toStdString();
    client.write("MG:Callsign DL1ABC\r\n");
    ASSERT_TRUE(hear("Your Password"));
    client.write("MG:Password secret\r\n");
    ASSERT_TRUE(hear("MG:Login OK"));

    AudioLogin audio(audioPort);
    ASSERT_TRUE(WaitFor([&] { return audio.blocks.contains("C:PCM8"); }))
        << audio.blocks.toStdString() << Log().toStdString();

    EXPECT_EQ(server.state(), QProcess::Running);
    Stop(server, SIGTERM);
    EXPECT_TRUE(Log().contains(" Connected        DL1ABC     Login OK\r\n"));
}

// The last free descriptor goes to a user's audio link. The system then
// fails the next accept although nobody else is waiting: that must not cost
// the user the link.
TEST_F(ServerProgram, AudioLinkTakingTheLastDescriptorStillLogsIn)
{
    const auto [port, audioPort] = TwoFreePorts();
    QProcess server;
    ASSERT_NO_FATAL_FAILURE(StartWithUser(server, port, audioPort));
    const pid_t pid = pid_t(server.processId());
    // A new descriptor takes the lowest free number below the limit: with
    // the limit at the second free number exactly one is left.
    const auto secondFreeNumber = [&] {
        std::vector<int> open;
        for (const QString& n :
             QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            open.push_back(n.toInt());
        std::sort(open.begin(), open.end());
        int number = 0;
        for (int found = 0;; ++number)
            if (!std::binary_search(open.begin(), open.end(), number) && ++found == 2)
                return number;
    };
    const auto acceptErrors = [&] { return Log().count("audio port: cannot accept a connection"); };
    const auto openFiles = [&] {
        return QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
    };
    rlimit limit{};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
    // A descriptor the server opens or closes of its own around then
    // leaves none or two free when the link comes: tried until the accept
    // after the link failed.
    bool lastTaken = false;
    for (int attempt = 0; attempt < 8 && !lastTaken; ++attempt) {
        const qsizetype errorsBefore = acceptErrors();
        const qsizetype filesBefore = openFiles();
        limit.rlim_cur = rlim_t(secondFreeNumber());
        ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);

        AudioLogin audio(audioPort);
        ASSERT_TRUE(WaitFor([&] { return audio.blocks.contains("C:PCM8"); }))
            << "attempt " << attempt << ": " << audio.blocks.toStdString() << Log().toStdString();
        EXPECT_EQ(audio.socket.state(), QAbstractSocket::ConnectedState);
        // Repeated errors reach the log summed up at the end of a second.
        lastTaken = WaitFor([&] { return acceptErrors() > errorsBefore; }, 2500);
        audio.socket.abort();
        ASSERT_TRUE(WaitFor([&] { return openFiles() <= filesBefore; }));
    }
    EXPECT_TRUE(lastTaken) << "no accept found the descriptors used up: " << Log().toStdString();

    EXPECT_EQ(server.state(), QProcess::Running);
    Stop(server, SIGTERM);
}

