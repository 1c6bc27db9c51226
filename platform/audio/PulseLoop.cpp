#include "platform/audio/PulseLoop.h"

namespace platform {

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
