// How fast a remote base relays a set-frequency command: from a client's
// line to the radio and the radio's answer back to the client, through the
// station's engine, command sink and control server, with a simulated radio
// in its own process on a pseudo-terminal. The reference is Hamlib's rigctld
// driving a second simulated radio (F to RPRT 0) in the same run.
//
// Rows (each reports median_ms and p90_ms; x_reference is the median over
// the rigctld median):
//   Rigctld          the reference, when rigctld is installed
//   ServerRelay      one logged-in raw client, "A0:FA...;" until it comes back
//   ServerRelay50    50 logged-in clients; one sends, until the last has it
//   ClientRelay      our client: a user sets VFO A on the client's engine,
//                    until that engine reports the frequency
#include "core/modules/DataModuleCommandSink.h"
#include "core/modules/DataModuleFT2K.h"
#include "core/modules/DataModuleIni.h"
#include "core/FTCATInterface.h"
#include "remote/DMClient.h"
#include "remote/DMServer.h"
#include "remote/RemoteProtocol.h"

#include "benchmarks/LatencyReport.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the event loop until done() holds; false after timeoutMs.
template <typename F>
bool Spin(F&& done, int timeoutMs = 5000)
{
    // The steady clock keeps the deadline free of changes to the system time. The condition is
    // tested before the deadline, so one that already holds returns true without a single event
    // being handled.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        // The 5 ms is a limit on handling pending events, not a sleep: with nothing pending the
        // call returns at once and the loop polls again. A measured time is therefore not rounded
        // up to some waiting interval.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

using benchsupport::ReportLatency;

// A simulated radio in its own process; its pty is the first line it prints.
class RadioProcess {
public:
    // True only once the pty name is known. The wait for a whole line matters because the name may
    // arrive in pieces; a process that starts but prints nothing fails after Spin's 5 s, and a
    // blank line fails too.
    bool Start()
    {
        // The build puts the simulated radio one folder above the benchmarks.
        const QString program = QCoreApplication::applicationDirPath() + "/../mavrotel-simradio";
        process.start(program, {QStringLiteral("FT2000")});
        if (!process.waitForStarted(5000))
            return false;
        if (!Spin([&] { return process.canReadLine(); }))
            return false;
        pty = QString::fromLocal8Bit(process.readLine()).trimmed();
        return !pty.isEmpty();
    }
    // Asks the process to end and gives it up to 2 s, so a radio does not outlive the row or
    // station that owns it.
    ~RadioProcess()
    {
        process.terminate();
        process.waitForFinished(2000);
    }
    QProcess process;
    QString pty;
};

// A raw client that watches for one line at a time. Expect names the line, the socket's handler
// raises seen when it arrives, and the caller spins on seen. The handler runs only while the event
// loop does.
class LineClient {
public:
    explicit LineClient(quint16 port)
    {
        // One read may hold several lines or only part of one, so the framer collects the bytes
        // and the loop takes out each line that is complete.
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            framer.Append(socket.readAll());
            QString line;
            // Once raised, seen stays raised whatever lines follow; only Expect lowers it. Several
            // lines in one read therefore cannot hide the awaited one.
            while (framer.Next(line) == remote::TLineFramer::TResult::Line)
                last = line, ++count, seen = seen || line == awaited;
        });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    // Name and password go out without waiting for a prompt. The connection may still be under way
    // at this point; the socket keeps the written bytes until it is up.
    bool LogIn()
    {
        Expect(remote::kLoginOK);
        socket.write(remote::EncodeLine(remote::CallsignLine("DL1ABC")));
        socket.write(remote::EncodeLine(remote::PasswordLine("secret")));
        return Spin([&] { return seen; });
    }
    // Call this before sending the command. Called afterwards, it could clear a seen that the
    // answer had already raised, and the wait would run into its timeout.
    void Expect(const QString& line)
    {
        awaited = line;
        seen = false;
    }
    QTcpSocket socket;
    remote::TLineFramer framer;
    QString last;
    QString awaited;
    bool seen = false;
    int count = 0;
};

// The station: settings, radio module on the simulated radio's pty, the
// command sink and the control server on 127.0.0.1.
class Station {
public:
    // The order counts: the radio must run before its pty can be given to the module as a port,
    // and the sink and server must be joined to the module before the engine opens.
    bool Start()
    {
        // The configuration folder and the ini file both lie in the temporary folder, so a run
        // works on fresh settings.
        qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
        if (!ini.Open(folder.path() + "/Mavrotel/Mavrotel.ini") || !radio.Start())
            return false;
        ini.Application.ApplicationType = TApplicationType::isLocalAndRemoteServer;
        ft2k.RadioComPort().Port = radio.pty;
        ft2k.FT2KCATCommandTXEvent = [this](const QString& c) { sink.Write(c); };
        ft2k.SetRemoteModules(&server, nullptr);
        server.SetCommandSink(&sink);
        server.ListenAddress = QHostAddress::LocalHost;
        // Clients ask ListeningPort() for the port to use, not the 7300 set below.
        server.ListenOnFreePort = true;
        server.SetHostname("Bench");
        server.SetPort(7300);
        server.Users() = QStringList{"DL1ABC"};
        server.SetPassword("secret");
        server.Open();
        TFTCATInterface& e = ft2k.FTCATInterface();
        e.SetUsingCOMPort(true);
        if (!server.Active() || !e.Open())
            return false;
        e.PowerSwitchRequest();
        // Connected alone is not enough: the second wait lasts until the engine's request timer
        // has stopped, so that start-up traffic does not run into the first timings. Each wait has
        // its own 10 s.
        return Spin([&] { return e.ComState() == TComState::csConnected; }, 10000)
            && Spin([&] { return !e.RequestTimer().Enabled(); }, 10000);
    }

    QTemporaryDir folder;
    TDMIni ini;
    TDMFT2K ft2k;
    RadioProcess radio;
    // Declared after ft2k because it is built from that module's port.
    TRadioCommandSink sink{ft2k.RadioComPort(), [] { return TApplicationType::isLocalAndRemoteServer; }};
    TDMServer server;
};

std::unique_ptr<Station> station;

// Builds the station on first use and shares it among the relay rows. A failed start is
// remembered, so later rows are skipped at once instead of sitting through the same timeouts. On
// null the row is already marked as skipped and the caller only has to return.
Station* TheStation(benchmark::State& state)
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        station = std::make_unique<Station>();
        if (!station->Start())
            station.reset();
    }
    if (!station)
        state.SkipWithError("the station did not come up on the simulated radio");
    return station.get();
}

// Two frequencies in turn over all rows, so every command changes the radio
// and it answers.
int64_t g_step = 0;
// Steps 0, 1, 2 give 14250000, 14251000, 14250000. The counter runs on from row to row, so the
// first command of a row also differs from the last one of the row before.
int32_t NextHz()
{
    return 14250000 + int32_t(g_step++ % 2) * 1000;
}
QString Frequency()
{
    // Eight digits, padded with zeros: 14250000 becomes "FA14250000;".
    return QStringLiteral("FA%1;").arg(NextHz(), 8, 10, QChar(u'0'));
}

void BM_Rigctld(benchmark::State& state)
{
    const QString rigctld = QStandardPaths::findExecutable(QStringLiteral("rigctld"));
    if (rigctld.isEmpty()) {
        state.SkipWithError("reference missing: rigctld not installed (Debian libhamlib-utils)");
        return;
    }
    RadioProcess radio;
    if (!radio.Start()) {
        state.SkipWithError("no simulated radio");
        return;
    }
    // Port 0 lets the system choose. The probe has to close before rigctld can listen on the same
    // port.
    QTcpServer probe; // a free port on 127.0.0.1 for rigctld
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess daemon;
    daemon.start(rigctld, {"-m", "1029", "-r", radio.pty, "-s", "38400", "-T", "127.0.0.1", "-t",
                           QString::number(port)});
    QTcpSocket socket;
    const bool up = daemon.waitForStarted(5000) && Spin([&] {
        // rigctld may not be listening yet when its process has started. A refused connection puts
        // the socket back to unconnected, and the next pass tries again.
        if (socket.state() == QAbstractSocket::UnconnectedState)
            socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.state() == QAbstractSocket::ConnectedState;
    }, 10000);
    if (!up) {
        state.SkipWithError("rigctld did not start");
        return;
    }
    QByteArray input;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { input += socket.readAll(); });
    std::vector<double> samples;
    int64_t i = 0;
    for (auto _ : state) {
        // Drops the previous answer, whose RPRT would otherwise end the next wait immediately.
        input.clear();
        const auto start = Clock::now();
        socket.write(QStringLiteral("F %1\n").arg(14250000 + (i++ % 2) * 1000).toLatin1());
        // Waits for RPRT with any code, so a refused command ends the wait at once and its text
        // becomes the error below, rather than a timeout.
        if (!Spin([&] { return input.contains("RPRT"); })) {
            state.SkipWithError("rigctld gave no answer");
            break;
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(s);
        // The benchmark library takes seconds, the report milliseconds: 0.004 s is stored as 4.
        samples.push_back(s * 1000);
        if (!input.contains("RPRT 0")) {
            state.SkipWithError(input.constData());
            break;
        }
    }
    ReportLatency(state, samples, true);
    daemon.terminate();
    daemon.waitForFinished(2000);
}
// Registered first, so its median exists before the rows that are compared with it.
BENCHMARK(BM_Rigctld)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_ServerRelay(benchmark::State& state)
{
    Station* station = TheStation(state);
    if (!station)
        return;
    LineClient client(station->server.ListeningPort());
    if (!client.LogIn()) {
        state.SkipWithError("no login");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        const QString command = Frequency();
        // The same text is awaited and sent: the command counts as relayed when its own line comes
        // back.
        client.Expect(remote::CATLine(command));
        const auto start = Clock::now();
        client.socket.write(remote::EncodeLine(remote::CATLine(command)));
        if (!Spin([&] { return client.seen; })) {
            state.SkipWithError("the echo never came");
            break;
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1000);
    }
    ReportLatency(state, samples);
}
BENCHMARK(BM_ServerRelay)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

void BM_ServerRelay50(benchmark::State& state)
{
    Station* station = TheStation(state);
    if (!station)
        return;
    // Held by pointer because each client's handler keeps the client's address, which must not
    // change as the vector grows.
    std::vector<std::unique_ptr<LineClient>> clients;
    // All 50 connections are begun before the first login; the logins then follow one after
    // another.
    for (int c = 0; c < 50; ++c)
        clients.push_back(std::make_unique<LineClient>(station->server.ListeningPort()));
    for (auto& c : clients)
        if (!c->LogIn()) {
            state.SkipWithError("no login");
            return;
        }
    std::vector<double> samples;
    for (auto _ : state) {
        const QString line = remote::CATLine(Frequency());
        for (auto& c : clients)
            c->Expect(line);
        const auto start = Clock::now();
        clients.front()->socket.write(remote::EncodeLine(line));
        // Since seen stays raised, the clients need not receive the line together; the time is
        // that of the slowest one.
        if (!Spin([&] { return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->seen; }); })) {
            state.SkipWithError("not every client got the echo");
            break;
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1000);
    }
    ReportLatency(state, samples);
}
BENCHMARK(BM_ServerRelay50)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_ClientRelay(benchmark::State& state)
{
    Station* station = TheStation(state);
    if (!station)
        return;
    TFTCATInterface engine;
    TDMClient client;
    client.Role = [] { return TApplicationType::isRemoteClient; };
    client.SetFTCATInterface(&engine);
    // This engine has no port of its own: its commands leave through OnCATCommandTX, which puts
    // "A0:" before them and hands them to the client.
    engine.SetUsingCOMPort(false);
    engine.OnCATCommandTX = [&](const QString& c) { client.Send("A0:" + c); };
    TRemoteBaseParameter base;
    base.Hostname = "Bench";
    base.Host = "127.0.0.1";
    base.Port = station->server.ListeningPort();
    base.Username = "DL1ABC";
    base.Password = "secret";
    base.Active = true;
    client.SetRemoteBase(0, base);
    client.Update();
    client.Open();
    if (!Spin([&] { return client.RemoteClient.LoggedIn() && engine.ComState() == TComState::csConnected; }, 10000)
        || !Spin([&] { return !engine.RequestTimer().Enabled(); }, 10000)) {
        state.SkipWithError("the client did not come up");
        return;
    }
    int32_t reported = 0;
    // Set only after start-up has settled, so the frequencies read while connecting are not taken
    // for answers. VFO 0 is A.
    engine.OnFrequency = [&](uint8_t vfo, int32_t hz) {
        if (vfo == 0)
            reported = hz;
    };
    std::vector<double> samples;
    for (auto _ : state) {
        const int32_t hz = NextHz();
        // Neither test frequency is 0, so only a report made during this pass can end the wait.
        reported = 0;
        const auto start = Clock::now();
        engine.PrepareTX();
        engine.SetFrequencyA(hz);
        if (!Spin([&] { return reported == hz; })) {
            state.SkipWithError("the client's engine never heard the frequency");
            break;
        }
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(s);
        samples.push_back(s * 1000);
    }
    ReportLatency(state, samples);
    // The handler refers to a local variable that is destroyed before the engine, so it is removed
    // first.
    engine.OnFrequency = nullptr;
    client.Close();
}
BENCHMARK(BM_ClientRelay)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The radio module's actions need a GUI application; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // Must happen while the application object still lives. Left to the end of the program, the
    // station's sockets, timers and process would be destroyed after it.
    station.reset();
    benchmark::Shutdown();
    return 0;
}
