/*
 * Runs a libpulse context on a threaded main loop and turns its asynchronous replies into waits
 * with a time limit. Start arms one timer for the whole connection; the waits sleep until a
 * callback signals, then test their condition again. A wait that runs out leaves a probe
 * connection behind, and Silent asks that probe, so later opens fail at once while the server
 * still gives no answer. OpenStream goes through start, lock, context ready, connect and stream
 * ready in that order; CloseStream stops the thread before it frees anything.
 */
#include "platform/audio/PulseLoop.h"

#include "platform/audio/ThreadPriority.h"

#include <mutex>

namespace platform {

namespace {

// The connection that last got no answer, kept until the server answers
// it (or refuses it).
std::mutex silentLock;

std::unique_ptr<PulseLoop>& SilentProbe()
{
    static std::unique_ptr<PulseLoop> probe;
    return probe;
}

void NoteSilent()
{
    const std::lock_guard<std::mutex> held(silentLock);
    std::unique_ptr<PulseLoop>& probe = SilentProbe();
    if (probe)
        return;
    probe = std::make_unique<PulseLoop>("Mavrotel");
    // No time limit: nobody waits on the probe, Silent only looks at its state from time to time.
    if (!probe->Start(0))
        probe.reset();
}

} // namespace

bool PulseLoop::Silent()
{
    const std::lock_guard<std::mutex> held(silentLock);
    std::unique_ptr<PulseLoop>& probe = SilentProbe();
    if (!probe)
        return false;
    pa_context_state_t state;
    {
        // The scope gives the lock back before probe.reset(): the destructor joins the loop's
        // thread, which needs the lock to finish.
        const Locker locked(*probe);
        state = pa_context_get_state(probe->Context());
    }
    // Still connecting counts as silent. Ready, failed or terminated all end the probe, and the
    // caller may try a connection of its own.
    if (state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state))
        return true;
    probe.reset();
    return false;
}

int PulseLoop::WaitFor(const std::function<bool()>& Done)
{
    // A signal may come from any callback on this loop, so the condition is tested after each one.
    // It is tested before timeUp_: an answer that arrives together with the time-out still counts
    // as Ok.
    while (!Done()) {
        if (timeUp_) {
            NoteSilent();
            return WaveResult::NoAnswer;
        }
        Wait();
    }
    return WaveResult::Ok;
}

int PulseLoop::WaitDone(pa_operation* Op)
{
    if (!Op)
        return WaveResult::NoDevice;
    int result = WaitFor([Op] { return pa_operation_get_state(Op) != PA_OPERATION_RUNNING; });
    // An operation also stops running when it is cancelled, as when the connection is lost.
    if (result == WaveResult::Ok && pa_operation_get_state(Op) != PA_OPERATION_DONE)
        result = WaveResult::NoDevice;
    // Its callback's data is the caller's and goes with it.
    if (result == WaveResult::NoAnswer)
        pa_operation_cancel(Op);
    pa_operation_unref(Op);
    return result;
}

bool PulseSampleSpec(const TWaveFormat& Format, pa_sample_spec& Spec)
{
    Spec.format = Format.SampleType == TSampleType::Int16 ? PA_SAMPLE_S16LE : PA_SAMPLE_U8;
    Spec.rate = uint32_t(Format.SampleRate);
    Spec.channels = uint8_t(Format.Channels);
    return pa_sample_spec_valid(&Spec);
}

int PulseLoop::WaitStreamReady(pa_stream* Stream)
{
    const int result = WaitFor([Stream] {
        const pa_stream_state_t state = pa_stream_get_state(Stream);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (result != WaveResult::Ok)
        return result;
    return pa_stream_get_state(Stream) == PA_STREAM_READY ? WaveResult::Ok : WaveResult::NoDevice;
}

void PulseLoop::DropStream(pa_stream*& Stream)
{
    if (!Stream)
        return;
    pa_stream_set_read_callback(Stream, nullptr, nullptr);
    pa_stream_set_write_callback(Stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(Stream, nullptr, nullptr);
    pa_stream_set_started_callback(Stream, nullptr, nullptr);
    pa_stream_set_state_callback(Stream, nullptr, nullptr);
    pa_stream_disconnect(Stream);
    pa_stream_unref(Stream);
    Stream = nullptr;
}

int PulseStreamState::OpenStream(const char* Name, const pa_sample_spec& Spec,
                                 const std::function<bool(pa_stream*)>& Connect,
                                 const std::function<void(pa_stream*)>& Ready)
{
    // Counted up even if this opening fails, so calls still queued from an earlier one no longer
    // match.
    ++generation;
    closing = false;
    if (PulseLoop::Silent())
        return WaveResult::NoAnswer;
    loop = std::make_unique<PulseLoop>("Mavrotel");
    if (!loop->Start()) {
        CloseStream();
        return WaveResult::NoDevice;
    }
    // Locked by hand, not with a Locker: the lock must be released before CloseStream stops the
    // thread.
    loop->Lock();
    int result = loop->WaitReady();
    if (result == WaveResult::Ok) {
        stream = pa_stream_new(loop->Context(), Name, &Spec, nullptr);
        if (!stream)
            result = WaveResult::BadFormat;
        else if (!Connect(stream))
            result = WaveResult::NoDevice;
        else
            result = loop->WaitStreamReady(stream);
        if (result == WaveResult::Ok && Ready)
            Ready(stream);
    }
    // Set only after Ready has run, so stream callbacks during the opening still find active
    // false.
    active = result == WaveResult::Ok;
    loop->Unlock();
    if (result != WaveResult::Ok)
        CloseStream();
    return result;
}

void PulseStreamState::CloseStream()
{
    // Holds off callbacks that check it while the thread winds down; afterwards active being false
    // does that.
    closing = true;
    if (loop)
        loop->StopThread();
    PulseLoop::DropStream(stream);
    loop.reset();
    active = false;
    closing = false;
}

PulseLoop::PulseLoop(const char* ClientName)
{
    loop_ = pa_threaded_mainloop_new();
    if (loop_)
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), ClientName);
}

PulseLoop::~PulseLoop()
{
    StopThread();
    if (timer_)
        pa_threaded_mainloop_get_api(loop_)->time_free(timer_);
    if (context_) {
        // Disconnecting changes the context's state; with the callback still set, that would call
        // OnState on an owner being destroyed.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    if (loop_)
        pa_threaded_mainloop_free(loop_);
}

void PulseLoop::ContextState(pa_context* Context, void* Self)
{
    auto* self = static_cast<PulseLoop*>(Self);
    if (self->OnState)
        self->OnState(pa_context_get_state(Context));
    self->Signal();
}

void PulseLoop::Expired(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* Self)
{
    auto* self = static_cast<PulseLoop*>(Self);
    // Stays set for the life of the loop, even if the server answered in time: any later wait
    // whose condition does not hold at once returns NoAnswer.
    self->timeUp_ = true;
    if (self->OnTimeUp)
        self->OnTimeUp();
    self->Signal();
}

bool PulseLoop::Start(int AnswerMilliseconds)
{
    if (!loop_ || !context_)
        return false;
    // Made before the thread starts, so no lock is needed; 500 ms becomes 500000 microseconds.
    if (AnswerMilliseconds > 0)
        timer_ = pa_context_rttime_new(context_, pa_rtclock_now() + pa_usec_t(AnswerMilliseconds) * PA_USEC_PER_MSEC,
                                       Expired, this);
    pa_context_set_state_callback(context_, ContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return false;
    if (pa_threaded_mainloop_start(loop_) < 0)
        return false;
    // It carries every block to and from the sound server. The call adds an
    // event to the running loop, so it takes the loop's lock like any other.
    pa_threaded_mainloop_lock(loop_);
    pa_threaded_mainloop_once_unlocked(
        loop_, [](pa_threaded_mainloop*, void*) { RaiseThreadPriority(); }, nullptr);
    pa_threaded_mainloop_unlock(loop_);
    running_ = true;
    return true;
}

int PulseLoop::WaitReady()
{
    const int result = WaitFor([this] {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (result != WaveResult::Ok)
        return result;
    return pa_context_get_state(context_) == PA_CONTEXT_READY ? WaveResult::Ok : WaveResult::NoDevice;
}

void PulseLoop::StopThread()
{
    // May be called repeatedly: CloseStream stops the thread and the destructor comes here again.
    if (running_)
        pa_threaded_mainloop_stop(loop_);
    running_ = false;
}

} // namespace platform
