// The real devices: QAudioSource and QAudioSink in push mode.
#include "platform/audio/PulseCapture.h"
#include "platform/audio/WaveDeviceFactory.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

namespace platform {
namespace {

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

class QtWaveIn final : public IWaveIn {
public:
    ~QtWaveIn() override { Close(); }

    int Open(uint32_t DeviceId, const TWaveFormat& Format) override
    {
        if (Active())
            return WaveResult::Ok;
        if (!Plausible(Format))
            return WaveResult::BadFormat;
        const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
        if (DeviceId >= uint32_t(inputs.size())) {
            pulse_ = std::make_unique<PulseCapture>();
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
        const QAudioDevice& device = inputs[qsizetype(DeviceId)];
        QAudioFormat format = ToQt(Format);
        if (!device.isFormatSupported(format))
            return WaveResult::BadFormat;
        source_ = std::make_unique<QAudioSource>(device, format);
        io_ = source_->start();
        if (!io_ || source_->error() != QAudio::NoError) {
            int code = io_ ? FromQt(source_->error()) : WaveResult::NoDevice;
            source_.reset();
            io_ = nullptr;
            return code == WaveResult::Ok ? WaveResult::NoDevice : code;
        }
        context_ = std::make_unique<QObject>();
        QObject::connect(io_, &QIODevice::readyRead, context_.get(), [this] {
            QByteArray data = io_->readAll();
            if (!data.isEmpty() && OnData)
                OnData(data);
        });
        QObject::connect(source_.get(), &QAudioSource::stateChanged, context_.get(), [this](QAudio::State state) {
            if (state != QAudio::StoppedState || source_->error() == QAudio::NoError)
                return;
            int code = FromQt(source_->error());
            // Not from inside the source's own signal.
            QTimer::singleShot(0, &guard_, [this, code] {
                Close();
                if (OnError)
                    OnError(code);
            });
        });
        return WaveResult::Ok;
    }

    void Close() override
    {
        pulse_.reset();
        if (!source_)
            return;
        QObject::disconnect(io_, nullptr, context_.get(), nullptr);
        context_.release()->deleteLater();
        Retire(source_);
        io_ = nullptr;
    }

    bool Active() const override { return source_ || (pulse_ && pulse_->Active()); }

private:
    std::unique_ptr<QAudioSource> source_;
    QIODevice* io_ = nullptr;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<PulseCapture> pulse_;
    QObject guard_;
};

class QtWaveOut final : public IWaveOut {
public:
    ~QtWaveOut() override { Close(); }

    int Open(uint32_t DeviceId, const TWaveFormat& Format, int BufferBytes) override
    {
        if (Active())
            return WaveResult::Ok;
        if (!Plausible(Format))
            return WaveResult::BadFormat;
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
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

private:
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

std::unique_ptr<IWaveIn> CreateWaveIn() { return InFactory() ? InFactory()() : std::make_unique<QtWaveIn>(); }

std::unique_ptr<IWaveOut> CreateWaveOut() { return OutFactory() ? OutFactory()() : std::make_unique<QtWaveOut>(); }

void SetWaveDeviceFactories(WaveInFactory In, WaveOutFactory Out)
{
    InFactory() = std::move(In);
    OutFactory() = std::move(Out);
}

QStringList WaveInDeviceNames()
{
    QStringList names;
    for (const QAudioDevice& d : QMediaDevices::audioInputs())
        names << d.description();
    names << QStringLiteral("Default input of the sound server");
    return names;
}

QStringList WaveOutDeviceNames()
{
    QStringList names;
    for (const QAudioDevice& d : QMediaDevices::audioOutputs())
        names << d.description();
    names << QStringLiteral("Default output of the sound server");
    return names;
}

} // namespace platform
