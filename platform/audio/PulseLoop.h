// libpulse's threaded main loop with one context, shared by everything here
// that talks to PulseAudio. The loop runs its own thread; what it reports
// is handed to the main thread by the users. Never starts a server.
#pragma once

#include "platform/audio/WaveDeviceFactory.h"

#include <QObject>
#include <functional>
#include <memory>
#include <pulse/pulseaudio.h>

namespace platform {

// The sound server's sources (Inputs) or sinks now, monitors left out;
// nothing when no sound server answers, with the reason in Why (a
// WaveResult: NoDevice or NoAnswer) when asked.
std::optional<QList<TSoundDevice>> PulseSoundDevices(bool Inputs, int* Why = nullptr);

// How long an open or a list waits for the sound server in all. A server
// that runs answers in a few ms (an open may wake a suspended device); one
// that is stopped never does, and the window's thread may be the one
// waiting, the settings dialog for two lists.
constexpr int kPulseAnswerMilliseconds = 1000;
constexpr int kPulseListMilliseconds = 500;

// Our wave format as PulseAudio names it; false for one it cannot take.
bool PulseSampleSpec(const TWaveFormat& Format, pa_sample_spec& Spec);

// On the loop's thread, for a stream that failed: its owner reports on the
// main thread, unless it was closed or opened anew meanwhile: ServerGone
// when the context went with it (the server ended), NoDevice for the stream
// alone (its device was removed). The error's handler closes the stream
// itself, under its own lock: writers on other threads hold that lock, and
// a close from here would free the stream under them. A stream the handler
// left open is closed after it. State has the owner, its receiver on the
// main thread, and the opening's generation.
template <class State>
void HandOverStreamError(State* s, pa_stream* Stream)
{
    const int generation = s->generation;
    // The context fails first and takes its streams with it.
    const int code = PA_CONTEXT_IS_GOOD(pa_context_get_state(pa_stream_get_context(Stream))) ? WaveResult::NoDevice
                                                                                           : WaveResult::ServerGone;
    QMetaObject::invokeMethod(
        s->receiver.get(),
        [s, generation, code] {
            if (!s->active || s->closing || s->generation != generation)
                return;
            auto* owner = s->owner;
            if (owner->OnError)
                owner->OnError(code);
            if (s->active && !s->closing && s->generation == generation)
                owner->Close();
        },
        Qt::QueuedConnection);
}

class PulseLoop {
public:
    explicit PulseLoop(const char* ClientName);
    // Stops the thread, then lets go of the context and the loop.
    ~PulseLoop();
    PulseLoop(const PulseLoop&) = delete;
    PulseLoop& operator=(const PulseLoop&) = delete;

    // Starts the thread and begins connecting, without waiting; from now on
    // every wait below ends after AnswerMilliseconds in all (0: no limit).
    // False when that fails at once (no server address, no memory).
    bool Start(int AnswerMilliseconds = kPulseAnswerMilliseconds);
    // An earlier connection got no answer in time and still waits for one:
    // a new one would wait as long. So a stopped server costs the time limit
    // once, not at every open and every retry.
    static bool Silent();
    // With the lock held: waits until the context is ready (Ok), has failed
    // (NoDevice) or the time is up (NoAnswer).
    int WaitReady();
    // Stops the thread; afterwards streams may be torn down without the lock.
    void StopThread();
    // With the lock held, after connecting Stream: as WaitReady, for it.
    int WaitStreamReady(pa_stream* Stream);
    // With the lock held: waits until Op has finished (Ok), or as WaitReady;
    // lets go of Op.
    int WaitDone(pa_operation* Op);
    // After StopThread: lets go of Stream and every callback on it.
    static void DropStream(pa_stream*& Stream);

    // On the loop's thread, lock held, when the time given to Start is up.
    std::function<void()> OnTimeUp;

    pa_context* Context() const { return context_; }
    pa_threaded_mainloop* Loop() const { return loop_; }
    void Lock() { pa_threaded_mainloop_lock(loop_); }
    void Unlock() { pa_threaded_mainloop_unlock(loop_); }
    void Signal() { pa_threaded_mainloop_signal(loop_, 0); }

    // On the loop's thread, lock held, after every context state change.
    std::function<void(pa_context_state_t)> OnState;

    // Takes the lock, unless on the loop's own thread: its callbacks hold it.
    class Locker {
    public:
        explicit Locker(PulseLoop& Loop) : loop_(Loop), take_(!pa_threaded_mainloop_in_thread(Loop.Loop()))
        {
            if (take_)
                loop_.Lock();
        }
        ~Locker()
        {
            if (take_)
                loop_.Unlock();
        }
        Locker(const Locker&) = delete;
        Locker& operator=(const Locker&) = delete;

    private:
        PulseLoop& loop_;
        bool take_;
    };

private:
    static void ContextState(pa_context* Context, void* Self);
    static void Expired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* Self);
    // Waits until Done holds (Ok) or the time is up (NoAnswer); the latter
    // leaves a connection behind that tells later Starts when the server
    // answers again.
    int WaitFor(const std::function<bool()>& Done);
    // Unbounded by itself: only WaitFor calls it.
    void Wait() { pa_threaded_mainloop_wait(loop_); }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_time_event* timer_ = nullptr;
    bool timeUp_ = false;
    bool running_ = false;
};

// What a stream of ours keeps whichever way it plays: its loop, the stream,
// and what tells the current opening from an earlier one. The capture's and
// the playback's states build on it.
struct PulseStreamState {
    std::unique_ptr<PulseLoop> loop;
    pa_stream* stream = nullptr;
    // Lives on the main thread as long as the owner; queued hand-overs die
    // with it, and those of an earlier opening are told apart by their
    // generation.
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
    int generation = 0;
    bool active = false;
    bool closing = false;

    // Starts a loop and, once the server is there, a stream named Name:
    // Connect sets its callbacks and connects it (false: no such device),
    // Ready runs once it is ready; both with the loop's lock held. Returns a
    // WaveResult; after a failure everything is closed again.
    int OpenStream(const char* Name, const pa_sample_spec& Spec, const std::function<bool(pa_stream*)>& Connect,
                   const std::function<void(pa_stream*)>& Ready = {});
    // Stops the loop's thread, then lets go of the stream and the loop.
    void CloseStream();
};

} // namespace platform
