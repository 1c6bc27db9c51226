#include "platform/audio/PulseCapture.h"

#include "platform/audio/PulseLoop.h"

#include <QObject>
#include <algorithm>
#include <pulse/pulseaudio.h>

namespace platform {

struct PulseCapture::State {
    PulseCapture* owner = nullptr;
    std::unique_ptr<PulseLoop> loop;
    pa_stream* stream = nullptr;
    // Lives on the main thread as long as the owner; queued hand-overs
    // die with it, and those of an earlier opening are told apart by
    // their generation.
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
    int generation = 0;
    char silence = 0;
    bool active = false;
    bool closing = false;
};

namespace {

void HandOverError(PulseCapture::State* s)
{
    int generation = s->generation;
    QMetaObject::invokeMethod(
        s->receiver.get(),
        [s, generation] {
            if (!s->active || s->closing || s->generation != generation)
                return;
            PulseCapture* owner = s->owner;
            owner->Close();
            if (owner->OnError)
                owner->OnError(WaveResult::NoDevice);
        },
        Qt::QueuedConnection);
}

void StreamState(pa_stream* stream, void* userdata)
{
    auto* s = static_cast<PulseCapture::State*>(userdata);
    pa_stream_state_t state = pa_stream_get_state(stream);
    if (state == PA_STREAM_FAILED && s->active)
        HandOverError(s);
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

int PulseCapture::Open(uint32_t, const TWaveFormat& Format)
{
    if (s_->active)
        return WaveResult::Ok;
    pa_sample_spec sampleFormat;
    sampleFormat.format = Format.SampleType == TSampleType::Int16 ? PA_SAMPLE_S16LE : PA_SAMPLE_U8;
    sampleFormat.rate = uint32_t(Format.SampleRate);
    sampleFormat.channels = uint8_t(Format.Channels);
    if (!pa_sample_spec_valid(&sampleFormat))
        return WaveResult::BadFormat;
    s_->silence = Format.SampleType == TSampleType::UInt8 ? char(0x80) : 0;
    ++s_->generation;
    s_->closing = false;

    s_->loop = std::make_unique<PulseLoop>("Mavrotel");
    if (!s_->loop->Start()) {
        Close();
        return WaveResult::NoDevice;
    }
    s_->loop->Lock();
    int result = s_->loop->WaitReady() ? WaveResult::Ok : WaveResult::NoDevice;
    if (result == WaveResult::Ok) {
        s_->stream = pa_stream_new(s_->loop->Context(), "Mavrotel capture", &sampleFormat, nullptr);
        if (!s_->stream) {
            result = WaveResult::BadFormat;
        } else {
            pa_stream_set_state_callback(s_->stream, StreamState, s_.get());
            pa_stream_set_read_callback(s_->stream, StreamRead, s_.get());
            pa_buffer_attr attr;
            attr.maxlength = uint32_t(-1);
            attr.tlength = uint32_t(-1);
            attr.prebuf = uint32_t(-1);
            attr.minreq = uint32_t(-1);
            // About 20 ms per delivery keeps the block assembly steady.
            attr.fragsize = uint32_t(std::max(Format.BytesPerSecond() / 50, Format.BytesPerFrame()));
            if (pa_stream_connect_record(s_->stream, Source.isEmpty() ? nullptr : Source.constData(), &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
                result = WaveResult::NoDevice;
            } else {
                for (;;) {
                    pa_stream_state_t state = pa_stream_get_state(s_->stream);
                    if (state == PA_STREAM_READY)
                        break;
                    if (!PA_STREAM_IS_GOOD(state)) {
                        result = WaveResult::NoDevice;
                        break;
                    }
                    s_->loop->Wait();
                }
            }
        }
    }
    s_->active = result == WaveResult::Ok;
    s_->loop->Unlock();
    if (result != WaveResult::Ok)
        Close();
    return result;
}

void PulseCapture::Close()
{
    s_->closing = true;
    if (s_->loop)
        s_->loop->StopThread();
    if (s_->stream) {
        pa_stream_set_read_callback(s_->stream, nullptr, nullptr);
        pa_stream_set_state_callback(s_->stream, nullptr, nullptr);
        pa_stream_disconnect(s_->stream);
        pa_stream_unref(s_->stream);
        s_->stream = nullptr;
    }
    s_->loop.reset();
    s_->active = false;
    s_->closing = false;
}

} // namespace platform
