#include "tests/support/PrivatePulse.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLockFile>
#include <QProcessEnvironment>
#include <csignal>

namespace testsupport {

namespace {
QProcessEnvironment PulseEnvironment(const QString& root, const QString& server)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root + "/home");
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    env.insert("XDG_CONFIG_HOME", root + "/home/.config");
    env.insert("PULSE_SERVER", server);
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    return env;
}

// Tests that time real audio fail when several sound servers and their
// recorders fight for the processor under ctest -j, so the private servers
// of the test processes of one build take turns. One holder per process: a
// test that starts a second server while holding the first does not wait
// for itself.
class PulseTurn {
public:
    static void Take()
    {
        PulseTurn& t = Instance();
        if (t.holders_++ == 0) {
            t.lock_.setStaleLockTime(0); // a crashed holder's lock is stale at once
            t.lock_.lock();
        }
    }
    static void Give()
    {
        PulseTurn& t = Instance();
        if (t.holders_ > 0 && --t.holders_ == 0)
            t.lock_.unlock();
    }

private:
    // One turn per build: the test programs of one ctest run share a folder,
    // and another checkout's run does not wait for this one.
    PulseTurn() : lock_(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(".private-pulse.lock"))) {}
    static PulseTurn& Instance()
    {
        static PulseTurn turn;
        return turn;
    }
    QLockFile lock_;
    int holders_ = 0;
};
} // namespace

PrivatePulse::PrivatePulse(QStringList NullSinks, QList<Tone> Tones)
    : oldServer_(qgetenv("PULSE_SERVER")), hadServer_(qEnvironmentVariableIsSet("PULSE_SERVER"))
{
    PulseTurn::Take();
    const QString root = dir_.path();
    QDir().mkpath(root + "/home/.config");
    QDir().mkpath(root + "/run");
    const QString socket = root + "/native";
    server_ = "unix:" + socket;

    QStringList args = {"--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                        "--log-target=stderr", "--log-level=info",
                        "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"};
    for (const QString& sink : NullSinks)
        args << "-L" << "module-null-sink sink_name=" + sink;
    // module-sine-source hands out its tone in 2-second lumps, too coarse
    // for timing blocks; a sine played into a hidden null sink and offered
    // again as an ordinary source flows steadily.
    for (const Tone& tone : Tones) {
        const QString gen = tone.name + "_gen";
        args << "-L" << "module-null-sink sink_name=" + gen;
        args << "-L" << QStringLiteral("module-sine sink=%1 frequency=%2").arg(gen).arg(tone.frequency);
        args << "-L"
             << QStringLiteral("module-remap-source source_name=%1 master=%2.monitor "
                               "source_properties=device.description=Sine_source_at_%3_Hz")
                    .arg(tone.name, gen)
                    .arg(tone.frequency);
    }
    daemon_.setProcessEnvironment(PulseEnvironment(root, server_));
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.setReadChannel(QProcess::StandardError);
    daemon_.start("pulseaudio", args);
    if (!daemon_.waitForStarted(10000)) {
        error_ = "pulseaudio did not start: " + daemon_.errorString();
        return;
    }
    // The daemon says when it is ready; wait for that line, bounded.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (!daemon_.waitForReadyRead(int(deadline.remainingTime())))
            break;
        log_ += daemon_.readAllStandardError();
        if (log_.contains("Daemon startup complete.")) {
            ready_ = true;
            break;
        }
    }
    if (!ready_) {
        error_ = "pulseaudio did not get ready: " + QString::fromLocal8Bit(log_.right(2000));
        return;
    }
    qputenv("PULSE_SERVER", server_.toLocal8Bit());
    // A null sink renders 2 s ahead until a client asks for less, so a
    // recording or a playback would start with up to 2 s of nothing. A small
    // listener on each sink's monitor keeps it at a short latency from the
    // start. The first bytes come when the sink has used up what it
    // rendered ahead (a tone's sink plays it, the others carry silence).
    QStringList sinks = NullSinks;
    for (const Tone& tone : Tones)
        sinks << tone.name + "_gen";
    for (const QString& sink : sinks) {
        auto* keeper = new QProcess(&daemon_);
        keeper->setProcessEnvironment(PulseEnvironment(root, server_));
        keeper->start("parecord", {"--raw", "--format=u8", "--rate=1000", "--channels=1", "--latency-msec=10",
                                   "--device=" + sink + ".monitor"});
        QDeadlineTimer first(10000);
        qint64 got = 0;
        while (got < 20 && keeper->waitForReadyRead(int(first.remainingTime())))
            got += keeper->readAllStandardOutput().size();
        QObject::connect(keeper, &QProcess::readyReadStandardOutput, keeper,
                         [keeper] { keeper->readAllStandardOutput(); });
        if (got < 20) {
            ready_ = false;
            error_ = "the null sink " + sink + " does not run";
            return;
        }
    }
    // Keep the pipe drained so the daemon never blocks on its log.
    QObject::connect(&daemon_, &QProcess::readyReadStandardError, [this] {
        log_ += daemon_.readAllStandardError();
        if (log_.size() > 1 << 20)
            log_ = log_.right(1 << 19);
    });
}

PrivatePulse::~PrivatePulse()
{
    for (QProcess* p : daemon_.findChildren<QProcess*>()) {
        p->kill();
        p->waitForFinished(5000);
    }
    if (daemon_.state() != QProcess::NotRunning) {
        ::kill(pid_t(daemon_.processId()), SIGTERM);
        if (!daemon_.waitForFinished(5000)) {
            ::kill(pid_t(daemon_.processId()), SIGKILL);
            daemon_.waitForFinished(5000);
        }
    }
    if (hadServer_)
        qputenv("PULSE_SERVER", oldServer_);
    else
        qunsetenv("PULSE_SERVER");
    PulseTurn::Give();
}

QString PrivatePulse::Log()
{
    log_ += daemon_.readAllStandardError();
    return QString::fromLocal8Bit(log_);
}

QProcess* PrivatePulse::Start(const QString& Program, const QStringList& Arguments)
{
    auto* p = new QProcess(&daemon_);
    p->setProcessEnvironment(PulseEnvironment(dir_.path(), server_));
    p->start(Program, Arguments);
    p->waitForStarted(10000);
    return p;
}

} // namespace testsupport
