#include "platform/audio/PulseLoop.h"

#include "platform/core/ThreadPriority.h"

namespace platform {

bool PulseSampleSpec(const TWaveFormat& Format, pa_sample_spec& Spec)
{
    Spec.format = Format.SampleType == TSampleType::Int16 ? PA_SAMPLE_S16LE : PA_SAMPLE_U8;
    Spec.rate = uint32_t(Format.SampleRate);
    Spec.channels = uint8_t(Format.Channels);
    return pa_sample_spec_valid(&Spec);
}

bool PulseLoop::WaitStreamReady(pa_stream* Stream)
{
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(Stream);
        if (state == PA_STREAM_READY)
            return true;
        if (!PA_STREAM_IS_GOOD(state))
            return false;
        Wait();
    }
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
    ++generation;
    closing = false;
    loop = std::make_unique<PulseLoop>("Mavrotel");
    if (!loop->Start()) {
        CloseStream();
        return WaveResult::NoDevice;
    }
    loop->Lock();
    int result = loop->WaitReady() ? WaveResult::Ok : WaveResult::NoDevice;
    if (result == WaveResult::Ok) {
        stream = pa_stream_new(loop->Context(), Name, &Spec, nullptr);
        if (!stream)
            result = WaveResult::BadFormat;
        else if (!Connect(stream) || !loop->WaitStreamReady(stream))
            result = WaveResult::NoDevice;
        else if (Ready)
            Ready(stream);
    }
    active = result == WaveResult::Ok;
    loop->Unlock();
    if (result != WaveResult::Ok)
        CloseStream();
    return result;
}

void PulseStreamState::CloseStream()
{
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
    if (context_) {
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

bool PulseLoop::Start()
{
    if (!loop_ || !context_)
        return false;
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

bool PulseLoop::WaitReady()
{
    for (;;) {
        pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state))
            return false;
        Wait();
    }
}

void PulseLoop::StopThread()
{
    if (running_)
        pa_threaded_mainloop_stop(loop_);
    running_ = false;
}

} // namespace platform
