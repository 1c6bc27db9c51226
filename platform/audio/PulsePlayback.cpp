#include "platform/audio/PulsePlayback.h"

#include "platform/audio/PulseLoop.h"

#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <pulse/pulseaudio.h>

namespace platform {

using Clock = std::chrono::steady_clock;

struct PulsePlayback::State : PulseStreamState {
    PulsePlayback* owner = nullptr;
    int frame = 1;
    int bytesPerSecond = 1;
    int capacity = 0; // what the server granted
    // Written on the loop's thread, read with the lock held.
    TDryRuns dry;
    Clock::time_point drySince;
    bool isDry = false;
};

namespace {

// The room the sink reports, at most Limit bytes; -1 while it cannot tell.
// With the loop's lock held.
int Room(pa_stream* Stream, int Limit)
{
    const size_t free = pa_stream_writable_size(Stream);
    return free == size_t(-1) ? -1 : int(std::min<size_t>(free, size_t(std::max(Limit, 0))));
}

void StreamState(pa_stream* stream, void* userdata)
{
    auto* s = static_cast<PulsePlayback::State*>(userdata);
    if (pa_stream_get_state(stream) == PA_STREAM_FAILED && s->active)
        HandOverStreamError(s, stream);
    s->loop->Signal();
}

// Room is taken here, on the loop's thread: a busy main thread must not
// hold up the audio on its way to the sound server.
void StreamWrite(pa_stream*, size_t, void* userdata)
{
    auto* s = static_cast<PulsePlayback::State*>(userdata);
    if (s->active && !s->closing && s->owner->OnBytesFree)
        s->owner->OnBytesFree();
}

void StreamUnderflow(pa_stream*, void* userdata)
{
    auto* s = static_cast<PulsePlayback::State*>(userdata);
    if (s->isDry)
        return;
    s->isDry = true;
    s->drySince = Clock::now();
    ++s->dry.Count;
}

// The server plays again once the start level is there.
void StreamStarted(pa_stream*, void* userdata)
{
    auto* s = static_cast<PulsePlayback::State*>(userdata);
    if (!s->isDry)
        return;
    s->isDry = false;
    s->dry.Milliseconds +=
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s->drySince).count();
}

} // namespace

PulsePlayback::PulsePlayback() : s_(std::make_unique<State>()) { s_->owner = this; }

PulsePlayback::~PulsePlayback() { Close(); }

bool PulsePlayback::Active() const { return s_->active; }

int PulsePlayback::Open(const QString& Device, const TWaveFormat& Format, int BufferBytes, int StartBytes)
{
    if (s_->active)
        return WaveResult::Ok;
    const QByteArray sink = Device.toUtf8();
    pa_sample_spec sampleFormat;
    if (!PulseSampleSpec(Format, sampleFormat))
        return WaveResult::BadFormat;
    s_->frame = Format.BytesPerFrame();
    s_->bytesPerSecond = Format.BytesPerSecond();
    s_->dry = {};
    s_->isDry = false;
    const auto frames = [this](int64_t bytes) {
        return uint32_t(std::max<int64_t>(s_->frame, bytes - bytes % s_->frame));
    };
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    attr.tlength = BufferBytes > 0 ? frames(BufferBytes) : uint32_t(-1);
    // Small requests, so the room the server reports is never far behind
    // what it played.
    attr.minreq = frames(s_->bytesPerSecond / 200);
    // The server starts a request short of a full buffer at the latest.
    attr.prebuf = StartBytes > 0 ? frames(BufferBytes > 0 ? std::min<int64_t>(StartBytes, int64_t(attr.tlength) - attr.minreq)
                                                          : StartBytes)
                                 : uint32_t(-1);
    State* s = s_.get();
    return s_->OpenStream(
        "Mavrotel playback", sampleFormat,
        [&](pa_stream* stream) {
            pa_stream_set_state_callback(stream, StreamState, s);
            pa_stream_set_write_callback(stream, StreamWrite, s);
            pa_stream_set_underflow_callback(stream, StreamUnderflow, s);
            pa_stream_set_started_callback(stream, StreamStarted, s);
            // A chosen sink that goes away ends the stream rather than
            // letting the sound server play it elsewhere.
            const bool stay = !sink.isEmpty();
            return pa_stream_connect_playback(stream, sink.isEmpty() ? nullptr : sink.constData(), &attr,
                                              pa_stream_flags_t(stay ? PA_STREAM_DONT_MOVE : 0), nullptr,
                                              nullptr) >= 0;
        },
        [&](pa_stream* stream) {
            const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream);
            s->capacity = granted ? int(granted->tlength) : int(attr.tlength);
        });
}

void PulsePlayback::Close() { s_->CloseStream(); }

int PulsePlayback::BytesFree() const
{
    if (!s_->active || !s_->stream)
        return 0;
    PulseLoop::Locker lock(*s_->loop);
    const int n = Room(s_->stream, s_->capacity);
    return n < 0 ? 0 : n - n % s_->frame;
}

int PulsePlayback::BytesQueued() const
{
    if (!s_->active || !s_->stream)
        return 0;
    PulseLoop::Locker lock(*s_->loop);
    const int n = Room(s_->stream, s_->capacity);
    return n < 0 ? 0 : std::max(0, s_->capacity - n);
}

int PulsePlayback::Write(const char* Data, int Size)
{
    if (!s_->active || !s_->stream || Size <= 0)
        return 0;
    PulseLoop::Locker lock(*s_->loop);
    int n = Room(s_->stream, Size);
    if (n < 0)
        return 0;
    n -= n % s_->frame;
    if (n <= 0 || pa_stream_write(s_->stream, Data, size_t(n), nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return 0;
    return n;
}

TDryRuns PulsePlayback::DryRuns() const
{
    if (!s_->loop)
        return s_->dry;
    PulseLoop::Locker lock(*s_->loop);
    TDryRuns runs = s_->dry;
    if (s_->isDry)
        runs.Milliseconds +=
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s_->drySince).count();
    return runs;
}

} // namespace platform
