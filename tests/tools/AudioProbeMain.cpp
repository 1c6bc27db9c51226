// Tries the remote-audio devices by hand.
//   mavrotel-audioprobe devices
//   mavrotel-audioprobe loop CODEC IN OUT SECONDS
// CODEC is a wire name with optional bits and channels: PCM8, PCM22/16/2,
// GSM610_8. loop captures from input IN through the codec and plays every
// block on output OUT.
#include "platform/MessageBox.h"
#include "platform/audio/WaveDeviceFactory.h"
#include "remote/RAAudio.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: mavrotel-audioprobe devices\n"
                         "       mavrotel-audioprobe loop CODEC IN OUT SECONDS   (CODEC: PCM8, PCM22/16/2, GSM610_8 ...)\n");
    return 2;
}

bool ParseCodec(const QString& text, TRACodec& codec)
{
    QStringList parts = text.split('/');
    if (CodecToString(StringToCodec(parts[0])) != parts[0])
        return false;
    codec.SetCodec(StringToCodec(parts[0]));
    if (parts.size() > 1)
        codec.SetBitsPerSample(parts[1].toInt());
    if (parts.size() > 2)
        codec.SetChannels(parts[2].toInt());
    return true;
}

int Devices()
{
    std::printf("Inputs:\n");
    const QStringList ins = platform::WaveInDeviceNames();
    for (int i = 0; i < ins.size(); ++i)
        std::printf("  %d: %s\n", i, qPrintable(ins[i]));
    std::printf("Outputs:\n");
    const QStringList outs = platform::WaveOutDeviceNames();
    for (int i = 0; i < outs.size(); ++i)
        std::printf("  %d: %s\n", i, qPrintable(outs[i]));
    return 0;
}

int Loop(const QStringList& a)
{
    TRAAudio in, out;
    in.AudioComponent = TAudioComponentType::actWaveIn;
    out.AudioComponent = TAudioComponentType::actWaveOut;
    in.Prepare();
    out.Prepare();
    if (!ParseCodec(a[0], in.Codec()) || !ParseCodec(a[0], out.Codec()))
        return Usage();
    in.Codec().SetDeviceID(a[1].toUInt());
    out.Codec().SetDeviceID(a[2].toUInt());
    double seconds = a[3].toDouble();
    int failures = 0;
    in.OnException = [&](const QString& t) {
        std::fprintf(stderr, "capture: %s\n", qPrintable(QString(t).replace("\n\r", " ")));
        ++failures;
        QCoreApplication::exit(1);
    };
    uint64_t bytes = 0, blocks = 0;
    in.OnAudioData = [&](const uint8_t* d, uint32_t n) {
        ++blocks;
        bytes += n;
        if (!out.WaveOut()->Active())
            out.Open();
        out.Play(d, n);
    };
    std::printf("%s: blocks of %u bytes, %u bytes/s\n", qPrintable(in.Codec().CodecText()), in.Codec().BufferSize(),
                in.Codec().ACMWaveFormat().nAvgBytesPerSec);
    in.Open();
    if (!in.Active())
        return 1;
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::quit(); });
    int rc = QCoreApplication::exec();
    in.Close();
    out.Close();
    std::printf("%llu blocks, %llu bytes in %.1f s (%.0f bytes/s)\n", (unsigned long long)blocks,
                (unsigned long long)bytes, seconds, bytes / seconds);
    return failures ? 1 : rc;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::SetMessageAnswerer([](const platform::MessageRequest& r) {
        std::fprintf(stderr, "%s\n", qPrintable(QString(r.text).replace("\n\r", " ")));
        return platform::mbOK;
    });
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == "devices")
        return Devices();
    if (args.value(0) == "loop" && args.size() == 5)
        return Loop(args.mid(1));
    return Usage();
}
