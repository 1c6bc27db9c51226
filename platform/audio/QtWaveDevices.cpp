// The real devices: capture on libpulse; playback of live streams on
// libpulse, of anything else on QAudioSink in push mode.
#include "platform/audio/PulseCapture.h"
#include "platform/audio/PulseLoop.h"
#include "platform/audio/PulsePlayback.h"
#include "platform/audio/WaveDeviceFactory.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QHash>
#include <QMediaDevices>
#include <QElapsedTimer>
#include <QTimer>
#include <optional>
#include <algorithm>

namespace platform {
namespace {

// Each sample type other than Int16 becomes UInt8, so a new type needs its own case here.
QAudioFormat ToQt(const TWaveFormat& f)
{
    QAudioFormat q;
    q.setSampleRate(f.SampleRate);
    q.setChannelCount(f.Channels);
    q.setSampleFormat(f.SampleType == TSampleType::Int16 ? QAudioFormat::Int16 : QAudioFormat::UInt8);
    return q;
}

// Both Open methods in this file ask this before they touch a device, so a zero rate or channel
// count ends as BadFormat: 192000 Hz stereo passes, 192001 Hz or three channels do not.
bool Plausible(const TWaveFormat& f)
{
    return f.SampleRate > 0 && f.SampleRate <= 192000 && (f.Channels == 1 || f.Channels == 2);
}

// Errors without a result of their own keep their Qt number: IOError, which is 2, comes out as
// 1002.
int FromQt(QAudio::Error e)
{
    switch (e) {
    case QAudio::NoError:
        return WaveResult::Ok;
    case QAudio::OpenError:
    case QAudio::FatalError:
        return WaveResult::NoDevice;
    default:
        // Reported as "Unknown error raised (code #1000+n)".
        return 1000 + int(e);
    }
}

// Stops and frees a device on the next turn of the event loop, so Close may
// run inside one of the device's own signals. Nothing reaches us from it
// after this.
template <typename Device>
void Retire(std::unique_ptr<Device>& device)
{
    // Releasing first leaves the owner's pointer null at once, so Active is false and a new Open
    // may follow while the old device still waits for its turn.
    Device* d = device.release();
    QObject::disconnect(d, nullptr, nullptr, nullptr);
    QMetaObject::invokeMethod(
        d,
        [d] {
            // The reset drops what is still buffered, so the stop after it has nothing left to
            // play out.
            d->reset();
            d->stop();
            d->deleteLater();
        },
        Qt::QueuedConnection);
}

// Capture runs on libpulse (see PulseCapture.h).
class WaveIn final : public IWaveIn {
public:
    ~WaveIn() override { Close(); }

    int Open(const QString& Device, const TWaveFormat& Format) override
    {
        if (Active())
            return WaveResult::Ok;
        if (!Plausible(Format))
            return WaveResult::BadFormat;
        pulse_ = std::make_unique<PulseCapture>();
        // The handlers are looked up at each call, so OnData and OnError may be set or changed
        // after Open.
        pulse_->OnData = [this](const QByteArray& d) {
            if (OnData)
                OnData(d);
        };
        pulse_->OnError = [this](int code) {
            if (OnError)
                OnError(code);
        };
        int result = pulse_->Open(Device, Format);
        if (result != WaveResult::Ok)
            pulse_.reset();
        return result;
    }

    void Close() override
    {
        if (pulse_)
            pulse_->Close();
    }

    bool Active() const override { return pulse_ && pulse_->Active(); }

private:
    std::unique_ptr<PulseCapture> pulse_;
};

// Feeds a QAudioSink by push: a timer reports free room through OnBytesFree, and Write passes
// whole frames to the sink. A non-null sink_ is what counts as open; io_ and pump_ are borrowed
// pointers, owned by the sink and by context_.
class QtWaveOut final : public IWaveOut {
public:
    ~QtWaveOut() override { Close(); }

    // Qt's sink chooses its own start level. Qt's list may be older than
    // the sound server's: a name it does not know is not there for it.
    int Open(const QString& Device, const TWaveFormat& Format, int BufferBytes, int) override
    {
        if (Active())
            return WaveResult::Ok;
        dry_ = {};
        playing_ = false;
        if (!Plausible(Format))
            return WaveResult::BadFormat;
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (!Device.isEmpty()) {
            // A named device must match exactly. Without a match this stays null and Open answers
            // NoDevice instead of falling back to the default output.
            device = {};
            for (const QAudioDevice& d : QMediaDevices::audioOutputs())
                if (d.id() == Device.toUtf8())
                    device = d;
        }
        if (device.isNull())
            return WaveResult::NoDevice;
        QAudioFormat format = ToQt(Format);
        if (!device.isFormatSupported(format))
            return WaveResult::BadFormat;
        frame_ = Format.BytesPerFrame();
        sink_ = std::make_unique<QAudioSink>(device, format);
        // The size has to be set before start to take effect; zero or less leaves the choice to
        // Qt.
        if (BufferBytes > 0)
            sink_->setBufferSize(BufferBytes);
        io_ = sink_->start();
        if (!io_ || sink_->error() != QAudio::NoError) {
            int code = io_ ? FromQt(sink_->error()) : WaveResult::NoDevice;
            sink_.reset();
            io_ = nullptr;
            return code == WaveResult::Ok ? WaveResult::NoDevice : code;
        }
        // Receiver of the sink's and the timer's signals, and parent of the timer, so one object
        // per Open holds everything that Close has to take down.
        context_ = std::make_unique<QObject>();
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, context_.get(), [this](QAudio::State state) {
            // The sink turns idle when it runs dry.
            if (state == QAudio::ActiveState && !playing_) {
                playing_ = true;
                if (drySince_)
                    dry_.Milliseconds += drySince_->elapsed();
                drySince_.reset();
            } else if (state == QAudio::IdleState && playing_) {
                // Only a sink that has played can run dry, so idling before the first sound is not
                // counted. The count goes up when a dry run begins, its length is added when sound
                // resumes.
                playing_ = false;
                ++dry_.Count;
                drySince_.emplace();
                drySince_->start();
            }
            if (state != QAudio::StoppedState || sink_->error() == QAudio::NoError)
                return;
            int code = FromQt(sink_->error());
            // Close waits for the next turn because this runs inside the sink's own signal. The
            // code is copied since the sink is gone by then, and guard_ as context drops the call
            // if this object is destroyed first. OnError comes after Close, so its handler finds
            // the device closed and may open it again.
            QTimer::singleShot(0, &guard_, [this, code] {
                Close();
                if (OnError)
                    OnError(code);
            });
        });
        // The sink has no signal for free room in push mode; look often.
        pump_ = new QTimer(context_.get());
        pump_->setInterval(5);
        QObject::connect(pump_, &QTimer::timeout, context_.get(), [this] {
            // BytesFree counts whole frames, so room for part of a frame does not wake the writer.
            if (sink_ && BytesFree() > 0 && OnBytesFree)
                OnBytesFree();
        });
        pump_->start();
        return WaveResult::Ok;
    }

    void Close() override
    {
        if (!sink_)
            return;
        pump_->stop();
        pump_ = nullptr;
        // Deleted later, not here, because Close may be called from OnBytesFree, which runs inside
        // the timeout of a timer that this object owns.
        context_.release()->deleteLater();
        Retire(sink_);
        io_ = nullptr;
    }

    bool Active() const override { return bool(sink_); }

    int BytesFree() const override
    {
        if (!sink_)
            return 0;
        int free = int(sink_->bytesFree());
        // Rounded down to whole frames: 1023 free bytes with frames of 4 give 1020.
        return std::max(0, free - free % frame_);
    }

    int BytesQueued() const override
    {
        if (!sink_)
            return 0;
        return std::max(0, int(sink_->bufferSize() - sink_->bytesFree()));
    }

    int Write(const char* Data, int Size) override
    {
        if (!io_ || Size <= 0)
            return 0;
        // Takes what fits now and returns that count; the caller keeps the rest and offers it
        // again. With frames of 4, 1001 bytes offered and 2000 free, 1000 are written.
        int n = std::min(Size, BytesFree());
        n -= n % frame_;
        if (n <= 0)
            return 0;
        return int(std::max<qint64>(0, io_->write(Data, n)));
    }

    TDryRuns DryRuns() const override
    {
        // A dry run still going on is added to the copy only, so asking does not end it. After one
        // run of 40 ms and 15 ms into a second, this gives a count of 2 and 55 ms.
        TDryRuns runs = dry_;
        if (drySince_)
            runs.Milliseconds += drySince_->elapsed();
        return runs;
    }

private:
    TDryRuns dry_;
    std::optional<QElapsedTimer> drySince_;
    bool playing_ = false;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;
    std::unique_ptr<QObject> context_;
    QTimer* pump_ = nullptr;
    int frame_ = 1;
    QObject guard_;
};

// An empty factory, which is how both start, stands for the real devices.
WaveInFactory& InFactory()
{
    static WaveInFactory f;
    return f;
}

WaveOutFactory& OutFactory()
{
    static WaveOutFactory f;
    return f;
}

} // namespace

std::unique_ptr<IWaveIn> CreateWaveIn() { return InFactory() ? InFactory()() : std::make_unique<WaveIn>(); }

std::unique_ptr<IWaveOut> CreateWaveOut() { return OutFactory() ? OutFactory()() : std::make_unique<QtWaveOut>(); }

// Shares the output factory with CreateWaveOut, so a test that sets it replaces both kinds of
// playback.
std::unique_ptr<IWaveOut> CreateStreamOut()
{
    return OutFactory() ? OutFactory()() : std::make_unique<PulsePlayback>();
}

void SetWaveDeviceFactories(WaveInFactory In, WaveOutFactory Out)
{
    // Affects devices created from now on; passing empty factories brings the real ones back.
    InFactory() = std::move(In);
    OutFactory() = std::move(Out);
}

// Devices handed out by a test's factory are not the sound server's: the
// lists leave it alone then.
std::optional<QList<TSoundDevice>> ListSoundDevices(bool Inputs, int* Why)
{
    if (Inputs ? bool(InFactory()) : bool(OutFactory()))
        return QList<TSoundDevice>();
    return PulseSoundDevices(Inputs, Why);
}

QList<TSoundDevice> WaveInDevices(int* Why)
{
    // A failed listing counts as an empty one, so the default entry below is there even without a
    // sound server. Its empty name is what Open takes as the default device.
    QList<TSoundDevice> list = ListSoundDevices(true, Why).value_or(QList<TSoundDevice>());
    list << TSoundDevice{QString(), QStringLiteral("Default input of the sound server")};
    return list;
}

QList<TSoundDevice> WaveOutDevices(int* Why)
{
    QList<TSoundDevice> list = ListSoundDevices(false, Why).value_or(QList<TSoundDevice>());
    list << TSoundDevice{QString(), QStringLiteral("Default output of the sound server")};
    return list;
}

namespace {
// Keeps the order of the devices, so a title's index is also its device's index in the same list,
// with the default last.
QStringList Titles(const QList<TSoundDevice>& devices)
{
    QStringList titles;
    for (const TSoundDevice& d : devices)
        titles << d.Title();
    return titles;
}
} // namespace

QStringList WaveInDeviceNames() { return Titles(WaveInDevices()); }

QStringList WaveOutDeviceNames() { return Titles(WaveOutDevices()); }

} // namespace platform
