#include "tests/support/PrivatePulse.h"

#include "platform/audio/WaveDeviceFactory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QMap>
#include <QMediaDevices>
#include <QAudioDevice>
#include <QTimer>
#include <QProcessEnvironment>
#include <csignal>
#include <chrono>
#include <memory>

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

// Qt's sound devices connect to the sound server of the moment once per
// process and, when that server goes, move to the next one only seconds
// later, without a word; until then they list the old server's devices. A
// sink with a name of this server's own tells when Qt has moved to it.
QString MarkerSink()
{
    static int servers = 0;
    return QStringLiteral("marker_%1_%2").arg(QCoreApplication::applicationPid()).arg(++servers);
}

bool QtDevicesFollow(const QString& marker)
{
    QDeadlineTimer deadline(15000);
    for (;;) {
        for (const QAudioDevice& d : QMediaDevices::audioOutputs())
            if (QString::fromUtf8(d.id()) == marker)
                return true;
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
} // namespace

PrivatePulse::PrivatePulse(QStringList NullSinks, QList<Tone> Tones)
    : nullSinks_(std::move(NullSinks)), tones_(std::move(Tones)), oldServer_(qgetenv("PULSE_SERVER")),
      hadServer_(qEnvironmentVariableIsSet("PULSE_SERVER"))
{
    const QString root = dir_.path();
    QDir().mkpath(root + "/home/.config");
    QDir().mkpath(root + "/run");
    const QString socket = root + "/native";
    server_ = "unix:" + socket;

    args_ = QStringList{"--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
                        "--log-target=stderr", "--log-level=info",
                        "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"};
    for (const QString& sink : nullSinks_)
        args_ << "-L" << "module-null-sink sink_name=" + sink;
    // module-sine-source hands out its tone in 2-second lumps, too coarse
    // for timing blocks; a sine played into a hidden null sink and offered
    // again as an ordinary source flows steadily.
    for (const Tone& tone : tones_) {
        const QString gen = tone.name + "_gen";
        args_ << "-L" << "module-null-sink sink_name=" + gen;
        args_ << "-L" << QStringLiteral("module-sine sink=%1 frequency=%2").arg(gen).arg(tone.frequency);
        args_ << "-L"
              << QStringLiteral("module-remap-source source_name=%1 master=%2.monitor "
                                "source_properties=device.description=Sine_source_at_%3_Hz")
                     .arg(tone.name, gen)
                     .arg(tone.frequency);
    }
    // Loaded last, so it never becomes the default sink.
    marker_ = MarkerSink();
    args_ << "-L" << "module-null-sink sink_name=" + marker_;
    daemon_.setProcessEnvironment(PulseEnvironment(root, server_));
    daemon_.setProcessChannelMode(QProcess::SeparateChannels);
    daemon_.setReadChannel(QProcess::StandardError);
    if (!Launch())
        return;
    qputenv("PULSE_SERVER", server_.toLocal8Bit());
    if (!QtDevicesFollow(marker_)) {
        ready_ = false;
        error_ = "Qt's sound devices did not move to this server";
        return;
    }
    // Keep the pipe drained so the daemon never blocks on its log.
    QObject::connect(&daemon_, &QProcess::readyReadStandardError, [this] { DrainLog(); });
}

void PrivatePulse::DrainLog()
{
    log_ += daemon_.readAllStandardError();
    if (log_.size() > 1 << 20)
        log_ = log_.right(1 << 19);
}

bool PrivatePulse::Launch()
{
    ready_ = false;
    const qsizetype from = log_.size();
    daemon_.start("pulseaudio", args_);
    if (!daemon_.waitForStarted(10000)) {
        error_ = "pulseaudio did not start: " + daemon_.errorString();
        return false;
    }
    // The daemon says when it is ready; wait for that line, bounded.
    QDeadlineTimer deadline(20000);
    bool up = false;
    while (!deadline.hasExpired() && !up) {
        if (!daemon_.waitForReadyRead(int(deadline.remainingTime())))
            break;
        log_ += daemon_.readAllStandardError();
        up = log_.indexOf("Daemon startup complete.", from) >= 0;
    }
    if (!up) {
        error_ = "pulseaudio did not get ready: " + QString::fromLocal8Bit(log_.mid(from).right(2000));
        return false;
    }
    const QString root = dir_.path();
    // A null sink renders 2 s ahead until a client asks for less, so a
    // recording or a playback would start with up to 2 s of nothing. A small
    // listener on each sink's monitor asks for a short latency, and a
    // suspend and resume of the sink makes it start over at once with it.
    QStringList sinks = nullSinks_;
    for (const Tone& tone : tones_)
        sinks << tone.name + "_gen";
    QList<QProcess*> keepers;
    for (const QString& sink : sinks) {
        auto* keeper = new QProcess(&daemon_);
        keeper->setProcessEnvironment(PulseEnvironment(root, server_));
        keeper->start("parecord", {"--raw", "--format=u8", "--rate=1000", "--channels=1", "--latency-msec=10",
                                   "--device=" + sink + ".monitor"});
        keepers << keeper;
    }
    for (int i = 0; i < sinks.size(); ++i) {
        keepers[i]->waitForStarted(10000);
        for (const char* state : {"1", "0"}) {
            std::unique_ptr<QProcess> kick(Start("pactl", {"suspend-sink", sinks[i], state}));
            kick->waitForFinished(10000);
        }
    }
    for (int i = 0; i < sinks.size(); ++i) {
        QProcess* keeper = keepers[i];
        QDeadlineTimer first(10000);
        qint64 got = 0;
        while (got < 20 && keeper->waitForReadyRead(int(first.remainingTime())))
            got += keeper->readAllStandardOutput().size();
        QObject::connect(keeper, &QProcess::readyReadStandardOutput, keeper,
                         [keeper] { keeper->readAllStandardOutput(); });
        if (got < 20) {
            error_ = "the null sink " + sinks[i] + " does not run";
            return false;
        }
    }
    ready_ = true;
    return true;
}

void PrivatePulse::Kill()
{
    if (daemon_.state() != QProcess::NotRunning) {
        ::kill(pid_t(daemon_.processId()), SIGKILL);
        daemon_.waitForFinished(5000);
    }
    // Its tools would end on their own, a little later; none may outlive it.
    for (QProcess* p : daemon_.findChildren<QProcess*>()) {
        p->kill();
        p->waitForFinished(5000);
    }
    log_ += daemon_.readAllStandardError() + "\n--- killed ---\n";
    ready_ = false;
}

void PrivatePulse::Pause()
{
    if (daemon_.state() != QProcess::NotRunning)
        ::kill(pid_t(daemon_.processId()), SIGSTOP);
}

void PrivatePulse::Resume()
{
    if (daemon_.state() != QProcess::NotRunning)
        ::kill(pid_t(daemon_.processId()), SIGCONT);
}

PrivatePulse::Paused::Paused(PrivatePulse& Pulse, int MaxMilliseconds) : pulse_(Pulse)
{
    const pid_t pid = pid_t(pulse_.daemon_.processId());
    pulse_.Pause();
    watchdog_ = std::thread([this, pid, MaxMilliseconds] {
        std::unique_lock<std::mutex> held(lock_);
        if (!over_.wait_for(held, std::chrono::milliseconds(MaxMilliseconds), [this] { return done_; }) && pid > 0)
            ::kill(pid, SIGCONT);
    });
}

PrivatePulse::Paused::~Paused()
{
    {
        const std::lock_guard<std::mutex> held(lock_);
        done_ = true;
    }
    over_.notify_all();
    watchdog_.join();
    pulse_.Resume();
}

bool PrivatePulse::Restart()
{
    if (daemon_.state() != QProcess::NotRunning)
        Kill();
    // The tools of the last run are done with; they go with their pipes.
    for (QProcess* p : daemon_.findChildren<QProcess*>())
        p->deleteLater();
    return Launch();
}

PrivatePulse::~PrivatePulse()
{
    // A stopped daemon would not end on SIGTERM.
    Resume();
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

QString PrivatePulse::Pactl(const QStringList& Arguments)
{
    QProcess* p = Start("pactl", Arguments);
    p->waitForFinished(5000);
    return QString::fromUtf8(p->readAllStandardOutput());
}

QString PrivatePulse::ModuleWith(const QString& Argument, const QString& Module)
{
    for (const QString& line : Pactl({"list", "short", "modules"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() > 2 && (Module.isEmpty() || f[1] == Module) && f[2].split(' ').contains(Argument))
            return f[0];
    }
    return {};
}

QStringList PrivatePulse::SinksPlayedOn()
{
    QMap<QString, QString> names; // sink index -> name
    for (const QString& line : Pactl({"list", "short", "sinks"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() > 1)
            names[f[0]] = f[1];
    }
    QStringList on;
    for (const QString& line : Pactl({"list", "short", "sink-inputs"}).split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split('\t');
        if (f.size() > 1)
            on << names.value(f[1], f[1]);
    }
    return on;
}

int PrivatePulse::OutputNumber(const QString& Sink)
{
    const QStringList names = platform::WaveOutDeviceNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].endsWith("(" + Sink + ")"))
            return i;
    return -1;
}

} // namespace testsupport
