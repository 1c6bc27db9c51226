// The real devices: capture on libpulse; playback of live streams on
// libpulse, of anything else on QAudioSink in push mode.
#include "platform/audio/PulseCapture.h"
#include "platform/audio/PulsePlayback.h"
#include "platform/audio/WaveDeviceFactory.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QHash>
#include <QMediaDevices>
#include <QLoggingCategory>
#include <QMutex>
#include <QElapsedTimer>
#include <QTimer>
#include <optional>
#include <algorithm>

Q_LOGGING_CATEGORY(lcAudioDevices, "mavrotel.audio.devices", QtInfoMsg)

namespace platform {
namespace {

// The lists in DeviceId order, so a log shows what a number meant. A device
// lost is opened again every few seconds, for hours on an unattended
// station: a list is printed when it or the choice differs from the last.
void LogDevices(const char* what, const QStringList& names, uint32_t chosen)
{
    static QMutex lock;
    static QHash<QByteArray, QStringList> printed;
    const QStringList shown = QStringList(names) << QString::number(chosen);
    {
        const QMutexLocker locked(&lock);
        QStringList& last = printed[QByteArray(what)];
        if (last == shown)
            return;
        last = shown;
    }
    for (int i = 0; i < names.size(); ++i)
        qCInfo(lcAudioDevices, "%s %d%s: %s", what, i, uint32_t(i) == chosen ? " (chosen)" : "", qPrintable(names[i]));
}

QAudioFormat ToQt(const TWaveFormat& f)
{
    QAudioFormat q;
    q.setSampleRate(f.SampleRate);
    q.setChannelCount(f.Channels);
    q.setSampleFormat(f.SampleType == TSampleType::Int16 ? QAudioFormat::Int16 : QAudioFormat::UInt8);
    return q;
}

bool Plausible(const TWaveFormat& f)
{
    return f.SampleRate > 0 && f.SampleRate <= 192000 && (f.Channels == 1 || f.Channels == 2);
}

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
    Device* d = device.release();
    QObject::disconnect(d, nullptr, nullptr, nullptr);
    QMetaObject::invokeMethod(
        d,
        [d] {
            d->reset();
            d->stop();
            d->deleteLater();
        },
        Qt::QueuedConnection);
}

// Capture runs on libpulse (see PulseCapture.h); the number picks the
// source Qt lists under it, past the list the server's default.
class WaveIn final : public IWaveIn {
public:
    ~WaveIn() override { Close(); }

    int Open(uint32_t DeviceId, const TWaveFormat& Format) override
    {
        if (Active())
            return WaveResult::Ok;
        if (!Plausible(Format))
            return WaveResult::BadFormat;
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        LogDevices("input", WaveInDeviceNames(), DeviceId);
        pulse_ = std::make_unique<PulseCapture>();
        if (DeviceId < uint32_t(inputs.size()))
            pulse_->Source = inputs[qsizetype(DeviceId)].id();
        pulse_->OnData = [this](const QByteArray& d) {
            if (OnData)
                OnData(d);
        };
        pulse_->OnError = [this](int code) {
            if (OnError)
                OnError(code);
        };
        int result = pulse_->Open(0, Format);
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

class QtWaveOut final : public IWaveOut {
public:
    ~QtWaveOut() override { Close(); }

    // Qt's sink chooses its own start level.
    int Open(uint32_t DeviceId, const TWaveFormat& Format, int BufferBytes, int) override
    {
        if (Active())
            return WaveResult::Ok;
        dry_ = {};
        playing_ = false;
        if (!Plausible(Format))
            return WaveResult::BadFormat;
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        LogDevices("output", WaveOutDeviceNames(), DeviceId);
        QAudioDevice device =
            DeviceId < uint32_t(outputs.size()) ? outputs[qsizetype(DeviceId)] : QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return WaveResult::NoDevice;
        QAudioFormat format = ToQt(Format);
        if (!device.isFormatSupported(format))
            return WaveResult::BadFormat;
        frame_ = Format.BytesPerFrame();
        sink_ = std::make_unique<QAudioSink>(device, format);
        if (BufferBytes > 0)
            sink_->setBufferSize(BufferBytes);
        io_ = sink_->start();
        if (!io_ || sink_->error() != QAudio::NoError) {
            int code = io_ ? FromQt(sink_->error()) : WaveResult::NoDevice;
            sink_.reset();
            io_ = nullptr;
            return code == WaveResult::Ok ? WaveResult::NoDevice : code;
        }
        context_ = std::make_unique<QObject>();
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, context_.get(), [this](QAudio::State state) {
            // The sink turns idle when it runs dry.
            if (state == QAudio::ActiveState && !playing_) {
                playing_ = true;
                if (drySince_)
                    dry_.Milliseconds += drySince_->elapsed();
                drySince_.reset();
            } else if (state == QAudio::IdleState && playing_) {
                playing_ = false;
                ++dry_.Count;
                drySince_.emplace();
                drySince_->start();
            }
            if (state != QAudio::StoppedState || sink_->error() == QAudio::NoError)
                return;
            int code = FromQt(sink_->error());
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
        int n = std::min(Size, BytesFree());
        n -= n % frame_;
        if (n <= 0)
            return 0;
        return int(std::max<qint64>(0, io_->write(Data, n)));
    }

    TDryRuns DryRuns() const override
    {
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

std::unique_ptr<IWaveOut> CreateStreamOut()
{
    return OutFactory() ? OutFactory()() : std::make_unique<PulsePlayback>();
}

void SetWaveDeviceFactories(WaveInFactory In, WaveOutFactory Out)
{
    InFactory() = std::move(In);
    OutFactory() = std::move(Out);
}

// Devices handed out by a test's factory are not Qt's, and Qt's sound
// devices, once asked while no sound server runs, never look for one again
// in this process: the lists leave Qt alone then.
QStringList WaveInDeviceNames()
{
    QStringList names;
    for (const QAudioDevice& d : InFactory() ? QList<QAudioDevice>() : QMediaDevices::audioInputs())
        names << QStringLiteral("%1 (%2)").arg(d.description(), QString::fromUtf8(d.id()));
    names << QStringLiteral("Default input of the sound server");
    return names;
}

QStringList WaveOutDeviceNames()
{
    QStringList names;
    for (const QAudioDevice& d : OutFactory() ? QList<QAudioDevice>() : QMediaDevices::audioOutputs())
        names << QStringLiteral("%1 (%2)").arg(d.description(), QString::fromUtf8(d.id()));
    names << QStringLiteral("Default output of the sound server");
    return names;
}

} // namespace platform
