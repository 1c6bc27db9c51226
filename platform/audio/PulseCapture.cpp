#include "platform/audio/PulseCapture.h"

#include "platform/audio/PulseLoop.h"

#include <QObject>
#include <algorithm>
#include <pulse/pulseaudio.h>

namespace platform {

struct PulseCapture::State : PulseStreamState {
    PulseCapture* owner = nullptr;
    char silence = 0;
};

namespace {

struct MonitorLookUp {
    PulseLoop* loop = nullptr;
    QByteArray sink;   // the sink a monitor source listens to; empty otherwise
    bool idle = false; // that sink has no device behind it (a null sink)
};

void SourceInfo(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* look = static_cast<MonitorLookUp*>(userdata);
    if (eol == 0 && info && info->monitor_of_sink != PA_INVALID_INDEX && info->monitor_of_sink_name)
        look->sink = info->monitor_of_sink_name;
    if (eol != 0)
        look->loop->Signal();
}

void SinkInfo(pa_context*, const pa_sink_info* info, int eol, void* userdata)
{
    auto* look = static_cast<MonitorLookUp*>(userdata);
    if (eol == 0 && info && info->driver)
        look->idle = QByteArray(info->driver).contains("null-sink");
    if (eol != 0)
        look->loop->Signal();
}

void Done(pa_context*, int, void* userdata) { static_cast<PulseLoop*>(userdata)->Signal(); }

// A null sink (a box without a sound card) that nobody asked for a short
// latency renders two seconds ahead, and its monitor delivers only when
// that runs out; a new listener's short latency counts only from then on.
// Suspending and resuming it starts its clock anew at the latency asked
// for now. Only null sinks: a sound card would click. Called with the loop
// locked.
void RestartMonitoredNullSink(PulseLoop& Loop, pa_stream* Capture)
{
    pa_context* context = Loop.Context();
    MonitorLookUp look{&Loop, {}, false};
    constexpr int ok = WaveResult::Ok;
    if (Loop.WaitDone(pa_context_get_source_info_by_index(context, pa_stream_get_device_index(Capture), SourceInfo,
                                                          &look)) != ok
        || look.sink.isEmpty())
        return;
    if (Loop.WaitDone(pa_context_get_sink_info_by_name(context, look.sink.constData(), SinkInfo, &look)) != ok
        || !look.idle)
        return;
    // The resume is sent whatever came of the suspend: the server takes
    // both in order, even after a time-out.
    Loop.WaitDone(pa_context_suspend_sink_by_name(context, look.sink.constData(), 1, Done, &Loop));
    Loop.WaitDone(pa_context_suspend_sink_by_name(context, look.sink.constData(), 0, Done, &Loop));
}

void StreamState(pa_stream* stream, void* userdata)
{
    auto* s = static_cast<PulseCapture::State*>(userdata);
    pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED && s->active)
        HandOverStreamError(s, stream);
    s->loop->Signal();
}

void StreamRead(pa_stream* stream, size_t, void* userdata)
{
    auto* s = static_cast<PulseCapture::State*>(userdata);
    while (pa_stream_readable_size(stream) > 0) {
        const void* data = nullptr;
        size_t size = 0;
        if (pa_stream_peek(stream, &data, &size) < 0 || size == 0)
            return;
        // A hole in the stream reads as silence.
        QByteArray chunk = data ? QByteArray(static_cast<const char*>(data), qsizetype(size))
                                : QByteArray(qsizetype(size), s->silence);
        pa_stream_drop(stream);
        int generation = s->generation;
        QMetaObject::invokeMethod(
            s->receiver.get(),
            [s, chunk, generation] {
                if (s->active && !s->closing && s->generation == generation && s->owner->OnData)
                    s->owner->OnData(chunk);
            },
            Qt::QueuedConnection);
    }
}

} // namespace

PulseCapture::PulseCapture() : s_(std::make_unique<State>()) { s_->owner = this; }

PulseCapture::~PulseCapture() { Close(); }

bool PulseCapture::Active() const { return s_->active; }

int PulseCapture::Open(const QString& Device, const TWaveFormat& Format)
{
    if (s_->active)
        return WaveResult::Ok;
    pa_sample_spec sampleFormat;
    if (!PulseSampleSpec(Format, sampleFormat))
        return WaveResult::BadFormat;
    s_->silence = Format.SampleType == TSampleType::UInt8 ? char(0x80) : 0;
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    // About 20 ms per delivery keeps the block assembly steady.
    attr.fragsize = uint32_t(std::max(Format.BytesPerSecond() / 50, Format.BytesPerFrame()));
    State* s = s_.get();
    const QByteArray source = Device.toUtf8();
    return s_->OpenStream(
        "Mavrotel capture", sampleFormat,
        [&](pa_stream* stream) {
            pa_stream_set_state_callback(stream, StreamState, s);
            pa_stream_set_read_callback(stream, StreamRead, s);
            // A chosen source that goes away ends the capture: moved to
            // another, a transmitter would send whatever that one hears.
            const int stay = source.isEmpty() ? 0 : PA_STREAM_DONT_MOVE;
            return pa_stream_connect_record(stream, source.isEmpty() ? nullptr : source.constData(), &attr,
                                            pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | stay)) >= 0;
        },
        [&](pa_stream* stream) { RestartMonitoredNullSink(*s->loop, stream); });
}

void PulseCapture::Close() { s_->CloseStream(); }

} // namespace platform
