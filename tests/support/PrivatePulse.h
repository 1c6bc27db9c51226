// A sound server of the test's own: a PulseAudio daemon with its socket,
// home and runtime folder inside a temporary folder, null sinks and sine
// sources as asked (each tone also adds a null sink "<name>_gen" that plays it), and PULSE_SERVER pointing at it for this process. It is
// stopped by its process id when the fixture goes, so tests run side by
// side under ctest -j. Set it up before anything touches Qt Multimedia.
// Kill and Restart end it as a crash does and start it again on the same
// socket and folders, as a user's session restarts its sound server.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport {

class PrivatePulse {
public:
    struct Tone {
        QString name;
        int frequency = 440;
    };
    PrivatePulse(QStringList NullSinks, QList<Tone> Tones);
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse&) = delete;
    PrivatePulse& operator=(const PrivatePulse&) = delete;

    // Ends the daemon at once (SIGKILL), with every client tool started
    // against it; its socket file stays behind, as after a crash.
    void Kill();
    // Starts the daemon again with the same sinks and tones on the same
    // socket; false with Error() when it did not come up. Does not wait for
    // Qt's device lists to notice. Tools started before are let go.
    bool Restart();

    // Stops the daemon as a hung one stands (SIGSTOP) and lets it run on
    // (SIGCONT). The fixture lets it run on before it ends it.
    void Pause();
    void Resume();

    // Pauses the daemon for as long as it lives, so a failing test resumes
    // it too; after at most MaxMilliseconds in any case (from a thread of
    // its own), so a call that waits for the daemon without a limit comes
    // back and fails its test instead of holding it for ever.
    class Paused {
    public:
        Paused(PrivatePulse& Pulse, int MaxMilliseconds);
        ~Paused();
        Paused(const Paused&) = delete;
        Paused& operator=(const Paused&) = delete;

    private:
        PrivatePulse& pulse_;
        std::mutex lock_;
        std::condition_variable over_;
        bool done_ = false;
        std::thread watchdog_;
    };

    // False with Error() when the daemon did not come up.
    bool Ready() const { return ready_; }
    QString Error() const { return error_; }
    // "unix:<socket>", as in PULSE_SERVER.
    QString Server() const { return server_; }
    QString Folder() const { return dir_.path(); }
    // The daemon's log so far (for a failing test's message).
    QString Log();

    // Runs a PulseAudio client tool (pactl, parecord ...) against this server.
    QProcess* Start(const QString& Program, const QStringList& Arguments);
    // What pactl prints for these arguments, once it has finished.
    QString Pactl(const QStringList& Arguments);
    // The number of the loaded module (of that kind, when Module is given)
    // whose arguments hold Argument ("sink_name=out"); empty when none does.
    QString ModuleWith(const QString& Argument, const QString& Module = QString());
    // The sink (by name) each playing stream of the server is on.
    QStringList SinksPlayedOn();
    // The number of a null sink in the program's list of sound outputs; -1
    // when the list does not hold it.
    static int OutputNumber(const QString& Sink);

private:
    bool Launch();
    // Keeps reading the daemon's log so it never blocks on it.
    void DrainLog();

    QTemporaryDir dir_;
    QStringList nullSinks_;
    QList<Tone> tones_;
    QStringList args_;
    QString marker_;
    QProcess daemon_;
    QString server_;
    QString error_;
    QByteArray log_;
    bool ready_ = false;
    QByteArray oldServer_;
    bool hadServer_ = false;
};

} // namespace testsupport
